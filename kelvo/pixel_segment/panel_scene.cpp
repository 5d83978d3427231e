/*
 * Builds a renderable scene from a finished panel layout. A tilt node holds a root node that
 * centres the panel and scales it to the view, and the nodes for parts, glyphs and casing hang
 * under that root with their meshes. Materials come from the registry's factors, with the caller's
 * colour slots or built-in colours laid over them by zone or text role. The layout's order is kept
 * and its indexes go into the node ids.
 */
#include "kelvo/pixel_segment/panel_scene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelvo::pixel_segment {

namespace {

using C = voxel_luxe::VoxelLuxeMaterialClass;

// Factor order: base colour and alpha in 0 to 3, metallic in 4, roughness in 5, emissive colour in
// 6 to 8.
scene::SceneMaterial from_factors(const MaterialFactors& f) { return {{f[0], f[1], f[2], f[3]}, f[4], f[5], {f[6], f[7], f[8]}}; }
scene::SceneMaterial lit(Rgb base, float alpha, float metallic, float roughness, Rgb emissive) {
    return {{base[0], base[1], base[2], alpha}, metallic, roughness, emissive};
}
Rgb times(const Rgb& c, float k) { return {c[0] * k, c[1] * k, c[2] * k}; }

// Colour slots: 0 for fronts, 1 for the fronts of the PR fill and marker, 2 for sides, 3 for the
// glowing rim. An empty slot leaves the side and rim as the factors have them, while a front falls
// back to fixed colours. Alpha stays that of the factors except for the panel, which is opaque and
// takes no slot.
scene::SceneMaterial part_material(PixelSegmentZone zone, const PixelSegmentPartInstance& inst, const MaterialFactors& f,
                                   const PixelSegmentColors& colors) {
    auto m = from_factors(f);
    const auto& slots = colors.slots;
    switch (zone) {
        case PixelSegmentZone::Side:
            if (slots[2]) m.base_color = {(*slots[2])[0], (*slots[2])[1], (*slots[2])[2], f[3]};
            return m;
        case PixelSegmentZone::Front: {
            // The cells and trough of bar 1 are not included; their fronts use slot 0 like the
            // rest of the panel.
            const bool pr = (inst.slot.kind == PixelSegmentSlot::Kind::BarCellFill && inst.slot.bar == 1) ||
                            (inst.slot.kind == PixelSegmentSlot::Kind::Marker && inst.slot.bar == 1);
            const auto& slot = pr ? slots[1] : slots[0];
            if (slot) return lit(*slot, f[3], 0.05f, 0.3f, times(*slot, 0.5f));
            return pr ? lit({0.82f, 0.88f, 0.95f}, f[3], 0.05f, 0.3f, {0.42f, 0.47f, 0.53f})
                      : lit({0.63f, 0.145f, 0.005f}, f[3], 0.05f, 0.3f, {0.14f, 0.027f, 0.001f});
        }
        case PixelSegmentZone::Bevel: return m;
        case PixelSegmentZone::RimEmission:
            if (slots[3]) {
                m.base_color = {(*slots[3])[0], (*slots[3])[1], (*slots[3])[2], f[3]};
                m.emissive = times(*slots[3], 0.5f);
            }
            return m;
        case PixelSegmentZone::Panel: return lit({0.045f, 0.06f, 0.085f}, 1.0f, 0.0f, 0.65f, {0, 0, 0});
    }
    return m;
}

// The slot is an index into the caller's colours; base and emissive apply when that slot is empty.
struct TextGroup {
    std::size_t slot;
    Rgb base, emissive;
};

TextGroup text_group(std::uint8_t role) {
    switch (role) {
        case 0:
        case 1:
        case 8: return {4, {1.0f, 0.78f, 0.2f}, {0.52f, 0.37f, 0.07f}};
        case 7: return {6, {0.3f, 0.9f, 1.0f}, {0.13f, 0.5f, 0.62f}};
        case 9:
        case 10: return {7, {0.35f, 1.0f, 0.35f}, {0.15f, 0.55f, 0.15f}};
        default: return {5, {0.92f, 0.96f, 1.0f}, {0.46f, 0.5f, 0.56f}};
    }
}

scene::SceneNode node(std::string id, std::optional<std::string> parent, scene::SceneTransform t) {
    scene::SceneNode n;
    n.id = std::move(id);
    n.parent = std::move(parent);
    n.transform = t;
    return n;
}

// The mesh of a glyph's part `i` under node `id`, in `material`, bounded in the node's own units.
scene::SceneMesh glyph_mesh(const PixelSegmentGlyphInstance& g, const std::string& id, std::size_t i,
                            scene::SceneMaterial material) {
    const auto& key = g.mesh_keys[i];
    // The part of the key before "::" names the asset. A key without the separator is the asset
    // name as a whole.
    const auto cut = key.find("::");
    scene::SceneMesh m(id + "_primitive_" + std::to_string(i), id, key);
    m.name = g.node_name;
    auto& src = std::get<scene::GltfAssetSource>(m.mesh);
    src.source_asset = cut == std::string::npos ? key : key.substr(0, cut);
    src.source_node = g.node_name;
    m.material = std::move(material);
    MeshBounds local;
    // The bounds are found by undoing the glyph's translation and scale, so a scale near zero is
    // taken as 1 to avoid dividing by it. A negative scale would swap the two ends, which the fmin
    // and fmax below put right.
    const float sc = std::fabs(g.scale) <= 1e-6f ? 1.0f : g.scale;
    for (std::size_t a = 0; a < 3; ++a) {
        const float lo = (g.world_bounds.min[a] - g.translation[a]) / sc;
        const float hi = (g.world_bounds.max[a] - g.translation[a]) / sc;
        local.min[a] = std::fmin(lo, hi);
        local.max[a] = std::fmax(lo, hi);
    }
    m.bounds = local;
    return m;
}

// Flat copies of every glyph `reach` out in eight directions, just behind it, in a black that
// reflects nothing whatever the lights: together they draw a dark edge round its letters. They
// follow every part and glyph, which keep their places in the scene.
void add_casing(scene::RenderableScene& out, const PixelSegmentPanelLayout& layout, const std::string& root, float reach) {
    // About 1/√2, so the diagonal copies lie as far out as the straight ones and the edge is
    // evenly thick.
    const float e = 0.7071f * reach;
    const std::array<std::array<float, 2>, 8> kOut{
        {{-reach, 0}, {reach, 0}, {0, -reach}, {0, reach}, {-e, -e}, {e, -e}, {-e, e}, {e, e}}};
    constexpr float kFlat = 0.05f;
    // Fully metallic on purpose: a metal's reflection takes its base colour, here black, whereas a
    // non-metal would still show a faint highlight.
    const scene::SceneMaterial black = lit({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f});
    for (std::size_t k = 0; k < layout.glyphs.size(); ++k) {
        const auto& g = layout.glyphs[k];
        // Also skips a NaN scale, and guards the division below.
        if (!(g.scale > 0.0f)) continue;
        const std::size_t n = std::min({g.mesh_keys.size(), g.materials.size(), g.material_factors.size()});
        // Just behind the glyph's back face, flattened so it stays there.
        const float front_local = (g.world_bounds.max[2] - g.translation[2]) / g.scale;
        // Solves for the node position that puts the flattened copy's front at 0.02 * reach behind
        // the glyph's back. The last term is how far that front stands out from the node.
        const float z = g.world_bounds.min[2] - 0.02f * reach - kFlat * g.scale * front_local;
        for (std::size_t d = 0; d < kOut.size(); ++d) {
            const std::string id = "casing_" + std::to_string(k) + "_" + std::to_string(d);
            out.nodes.push_back(node(id, root,
                                     {{g.translation[0] + kOut[d][0], g.translation[1] + kOut[d][1], z},
                                      {0, 0, 0},
                                      {g.scale, g.scale, kFlat * g.scale}}));
            for (std::size_t i = 0; i < n; ++i) {
                if (g.materials[i] == C::Inner) continue;
                scene::SceneMaterial material = black;
                material.base_color[3] = g.material_factors[i][3];
                out.meshes.push_back(glyph_mesh(g, id, i, std::move(material)));
            }
        }
    }
}

}  // namespace

// The camera below sees 2 units of height at the origin, since 2 * 4.0108 * tan(14°) is 2, and 2 *
// aspect of width. The panel may fill 93% of the width and 88% of the height, whichever is
// tighter. Bounds of 12 by 6 at aspect 2 give 0.31 and 0.293, so height decides. The lower limits
// keep a tiny aspect or an empty box from giving a zero or infinite scale.
float panel_fit_scale(const MeshBounds& b, float aspect) {
    const float w = b.max[0] - b.min[0], h = b.max[1] - b.min[1];
    const float first = 2 * std::fmax(aspect, 0.25f) * 0.93f / std::fmax(w, 0.001f);
    const float second = 1.76f / std::fmax(h, 0.001f);
    return std::isnan(first) ? second : std::fmin(first, second);
}

PanelResult<scene::RenderableScene> build_panel_scene(const PixelSegmentPanelLayout& layout,
                                                      const PixelSegmentPartRegistry& parts, float aspect,
                                                      const PixelSegmentColors& colors, float casing) {
    scene::SceneCamera camera;
    camera.id = "hud";
    camera.projection = scene::PerspectiveProjection{28.0f, 0.01f, 100.0f};
    camera.transform.translation = {0, 0, 4.0108f};
    scene::RenderableScene out("pixel_segment_panel_scene", std::move(camera));
    out.nodes.push_back(node("pixel_segment_tilt", std::nullopt, {{0, 0, 0}, {2.5f, -3.5f, 0}, {1, 1, 1}}));
    const auto& b = layout.bounds;
    const float s = panel_fit_scale(b, aspect);
    const float cx = (b.min[0] + b.max[0]) / 2, cy = (b.min[1] + b.max[1]) / 2;
    const std::string root = "pixel_segment_root";
    // Moving by -s times the centre brings the middle of the bounds to the origin, so the parent's
    // tilt turns the panel about its own centre.
    out.nodes.push_back(node(root, "pixel_segment_tilt", {{-s * cx, -s * cy, 0}, {0, 0, 0}, {s, s, s}}));
    out = std::move(out).with_three_point_lights();
    scene::SceneLight rim;
    rim.id = "pixel_rim";
    rim.name = "Pixel segment rim";
    rim.light = scene::DirectionalLight{{0.1f, 0.14f, -0.985f}, {0.3f, 0.88f, 1.0f}, 2.0f, std::nullopt};
    out.lights.push_back(std::move(rim));

    for (std::size_t k = 0; k < layout.parts.size(); ++k) {
        const auto& inst = layout.parts[k];
        const auto it = parts.find(inst.part);
        // The registry is passed separately from the layout and need not be the one the layout was
        // made with.
        if (it == parts.end()) {
            PixelSegmentLayoutError e;
            e.kind = PixelSegmentLayoutError::Kind::MissingRegisteredPart;
            e.name = std::string(part_node_name(inst.part));
            return tl::unexpected(std::move(e));
        }
        const auto& entry = it->second;
        const std::string id = "part_" + std::to_string(k) + "_" + std::string(part_name(inst.part));
        out.nodes.push_back(node(id, root, {inst.translation, inst.rotation_degrees, inst.scale}));
        // The three lists run in parallel; if their lengths differ, the surplus entries are left
        // out rather than read past an end.
        const std::size_t n = std::min({entry.zones.size(), entry.mesh_keys.size(), entry.material_factors.size()});
        for (std::size_t i = 0; i < n; ++i) {
            scene::SceneMesh m(id + "_primitive_" + std::to_string(i), id, entry.mesh_keys[i]);
            m.name = entry.matched_node_name;
            auto& src = std::get<scene::GltfAssetSource>(m.mesh);
            src.source_asset = std::string(kPanelLabel);
            src.source_node = entry.matched_node_name;
            m.material = part_material(entry.zones[i], inst, entry.material_factors[i], colors);
            // Bounds stay in the part's own units, as the node already carries the translation and
            // scale.
            m.bounds = entry.bounds;
            out.meshes.push_back(std::move(m));
        }
    }
    for (std::size_t k = 0; k < layout.glyphs.size(); ++k) {
        const auto& g = layout.glyphs[k];
        const std::string id = "text_" + std::to_string(k) + "_" + g.key.text();
        out.nodes.push_back(node(id, root, {g.translation, {0, 0, 0}, {g.scale, g.scale, g.scale}}));
        const auto group = text_group(g.role);
        const auto& slot = colors.slots[group.slot];
        const Rgb base = slot ? *slot : group.base;
        const Rgb emissive = slot ? times(*slot, 0.5f) : group.emissive;
        const std::size_t n = std::min({g.mesh_keys.size(), g.materials.size(), g.material_factors.size()});
        for (std::size_t i = 0; i < n; ++i) {
            const C cls = g.materials[i];
            if (cls == C::Inner) continue;
            const auto& f = g.material_factors[i];
            scene::SceneMaterial mat = from_factors(f);
            // The front glows at 0.45 of the group's emissive, which for a caller's colour is
            // 0.225 of that colour. The bevel is a darker, unlit shade of the same base, and other
            // classes keep their own factors.
            if (cls == C::FrontGlossWhite)
                mat = lit(base, f[3], 0.05f, 0.55f, times(emissive, 0.45f));
            else if (cls == C::BevelIce)
                mat = lit(times(base, 0.4f), f[3], 0.05f, 0.65f, {0, 0, 0});
            out.meshes.push_back(glyph_mesh(g, id, i, std::move(mat)));
        }
    }
    // Zero, negative, NaN and infinite widths all mean no casing.
    if (casing > 0.0f && std::isfinite(casing)) add_casing(out, layout, root, casing);
    return out;
}

}  // namespace kelvo::pixel_segment
