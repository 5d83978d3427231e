// The Apex renderers on headless GL with the stand-in models: rebuild rules, live needles,
// asset failures, and the gauge's pixels read back from "scene_color".
#include "kelvo/instruments/apex_renderer.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <fstream>
#include <gtest/gtest.h>

#include "apex_stand_ins.h"
#include "common/headless_gl_test.h"
#include "common/review_png.h"
#include "core/text_probe.h"
#include "kelvo/gl_fixture.h"

namespace kelvo::apex_instruments {
namespace {

namespace fs = std::filesystem;

// Pins how a float size becomes a texture extent: anything below one, and NaN, gives 1; 399.7 is
// cut to 399, not rounded to 400; 1e12 and infinity stop at the largest 32-bit value. Converting
// such floats straight to an unsigned integer is undefined in C++, so output_extent has to settle
// them before the cast.
TEST(ApexOutputExtent, AtLeastOneTruncatedAndSaturating) {
    struct Case {
        float pixels;
        std::uint32_t extent;
    };
    for (const auto& c : {Case{0.4f, 1}, Case{0.0f, 1}, Case{-5.0f, 1}, Case{NAN, 1}, Case{399.7f, 399}, Case{1e12f, 4294967295u},
                          Case{INFINITY, 4294967295u}})
        EXPECT_EQ(output_extent(c.pixels), c.extent) << c.pixels;
}

class ApexRender : public corvanta::testing::HeadlessGlTest {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        // The process id and the test's name go into the folder name, so tests running side by
        // side in several processes do not overwrite or delete each other's assets.
        root_ = fs::temp_directory_path() / ("apex_assets_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown can have left a folder of the same name; stale files in
        // it would mix with the new ones.
        fs::remove_all(root_);
        for (const char* kind : {"elevation", "power", "heart_rate", "cadence"})
            ASSERT_EQ(kelvo_stand_ins::write_apex_instrument(root_ / asset_folder_of(kind), kind), "");
        ASSERT_EQ(kelvo_stand_ins::write_apex_chronograph(root_ / "gltf" / "apex_chronograph"), "");
    }
    void TearDown() override { fs::remove_all(root_); }
    static std::string asset_folder_of(const std::string& kind) { return "gltf/apex_instruments/" + kind; }

    // The viewport covers the whole target and the clear colour has alpha 0, so a pixel the
    // instrument does not cover can be told from a covered one by its alpha.
    static FrameTarget frame_of(float w, float h) {
        FrameTarget f;
        f.resolution = {w, h};
        f.viewport = {0, 0, w, h};
        f.clear_color = std::array<double, 4>{0, 0, 0, 0};
        return f;
    }
    // Serves both the instrument renderer and the chronograph, which take the same render_frame
    // arguments apart from the data. A test drawing several frames passes a rising index, as a
    // running renderer would see.
    template <typename R, typename D>
    tl::expected<void, std::string> draw(R& r, const D& data, std::uint32_t w = 400, std::uint32_t h = 400,
                                         std::uint64_t index = 0) {
        // The target is made anew when the size changes and otherwise kept, so the rebuild counts
        // in the tests reflect the renderer's own decisions and not a changing target.
        if (!target_ || target_->texture.width() != w || target_->texture.height() != h)
            target_.emplace(testing::make_target(w, h));
        FrameTime t;
        t.frame_index = index;
        return r.render_frame(target_->view(), t, frame_of(float(w), float(h)), data);
    }
    // Reads the pool's texture and not the render target, so the values come before tone mapping
    // and may exceed 1. The result holds four floats a pixel, row after row: channel k of (x, y)
    // is at (y * w + x) * 4 + k.
    static std::vector<float> scene_color(KelvoEngine& engine, std::uint32_t w, std::uint32_t h) {
        auto tex = engine.pool().texture("scene_color");
        EXPECT_TRUE(tex);
        std::vector<float> out(std::size_t(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The size argument counts bytes: a 400 x 400 image has 640000 floats, so 2560000 bytes.
        glGetTextureImage((*tex)->id(), 0, GL_RGBA, GL_FLOAT, GLsizei(out.size() * 4), out.data());
        return out;
    }
    // Where a world point lands, with the scene's own camera maths.
    static std::pair<int, int> pixel_of(const scene::RenderableScene& s, scene::Vec3 p, std::uint32_t w, std::uint32_t h) {
        const auto view = s.active_camera_view({0, 0, float(w), float(h)}).value();
        const auto& m = view.view_projection;
        float clip[4];
        // The matrix is stored column by column, so row r takes elements r, 4 + r, 8 + r and 12 +
        // r; the last is added unscaled because the point's fourth coordinate is 1.
        for (int r = 0; r < 4; ++r) clip[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        // Dividing by w gives -1 to 1 across the view. Y is negated because clip space points up
        // while row 0 of the image read back is the top. At width 400 a point in the middle gives
        // (0 * 0.5 + 0.5) * 400 = 200.
        return {int((clip[0] / clip[3] * 0.5f + 0.5f) * float(w)), int((-clip[1] / clip[3] * 0.5f + 0.5f) * float(h))};
    }
    // Writes a picture for people to look at; no test compares it.
    static void save(const char* name, const std::vector<float>& c, std::uint32_t w, std::uint32_t h) {
        std::vector<std::uint8_t> rgba(c.size());
        for (std::size_t i = 0; i < c.size(); ++i) {
            // Alpha is kept as it is. Colours are squeezed by c / (1 + c) and then gamma encoded:
            // 1.0 becomes 0.5, then about 0.73, and is stored as 186. Negative values are raised
            // to 0 first, since pow of a negative base with this exponent is NaN.
            const float v = (i % 4 == 3) ? c[i] : std::pow(std::max(c[i], 0.0f) / (1.0f + std::max(c[i], 0.0f)), 1.0f / 2.2f);
            rgba[i] = std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
        corvanta::testing::write_review_png_over(name, rgba, int(w), int(h), {30, 32, 36});
    }

    fs::path root_;
    // Empty until the first draw, then replaced whenever another size is asked for.
    std::optional<testing::Target> target_;
};

// Samples the middle of the progress band at two angles, one before the arc's end and one after
// it.
TEST_F(ApexRender, PowerGaugeArcIsAccentRedUpToTheValue) {
    auto r = ApexInstrumentRenderer::create(root_, {}, ApexInstrumentKind::Power);
    ASSERT_TRUE(r) << r.error();
    auto drawn = draw(**r, ApexInstrumentFrame{ApexPowerFrame{{300.0f, 600.0f}}});
    ASSERT_TRUE(drawn) << drawn.error();
    const auto c = scene_color((*r)->engine(), 400, 400);
    save("apex_power_300.png", c, 400, 400);
    const auto& s = (*r)->pass()->scene();
    auto at = [&](float degrees) {
        // The band runs from radius 1.755 to 1.805; its middle, 1.78, keeps the sample off both
        // edges, where pixels blend with the dial.
        const float a = degrees * 3.14159265f / 180.0f, radius = (1.755f + 1.805f) / 2;
        const auto [x, y] = pixel_of(s, {radius * std::cos(a), radius * std::sin(a), 0.045f}, 400, 400);
        const float* p = &c[(std::size_t(y) * 400 + x) * 4];
        return std::array<float, 4>{p[0], p[1], p[2], p[3]};
    };
    // The gauge sweeps 180 degrees down from 205, so 300 of 600 ends the arc at 205 - 90 = 115
    // degrees. 150 lies in the filled part and 60 past its end.
    const auto filled = at(150.0f), empty = at(60.0f);
    EXPECT_EQ(filled[3], 1.0f);
    EXPECT_GT(filled[0], 0.1f);
    // Red is compared with the other channels and not with a fixed colour, because the lighting
    // changes how bright the accent comes out but much less how red it is.
    EXPECT_GT(filled[0], 4.0f * filled[1]) << "accent red at 150 degrees";
    EXPECT_GT(filled[0], 4.0f * filled[2]);
    EXPECT_LT(empty[0], 2.0f * empty[2]) << "no accent at 60 degrees";
}

// Follows one renderer through five frames and checks its running counters after each: a changed
// value alone rewrites the arc's buffer, a changed text rebuilds the scene, and a changed size
// also makes a new pass. The counts add up over the test, so a frame inserted in the middle shifts
// the later ones.
TEST_F(ApexRender, SteadyValuesRewriteInPlaceAndOnlyNewTextsRebuild) {
    auto r = ApexInstrumentRenderer::create(root_, {}, ApexInstrumentKind::Power);
    ASSERT_TRUE(r) << r.error();
    auto& g = **r;
    ASSERT_TRUE(draw(g, ApexInstrumentFrame{ApexPowerFrame{{141.2f, 600.0f}}}, 200, 200, 0));
    // Keeps the mesh handle of the first frame, to show later that the second frame wrote into the
    // same buffer.
    const auto arc = g.generated_mesh("apex_power_progress");
    ASSERT_TRUE(arc);
    const float needle = g.pass()->instance_overrides().at(0).rotation_z;
    EXPECT_EQ(g.stats().rebuilds, 1u);

    ASSERT_TRUE(draw(g, ApexInstrumentFrame{ApexPowerFrame{{141.4f, 600.0f}}}, 200, 200, 1));
    EXPECT_EQ(g.stats().rebuilds, 1u) << "141.4 still reads 141";
    EXPECT_EQ(g.stats().meshes_rewritten, 1u);
    EXPECT_EQ(g.stats().meshes_created, 1u);
    EXPECT_EQ(g.generated_mesh("apex_power_progress"), arc);
    // The angle falls as the value rises: 141.2 stands at 162.64 degrees and 141.4 at 162.58. The
    // needle therefore follows the exact value even while the digits do not change.
    EXPECT_LT(g.pass()->instance_overrides().at(0).rotation_z, needle) << "the needle turns on";
    // The buffer holds the new arc: its last filled quad ends at 205 - 180 x 141.4 / 600 degrees.
    std::vector<mesh::GpuVertex> v(arc->vertex_count);
    // Reads the vertices back from the GPU, since a counter alone would not show that the new arc
    // reached the buffer.
    glGetNamedBufferSubData(arc->vertex_buffer.id(), 0, GLsizeiptr(v.size() * sizeof v[0]), v.data());
    const auto& p = v.back().position;  // outer corner at the start of the last (collapsed) quad
    // The two values are 0.06 degrees apart, so a tolerance of 0.001 tells the new arc from the
    // old one.
    EXPECT_NEAR(std::atan2(p[1], p[0]) * 180.0f / 3.14159265f, 205.0f - 180.0f * 141.4f / 600.0f, 1e-3f);

    ASSERT_TRUE(draw(g, ApexInstrumentFrame{ApexPowerFrame{{150.0f, 600.0f}}}, 200, 200, 2));
    EXPECT_EQ(g.stats().rebuilds, 2u) << "a new text";
    // New digits rebuild the scene inside the existing pass; the arc still has the same size and
    // is rewritten in place, which brings that count to 2.
    EXPECT_EQ(g.stats().passes_created, 1u);

    // A cadence frame given to the power renderer must be refused before any work is done: the
    // counters below still show the values of the frame before.
    auto wrong = draw(g, ApexInstrumentFrame{ApexCadenceFrame{{90.0f, 120.0f}, "RPM"}}, 200, 200, 3);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(), "Apex frame does not match its instrument asset");
    EXPECT_EQ(g.stats().rebuilds, 2u);
    EXPECT_EQ(g.stats().meshes_rewritten, 2u);

    // The value is the one already shown, so the rebuild counted here comes from the new size
    // alone.
    ASSERT_TRUE(draw(g, ApexInstrumentFrame{ApexPowerFrame{{150.0f, 600.0f}}}, 300, 200, 4));
    EXPECT_EQ(g.stats().passes_created, 2u) << "a new size makes a new pass";
    EXPECT_EQ(g.stats().rebuilds, 3u);
}

// Elevation generates three meshes whose size depends on the number of points, so moving the rider
// reuses them while adding points replaces them.
TEST_F(ApexRender, ElevationRebuildsOnlyForNewMeshSizes) {
    auto r = ApexInstrumentRenderer::create(root_, {}, ApexInstrumentKind::Elevation);
    ASSERT_TRUE(r) << r.error();
    auto& g = **r;
    ApexElevationFrame f;
    f.points = {{0, 0.2f}, {0.5f, 0.8f}, {1, 0.4f}};
    f.progress = 0.2f;
    f.position = 0.2f;
    f.elevation = 512.0f;
    f.elevation_unit = "M";
    ASSERT_TRUE(draw(g, ApexInstrumentFrame{f}, 300, 120, 0));
    EXPECT_EQ(g.stats().rebuilds, 1u);
    EXPECT_EQ(g.stats().meshes_created, 3u);

    // The rider moves on: the lines are rewritten in place, the texts stay, nothing rebuilds.
    f.progress = 0.6f;
    // The elevation stays 512, so no text changes along with the position.
    f.position = 0.6f;
    ASSERT_TRUE(draw(g, ApexInstrumentFrame{f}, 300, 120, 1));
    EXPECT_EQ(g.stats().rebuilds, 1u);
    EXPECT_EQ(g.stats().meshes_rewritten, 3u);
    // The marker travels 7.09 units from x = -4.1, so 0.6 of the way puts it at 4.254 - 4.1 =
    // 0.154.
    EXPECT_NEAR(g.pass()->instance_overrides().at(0).translation[0], 7.09f * 0.6f - 4.1f, 1e-5f);

    // Two more points need bigger meshes: new buffers, so the scene is rebuilt with the same texts.
    f.points.push_back({0.2f, 0.1f});
    f.points.push_back({0.3f, 0.9f});
    ASSERT_TRUE(draw(g, ApexInstrumentFrame{f}, 300, 120, 2));
    // The count is of meshes ever created: three for the first frame and three larger ones to
    // replace them.
    EXPECT_EQ(g.stats().meshes_created, 6u);
    EXPECT_EQ(g.stats().rebuilds, 2u);
}

TEST_F(ApexRender, EveryKindDrawsAndHeartRateMakesNoMeshes) {
    ApexElevationFrame elevation;
    elevation.points = {{0, 0.1f}, {0.2f, 0.5f}, {0.45f, 0.3f}, {0.7f, 0.9f}, {1, 0.4f}};
    elevation.progress = 0.55f;
    elevation.position = 0.55f;
    elevation.marker_height = 0.6f;
    elevation.elevation = 1234.4f;
    elevation.elevation_unit = "M";
    elevation.axis_labels = {"0", "10", "20", "30"};
    elevation.distance_unit = "KM";
    struct Case {
        ApexInstrumentKind kind;
        ApexInstrumentFrame frame;
        const char* png;
        std::uint32_t w, h;
    };
    // Power is not in this list; its own test above draws it and reads its arc.
    const Case cases[] = {
        {ApexInstrumentKind::HeartRate, ApexHeartRateFrame{{142.0f, 200.0f}}, "apex_heart_rate.png", 400, 300},
        {ApexInstrumentKind::Cadence, ApexCadenceFrame{{88.0f, 120.0f}, "RPM"}, "apex_cadence.png", 400, 400},
        {ApexInstrumentKind::Elevation, elevation, "apex_elevation.png", 800, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        auto r = ApexInstrumentRenderer::create(root_, {}, c.kind);
        ASSERT_TRUE(r) << r.error();
        auto d = draw(**r, c.frame, c.w, c.h);
        ASSERT_TRUE(d) << d.error();
        const auto px = scene_color((*r)->engine(), c.w, c.h);
        save(c.png, px, c.w, c.h);
        std::size_t covered = 0;
        // Starting at 3 and stepping by 4 visits the alpha channel alone.
        for (std::size_t i = 3; i < px.size(); i += 4) covered += px[i] > 0.5f;
        // More than a twentieth of the picture must be covered, which for 400 x 300 means over
        // 6000 pixels; an empty or nearly empty frame fails.
        EXPECT_GT(covered, std::size_t(c.w) * c.h / 20);
        if (c.kind == ApexInstrumentKind::HeartRate)
            EXPECT_EQ((*r)->stats().meshes_created, 0u);
        else
            EXPECT_GT((*r)->stats().meshes_created, 0u);
    }
}

// Every digit of the heart-rate readout, read back from the pixels: each inked, no two alike, and
// the 9 dot for dot against its 5 x 7 shape (a 9 that draws nothing or another digit's dots fails).
TEST_F(ApexRender, EveryDigitDrawsItsOwnShape) {
    constexpr std::uint32_t W = 400, H = 300;
    // The 9 of the dot-matrix face, top row first.
    constexpr const char* nine[7] = {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."};
    auto luminance = [](const std::vector<float>& c, int x, int y) {
        const float* p = &c[(std::size_t(y) * W + std::size_t(x)) * 4];
        return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
    };
    std::vector<std::vector<bool>> masks;
    for (int d = 0; d <= 9; ++d) {
        SCOPED_TRACE(d);
        // A new renderer for every digit, so no glyph of the digit before can be left in the
        // picture.
        auto r = ApexInstrumentRenderer::create(root_, {}, ApexInstrumentKind::HeartRate);
        ASSERT_TRUE(r) << r.error();
        ASSERT_TRUE(draw(**r, ApexInstrumentFrame{ApexHeartRateFrame{{float(d), 200.0f}}}, W, H));
        const auto c = scene_color((*r)->engine(), W, H);
        const auto& s = (*r)->pass()->scene();
        // The value is the first text placed: one glyph node, its dots 0.11 apart from its corner.
        const auto glyph =
            std::find_if(s.nodes.begin(), s.nodes.end(), [](const auto& n) { return n.id.starts_with("apex_text_"); });
        ASSERT_NE(glyph, s.nodes.end());
        const auto& t = glyph->transform;
        auto dot = [&](int row, int col) {
            // The centre of a cell, in the glyph's own units. Rows count from the top while y
            // points up: row 0 gives 0.11 * 6.5 = 0.715 and row 6 gives 0.055. Columns run from
            // 0.055 to 0.495.
            const scene::Vec3 local{0.11f * (col + 0.5f), 0.11f * (6.5f - row), 0.05f};
            return pixel_of(s,
                            {t.translation[0] + t.scale[0] * local[0], t.translation[1] + t.scale[1] * local[1],
                             t.translation[2] + t.scale[2] * local[2]},
                            W, H);
        };
        // The digit's cells: inked ones are lit glyph, the others the plate between them.
        const auto [x0, y0] = dot(0, 0);
        const auto [x1, y1] = dot(6, 4);
        // These two cells are opposite corners of the glyph. If either falls outside the picture,
        // the reads below would index past the pixel buffer, so the test stops here.
        ASSERT_TRUE(x0 >= 0 && x1 < int(W) && y0 >= 0 && y1 < int(H)) << x0 << "," << y0 << " .. " << x1 << "," << y1;
        // Lit glyph against the lit plate: the cells split at the middle of their brightness range.
        std::vector<float> light;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                const auto [x, y] = dot(row, col);
                // One pixel at each cell's centre, pushed row by row, so entry row * 5 + col
                // belongs to that cell in the mask too.
                light.push_back(luminance(c, x, y));
            }
        const auto [darkest, brightest] = std::minmax_element(light.begin(), light.end());
        // Without this contrast the middle split below would still mark some cells as inked, out
        // of nothing but small shading differences.
        EXPECT_GT(*brightest, 1.3f * *darkest) << "digit " << d << " stands out from its plate";
        std::vector<bool> mask;
        std::size_t inked = 0;
        for (const float l : light) {
            mask.push_back(l > (*darkest + *brightest) / 2);
            inked += mask.back() ? 1 : 0;
        }
        EXPECT_GE(inked, 7u) << "digit " << d << " draws too little";
        if (d == 9) {
            save("apex_digit_9.png", c, W, H);
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    EXPECT_EQ(mask[std::size_t(row * 5 + col)], nine[row][col] == '#') << "row " << row << " column " << col;
        }
        masks.push_back(std::move(mask));
    }
    // Compares each pair once, 45 in all for the ten digits; starting b at a + 1 keeps a digit
    // from being compared with itself.
    for (std::size_t a = 0; a < masks.size(); ++a)
        for (std::size_t b = a + 1; b < masks.size(); ++b) EXPECT_NE(masks[a], masks[b]) << a << " and " << b << " look alike";
}

// Checks the needle's angle, when the dial's texts are rebuilt, how a missing speed is shown, and
// what happens when the model has no needle.
TEST_F(ApexRender, ChronographNeedleAndDial) {
    auto r = apex_chronograph::ApexChronographRenderer::create(root_, {});
    ASSERT_TRUE(r) << r.error();
    auto d = draw(**r, apex_chronograph::ApexFrame{47.26f, 0.0f, "KMH"});
    ASSERT_TRUE(d) << d.error();
    save("apex_chronograph.png", scene_color((*r)->engine(), 400, 400), 400, 400);
    const auto& o = (*r)->pass()->instance_overrides();
    ASSERT_FALSE(o.empty());
    // The needle sweeps 190 degrees down from 220, here over a dial of 60 although the frame's
    // second value is 0: 220 - 190 * 47.26 / 60 = 70.34. The speed is not rounded first; 47.3
    // would give 70.22, outside the tolerance.
    EXPECT_NEAR(o[0].rotation_z * 180.0f / 3.14159265f, 70.34f, 0.01f);
    // 47.26 and 47.3 both read 47.3 on the dial, so the texts stay and nothing is rebuilt.
    ASSERT_TRUE(draw(**r, apex_chronograph::ApexFrame{47.3f, 0.0f, "KMH"}, 400, 400, 1));
    EXPECT_EQ((*r)->rebuilds(), 1u) << "the same tenth";
    // A missing speed is a different text from 47.3, hence the second rebuild.
    ASSERT_TRUE(draw(**r, apex_chronograph::ApexFrame{std::nullopt, 0.0f, "KMH"}, 400, 400, 2));
    EXPECT_EQ((*r)->rebuilds(), 2u);
    EXPECT_EQ((*r)->pass()->instance_overrides()[0].scale[0], 0.0f) << "no speed hides the needle";

    // Writes the chronograph again over the same folder, this time without its Needle node.
    ASSERT_EQ(kelvo_stand_ins::write_apex_chronograph(root_ / "gltf" / "apex_chronograph", true), "");
    auto bare = apex_chronograph::ApexChronographRenderer::create(root_, {});
    ASSERT_TRUE(bare) << bare.error();
    // Loading succeeds and the missing node is reported on drawing. The second round shows that
    // the error comes back and is not lost after the first frame.
    for (int frame = 0; frame < 2; ++frame) {
        auto e = draw(**bare, apex_chronograph::ApexFrame{10.0f, 60.0f, "KMH"}, 400, 400, frame);
        ASSERT_FALSE(e);
        EXPECT_EQ(e.error(), "Apex asset has no Needle node");
    }
}

// Nothing a renderer keeps from its last frames shows in the next: after other values, and after a
// check drew the same frame with its texts left out, it draws a frame as a renderer drawing it first
// does.
TEST_F(ApexRender, AFrameDrawnAfterOthersIsTheFrameDrawnFirst) {
    // Asks for texts to be left out while a Scope holding it is alive, and ignores what is
    // reported as drawn.
    struct Hide final : corvanta::text_probe::Probe {
        Hide() { hide = true; }
        void drawn(corvanta::text_probe::DrawnText) override {}
    };
    // Compares two renderers from the same factory: shared draws the earlier frame, then the later
    // one without texts, then the later one in full; fresh draws just the last. An ASSERT in here
    // leaves the lambda and not the test, so the remaining kinds still run.
    const auto same = [&](auto make, const auto& before, const auto& after) {
        auto shared = make();
        auto fresh = make();
        ASSERT_TRUE(shared && fresh);
        for (auto* r : {&**shared, &**fresh}) r->set_least_text_height(0.06f);
        ASSERT_TRUE(draw(**shared, before, 240, 200, 0));
        {
            // The block ends the scope before the next draw. That draw has the same values, so a
            // renderer that compares values alone would keep the scene without its texts.
            Hide hide;
            const corvanta::text_probe::Scope scope(hide);
            ASSERT_TRUE(draw(**shared, after, 240, 200, 1));
        }
        ASSERT_TRUE(draw(**shared, after, 240, 200, 2));
        const auto kept = scene_color((*shared)->engine(), 240, 200);
        // Uses the same frame index and size as the shared renderer's last draw, so their
        // histories are the one difference between the two.
        ASSERT_TRUE(draw(**fresh, after, 240, 200, 2));
        const auto first = scene_color((*fresh)->engine(), 240, 200);
        std::size_t differ = 0;
        // Counts single channels, not pixels; the small tolerance lets tiny float differences
        // pass.
        for (std::size_t i = 0; i < kept.size(); ++i) differ += std::fabs(kept[i] - first[i]) > 1e-4f;
        EXPECT_EQ(differ, 0u);
    };
    const auto instrument = [&](ApexInstrumentKind kind) {
        // The kind is captured by value because the returned factory outlives this call's
        // parameter.
        return [this, kind] { return ApexInstrumentRenderer::create(root_, {}, kind); };
    };
    using P = ApexPowerFrame;
    same(instrument(ApexInstrumentKind::Power), ApexInstrumentFrame{P{{141.0f, 600.0f}}},
         ApexInstrumentFrame{P{{480.0f, 600.0f}}});
    using H = ApexHeartRateFrame;
    same(instrument(ApexInstrumentKind::HeartRate), ApexInstrumentFrame{H{{120.0f, 190.0f}}},
         ApexInstrumentFrame{H{{171.0f, 190.0f}}});
    using C = ApexCadenceFrame;
    same(instrument(ApexInstrumentKind::Cadence), ApexInstrumentFrame{C{{60.0f, 120.0f}, "RPM"}},
         ApexInstrumentFrame{C{{105.0f, 120.0f}, "RPM"}});
    ApexElevationFrame climb;
    climb.points = {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.2f}};
    climb.position = climb.progress = 0.3f;
    climb.elevation = 120.0f;
    climb.elevation_unit = "M";
    climb.axis_labels = {"0", "10", "20", "30"};
    climb.distance_unit = "KM";
    auto later = climb;
    // The points stay those of the first frame, so the lines keep their mesh size while the
    // marker, the progress and the elevation text change.
    later.position = later.progress = 0.7f;
    later.marker_height = 0.6f;
    later.elevation = 310.0f;
    same(instrument(ApexInstrumentKind::Elevation), ApexInstrumentFrame{climb}, ApexInstrumentFrame{later});
    same([this] { return apex_chronograph::ApexChronographRenderer::create(root_, {}); },
         apex_chronograph::ApexFrame{30.0f, 60.0f, "KMH"}, apex_chronograph::ApexFrame{47.3f, 60.0f, "KMH"});
}

// Damages one asset at a time and checks that the error names the stage that failed.
TEST_F(ApexRender, AssetFailuresCarryTheirPrefixes) {
    const fs::path power = root_ / "gltf/apex_instruments/power";
    const fs::path chrono = root_ / "gltf/apex_chronograph";
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before a renderer opens it. An existing file is replaced, not appended to.
    auto write = [](const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; };
    // A PNG header claiming 10000 x 10000 pixels (400 MB of RGBA), refused before any decoding.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x27\x10\0\0\x27\x10\x08\x06\0\0\0\0\0\0\0", 33);

    struct Case {
        const char* what;
        // Run inside the loop, after the assets have been written again; a case added here must
        // make create fail, since its error is read straight from the result.
        std::function<void()> damage;
        bool chronograph;
        std::string prefix;
    };
    const Case cases[] = {
        {"no model", [&] { fs::remove(power / "Instrument.glb"); }, false, "load Apex instrument: "},
        {"no HDR", [&] { fs::remove(power / "Studio.hdr"); }, false, "load Apex lighting: "},
        {"garbage HDR", [&] { write(power / "Studio.hdr", "not an image"); }, false, "HDR decode failed: "},
        {"garbage occlusion", [&] { write(power / "Occlusion.png", "not an image"); }, false, "load Apex occlusion: "},
        {"huge occlusion", [&] { write(power / "Occlusion.png", huge); }, false,
         "load Apex occlusion: image 10000 x 10000 is too large"},
        {"no chronograph", [&] { fs::remove(chrono / "ApexChronograph.glb"); }, true, "load Apex Chronograph: "},
        {"no studio", [&] { fs::remove(chrono / "ApexStudio.hdr"); }, true, "load Apex studio environment: "},
        {"garbage studio", [&] { write(chrono / "ApexStudio.hdr", "#?RADIANCE\nnonsense"); }, true,
         "build Apex studio environment: HDR decode failed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are restored each round, so a file removed or spoiled by one case cannot
        // cause the error of the next.
        ASSERT_EQ(kelvo_stand_ins::write_apex_instrument(power, "power"), "");
        ASSERT_EQ(kelvo_stand_ins::write_apex_chronograph(chrono), "");
        c.damage();
        const std::string error = c.chronograph ? apex_chronograph::ApexChronographRenderer::create(root_, {}).error()
                                                : ApexInstrumentRenderer::create(root_, {}, ApexInstrumentKind::Power).error();
        // Only the start is compared, as some messages go on with details from further down. An
        // error shorter than the prefix simply compares unequal.
        EXPECT_EQ(error.substr(0, c.prefix.size()), c.prefix) << error;
    }
}

}  // namespace
}  // namespace kelvo::apex_instruments

#include "common/source_paths.h"
#include "kelvo/instruments/holographic_hud.h"

namespace kelvo::apex_instruments {
namespace {

class GeneratedAssetRoot : public corvanta::testing::HeadlessGlTest {};

// The asset root the build writes serves every renderer.
TEST_F(GeneratedAssetRoot, EveryRendererLoadsFromIt) {
    const fs::path root = corvanta::testing::kelvo_asset_root();
    for (auto kind :
         {ApexInstrumentKind::Elevation, ApexInstrumentKind::Power, ApexInstrumentKind::HeartRate, ApexInstrumentKind::Cadence}) {
        auto r = ApexInstrumentRenderer::create(root, {}, kind);
        // The message is evaluated on failure alone, so error() is not touched when the renderer
        // loaded.
        EXPECT_TRUE(r) << asset_folder(kind) << ": " << r.error();
    }
    auto chrono = apex_chronograph::ApexChronographRenderer::create(root, {});
    EXPECT_TRUE(chrono) << chrono.error();
    auto hud = holographic::HolographicHud::create(root, corvanta::gpu::TextureFormat::Rgba8, "0123456789.-MPHKS/ACN");
    EXPECT_TRUE(hud) << hud.error();
}

}  // namespace
}  // namespace kelvo::apex_instruments

namespace kelvo::apex_instruments {
namespace {

// Draws a long synthetic ride at three sizes, finds the dark fill in the pixels themselves, and
// looks for columns lighter than its usual shade.
class ApexDenseProfile : public corvanta::testing::HeadlessGlTest {};

// A real ride's profile has thousands of points, many slabs to a pixel: the fill reads as one dark
// solid, with no lighter hairline where the walls between slabs show through, at a file's size and
// at the editor's smaller preview of it.
TEST_F(ApexDenseProfile, TheFillHasNoLightHairlines) {
    auto r = ApexInstrumentRenderer::create(corvanta::testing::kelvo_asset_root(), {}, ApexInstrumentKind::Elevation);
    ASSERT_TRUE(r) << r.error();
    ApexElevationFrame f;
    std::uint32_t seed = 7;
    float y = 0.8f;
    for (int i = 0; i < 5000; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so the fixed seed gives the same profile on every
        // run and platform.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give 0 up to just below 1, so each step moves the height
        // by at most 0.01. The clamp keeps the line high, which leaves a tall fill beneath it to
        // measure.
        y = std::clamp(y + (float(seed >> 8) / float(1 << 24) - 0.5f) * 0.02f, 0.6f, 0.95f);
        // Dividing by 4999 puts the last of the 5000 points at exactly 1.
        f.points.push_back({float(i) / 4999.0f, y});
    }
    f.progress = 0.5f;
    f.elevation = 218.0f;
    f.elevation_unit = "FT";
    f.axis_labels = {"0", "24.7"};
    f.distance_unit = "MI";
    for (const auto& [w, h] : {std::pair<std::uint32_t, std::uint32_t>{290, 100}, {212, 73}, {600, 200}}) {
        SCOPED_TRACE(::testing::Message() << w << " x " << h);
        testing::Target t = testing::make_target(w, h);
        FrameTarget frame;
        frame.resolution = {float(w), float(h)};
        frame.viewport = {0, 0, float(w), float(h)};
        frame.clear_color = std::array<double, 4>{0, 0, 0, 0};
        ASSERT_TRUE((*r)->render_frame(t.view(), FrameTime{}, frame, ApexInstrumentFrame{f}));
        auto tex = (*r)->engine().pool().texture("scene_color");
        ASSERT_TRUE(tex);
        std::vector<float> c(std::size_t(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureImage((*tex)->id(), 0, GL_RGBA, GL_FLOAT, GLsizei(c.size() * 4), c.data());
        // As the frame shows it: tone-mapped and encoded, 0 to 1.
        const auto shade = [&](std::uint32_t x, std::uint32_t yy) {
            const float* p = &c[(std::size_t(yy) * w + x) * 4];
            float sum = 0;
            for (int k = 0; k < 3; ++k) sum += std::pow(std::max(p[k], 0.0f) / (1.0f + std::max(p[k], 0.0f)), 1.0f / 2.2f);
            return sum / 3;
        };
        // The rows the fill spans nearly edge to edge in one dark grey run (the plate is light, its
        // outline black), the top third of them left out: there the line's dips come near.
        std::vector<std::uint32_t> rows;
        std::uint32_t left = 0, right = w;
        for (std::uint32_t yy = 0; yy < h; ++yy) {
            std::uint32_t best = 0, best_first = 0, run = 0;
            for (std::uint32_t x = 0; x < w; ++x) {
                const float v = shade(x, yy);
                // Counts neighbouring pixels in the dark grey range; a pixel outside it, lighter
                // or darker, starts the count again.
                run = v > 0.08f && v < 0.45f ? run + 1 : 0;
                // Keeps the row's longest run and its first pixel: a run of 3 that ends at x = 12
                // starts at 12 + 1 - 3 = 10.
                if (run > best) best = run, best_first = x + 1 - run;
            }
            // Rows whose longest run is under half the width, such as those through the plate or
            // the texts, are not taken as fill.
            if (best * 2 < w) continue;
            rows.push_back(yy);
            // Narrows the span to the columns that lie in the run of every row taken, so an
            // average below never mixes fill with what lies beside it.
            left = std::max(left, best_first), right = std::min(right, best_first + best - 1);
        }
        // Rows were collected from the top down, so erasing from the front drops the top ones: 10
        // rows lose 3.
        rows.erase(rows.begin(), rows.begin() + std::ptrdiff_t(rows.size() / 3));
        ASSERT_GE(rows.size(), 3u) << "a dark fill";
        std::vector<float> columns;
        // Two pixels are left out at both ends, where the fill blends into its surroundings. The
        // test is written x + 2 <= right because right - 2 would wrap round for a small unsigned
        // value.
        for (std::uint32_t x = left + 2; x + 2 <= right; ++x) {
            float sum = 0;
            for (const auto yy : rows) sum += shade(x, yy);
            // A hairline runs down a whole column, so averaging over the rows keeps it visible
            // while single odd pixels fade.
            columns.push_back(sum / float(rows.size()));
        }
        // Sorting is done on a copy, because the position in columns is what gives a light column
        // its x.
        auto sorted = columns;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        // The median stands for the fill's shade: a few light columns hardly move it, whereas they
        // would raise a mean and hide themselves.
        const float fill = sorted[sorted.size() / 2];
        std::vector<std::uint32_t> light;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i] > fill + 0.05f) light.push_back(left + 2 + std::uint32_t(i));
        // On failure the message gives the first light column and the area searched, enough to
        // find the line in the picture.
        EXPECT_TRUE(light.empty()) << light.size() << " columns lighter than the fill (" << fill << "), first at x "
                                   << (light.empty() ? 0 : light.front()) << ", rows " << rows.front() << " to " << rows.back()
                                   << ", x " << left << " to " << right;
    }
}

}  // namespace
}  // namespace kelvo::apex_instruments
