/*
 * Drives ExtrudedGlyphRenderer through whole frames and checks the outcome in two ways: by the
 * pixels read back and by what the renderer reports, such as its records, pass names and caches.
 * Settings are changed between render() calls on one renderer, so the order of the calls and their
 * times matter. The tests cover the display modes, transitions, outline and shadow, particles,
 * shattering and failing assets. One test also sends the result through bloom and temporal resolve
 * and writes pictures for a person to look at.
 */
#include <cmath>
#include <epoxy/gl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "common/review_png.h"
#include "common/source_paths.h"
#include "kelvo/text_gl/bloom.h"
#include "kelvo/text_gl/taa_resolve.h"
#include "renderer_fixture.h"

namespace kelvo::liquid_text::testing {
namespace {

namespace fs = std::filesystem;

class ExtrudedGlyphs : public RendererTest {};

TEST_F(ExtrudedGlyphs, BlockDigitsDrawCentredCleanInk) {
    auto r = make();
    ASSERT_TRUE(r);
    r->set_mode(ExtrudedTextMode::BlockDigits);
    const auto p = render(*r, "88", 0.0f);
    // Corner pixels must be exactly zero in all four channels, which shows that the target is
    // cleared to transparent and that the digits do not reach the edge.
    for (const auto& [x, y] : {std::pair{0, 0}, {255, 0}, {0, 127}, {255, 127}})
        for (int c = 0; c < 4; ++c) EXPECT_EQ(p.px(x, y)[c], 0.0f) << x << "," << y;
    int ink = 0;
    double sum_x = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            for (int c = 0; c < 4; ++c) ASSERT_FALSE(std::isnan(p.px(x, y)[c])) << x << "," << y;
            if (p.a(x, y) > 0.0f) ++ink, sum_x += x;
        }
    // Of 32768 pixels, between about 3277 and 19661 may be covered. This catches an empty picture
    // as well as digits blown up over the frame.
    const double coverage = static_cast<double>(ink) / (p.w * p.h);
    EXPECT_GT(coverage, 0.10);
    EXPECT_LT(coverage, 0.60);
    EXPECT_NEAR(sum_x / ink, 124.0, 2.0);
    EXPECT_EQ(r->last_passes(), (std::vector<std::string>{"liquid_text::extruded_glyphs::main_pass"}));
}

// Velocity comes from the difference between this frame's and the last frame's model. The first
// frame has none and stays at zero; after the tilt goes from -18 to 10 degrees the digits move,
// and pixels without ink must not report motion.
TEST_F(ExtrudedGlyphs, VelocityIsZeroFirstAndOnlyOnTheDigitsAfterATilt) {
    auto r = make();
    ASSERT_TRUE(r);
    r->set_mode(ExtrudedTextMode::BlockDigits);
    const auto first = render(*r, "88", 0.0f);
    for (float v : first.velocity) ASSERT_EQ(v, 0.0f);
    r->settings.tilt_degrees = 10.0f;
    const auto moved = render(*r, "88", 0.033f);
    int moving = 0;
    for (int y = 0; y < moved.h; ++y)
        for (int x = 0; x < moved.w; ++x) {
            const float* v = moved.vel(x, y);
            if (v[0] != 0.0f || v[1] != 0.0f) {
                ++moving;
                EXPECT_GT(moved.a(x, y), 0.0f) << x << "," << y;
            }
        }
    EXPECT_GT(moving, 100);
}

TEST_F(ExtrudedGlyphs, TransitionRecordsAndAlphas) {
    auto r = make();
    ASSERT_TRUE(r);
    r->set_mode(ExtrudedTextMode::BlockDigits);
    r->settings.transitions = {true, 0.24f, 1, 0};  // cubic out, slide
    render(*r, "88", 0.0f);
    render(*r, "89", 1.0f);
    // At 1.12 half of the 0.24 s is over, and cubic out turns 0.5 into 0.875. The outgoing 8 is
    // left with alpha 0.125 and the incoming 9 has 0.875.
    const auto mid = render(*r, "89", 1.12f);
    ASSERT_EQ(r->records().size(), 3u);
    EXPECT_EQ(r->drawn_characters(), (std::vector<char32_t>{U'8', U'8', U'9'}));
    EXPECT_NEAR(r->records()[1].alpha_pad[0], 0.125f, 1e-5);
    EXPECT_NEAR(r->records()[2].alpha_pad[0], 0.875f, 1e-5);
    float max_alpha = 0;
    // Column 200 crosses the second digit, so some ink there shows that the changing digit is
    // really drawn and not just recorded.
    for (int y = 0; y < mid.h; ++y) max_alpha = std::max(max_alpha, mid.a(200, y));
    EXPECT_GT(max_alpha, 0.0f);
    render(*r, "89", 1.25f);
    EXPECT_EQ(r->records().size(), 2u);
}

TEST_F(ExtrudedGlyphs, OutlineOnlyOutsideTheSilhouetteAndShadowBehindTheText) {
    auto r = make();
    ASSERT_TRUE(r);
    r->set_mode(ExtrudedTextMode::BlockDigits);
    // Face-on, so no wall is seen: under a tilt the hull of a concave notch may cover a wall inside it.
    r->settings.tilt_degrees = 0.0f;
    r->settings.material.base_color[0] = r->settings.material.base_color[1] = r->settings.material.base_color[2] = 1.0f;
    // The reference picture. The later renders keep the same text, time and tilt, so they can be
    // compared with it pixel by pixel.
    const auto plain = render(*r, "88", 0.0f);

    r->settings.outline_width = 0.03f;
    r->settings.outline_color = {0.0f, 1.0f, 0.0f};
    const auto outlined = render(*r, "88", 0.0f);
    EXPECT_EQ(r->last_passes().front(), "liquid_text::extruded_glyphs::outline_pass");
    int outline = 0;
    for (int y = 0; y < plain.h; ++y)
        for (int x = 0; x < plain.w; ++x) {
            const float* o = outlined.px(x, y);
            // Exact comparison works because the outline is drawn opaque in a flat pure green,
            // while the white text cannot give zero red and blue with full green. Pixels where the
            // outline is blended are skipped.
            const bool is_outline = o[3] == 1.0f && o[0] == 0.0f && o[1] == 1.0f && o[2] == 0.0f;
            if (!is_outline) continue;
            ++outline;
            EXPECT_EQ(plain.a(x, y), 0.0f) << x << "," << y;
        }
    EXPECT_GT(outline, 50);
    r->settings.material.set_flags(kelvo::text::FLAG_GLASS);  // glass draws no outline
    render(*r, "88", 0.0f);
    EXPECT_EQ(r->last_passes(), (std::vector<std::string>{"liquid_text::extruded_glyphs::main_pass"}));
    r->settings.material.set_flags(0);

    r->settings.outline_width = 0.0f;
    // The outline is switched off first, so that the pass list shows the shadow's effect alone.
    r->settings.shadow_offset = {0.0005f, 0.0f};  // too small: no shadow pass
    render(*r, "88", 0.0f);
    EXPECT_EQ(r->last_passes(), (std::vector<std::string>{"liquid_text::extruded_glyphs::main_pass"}));

    r->settings.shadow_offset = {0.06f, -0.06f};
    r->settings.shadow_color = {1.0f, 0.0f, 0.0f};
    r->settings.shadow_opacity = 0.5f;
    const auto shadowed = render(*r, "88", 0.0f);
    EXPECT_EQ(r->last_passes().front(), "liquid_text::extruded_glyphs::shadow_pass");
    int shadow = 0;
    for (int y = 0; y < plain.h; ++y)
        for (int x = 0; x < plain.w; ++x) {
            const float* s = shadowed.px(x, y);
            // The shadow falls to the lower right. Pixels that had ink in the reference must keep
            // their red value; the others show the shadow by itself, premultiplied: red 1 at
            // opacity 0.5 gives 0.5 in both red and alpha.
            if (plain.a(x, y) > 0.0f) {
                // Where the text is, the text stays on top of its own shadow.
                EXPECT_NEAR(s[0], plain.px(x, y)[0], 1e-3) << x << "," << y;
            } else if (s[3] > 0.0f) {
                ++shadow;
                EXPECT_NEAR(s[3], 0.5f, 1e-3);
                EXPECT_NEAR(s[0], 0.5f, 1e-3);
                EXPECT_EQ(s[1], 0.0f);
            }
        }
    EXPECT_GT(shadow, 50);
}

TEST_F(ExtrudedGlyphs, ExtrusionClampsAndRebuildsOnlyOnChange) {
    auto r = make();
    ASSERT_TRUE(r);
    struct Case {
        float in;
        bool changed;
        float stored;
    };
    // The steps run in order on one renderer that starts at 0.54. Input is clamped to 0.08 to 1.5
    // before it is compared with the stored value, so a second 9.0 becomes 1.5 and changes
    // nothing. 0.54005 is within the tolerance and keeps 0.54, which spares a rebuild of the
    // meshes.
    for (const Case c : {Case{0.0f, true, 0.08f}, Case{9.0f, true, 1.5f}, Case{9.0f, false, 1.5f}, Case{1.5f, false, 1.5f},
                         Case{0.54f, true, 0.54f}, Case{0.54005f, false, 0.54f}}) {
        EXPECT_EQ(r->set_extrusion_em(c.in), c.changed) << c.in;
        EXPECT_FLOAT_EQ(r->extrusion_em(), c.stored) << c.in;
    }
    // Both caches still hold their 12 characters after the rebuilds: meshes are replaced, not
    // added.
    EXPECT_EQ(r->glyph_cache().size(), 12u);
    EXPECT_EQ(r->block_digit_cache().size(), 12u);
}

TEST_F(ExtrudedGlyphs, ModesAndTheirPrimitiveMeshes) {
    // A zero size is raised to 1 x 1, because a depth texture cannot have zero width or height.
    auto r = make(0, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->depth_size(), (std::array<std::uint32_t, 2>{1, 1}));
    EXPECT_EQ(r->mode(), ExtrudedTextMode::Glyphs);
    r->set_mode(ExtrudedTextMode::Box);
    EXPECT_TRUE(r->has_primitive());
    r->set_mode(ExtrudedTextMode::Box);
    // Setting the same mode again must not build the box a second time. Leaving the mode releases
    // the mesh, so returning to it counts as build 2.
    EXPECT_EQ(r->primitive_builds(), 1u);
    r->set_mode(ExtrudedTextMode::BlockDigits);
    EXPECT_FALSE(r->has_primitive());
    r->set_mode(ExtrudedTextMode::Box);
    EXPECT_EQ(r->primitive_builds(), 2u);
    auto box = render(*r, "42", 0.0f, 64, 64);
    // The box stands in for the whole text, so two characters still give one record. Rendering at
    // 64 x 64 also requires the 1 x 1 depth made at creation to grow.
    EXPECT_EQ(r->records().size(), 1u);
    EXPECT_GT(box.a(32, 32), 0.0f);

    r->set_mode(ExtrudedTextMode::Voxels);
    EXPECT_FALSE(r->has_primitive());
    render(*r, "1", 0.0f, 64, 64);
    ASSERT_EQ(r->voxel_counts().count(U'1'), 1u);
    // In voxel mode a record is one cube, so a single character yields as many records as it has
    // cell centres.
    EXPECT_EQ(r->records().size(), r->voxel_counts().at(U'1').centres.size());
    EXPECT_GE(r->instance_capacity(), 256u);
    ASSERT_TRUE(r->set_extrusion_em(0.3f));
    EXPECT_TRUE(r->voxel_counts().empty());  // cubes are taken again from the rebuilt glyphs
    r->prepare(0, 0, "1", 0.1f);             // a zero size still gives a finite projection
    for (float v : r->scene_globals().view_proj) EXPECT_TRUE(std::isfinite(v));

    r->set_mode(ExtrudedTextMode::Glyphs);
    const auto glyphs = render(*r, "12.5", 0.0f, 128, 64);
    EXPECT_EQ(r->records().size(), 4u);
    // None of these letters has a mesh, and the frame must still encode without an error.
    render(*r, "abc", 1.0f, 128, 64);
    EXPECT_TRUE(r->records().empty());
}

// Font glyphs animate in from the first frame (block digits show at once): a single first render
// of a readout is empty in the font mode by design, whatever the target size or clip convention,
// and the glyphs show once their transition ran.
TEST_F(ExtrudedGlyphs, FontGlyphsAnimateInOnTheFirstFrameBlockDigitsShowAtOnce) {
    // Counts the pixels with some alpha.
    const auto ink = [](const Picture& p) {
        int n = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) n += p.a(x, y) > 0.0f;
        return n;
    };
    // Both clip origins are tried so that a flipped or culled picture cannot be mistaken for the
    // intended empty first frame.
    for (const bool upper_left : {false, true}) {
        SCOPED_TRACE(upper_left ? "upper-left clip origin" : "lower-left clip origin");
        if (upper_left) glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        auto font = make(600, 300);
        ASSERT_TRUE(font);
        // At time 0 the glyphs have records with alpha 0 and therefore no ink. One second later
        // the same renderer has to show them, in more than 10000 of its 180000 pixels.
        EXPECT_EQ(ink(render(*font, "36", 0.0f, 600, 300)), 0);
        for (const auto& record : font->records()) EXPECT_EQ(record.alpha_pad[0], 0.0f);
        EXPECT_GT(ink(render(*font, "36", 1.0f, 600, 300)), 10000);

        auto block = make(600, 300);
        ASSERT_TRUE(block);
        block->set_mode(ExtrudedTextMode::BlockDigits);
        EXPECT_GT(ink(render(*block, "36", 0.0f, 600, 300)), 10000);
        // Clip control is state of the context, so it is put back before other drawing uses it.
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    }
}

TEST_F(ExtrudedGlyphs, FireEmbersRunTheParticlePass) {
    auto r = make();
    ASSERT_TRUE(r);
    r->set_mode(ExtrudedTextMode::BlockDigits);
    r->settings.material.set_flags(kelvo::text::FLAG_FIRE);
    r->settings.material.emissive[0] = 1.0f;
    // Six frames, 0.05 s apart, give the embers time to appear.
    for (int f = 0; f < 6; ++f) render(*r, "42", 0.5f + 0.05f * static_cast<float>(f));
    EXPECT_GT(r->particles().instance_count(), 0u);
    // The particles add light on top of the finished text, so their pass comes last.
    EXPECT_EQ(r->last_passes().back(), "kelvo::text_3d::particles::pass");
}

TEST_F(ExtrudedGlyphs, FlyInSparklesFollowTheirPaths) {
    auto r = make(128, 64);
    ASSERT_TRUE(r);
    r->set_mode(ExtrudedTextMode::BlockDigits);
    r->settings.fly_in = true;
    r->settings.fly_in_start = 1.0f;
    r->settings.fly_in_duration = 1.0f;
    r->settings.transitions.easing = 0;
    // Paths are pairs of start and end points. Three starts and two ends give two paths, and the
    // third start is ignored.
    r->settings.fly_in_from = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    r->settings.fly_in_to = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};  // two paths: the shorter list counts
    render(*r, "7", 1.0f, 128, 64);
    // This refers to the live particle list, so the start values have to be checked before the
    // next render changes it.
    const auto& at_start = r->particles().system().particles();
    ASSERT_EQ(at_start.size(), 2u);
    EXPECT_EQ(at_start[0].position[0], -1.0f);  // progress 0: at the start points
    EXPECT_EQ(at_start[1].position[1], 0.5f);
    EXPECT_EQ(r->last_passes().back(), "kelvo::text_3d::particles::pass");

    // Half of the one-second flight is over. Progress 0.5 is stretched by 1.3 to 0.65 for the
    // first path, and the second lags by 0.3 / 2 = 0.15 at 0.5. They have reached x = -1 + 0.65 =
    // -0.35 and x = 1 - 0.5 = 0.5. New sparkles are appended after the two older ones, hence
    // indices 2 and 3.
    render(*r, "7", 1.5f, 128, 64);
    const auto& later = r->particles().system().particles();
    ASSERT_EQ(later.size(), 4u);  // the first two aged by one step of at most 0.033 s, two new ones follow
    EXPECT_NEAR(later[2].position[0], -1.0f + 0.65f, 1e-5);  // p = 0.65 along the first path
    EXPECT_NEAR(later[3].position[0], 1.0f - 0.5f, 1e-5);    // the second starts 0.3 / 2 later
    // With no start points the shorter list has length zero, so no path is left and the particle
    // pass disappears.
    r->settings.fly_in_from.clear();
    render(*r, "7", 1.6f, 128, 64);
    EXPECT_EQ(r->last_passes().back(), "liquid_text::extruded_glyphs::main_pass");
}

// The asset tree is completed piece by piece, and creation must stop at the next obstacle each
// time: missing font, unreadable font, font without the needed characters, missing matcap. This
// fixes the order of loading, fonts before matcaps.
TEST_F(ExtrudedGlyphs, BadAssetsFailWithTheirTexts) {
    const fs::path root = fs::temp_directory_path() / ("liquid_text_assets_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "fonts");
    fs::create_directories(root / "matcaps");
    // Replaces the value from SetUp for this test; TearDown removes it again.
    setenv("KELVO_ASSETS_DIR", root.c_str(), 1);
    // Returns the error text, or an empty string on success, which would fail the comparisons
    // below.
    auto attempt = [&] {
        auto r = ExtrudedGlyphRenderer::create(gpu::TextureFormat::Rgba16F, 64, 64, 0.54f, 0.0f, environment_, lighting_);
        return r ? std::string() : r.error().message;
    };
    const std::string font = (root / "fonts" / "Inter-Bold.ttf").string();
    EXPECT_EQ(attempt().rfind("read " + font + ": ", 0), 0u) << attempt();
    std::ofstream(font) << "not a font";
    EXPECT_EQ(attempt().rfind("parse " + font + ": ", 0), 0u) << attempt();
    // A real font without any of the twelve characters (the accented-letters subset).
    fs::copy_file(std::string(corvanta::testing::source_dir()) +
                      "/.cache/fonts/node_modules/@fontsource/inter/files/inter-latin-ext-700-normal.woff2",
                  font, fs::copy_options::overwrite_existing);
    EXPECT_EQ(attempt(), "no glyph meshes built");
    fs::copy_file(fs::path(corvanta::testing::kelvo_asset_root()) / "fonts" / "Inter-Bold.ttf", font,
                  fs::copy_options::overwrite_existing);
    const std::string chrome = (root / "matcaps" / "chrome.png").string();
    EXPECT_EQ(attempt().rfind("open " + chrome + ": ", 0), 0u) << attempt();
    // The last step points to a directory that does not exist. The error then concerns the root
    // itself and not a file below it.
    setenv("KELVO_ASSETS_DIR", (root / "absent").c_str(), 1);
    EXPECT_EQ(attempt().rfind("resolve Kelvo assets for font 'inter-bold': Kelvo asset root not found", 0), 0u) << attempt();
    fs::remove_all(root);
}

// The readout as the overlay shows it: block digits with outline and shadow, bloomed and resolved.
TEST_F(ExtrudedGlyphs, EndToEndReadoutPicture) {
    constexpr std::uint32_t W = 640, H = 360;
    auto r = make(W, H);
    ASSERT_TRUE(r);
    r->set_mode(ExtrudedTextMode::BlockDigits);
    auto& s = r->settings;
    s.lights = {{{-0.36f, 0.88f, 0.44f, 0},
                 {4.85f, 4.78f, 4.56f, 0},
                 {0.78f, -0.22f, 0.52f, 0},
                 {0.24f, 0.36f, 0.56f, 0},
                 {0.28f, 0.46f, -1.0f, 0},
                 {2.85f, 3.82f, 4.92f, 0},
                 {0.18f, 0.22f, 0.28f, 0},
                 {0.04f, 0.05f, 0.06f, 0}}};
    s.material = kelvo::text::MaterialParams::preset(30);
    s.outline_width = 0.012f;
    s.outline_color = {0.035f, 0.055f, 0.065f};
    s.shadow_offset = {0.038f, -0.03f};
    s.shadow_color = {0.012f, 0.028f, 0.038f};
    s.shadow_opacity = 0.6f;
    s.transitions = {true, 0.24f, 1, 5};

    auto targets = Targets::make(W, H);
    auto bloomed = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba16F, "test::bloomed");
    auto resolved = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba8, "test::resolved");
    ASSERT_TRUE(bloomed && resolved);
    auto bloomed_fb = gpu::Framebuffer::create(*bloomed);
    auto resolved_fb = gpu::Framebuffer::create(*resolved);
    auto bloom = kelvo::text::LiquidTextBloom::create(gpu::TextureFormat::Rgba16F, W, H);
    // The resolve is bound to the bloomed texture when it is created, so its encode() takes just
    // the velocity and the destination.
    auto taa = kelvo::text::TaaResolve::create(*bloomed, W, H);
    ASSERT_TRUE(bloomed_fb && resolved_fb && bloom && taa);
    kelvo::text::BloomParams bp;
    bp.radius_px = 6.0f;
    bp.glow_intensity = 0.6f;
    bp.glow_tint[0] = 0.6f, bp.glow_tint[1] = 0.85f, bp.glow_tint[2] = 1.0f;
    bp.horizontal_stretch = 1.8f;
    // The steps of a frame depend on each other: the text fills colour and velocity, bloom reads
    // the colour, and the resolve reads the bloomed picture with the velocity. Several frames are
    // run because the resolve works over time.
    for (int f = 0; f < 4; ++f) {
        const float t = 0.04f * static_cast<float>(f);
        r->prepare(W, H, "123.4", t);
        ASSERT_TRUE(r->encode(targets.colour, targets.velocity, "123.4"));
        ASSERT_TRUE(bloom->encode(targets.colour, *bloomed_fb, bp));
        ASSERT_TRUE(taa->encode(&targets.velocity, *resolved_fb, kelvo::text::TaaSettings{}));
    }
    const auto rgba = gpu::read_texture(*resolved).value();
    int ink = 0;
    for (std::size_t i = 3; i < rgba.size(); i += 4) ink += rgba[i] > 0 ? 1 : 0;
    // At least a twentieth of the picture, 11520 of 230400 pixels, has to carry some alpha.
    EXPECT_GT(ink, static_cast<int>(W * H) / 20);
    EXPECT_TRUE(corvanta::testing::write_review_png_over("liquid_text_123_4.png", rgba, W, H, {40, 52, 60}));

    // The font route with the same look, straight from the renderer.
    r->set_mode(ExtrudedTextMode::Glyphs);
    // Preparing alone moves the layout on without drawing. The twelve steps reach 0.55 s, past the
    // 0.24 s transition, so the single encode below shows glyphs at rest.
    for (int f = 0; f < 12; ++f) r->prepare(W, H, "12.5", 0.05f * static_cast<float>(f));
    ASSERT_TRUE(r->encode(targets.colour, targets.velocity, "12.5"));
    const auto glyphs = halves(gpu::read_texture(targets.colour).value());
    std::vector<std::uint8_t> bytes(glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); i += 4) {
        const float a = glyphs[i + 3];
        // Dividing by alpha undoes the premultiplication, and a pixel with zero alpha is set to
        // black to avoid dividing by zero. For example, 0.25 at alpha 0.5 becomes 0.5, which the
        // power 1 / 2.2 lifts to 0.73, or byte 186. Values above 1 are clamped before the
        // conversion to a byte.
        for (int c = 0; c < 3; ++c)  // premultiplied linear to straight sRGB-ish for looking
            bytes[i + c] = static_cast<std::uint8_t>(
                std::lround(255 * std::pow(std::clamp(a > 0 ? glyphs[i + c] / a : 0.0f, 0.0f, 1.0f), 1 / 2.2f)));
        bytes[i + 3] = static_cast<std::uint8_t>(std::lround(255 * std::clamp(a, 0.0f, 1.0f)));
    }
    EXPECT_TRUE(corvanta::testing::write_review_png_over("liquid_text_glyphs_12_5.png", bytes, W, H, {40, 52, 60}));
}

}  // namespace
}  // namespace kelvo::liquid_text::testing

namespace kelvo::liquid_text::testing {
namespace {

TEST(LiquidTextShatter, TriangleFlightsPointAwayFromTheMiddle) {
    const std::vector<kelvo::text::Vec3> centroids{{-1.0f, 0.0f, 0}, {1.0f, 0.0f, 0}, {0.0f, 0.5f, 0}};
    std::uint32_t state = 12345, again = 12345;
    // The random state is taken by reference and moves on with use. Equal start values give equal
    // flights, which is why a second variable with the same number serves for the comparison.
    const auto f = triangle_flights(centroids, state);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(triangle_flights(centroids, again)[2].angles, f[2].angles);  // the same state gives the same flights
    EXPECT_NE(state, 12345u);
    for (const auto& t : f) {
        EXPECT_GE(t.speed, 0.5f);
        EXPECT_LT(t.speed, 1.0f);
        for (float a : t.angles) EXPECT_LE(std::abs(a), 3.0f);
    }
    EXPECT_LT(f[0].offset[0], 0.0f);  // left triangle flies left, right one right
    EXPECT_GT(f[1].offset[0], 0.0f);
    // Seen from the mean, the right centroid lies at (1, -1/6), which gives a distance of about
    // 1.014.
    EXPECT_NEAR(f[1].distance, std::sqrt(1.0f + 1.0f / 36.0f), 1e-5);  // the mean is (0, 1/6), farthest 1 away in x
    std::uint32_t unused = 1;
    // Without triangles no random number is drawn, so the state keeps its value.
    EXPECT_TRUE(triangle_flights({}, unused).empty());
    EXPECT_EQ(unused, 1u);
}

TEST_F(ExtrudedGlyphs, ShatteredGlyphsAssembleThenRest) {
    auto r = make(128, 64);
    ASSERT_TRUE(r);
    r->settings.shatter = true;
    r->settings.shatter_trigger = 1;
    // Turned off so that the alphas below come from the shattering alone and not from characters
    // fading in.
    r->settings.transitions.enabled = false;
    const auto start = render(*r, "12", 2.0f, 128, 64);
    // There is one record per triangle, so the expected number is the sum over the meshes of both
    // characters.
    const std::size_t triangles = r->glyph_cache().at(U'1').split.triangle_count + r->glyph_cache().at(U'2').split.triangle_count;
    ASSERT_EQ(r->triangle_records().size(), triangles);
    // Scattered: inner triangles fully (alpha 0.2), the outermost already on their way in.
    std::size_t scattered = 0;
    for (const auto& t : r->triangle_records()) {
        ASSERT_GE(t.alpha_pad[0], 0.2f - 1e-6f);
        ASSERT_LT(t.alpha_pad[0], 0.61f);
        // Counts the triangles still at the fully scattered alpha of 0.2. The outer ones may
        // already be brighter, so more than half is required and not the full number.
        scattered += std::abs(t.alpha_pad[0] - 0.2f) < 1e-6f;
    }
    EXPECT_GT(scattered, triangles / 2);

    // 0.96 s after the first frame the triangles must have arrived, with alpha exactly 1.
    const auto rest = render(*r, "12", 2.0f + 1.2f * 0.8f, 128, 64);
    for (const auto& t : r->triangle_records()) ASSERT_EQ(t.alpha_pad[0], 1.0f);
    r->settings.shatter = false;
    // The same text as ordinary glyphs, used as the reference for the assembled triangles.
    const auto whole = render(*r, "12", 3.5f, 128, 64);
    int differ = 0, ink = 0;
    for (int y = 0; y < whole.h; ++y)
        for (int x = 0; x < whole.w; ++x) {
            ink += whole.a(x, y) > 0.0f;
            differ += (whole.a(x, y) > 0.0f) != (rest.a(x, y) > 0.0f);
        }
    EXPECT_GT(ink, 200);
    // Up to 2 percent of the inked pixels may differ, which allows for edges that rasterize
    // differently. The check above for more than 200 pixels keeps this integer limit from
    // shrinking to zero.
    EXPECT_LT(differ, ink / 50);  // at rest the triangles put the glyphs back together
}

}  // namespace
}  // namespace kelvo::liquid_text::testing
