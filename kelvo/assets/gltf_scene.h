#pragma once
// One scene of an imported glTF model as a renderable scene, every id built from a caller's prefix.
#include <optional>
#include <string>

#include "kelvo/assets/gltf_import.h"

namespace kelvo::assets {

tl::expected<scene::RenderableScene, GltfImportError> renderable_scene_from_gltf(const ImportedGltf& doc,
                                                                                 const std::string& id_prefix,
                                                                                 std::optional<std::size_t> scene_index,
                                                                                 scene::SceneCamera camera);

}  // namespace kelvo::assets
