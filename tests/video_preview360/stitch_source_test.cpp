// The preview's 360 stitch source: the rig's parameters in the video primitive's layout, and the
// primitive drawing a two-lens frame through it on the headless GL context.
#include "video/preview360/stitch_source.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>

#include "common/review_png.h"
#include "gpu/context.h"
#include "gpu/resources.h"
#include "panoweld/calib/calibration.h"
#include "panoweld/nv12/shader_texts.h"
#include "panoweld/scene/scene.h"
#include "panoweld_gpu/grey_scene.h"

namespace corvanta::video::preview360 {
namespace {

namespace rig = panoweld::rig;
using timeline::CameraShot;

// The lens record's floats in their named order.
std::vector<float> lens_floats(const panoweld::lens::GpuLens& l) {
    std::vector<float> out;
    for (const auto* v : {&l.c0, &l.c1, &l.c2, &l.a, &l.b, &l.rect, &l.rs, &l.rs2}) out.insert(out.end(), v->begin(), v->end());
    return out;
}

// A rig whose levelled heading turns by 1 rad over one grid step, so that every instant has its own pose.
std::shared_ptr<const rig::Rig> turning_rig() {
    rig::Rig r = rig::Rig::build(panoweld::scene::ideal_meta(1000), {});
    r.has_motion = true;
    r.up = {{0, -1, 0}, {0, -1, 0}};
    r.gyro = {{0, 0, 0}, {0, 0, 0}};
    r.yaw_fix = {0.0f, 1.0f};
    return std::make_shared<const rig::Rig>(std::move(r));
}

CameraShot swing_shot() {
    CameraShot shot;
    shot.at = 5;
    shot.swing_in = 1;
    shot.hold = 2;
    shot.swing_out = 1;
    shot.view = {60, 10, 0, 80, 0.3};
    return shot;
}

TEST(PreviewStitchSource, ParamsAreThePreviewSourcesFieldForField) {
    const auto started = std::chrono::steady_clock::time_point{};
    rig_preview::PreviewSource on_timeline;
    on_timeline.rig = turning_rig();
    on_timeline.lens_size = 1000;
    on_timeline.reframe.level_horizon = true;
    on_timeline.reframe.base = {-30, 0, 0, 100, 0};
    on_timeline.shots = {swing_shot()};
    rig_preview::PreviewSource looping = on_timeline;
    looping.shots.clear();
    looping.previewed_shot = swing_shot();
    looping.preview_started = started;
    looping.now = [started] { return started + std::chrono::milliseconds(1900); };

    const auto timeline_source = PreviewStitchSource::create(on_timeline);
    const auto looping_source = PreviewStitchSource::create(looping);
    ASSERT_TRUE(timeline_source) << timeline_source.error().message;
    ASSERT_TRUE(looping_source) << looping_source.error().message;

    struct Case {
        const char* name;
        const rig_preview::PreviewSource& source;
        const PreviewStitchSource& adapter;
        double t;
    } cases[] = {
        {"before the shot", on_timeline, **timeline_source, 0.0},
        {"one grid step later", on_timeline, **timeline_source, 0.002},
        {"between grid steps", on_timeline, **timeline_source, 0.001},
        {"swinging in", on_timeline, **timeline_source, 4.5},
        {"holding", on_timeline, **timeline_source, 6.0},
        {"looping shot", looping, **looping_source, 0.0},
        {"looping shot, pose later", looping, **looping_source, 0.002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} at {}", c.name, c.t));
        const rig::StitchParams want = c.source(c.t);
        const mpv::StitchParams got = c.adapter.params_at(c.t);
        EXPECT_EQ(std::vector<float>(got.lens_a.begin(), got.lens_a.end()), lens_floats(want.lens_a));
        EXPECT_EQ(std::vector<float>(got.lens_b.begin(), got.lens_b.end()), lens_floats(want.lens_b));
        std::vector<float> columns(want.c0.begin(), want.c0.end());
        columns.insert(columns.end(), want.c1.begin(), want.c1.end());
        columns.insert(columns.end(), want.c2.begin(), want.c2.end());
        EXPECT_EQ(std::vector<float>(got.columns.begin(), got.columns.end()), columns);
        EXPECT_EQ(got.k, want.k);
    }
    // The rows above differ from one another: pose and view both move with t.
    const auto a = (*timeline_source)->params_at(0.0), b = (*timeline_source)->params_at(0.002),
               h = (*timeline_source)->params_at(6.0);
    EXPECT_NE(a.columns, b.columns);
    EXPECT_FLOAT_EQ(h.k, 0.3f);
    EXPECT_NE(a.lens_a, a.lens_b);
}

TEST(PreviewStitchSource, UsesTheLibrarysCoreAndRefusesRigsItCannotStitch) {
    rig_preview::PreviewSource ok;
    ok.rig = turning_rig();
    ok.lens_size = 1000;
    const auto made = PreviewStitchSource::create(ok);
    ASSERT_TRUE(made);
    // The very text the export compiles, not a copy that could drift from it.
    EXPECT_EQ((*made)->stitch_core().data(), panoweld::nv12::stitch_core().data());
    EXPECT_EQ((*made)->stitch_core().size(), panoweld::nv12::stitch_core().size());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(panoweld::calib::RecordingMeta&)> spoil;  // none: no rig at all
        std::string error;
    } cases[] = {
        {"no rig", nullptr, "360 recording has no prepared rig"},
        {"zero output width", [](auto& m) { m.dst_width = 0; }, panoweld::calib::kUnusableCalibration},
        {"non-finite focal length", [nan](auto& m) { m.lenses[1].fy = nan; }, panoweld::calib::kUnusableCalibration},
        {"zero calibration width", [](auto& m) { m.lenses[0].calib_width = 0; }, panoweld::calib::kUnusableCalibration},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig_preview::PreviewSource source = ok;
        source.rig.reset();
        if (c.spoil) {
            rig::Rig r = *ok.rig;
            c.spoil(r.meta);
            source.rig = std::make_shared<const rig::Rig>(std::move(r));
        }
        const auto refused = PreviewStitchSource::create(source);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, c.error);
    }
}

// The grey disc scene's side-by-side frame drawn by the video primitive over a whole target, as
// the preview draws a 360 clip.
class PreviewDraw : public ::testing::Test {
protected:
    static constexpr std::uint32_t W = 960, H = 540;

    void SetUp() override {
        // The first stitch build writes its marker under the data folder: keep it out of $HOME.
        const auto data = std::filesystem::temp_directory_path() / fmt::format("preview360_{}", ::getpid());
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        auto ctx = gpu::HeadlessContext::create();
        ASSERT_TRUE(ctx) << ctx.error().message;
        ctx_ = std::move(*ctx);
        auto tex = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba8);
        ASSERT_TRUE(tex);
        target_ = std::move(*tex);
        auto fb = gpu::Framebuffer::create(*target_);
        ASSERT_TRUE(fb);
        fb_ = std::move(*fb);
        auto bgra = std::make_shared<std::vector<std::uint8_t>>(std::size_t(scene_.rgb.width) * scene_.rgb.height * 4, 255);
        for (std::size_t i = 0; i < std::size_t(scene_.rgb.width) * scene_.rgb.height; ++i)
            for (std::size_t c = 0; c < 3; ++c) (*bgra)[i * 4 + c] = scene_.rgb.pixels[i * 3 + 2 - c];
        frame_ = std::move(bgra);
    }

    // RGBA rows, top first.
    std::vector<std::uint8_t> draw(mpv::VideoPrimitive& prim) {
        fb_->bind();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        const gpu::GpuViewport vp{0, 0, int(W), int(H), int(W), int(H)};
        prim.prepare(vp);
        fb_->bind();
        prim.render(vp);
        auto px = gpu::read_texture(*target_);
        EXPECT_TRUE(px) << px.error().message;
        return px ? *px : std::vector<std::uint8_t>{};
    }

    const corvanta::testing::GreyScene scene_;
    mpv::FrameBytes frame_;
    std::unique_ptr<gpu::HeadlessContext> ctx_;
    std::optional<gpu::Texture> target_;
    std::optional<gpu::Framebuffer> fb_;
};

TEST_F(PreviewDraw, TheCameraDirectionLandsInTheMiddleOfThePicture) {
    using corvanta::testing::PixelFn;
    struct Case {
        double yaw;
        int disc_grey;  // red ahead, green at +90
        std::optional<double> frame_position;
    } cases[] = {{0, 76, 0.0}, {90, 150, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("yaw {}", c.yaw));
        rig_preview::PreviewSource source;
        source.rig = std::make_shared<const rig::Rig>(scene_.rig);
        source.lens_size = scene_.L;
        source.reframe.base = {c.yaw, 0, 0, 90, 0};
        auto stitch = PreviewStitchSource::create(source);
        ASSERT_TRUE(stitch) << stitch.error().message;
        mpv::VideoPrimitive prim(frame_, scene_.rgb.width, scene_.rgb.height, c.frame_position,
                                 mpv::PanoweldSource{std::move(*stitch), 3.0}, mpv::ContentFit::Fill);
        const auto px = draw(prim);
        ASSERT_EQ(px.size(), std::size_t(W) * H * 4);

        const PixelFn shown = [&](std::uint32_t x, std::uint32_t y) { return double(px[(std::size_t(y) * W + x) * 4]); };
        const panoweld::geom::View view{c.yaw, 0, 0, 90, 0};
        const auto cpu = scene_.cpu(view, W, H);
        const PixelFn reference = [&](std::uint32_t x, std::uint32_t y) { return double(cpu.at(x, y)[0]); };
        const auto disc = corvanta::testing::centroid(W, H, shown, c.disc_grey);
        ASSERT_GT(disc.n, 100);
        EXPECT_NEAR(disc.u, W / 2.0, 1.5);
        EXPECT_NEAR(disc.v, H / 2.0, 1.5);
        // The whole picture is the export's reference stitch, not just the disc.
        const auto agree = corvanta::testing::compare(scene_, view, W, H, shown, reference);
        EXPECT_LE(agree.mean, 1.0);
        EXPECT_GE(agree.within_two, 0.995);
        EXPECT_EQ(px[(std::size_t(H / 2) * W + W / 2) * 4 + 3], 255);
    }
}

// The stitched view has the export's 16:9 shape: fitted into a 16:9 widget it fills it, where the
// 2:1 frame of lenses would leave bars above and below.
TEST_F(PreviewDraw, TheStitchedViewFillsASixteenByNineWidget) {
    rig_preview::PreviewSource source;
    source.rig = std::make_shared<const rig::Rig>(scene_.rig);
    source.lens_size = scene_.L;
    auto stitch = PreviewStitchSource::create(source);
    ASSERT_TRUE(stitch) << stitch.error().message;
    mpv::VideoPrimitive stitched(frame_, scene_.rgb.width, scene_.rgb.height, 0.0, mpv::PanoweldSource{std::move(*stitch), 0.0},
                                 mpv::ContentFit::Contain);
    const auto px = draw(stitched);
    ASSERT_EQ(px.size(), std::size_t(W) * H * 4);
    const auto alpha = [&](std::uint32_t x, std::uint32_t y) { return px[(std::size_t(y) * W + x) * 4 + 3]; };
    EXPECT_EQ(alpha(W / 2, 1), 255);
    EXPECT_EQ(alpha(W / 2, H - 2), 255);

    mpv::VideoPrimitive plain(frame_, scene_.rgb.width, scene_.rgb.height, 0.0, std::nullopt, mpv::ContentFit::Contain);
    const auto lenses = draw(plain);
    ASSERT_EQ(lenses.size(), px.size());
    // The player paints the bars of a letterboxed picture itself, opaque black: the lens frame's top and
    // bottom rows are bars, where the stitched view has picture.
    const auto row_is_black = [&](const std::vector<std::uint8_t>& p, std::uint32_t y) {
        for (std::uint32_t x = 0; x < W; ++x)
            for (int ch = 0; ch < 3; ++ch)
                if (p[(std::size_t(y) * W + x) * 4 + ch] != 0) return false;
        return true;
    };
    EXPECT_TRUE(row_is_black(lenses, 1)) << "the lens frame is letterboxed";
    EXPECT_TRUE(row_is_black(lenses, H - 2)) << "the lens frame is letterboxed";
    EXPECT_FALSE(row_is_black(px, 1)) << "the stitched view reaches the top";
}

// The same source drawn through the stitch shader: the picture the preview drew before a software
// renderer stitched on the CPU.
class ShaderOnly final : public mpv::StitchSource {
public:
    explicit ShaderOnly(std::shared_ptr<const mpv::StitchSource> inner) : inner_(std::move(inner)) {}
    mpv::StitchParams params_at(double t) const override { return inner_->params_at(t); }
    std::string_view stitch_core() const override { return inner_->stitch_core(); }

private:
    std::shared_ptr<const mpv::StitchSource> inner_;
};

// In a widget of another shape than the view's, off the target's origin: the CPU's picture is the
// shader's, stitched once per frame, view and size (a paused clip's redraws and a plain picture
// drawn between cost no stitch).
TEST_F(PreviewDraw, ASoftwareRendererStitchesTheShadersPictureOnTheCpuOncePerFrameViewAndSize) {
    rig_preview::PreviewSource source;
    source.rig = std::make_shared<const rig::Rig>(scene_.rig);
    source.lens_size = scene_.L;
    source.reframe.base = {-40, 15, 5, 100, 0};
    auto made = PreviewStitchSource::create(source);
    ASSERT_TRUE(made) << made.error().message;
    const std::shared_ptr<const mpv::StitchSource> cpu = *made;
    const auto shader = std::make_shared<ShaderOnly>(cpu);
    const gpu::GpuViewport widget{37, 20, 881, 509, int(W), int(H)};
    auto draw_in = [&](mpv::VideoPrimitive& prim, const gpu::GpuViewport& vp) {
        fb_->bind();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        prim.prepare(vp);
        fb_->bind();
        prim.render(vp);
        auto px = gpu::read_texture(*target_);
        return px ? *px : std::vector<std::uint8_t>{};
    };
    auto stitched = [&](mpv::FrameBytes frame, std::shared_ptr<const mpv::StitchSource> s, std::uint32_t w, std::uint32_t h) {
        return mpv::VideoPrimitive(std::move(frame), w, h, 1.0, mpv::PanoweldSource{std::move(s), 0.0});
    };
    auto via_shader = stitched(frame_, shader, scene_.rgb.width, scene_.rgb.height);
    const auto want = draw_in(via_shader, widget);
    mpv::VideoPipeline* p = mpv::pipeline_for_current_context();
    ASSERT_NE(p, nullptr);
    const std::uint64_t before = p->cpu_stitches();
    auto via_cpu = stitched(frame_, cpu, scene_.rgb.width, scene_.rgb.height);
    const auto got = draw_in(via_cpu, widget);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(p->cpu_stitches(), before + 1);
    for (const auto& [name, picture] : {std::pair{"preview360_shader.png", &want}, std::pair{"preview360_cpu.png", &got}})
        if (const auto path = corvanta::testing::review_png_path(name))
            corvanta::testing::write_premultiplied_png(*path, *picture, int(W), int(H));
    double sum = 0;
    int largest = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const int d = std::abs(int(got[i]) - int(want[i]));
        sum += d;
        largest = std::max(largest, d);
    }
    // The first frame's reads come from the moving view's grid, and the picture is on whole pixels
    // where the shader's quad is not: the discs' edges move by a fraction of a pixel.
    EXPECT_LE(sum / double(got.size()), 0.05);
    EXPECT_LE(largest, 16);
    // Outside the view's 16:9 box the widget shows what was under it, as the shader left it; the
    // picture itself hides what lies under it (the pixels whose centres the shader's quad covers).
    EXPECT_EQ(got[(std::size_t(H / 2) * W + 20) * 4 + 2], 255);
    EXPECT_EQ(via_cpu.opaque_box(), (gpu::Rect{37, 27, 881, 495}));
    EXPECT_FALSE(via_shader.opaque_box());

    struct Step {
        const char* name;
        std::function<std::vector<std::uint8_t>()> draw;
        std::uint64_t stitches;            // added by the step
        std::optional<bool> same_picture;  // none: not compared
    } steps[] = {
        {"the same primitive again", [&] { return draw_in(via_cpu, widget); }, 0, true},
        {"the paused clip's next pass",
         [&] {
             auto again = stitched(frame_, cpu, scene_.rgb.width, scene_.rgb.height);
             return draw_in(again, widget);
         },
         0, true},
        {"after a plain picture took the texture",
         [&] {
             mpv::VideoPrimitive plain(frame_, scene_.rgb.width, scene_.rgb.height, 1.0, std::nullopt);
             (void)draw_in(plain, widget);
             return draw_in(via_cpu, widget);
         },
         0, true},
        {"a new frame",
         [&] {
             auto next =
                 stitched(std::make_shared<const std::vector<std::uint8_t>>(*frame_), cpu, scene_.rgb.width, scene_.rgb.height);
             return draw_in(next, widget);
         },
         1, std::nullopt},  // the view held still: its exact map's picture, within the rounding
        {"another widget size",
         [&] {
             return draw_in(via_cpu, gpu::GpuViewport{0, 0, int(W), int(H), int(W), int(H)});
         },
         1, false},
        {"a frame too small for the lenses: the shader draws it",
         [&] {
             auto small = std::make_shared<const std::vector<std::uint8_t>>(std::size_t(scene_.L) * scene_.L / 2 * 4, 0);
             auto odd = stitched(small, cpu, scene_.L, scene_.L / 2);
             return draw_in(odd, widget);
         },
         0, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const std::uint64_t at = p->cpu_stitches();
        const auto px = step.draw();
        EXPECT_EQ(p->cpu_stitches() - at, step.stitches);
        if (step.same_picture) {
            EXPECT_EQ(px == got, *step.same_picture);
        }
    }
}

}  // namespace
}  // namespace corvanta::video::preview360
