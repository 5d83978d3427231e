// The GPU looks that react to the rider's speed read it as a share of the sport's top speed, the
// same share in the preview and in the exported file: a runner at full pace and a cyclist at full
// speed draw the same speed trail, a cyclist at the runner's pace a weaker one. A speedometer
// whose look shows the speed as a readout leaves the frames without a speed; the dial looks draw.
#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <gtest/gtest.h>

#include "app/state/export_session_state.h"
#include "common/review_png.h"
#include "editor_gestures.h"
#include "export_driving.h"
#include "export_video_step.h"
#include "gpu_layer_picture.h"
#include "journey_steps.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::ElementId;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

constexpr int kW = 640, kH = 360;

Region region_of(const compositor::drawing::RectF& r, float x, float y, float w, float h) {
    return {std::max(0, int(x + r.x)), std::max(0, int(y + r.y)), std::min(int(x + w), int(x + r.x + r.w + 1)),
            std::min(int(y + h), int(y + r.y + r.h + 1))};
}

// The element's rectangle on a w x h picture placed at (x, y).
Region element_box(const AppState& s, const OverlayElement& e, float w, float h, float x = 0, float y = 0) {
    const auto& canvas = s.overlay_canvas;
    return region_of(canvas.element_rect(e, w, h, canvas.video_aspect_or_default()), x, y, w, h);
}

// What a speed trail added from the drawer shows for a ride: the preview's layer at a playhead of
// 1 s, and the exported file's frames at 0.5 s and 1.5 s.
struct TrailShown {
    std::string preview;  // window-sized RGBA
    Region on_preview;
    int window_width = 0;
    std::array<std::string, 2> frames;  // RGB, kW x kH
    Region in_frame;
};

// An editor over the kW x kH grey clip `clip_name` with a steady ride of the sport opened on it,
// its exports going to `folder`; null when a step failed.
class GreyRideJourney : public GpuLayerJourney {
protected:
    std::unique_ptr<JourneyDriver> open_ride(const std::string& clip_name, const std::string& slug, int seconds,
                                             telemetry::SportType sport, double mps) {
        const fs::path clip = grey_clip(clip_name, seconds);
        EXPECT_FALSE(clip.empty());
        if (clip.empty()) return nullptr;
        opener->duration = seconds;
        opener->width = kW, opener->height = kH;
        folder = test_home() / slug;
        auto d = std::make_unique<JourneyDriver>(journey_editor(opener, quick_exports_into(folder)));
        open_clip_and_ride(*d, zenity, clip, moving_ride(slug + ".gpx", sport, mps));
        if (::testing::Test::HasFatalFailure()) return nullptr;
        return d;
    }
    fs::path folder;
};

class SpeedTrailRatio : public GreyRideJourney {
protected:
    // Opens a clip and a steady ride of the sport and speed, adds a Speed Trail and exports.
    void show(const std::string& name, telemetry::SportType sport, double mps, TrailShown& out) {
        const auto driver = open_ride("trail_ratio.mp4", "trail_ratio_" + name, 2, sport, mps);
        ASSERT_TRUE(driver);
        JourneyDriver& d = *driver;
        ASSERT_TRUE(d.click("rail_Overlays"));
        ASSERT_TRUE(add_from_drawer(d, "Speed Trail"));
        ElementId id;
        for (const auto& e : d.state().document.overlay.layout.elements)
            if (e.overlay_type == OverlayType::SpeedTrail && e.visible) id = e.id;
        ASSERT_FALSE(id == ElementId{});
        const auto one_second = ruler_point(d, 1.0);
        ASSERT_TRUE(one_second);
        d.click(*one_second);
        d.advance(200ms, 10ms);

        const std::string layer = "preview.trail." + id.to_string();
        ASSERT_TRUE(d.find(layer)) << name << ": the preview draws no speed trail";
        out.preview = gpu_layer_picture(d, layer);
        const auto area = placed(d, layer);
        ASSERT_TRUE(area);
        const auto* e = element_of(d.state(), id);
        ASSERT_TRUE(e);
        out.on_preview = element_box(d.state(), *e, area->width, area->height, area->x, area->y);
        out.window_width = int(d.runtime().window().width);
        corvanta::testing::write_review_png_over("trail_ratio_" + name + ".png", {out.preview.begin(), out.preview.end()},
                                                 out.window_width, int(d.runtime().window().height), {0x40, 0x40, 0x40});
        out.in_frame = element_box(d.state(), *e, kW, kH);

        const fs::path file = export_video(d, folder / "trail.mp4");
        ASSERT_FALSE(file.empty());
        for (std::size_t i = 0; i < out.frames.size(); ++i) {
            out.frames[i] = frame_at(file, 0.5 + double(i), kW, kH);
            ASSERT_EQ(out.frames[i].size(), std::size_t(kW * kH * 3));
        }
    }

    // The trail's pixels in a file's frame i (what differs from the clip's grey; no other element
    // of the layout lies in its box).
    static int lit_in_file(const TrailShown& a, std::size_t i) {
        return differing_pixels(a.frames[i], std::string(a.frames[i].size(), char(0x40)), kW, 3, a.in_frame);
    }
    static int lit_on_preview(const TrailShown& a) { return inked_pixels(a.preview, a.window_width, a.on_preview); }
};

TEST_F(SpeedTrailRatio, ARunnerAtFullPaceDrawsTheTrailOfACyclistAtFullSpeed) {
    using telemetry::SportType;
    // 7.5 m/s is past a runner's top speed, 18 m/s past a cyclist's: both trails are full.
    TrailShown runner, cyclist, cyclist_at_running_pace;
    ASSERT_NO_FATAL_FAILURE(show("runner", SportType::Running, 7.5, runner));
    ASSERT_NO_FATAL_FAILURE(show("cyclist", SportType::Cycling, 18.0, cyclist));
    ASSERT_NO_FATAL_FAILURE(show("cyclist_slow", SportType::Cycling, 7.5, cyclist_at_running_pace));

    const int full = lit_on_preview(runner), weak = lit_on_preview(cyclist_at_running_pace);
    const int apart = differing_pixels(runner.preview, cyclist.preview, runner.window_width, 4, runner.on_preview);
    std::printf("preview: %d trail pixels, %d for a cyclist at running pace; full trails differ in %d\n", full, weak, apart);
    EXPECT_GT(full, 100) << "the preview draws no trail";
    EXPECT_LT(apart, 10) << "the preview draws a runner at full pace unlike a cyclist at full speed";
    EXPECT_LT(weak, full / 2) << "the preview draws a cyclist at running pace as a runner at full pace";
    for (std::size_t i = 0; i < runner.frames.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame at " << 0.5 + double(i) << " s");
        const int lit = lit_in_file(runner, i), lit_weak = lit_in_file(cyclist_at_running_pace, i);
        const int file_apart = differing_pixels(runner.frames[i], cyclist.frames[i], kW, 3, runner.in_frame);
        std::printf("file at %.1f s: %d trail pixels, %d for a cyclist at running pace; full trails differ in %d\n",
                    0.5 + double(i), lit, lit_weak, file_apart);
        EXPECT_GT(lit, 100) << "the file has no trail";
        EXPECT_LT(file_apart, 20) << "the file draws a runner at full pace unlike a cyclist at full speed";
        EXPECT_LT(lit_weak, lit / 2) << "the file draws a cyclist at running pace as a runner at full pace";
    }
}

// A speedometer look chosen in the inspector, over a ride moved 2 s later than the clip: the
// first frames have no sample. The looks that show the speed as a readout leave those frames
// alone; the dial looks draw their dial. Once the ride starts every look draws.
struct WithoutSpeed {
    const char* look;
    bool draws_without_speed;
};
void PrintTo(const WithoutSpeed& c, std::ostream* os) { *os << c.look; }

class SpeedometerWithoutSpeed : public GreyRideJourney, public ::testing::WithParamInterface<WithoutSpeed> {};

TEST_P(SpeedometerWithoutSpeed, OnlyTheDialLooksDrawBeforeTheRideStarts) {
    const auto& c = GetParam();
    const std::string name = c.look;
    std::string slug;
    for (const char ch : name) slug += ch == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(ch)));
    const auto driver = open_ride("without_speed.mp4", "without_speed_" + slug, 3, telemetry::SportType::Cycling, 8.0);
    ASSERT_TRUE(driver);
    JourneyDriver& d = *driver;
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(d.click("timeline.nudge.+1.0"));

    const ElementId id = speed_gauge_in_look(d, c.look);
    ASSERT_FALSE(id == ElementId{}) << "no " << c.look << " look in the speed gauge's inspector";
    const auto* e = element_of(d.state(), id);
    ASSERT_TRUE(e);
    // The readout looks draw beyond the element: wider for their glow, taller for the reflection.
    const auto r = d.state().overlay_canvas.element_rect(*e, kW, kH, d.state().overlay_canvas.video_aspect_or_default());
    const Region box{std::max(0, int(r.x - 0.18f * r.w) - 2), std::max(0, int(r.y) - 2),
                     std::min(kW, int(r.x + 1.18f * r.w) + 2), std::min(kH, int(r.y + 1.3f * r.h) + 2)};
    const fs::path file = export_video(d, folder / "speedometer.mp4");
    ASSERT_FALSE(file.empty());

    const std::string grey(std::size_t(kW * kH * 3), char(0x40));
    const std::string before = frame_at(file, 0.5, kW, kH), riding = frame_at(file, 2.5, kW, kH);
    ASSERT_EQ(before.size(), grey.size());
    ASSERT_EQ(riding.size(), grey.size());
    const int drawn_before = differing_pixels(before, grey, kW, 3, box), drawn_riding = differing_pixels(riding, grey, kW, 3, box);
    std::printf("%s: %d pixels drawn before the ride, %d riding\n", c.look, drawn_before, drawn_riding);
    EXPECT_GT(drawn_riding, 300) << "the look is missing once the ride has a speed";
    if (c.draws_without_speed)
        EXPECT_GT(drawn_before, 300) << "the dial is missing without a speed";
    else
        EXPECT_LT(drawn_before, 20) << "the readout look draws without a speed";
}

INSTANTIATE_TEST_SUITE_P(Looks, SpeedometerWithoutSpeed,
                         ::testing::Values(WithoutSpeed{"3D Digital", false}, WithoutSpeed{"Retro Pixel", false},
                                           WithoutSpeed{"Apex Chronograph", true}, WithoutSpeed{"Flight Corridor", true}),
                         [](const auto& info) {
                             std::string n;
                             for (const char ch : std::string(info.param.look))
                                 if (ch != ' ') n += ch;
                             return n;
                         });

}  // namespace
}  // namespace corvanta::app
