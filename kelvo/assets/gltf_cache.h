#pragma once
// Imports each glTF model once and keeps it with the GPU meshes of all its primitives. A later load
// of the same file is served from the cache while the model file and every external buffer it
// names keep their size and content.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kelvo/assets/gltf_import.h"
#include "kelvo/mesh/gpu_mesh.h"

namespace kelvo::assets {

struct AssetError {
    enum class Kind { GltfImport, GltfDependency };
    Kind kind = Kind::GltfImport;
    std::filesystem::path path;
    std::string error;  // the import error's text or the file-system error
    std::string to_string() const;
};

struct GltfFileStamp {
    std::filesystem::path path;
    std::uint64_t byte_len = 0;
    std::uint64_t content_hash = 0;
    bool operator==(const GltfFileStamp&) const = default;
};

struct GltfFingerprint {
    std::vector<GltfFileStamp> files;
    std::uint64_t combined_hash = 0;
    bool operator==(const GltfFingerprint&) const = default;
};

std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull);

using GltfAssetHandle = std::shared_ptr<const ImportedGltf>;

struct LoadedGltf {
    std::filesystem::path path;
    GltfFingerprint fingerprint;
    GltfAssetHandle scene;
    std::map<std::string, std::shared_ptr<const mesh::GpuMesh>> meshes;  // label::mesh::m::primitive::p
};

class GltfCache {
public:
    // Models must lie under `folder` once links are resolved; an empty folder allows any path.
    explicit GltfCache(std::filesystem::path folder);

    tl::expected<LoadedGltf, AssetError> load(const std::filesystem::path& path, const std::string& label);
    // How many imports ran; a hit adds none.
    std::size_t import_count() const { return imports_; }

private:
    struct Entry {
        GltfFingerprint fingerprint;
        GltfAssetHandle scene;
        std::map<std::pair<std::size_t, std::size_t>, std::shared_ptr<const mesh::GpuMesh>> meshes;
    };
    std::filesystem::path folder_;
    std::unordered_map<std::string, Entry> store_;
    std::size_t imports_ = 0;
};

tl::expected<GltfFingerprint, AssetError> gltf_fingerprint(const std::filesystem::path& canonical_model);

}  // namespace kelvo::assets
