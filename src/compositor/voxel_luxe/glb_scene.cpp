#include "compositor/voxel_luxe/glb_scene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "compositor/layout/minimal_text_theme.h"
#include "compositor/widgets/voxel_luxe_readout.h"
#include "core/log.h"
#include "core/panic.h"
#include "core/utf8_scalars.h"

namespace corvanta::compositor::voxel_luxe {

namespace {

namespace vl = kelvo::voxel_luxe;
namespace ps = kelvo::pixel_segment;
using Rgb = vl::Rgb;

constexpr std::string_view kPerf = "corvanta::kelvo::perf";
constexpr const char* kSplitsFile = "gltf/voxel_luxe/VoxelLuxe_SplitsExtension.glb";
constexpr const char* kPanelFile = "gltf/pixel_glow/PixelSegment_Panel.glb";

float elapsed_ms(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::optional<Rgb> color_of(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto c = minimal_text::parse_hex_color(*text);
    if (!c) return std::nullopt;
    return Rgb{c->r, c->g, c->b};
}

std::string load_failure(const char* file, const kelvo::assets::AssetRoot& root, const kelvo::assets::AssetError& e) {
    return "load " + std::string(file) + " from " + root.path.string() + " (" + kelvo::assets::to_string(root.source) +
           "): " + e.to_string();
}

// The height of the unit's capitals in layout units (its shortest glyph: a '/' stands taller).
float caption_height(const vl::VoxelLuxeValueLayout& layout) {
    float h = 0.0f;
    for (const auto& i : layout.instances) {
        if (!i.secondary) continue;
        const float g = i.world_bounds.max[1] - i.world_bounds.min[1];
        if (g > 0.0f && (h == 0.0f || g < h)) h = g;
    }
    return h;
}

struct LegibleValue {
    vl::VoxelLuxeValueLayout layout;
    float casing = 0.0f;  // layout units
};

// The value laid out with its unit raised until the unit's capitals, as the glyph scene fits the
// layout into a view two units high, are the least legible share of that height or taller, lifted
// clear of the value and set apart so no casing fills a gap between letters. The layout is framed
// as it is with the model's own unit, so the value keeps its size and place; the raised unit
// stands in the room above the element (caption_room).
vl::LayoutResult<LegibleValue> legible_value_layout(const vl::VoxelLuxeGlyphRegistry& glyphs, vl::VoxelLuxeValueMetrics& metrics,
                                                    const MetricContent& m, float aspect, bool flame) {
    const auto unit = unit_label_text(m.unit_label);
    auto layout = vl::layout_value(glyphs, metrics, m.value, unit);
    if (!layout) return tl::unexpected(layout.error());
    const float cap = caption_height(*layout);
    const float fit = vl::glyph_fit_scale(layout->total_bounds, aspect);
    if (!(m.least_caption > 0.0f) || !std::isfinite(m.least_caption) || !(cap > 0.0f) || !(fit > 0.0f))
        return LegibleValue{std::move(*layout), 0.0f};
    // One 1080-line pixel in view units.
    const float px = 2.0f * std::fmin(m.least_caption, 0.25f) / 9.0f;
    const float need = 9.0f * kCaptionMargin * (flame ? kFlameCaptionGain : 1.0f) * px;
    if (cap * fit < need) metrics.unit_scale *= need / (cap * fit);
    metrics.unit_lift = std::fmax(metrics.unit_lift, ((kCaptionGapPx + kCaptionCasingPx) * px + 2.0f * kCaptionGlowShare) / fit);
    metrics.unit_spacing = std::fmax(metrics.unit_spacing, (2.0f * kCaptionCasingPx + 2.0f) * px / (fit * metrics.unit_scale));
    const auto frame = layout->total_bounds;
    auto raised = vl::layout_value(glyphs, metrics, m.value, unit);
    if (!raised) return tl::unexpected(raised.error());
    raised->total_bounds = frame;
    return LegibleValue{std::move(*raised), kCaptionCasingPx * px / fit};
}

// The flame burns round the value in a box reaching a little in front of the glyphs; the raised
// unit and its dark casing stand in it, so the flame's light lay over them and left the pale
// unit on orange. Brought in front of that box (the camera is orthographic: nothing moves on
// screen), they hide the flame behind them and the unit reads on its casing. Only with the flame
// burning: the lit glyphs' look depends on their depth too.
void bring_unit_before_flame(kelvo::scene::RenderableScene& scene, const vl::VoxelLuxeValueLayout& layout, float fit) {
    constexpr float kForward = 1.2f;  // view units, past the flame box's front
    if (!(fit > 0.0f)) return;
    const float lift = kForward / fit;
    for (auto& node : scene.nodes) {
        bool unit = node.id.starts_with("unit_casing_");
        for (std::size_t i = 0; !unit && i < layout.instances.size(); ++i)
            unit =
                layout.instances[i].secondary && node.id == "glyph_" + std::to_string(i) + "_" + layout.instances[i].key.text();
        if (unit) node.transform.translation[2] += lift;
    }
}

// Each raised unit letter moved across, with its casing, until its middle stands on an edge of
// the picture's pixels (`edge` and `width` are shares of the content's width; the view spans
// 2 x `aspect` units across it). A letter of about two pixels a dot laid between pixels lost the
// dark columns between its dots: the M's point ran into its stems and "KMH" read "KNH".
void lay_unit_on_pixels(kelvo::scene::RenderableScene& scene, const vl::VoxelLuxeValueLayout& layout, float aspect, float edge,
                        float width) {
    if (!(width > 0.0f) || !(width < 1.0f) || !std::isfinite(edge) || !(aspect > 0.0f) || !std::isfinite(aspect)) return;
    const auto node_of = [&](std::string_view id) {
        return std::find_if(scene.nodes.begin(), scene.nodes.end(), [&](const kelvo::scene::SceneNode& n) { return n.id == id; });
    };
    const auto root = node_of("voxel_luxe_root");
    if (root == scene.nodes.end() || scene.cameras.empty()) return;
    const auto to_view = root->transform.to_matrix();
    // How far the view moves across for a step along the root's own x.
    const float across = to_view[0];
    if (!(std::fabs(across) > 1e-6f)) return;
    const float camera = scene.cameras.front().transform.translation[0];
    for (std::size_t i = 0; i < layout.instances.size(); ++i) {
        const auto& inst = layout.instances[i];
        if (!inst.secondary) continue;
        const auto glyph = node_of("glyph_" + std::to_string(i) + "_" + inst.key.text());
        if (glyph == scene.nodes.end()) continue;
        // The middle of the letter's face, as the glyph node now stands.
        const auto& b = inst.world_bounds;
        const auto& t = glyph->transform.translation;
        const kelvo::scene::Vec3 face{t[0] + 0.5f * (b.min[0] + b.max[0]) - inst.translation[0],
                                      t[1] + 0.5f * (b.min[1] + b.max[1]) - inst.translation[1],
                                      t[2] + b.max[2] - inst.translation[2]};
        const float u = (kelvo::scene::transform_point(to_view, face)[0] - camera + aspect) / (2.0f * aspect);
        const float snapped = edge + width * std::round((u - edge) / width);
        const float step = (snapped - u) * 2.0f * aspect / across;
        if (!std::isfinite(step)) continue;
        const std::string casing = "unit_casing_" + std::to_string(i) + "_";
        for (auto& node : scene.nodes)
            if (node.id == glyph->id || node.id.starts_with(casing)) node.transform.translation[0] += step;
    }
}

tl::expected<kelvo::scene::RenderableScene, std::string> metric_scene(VoxelLuxeScene& s, const MetricContent& m,
                                                                      const VoxelLuxeControls& controls, float aspect) {
    auto metrics = s.pixel_look() ? vl::VoxelLuxeValueMetrics::pixel_glow() : vl::VoxelLuxeValueMetrics::luxe();
    const bool flame = gate_ambient_controls(controls, s.pack.kind).flame_enabled;
    auto legible = legible_value_layout(s.glyphs, metrics, m, aspect, flame);
    if (!legible) return tl::unexpected("layout Voxel Luxe GLB glyphs for '" + m.value + "': " + legible.error().to_string());
    s.value_metrics = metrics;
    const auto* layout = &legible->layout;
    auto scene = vl::build_glyph_scene(*layout, aspect, !m.unit_hidden, glyph_colors(controls, s.pixel_look()), legible->casing);
    if (m.value_hidden) {
        // The value's glyphs stand far out of view: their entries stay, so the digit overrides
        // still find theirs, and the frame stays, so nothing else moves.
        for (std::size_t i = 0; i < layout->instances.size(); ++i) {
            const auto& inst = layout->instances[i];
            if (inst.secondary) continue;
            const std::string id = "glyph_" + std::to_string(i) + "_" + inst.key.text();
            for (auto& node : scene.nodes)
                if (node.id == id) node.transform.translation[0] += 1.0e4f;
        }
    }
    if (flame) bring_unit_before_flame(scene, *layout, vl::glyph_fit_scale(layout->total_bounds, aspect));
    if (!s.pixel_look()) lay_unit_on_pixels(scene, *layout, aspect, m.pixel_edge, m.pixel_width);
    // Each character's mesh entries: the nodes of the value glyphs come first, in order. The digit
    // overrides address entries by position, which holds only while every entry is visible.
    std::map<std::string, std::size_t> per_node;
    for (const auto& mesh : scene.meshes) {
        if (!mesh.visible) panic("voxel_luxe glyph scene holds a hidden mesh entry");
        ++per_node[mesh.node];
    }
    s.character_ranges.clear();
    const std::size_t chars = utf8_scalar_count(m.value);
    std::size_t start = 0;
    for (std::size_t k = 0; k < chars && k < layout->instances.size(); ++k) {
        const auto& inst = layout->instances[k];
        if (inst.secondary) break;
        const std::size_t n = per_node["glyph_" + std::to_string(k) + "_" + inst.key.text()];
        s.character_ranges.emplace_back(start, start + n);
        start += n;
    }
    return scene;
}

tl::expected<kelvo::scene::RenderableScene, std::string> splits_scene(VoxelLuxeScene& s, const SplitsContent& c, float aspect) {
    std::vector<vl::VoxelLuxeSplitsRow> rows;
    for (const auto& r : c.rows) rows.push_back({r.label, r.time});
    auto layout = vl::layout_splits({}, s.glyphs, s.splits, rows, c.active_row.has_value(), c.active_row.value_or(0));
    if (!layout) return tl::unexpected("layout Voxel Luxe splits GLB glyphs: " + layout.error().to_string());
    s.character_ranges.clear();
    // Framed as with its words (the panel's bounds are laid out), so the panel holds its place.
    if (std::find(c.hidden_words.begin(), c.hidden_words.end(), true) != c.hidden_words.end()) {
        std::vector<vl::VoxelLuxeGlyphInstance> kept;
        std::size_t first = 0;
        for (std::size_t w = 0; w < layout->word_ends.size(); ++w) {
            const std::size_t end = std::min(layout->word_ends[w], layout->glyphs.size());
            if (!(w < c.hidden_words.size() && c.hidden_words[w]))
                for (std::size_t g = first; g < end; ++g) kept.push_back(std::move(layout->glyphs[g]));
            first = std::max(first, end);
        }
        layout->glyphs = std::move(kept);
    }
    return vl::build_splits_scene(*layout, aspect, splits_colors(c.controls));
}

tl::expected<kelvo::scene::RenderableScene, std::string> panel_scene(VoxelLuxeScene& s, const PixelSegmentPanelContent& c,
                                                                     const VoxelLuxeControls& controls, float aspect) {
    if (!s.panel_parts) {
        auto loaded = s.cache->load(s.root.path / kPanelFile, std::string(ps::kPanelLabel));
        if (!loaded)
            return tl::unexpected("load " + std::string(kPanelFile) + " from " + s.root.path.string() + ": " +
                                  loaded.error().to_string());
        auto parts = ps::build_part_registry(*loaded->scene);
        if (!parts) return tl::unexpected("build Pixel Segment part registry: " + parts.error().to_string());
        s.panel_asset = std::move(*loaded);
        s.panel_parts = std::move(*parts);
    }
    s.character_ranges.clear();
    const auto in = panel_layout_input(c);
    auto layout = ps::layout_panel({}, *s.panel_parts, s.glyphs, in);
    if (!layout) return tl::unexpected("layout Pixel Segment panel: " + layout.error().to_string());
    // Framed as with its words, so the panel holds its place and size.
    std::erase_if(layout->glyphs,
                  [&](const ps::PixelSegmentGlyphInstance& g) { return g.role < 32 && (c.hidden_words >> g.role & 1u); });
    // The view is two units high: the casing's share of it in the panel's own units.
    const float fit = ps::panel_fit_scale(layout->bounds, aspect);
    const float casing =
        std::isfinite(c.casing) && c.casing > 0.0f && fit > 0.0f ? 2.0f * std::fmin(c.casing, 0.05f) / fit : 0.0f;
    auto scene = ps::build_panel_scene(*layout, *s.panel_parts, aspect, panel_colors(controls), casing);
    if (!scene) return tl::unexpected("build Pixel Segment panel scene: " + scene.error().to_string());
    return std::move(*scene);
}

void register_meshes(kelvo::render::MeshRenderPass& pass, const VoxelLuxeScene& s) {
    for (const auto& [name, mesh] : s.main_asset.meshes) pass.set_uploaded_mesh(name, mesh);
    for (const auto& [name, mesh] : s.splits_asset.meshes) pass.set_uploaded_mesh(name, mesh);
    if (s.panel_asset)
        for (const auto& [name, mesh] : s.panel_asset->meshes) pass.set_uploaded_mesh(name, mesh);
}

void ensure_mesh_pass(VoxelLuxeScene& s, kelvo::scene::RenderableScene scene, Size2 size,
                      const kelvo::environment::EnvironmentMap* lighting) {
    if (s.mesh_pass && s.pass_size == size) {
        s.mesh_pass->set_scene(std::move(scene));
        s.mesh_pass->set_instance_overrides({});
        if (s.panel_asset) register_meshes(*s.mesh_pass, s);
        return;
    }
    auto pass = std::make_unique<kelvo::render::MeshRenderPass>(
        std::move(scene),
        kelvo::render::MeshPassTargets{gpu::Format::Rgba16Float, gpu::Format::Depth32Float, size.width, size.height, true});
    if (lighting) pass->set_lighting(*lighting);
    register_meshes(*pass, s);
    s.mesh_pass = std::move(pass);
    s.pass_size = size;
}

}  // namespace

std::string main_model_file(VoxelLuxeAssetPack pack) {
    if (pack.kind != VoxelLuxeAssetPack::Kind::PixelGlow) return "gltf/voxel_luxe/VoxelLuxe_FullSet.glb";
    switch (pack.payload) {
        case 1: return "gltf/pixel_glow/PixelGlow_Brixelon.glb";
        case 2: return "gltf/pixel_glow/PixelGlow_Upheaval.glb";
        default: return "gltf/pixel_glow/PixelGlow_FullSet.glb";
    }
}

tl::expected<std::unique_ptr<VoxelLuxeScene>, std::string> build_voxel_luxe_scene(std::shared_ptr<kelvo::assets::GltfCache> cache,
                                                                                  const kelvo::assets::AssetRoot& root,
                                                                                  VoxelLuxeAssetPack pack) {
    auto s = std::make_unique<VoxelLuxeScene>();
    s->pack = pack;
    s->cache = std::move(cache);
    s->root = root;
    const std::string main_file = main_model_file(pack);
    const auto start = std::chrono::steady_clock::now();
    auto main = s->cache->load(root.path / main_file, std::string(vl::kFullSetLabel));
    if (!main) return tl::unexpected(load_failure(main_file.c_str(), root, main.error()));
    log::event(log::Level::Info, kPerf, "voxel_luxe FullSet GLB loaded/parsed",
               {{"glb_parse_ms", std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count()}});
    s->main_asset = std::move(*main);
    auto glyphs = vl::build_glyph_registry(*s->main_asset.scene);
    if (!glyphs) return tl::unexpected("build Voxel Luxe glyph registry: " + glyphs.error().to_string());
    s->glyphs = std::move(*glyphs);
    auto splits = s->cache->load(root.path / kSplitsFile, std::string(vl::kSplitsExtensionLabel));
    if (!splits) return tl::unexpected(load_failure(kSplitsFile, root, splits.error()));
    s->splits_asset = std::move(*splits);
    auto ext = vl::build_splits_extension(*s->splits_asset.scene);
    if (!ext) return tl::unexpected("build Voxel Luxe splits extension registry: " + ext.error().to_string());
    s->splits = std::move(*ext);
    if (s->pixel_look()) {
        if (auto m = vl::merge_letter_glyphs(s->glyphs, *s->main_asset.scene, vl::kFullSetLabel); !m)
            return tl::unexpected("merge Pixel Glow letter glyphs: " + m.error().to_string());
    } else if (auto m = vl::merge_splits_glyphs(s->glyphs, s->splits); !m) {
        return tl::unexpected("merge Voxel Luxe splits glyphs: " + m.error().to_string());
    }
    s->bake_glyphs = std::make_shared<const vl::VoxelLuxeGlyphRegistry>(s->glyphs);
    auto engine = kelvo::KelvoEngine::create(gpu::Format::Rgba16Float);
    if (!engine) return tl::unexpected(engine.error().message);
    s->engine = std::move(*engine);
    return s;
}

vl::VoxelLuxeGlyphColors glyph_colors(const VoxelLuxeControls& c, bool pixel) {
    auto pick = [&](const std::optional<std::string>& text, const char* builtin) {
        if (text) return color_of(text);
        return pixel && builtin ? color_of(std::string(builtin)) : std::nullopt;
    };
    return {pick(c.number_color, "#35E0FF"), pick(c.label_color, nullptr), pick(c.side_color, "#15181D"),
            pick(c.rim_color, "#7AF0FF"), pick(c.inner_color, nullptr)};
}

vl::VoxelLuxeSplitsColors splits_colors(const ThreeDigitalSplitsControls& c) {
    vl::VoxelLuxeSplitsColors out;
    out.panel = color_of(c.panel_color);
    out.panel_opacity = c.panel_opacity;
    out.title = color_of(c.title_color);
    out.label = color_of(c.row_label_color);
    out.time = color_of(c.row_time_color);
    out.divider = color_of(c.divider_color);
    out.highlight = color_of(c.active_row_color);
    // Shown unless switched off.
    out.panel_mode = c.show_panel ? (*c.show_panel ? 1 : 0) : 2;
    return out;
}

ps::PixelSegmentColors panel_colors(const VoxelLuxeControls& c) {
    ps::PixelSegmentColors out;
    out.slots[0] = color_of(c.number_color);
    out.slots[2] = color_of(c.side_color);
    out.slots[3] = color_of(c.rim_color);
    out.slots[4] = color_of(c.label_color);
    return out;
}

VoxelLuxeLayoutKey layout_key_of(const VoxelLuxeContent& content, const VoxelLuxeControls& c, std::uint32_t w, std::uint32_t h,
                                 float top_room) {
    return {content, c.number_color, c.label_color, c.side_color, c.rim_color, c.inner_color, w, h, top_room};
}

float clamped_flame(float v, const VoxelLuxeControls& c) {
    return c.flame_enabled && std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

ps::PixelSegmentLayoutInput panel_layout_input(const PixelSegmentPanelContent& c) {
    ps::PixelSegmentLayoutInput in;
    in.has_pr = c.pr_columns.has_value();
    in.pr_progress = static_cast<float>(c.pr_columns.value_or(0)) / 56.0f;
    in.motion = {static_cast<ps::PixelSegmentMotion::Kind>(c.motion.kind), c.motion.frame};
    in.name = c.name;
    in.distance_text = c.distance_text;
    in.percent_text = c.percent_text;
    in.elapsed_text = c.elapsed_text;
    if (c.delta_text) in.delta_text = *c.delta_text;
    in.marquee_seconds = static_cast<double>(c.marquee_step) / 12.0;
    in.you_progress = static_cast<float>(c.you_columns) / 56.0f;
    return in;
}

bool needs_relayout(const VoxelLuxeScene& s, const VoxelLuxeLayoutKey& key) {
    return !s.layout_key || !(*s.layout_key == key) || !s.mesh_pass;
}

tl::expected<kelvo::scene::RenderableScene, std::string> build_content_scene(VoxelLuxeScene& s, const VoxelLuxeContent& content,
                                                                             const VoxelLuxeControls& controls, float aspect) {
    if (const auto* m = std::get_if<MetricContent>(&content)) return metric_scene(s, *m, controls, aspect);
    if (const auto* c = std::get_if<SplitsContent>(&content)) return splits_scene(s, *c, aspect);
    if (const auto* p = std::get_if<PixelSegmentPanelContent>(&content)) return panel_scene(s, *p, controls, aspect);
    return tl::unexpected(std::string("Instrument content uses its dedicated renderer"));
}

tl::expected<kelvo::flame::SdfBakeInput, std::string> glb_sdf_input(const vl::VoxelLuxeValueLayout& layout,
                                                                    const kelvo::assets::ImportedGltf& model) {
    kelvo::flame::SdfBakeInput in;
    for (const auto& inst : layout.instances) {
        in.layout.instances.push_back({inst.mesh_index, {inst.scale, inst.scale, inst.scale}, inst.translation, inst.secondary});
        if (inst.secondary) continue;
        const bool known = std::any_of(in.source.meshes.begin(), in.source.meshes.end(),
                                       [&](const kelvo::flame::SdfMesh& m) { return m.mesh_index == inst.mesh_index; });
        if (known) continue;
        const auto found = std::find_if(model.meshes.begin(), model.meshes.end(),
                                        [&](const kelvo::assets::ImportedMesh& m) { return m.index == inst.mesh_index; });
        // A mesh the model lacks is left to the bake, which names it.
        if (found == model.meshes.end()) continue;
        kelvo::flame::SdfMesh mesh;
        mesh.mesh_index = inst.mesh_index;
        for (const auto& prim : found->primitives) {
            kelvo::flame::SdfPrimitive p;
            p.positions.reserve(prim.mesh.vertices.size());
            for (const auto& v : prim.mesh.vertices) p.positions.push_back(v.position);
            for (std::size_t i = 0; i + 2 < prim.mesh.indices.size(); i += 3)
                p.triangles.push_back({prim.mesh.indices[i], prim.mesh.indices[i + 1], prim.mesh.indices[i + 2]});
            mesh.primitives.push_back(std::move(p));
        }
        in.source.meshes.push_back(std::move(mesh));
    }
    // Framed by the whole layout, unit included, as the glyph scene is.
    in.layout.bounds_min = layout.total_bounds.min;
    in.layout.bounds_max = layout.total_bounds.max;
    return in;
}

FlameBakeSource glb_flame_source(const VoxelLuxeScene& s, std::string unit_text) {
    // As the glyph scene laid the value out: its unit raised to stay legible, framed as with the
    // model's own unit.
    const auto framing = s.pixel_look() ? vl::VoxelLuxeValueMetrics::pixel_glow() : vl::VoxelLuxeValueMetrics::luxe();
    return [glyphs = s.bake_glyphs, model = s.main_asset.scene, framing, metrics = s.value_metrics,
            unit = std::move(unit_text)](std::string_view value) -> tl::expected<kelvo::flame::SdfBakeInput, std::string> {
        if (!glyphs || !model) return tl::unexpected(std::string("Voxel Luxe glyph model missing"));
        const auto frame = vl::layout_value(*glyphs, framing, value, unit);
        auto layout = vl::layout_value(*glyphs, metrics, value, unit);
        if (!frame || !layout) return tl::unexpected((frame ? layout : frame).error().to_string());
        layout->total_bounds = frame->total_bounds;
        return glb_sdf_input(*layout, *model);
    };
}

tl::expected<void, std::string> layout_voxel_luxe_scene(VoxelLuxeScene& s, const VoxelLuxeFrame& f,
                                                        const kelvo::environment::EnvironmentMap* lighting) {
    const Size2 size{std::max(f.width, 1u), std::max(f.height, 1u)};
    const auto gated = gate_ambient_controls(f.controls, s.pack.kind);
    const float flame = feature_intensity(gated.flame_enabled, f.flame_intensity);
    const auto* metric = std::get_if<MetricContent>(&f.content);
    const std::uint64_t generation = s.generation;
    s.timings = {};
    s.timings.flame_intensity = flame;
    if (gated.flame_enabled) {
        check_flame_target(s.flame, size.width, size.height);
        s.flame.sync_bake = f.sync_bake;
    }
    const kelvo::FrameTime clock{f.frame.time_seconds, f.frame.frame_index, f.frame.dt_seconds};
    auto start = std::chrono::steady_clock::now();
    step_wind_ribbons(s.ambient, gated, feature_intensity(gated.wind_enabled, f.wind_intensity), size.width, size.height, clock);
    s.timings.prepare_wind_ms = elapsed_ms(start);
    start = std::chrono::steady_clock::now();
    step_shooting_stars(s.ambient, gated, feature_intensity(gated.stars_enabled, f.stars_intensity), size.width, size.height,
                        clock);
    step_pixel_fire(s.ambient, gated, feature_intensity(gated.pixel_fire_enabled, f.fire_intensity), size.width, size.height,
                    clock);
    s.timings.prepare_stars_ms = elapsed_ms(start);
    start = std::chrono::steady_clock::now();

    const float time = static_cast<float>(f.frame.time_seconds);
    std::vector<DigitChangeView> views;
    if (metric) views = track_digit_changes(s.digits, metric->value, metric->unit_label, time);

    const float room = std::isfinite(f.top_room) ? std::clamp(f.top_room, 0.0f, 0.9f) : 0.0f;
    // The content is fitted to the frame below the room, as it would be to a target of that size.
    const float aspect = static_cast<float>(size.width) / (static_cast<float>(size.height) * (1.0f - room));
    auto key = layout_key_of(f.content, f.controls, f.width, f.height, room);
    key.flame = gated.flame_enabled;
    if (needs_relayout(s, key)) {
        const auto ranges = s.character_ranges;
        auto scene = build_content_scene(s, f.content, f.controls, aspect);
        if (!scene) {
            s.character_ranges = ranges;
            return tl::unexpected(scene.error());
        }
        vl::extend_view_upward(*scene, room);
        // Textures of another size cannot be kept: the pool holds one of each name.
        const bool same_size = s.mesh_pass && s.pass_size == size;
        ensure_mesh_pass(s, std::move(*scene), size, lighting);
        s.layout_key = std::move(key);
        s.engine->invalidate(f.still && same_size);
        ++s.generation;
        log::event(log::Level::Debug, kPerf, "voxel_luxe mesh pass rebuilt (engine re-prepared)", {{"rebuild", s.generation}});
    }
    apply_glyph_overrides(*s.mesh_pass,
                          glyph_overrides(s.pixel_look(), f.content, f.controls, views, s.character_ranges, f.frame.time_seconds),
                          clamped_flame(f.flame_intensity, f.controls));
    s.timings.ensure_mesh_ms = elapsed_ms(start);
    start = std::chrono::steady_clock::now();

    // The flame burns out of the value's glyphs only. Asked every frame rather than only on a
    // relayout, so switching the flame on shows it without waiting for the value to change.
    bool with_flame = false;
    if (metric && gated.flame_enabled) {
        const std::string unit(unit_label_text(metric->unit_label));
        const std::tuple framing{unit, s.value_metrics.unit_scale, s.value_metrics.unit_lift, s.value_metrics.unit_spacing};
        if (s.flame_unit != framing) {
            // Another unit or unit size frames the value differently: bake again.
            s.flame.source = glb_flame_source(s, unit);
            s.flame_unit = framing;
            forget_flame_bakes(s.flame);
        }
        request_flame_bake(s.flame, metric->value, size.width, size.height, aspect);
        step_flame(s.flame, gated, flame, size.width, size.height, &s.mesh_pass->scene());
        with_flame = flame_runs(s.flame, flame);
    }
    s.timings.prepare_flame_ms = elapsed_ms(start);
    s.timings.did_rebuild = s.generation != generation;
    s.chain_flags = {with_flame, gated.wind_enabled && s.ambient.ribbons != nullptr,
                     gated.stars_enabled && s.ambient.stars != nullptr, gated.pixel_fire_enabled && s.ambient.fire != nullptr};
    return {};
}

namespace {

// The chain in its order; the flame only when asked for.
std::size_t build_chain(VoxelLuxeScene& s, bool flame, std::array<kelvo::Effect*, 5>& set) {
    set = {};
    std::size_t n = 0;
    set[n++] = s.mesh_pass.get();
    if (flame) set[n++] = s.flame.effect.get();
    if (s.chain_flags[1]) set[n++] = s.ambient.ribbons.get();
    if (s.chain_flags[2]) set[n++] = s.ambient.stars.get();
    if (s.chain_flags[3]) set[n++] = s.ambient.fire.get();
    return n;
}

}  // namespace

tl::expected<void, std::string> draw_voxel_luxe_scene(VoxelLuxeScene& s, const kelvo::TargetView& target, const FrameCtx& frame) {
    if (!s.mesh_pass) return tl::unexpected(std::string("voxel_luxe mesh pass missing"));
    const std::array<float, 2> resolution{static_cast<float>(s.pass_size.width), static_cast<float>(s.pass_size.height)};
    std::array<kelvo::Effect*, 5> set{};
    std::array<kelvo::EffectSlot, 5> slots{};
    auto prepare = [&](bool flame) -> std::pair<std::size_t, kelvo::EngineStatus> {
        const std::size_t n = build_chain(s, flame, set);
        for (std::size_t i = 0; i < n; ++i) slots[i] = {true, set[i]};
        if (s.engine->prepared() && set == s.prepared_chain) return {n, {}};
        // The same chain laid out again was invalidated by the layout, which chose what it keeps.
        if (set != s.prepared_chain) s.engine->invalidate();
        s.prepared_chain = {};
        auto st = s.engine->prepare(std::span<const kelvo::EffectSlot>(slots.data(), n), resolution);
        if (st) s.prepared_chain = set;
        return {n, st};
    };
    auto start = std::chrono::steady_clock::now();
    auto [n, st] = prepare(s.chain_flags[0]);
    if (!st && s.chain_flags[0]) {
        log::event(log::Level::Warn, "corvanta::kelvo", "Voxel Luxe flame engine prepare failed; rendering digits without flame",
                   {{"error", st.error().to_string()}});
        s.flame.ready = false;
        s.chain_flags[0] = false;
        std::tie(n, st) = prepare(false);
    }
    if (!st) return tl::unexpected("prepare Voxel Luxe GLB mesh scene: " + st.error().to_string());
    s.timings.engine_prepare_ms = elapsed_ms(start);
    start = std::chrono::steady_clock::now();
    kelvo::FrameTarget ft;
    ft.clear_color = std::array<double, 4>{0, 0, 0, 0};
    ft.resolution = resolution;
    ft.viewport = {0, 0, resolution[0], resolution[1]};
    const kelvo::FrameTime time{frame.time_seconds, frame.frame_index, frame.dt_seconds};
    if (auto r = s.engine->run(std::span<const kelvo::EffectSlot>(slots.data(), n), target, time, ft); !r)
        return tl::unexpected(r.error().message);
    s.timings.engine_run_ms = elapsed_ms(start);
    return {};
}

}  // namespace corvanta::compositor::voxel_luxe
