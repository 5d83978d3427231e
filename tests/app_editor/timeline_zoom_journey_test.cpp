// The zoom strip above the timeline works from the first click, before the pointer has been over
// the timeline itself.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/editor_view_state.h"
#include "journey_steps.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class TimelineZoomJourney : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

// A clip and a longer ride opened, then only the strip's buttons: the label leaves 100% as the
// view narrows, and minus widens it again.
TEST_F(TimelineZoomJourney, StripButtonsZoomBothWaysWithoutTouchingTheTimeline) {
    opener->duration = 60;  // a clip the window fits below the highest zoom
    zenity.answer_video(make_clip("zoom_clip.mp4", 2));
    zenity.answer_telemetry(make_gpx("zoom_ride.gpx", 120));
    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    d.pump();

    const auto zoom = [&] { return d.state().editor.timeline_canvas.pixels_per_second; };
    const float fit = zoom();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(d.click("zoom.in"));
    d.pump();
    const float in = zoom();
    EXPECT_GT(in, fit);
    EXPECT_FALSE(d.find("100%")) << "the label still claims the whole timeline is in view";

    ASSERT_TRUE(d.click("zoom.out"));
    d.pump();
    EXPECT_LT(zoom(), in) << "minus did nothing after zooming in";
}

// A ride brought to a clip, and then another in its place through Replace Ride, leave the timeline
// as the clip's import fitted it: the clip stays as wide as the track, not a sliver beside an hour
// and a half of ride.
TEST_F(TimelineZoomJourney, ARideImportedOrReplacedKeepsTheClipAsWideAsTheImportShowedIt) {
    opener->duration = 30;
    zenity.answer_video(make_clip("kept_zoom_clip.mp4", 30));
    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
    d.advance(300ms, 10ms);
    const int fitted = drawn_clip_width(d);
    const auto widget = placed_and_shown(d, "timeline.widget");
    ASSERT_TRUE(widget);
    const float track = widget->first.width - ui::timeline::content_origin;
    ASSERT_GT(fitted, 0.9f * track) << "the clip's import should fit the clip to the track";

    const auto name = [&] { return d.state().document.track_manager.entries.at(0).name; };
    // The first ride an hour long; the second, in its place, 85 minutes.
    zenity.answer_telemetry(make_gpx("kept_zoom_first.gpx", 3600));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    d.advance(300ms, 10ms);
    EXPECT_NEAR(drawn_clip_width(d), fitted, 2) << "after the first ride";

    zenity.answer_telemetry(make_gpx("kept_zoom_second.gpx", 5100));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(answer_replace_ride(d));
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return name() == "kept_zoom_second.gpx"; }));
    d.advance(300ms, 10ms);
    EXPECT_NEAR(drawn_clip_width(d), fitted, 2) << "after Replace Ride";

    // The zoom strip still fits the whole timeline, ride and all, when asked.
    ASSERT_TRUE(d.click("zoom.fit"));
    d.advance(300ms, 10ms);
    EXPECT_LT(drawn_clip_width(d), fitted / 20);
}

// A ride opened on an empty timeline is shown whole: its bar ends inside the track.
TEST_F(TimelineZoomJourney, ARideOnAnEmptyTimelineIsShownWhole) {
    zenity.answer_telemetry(make_gpx("whole_ride.gpx", 5100));
    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    ASSERT_TRUE(d.click("Import Telemetry"));
    ASSERT_TRUE(
        run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.track_manager.entries.empty(); }));
    d.advance(300ms, 10ms);
    const auto widget = placed_and_shown(d, "timeline.widget");
    ASSERT_TRUE(widget);
    const int w = static_cast<int>(widget->first.width), h = static_cast<int>(widget->first.height);
    const auto& tc = d.state().editor.timeline_canvas;
    (void)ui::timeline::ensure_drawn(tc, ui::timeline::TimelineInteraction{}, w, h, 1);
    const auto& px = ui::timeline::cached_pixels(tc);
    ASSERT_EQ(px.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const auto ride_at = [&](int x) {  // the ride's orange, in the middle of its row
        const std::uint8_t* p = &px[(static_cast<std::size_t>(tc.bands().T + 20) * static_cast<std::size_t>(w) + x) * 4];
        return p[2] > 180 && p[0] < 120;  // B, G, R, A
    };
    const int track_left = static_cast<int>(ui::timeline::content_origin);
    EXPECT_TRUE(ride_at((track_left + w) / 2));
    EXPECT_FALSE(ride_at(w - 12)) << "the ride runs past the track's end";  // beyond the end bracket
}

}  // namespace
}  // namespace corvanta::app
