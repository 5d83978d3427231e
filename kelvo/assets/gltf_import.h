#pragma once
// Imports a glTF 2.0 asset into triangle meshes with the fixed attribute set, reduced materials,
// image references, nodes and scenes. Buffers are checked and read by gltf_source before the glTF
// reader parses anything, and the reader never touches the disk.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelvo/mesh/mesh_data.h"
#include "kelvo/scene/scene.h"

namespace kelvo::assets {

using scene::GltfImportError;

// Caps that keep a hostile file from asking for unbounded memory.
inline constexpr std::uint64_t kMaxPrimitiveVertices = 16ull << 20;
inline constexpr std::uint64_t kMaxPrimitiveIndices = 48ull << 20;
// What decoding an asset may take in all: every primitive's attributes as floats, its indices,
// the zero-filled copies of sparse accessors, and the mesh built from them. Kelvo's instruments
// and stand-in models decode to a few megabytes; this is far above any of them.
inline constexpr std::uint64_t kMaxDecodedAssetBytes = 128ull << 20;

struct GltfDiagnostic {
    enum class Severity { Info, Warning };
    std::string path;
    std::string message;
    Severity severity = Severity::Warning;
};

struct ImportedScene {
    std::size_t index = 0;
    std::optional<std::string> name;
    std::vector<std::size_t> nodes;
};

struct ImportedNode {
    std::size_t index = 0;
    std::optional<std::string> name;
    std::optional<std::size_t> mesh;
    std::vector<std::size_t> children;
    scene::Mat4 matrix;
};

enum class AlphaMode { Opaque, Mask, Blend };

struct ImportedMaterial {
    std::optional<std::size_t> index;
    std::optional<std::string> name;
    std::array<float, 4> base_color_factor{1, 1, 1, 1};
    float metallic_factor = 1.0f;
    float roughness_factor = 1.0f;
    std::array<float, 3> emissive_factor{0, 0, 0};
    AlphaMode alpha_mode = AlphaMode::Opaque;
    float alpha_cutoff = 0.5f;  // only for Mask
    bool double_sided = false;
    std::optional<std::string> base_color_texture, metallic_roughness_texture, normal_texture, occlusion_texture,
        emissive_texture;
};

struct ImportedPrimitive {
    ImportedMaterial material;
    mesh::MeshData mesh;
    std::size_t mesh_index = 0;
    std::size_t primitive_index = 0;
};

struct ImportedMesh {
    std::size_t index = 0;
    std::optional<std::string> name;
    std::vector<ImportedPrimitive> primitives;
};

struct ImportedImage {
    std::size_t index = 0;
    std::string key;
    std::optional<std::string> name;
    std::optional<std::string> uri;
    std::optional<std::string> mime_type;
    std::optional<std::size_t> buffer_view;
};

struct ImportedGltf {
    std::filesystem::path source_path;
    std::optional<std::size_t> default_scene;
    std::vector<ImportedScene> scenes;
    std::vector<ImportedNode> nodes;
    std::vector<ImportedMesh> meshes;
    std::vector<ImportedImage> images;
    std::vector<GltfDiagnostic> diagnostics;
};

tl::expected<ImportedGltf, GltfImportError> import_gltf_file(const std::filesystem::path& path);
tl::expected<ImportedGltf, GltfImportError> import_gltf_bytes(std::string_view bytes,
                                                              const std::optional<std::filesystem::path>& base_dir,
                                                              const std::filesystem::path& source_path);

// Image key: its name, else the URI's file stem, else "image_" + index.
std::string image_key(std::size_t index, const std::optional<std::string>& name, const std::optional<std::string>& uri);

}  // namespace kelvo::assets
