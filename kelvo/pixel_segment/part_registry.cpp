/*
 * Builds the registry of kit parts from an imported glTF asset, or stops at the first problem
 * found. Nodes are first indexed by canonical name; then the parts are taken in kAllParts order,
 * and each one's mesh is resolved and its primitives are read as zones through their material
 * names. The ordered zone list must equal the one from contract before the part is stored. The
 * name tables are indexed by enum value, so their order and that of the enumerators have to change
 * together.
 */
#include "kelvo/pixel_segment/part_registry.h"

#include <cmath>
#include <limits>

namespace kelvo::pixel_segment {

namespace {

using PE = PixelSegmentPartError;
using Z = PixelSegmentZone;

// The order is part of the contract: position i is the zone of the mesh's primitive i, and
// build_part_registry compares the whole list. The empty list after the switch is reached only by
// a value outside the enum.
std::vector<Z> contract(PixelSegmentPart p) {
    switch (p) {
        case PixelSegmentPart::Frame: return {Z::Side, Z::Bevel, Z::RimEmission};
        case PixelSegmentPart::Panel: return {Z::Panel};
        case PixelSegmentPart::BarTrough: return {Z::Side, Z::Bevel};
        case PixelSegmentPart::BarCell: return {Z::Side, Z::Bevel};
        case PixelSegmentPart::BarCellFill: return {Z::Side, Z::Front};
        case PixelSegmentPart::MarkerDown: return {Z::Side, Z::Front, Z::Bevel};
        case PixelSegmentPart::MarkerUp: return {Z::Side, Z::Front, Z::Bevel};
        case PixelSegmentPart::SubPanel: return {Z::Side, Z::Bevel, Z::RimEmission};
    }
    return {};
}

// The match is exact and case-sensitive, so a renamed material ends the build as UnknownMaterial
// instead of falling back to some zone.
std::optional<Z> zone_of(std::string_view material) {
    if (material == "VoxelLuxe_Side_Navy") return Z::Side;
    if (material == "VoxelLuxe_Front_GlossWhite") return Z::Front;
    if (material == "VoxelLuxe_Bevel_Ice") return Z::Bevel;
    if (material == "VoxelLuxe_Rim_CyanEmission") return Z::RimEmission;
    if (material == "Panel_Graphite_Transparent") return Z::Panel;
    return std::nullopt;
}

// Here index is a mesh index for MissingMesh and a primitive index for the material errors.
// DuplicatePart and ZoneMismatch need fields this helper does not take, so their callers fill the
// error themselves.
tl::unexpected<PE> fail(PE::Kind kind, std::string_view name, std::uint64_t index = 0, std::string material = {}) {
    PE e;
    e.kind = kind;
    e.name = std::string(name);
    e.index = index;
    e.material = std::move(material);
    return tl::unexpected(std::move(e));
}

}  // namespace

std::string_view part_name(PixelSegmentPart p) {
    constexpr std::array<std::string_view, 8> names = {"Frame",       "Panel",      "BarTrough", "BarCell",
                                                       "BarCellFill", "MarkerDown", "MarkerUp",  "SubPanel"};
    return names[static_cast<std::size_t>(p)];
}

// These strings are also the lookup keys for the candidates map, so they must keep the prefix that
// build_part_registry filters on.
std::string_view part_node_name(PixelSegmentPart p) {
    constexpr std::array<std::string_view, 8> names = {
        "PixelSegment_Frame",       "PixelSegment_Panel",      "PixelSegment_BarTrough", "PixelSegment_BarCell",
        "PixelSegment_BarCellFill", "PixelSegment_MarkerDown", "PixelSegment_MarkerUp",  "PixelSegment_SubPanel"};
    return names[static_cast<std::size_t>(p)];
}

std::string_view zone_name(Z z) {
    constexpr std::array<std::string_view, 5> names = {"Side", "Front", "Bevel", "RimEmission", "Panel"};
    return names[static_cast<std::size_t>(z)];
}

std::string zone_list_text(const std::vector<Z>& zones) {
    std::string out = "[";
    for (std::size_t i = 0; i < zones.size(); ++i) {
        if (i) out += ", ";
        out += zone_name(zones[i]);
    }
    return out + "]";
}

// Each kind reads just the fields that were set for it, so a new kind needs both its case here and
// the code that fills its fields. The final return serves only values outside the enum.
std::string PixelSegmentPartError::to_string() const {
    const std::string part = "Pixel Segment part '" + name + "'";
    switch (kind) {
        case Kind::MissingPart: return "missing required Pixel Segment part '" + name + "'";
        case Kind::DuplicatePart:
            return "duplicate Pixel Segment part '" + name + "' from nodes '" + earlier + "' and '" + later + "'";
        case Kind::NoMesh: return part + " has no mesh";
        case Kind::MissingMesh: return part + " references missing mesh " + std::to_string(index);
        case Kind::NoPrimitives: return part + " mesh has no primitives";
        case Kind::UnnamedMaterial: return part + " primitive " + std::to_string(index) + " has no material name";
        case Kind::UnknownMaterial:
            return part + " primitive " + std::to_string(index) + " uses unknown material '" + material + "'";
        case Kind::ZoneMismatch:
            return part + " material zones " + zone_list_text(found) + " do not match the authoring contract " +
                   zone_list_text(expected);
    }
    return {};
}

tl::expected<PixelSegmentPartRegistry, PixelSegmentPartError> build_part_registry(const assets::ImportedGltf& asset) {
    std::map<std::string, const assets::ImportedNode*> candidates;
    for (const auto& node : asset.nodes) {
        if (!node.name) continue;
        std::string key = voxel_luxe::canonical_node_name(*node.name);
        // The prefix is 13 characters long. Nodes without it may share names freely; a prefixed
        // node that matches no part is ignored, unless a second one has the same key.
        if (key.size() < 13 || key.compare(0, 13, "PixelSegment_") != 0) continue;
        // Two names written differently can reduce to one canonical key. emplace keeps the first
        // node, which lets the error name both as they are written in the asset.
        const auto [it, fresh] = candidates.emplace(key, &node);
        if (!fresh) {
            PE e;
            e.kind = PE::Kind::DuplicatePart;
            e.name = key;
            e.earlier = it->second->name.value_or("");
            e.later = *node.name;
            return tl::unexpected(std::move(e));
        }
    }
    // fmin and fmax return the other operand when one is NaN. Starting from NaN, the first
    // primitive's bounds are taken as they are: fmin(NaN, -0.5) gives -0.5. A start at zero would
    // wrongly pull the origin into every box.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    PixelSegmentPartRegistry out;
    for (const auto part : kAllParts) {
        const std::string_view name = part_node_name(part);
        const auto it = candidates.find(std::string(name));
        if (it == candidates.end()) return fail(PE::Kind::MissingPart, name);
        const auto& node = *it->second;
        if (!node.mesh) return fail(PE::Kind::NoMesh, name);
        const assets::ImportedMesh* mesh = nullptr;
        // The node's mesh number is matched against each mesh's own index field, not used as a
        // position in asset.meshes.
        for (const auto& m : asset.meshes)
            if (m.index == *node.mesh) {
                mesh = &m;
                break;
            }
        if (!mesh) return fail(PE::Kind::MissingMesh, name, *node.mesh);
        if (mesh->primitives.empty()) return fail(PE::Kind::NoPrimitives, name);
        PixelSegmentPartEntry entry;
        entry.bounds = {{kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}};
        for (const auto& p : mesh->primitives) {
            if (!p.material.name) return fail(PE::Kind::UnnamedMaterial, name, p.primitive_index);
            const auto zone = zone_of(*p.material.name);
            if (!zone) return fail(PE::Kind::UnknownMaterial, name, p.primitive_index, *p.material.name);
            // Zones, mesh keys and material factors grow together, so element i of each describes
            // the same primitive.
            entry.zones.push_back(*zone);
            entry.mesh_keys.push_back(voxel_luxe::mesh_key(kPanelLabel, p.mesh_index, p.primitive_index));
            entry.material_factors.push_back(voxel_luxe::material_factors_of(p.material));
            for (std::size_t a = 0; a < 3; ++a) {
                entry.bounds.min[a] = std::fmin(entry.bounds.min[a], p.mesh.bounds.min[a]);
                entry.bounds.max[a] = std::fmax(entry.bounds.max[a], p.mesh.bounds.max[a]);
            }
        }
        const auto expected = contract(part);
        // Both order and count matter: for BarCellFill, [Side, Front] passes, while [Front, Side]
        // or a third primitive fails.
        if (entry.zones != expected) {
            PE e;
            e.kind = PE::Kind::ZoneMismatch;
            e.name = std::string(name);
            e.expected = expected;
            e.found = entry.zones;
            return tl::unexpected(std::move(e));
        }
        entry.node_name = std::string(name);
        entry.matched_node_name = node.name.value_or(std::string(name));
        entry.part = part;
        out.emplace(part, std::move(entry));
    }
    return out;
}

}  // namespace kelvo::pixel_segment
