// 360 camera editing through the update function: Shots and stops, and lane drags.
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "camera_fixture.h"

namespace corvanta::app::editing_testing {
namespace {

using namespace camera_testing;

// ---- Shots and stops ----

TEST_F(Camera360, NewShotsFitBetweenNeighboursOrAreRefused) {
    struct Case {
        const char* name;
        std::vector<CameraShot> existing;
        double source_in;
        double time;
        std::optional<std::pair<double, double>> placed;  // at, hold of the new Shot
    };
    // A window runs from at minus the swing in to at plus hold plus the swing out, with swings of
    // 1 s unless given. In the second case A ends at 2 and B starts at 4.2: the swings take 2 of
    // the 2.2 s, and a hold of 0.2 is refused. With 2.3 s a hold of 0.3 is accepted. In the last
    // case at is in source time: 2 trimmed + 0.2 playhead + 1 swing in = 3.2.
    const Case cases[] = {
        {"at inside another window, room beside it", {shot("Right", 5, 3)}, 0, 3.5, std::nullopt},
        {"2.2 s gap", {shot("A", 0, 1, 0, 1), shot("B", 5.2, 1)}, 0, 2.0, std::nullopt},
        {"2.3 s gap", {shot("A", 0, 1, 0, 1), shot("B", 5.3, 1)}, 0, 2.0, std::pair{3.0, 0.3}},
        {"0.2 s after a trimmed clip's start", {}, 2, 0.2, std::pair{3.2, 3.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        s.document.timeline.clips[0].source_in = c.source_in;
        shots(0) = c.existing;
        lane(s, S::AddPresetShot{ShotPresetKind::Left, c.time});
        if (!c.placed) {
            // A refusal must leave no trace except the notice: the same Shots and no undo step.
            EXPECT_EQ(shots(0), c.existing);
            EXPECT_EQ(notice(s), "No room for a Shot here. Try between two Shots.");
            EXPECT_EQ(undo_depth(s), 0u);
            continue;
        }
        ASSERT_EQ(shots(0).size(), c.existing.size() + 1);
        // Looks the new Shot up through the selection, which also proves that it was selected. It
        // need not be last: between A and B it sits at index 1.
        const auto& added = shots(0)[s.camera.selection.shot];
        EXPECT_EQ(added.name, "Left");
        EXPECT_NEAR(added.at, c.placed->first, 1e-9);
        EXPECT_NEAR(added.hold, c.placed->second, 1e-9);
        EXPECT_EQ(undo_label(s), "Add Shot");
        EXPECT_EQ(undo_depth(s), 1u);
    }
}

TEST_F(Camera360, AddShotNeedsA360ClipAndTellsWhereMeIsMissing) {
    // The clips are 10 s long, so time 25 falls on the third clip, which is now an ordinary one.
    s.document.timeline.clips[2].reframe.reset();
    lane(s, S::AddPresetShot{ShotPresetKind::Left, 25});
    EXPECT_EQ(notice(s), "Put the playhead on a 360 clip to add a Shot");
    lane(s, S::AddPresetShot{ShotPresetKind::Me, 1});
    EXPECT_EQ(notice(s), "Right-click yourself in the picture and choose \u201cThis Is Me\u201d to aim every Me Shot");
    // The notice from the refusal has to go first, or the check that the next attempt posts none
    // would fail.
    s.editor.status_notice.reset();
    // Me is set on the second clip alone, and time 11 lands there. The lookup uses the clip under
    // the given time.
    reframe(1).me = timeline::MeDirection{10, 0};
    lane(s, S::AddPresetShot{ShotPresetKind::Me, 11});
    EXPECT_FALSE(s.editor.status_notice);
    EXPECT_EQ(shots(1).size(), 1u);
}

TEST_F(Camera360, StopsTurnLeftUnwrappedAndNeedRoom) {
    shots(0) = {shot("Left", 2, 4)};
    shots(0)[0].view.yaw_deg = -170;
    lane(s, S::AddStopHere{4, ShotRef{id(0), 0}});
    ASSERT_EQ(shots(0)[0].stops.size(), 1u);
    // The stop looks 40 degrees further left than the Shot: -170 - 40 = -210. It is not wrapped to
    // 150, because a turn from -170 to 150 would go 320 degrees the other way round.
    EXPECT_DOUBLE_EQ(shots(0)[0].stops[0].view.yaw_deg, -210);
    EXPECT_EQ(s.camera.selection, (CameraSelection{id(0), 0, CameraSelectionKind::Stop, 0}));
    EXPECT_EQ(undo_label(s), "Add Stop");

    SetUp();
    shots(0) = {shot("A", 2, 1, 1, 1), shot("B", 5.1, 1)};  // A ends at 4, B starts at 4.1
    const auto before = shots(0);
    lane(s, S::AddStopHere{3.5, ShotRef{id(0), 0}});  // lengthens A's hold past B's start
    EXPECT_EQ(shots(0), before);
    EXPECT_EQ(notice(s), "No room for another stop: the next Shot is too close");
    EXPECT_EQ(undo_depth(s), 0u);
}

TEST_F(Camera360, DuplicateOfTheLastShotNeedsRoomBeforeTheClipEnd) {
    // Only 2 s are left behind the window. With swings of 1 s even the shortest hold accepted
    // above, 0.3 s, needs 2.3 s.
    shots(0) = {shot("Left", 4, 3)};  // window ends at 8, the clip at 10
    lane(s, S::DuplicateShot{ShotRef{id(0), 0}});
    EXPECT_EQ(shots(0).size(), 1u);
    EXPECT_EQ(notice(s), "No room for a Shot here. Try between two Shots.");
    EXPECT_EQ(undo_depth(s), 0u);
}

TEST_F(Camera360, ZoomLensAndTiltOfTheSelectedShot) {
    auto& sh = shots(0) = {shot("Left", 2, 4)};
    // A view lists yaw, pitch, roll, field width and lens. The stops differ in width, pitch and
    // lens so that the edits below meet each lens limit and a tilted view.
    sh[0].stops = {
        {1, {0, 0, 0, 120, 1}, std::nullopt}, {2, {0, -70, 0, 100, 1}, std::nullopt}, {3, {0, 0, 0, 100, 0}, std::nullopt}};
    select(0);
    edit(ShotEdit::Zoom{200});
    // Zoom sets the width of the Shot's own view, and the stops scale by the same ratio. Lens 0
    // stops at 150, so the Shot does not reach 200.
    EXPECT_DOUBLE_EQ(shots(0)[0].view.hfov_deg, 150);
    EXPECT_DOUBLE_EQ(shots(0)[0].stops[0].view.hfov_deg, 240);  // 120 x 200 / 100
    EXPECT_DOUBLE_EQ(shots(0)[0].stops[2].view.hfov_deg, 150);  // lens 0 clamps at 150

    // The choice 2 is not the stored lens number: it gives lens 1 looking straight down, 300 wide.
    // The stops follow, and each view keeps its own yaw.
    edit(ShotEdit::ChangeLens{2});
    for (const CameraView& v :
         {shots(0)[0].view, shots(0)[0].stops[0].view, shots(0)[0].stops[1].view, shots(0)[0].stops[2].view})
        EXPECT_EQ(v, (CameraView{v.yaw_deg, -90, 0, 300, 1}));
    edit(ShotEdit::ChangeLens{0});
    EXPECT_EQ(shots(0)[0].view, (CameraView{-90, 0, 0, 100, 0}));  // a planet view levels out

    const std::size_t before = undo_depth(s);
    // Ten edits in a row, as from a dragged slider, must merge into one undo step. Tilt is an
    // absolute value, so the result is 10 and not the sum 55.
    for (int i = 1; i <= 10; ++i) edit(ShotEdit::Tilt{i * 1.0});
    EXPECT_EQ(undo_depth(s), before + 1);
    EXPECT_EQ(undo_label(s), "Tilt");
    EXPECT_DOUBLE_EQ(shots(0)[0].view.roll_deg, 10);
    EXPECT_DOUBLE_EQ(shots(0)[0].stops[1].view.roll_deg, 10);  // stops move by the same difference
}

TEST_F(Camera360, SetMeReachesEveryClipOfTheRecordingOnly) {
    video_loading::handle_video_files_selected(s, PathList{make_clip("d.mp4", 1)});
    auto& other = s.document.timeline.clips.at(3);
    // Puts the fourth clip on a different recording, the one that must stay without Me.
    other.reframe = timeline::ClipReframe{"/rides/VID_20240601_113000_00_008.insv", {}, true, std::nullopt, {}};
    reframe(2).original = "/rides/LRV_20240601_101500_01_007.lrv";  // the proxy of the same recording
    // Sent for the middle clip, so the direction has to spread both to an earlier and to a later
    // clip, and across the VID and LRV names.
    lane(s, S::ThisIsMe{id(1), 40, -5});
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(reframe(i).me, (timeline::MeDirection{40, -5})) << i;
    EXPECT_FALSE(s.document.timeline.clips.at(3).reframe->me);
    EXPECT_EQ(notice(s), "Got you. Every \u201cMe\u201d Shot now looks there.");
    EXPECT_EQ(undo_label(s), "Set Me");
    // One undo takes Me back, although the message changed several clips.
    handlers::undo::undo(s);
    EXPECT_FALSE(reframe(0).me);
}

TEST_F(Camera360, ChangeMoveCountsTheSteeredShotsItKeeps) {
    struct Case {
        int steered;
        const char* text;
    };
    const Case cases[] = {{0, ""},
                          {1, "Applied to the other Shots. 1 steered Shot kept its glide."},
                          {2, "Applied to the other Shots. 2 steered Shots kept their glide."}};
    for (const auto& c : cases) {
        SetUp();
        shots(0) = {shot("A", 1, 1), shot("B", 4, 1), shot("C", 7, 1)};
        // The first c.steered Shots get the Glide style together with a stop. C is never among
        // them, so its style shows that the move was applied in each case.
        for (int i = 0; i < c.steered; ++i) {
            shots(0)[i].style = timeline::ShotCurve::Glide;
            shots(0)[i].stops = {{0.5, {}, std::nullopt}};
        }
        s.camera.default_shot_move = timeline::ShotCurve::Linear;
        camera(s, C::ApplyMoveToOtherShots{});
        EXPECT_EQ(notice(s), c.text);
        EXPECT_EQ(shots(0)[2].style, timeline::ShotCurve::Linear);
        EXPECT_EQ(undo_label(s), "Change Move");
    }
}

// ---- lane drags ----

TEST_F(Camera360, KeyDragRecomputesFromItsStartAndIsOneUndoStep) {
    shots(0) = {shot("Left", 3, 2)};
    const auto before = shots(0);
    // The press fixes the start that later distances are measured from. The last one counts: 3 +
    // 0.5 = 3.5. Adding them up would give 3 + 1.25 = 4.25.
    lane(s, L::KeyPressed{ShotKey::Body, 0, id(0), 0});
    for (double d : {1.0, -0.5, 0.25, 0.5}) lane(s, L::KeyRetimed{d});
    EXPECT_DOUBLE_EQ(shots(0)[0].at, 3.5);
    lane(s, L::KeyPanned{30});  // the same drag: no second step
    lane(s, L::KeyReleased{true});
    EXPECT_EQ(undo_depth(s), 1u);
    EXPECT_EQ(undo_label(s), "Move Shot");
    handlers::undo::undo(s);
    EXPECT_EQ(shots(0), before);
}

TEST_F(Camera360, AimingTheAtKeyOfAMeShotCopiesMeOrKeepsItsOwnView) {
    // Panning a Me Shot turns it into an ordinary one, which needs a starting view. With Me known
    // that is Me's direction, 100 + 20 = 120 with pitch 5. Without it the Shot's own view serves,
    // -90 + 20 = -70 with pitch 0.
    for (bool with_me : {true, false}) {
        SetUp();
        if (with_me) reframe(0).me = timeline::MeDirection{100, 5};
        shots(0) = {shot("Me", 3, 2)};
        shots(0)[0].looks_at_me = true;
        lane(s, L::KeyPressed{ShotKey::At, 0, id(0), 0});
        lane(s, L::KeyPanned{20});
        EXPECT_FALSE(shots(0)[0].looks_at_me);
        EXPECT_DOUBLE_EQ(shots(0)[0].view.yaw_deg, with_me ? 120 : -70);
        EXPECT_DOUBLE_EQ(shots(0)[0].view.pitch_deg, with_me ? 5 : 0);
        EXPECT_EQ(undo_label(s), "Aim Keyframe");
    }
}

}  // namespace
}  // namespace corvanta::app::editing_testing
