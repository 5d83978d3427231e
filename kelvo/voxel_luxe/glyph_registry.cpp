/*
 * Turns an imported glTF asset into lookup tables of glyphs, keyed by digit, letter or sign. Nodes
 * are first indexed by canonical name, then each wanted key is converted to its asset name, looked
 * up in that index and followed to its mesh, whose materials, mesh keys and bounds are gathered
 * into a glyph. Three fixed key lists decide what is loaded and whether absence is an error. The
 * splits glyphs come either from a separate extension asset, merged in afterwards, or straight
 * from a main model. Failures travel back as an error value carrying the names needed for its
 * message.
 */
#include "kelvo/voxel_luxe/glyph_registry.h"

#include <cmath>
#include <limits>

namespace kelvo::voxel_luxe {

namespace {

using Error = VoxelLuxeRegistryError;
using EK = VoxelLuxeRegistryError::Kind;

// Keys without which build_glyph_registry fails. The three lists are disjoint and together cover
// the ten digits, all 26 letters and seven other signs; a key moved between lists changes which
// function loads it and whether its absence is an error.
constexpr std::array<VoxelLuxeGlyphKey, 28> kRequired = {VoxelLuxeGlyphKey::digit_of(0),
                                                         VoxelLuxeGlyphKey::digit_of(1),
                                                         VoxelLuxeGlyphKey::digit_of(2),
                                                         VoxelLuxeGlyphKey::digit_of(3),
                                                         VoxelLuxeGlyphKey::digit_of(4),
                                                         VoxelLuxeGlyphKey::digit_of(5),
                                                         VoxelLuxeGlyphKey::digit_of(6),
                                                         VoxelLuxeGlyphKey::digit_of(7),
                                                         VoxelLuxeGlyphKey::digit_of(8),
                                                         VoxelLuxeGlyphKey::digit_of(9),
                                                         VoxelLuxeGlyphKey::of(GlyphKind::Decimal),
                                                         VoxelLuxeGlyphKey::of(GlyphKind::Mph),
                                                         VoxelLuxeGlyphKey::upper('A'),
                                                         VoxelLuxeGlyphKey::upper('B'),
                                                         VoxelLuxeGlyphKey::upper('C'),
                                                         VoxelLuxeGlyphKey::upper('D'),
                                                         VoxelLuxeGlyphKey::upper('G'),
                                                         VoxelLuxeGlyphKey::upper('H'),
                                                         VoxelLuxeGlyphKey::upper('K'),
                                                         VoxelLuxeGlyphKey::upper('M'),
                                                         VoxelLuxeGlyphKey::upper('N'),
                                                         VoxelLuxeGlyphKey::upper('P'),
                                                         VoxelLuxeGlyphKey::upper('S'),
                                                         VoxelLuxeGlyphKey::upper('V'),
                                                         VoxelLuxeGlyphKey::upper('W'),
                                                         VoxelLuxeGlyphKey::of(GlyphKind::PunctSlash),
                                                         VoxelLuxeGlyphKey::of(GlyphKind::PunctPlus),
                                                         VoxelLuxeGlyphKey::of(GlyphKind::PunctHyphen)};

// Loaded when the asset has them and skipped otherwise, so a lookup for one of these keys can come
// up empty in a valid registry.
constexpr std::array<VoxelLuxeGlyphKey, 9> kOptional = {
    VoxelLuxeGlyphKey::upper('F'), VoxelLuxeGlyphKey::upper('J'), VoxelLuxeGlyphKey::upper('O'),
    VoxelLuxeGlyphKey::upper('Q'), VoxelLuxeGlyphKey::upper('U'), VoxelLuxeGlyphKey::upper('X'),
    VoxelLuxeGlyphKey::upper('Y'), VoxelLuxeGlyphKey::upper('Z'), VoxelLuxeGlyphKey::of(GlyphKind::PunctPercent)};

// The six glyphs the splits extension (or a pixel-glow main model) brings.
constexpr std::array<VoxelLuxeGlyphKey, 6> kSplitsGlyphs = {VoxelLuxeGlyphKey::of(GlyphKind::PunctColon),
                                                            VoxelLuxeGlyphKey::upper('E'),
                                                            VoxelLuxeGlyphKey::upper('I'),
                                                            VoxelLuxeGlyphKey::upper('L'),
                                                            VoxelLuxeGlyphKey::upper('R'),
                                                            VoxelLuxeGlyphKey::upper('T')};

// Marks a bound that has not been set yet. Zero would not do, because it would pull the origin
// into the box of a glyph that lies away from it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Fills the fields common to the error kinds. The two node names of a duplicate error are left for
// the caller to set.
Error err(EK kind, std::string name, std::uint64_t index = 0, std::string material = {}) {
    Error e;
    e.kind = kind;
    e.name = std::move(name);
    e.index = index;
    e.material = std::move(material);
    return e;
}

// Matches the mesh's own index field, not its position in the vector. The result points into the
// vector, so it holds only while the vector is left unchanged.
const assets::ImportedMesh* find_mesh(const std::vector<assets::ImportedMesh>& meshes, std::size_t index) {
    for (const auto& m : meshes)
        if (m.index == index) return &m;
    return nullptr;
}

// Expects a name already stripped of its numeric suffix. These names lack the glyph prefix, which
// is why build_splits_extension collects them in a separate pass.
std::optional<VoxelLuxeSplitsPrimitiveKind> splits_primitive_kind_of(std::string_view canonical) {
    if (canonical == "SplitPanel_Back") return VoxelLuxeSplitsPrimitiveKind::PanelBack;
    if (canonical == "SplitRow_Divider") return VoxelLuxeSplitsPrimitiveKind::RowDivider;
    return std::nullopt;
}

// Resolves one panel part from name to node to mesh, stopping at the first failure. Unlike a
// glyph, whose mesh may have several primitives, a part must have exactly one, because the result
// stores a single mesh key and one set of material factors.
RegistryResult<VoxelLuxeSplitsPrimitive> load_splits_primitive(const assets::ImportedGltf& asset,
                                                               VoxelLuxeSplitsPrimitiveKind kind, const NodeMap& nodes) {
    const std::string name(kind == VoxelLuxeSplitsPrimitiveKind::PanelBack ? "SplitPanel_Back" : "SplitRow_Divider");
    const auto it = nodes.find(name);
    if (it == nodes.end()) return tl::unexpected(err(EK::MissingSplitsPrimitive, name));
    const auto& node = *it->second;
    if (!node.mesh) return tl::unexpected(err(EK::SplitsPrimitiveWithoutMesh, name));
    const auto* mesh = find_mesh(asset.meshes, *node.mesh);
    if (!mesh) return tl::unexpected(err(EK::MissingMesh, name, *node.mesh));
    if (mesh->primitives.size() != 1) return tl::unexpected(err(EK::SplitsPrimitiveNotSingle, name));
    const auto& p = mesh->primitives.front();
    if (!p.material.name) return tl::unexpected(err(EK::PrimitiveWithoutMaterialName, name, p.primitive_index));
    // The flag follows the material, while the kind follows the node name the caller asked for;
    // the two are set independently.
    bool divider = false;
    if (*p.material.name == "Divider_Cyan")
        divider = true;
    else if (*p.material.name != "Panel_Graphite_Transparent")
        return tl::unexpected(err(EK::UnknownSplitsMaterial, name, 0, *p.material.name));
    VoxelLuxeSplitsPrimitive out;
    out.name = name;
    // Keeps the node's name as it stands in the asset, including any numeric suffix that the
    // canonical name drops.
    out.node_name = node.name.value_or(name);
    out.mesh_key = mesh_key(kSplitsExtensionLabel, p.mesh_index, p.primitive_index);
    out.mesh_index = *node.mesh;
    out.bounds = p.mesh.bounds;
    out.material_factors = material_factors_of(p.material);
    out.divider = divider;
    out.kind = kind;
    return out;
}

}  // namespace

std::string VoxelLuxeGlyphKey::text() const {
    const int k = static_cast<int>(kind);
    if (kind == GlyphKind::Digit) return "Digit(" + std::to_string(digit) + ")";
    // Kinds 3 to 28 are the letters A to Z in order, so kind 7 gives 'A' + 4, which is 'E'. This
    // arithmetic and its twin in asset_name() need the 26 enum values to stay contiguous and start
    // at 3.
    if (k >= 3 && k <= 28) return std::string("Upper") + static_cast<char>('A' + (k - 3));
    switch (kind) {
        case GlyphKind::Decimal: return "Decimal";
        case GlyphKind::Mph: return "Mph";
        case GlyphKind::PunctColon: return "PunctColon";
        case GlyphKind::PunctSlash: return "PunctSlash";
        case GlyphKind::PunctPlus: return "PunctPlus";
        case GlyphKind::PunctHyphen: return "PunctHyphen";
        case GlyphKind::PunctPercent: return "PunctPercent";
        default: return "Unknown";
    }
}

// Builds the canonical node name that load_glyph looks up, so each spelling must match the asset
// exactly, including case: the letter E gives "VoxelLuxe_Upper_E" and Mph gives "VoxelLuxe_MPH".
std::string VoxelLuxeGlyphKey::asset_name() const {
    const int k = static_cast<int>(kind);
    // A digit above 9 gets a name of its own, so it cannot be mistaken for a real digit's node.
    if (kind == GlyphKind::Digit) return digit > 9 ? "VoxelLuxe_InvalidDigit" : "VoxelLuxe_" + std::to_string(digit);
    if (k >= 3 && k <= 28) return std::string("VoxelLuxe_Upper_") + static_cast<char>('A' + (k - 3));
    switch (kind) {
        case GlyphKind::Decimal: return "VoxelLuxe_Decimal";
        case GlyphKind::Mph: return "VoxelLuxe_MPH";
        case GlyphKind::PunctColon: return "VoxelLuxe_Punct_Colon";
        case GlyphKind::PunctSlash: return "VoxelLuxe_Punct_Slash";
        case GlyphKind::PunctPlus: return "VoxelLuxe_Punct_Plus";
        case GlyphKind::PunctHyphen: return "VoxelLuxe_Punct_Hyphen";
        case GlyphKind::PunctPercent: return "VoxelLuxe_Punct_Percent";
        default: return "VoxelLuxe_Unknown";
    }
}

// The comparison is exact and case-sensitive. An empty result makes load_glyph reject the whole
// glyph, so a new material in the asset needs an entry here first.
std::optional<VoxelLuxeMaterialClass> classify_material(std::string_view n) {
    using C = VoxelLuxeMaterialClass;
    if (n == "VoxelLuxe_Side_Navy") return C::SideNavy;
    if (n == "VoxelLuxe_Front_GlossWhite") return C::FrontGlossWhite;
    if (n == "VoxelLuxe_Bevel_Ice") return C::BevelIce;
    if (n == "VoxelLuxe_Rim_CyanEmission") return C::RimCyanEmission;
    if (n == "VoxelLuxe_MPH_Gold") return C::MphGold;
    if (n == "VoxelLuxe_Inner") return C::Inner;
    return std::nullopt;
}

// The view refers to a string literal and stays valid for the life of the program.
std::string_view splits_kind_text(VoxelLuxeSplitsPrimitiveKind kind) {
    return kind == VoxelLuxeSplitsPrimitiveKind::PanelBack ? "PanelBack" : "RowDivider";
}

// Which fields matter depends on the kind: the index is a mesh index for a missing mesh but a
// primitive index for material errors, and the two node names are used only for duplicates.
std::string VoxelLuxeRegistryError::to_string() const {
    const std::string q = "'" + name + "'";
    switch (kind) {
        case EK::MissingGlyph: return "missing required Voxel Luxe glyph " + q;
        case EK::MissingSplitsPrimitive: return "missing required Voxel Luxe splits primitive " + q;
        case EK::DuplicateGlyph: return "duplicate Voxel Luxe glyph " + q + " from nodes '" + first + "' and '" + second + "'";
        case EK::DuplicateSplitsPrimitive:
            return "duplicate Voxel Luxe splits primitive " + q + " from nodes '" + first + "' and '" + second + "'";
        case EK::GlyphWithoutMesh: return "Voxel Luxe glyph " + q + " has no mesh";
        case EK::SplitsPrimitiveWithoutMesh: return "Voxel Luxe splits primitive " + q + " has no mesh";
        case EK::MissingMesh: return "Voxel Luxe glyph " + q + " references missing mesh " + std::to_string(index);
        case EK::MeshWithoutPrimitives: return "Voxel Luxe glyph " + q + " mesh has no primitives";
        case EK::SplitsPrimitiveNotSingle: return "Voxel Luxe splits primitive " + q + " mesh must have exactly one primitive";
        case EK::PrimitiveWithoutMaterialName:
            return "Voxel Luxe glyph " + q + " primitive " + std::to_string(index) + " has no material name";
        case EK::UnknownGlyphMaterial:
            return "Voxel Luxe glyph " + q + " primitive " + std::to_string(index) + " uses unknown material '" + material + "'";
        case EK::UnknownSplitsMaterial: return "Voxel Luxe splits primitive " + q + " uses unknown material '" + material + "'";
    }
    // Reached only if the kind holds a value outside the cases above.
    return {};
}

// Drops one trailing dot-and-digits suffix, so that "VoxelLuxe_7.001" and "VoxelLuxe_7" name the
// same glyph. A name ending in a dot, or with any non-digit after its last dot, is returned whole.
// Only the last suffix goes: "X.001.002" becomes "X.001".
std::string canonical_node_name(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 >= name.size()) return std::string(name);
    for (std::size_t i = dot + 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return std::string(name);
    return std::string(name.substr(0, dot));
}

// Mesh 2, primitive 0 under label "L" gives "L::mesh::2::primitive::0". The label keeps equal
// indices from different assets apart.
std::string mesh_key(std::string_view label, std::size_t mesh, std::size_t primitive) {
    return std::string(label) + "::mesh::" + std::to_string(mesh) + "::primitive::" + std::to_string(primitive);
}

MaterialFactors material_factors_of(const assets::ImportedMaterial& m) {
    // Positional initialisation: base colour RGBA, metallic, roughness, then emissive RGB. The
    // order must follow the fields of MaterialFactors.
    return {m.base_color_factor[0], m.base_color_factor[1], m.base_color_factor[2], m.base_color_factor[3], m.metallic_factor,
            m.roughness_factor,     m.emissive_factor[0],   m.emissive_factor[1],   m.emissive_factor[2]};
}

// Widens r to enclose a, axis by axis. An unset NaN bound takes the incoming value: a minimum of
// NaN grown by 0.2 becomes 0.2, and grown by -0.1 it then becomes -0.1. fmin and fmax also ignore
// a NaN in a, so an unset side there leaves r as it was.
void grow_bounds(MeshBounds& r, const MeshBounds& a) {
    for (std::size_t i = 0; i < 3; ++i) {
        r.min[i] = std::isnan(r.min[i]) ? a.min[i] : std::fmin(r.min[i], a.min[i]);
        r.max[i] = std::isnan(r.max[i]) ? a.max[i] : std::fmax(r.max[i], a.max[i]);
    }
}

// Maps canonical names to pointers into the given vector, so the map must not outlive it or be
// used after it is resized. Nodes without a name or without the prefix are passed over.
RegistryResult<NodeMap> collect_glyph_nodes(const std::vector<assets::ImportedNode>& nodes) {
    NodeMap out;
    for (const auto& node : nodes) {
        if (!node.name) continue;
        std::string canonical = canonical_node_name(*node.name);
        // Ten is the length of "VoxelLuxe_"; the size test rejects shorter names before the prefix
        // is compared.
        if (canonical.size() < 10 || canonical.compare(0, 10, "VoxelLuxe_") != 0) continue;
        // emplace leaves an existing entry alone, so on a clash the iterator still leads to the
        // first node and both original names can be reported. Any prefixed name can clash here,
        // even one that is in none of the key lists.
        const auto [it, fresh] = out.emplace(canonical, &node);
        if (!fresh) {
            Error e = err(EK::DuplicateGlyph, canonical);
            e.first = it->second->name.value_or("");
            e.second = *node.name;
            return tl::unexpected(std::move(e));
        }
    }
    return out;
}

// Follows the key to its node and mesh and gathers data from every primitive. One bad primitive
// fails the glyph, so a partly filled one is never returned. The label only goes into the mesh
// keys.
RegistryResult<VoxelLuxeGlyph> load_glyph(const std::vector<assets::ImportedMesh>& meshes, VoxelLuxeGlyphKey key,
                                          const NodeMap& nodes, std::string_view label) {
    const std::string name = key.asset_name();
    const auto it = nodes.find(name);
    if (it == nodes.end()) return tl::unexpected(err(EK::MissingGlyph, name));
    const auto& node = *it->second;
    if (!node.mesh) return tl::unexpected(err(EK::GlyphWithoutMesh, name));
    const auto* mesh = find_mesh(meshes, *node.mesh);
    if (!mesh) return tl::unexpected(err(EK::MissingMesh, name, *node.mesh));
    if (mesh->primitives.empty()) return tl::unexpected(err(EK::MeshWithoutPrimitives, name));
    VoxelLuxeGlyph g;
    // Starts unset, so the first primitive's box is taken as it is and later ones widen it.
    g.bounds = {{kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}};
    for (const auto& p : mesh->primitives) {
        if (!p.material.name) return tl::unexpected(err(EK::PrimitiveWithoutMaterialName, name, p.primitive_index));
        const auto cls = classify_material(*p.material.name);
        if (!cls) return tl::unexpected(err(EK::UnknownGlyphMaterial, name, p.primitive_index, *p.material.name));
        // The three vectors grow together, one element per primitive, so the same index in each
        // refers to the same primitive.
        g.materials.push_back(*cls);
        g.mesh_keys.push_back(mesh_key(label, p.mesh_index, p.primitive_index));
        g.material_factors.push_back(material_factors_of(p.material));
        grow_bounds(g.bounds, p.mesh.bounds);
    }
    g.name = name;
    g.node_name = node.name.value_or(name);
    g.mesh_index = *node.mesh;
    g.key = key;
    return g;
}

// Succeeds only if every required glyph loads; the error reported is that of the first failing key
// in list order. Splits glyphs present in the asset are not loaded here and need one of the merge
// functions.
RegistryResult<VoxelLuxeGlyphRegistry> build_glyph_registry(const assets::ImportedGltf& asset) {
    // A duplicate name fails the whole set at this point, even when it belongs to an optional
    // glyph.
    auto nodes = collect_glyph_nodes(asset.nodes);
    if (!nodes) return tl::unexpected(nodes.error());
    VoxelLuxeGlyphRegistry out;
    for (const auto key : kRequired) {
        auto g = load_glyph(asset.meshes, key, *nodes, kFullSetLabel);
        if (!g) return tl::unexpected(g.error());
        out.insert_or_assign(key, std::move(*g));
    }
    for (const auto key : kOptional) {
        if (!nodes->contains(key.asset_name())) continue;
        // A broken optional glyph is left out; its error is not worth failing the set for.
        if (auto g = load_glyph(asset.meshes, key, *nodes, kFullSetLabel)) out.insert_or_assign(key, std::move(*g));
    }
    return out;
}

// Builds the six splits glyphs and both panel parts, or returns the first error; no partial
// extension comes back.
RegistryResult<VoxelLuxeSplitsExtension> build_splits_extension(const assets::ImportedGltf& asset) {
    auto nodes = collect_glyph_nodes(asset.nodes);
    if (!nodes) return tl::unexpected(nodes.error());
    // Has the same form and the same duplicate rule as the glyph index, but holds only the two
    // panel names.
    NodeMap primitive_nodes;
    for (const auto& node : asset.nodes) {
        if (!node.name) continue;
        std::string canonical = canonical_node_name(*node.name);
        if (!splits_primitive_kind_of(canonical)) continue;
        const auto [it, fresh] = primitive_nodes.emplace(canonical, &node);
        if (!fresh) {
            Error e = err(EK::DuplicateSplitsPrimitive, canonical);
            e.first = it->second->name.value_or("");
            e.second = *node.name;
            return tl::unexpected(std::move(e));
        }
    }
    VoxelLuxeSplitsExtension out;
    // All six are mandatory here, and their mesh keys carry the extension's label to keep them
    // distinct from those of the full set.
    for (const auto key : kSplitsGlyphs) {
        auto g = load_glyph(asset.meshes, key, *nodes, kSplitsExtensionLabel);
        if (!g) return tl::unexpected(g.error());
        out.glyphs.insert_or_assign(key, std::move(*g));
    }
    for (const auto kind : {VoxelLuxeSplitsPrimitiveKind::PanelBack, VoxelLuxeSplitsPrimitiveKind::RowDivider}) {
        auto p = load_splits_primitive(asset, kind, primitive_nodes);
        if (!p) return tl::unexpected(p.error());
        out.primitives.insert_or_assign(kind, std::move(*p));
    }
    return out;
}

// Copies the six glyphs into the registry, replacing entries already under those keys; the panel
// parts stay in the extension. Keys are written as they are found, so if 'L' is missing, the
// colon, 'E' and 'I' have already been stored when the error returns.
RegistryResult<void> merge_splits_glyphs(VoxelLuxeGlyphRegistry& registry, const VoxelLuxeSplitsExtension& extension) {
    for (const auto key : kSplitsGlyphs) {
        const auto it = extension.glyphs.find(key);
        if (it == extension.glyphs.end()) return tl::unexpected(err(EK::MissingGlyph, key.asset_name()));
        registry.insert_or_assign(key, it->second);
    }
    return {};
}

// Loads the same six glyphs directly from an asset that contains them, with no extension or panel
// parts involved. The caller's label should be the one used for that asset's other glyphs, so that
// the mesh keys agree. As in merge_splits_glyphs, keys stored before an error remain in the
// registry.
RegistryResult<void> merge_letter_glyphs(VoxelLuxeGlyphRegistry& registry, const assets::ImportedGltf& asset,
                                         std::string_view label) {
    auto nodes = collect_glyph_nodes(asset.nodes);
    if (!nodes) return tl::unexpected(nodes.error());
    for (const auto key : kSplitsGlyphs) {
        auto g = load_glyph(asset.meshes, key, *nodes, label);
        if (!g) return tl::unexpected(g.error());
        registry.insert_or_assign(key, std::move(*g));
    }
    return {};
}

}  // namespace kelvo::voxel_luxe
