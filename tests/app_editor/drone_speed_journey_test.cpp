// A drone's clip with its subtitle file beside it, thirty cues a second and no speeds in them (as
// the newer drones write it): the preview's gauges read the drone's speed and climb, not zeros
// because each cue lies a few decimetres from the last.
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

#include "editor_gestures.h"
#include "export_driving.h"
#include "journey_steps.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

TEST(DroneSpeedJourney, AClipWithThirtyCuesASecondShowsItsSpeedAndClimb) {
    constexpr int kSeconds = 4;
    constexpr double kSpeed = 5.0, kClimb = 1.0;  // m/s north, m/s up
    const fs::path clip = grey_clip("DJI_0011.MP4", kSeconds);
    ASSERT_FALSE(clip.empty());
    {
        std::ofstream srt(fs::path(clip).replace_extension(".SRT"));
        const double metre = 1.0 / 111194.92664455873;
        for (int i = 0; i < kSeconds * 30; ++i) {
            const double t = i / 30.0;
            const int ms = int(std::lround(t * 1000)), next = int(std::lround((i + 1) / 30.0 * 1000));
            srt << fmt::format(
                "{}\n00:00:{:02d},{:03d} --> 00:00:{:02d},{:03d}\n<font size=\"28\">FrameCnt: {}, DiffTime: 33ms\n"
                "2024-06-05 10:20:{:02d}.{:03d}\n[iso: 100] [shutter: 1/500.0] [fnum: 2.8] [ev: 0] [latitude: {:.7f}] "
                "[longitude: 8.0000000] [rel_alt: {:.3f} abs_alt: {:.3f}] </font>\n\n",
                i + 1, ms / 1000, ms % 1000, next / 1000, next % 1000, i + 1, 30 + ms / 1000, ms % 1000,
                47.0 + kSpeed * t * metre, 10 + kClimb * t, 500 + kClimb * t);
        }
    }
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = kSeconds;
    opener->width = 640, opener->height = 360;
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener));
    zenity.answer_video(clip);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));

    for (const double t : {1.5, 2.5, 3.5}) {
        const auto at = ruler_point(d, t);
        ASSERT_TRUE(at);
        d.click(*at);
        d.advance(100ms, 10ms);
        const auto& sample = d.state().overlay_canvas.current_sample;
        ASSERT_TRUE(sample && sample->speed_mps && sample->vertical_speed_mps) << t;
        EXPECT_NEAR(*sample->speed_mps, kSpeed, 0.3) << "the speed shown at " << t << " s";
        EXPECT_NEAR(*sample->vertical_speed_mps, kClimb, 0.1) << "the climb shown at " << t << " s";
    }
}

}  // namespace
}  // namespace corvanta::app
