// 360 camera editing through the update function: steering, Moves and My Moves.
#include "app/state/camera_edit_state.h"
#include "camera_fixture.h"

namespace corvanta::app::editing_testing {
namespace {

using namespace camera_testing;

// ---- steering ----

TEST_F(Camera360, SteeringNeedsRoomBeforeTheNextShot) {
    struct Case {
        double playhead;
        std::optional<double> next_start;
        bool starts;
        const char* notice;
    };
    // The limit is 1.6 s of room. A start at 3.5 leaves 1.5 s after the playhead and is refused,
    // and so is 8.5 in a clip that ends at 10.
    const Case cases[] = {
        {2, 3.5, false, "No room to steer before \u201cLeft\u201d"},
        {2, 3.6, true, ""},  // 3.85 - 0.25 - 2 rounds to 1.6 itself
        {8.5, std::nullopt, false, "No room to steer before the end of the clip"},
    };
    for (const auto& c : cases) {
        SetUp();
        // The swing in of 0.25 s is added to at, so that the Shot's window, and not its hold,
        // begins at next_start.
        if (c.next_start) shots(0) = {shot("Left", *c.next_start + 0.25, 1, 0.25)};
        playhead(c.playhead);
        play();
        camera(s, C::PointerPressed{0, 0, 1920, 1080});
        EXPECT_EQ(s.camera.steer_take.has_value(), c.starts);
        EXPECT_EQ(notice(s), c.notice);
        // Checked for the refused cases too: a press that cannot steer must not stop playback.
        EXPECT_TRUE(s.is_playing());
    }
}

TEST_F(Camera360, SteeringDragTurnsTheTargetByTheEffectiveWidth) {
    playhead(2);
    play();
    // The width is capped by the height at 16:9: 900 x 16 / 9 = 1600. Dragging 100 of those across
    // a 100 degree view turns 6.25 degrees, and a drag to the right turns the view left, hence the
    // minus sign.
    camera(s, C::PointerPressed{0, 0, 2000, 900});  // effective width 1600
    camera(s, C::PointerMoved{100, 0});
    ASSERT_TRUE(s.camera.steer_take);
    EXPECT_NEAR(s.camera.steer_take->follower.target.yaw_deg, -6.25, 1e-6);
    camera(s, C::PointerMoved{std::nanf(""), 0});  // ignored
    EXPECT_NEAR(s.camera.steer_take->follower.target.yaw_deg, -6.25, 1e-6);
}

// Press at `from`, drag, one tick every 0.1 s up to `to`, then release (unless the room ended it).
void steer_take(AppState& s, double from, double to) {
    // Time is moved by hand, tick by tick, and the callers have playback running before they get
    // here. The order matters: the press opens the take at `from`, the move gives it a target, and
    // the ticks carry it forward.
    s.playhead_time = from;
    camera(s, C::PointerPressed{0, 0, 1920, 1080});
    camera(s, C::PointerMoved{600, 0});
    // The small margin keeps the last tick when repeated additions of 0.1 come out slightly above
    // `to`.
    for (double t = from + 0.1; t <= to + 1e-9; t += 0.1) {
        s.playhead_time = t;
        camera(s, C::SteeringTick{});
    }
    // Also sent when a tick has already ended the take, so a late release must add no second Shot.
    camera(s, C::PointerReleased{});
}

TEST_F(Camera360, ATakeBecomesOneGlideShotAndOneUndoStep) {
    play();
    steer_take(s, 2, 4);
    ASSERT_EQ(shots(0).size(), 1u);
    EXPECT_EQ(shots(0)[0].name, "Steered");
    EXPECT_EQ(shots(0)[0].style, timeline::ShotCurve::Glide);
    EXPECT_DOUBLE_EQ(shots(0)[0].swing_out, 0.8);  // released far from the limit
    // The press, the move and some twenty ticks leave a single step, which one undo removes
    // completely.
    EXPECT_EQ(undo_depth(s), 1u);
    EXPECT_EQ(undo_label(s), "Steer");
    EXPECT_EQ(notice(s), "Your steering became a Shot. Drag its stops or edges to adjust it.");
    handlers::undo::undo(s);
    EXPECT_TRUE(shots(0).empty());
}

TEST_F(Camera360, AShortTakeAddsNothing) {
    play();
    // Half a second is too short to become a Shot. The view moved during the take, yet neither a
    // Shot nor an undo step may remain.
    steer_take(s, 2, 2.5);
    EXPECT_TRUE(shots(0).empty());
    EXPECT_EQ(notice(s), "Hold and drag a little longer to steer");
    EXPECT_EQ(undo_depth(s), 0u);
}

TEST_F(Camera360, TheRoomEndsATakeWithTheSwingOutThatIsLeft) {
    shots(0) = {shot("Left", 8.05, 1)};  // its window starts at 7.05: the limit
    play();
    steer_take(s, 2, 6.3);  // 6.3 >= 7.05 - 0.8 ends the take by itself, 0.75 s before the limit
    // The new Shot is at index 0, before "Left": Shots stay in time order.
    ASSERT_EQ(shots(0).size(), 2u);
    // The swing out is normally 0.8 s, but from 6.3 to the limit at 7.05 only 0.75 s are left. The
    // shorter value keeps the two windows from overlapping.
    EXPECT_NEAR(shots(0)[0].swing_out, 0.75, 1e-9);
    EXPECT_EQ(notice(s), "Steering stopped before \u201cLeft\u201d, and became a Shot");
}

TEST_F(Camera360, SteerAgainIsUndoneInOneStepOrKeptByEscape) {
    shots(0) = {shot("Left", 5, 2)};
    const auto original = shots(0);
    // Takes the Shot away at once so that it does not get in the way of the new take, but adds no
    // undo step yet. The step comes with the finished take, and Escape puts the Shot back instead.
    lane(s, S::SteerAgain{ShotRef{id(0), 0}});
    EXPECT_TRUE(shots(0).empty());
    EXPECT_TRUE(s.camera.steer_mode);
    EXPECT_TRUE(s.is_playing());
    // The window of "Left" starts at 5 - 1 = 4, and playback begins 2 s before that.
    EXPECT_NEAR(s.playhead_time, 2, 1e-9);  // a two-second run-up
    steer_take(s, 2, 3.5);
    ASSERT_EQ(shots(0).size(), 1u);
    EXPECT_EQ(shots(0)[0].name, "Steered");
    EXPECT_EQ(notice(s), "Steered again: the new take replaced \u201cLeft\u201d. Ctrl+Z brings it back.");
    // Removing the old Shot and adding the new one count as one step, so a single undo restores
    // the original.
    EXPECT_EQ(undo_depth(s), 1u);
    handlers::undo::undo(s);
    EXPECT_EQ(shots(0), original);

    SetUp();
    shots(0) = original;
    lane(s, S::SteerAgain{ShotRef{id(0), 0}});
    // Escape arrives as a sidebar message, not as a camera one, and still has to end the pending
    // replacement.
    update_dispatch(s, Message::Sidebar{SidebarMessage::EscapePressed{}});
    EXPECT_EQ(shots(0), original);
    EXPECT_EQ(notice(s), "Kept \u201cLeft\u201d");
    EXPECT_EQ(undo_depth(s), 0u);
}

TEST_F(Camera360, HalfSpeedAppliesOnlyWhileSteeringA360Clip) {
    camera(s, C::ToggleHalfSpeed{});  // outside steer mode: nothing
    EXPECT_FALSE(s.camera.half_speed);
    camera(s, C::ToggleSteerMode{});
    camera(s, C::ToggleHalfSpeed{});
    EXPECT_DOUBLE_EQ(opener->log->speed, 0.5);
    EXPECT_TRUE(opener->log->muted);
    EXPECT_EQ(notice(s), "Half speed, for steering. Your Shots still play at full speed. H to go back.");

    s.document.timeline.clips[0].reframe.reset();  // an ordinary clip plays at full speed, with sound
    // The reframe was removed directly in the state, with no message that would update the player,
    // so the speed is set again by hand. Half speed has not been switched off; the kind of clip
    // alone brings back full speed and sound.
    handlers::steer::set_playback_speed(s);
    EXPECT_DOUBLE_EQ(opener->log->speed, 1.0);
    EXPECT_FALSE(opener->log->muted);
}

// ---- Moves and My Moves ----

TEST_F(Camera360, TheFifthMyMoveReplacesTheOldest) {
    // The list holds four entries, so the test has to start from an empty one to know which is the
    // oldest.
    s.preferences.my_shots.clear();
    // D has shorter swings so that its window, 8.5 to 9.8, still fits in the 10 s clip.
    shots(0) = {shot("A", 1.5, 0.5), shot("B", 4, 0.5), shot("C", 6.5, 0.5), shot("D", 9, 0.3, 0.5, 0.5)};
    for (std::size_t i = 0; i < 4; ++i) lane(s, S::SaveAsMyMove{ShotRef{id(0), i}});
    EXPECT_EQ(notice(s), "Saved \u201cD\u201d to My Moves. Press 0, or drag it from the Moves tab.");
    // Renames the Shot in the clip after it was saved as "B". The saved entry keeps its old name,
    // so "E" counts as a fifth move and pushes out "A", leaving B, C, D, E.
    shots(0)[1].name = "E";
    lane(s, S::SaveAsMyMove{ShotRef{id(0), 1}});
    EXPECT_EQ(notice(s), "Saved \u201cE\u201d to My Moves, in place of \u201cA\u201d. Press 0 to add it.");
    ASSERT_EQ(s.preferences.my_shots.size(), 4u);
    EXPECT_EQ(s.preferences.my_shots.front().name, "B");
    // A name that is already saved replaces its own entry and not the oldest, so "B" survives and
    // the list becomes B, D, E, C.
    lane(s, S::SaveAsMyMove{ShotRef{id(0), 2}});  // "C" again: its entry moves to the end
    EXPECT_EQ(notice(s), "Saved \u201cC\u201d to My Moves, in place of \u201cC\u201d. Press 0 to add it.");
    EXPECT_EQ(s.preferences.my_shots.back().name, "C");
    EXPECT_EQ(undo_depth(s), 0u);  // preferences, not project state
}

TEST_F(Camera360, AMyMoveTurnsWithTheAheadOfTheClipItLandsOn) {
    s.preferences.my_shots.clear();
    reframe(0).base.yaw_deg = 30;
    shots(0) = {shot("Turn", 2, 1)};
    shots(0)[0].view.yaw_deg = 50;
    lane(s, S::SaveAsMyMove{ShotRef{id(0), 0}});
    // What is kept is the angle from ahead: 50 - 30 = 20 degrees in the first clip gives -60 + 20
    // = -40 in this one.
    reframe(1).base.yaw_deg = -60;
    playhead(12);
    s.document.active_clip = id(1);
    camera(s, C::AddMyMoveAtPlayhead{0});
    ASSERT_EQ(shots(1).size(), 1u);
    EXPECT_NEAR(shots(1)[0].view.yaw_deg, -40, 1e-9);  // 50 turned by -90
    // The list has a single entry, so index 3 is empty. The request ends in a hint, and no Shot is
    // added.
    camera(s, C::AddMyMoveAtPlayhead{3});
    EXPECT_EQ(notice(s), "Save a Shot first: right-click it and choose \u201cSave as My Move\u201d");
}

TEST_F(Camera360, AMoveOnAShotReplacesItFromItsWindowStart) {
    shots(0) = {shot("Left", 4, 3)};
    const auto original = shots(0);
    playhead(5);
    camera(s, C::ApplyMove{camera_moves::MoveKey::builtin(timeline::NamedMove::Glance)});
    ASSERT_EQ(shots(0).size(), 1u);
    EXPECT_EQ(shots(0)[0].name, "Glance");
    // The playhead is at 5, inside the window of "Left" from 3 to 8. The new Move begins where
    // that window began, not at the playhead.
    EXPECT_NEAR(shots(0)[0].start(), 3.0, 1e-9);
    EXPECT_EQ(undo_label(s), "Replace Shot");
    EXPECT_EQ(notice(s), "Replaced \u201cLeft\u201d with \u201cGlance\u201d. Ctrl+Z undoes it.");
    handlers::undo::undo(s);
    EXPECT_EQ(shots(0), original);

    playhead(1);
    camera(s, C::ApplyMove{
                  camera_moves::MoveKey::builtin(timeline::NamedMove::Glance)});  // an empty stretch: starts at the playhead
    EXPECT_EQ(undo_label(s), "Add Move");
}

TEST_F(Camera360, TransitionsNeedTwo360ClipsAndPickTheNearestCut) {
    // Leaves the first clip as the only 360 clip, so no cut has one on both sides.
    s.document.timeline.clips[1].reframe.reset();
    s.document.timeline.clips[2].reframe.reset();
    playhead(15);
    camera(s, C::ApplyMove{camera_moves::MoveKey::builtin(timeline::NamedMove::Glance)});  // an ordinary clip
    EXPECT_EQ(notice(s), "Put the playhead on a 360 clip to add a move");
    // Now the playhead is on the 360 clip, so the refusal comes from the missing neighbour and not
    // from the clip itself.
    playhead(9);
    camera(s, C::ApplyMove{camera_moves::MoveKey::builtin(timeline::NamedMove::DiveThrough)});
    EXPECT_EQ(notice(s), "Transitions go across the cut between two 360 clips. Split the clip first.");
    EXPECT_EQ(undo_depth(s), 0u);

    SetUp();
    shots(0) = {shot("Early", 3, 1)};
    shots(2) = {shot("Overlapped", 1, 1)};
    // Of the cuts at 10 and 20 the second is nearer, 1 s against 9 s. The transition therefore
    // goes to the second and third clips.
    playhead(19);
    camera(s, C::ApplyMove{camera_moves::MoveKey::builtin(timeline::NamedMove::PlanetThrough)});
    EXPECT_EQ(shots(0).size(), 1u);  // the first cut is farther: the first clip keeps its Shots
    // A transition is stored as one Shot in each of the two clips. In the third clip it takes the
    // place of "Overlapped", whose window from 0 to 3 lies right at the cut.
    ASSERT_EQ(shots(1).size(), 1u);
    ASSERT_EQ(shots(2).size(), 1u);
    EXPECT_EQ(shots(1)[0].name, "Planet Through");
    EXPECT_EQ(shots(2)[0].name, "Planet Through");
    EXPECT_NEAR(shots(1)[0].at + shots(1)[0].hold / 2, 10, 1e-9);  // the hold straddles the cut
    EXPECT_EQ(notice(s), "Replaced \u201cOverlapped\u201d with \u201cPlanet Through\u201d. Ctrl+Z undoes it.");
}

}  // namespace
}  // namespace corvanta::app::editing_testing
