#include <gtest/gtest.h>
#include <optional>

#include "common/review_png.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/segment_overlay/theme_presets.h"
#include "export/service/segment_tracker/segment_tracker.h"
#include "export_fixture.h"
#include "telemetry/track_manager.h"

namespace corvanta::export_::job::testing {
namespace {

constexpr int kW = 640;
constexpr int kH = 360;

// The rider's fill and marker: the default accent (255, 107, 53) after the encoder's round trip.
bool accent_orange(int r, int g, int b) { return r > 200 && g > 70 && g < 150 && b < 110; }
// The delta pill's text and fill when ahead.
bool ahead_green(int r, int g, int b) { return g > 120 && r < 110 && b < 140 && g > r + 40; }

struct Found {
    int min_x = kW, max_x = -1, green = 0;
};
// Orange columns and green pixels inside the rectangle of an RGB24 picture.
template <class Pixel>
Found look(const Pixel& pixel, const compositor::drawing::RectF& r) {
    Found f;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h) && y < kH; ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w) && x < kW; ++x) {
            const auto [red, green, blue] = pixel(x, y);
            if (accent_orange(red, green, blue)) f.min_x = std::min(f.min_x, x), f.max_x = std::max(f.max_x, x);
            if (ahead_green(red, green, blue)) ++f.green;
        }
    return f;
}

// One window from 20 s to 40 s of a ride at 10 m/s: 200 m to 400 m, a PR of 20 s and a
// second-best effort of 24 s, so the ghost runs at constant pace behind the rider.
ExportSegment segment_window() {
    ExportSegment s;
    s.name = "Bridge sprint";
    s.start_time_seconds = 20;
    s.end_time_seconds = 40;
    s.start_distance_m = 200;
    s.end_distance_m = 400;
    s.distance = 200;
    s.elapsed_time = 20;
    s.pr_elapsed_time = 20;
    s.second_best_time = 24;
    s.has_ghost_data = true;
    return s;
}

TEST(SegmentExport, ProgressBarFollowsTheWindowAsInThePreview) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    auto track = telemetry::parse_telemetry_file(make_gpx("ride_70s.gpx", 70, 10.0));
    ASSERT_TRUE(track);
    ExportJob job = make_job({make_black_clip("black_60s.mp4", kW, kH, 60)}, 60.0, "segment_window.mp4");
    job.resolution = ExportResolution::custom(kW, kH);
    job.tracks.add_track(telemetry::TelemetryTrackEntry::create(
        *track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
    with_cycling(job);
    job.segments = {segment_window()};
    job.segment_theme = compositor::segment_overlay::modern_preset();
    const auto run_result = run_export(job);
    ASSERT_TRUE(run_result.result) << run_result.result.error().display();

    // Where the progress element sits, as the preview places it.
    compositor::renders::register_readout_renders();
    compositor::overlay::OverlayCanvas canvas(compositor::layout::overlay_layout::cycling_default_layout());
    canvas.set_video_dimensions(kW, kH);
    canvas.set_units(0);
    const auto& elements = canvas.layout.elements;
    const auto progress = std::find_if(elements.begin(), elements.end(), [](const auto& e) {
        return e.overlay_type == compositor::layout::OverlayType::SegmentProgress;
    });
    ASSERT_NE(progress, elements.end());
    const auto rect = canvas.element_rect(*progress, kW, kH, canvas.video_aspect_or_default());

    const auto frame_at = [&](double t) {
        auto rgb = frame_rgb(job.output_path, t);
        EXPECT_EQ(rgb.size(), static_cast<std::size_t>(kW * kH * 3));
        if (const auto png = corvanta::testing::review_png_path(fmt::format("segment_export_{}.png", t))) {
            run({"ffmpeg", "-v", "error", "-y", "-ss", fmt::format("{}", t), "-i", job.output_path.string(), "-frames:v", "1",
                 png->string()});
            std::printf("export frame at %g s: %s\n", t, png->c_str());
        }
        return look(
            [&](int x, int y) {
                const auto* p = &rgb[(static_cast<std::size_t>(y) * kW + x) * 3];
                return std::tuple<int, int, int>{p[0], p[1], p[2]};
            },
            rect);
    };
    EXPECT_EQ(frame_at(19).max_x, -1);
    EXPECT_EQ(frame_at(45).max_x, -1);
    const auto at30 = frame_at(30);
    ASSERT_GE(at30.max_x, 0);
    // The bar starts 0.18 H in and runs W - 0.36 H; half of it is covered at 300 m of 200..400 m.
    const float x0 = rect.x + 0.18f * rect.h;
    const float wi = rect.w - 0.36f * rect.h;
    EXPECT_NEAR(at30.min_x, x0, 3.0f);
    EXPECT_NEAR((static_cast<float>(at30.max_x) - x0) / wi, 0.5f, 0.06f);
    EXPECT_GT(at30.green, 20);  // the "-0:02" pill: ahead of the 24 s ghost

    // The preview's render pass, given the same state at 30 s, draws the same bar in the same place.
    service::segment_tracker::SegmentTracker tracker({segment_window()}, job.segment_theme);
    for (int i = 0; i <= 900; ++i) tracker.update(i / 30.0);
    canvas.set_has_segments(true);
    canvas.segment_state = tracker.state();
    canvas.set_current_time(30.0);
    auto sample = track->sample_at(30.0);
    ASSERT_TRUE(sample);
    canvas.set_current_sample(*sample);
    auto preview = compositor::drawing::PreviewFrame::create(kW, kH);
    ASSERT_TRUE(preview);
    compositor::overlay::render_canvas_overlays(canvas, *preview, kW, kH, {}, std::nullopt);
    if (const auto png = corvanta::testing::review_png_path("segment_preview_30.png")) {
        ASSERT_TRUE(preview->write_png(png->string()));
        std::printf("preview at 30 s: %s\n", png->c_str());
    }
    const auto px = preview->pixels();
    const auto seen = look(
        [&](int x, int y) {
            // Premultiplied B, G, R, A over black is what the export blends.
            const auto* p = px.data + static_cast<std::size_t>(y) * px.stride + static_cast<std::size_t>(x) * 4;
            return std::tuple<int, int, int>{p[2], p[1], p[0]};
        },
        rect);
    EXPECT_NEAR(seen.min_x, at30.min_x, 3);
    EXPECT_NEAR(seen.max_x, at30.max_x, 3);
    EXPECT_GT(seen.green, 20);
}

// A 100 x 100 document of opaque red for two seconds: the celebration the tests author.
constexpr const char* kRedCelebration =
    R"({"v":"5.5.2","fr":30,"ip":0,"op":60,"w":100,"h":100,"nm":"cheer","ddd":0,"assets":[],)"
    R"("layers":[{"ddd":0,"ind":1,"ty":4,"nm":"fill","sr":1,"ip":0,"op":60,"st":0,"ao":0,"bm":0,)"
    R"("ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]},)"
    R"("p":{"a":0,"k":[50,50,0]}},"shapes":[{"ty":"rc","d":1,"nm":"box","s":{"a":0,"k":[100,100]},)"
    R"("p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},{"ty":"fl","nm":"red","c":{"a":0,"k":[1,0,0,1]},)"
    R"("o":{"a":0,"k":100},"r":1}]}]})";

bool celebration_red(int r, int g, int b) { return r > 200 && g < 70 && b < 70; }

// What one element's rectangle shows: pixels drawn over the black clip and red celebration pixels.
struct Seen {
    int drawn = 0, red = 0;
};

template <class Pixel>
Seen seen_in(const Pixel& pixel, const compositor::drawing::RectF& r) {
    Seen s;
    for (int y = std::max(0, static_cast<int>(r.y)); y < static_cast<int>(r.y + r.h) && y < kH; ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < static_cast<int>(r.x + r.w) && x < kW; ++x) {
            const auto [red, green, blue] = pixel(x, y);
            if (red + green + blue > 45) ++s.drawn;  // the cards' dark panels count
            if (celebration_red(red, green, blue)) ++s.red;
        }
    return s;
}

// The whole sequence of one segment window from 20 to 40 s: the banner at 21 s, the progress bar
// at 30 s, the result card with its celebration at 41 s, in the export as on the preview.
TEST(SegmentExport, BannerProgressAndCelebratedResultAtTheirTimes) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    compositor::lottie::register_lottie_player();
    auto track = telemetry::parse_telemetry_file(make_gpx("ride_70s.gpx", 70, 10.0));
    ASSERT_TRUE(track);
    ExportJob job = make_job({make_black_clip("black_60s.mp4", kW, kH, 60)}, 60.0, "segment_sequence.mp4");
    job.resolution = ExportResolution::custom(kW, kH);
    job.tracks.add_track(telemetry::TelemetryTrackEntry::create(
        *track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
    with_cycling(job);
    job.segments = {segment_window()};
    job.segment_theme = compositor::segment_overlay::modern_preset();
    auto& celebration = job.segment_theme.result.celebration;
    celebration.kind = compositor::segment_overlay::CelebrationMode::Kind::Lottie;
    // Beside the card: drawn over it, an opaque document placed behind the card would hide it.
    celebration.lottie = compositor::segment_overlay::LottieCelebrationConfig{
        "cheer", {compositor::segment_overlay::CelebrationPosition::Kind::RightOfCard}, 0.5f};
    job.animation_sources = {{"cheer", std::make_shared<const std::string>(kRedCelebration), 1024, 1024}};
    const auto run_result = run_export(job);
    ASSERT_TRUE(run_result.result) << run_result.result.error().display();

    compositor::renders::register_readout_renders();
    compositor::overlay::OverlayCanvas canvas(compositor::layout::overlay_layout::cycling_default_layout());
    canvas.set_video_dimensions(kW, kH);
    canvas.set_file_frame(compositor::drawing::SizeF{float(kW), float(kH)});
    canvas.set_units(0);
    ASSERT_TRUE(canvas.load_lottie_animation("cheer", kRedCelebration, 1024, 1024));
    canvas.set_has_segments(true);
    using K = compositor::layout::OverlayType;
    const auto rect_of = [&](K kind) {
        const auto& elements = canvas.layout.elements;
        const auto it = std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.overlay_type == kind; });
        EXPECT_NE(it, elements.end());
        return canvas.element_rect(*it, kW, kH, canvas.video_aspect_or_default());
    };

    service::segment_tracker::SegmentTracker tracker({segment_window()}, job.segment_theme);
    int frame = 0;
    const auto banner = rect_of(K::SegmentBanner), progress = rect_of(K::SegmentProgress), result = rect_of(K::SegmentResult);
    // The banner's strip above the progress bar's rectangle, which the other cards never reach.
    const compositor::drawing::RectF banner_strip{banner.x, banner.y, banner.w, progress.y - banner.y};
    const compositor::drawing::RectF whole{0, 0, static_cast<float>(kW), static_cast<float>(kH)};
    struct Moment {
        double t;
        bool banner, progress, result;
    };
    for (const Moment m : {Moment{21, true, false, false}, Moment{30, false, true, false}, Moment{41, false, false, true}}) {
        // The export's frame.
        const auto rgb = frame_rgb(job.output_path, m.t);
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kW * kH * 3));
        if (const auto png = corvanta::testing::review_png_path(fmt::format("segment_sequence_{}.png", m.t))) {
            run({"ffmpeg", "-v", "error", "-y", "-ss", fmt::format("{}", m.t), "-i", job.output_path.string(), "-frames:v", "1",
                 png->string()});
            std::printf("export frame at %g s: %s\n", m.t, png->c_str());
        }
        const auto exported = [&](int x, int y) {
            const auto* p = &rgb[(static_cast<std::size_t>(y) * kW + x) * 3];
            return std::tuple<int, int, int>{p[0], p[1], p[2]};
        };

        // The preview's render pass with the same state at the same time.
        for (; frame <= static_cast<int>(m.t * 30); ++frame) tracker.update(frame / 30.0);
        canvas.segment_state = tracker.state();
        canvas.set_current_time(m.t);
        canvas.set_current_sample(*track->sample_at(m.t));
        auto preview = compositor::drawing::PreviewFrame::create(kW, kH);
        ASSERT_TRUE(preview);
        compositor::overlay::render_canvas_overlays(canvas, *preview, kW, kH, {}, std::nullopt);
        if (const auto preview_png = corvanta::testing::review_png_path(fmt::format("segment_sequence_preview_{}.png", m.t))) {
            ASSERT_TRUE(preview->write_png(preview_png->string()));
        }
        const auto px = preview->pixels();
        const auto previewed = [&](int x, int y) {
            const auto* p = px.data + static_cast<std::size_t>(y) * px.stride + static_cast<std::size_t>(x) * 4;
            return std::tuple<int, int, int>{p[2], p[1], p[0]};
        };

        // Both targets draw the same: as many lit and as many red pixels, give or take the encoding.
        const auto e = seen_in(exported, whole), p = seen_in(previewed, whole);
        EXPECT_NEAR(e.drawn, p.drawn, 0.05 * p.drawn + 50) << m.t;
        EXPECT_NEAR(e.red, p.red, 0.05 * p.red + 50) << m.t;
        // The banner slides in, the progress bar runs, the result card shows with its celebration.
        EXPECT_EQ(seen_in(exported, banner_strip).drawn > 200, m.banner) << m.t;
        EXPECT_EQ(look([&](int x, int y) { return exported(x, y); }, progress).max_x >= 0, m.progress) << m.t;
        // The card's lower half: the progress bar's card reaches into the element's upper part.
        const auto card = seen_in(exported, {result.x, result.y + result.h / 2, result.w, result.h / 2});
        EXPECT_EQ(card.drawn - card.red > 500, m.result) << m.t << ": " << card.drawn << " lit, " << card.red << " red";
        EXPECT_EQ(e.red > 500, m.result) << m.t;
    }
}

}  // namespace
}  // namespace corvanta::export_::job::testing
