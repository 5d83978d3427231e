// 360 camera editing through the update function: aiming and zooming on the picture.
#include "app/state/camera_edit_state.h"
#include "app/subscriptions.h"
#include "camera_fixture.h"

namespace corvanta::app::editing_testing {
namespace {

using namespace camera_testing;

// ---- the picture ----

TEST_F(Camera360, DraggingThePictureTurnsTheShotByItsFieldOfView) {
    // dx and dy are the drag in pixels. The lens and pitch are set on the Shot before the drag,
    // and a lens of 1 with pitch -90 is the planet view.
    struct Case {
        float width, height, dx, dy;
        double lens, pitch;
        double yaw_after, pitch_after;
    };
    // The Shot's view is 100 degrees wide, so 19.2 of 1920 px turn it by 1 degree, and dragging
    // right lowers the yaw from -90 to -91. In the 2560 by 1080 area the 16:9 picture is 1080 * 16
    // / 9 = 1920 px wide, so the same drag gives the same turn.
    const Case cases[] = {
        {1920, 1080, 19.2f, 0, 0, 0, -91, 0},   {2560, 1080, 19.2f, 0, 0, 0, -91, 0},  // letterboxed: the effective width is 1920
        {1920, 1080, 0, 5000, 0, 0, -90, 89},                                          // pitch stops at 89
        {1920, 1080, 0, -5000, 0, 0, -90, -89}, {1920, 1080, 0, 500, 1, -90, -90, -90},  // a planet view keeps its pitch
    };
    for (const auto& c : cases) {
        // Starts each row from a fresh state; without it the undo depth would add up from row to
        // row.
        SetUp();
        shots(0) = {shot("Left", 3, 4)};
        shots(0)[0].view.lens = c.lens;
        shots(0)[0].view.pitch_deg = c.pitch;
        // The Shot holds from 3 to 7 s, so at 4 s the drag edits this Shot rather than placing a
        // new one.
        playhead(4);
        camera(s, C::PointerPressed{100, 100, c.width, c.height});
        camera(s, C::PointerMoved{100 + c.dx, 100 + c.dy});
        camera(s, C::PointerReleased{});
        EXPECT_NEAR(shots(0)[0].view.yaw_deg, c.yaw_after, 1e-4);
        EXPECT_NEAR(shots(0)[0].view.pitch_deg, c.pitch_after, 1e-4);
        // A drag that turned nothing (a planet view dragged up and down) leaves no step.
        const bool turned = c.yaw_after != -90 || c.pitch_after != c.pitch;
        EXPECT_EQ(undo_depth(s), turned ? 1u : 0u);
        EXPECT_EQ(undo_label(s), turned ? "Aim Shot" : "");
    }
}

TEST_F(Camera360, DraggingOutsideEveryShotPlacesOneLookShot) {
    playhead(2);
    camera(s, C::PointerPressed{100, 100, 1920, 1080});
    // The first move places the Shot and the later ones turn that same Shot, so the whole drag is
    // a single "Add Shot" step.
    for (float x : {110.f, 120.f, 130.f}) camera(s, C::PointerMoved{x, 100});
    ASSERT_EQ(shots(0).size(), 1u);
    EXPECT_EQ(shots(0)[0].name, "Look");
    EXPECT_EQ(undo_depth(s), 1u);
    EXPECT_EQ(undo_label(s), "Add Shot");

    SetUp();
    // A's window ends at 0 + 2 + 1 = 3 s and B's starts at 5 - 1 = 4 s. The playhead at 3.5 s is
    // outside both, but the gap is too short for another Shot.
    shots(0) = {shot("A", 0, 2, 0, 1), shot("B", 5, 1)};  // 1 s between windows: no room
    playhead(3.5);
    camera(s, C::PointerPressed{100, 100, 1920, 1080});
    camera(s, C::PointerMoved{130, 100});
    EXPECT_EQ(shots(0).size(), 2u);
    // The refused drag is dropped at once, so further moves of the same press do not try again.
    EXPECT_FALSE(s.camera.picture.pointer_down);
    EXPECT_EQ(undo_depth(s), 0u);
}

TEST_F(Camera360, WheelZoomsByATenthPerNotchInOneStep) {
    struct Case {
        std::vector<C::Wheel> wheel;
        double hfov;
    };
    // The view starts 100 degrees wide. Three notches out give 100 * 1.1^3 = 133.1, and 120 px at
    // 40 px to the notch are the same three. One notch in divides by 1.1 instead of taking off a
    // tenth, so a notch each way cancels out.
    const Case cases[] = {
        {{{-1, false}, {-1, false}, {-1, false}}, 133.1},
        {{{-120, true}}, 133.1},  // 40 px to the notch
        {{{1, false}}, 100 / 1.1},
    };
    for (const auto& c : cases) {
        SetUp();
        for (const auto& w : c.wheel) camera(s, w);
        EXPECT_NEAR(reframe(0).base.hfov_deg, c.hfov, 1e-9);
        EXPECT_EQ(undo_depth(s), 1u);
        EXPECT_EQ(undo_label(s), "Zoom");
    }
}

TEST_F(Camera360, BaseViewEditsKeepTheirLabelsAndLeaveShotsAlone) {
    struct Case {
        CameraMessage message;
        const char* label;
        std::function<void(const timeline::ClipReframe&)> check;
    };
    // Choosing lens 2 replaces the whole base view: it looks straight down at 300 degrees. A zoom
    // of 500 is held to 150 with the ordinary lens.
    const Case cases[] = {
        {C::SetBaseLens{2}, "Change lens",
         [](const auto& r) {
             EXPECT_EQ(r.base, (CameraView{0, -90, 0, 300, 1}));
         }},
        {C::SetBaseZoom{500}, "Zoom", [](const auto& r) { EXPECT_EQ(r.base.hfov_deg, 150); }},
        {C::SetLevelHorizon{false}, "Level horizon", [](const auto& r) { EXPECT_FALSE(r.level_horizon); }},
    };
    for (const auto& c : cases) {
        SetUp();
        shots(0) = {shot("Left", 5, 2)};
        camera(s, c.message);
        EXPECT_EQ(undo_label(s), c.label);
        c.check(reframe(0));
        EXPECT_EQ(shots(0).size(), 1u);
    }

    SetUp();
    reframe(0).base = {40, 5, 0, 120, 0};
    reframe(0).level_horizon = false;
    // The second clip gets a direction and a Shot of its own, to show that applying the camera
    // copies the base view and horizon setting but keeps these.
    reframe(1).me = timeline::MeDirection{1, 2};
    shots(1) = {shot("Left", 5, 2)};
    camera(s, C::ApplyCameraToAll360Clips{});
    EXPECT_EQ(undo_label(s), "Apply camera to all 360 clips");
    EXPECT_EQ(reframe(1).base, reframe(0).base);
    EXPECT_FALSE(reframe(2).level_horizon);
    EXPECT_EQ(shots(1).size(), 1u);
    EXPECT_EQ(reframe(1).me, (timeline::MeDirection{1, 2}));
}

TEST_F(Camera360, CopyAndPasteAShotAtThePlayhead) {
    shots(0) = {shot("Left", 2, 2)};
    select(0);
    camera(s, C::CopySelectedShot{});
    EXPECT_EQ(notice(s), "Copied \u201cLeft\u201d. Paste it at the playhead with Ctrl+V.");
    EXPECT_EQ(undo_depth(s), 0u);
    playhead(6);
    camera(s, C::PasteShotAtPlayhead{});
    ASSERT_EQ(shots(0).size(), 2u);
    EXPECT_EQ(shots(0)[1].name, "Left");
    // The start of the window lands on the playhead, not the hold: with a 1 s swing in, the pasted
    // Shot's at becomes 7.
    EXPECT_DOUBLE_EQ(shots(0)[1].start(), 6);
    EXPECT_EQ(undo_label(s), "Paste Shot");
}

TEST_F(Camera360, NextShotSkipsAShotJustAhead) {
    shots(0) = {shot("A", 3, 1), shot("B", 6, 1)};
    // A's hold begins at 3 s, only 0.2 s ahead, so Next passes over it and goes to B.
    playhead(2.8);
    camera(s, C::NextShot{});
    EXPECT_EQ(s.camera.selection, (CameraSelection{id(0), 1, CameraSelectionKind::Shot, 0}));
    // Lands 0.31 s into B's hold, which begins at 6 s. Previous must then go to A and not stop at
    // B again.
    EXPECT_NEAR(s.playhead_time, 6.31, 1e-9);
    camera(s, C::PreviousShot{});
    EXPECT_EQ(s.camera.selection.shot, 0u);
}

// Down and Up jump over the Shots of a clip whose recording's camera data could not be read: it
// takes no camera edits, so its Shots cannot be selected.
TEST_F(Camera360, NextShotJumpsOverAClipThatTakesNoCameraEdits) {
    const Path unreadable = "/rides/VID_20240601_111500_00_008.insv";
    reframe(1).original = unreadable;
    // Only the second clip is moved to this recording, so the clips on either side still take
    // camera edits.
    s.camera.failed_recordings.insert(unreadable);
    shots(0) = {shot("A", 3, 1)};
    shots(1) = {shot("B", 5, 1)};
    shots(2) = {shot("C", 5, 1)};
    playhead(4);
    const auto press = [&](std::int32_t key) {
        ui::KeyEvent e;
        e.pressed = true;
        // Uses the program's own key mapping, so the test covers the key bindings as well as the
        // handler.
        e.key = key;
        update_dispatch(s, subscriptions::map_key_press(e, std::nullopt));
    };
    press(ui::keys::Down);
    EXPECT_EQ(s.camera.selection, (CameraSelection{id(2), 0, CameraSelectionKind::Shot, 0}));
    press(ui::keys::Up);
    EXPECT_EQ(s.camera.selection, (CameraSelection{id(0), 0, CameraSelectionKind::Shot, 0}));
}

TEST_F(Camera360, PaceAndDirectionOfAMoveShot) {
    auto moved = shot("Glance", 5, 2);
    // Pace and direction belong to Shots made from a named Move, so the plain fixture Shot needs
    // this record first.
    moved.made_from = timeline::MadeFrom{timeline::NamedMove::Glance, timeline::MoveSide::Right, timeline::MovePace::Normal};
    moved.view = {30, 0, 10, 100, 0};
    shots(0) = {moved};
    select(0);
    edit(ShotEdit::ChangePace{timeline::MovePace::Relaxed});
    // Relaxed stretches hold and swings by 1.35: 2 becomes 2.7 and 1 becomes 1.35. The start stays
    // at 4 s, so at moves to 4 + 1.35 = 5.35.
    EXPECT_NEAR(shots(0)[0].hold, 2.7, 1e-9);
    EXPECT_NEAR(shots(0)[0].swing_in, 1.35, 1e-9);
    EXPECT_NEAR(shots(0)[0].at, 5.35, 1e-9);
    EXPECT_EQ(undo_label(s), "Change Pace");

    edit(ShotEdit::ChangeDirection{timeline::MoveSide::Left});
    // Changing sides mirrors the view: yaw and roll both change sign, 30 to -30 and 10 to -10.
    EXPECT_NEAR(shots(0)[0].view.yaw_deg, -30, 1e-9);
    EXPECT_NEAR(shots(0)[0].view.roll_deg, -10, 1e-9);
    const auto after = shots(0);
    const std::size_t depth = undo_depth(s);
    edit(ShotEdit::ChangeDirection{timeline::MoveSide::Left});
    EXPECT_EQ(shots(0), after);
    EXPECT_EQ(undo_depth(s), depth);  // the side already chosen: no step

    SetUp();
    moved.view = {30, 0, 10, 100, 0};
    // At normal pace the Move ends at 5 + 2 + 1 = 8 s. Relaxed it would end at 4 + 1.35 + 2.7 +
    // 1.35 = 9.4 s, past the next start, so the edit is refused whole: no shorter stretch, no
    // pushed neighbour, just the notice.
    shots(0) = {moved, shot("Next", 9.1, 1)};  // starts at 8.1, right after the Move's window
    const auto tight = shots(0);
    select(0);
    edit(ShotEdit::ChangePace{timeline::MovePace::Relaxed});
    EXPECT_EQ(shots(0), tight);
    EXPECT_EQ(notice(s), "No room to slow it down: the next Shot is too close");
    EXPECT_EQ(undo_depth(s), 0u);
}

}  // namespace
}  // namespace corvanta::app::editing_testing
