/*
 * Builds the GPU state of one voxel-luxe effect and resizes its render targets.
 * build_voxel_luxe_effect first makes the renderer the pack calls for, then adds for every pack
 * the sky, area lights, extruded text, targets and post passes. The order matters: the text takes
 * the sky and lighting, and the temporal resolve takes the render texture that resize creates. An
 * error that ends the build is returned as text, and the partly built effect is dropped.
 */
#include "compositor/voxel_luxe/effect.h"

#include <epoxy/gl.h>

#include "compositor/drawing/fonts/embedded_fonts.h"
#include "compositor/voxel_luxe/ambient.h"
#include "compositor/voxel_luxe/flame_frame.h"
#include "compositor/voxel_luxe/gl_state.h"
#include "compositor/voxel_luxe/glb_effect.h"
#include "core/log.h"
#include "kelvo/assets/asset_root.h"
#include "kelvo/instruments/apex_renderer.h"
#include "kelvo/instruments/holographic_hud.h"

namespace corvanta::compositor::voxel_luxe {

namespace {

constexpr std::string_view kLog = "corvanta::kelvo";

// The texture sits in a shared_ptr so that it can be held apart from the framebuffer made over it.
Result<EffectTarget> make_target(Size2 size, gpu::TextureFormat format, std::string_view label) {
    auto tex = gpu::Texture::create_2d(size.width, size.height, format, label);
    if (!tex) return tl::unexpected(tex.error());
    auto shared = std::make_shared<gpu::Texture>(std::move(*tex));
    auto fb = gpu::Framebuffer::create(*shared, label);
    if (!fb) return tl::unexpected(fb.error());
    // A target is blitted before its first render: it starts transparent.
    glClearTexImage(shared->id(), 0, GL_RGBA, GL_FLOAT, nullptr);
    return EffectTarget{std::move(shared), std::move(*fb)};
}

// Four two-sided rectangles whose right axis is +x, so up alone sets the plane: {0, 1, 0} stands
// upright facing z, while the last one's {0, 0, 1} lies flat facing y. Sizes are half extents: the
// first light is 2.64 by 1.76.
std::array<kelvo::text::AreaLight, 4> area_lights() {
    auto light = [](std::array<float, 3> p, std::array<float, 3> up, float hw, float hh, std::array<float, 3> c) {
        kelvo::text::AreaLight l;
        for (int i = 0; i < 3; ++i) {
            l.position[i] = p[static_cast<std::size_t>(i)];
            l.up[i] = up[static_cast<std::size_t>(i)];
            l.color[i] = c[static_cast<std::size_t>(i)];
        }
        l.right[0] = 1.0f;
        l.right[1] = l.right[2] = 0.0f;
        l.half_width = hw;
        l.half_height = hh;
        l.two_sided = true;
        l.enabled = true;
        return l;
    };
    return {light({-1.24f, 1.46f, 2.35f}, {0, 1, 0}, 1.32f, 0.88f, {8.10f, 8.00f, 7.70f}),
            light({1.48f, -0.08f, 1.82f}, {0, 1, 0}, 1.22f, 1.12f, {0.82f, 1.02f, 1.34f}),
            light({0.82f, 1.08f, -1.58f}, {0, 1, 0}, 0.96f, 0.36f, {3.25f, 4.55f, 6.10f}),
            light({0.00f, 1.96f, 0.58f}, {0, 0, 1}, 1.72f, 0.12f, {3.25f, 3.20f, 3.05f})};
}

void set_text_lights(kelvo::liquid_text::ExtrudedGlyphRenderer& r) {
    r.settings.lights = {{{-0.36f, 0.88f, 0.44f, 0},
                          {4.85f, 4.78f, 4.56f, 0},
                          {0.78f, -0.22f, 0.52f, 0},
                          {0.24f, 0.36f, 0.56f, 0},
                          {0.28f, 0.46f, -1.0f, 0},
                          {2.85f, 3.82f, 4.92f, 0},
                          {0.18f, 0.22f, 0.28f, 0},
                          {0.04f, 0.05f, 0.06f, 0}}};
}

// The default look of a new effect: every colour and option unset, readability and reflection
// minimalistic.
VoxelLuxeControls construction_controls() {
    VoxelLuxeControls c;
    c.readability = style::VoxelLuxeAmount::Minimalistic;
    c.reflection = style::VoxelLuxeAmount::Minimalistic;
    return c;
}

// The glyph sets of the two heads-up looks: the corridor shows a speed and its unit, the anime
// instruments any capital letter.
constexpr const char* kCorridorGlyphs = "0123456789.-MPHKS/ACN";
constexpr const char* kAnimeGlyphs = "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ";

// The pack's own renderer from the asset root; its error text unchanged on failure.
tl::expected<void, std::string> build_dedicated(VoxelLuxeEffect& e, const std::filesystem::path& root) {
    using K = VoxelLuxeAssetPack::Kind;
    const kelvo::apex_instruments::ApexOutput output{};  // Rgba16F colour, Depth32F depth
    auto hud = [&](const char* glyphs) {
        return kelvo::holographic::HolographicHud::create(root, gpu::TextureFormat::Rgba16F, glyphs);
    };
    switch (e.pack.kind) {
        case K::ApexChronograph: {
            auto r = kelvo::apex_chronograph::ApexChronographRenderer::create(root, output);
            if (!r) return tl::unexpected(r.error());
            e.chronograph = std::move(*r);
            return {};
        }
        case K::ApexInstrument: {
            // Checked before the cast below, which would take any byte: payloads 0 to 3 go on, 4
            // returns the error.
            if (e.pack.payload > 3)
                return tl::unexpected("Apex instrument " + std::to_string(e.pack.payload) + " does not exist");
            auto r = kelvo::apex_instruments::ApexInstrumentRenderer::create(
                root, output, static_cast<kelvo::apex_instruments::ApexInstrumentKind>(e.pack.payload));
            if (!r) return tl::unexpected(r.error());
            e.instrument = std::move(*r);
            return {};
        }
        case K::FlightCorridor: {
            auto r = hud(kCorridorGlyphs);
            if (!r) return tl::unexpected(r.error());
            e.corridor_hud = std::move(*r);
            return {};
        }
        case K::AnimeInstrument: {
            auto r = hud(kAnimeGlyphs);
            if (!r) return tl::unexpected(r.error());
            e.anime_hud = std::move(*r);
            return {};
        }
        // Succeeds without building anything. The caller comes here only for dedicated() packs, so
        // a new dedicated kind needs a case here as well as an entry there.
        default: return {};
    }
}

// The program's own Inter Bold (its latin subset holds the readout's characters), for when the
// Kelvo asset root has none.
std::optional<kelvo::liquid_text::FontFallback> program_inter_bold() {
    // The font bytes are copied into shared storage, so the fallback owns its data; without a
    // match the text renderer is given nullopt.
    for (const auto& f : drawing::text::embedded_font_files()) {
        if (f.family == "Inter" && f.weight == 700 && !f.italic && f.subset == "latin")
            return kelvo::liquid_text::FontFallback{
                std::make_shared<const std::vector<std::uint8_t>>(f.bytes.begin(), f.bytes.end()),
                "embedded " + std::string(f.file_name)};
    }
    return std::nullopt;
}

}  // namespace

VoxelLuxeEffect::VoxelLuxeEffect() : ambient(std::make_unique<VoxelLuxeAmbient>()), flame(std::make_unique<VoxelLuxeFlame>()) {}
// Defaulted here, where the ambient and flame types are complete, as unique_ptr requires for
// deleting them.
VoxelLuxeEffect::~VoxelLuxeEffect() = default;

// Drops the change record, if there is one, and the flags that call the bloom and FXAA results
// current. Needed whenever the pixels behind them are replaced, as in resize.
void VoxelLuxeEffect::forget_finished_picture() {
    if (changes) changes->forget();
    bloom_current = false;
    fxaa_current = false;
}

// All four targets are made in locals before any is moved in, so a failed allocation keeps the old
// targets and size; the finished picture is forgotten either way.
Status VoxelLuxeEffect::resize(Size2 s) {
    forget_finished_picture();
    auto r = make_target(s, gpu::TextureFormat::Rgba16F, "kelvo::voxel_luxe::target");
    if (!r) return tl::unexpected(r.error());
    auto q = make_target(s, gpu::TextureFormat::Rgba16F, "kelvo::voxel_luxe::target");
    if (!q) return tl::unexpected(q.error());
    auto v = make_target(s, gpu::TextureFormat::Rg16F, "kelvo::voxel_luxe::velocity");
    if (!v) return tl::unexpected(v.error());
    auto g = make_target(s, gpu::TextureFormat::Rgba16F, "kelvo::voxel_luxe::glyphs");
    if (!g) return tl::unexpected(g.error());
    render = std::move(*r);
    resolve = std::move(*q);
    velocity = std::move(*v);
    glyphs = std::move(*g);
    still_frames.clear();
    if (bloom) {
        if (auto st = bloom->resize(s.width, s.height); !st) return st;
    }
    // Must follow the moves above, because it is handed the new render texture, not the one just
    // replaced.
    if (temporal_resolve) {
        if (auto st = temporal_resolve->resize(*render.texture, s.width, s.height); !st) return st;
    }
    // Written last: if a pass fails to resize, size still holds the previous value.
    size = s;
    return {};
}

// Returns a fully built effect or an error text. Targets and passes use the size from
// effect_render_size, not the raw width and height.
tl::expected<std::unique_ptr<VoxelLuxeEffect>, std::string> build_voxel_luxe_effect(
    const kelvo::GpuCapabilities& host, std::uint32_t width, std::uint32_t height, VoxelLuxeAssetPack pack,
    std::shared_ptr<kelvo::assets::GltfCache>* gltf_cache) {
    const Size2 size = effect_render_size(width, height);
    // A returned report means a requirement is not met; it is tested before any GL object is made.
    if (auto report = kelvo::check_capabilities(kelvo::voxel_luxe_manifest(), host)) return tl::unexpected(report->to_string());
    // Declared before e, so that on an early return e and its GL objects are destroyed while this
    // scope is still open.
    GlStateScope keep;
    auto e = std::make_unique<VoxelLuxeEffect>();
    e->pack = pack;
    // A dedicated pack that cannot load its renderer ends the build. Luxe and PixelGlow try a GLB
    // scene instead, and a failure there is only logged: glb stays unset and the build goes on.
    if (pack.dedicated()) {
        auto root = kelvo::assets::resolve_asset_root();
        if (!root) return tl::unexpected(root.error().to_string());
        if (auto made = build_dedicated(*e, root->path); !made) return tl::unexpected(made.error());
    } else if (auto glb = attach_glb_scene(gltf_cache, pack)) {
        e->glb = std::move(*glb);
    } else {
        log::event(log::Level::Warn, kLog, "Voxel Luxe GLB renderer unavailable; using procedural fallback",
                   {{"effect", "Voxel Luxe Speedometer"}, {"error", glb.error()}});
    }
    kelvo::environment::SkySettings sky;
    sky.resolution = 128;
    sky.top_color = {0.55f, 0.65f, 0.80f};
    sky.bottom_color = {0.35f, 0.32f, 0.28f};
    // Zero direction and black colour leave the sun out, so the sky is just the gradient between
    // the two colours.
    sky.sun_dir = {0, 0, 0};
    sky.sun_color = {0, 0, 0};
    sky.angular_size = 0.05f;
    auto env = kelvo::environment::build_sky_environment(sky);
    if (!env) return tl::unexpected(env.error().message);
    e->sky = *env;
    auto lighting = kelvo::liquid_text::AreaLighting::create(area_lights());
    if (!lighting) return tl::unexpected(lighting.error().message);
    e->lighting = *lighting;
    auto text = kelvo::liquid_text::ExtrudedGlyphRenderer::create(gpu::TextureFormat::Rgba16F, size.width, size.height, 0.54f,
                                                                  -18.0f, e->sky, e->lighting, program_inter_bold());
    if (!text) return tl::unexpected(text.error().message);
    e->text = std::move(*text);
    // Mode 1: the block digits, glyphs only, no primitive mesh.
    e->text->set_mode(kelvo::liquid_text::ExtrudedTextMode::BlockDigits);
    set_text_lights(*e->text);
    // A starting look, since no element's controls are passed to this function.
    apply_voxel_luxe_glyph_look(*e->text, construction_controls());
    // Has to run before the temporal resolve is created from render.texture. Bloom and
    // temporal_resolve are still null, so resize skips them, and both are created at this size
    // below.
    if (auto st = e->resize(size); !st) return tl::unexpected(st.error().message);
    auto bloom = kelvo::text::LiquidTextBloom::create(gpu::TextureFormat::Rgba16F, size.width, size.height);
    if (!bloom) return tl::unexpected(bloom.error().message);
    e->bloom = std::move(*bloom);
    auto taa = kelvo::text::TaaResolve::create(*e->render.texture, size.width, size.height);
    if (!taa) return tl::unexpected(taa.error().message);
    e->temporal_resolve = std::move(*taa);
    auto fxaa = FxaaPass::create();
    if (!fxaa) return tl::unexpected(fxaa.error().message);
    e->fxaa = std::move(*fxaa);
    return e;
}

}  // namespace corvanta::compositor::voxel_luxe
