#pragma once
// Failures of reading glTF assets into scenes and of checking mesh vertex data.
#include <cstdint>
#include <string>
#include <vector>

#include "kelvo/scene/scene.h"

namespace kelvo::scene {

struct MeshError {
    enum class Kind {
        UnsupportedAttributes,
        MissingAttribute,
        EmptyAttribute,
        LengthMismatch,
        NotFinite,
        ZeroLength,
        IndexOutOfRange,
        InvalidBounds,
    };
    Kind kind = Kind::InvalidBounds;
    std::vector<std::string> attributes;  // one name, or the unsupported ones in the order found
    std::uint64_t a = 0;                  // expected count / element / index position
    std::uint64_t b = 0;                  // actual count / component / vertex index
    std::uint64_t c = 0;                  // vertex count

    std::string to_string() const;
};

struct GltfImportError {
    enum class Kind {
        ReadFailed,
        ParseFailed,
        MissingBinChunk,
        NoBaseDir,
        UnsupportedUri,
        BufferTooShort,
        Unsupported,
        UnsupportedMode,
        UnsupportedAttributes,
        MissingAttribute,
        MeshFailed,
        MissingScene,
        MissingNode,
        MissingMesh,
        InvalidScene,
    };
    Kind kind = Kind::Unsupported;
    std::string text;         // path, reader error, uri, data text or attribute name
    std::string detail;       // operating-system error of a read failure; mode name of a primitive
    std::uint64_t index = 0;  // buffer, scene, node or mesh index
    std::uint64_t primitive = 0;
    std::uint64_t expected = 0;
    std::uint64_t actual = 0;
    std::vector<std::string> attributes;
    MeshError mesh_error;
    std::vector<SceneDiagnostic> scene_error;

    static GltfImportError unsupported_data(std::string text);
    static GltfImportError unsupported_uri(std::uint64_t buffer, std::string uri);
    static GltfImportError invalid_scene(SceneError error);

    std::string to_string() const;
};

}  // namespace kelvo::scene
