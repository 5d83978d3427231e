// A camera's 360 recording through the window: Reframe mode ends with the project, and a recording
// whose 360 data cannot be read is offered no Shot on the Camera lane.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "menu_driving.h"
#include "reframe_journey.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

constexpr const char* kReframeOn = "Reframe on \xC2\xB7 Done";

// Opens the recordings at once through Open Video and waits until the camera data of each was read
// or refused.
void open_all(ReframeJourney& j, const std::vector<fs::path>& recordings) {
    j.zenity.answer_videos(recordings);
    ASSERT_TRUE(j.d.click("Open Video"));
    ASSERT_TRUE(run_until(j.d, [&](const AppState& s) {
        for (const auto& r : recordings)
            if (!s.camera.rigs.count(r) && !s.camera.failed_recordings.count(r)) return false;
        return s.document.timeline.clips.size() == recordings.size();
    }));
    j.d.advance(100ms, 10ms);
}
// The playhead put at `t` by a click on the timeline's ruler.
void playhead_to(ReframeJourney& j, double t) {
    const ui::Rect r = j.rect_of("timeline.widget");
    j.d.click({r.x + j.d.state().editor.timeline_canvas.x_of(t), r.y + 6});
    j.d.advance(100ms, 10ms);
}
// The Camera lane's "+" (the lane's header, left of the tracks).
void press_lane_plus(ReframeJourney& j) {
    const ui::Rect r = j.rect_of("timeline.widget");
    j.d.click({r.x + 92, r.y + 92});
    j.d.advance(100ms, 10ms);
}

TEST(Recording360, ReframeModeEndsWithTheProject) {
    const fs::path recording = camera_recording("VID_20240602_120000_00_021.insv", true, 12);
    ReframeJourney j;
    auto& d = j.d;
    j.open(recording);
    press(d, 'r');
    ASSERT_TRUE(d.state().camera.steer_mode);
    ASSERT_TRUE(d.find(kReframeOn));
    ASSERT_TRUE(click_menu(d, "File", "New Project"));
    ASSERT_TRUE(d.state().lifecycle.show_unsaved_dialog);
    ASSERT_TRUE(d.click("unsaved.dont_save"));
    ASSERT_EQ(d.state().screen, Screen::Welcome);
    EXPECT_FALSE(d.state().camera.steer_mode);

    open_all(j, {recording});  // its camera data is known already: the wait is for the clip
    EXPECT_FALSE(d.state().camera.steer_mode);
    EXPECT_FALSE(d.find(kReframeOn));
    EXPECT_TRUE(d.find("Reframe  R"));
}

TEST(Recording360, TheCameraLaneOffersNoShotOnARecordingWhoseDataCannotBeRead) {
    // First a recording without the camera's records, then one with them.
    const fs::path unreadable = camera_recording("VID_20240602_100000_00_013.insv", false, 6);
    const fs::path readable = camera_recording("VID_20240602_110000_00_014.insv", true, 6);
    ReframeJourney j;
    auto& d = j.d;
    open_all(j, {unreadable, readable});
    ASSERT_TRUE(d.state().camera.failed_recordings.count(unreadable));
    ASSERT_TRUE(d.state().camera.rigs.count(readable));
    const auto& clips = d.state().document.timeline.clips;
    ASSERT_EQ(clips.size(), 2u);
    const double on_unreadable = clips[0].timeline_start + clips[0].duration / 2;
    const double on_readable = clips[1].timeline_start + clips[1].duration / 2;

    playhead_to(j, on_unreadable);
    ASSERT_NEAR(d.state().playhead_time, on_unreadable, 0.2);
    EXPECT_TRUE(d.find("Couldn't read the 360 data in this recording"));
    press_lane_plus(j);
    EXPECT_FALSE(d.state().editor.timeline_context_menu) << "a menu of Shots that cannot be made";
    EXPECT_FALSE(d.find("Add Shot: Me"));

    playhead_to(j, on_readable);
    press_lane_plus(j);
    ASSERT_TRUE(d.find("Add Shot: Me"));
    ASSERT_TRUE(d.click("Add Shot: Me"));
    EXPECT_EQ(d.state().document.timeline.clips[1].reframe->shots.size(), 1u);
}

TEST(Recording360, ARecordingWhoseDataCannotBeReadAloneHasNoCameraLane) {
    const fs::path unreadable = camera_recording("VID_20240602_130000_00_015.insv", false, 6);
    ReframeJourney j;
    auto& d = j.d;
    j.open(unreadable);
    ASSERT_TRUE(d.state().camera.failed_recordings.count(unreadable));
    EXPECT_FALSE(d.state().editor.timeline_canvas.has_camera_lane);
    press_lane_plus(j);
    EXPECT_FALSE(d.find("Add Shot: Me"));
    EXPECT_FALSE(d.state().editor.timeline_context_menu);
}

}  // namespace
}  // namespace corvanta::app
