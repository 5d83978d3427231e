// Reframing a camera's 360 recording in the preview, as a user does it: R, a drag on the picture,
// Space and a drag to steer, a Move dragged from the Moves tab onto the picture, the steering feel.
// The file dialog is the stand-in `zenity`; the preview player is scripted and its media time is
// moved by the test as playback would move it.
#include "reframe_journey.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/camera_edit_state.h"
#include "app/state/project_lifecycle_state.h"
#include "preferences/preferences_file.h"
#include "text_format/time_text.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

constexpr const char* kAimHint =
    "Drag to aim \xC2\xB7 Space, then drag to steer live \xC2\xB7 Scroll to zoom \xC2\xB7 Right-click for more";
constexpr const char* kSteeringHint = "Steering \xC2\xB7 Let go to make it a Shot \xC2\xB7 Esc cancels";

TEST(ReframeJourney, AimSteerDropAMoveAndChooseTheFeelFromThePreview) {
    ReframeJourney j;
    auto& d = j.d;
    const fs::path recording = camera_recording("VID_20240602_090000_00_011.insv", true, 12);
    j.open(recording);
    ASSERT_TRUE(d.state().camera.rigs.count(recording));

    // Reframing off: the picture offers only the Reframe button.
    ASSERT_TRUE(d.find("Reframe  R"));
    EXPECT_FALSE(d.find(kAimHint));
    d.key('r');
    for (const char* text : {"Reframe on \xC2\xB7 Done", kAimHint, "Steering", "Smooth", "Normal", "Lively", "\xC2\xBD Speed  H",
                             "Me  1", "Wide  6", "Looking: Ahead \xC2\xB7 0\xC2\xB0"})
        EXPECT_TRUE(d.find(text)) << text;

    // Aim: a drag on the picture makes a Shot at the playhead and turns it.
    const ui::Point p = j.picture();
    j.drag(p, {p.x - 200, p.y}, 8);
    ASSERT_EQ(j.shots().size(), 1u);
    EXPECT_GT(j.shots()[0].view.yaw_deg, 10.0);  // dragged left: the camera turned right
    EXPECT_TRUE(d.find("Looking: " + j.shots()[0].name));

    // Steer: Space plays, a press and drag in free room records a take, letting go keeps it.
    *j.opener->log->media_time = 6;
    d.advance(120ms, 10ms);
    d.key(ui::keys::Space);
    ASSERT_TRUE(d.state().is_playing());
    const ui::Point q{p.x, p.y + 40};  // a press soon after the last on the same spot would be a double-click
    d.input(ui::PointerMoved{q});
    d.input(ui::PointerPressed{q, ui::MouseButton::Left});
    ASSERT_TRUE(d.state().camera.steer_take);
    EXPECT_TRUE(d.find(kSteeringHint));
    const double start_yaw = d.state().camera.steer_take->follower.target.yaw_deg;
    d.input(ui::PointerMoved{q});  // the pointer has not moved: the camera does not turn
    EXPECT_NEAR(d.state().camera.steer_take->follower.target.yaw_deg, start_yaw, 1e-9);
    j.play_for(2.0, [&](int i) { d.input(ui::PointerMoved{{q.x + 6.0f * static_cast<float>(i), q.y}}); });
    d.input(ui::PointerReleased{{q.x + 360, q.y}, ui::MouseButton::Left});
    EXPECT_FALSE(d.state().camera.steer_take);
    ASSERT_EQ(j.shots().size(), 2u);
    EXPECT_EQ(j.shots()[1].style, timeline::ShotCurve::Glide);
    EXPECT_LT(j.shots()[1].stops.empty() ? j.shots()[1].view.yaw_deg : j.shots()[1].stops.back().view.yaw_deg, -10.0);
    d.key(ui::keys::Space);
    ASSERT_FALSE(d.state().is_playing());

    // A Move from the Moves tab, dragged onto the picture: its chip follows, the drop places it.
    *j.opener->log->media_time = 10;
    d.advance(120ms, 10ms);
    ASSERT_TRUE(d.click("Moves"));
    const auto row = d.centre("Glance");
    ASSERT_TRUE(row);
    d.input(ui::PointerMoved{*row});
    d.input(ui::PointerPressed{*row, ui::MouseButton::Left});
    for (int i = 1; i <= 6; ++i) {
        const ui::Point at{row->x + (p.x - row->x) * i / 6, row->y + (p.y - row->y) * i / 6};
        d.input(ui::PointerMoved{at});
    }
    ASSERT_TRUE(d.find("move_drag.chip"));
    ASSERT_TRUE(d.find("Glance"));
    const auto& placement = d.state().camera.move_drag->placement;
    ASSERT_TRUE(placement && std::holds_alternative<SingleClipPlacement>(*placement));
    const double starts = std::get<SingleClipPlacement>(*placement).t0;
    EXPECT_NEAR(starts, 10, 1.0);
    EXPECT_TRUE(d.find("Starts at " + text_format::format_timecode_centiseconds(starts)));
    d.input(ui::PointerReleased{p, ui::MouseButton::Left});
    EXPECT_FALSE(d.find("move_drag.chip"));
    ASSERT_EQ(j.shots().size(), 3u);
    EXPECT_EQ(j.shots()[2].name, "Glance");

    // The steering feel is the user's: kept in the preferences.
    d.advance(5s, 100ms);  // the notice of the drop has gone from over the controls
    ASSERT_TRUE(d.click("Lively"));
    EXPECT_EQ(d.state().preferences.ui.steer_feel, project::SteerFeel::Lively);
    const auto prefs = preferences::load_preferences();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->ui.steer_feel, project::SteerFeel::Lively);

    // H slows steering down; R leaves reframing.
    d.key('h');
    EXPECT_TRUE(d.state().camera.half_speed);
    d.key('r');
    EXPECT_TRUE(d.find("Reframe  R"));
    EXPECT_FALSE(d.find("Reframe on \xC2\xB7 Done"));
}

TEST(ReframeJourney, EscapeDropsATakeAndAMoveDragWithoutAShot) {
    ReframeJourney j;
    auto& d = j.d;
    j.open(camera_recording("VID_20240602_093000_00_012.insv", true, 12));
    d.key('r');
    const ui::Point p = j.picture();
    *j.opener->log->media_time = 2;
    d.advance(120ms, 10ms);
    d.key(ui::keys::Space);
    d.input(ui::PointerMoved{p});
    d.input(ui::PointerPressed{p, ui::MouseButton::Left});
    ASSERT_TRUE(d.state().camera.steer_take);
    j.play_for(1.5, [&](int i) { d.input(ui::PointerMoved{{p.x - 5.0f * static_cast<float>(i), p.y}}); });
    d.key(ui::keys::Escape);
    EXPECT_FALSE(d.state().camera.steer_take);
    EXPECT_TRUE(j.shots().empty());
    EXPECT_TRUE(d.find("Steering cancelled"));
    d.key(ui::keys::Space);

    ASSERT_TRUE(d.click("Moves"));
    const auto row = d.centre("Look Back");
    ASSERT_TRUE(row);
    d.input(ui::PointerMoved{*row});
    d.input(ui::PointerPressed{*row, ui::MouseButton::Left});
    d.input(ui::PointerMoved{{row->x + 2, row->y}});
    d.input(ui::PointerMoved{{row->x + 40, row->y + 30}});
    ASSERT_TRUE(d.find("move_drag.chip"));
    EXPECT_TRUE(d.find("Drop on the Camera lane or the picture"));
    d.key(ui::keys::Escape);
    EXPECT_FALSE(d.find("move_drag.chip"));
    d.input(ui::PointerMoved{p});
    d.input(ui::PointerReleased{p, ui::MouseButton::Left});
    EXPECT_TRUE(j.shots().empty());
}

// "Reset view" of the reframing controls takes away the Shot aiming the camera at the playhead;
// where no Shot aims it, it brings the clip's own view back to straight ahead.
TEST(ReframeJourney, ResetViewRemovesTheShotAtThePlayheadElseStraightensTheClipsView) {
    ReframeJourney j;
    auto& d = j.d;
    j.open(camera_recording("VID_20240602_094500_00_014.insv", true, 12));
    d.key('r');
    const ui::Point p = j.picture();
    j.drag(p, {p.x - 200, p.y}, 8);
    ASSERT_EQ(j.shots().size(), 1u);
    ASSERT_TRUE(d.click("Reset view"));
    EXPECT_TRUE(j.shots().empty());
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_label(), "Delete Shot");

    // Zoomed with the wheel and no Shot at the playhead, the clip's own view has moved.
    d.input(ui::PointerMoved{p});
    d.input(ui::WheelScrolled{p, 0, -3, false});
    const auto& base = [&]() -> const timeline::CameraView& { return d.state().document.timeline.clips.at(0).reframe->base; };
    ASSERT_GT(base().hfov_deg, 100.0);
    ASSERT_TRUE(d.click("Reset view"));
    EXPECT_DOUBLE_EQ(base().yaw_deg, 0.0);
    EXPECT_DOUBLE_EQ(base().pitch_deg, 0.0);
    EXPECT_DOUBLE_EQ(base().roll_deg, 0.0);
    EXPECT_DOUBLE_EQ(base().hfov_deg, 100.0);
    EXPECT_DOUBLE_EQ(base().lens, 0.0);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_label(), "Reset view");
    EXPECT_TRUE(j.shots().empty());
}

TEST(ReframeJourney, ARecordingWhoseCameraDataCannotBeReadSaysSoAndTakesNoShots) {
    ReframeJourney j;
    auto& d = j.d;
    const fs::path recording = camera_recording("VID_20240602_100000_00_013.insv", false, 12);
    j.open(recording);
    ASSERT_TRUE(d.state().camera.failed_recordings.count(recording));
    EXPECT_TRUE(d.find("Couldn't read the 360 data in this recording"));
    d.advance(5s, 100ms);  // the toast has gone; the preview still says it
    EXPECT_TRUE(d.find("Couldn't read the 360 data in this recording"));
    EXPECT_FALSE(d.find("Reframe  R")) << "no camera edits to offer";
    for (std::int32_t key : {'1', '4', '7'}) d.key(key);
    EXPECT_TRUE(j.shots().empty());
}

// The camera's keys (R reframes, 1-6 place a preset Shot, 7-0 a saved Move) act on a 360 clip
// only: over an ordinary clip they leave the editor, the clip and the undo history as they were.
TEST(ReframeJourney, TheCameraKeysDoNothingOnAnOrdinaryClip) {
    ReframeJourney j;
    auto& d = j.d;
    j.zenity.answer_video(make_clip("ordinary_ride.mp4", 12));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
    d.advance(100ms, 10ms);
    const auto& clip = [&]() -> const timeline::Clip& { return d.state().document.timeline.clips.at(0); };
    ASSERT_FALSE(clip().reframe);
    const auto depth = d.state().lifecycle.undo_manager.undo_depth();
    const bool unsaved = d.state().lifecycle.has_unsaved_changes;

    for (std::int32_t key : {'r', '1', '4', '6', '7', '0'}) d.key(key);
    EXPECT_FALSE(d.state().camera.steer_mode);
    EXPECT_FALSE(d.find("Reframe on \xC2\xB7 Done"));
    EXPECT_FALSE(d.find(kAimHint));
    EXPECT_FALSE(clip().reframe);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth);
    EXPECT_EQ(d.state().lifecycle.has_unsaved_changes, unsaved);
}

}  // namespace
}  // namespace corvanta::app
