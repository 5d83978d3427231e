// Any bytes as a glTF model (JSON, or GLB when they start with its magic), imported and turned
// into a scene: a model or an import error, never a crash or unbounded memory. External buffers
// are out of reach (no base folder), so only what the bytes hold is read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kelvo/assets/gltf_import.h"
#include "kelvo/assets/gltf_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto doc = kelvo::assets::import_gltf_bytes(bytes, std::nullopt, "fuzz.glb");
    if (!doc) {
        (void)doc.error().to_string();
        return 0;
    }
    auto scene = kelvo::assets::renderable_scene_from_gltf(*doc, "fuzz", std::nullopt, {});
    if (!scene) (void)scene.error().to_string();
    return 0;
}
