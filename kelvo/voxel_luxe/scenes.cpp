/*
 * Builds renderable scenes from finished layouts: a root node scales and shifts the layout into an
 * orthographic view, and the instances become child nodes with one mesh per kept primitive. Glyph
 * colours come from a palette row per material class, replaced or tinted by those the caller
 * gives, while their alpha is taken from the imported material. Mesh bounds are the layout's world
 * boxes taken back into mesh space. Both scenes start from the same camera and lights;
 * extend_view_upward changes the camera of a scene already built.
 */
#include "kelvo/voxel_luxe/scenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace kelvo::voxel_luxe {

namespace {

using C = VoxelLuxeMaterialClass;

struct PaletteRow {
    Rgb base;
    float metallic, roughness;
    Rgb emissive;
    // Read by tinted alone; row_material ignores them and main_row leaves them at their defaults.
    float white_mix = 0, gain = 1, emissive_gain = 0;  // tint parameters (gold table)
};

PaletteRow main_row(C c) {
    switch (c) {
        case C::SideNavy: return {{0.012f, 0.105f, 0.205f}, 0.18f, 0.28f, {0, 0.012f, 0.024f}};
        case C::FrontGlossWhite: return {{0.84f, 0.94f, 0.95f}, 0.08f, 0.11f, {0.002f, 0.007f, 0.009f}};
        case C::BevelIce: return {{0.55f, 0.86f, 0.98f}, 0.03f, 0.14f, {0.03f, 0.13f, 0.18f}};
        case C::RimCyanEmission: return {{0.34f, 0.92f, 1.0f}, 0, 0.1f, {0.09f, 0.42f, 0.56f}};
        case C::MphGold: return {{1.0f, 0.56f, 0.16f}, 0, 0.26f, {0.15f, 0.072f, 0.018f}};
        case C::Inner: break;
    }
    // Inner has no main row; its meshes are left out unless an inner colour is given.
    return {{0.1f, 0.05f, 0.02f}, 0.08f, 0.4f, {0.008f, 0.003f, 0.001f}};
}

// Serves the unit glyphs and the splits title, and supplies the tint parameters wherever tinted is
// used.
PaletteRow gold_row(C c) {
    switch (c) {
        case C::SideNavy: return {{0.18f, 0.095f, 0.025f}, 0.12f, 0.34f, {0.024f, 0.01f, 0.002f}, 0, 0.18f, 0.025f};
        case C::FrontGlossWhite: return {{1, 0.58f, 0.18f}, 0, 0.24f, {0.16f, 0.076f, 0.02f}, 0.04f, 1, 0.14f};
        case C::BevelIce: return {{1, 0.72f, 0.3f}, 0.02f, 0.2f, {0.08f, 0.036f, 0.01f}, 0.28f, 1.06f, 0.07f};
        case C::RimCyanEmission: return {{1, 0.64f, 0.22f}, 0, 0.16f, {0.16f, 0.072f, 0.018f}, 0.18f, 1.12f, 0.16f};
        case C::MphGold: return {{1, 0.58f, 0.18f}, 0, 0.24f, {0.16f, 0.076f, 0.02f}, 0.04f, 1, 0.14f};
        case C::Inner: return {{0.1f, 0.05f, 0.02f}, 0.08f, 0.4f, {0.008f, 0.003f, 0.001f}, 0, 0.18f, 0.025f};
    }
    return {};
}

// fmin and fmax drop a NaN, so a NaN comes out as 1.
float clamp01(float v) { return std::fmax(std::fmin(v, 1.0f), 0.0f); }
Rgb clamp01(const Rgb& c) { return {clamp01(c[0]), clamp01(c[1]), clamp01(c[2])}; }
std::optional<Rgb> clamped(const std::optional<Rgb>& c) { return c ? std::optional<Rgb>(clamp01(*c)) : std::nullopt; }

scene::SceneMaterial material(Rgb base, float alpha, float metallic, float roughness, Rgb emissive) {
    return {{base[0], base[1], base[2], alpha}, metallic, roughness, emissive};
}
scene::SceneMaterial row_material(const PaletteRow& r, float alpha) {
    return material(r.base, alpha, r.metallic, r.roughness, r.emissive);
}
// Tint parameters of the gold table, metallic and roughness of the chosen palette row.
scene::SceneMaterial tinted(C cls, const Rgb& c, const PaletteRow& keep, float alpha) {
    // The colour is mixed with white, then multiplied by the gain. For BevelIce and a channel of
    // 0.5, 0.28 + 0.72 * 0.5 = 0.64, times 1.06 gives 0.6784, and the emissive part is 0.07 * 0.5
    // = 0.035. Since the parameters differ by class, one colour still yields different shades on
    // front, bevel and side.
    const auto t = gold_row(cls);
    Rgb base, emissive;
    for (std::size_t i = 0; i < 3; ++i) {
        base[i] = clamp01(t.gain * (t.white_mix + (1 - t.white_mix) * c[i]));
        emissive[i] = t.emissive_gain * c[i];
    }
    return material(base, alpha, keep.metallic, keep.roughness, emissive);
}
Rgb scaled(const Rgb& c, Rgb k) { return {c[0] * k[0], c[1] * k[1], c[2] * k[2]}; }

scene::SceneCamera hud_camera() {
    scene::SceneCamera cam;
    cam.id = "hud";
    cam.name = "HUD orthographic";
    cam.transform.translation = {0, 0, 10};
    // The fits below count on a view 2 units high and 2 * aspect wide.
    cam.projection = scene::OrthographicProjection{2.0f, 0.01f, 100.0f};
    return cam;
}

scene::RenderableScene base_scene(std::string_view id) {
    auto s = scene::RenderableScene(id, hud_camera()).with_three_point_lights();
    s.lights.push_back(cyan_rim_light());
    return s;
}

scene::SceneNode root_node(std::string id, Vec3 translation, float s) {
    scene::SceneNode n;
    n.id = std::move(id);
    n.transform.translation = translation;
    // The tilt sits on the root, so glyphs, panel and casing turn as one body and the children
    // need no rotation.
    n.transform.rotation_degrees = {7, -9, 0};
    n.transform.scale = {s, s, s};
    return n;
}

scene::SceneNode child(std::string id, const std::string& parent, scene::SceneTransform t) {
    scene::SceneNode n;
    n.id = std::move(id);
    n.parent = parent;
    n.transform = t;
    return n;
}

// World bounds back in the mesh's own space.
MeshBounds local_bounds(const MeshBounds& world, const Vec3& translation, const Vec3& scale) {
    MeshBounds b;
    for (std::size_t a = 0; a < 3; ++a) {
        // Undoes the scale and translation the layout applied: at translation 1 and scale 0.22 a
        // world edge of 1.22 goes back to 1. A scale within 1e-6 of zero counts as 1 to avoid a
        // division by zero, and fmin and fmax restore the order under a negative scale.
        const float s = std::fabs(scale[a]) <= 1e-6f ? 1.0f : scale[a];
        const float lo = (world.min[a] - translation[a]) / s, hi = (world.max[a] - translation[a]) / s;
        b.min[a] = std::fmin(lo, hi);
        b.max[a] = std::fmax(lo, hi);
    }
    return b;
}

// j must be below the size of mesh_keys. The mesh id joins node and j, so it is unique as long as
// the node ids are.
scene::SceneMesh glyph_mesh(const std::string& node, std::size_t j, const VoxelLuxeGlyphInstance& inst,
                            std::string_view source_asset, scene::SceneMaterial mat) {
    scene::SceneMesh m(node + "_primitive_" + std::to_string(j), node, inst.mesh_keys[j]);
    m.name = inst.node_name;
    // Relies on the constructor having made an asset source from the mesh key; std::get throws for
    // any other alternative.
    auto& src = std::get<scene::GltfAssetSource>(m.mesh);
    src.source_asset = std::string(source_asset);
    src.source_node = inst.node_name;
    m.material = mat;
    m.bounds = local_bounds(inst.world_bounds, inst.translation, {inst.scale, inst.scale, inst.scale});
    return m;
}

// The smaller of the two scales makes the box fit in both directions.
float fit(float first, float second) { return std::isnan(first) ? second : std::fmin(first, second); }

// The small unit glyphs are pale gold: over bright footage only a dark edge sets them off. Flat,
// matte black copies `reach` out all round, just behind each glyph, draw one, as the heads-up
// looks and the 2-D casing do. They come after every glyph's meshes, so the value's keep their
// places.
void add_unit_casing(scene::RenderableScene& out, const VoxelLuxeValueLayout& layout, const std::string& root, float reach) {
    // The factor is the cosine of 45 degrees, so the diagonal copies lie as far out as the
    // straight ones: reach 0.1 gives 0.0707 each way.
    const float e = 0.7071f * reach;
    const std::array<std::array<float, 2>, 8> kOut{
        {{-reach, 0}, {reach, 0}, {0, -reach}, {0, reach}, {-e, -e}, {e, -e}, {-e, e}, {e, e}}};
    constexpr float kFlat = 0.05f;
    // Black metal reflects nothing: no diffuse and no specular, whatever the lights.
    const auto black = material({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f});
    for (std::size_t i = 0; i < layout.instances.size(); ++i) {
        const auto& inst = layout.instances[i];
        // The negated test also turns away a NaN scale, and it must come before the division by
        // the scale below.
        if (!inst.secondary || !(inst.scale > 0.0f)) continue;
        const std::size_t n = std::min(inst.mesh_keys.size(), inst.material_factors.size());
        // The glyph's back face in its own space, and where a flattened copy lies just behind it.
        const float back = inst.world_bounds.min[2], front_local = (inst.world_bounds.max[2] - inst.translation[2]) / inst.scale;
        // Places the copy's front face 0.02 * reach behind the glyph's back. With reach 0.1, scale
        // 0.22 and a glyph from z -0.11 to 0.11 at translation 0, front_local is 0.5 and z is
        // -0.11 - 0.002 - 0.0055 = -0.1175; the copy's front then lies at -0.112.
        const float z = back - 0.02f * reach - kFlat * inst.scale * front_local;
        for (std::size_t k = 0; k < kOut.size(); ++k) {
            const std::string node = "unit_casing_" + std::to_string(i) + "_" + std::to_string(k);
            // A child of the root, so reach is in layout units and scales with the root.
            out.nodes.push_back(child(node, root,
                                      {{inst.translation[0] + kOut[k][0], inst.translation[1] + kOut[k][1], z},
                                       {0, 0, 0},
                                       {inst.scale, inst.scale, kFlat * inst.scale}}));
            for (std::size_t j = 0; j < n; ++j) {
                auto m = glyph_mesh(node, j, inst, kFullSetLabel, black);
                // The copy keeps the alpha of the primitive it stands behind, so a translucent
                // glyph gets an equally translucent edge.
                m.material->base_color[3] = inst.material_factors[j][3];
                out.meshes.push_back(std::move(m));
            }
        }
    }
}

}  // namespace

scene::SceneLight cyan_rim_light() {
    scene::SceneLight l;
    l.id = "cyan_rim";
    l.name = "Voxel Luxe cyan rim";
    l.light = scene::DirectionalLight{{0.1f, 0.14f, -0.985f}, {0.3f, 0.88f, 1.0f}, 2.4f, std::nullopt};
    return l;
}

float glyph_fit_scale(const MeshBounds& b, float aspect) {
    const float w = b.max[0] - b.min[0], h = b.max[1] - b.min[1];
    return fit(std::fmax(aspect, 0.25f) * 2 * 0.9f / std::fmax(w, 5.56f), 1.56f / std::fmax(h, 2.35f));
}

scene::RenderableScene build_glyph_scene(const VoxelLuxeValueLayout& layout, float aspect, bool include_unit_glyphs,
                                         const VoxelLuxeGlyphColors& colors_in, float unit_casing) {
    // Clamped once here, so the branches below can use the colours as they are.
    const VoxelLuxeGlyphColors colors{clamped(colors_in.front), clamped(colors_in.label), clamped(colors_in.side),
                                      clamped(colors_in.rim), clamped(colors_in.inner)};
    auto out = base_scene("voxel_luxe_glyph_scene");
    const auto& b = layout.total_bounds;
    // total_bounds include the unit glyphs even when these are left out, so the value keeps its
    // size and place whichever way include_unit_glyphs is set.
    const float s = glyph_fit_scale(b, aspect);
    const std::string root = "voxel_luxe_root";
    // x needs no shift because layout_value centres its lines on x = 0. In y the middle of the box
    // goes to 0.08, leaving the tilt aside.
    out.nodes.push_back(root_node(root, {0, -(b.min[1] + b.max[1]) / 2 * s + 0.08f, 0}, s));
    for (std::size_t i = 0; i < layout.instances.size(); ++i) {
        const auto& inst = layout.instances[i];
        if (inst.secondary && !include_unit_glyphs) continue;
        // i counts skipped instances too, so node names do not depend on include_unit_glyphs.
        const std::string node = "glyph_" + std::to_string(i) + "_" + inst.key.text();
        out.nodes.push_back(child(node, root, {inst.translation, {0, 0, 0}, {inst.scale, inst.scale, inst.scale}}));
        // j indexes three lists in step, so the shortest sets the limit.
        const std::size_t n = std::min({inst.materials.size(), inst.mesh_keys.size(), inst.material_factors.size()});
        for (std::size_t j = 0; j < n; ++j) {
            const C cls = inst.materials[j];
            if (cls == C::Inner && !colors.inner) continue;
            const float alpha = inst.material_factors[j][3];
            scene::SceneMaterial mat;
            // Unit glyphs are settled first: they take the label colour or the gold row, and the
            // front, rim, side and inner colours do not reach their materials. An inner colour
            // still decides whether their Inner primitives appear at all.
            if (inst.secondary) {
                mat = colors.label ? tinted(cls, *colors.label, gold_row(cls), alpha) : row_material(gold_row(cls), alpha);
            } else if (cls == C::FrontGlossWhite && colors.front) {
                // The caller's colour replaces the base, metallic and roughness are those of this
                // class in main_row, and the emissive part is a small share of the colour,
                // different for each channel.
                mat = material(*colors.front, alpha, 0.08f, 0.11f, scaled(*colors.front, {0.01f, 0.018f, 0.022f}));
            } else if (cls == C::RimCyanEmission && colors.rim) {
                mat = material(*colors.rim, alpha, 0, 0.1f, scaled(*colors.rim, {0.56f, 0.56f, 0.56f}));
            } else if (cls == C::SideNavy && colors.side) {
                mat = material(*colors.side, alpha, 0.18f, 0.28f, scaled(*colors.side, {0.012f, 0.025f, 0.04f}));
            } else if (cls == C::Inner && colors.inner) {
                mat = material(*colors.inner, alpha, 0.05f, 0.4f, scaled(*colors.inner, {0.01f, 0.018f, 0.028f}));
            } else {
                mat = row_material(main_row(cls), alpha);
            }
            out.meshes.push_back(glyph_mesh(node, j, inst, kFullSetLabel, mat));
        }
    }
    if (include_unit_glyphs && unit_casing > 0.0f) add_unit_casing(out, layout, root, unit_casing);
    return out;
}

void extend_view_upward(scene::RenderableScene& s, float room) {
    // Both tests are negated so that a NaN is turned away too; at 1 the division below would be by
    // zero.
    if (!(room > 0.0f) || !(room < 1.0f)) return;
    for (auto& camera : s.cameras) {
        auto* o = std::get_if<scene::OrthographicProjection>(&camera.projection);
        if (!o) continue;
        // room is the share of the new view that is added on top. Height 2 and room 0.2 give 2.5;
        // the camera rises by 0.25, so for a level camera at y = 0 the lower edge stays at -1 and
        // the upper one moves from 1 to 1.5. A second call adds to the first.
        const float grown = o->height / (1.0f - room);
        camera.transform.translation[1] += 0.5f * (grown - o->height);
        o->height = grown;
    }
}

scene::RenderableScene build_splits_scene(const VoxelLuxeSplitsPanelLayout& layout, float aspect,
                                          const VoxelLuxeSplitsColors& in) {
    auto out = base_scene("voxel_luxe_splits_scene");
    // Absent bounds become a zero box, and the floors of 0.001 below keep the divisions finite.
    const MeshBounds b = layout.panel_bounds.value_or(MeshBounds{});
    const float w = b.max[0] - b.min[0], h = b.max[1] - b.min[1];
    const float s = fit(std::fmax(aspect, 0.25f) * 2 * 0.92f / std::fmax(w, 0.001f), 1.76f / std::fmax(h, 0.001f));
    const std::string root = "voxel_luxe_splits_root";
    out.nodes.push_back(root_node(root, {-(b.min[0] + b.max[0]) / 2 * s, -(b.min[1] + b.max[1]) / 2 * s, 0}, s));
    for (std::size_t i = 0; i < layout.primitives.size(); ++i) {
        const auto& p = layout.primitives[i];
        // Mode 0 hides the back panel but not the lines. Its box is still part of panel_bounds, so
        // scale and position stay the same.
        if (!p.divider && in.panel_mode == 0) continue;
        const std::string node = "splits_primitive_" + std::to_string(i) + "_" + std::string(splits_kind_text(p.kind));
        out.nodes.push_back(child(node, root, p.transform));
        scene::SceneMesh m(node + "_mesh", node, p.mesh_key);
        m.name = p.name;
        auto& src = std::get<scene::GltfAssetSource>(m.mesh);
        src.source_asset = std::string(kSplitsExtensionLabel);
        src.source_node = p.name;
        const float alpha = p.material_factors[3];
        // The highlight bar is laid out as a row divider, so it takes the divider's colour and not
        // the highlight colour.
        if (p.divider) {
            if (in.divider) {
                const Rgb v = clamp01(*in.divider);
                m.material = material(v, alpha, 0, 0.16f, scaled(v, {0.56f, 0.56f, 0.56f}));
            } else {
                m.material = material({0.22f, 0.78f, 1.0f}, alpha, 0, 0.2f, {0.08f, 0.42f, 0.62f});
            }
        } else {
            // A given opacity replaces the imported alpha; otherwise that alpha is capped, so 1
            // becomes 0.48 and 0.3 stays.
            const float a = in.panel_opacity ? clamp01(*in.panel_opacity) : std::fmin(alpha, 0.48f);
            if (in.panel) {
                const Rgb c = clamp01(*in.panel);
                m.material = material(c, a, 0, 0.58f, scaled(c, {0.012f, 0.025f, 0.04f}));
            } else {
                m.material = material({0.035f, 0.05f, 0.075f}, a, 0, 0.58f, {0.004f, 0.01f, 0.016f});
            }
        }
        m.bounds = local_bounds(p.world_bounds, p.transform.translation, p.transform.scale);
        out.meshes.push_back(std::move(m));
    }
    for (std::size_t i = 0; i < layout.glyphs.size(); ++i) {
        const auto& inst = layout.glyphs[i];
        // The index is that of layout.glyphs, so word_ends also tells which nodes make up a word.
        const std::string node = "splits_glyph_" + std::to_string(i) + "_" + inst.key.text();
        out.nodes.push_back(child(node, root, {inst.translation, {0, 0, 0}, {inst.scale, inst.scale, inst.scale}}));
        std::optional<Rgb> slot;
        // The highlight wins over the role even when no highlight colour is given: the glyph then
        // falls back to its palette row, not to its label or time colour.
        if (inst.highlight)
            slot = in.highlight;
        else if (inst.role == 0)
            slot = in.title;
        else if (inst.role == 1)
            slot = in.label;
        else if (inst.role == 2)
            slot = in.time;
        const std::size_t n = std::min({inst.materials.size(), inst.mesh_keys.size(), inst.material_factors.size()});
        for (std::size_t j = 0; j < n; ++j) {
            const C cls = inst.materials[j];
            // Inner primitives are left out whatever colours are given, unlike in
            // build_glyph_scene.
            if (cls == C::Inner) continue;
            // The title is the secondary word here; even when tinted it takes metallic and
            // roughness from the gold row.
            const PaletteRow row = inst.secondary ? gold_row(cls) : main_row(cls);
            const float alpha = inst.material_factors[j][3];
            const auto mat = slot ? tinted(cls, clamp01(*slot), row, alpha) : row_material(row, alpha);
            // A mesh key starts with the label of its asset, which tells where a merged glyph came
            // from; a key with any other label counts as the full set.
            const std::string_view source =
                inst.mesh_keys[j].starts_with(kSplitsExtensionLabel) ? kSplitsExtensionLabel : kFullSetLabel;
            out.meshes.push_back(glyph_mesh(node, j, inst, source, mat));
        }
    }
    return out;
}

}  // namespace kelvo::voxel_luxe
