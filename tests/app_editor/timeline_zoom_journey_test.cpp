// The zoom strip above the timeline works from the first click, before the pointer has been over
// the timeline itself.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/editor_view_state.h"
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

}  // namespace
}  // namespace corvanta::app
