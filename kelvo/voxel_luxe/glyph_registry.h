#pragma once
// Which node of an imported glyph model draws which character: the glyph registry of the main
// model, the splits panel extension (six glyphs and two panel primitives) and the merges between
// them. Pure functions over the imported model; every failure is a value with its text.
#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "kelvo/assets/gltf_import.h"
#include "kelvo/scene/scene.h"

namespace kelvo::voxel_luxe {

using scene::MeshBounds;
using scene::Vec3;
// Base colour RGBA, metallic, roughness, emissive RGB.
using MaterialFactors = std::array<float, 9>;

enum class GlyphKind : std::uint8_t {
    Digit = 0,
    Decimal = 1,
    Mph = 2,
    UpperA = 3,  // .. UpperZ = 28
    UpperZ = 28,
    PunctColon = 29,
    PunctSlash = 30,
    PunctPlus = 31,
    PunctHyphen = 32,
    PunctPercent = 33,
};

struct VoxelLuxeGlyphKey {
    GlyphKind kind = GlyphKind::Digit;
    std::uint8_t digit = 0;  // 0 for every kind but Digit

    static constexpr VoxelLuxeGlyphKey of(GlyphKind k) { return {k, 0}; }
    static constexpr VoxelLuxeGlyphKey digit_of(std::uint8_t d) { return {GlyphKind::Digit, d}; }
    // 'A'..'Z'
    static constexpr VoxelLuxeGlyphKey upper(char c) {
        return {static_cast<GlyphKind>(static_cast<int>(GlyphKind::UpperA) + (c - 'A')), 0};
    }
    // "Digit(7)", "Decimal", "UpperA", "PunctColon"...
    [[nodiscard]] std::string text() const;
    // The canonical node name: "VoxelLuxe_7", "VoxelLuxe_Upper_A"...
    [[nodiscard]] std::string asset_name() const;
    auto operator<=>(const VoxelLuxeGlyphKey&) const = default;
};

enum class VoxelLuxeMaterialClass : std::uint8_t { SideNavy, FrontGlossWhite, BevelIce, RimCyanEmission, MphGold, Inner };

[[nodiscard]] std::optional<VoxelLuxeMaterialClass> classify_material(std::string_view material_name);

struct VoxelLuxeGlyph {
    std::string name;       // asset name of the key
    std::string node_name;  // as written in the file, suffix included
    std::vector<VoxelLuxeMaterialClass> materials;
    std::vector<std::string> mesh_keys;  // "label::mesh::m::primitive::p"
    std::vector<MaterialFactors> material_factors;
    std::uint64_t mesh_index = 0;
    MeshBounds bounds;
    VoxelLuxeGlyphKey key;
};

using VoxelLuxeGlyphRegistry = std::map<VoxelLuxeGlyphKey, VoxelLuxeGlyph>;

enum class VoxelLuxeSplitsPrimitiveKind : std::uint8_t { PanelBack, RowDivider };
[[nodiscard]] std::string_view splits_kind_text(VoxelLuxeSplitsPrimitiveKind kind);

struct VoxelLuxeSplitsPrimitive {
    std::string name;  // "SplitPanel_Back" or "SplitRow_Divider"
    std::string node_name;
    std::string mesh_key;
    std::uint64_t mesh_index = 0;
    MeshBounds bounds;
    MaterialFactors material_factors{};
    bool divider = false;
    VoxelLuxeSplitsPrimitiveKind kind = VoxelLuxeSplitsPrimitiveKind::PanelBack;
};

struct VoxelLuxeSplitsExtension {
    VoxelLuxeGlyphRegistry glyphs;
    std::map<VoxelLuxeSplitsPrimitiveKind, VoxelLuxeSplitsPrimitive> primitives;
};

struct VoxelLuxeRegistryError {
    enum class Kind : std::uint8_t {
        MissingGlyph,
        MissingSplitsPrimitive,
        DuplicateGlyph,
        DuplicateSplitsPrimitive,
        GlyphWithoutMesh,
        SplitsPrimitiveWithoutMesh,
        MissingMesh,
        MeshWithoutPrimitives,
        SplitsPrimitiveNotSingle,
        PrimitiveWithoutMaterialName,
        UnknownGlyphMaterial,
        UnknownSplitsMaterial,
    };
    Kind kind = Kind::MissingGlyph;
    std::string name;         // asset, node or canonical name
    std::string first;        // duplicates: the node entered first
    std::string second;       // duplicates: the later node
    std::uint64_t index = 0;  // mesh or primitive index
    std::string material;
    [[nodiscard]] std::string to_string() const;
};

template <class T>
using RegistryResult = tl::expected<T, VoxelLuxeRegistryError>;

inline constexpr std::string_view kFullSetLabel = "voxel_luxe_fullset";
inline constexpr std::string_view kSplitsExtensionLabel = "voxel_luxe_splits_extension";

// "VoxelLuxe_5.001" -> "VoxelLuxe_5"; a name ending in "." or with a non-digit after the last "."
// stays as it is.
[[nodiscard]] std::string canonical_node_name(std::string_view name);
[[nodiscard]] std::string mesh_key(std::string_view label, std::size_t mesh, std::size_t primitive);

using NodeMap = std::map<std::string, const assets::ImportedNode*>;
[[nodiscard]] RegistryResult<NodeMap> collect_glyph_nodes(const std::vector<assets::ImportedNode>& nodes);
[[nodiscard]] RegistryResult<VoxelLuxeGlyph> load_glyph(const std::vector<assets::ImportedMesh>& meshes, VoxelLuxeGlyphKey key,
                                                        const NodeMap& nodes, std::string_view label);
[[nodiscard]] RegistryResult<VoxelLuxeGlyphRegistry> build_glyph_registry(const assets::ImportedGltf& asset);
[[nodiscard]] RegistryResult<VoxelLuxeSplitsExtension> build_splits_extension(const assets::ImportedGltf& asset);
// Both keep what they inserted before an error.
[[nodiscard]] RegistryResult<void> merge_splits_glyphs(VoxelLuxeGlyphRegistry& registry,
                                                       const VoxelLuxeSplitsExtension& extension);
[[nodiscard]] RegistryResult<void> merge_letter_glyphs(VoxelLuxeGlyphRegistry& registry, const assets::ImportedGltf& asset,
                                                       std::string_view label);

// The primitive's material as the nine factors.
[[nodiscard]] MaterialFactors material_factors_of(const assets::ImportedMaterial& m);
// Component-wise union; a NaN in the running value gives way to the new one.
void grow_bounds(MeshBounds& running, const MeshBounds& add);

}  // namespace kelvo::voxel_luxe
