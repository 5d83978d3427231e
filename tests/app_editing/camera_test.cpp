// 360 camera editing through the update function: Shots and stops, lane drags, aiming and zooming
// on the picture, steering, Moves and My Moves, and the recordings' rigs and alignments.
#include <cmath>
#include <functional>

#include "app/handlers/camera.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/reframe.h"
#include "app/handlers/reframe_jobs.h"
#include "app/handlers/steer.h"
#include "app/handlers/undo.h"
#include "editing_fixture.h"
#include "panoweld/align/align.h"
#include "panoweld/rig/preview_source.h"
#include "video/preview360/stitch_source.h"
#include "timeline/reframe_setup.h"
#include "ui/testing/harness.h"

namespace corvanta::app::editing_testing {
namespace {

using timeline::CameraShot;
using timeline::CameraView;
using timeline::ShotKey;
using timeline::ShotPresetKind;
using L = CameraLaneMessage;
using C = CameraMessage;

// A Shot covers more than its hold: its window runs from `at - swing_in` to `at + hold +
// swing_out`. With the default swings, `shot("Left", 5, 3)` occupies 4 to 9 s. The tests place
// neighbours by these window edges, so changing a default here shifts the gaps they depend on. The
// view lists yaw, pitch, roll, horizontal field of view and lens, so -90 looks left.
CameraShot shot(std::string name, double at, double hold, double swing_in = 1, double swing_out = 1) {
    CameraShot s;
    s.name = std::move(name);
    s.at = at;
    s.hold = hold;
    s.swing_in = swing_in;
    s.swing_out = swing_out;
    s.view = {-90, 0, 0, 100, 0};
    return s;
}

// Camera messages arrive by two routes: `camera` sends what the picture and the panels produce,
// and `lane` wraps what the timeline's camera lane produces in a timeline message. Both go through
// the update function, so undo steps and notices arise as they would in the program.
void camera(AppState& s, CameraMessage m) { update_dispatch(s, Message::Camera{std::move(m)}); }
void lane(AppState& s, CameraLaneMessage m) { send(s, TimelineMessage::Camera{std::move(m)}); }

// No notice and an empty one both read as "", so a table row can expect "" for silence. Where the
// absence itself matters, the tests look at `status_notice` directly.
std::string notice(const AppState& s) { return s.status_notice ? s.status_notice->text : std::string(); }
std::size_t undo_depth(const AppState& s) { return s.undo_manager.undo_depth(); }
std::string undo_label(const AppState& s) { return s.undo_manager.undo_label().value_or(""); }

// Three 10 s clips (at 0, 10 and 20 s) cut from one 360 recording; the first is active and paused.
class Camera360 : public ThreeClips {
public:
    // Replacing the whole state drops the Shots, undo history, notices and selection of the
    // previous row, so each row can expect an undo depth counted from zero. The reframes are
    // attached after the base fixture has built its clips, and the canvas is given the clips after
    // that, so it receives them as 360 clips.
    void SetUp() override {
        s = editor_state(opener);  // SetUp runs again for every row of a table
        ThreeClips::SetUp();
        for (auto& c : s.timeline.clips) c.reframe = timeline::ClipReframe{recording, {}, true, std::nullopt, {}};
        s.timeline_canvas.set_clips(s.timeline.clips);
        // This setting isn't reached through `s`, so replacing the state would not reset it; it
        // has to be cleared separately.
        reframe::set_same_recording({});
    }
    // Dereferences the optional, so it must not be called for a clip whose reframe a test has
    // reset. The name doesn't clash with the `reframe` namespace: lookup of a name before `::`
    // ignores functions, so `reframe::preview_view` still works inside the fixture.
    timeline::ClipReframe& reframe(std::size_t i) { return *s.timeline.clips.at(i).reframe; }
    std::vector<CameraShot>& shots(std::size_t i) { return reframe(i).shots; }
    // Writes the time only. It sends no message and leaves the active clip as it was, so a test
    // that works on another clip sets `active_clip` itself where that matters.
    void playhead(double t) { s.playhead_time = t; }
    // Playback decides what a press on the picture means: while paused a drag aims a Shot, while
    // playing it starts a steering take. The assertion returns from this helper only, not from the
    // test that called it.
    void play() {
        handlers::playback::controls::toggle_playback(s);
        ASSERT_TRUE(s.is_playing());
    }
    // Writes the selection straight into the state, for the first clip. `edit` names no Shot and
    // works on whatever is selected, so call this first.
    void select(std::size_t shot_index, CameraSelectionKind kind = CameraSelectionKind::Shot, std::size_t stop = 0) {
        s.camera.selection = {id(0), shot_index, kind, stop};
    }
    void edit(ShotEdit e) { camera(s, C::EditSelectedShot{std::move(e)}); }

    const Path recording = "/rides/VID_20240601_101500_00_007.insv";
};

// ---- Shots and stops ----

TEST_F(Camera360, NewShotsFitBetweenNeighboursOrAreRefused) {
    // A new Shot's window starts at the requested time, so its `at` comes one swing later. In the
    // 2.3 s gap, A's window ends at 2 and B's starts at 4.3: `at` is 3.0, and the hold shrinks to
    // 4.3 - 1 - 3.0 = 0.3. A 2.2 s gap would leave a hold of 0.2, which is refused.
    struct Case {
        const char* name;
        std::vector<CameraShot> existing;
        double source_in;
        double time;
        std::optional<std::pair<double, double>> placed;  // at, hold of the new Shot
    };
    const Case cases[] = {
        {"at inside another window, room beside it", {shot("Right", 5, 3)}, 0, 3.5, std::nullopt},
        {"2.2 s gap", {shot("A", 0, 1, 0, 1), shot("B", 5.2, 1)}, 0, 2.0, std::nullopt},
        {"2.3 s gap", {shot("A", 0, 1, 0, 1), shot("B", 5.3, 1)}, 0, 2.0, std::pair{3.0, 0.3}},
        {"0.2 s after a trimmed clip's start", {}, 2, 0.2, std::pair{3.2, 3.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Shot times are media times, while the message carries a timeline time. With 2 s trimmed
        // off the start, timeline 0.2 is media 2.2, and one second of swing-in puts `at` at 3.2.
        s.timeline.clips[0].source_in = c.source_in;
        shots(0) = c.existing;
        lane(s, L::AddPresetShot{ShotPresetKind::Left, c.time});
        if (!c.placed) {
            EXPECT_EQ(shots(0), c.existing);
            EXPECT_EQ(notice(s), "No room for a Shot here. Try between two Shots.");
            EXPECT_EQ(undo_depth(s), 0u);
            continue;
        }
        ASSERT_EQ(shots(0).size(), c.existing.size() + 1);
        // Adding a Shot also selects it, so the selection tells which entry is new, wherever it
        // was inserted among the existing ones.
        const auto& added = shots(0)[s.camera.selection.shot];
        EXPECT_EQ(added.name, "Left");
        EXPECT_NEAR(added.at, c.placed->first, 1e-9);
        EXPECT_NEAR(added.hold, c.placed->second, 1e-9);
        EXPECT_EQ(undo_label(s), "Add Shot");
        EXPECT_EQ(undo_depth(s), 1u);
    }
}

// The message's time picks the clip, not the active clip or the playhead: 25 lies in the third
// clip, which is an ordinary one here, 1 in the first and 11 in the second.
TEST_F(Camera360, AddShotNeedsA360ClipAndTellsWhereMeIsMissing) {
    s.timeline.clips[2].reframe.reset();
    lane(s, L::AddPresetShot{ShotPresetKind::Left, 25});
    EXPECT_EQ(notice(s), "Put the playhead on a 360 clip to add a Shot");
    lane(s, L::AddPresetShot{ShotPresetKind::Me, 1});
    EXPECT_EQ(notice(s), "Right-click yourself in the picture and choose \u201cThis Is Me\u201d to aim every Me Shot");
    // Without clearing the old notice, the check for silence below would see the text left by the
    // refused Shot.
    s.status_notice.reset();
    // Only the second clip knows the direction now. The Me Shot added at 11 s succeeds because the
    // lookup uses the clip it lands on.
    reframe(1).me = timeline::MeDirection{10, 0};
    lane(s, L::AddPresetShot{ShotPresetKind::Me, 11});
    EXPECT_FALSE(s.status_notice);
    EXPECT_EQ(shots(1).size(), 1u);
}

// A new stop turns 40 degrees further left than the Shot: -170 becomes -210 and not the equal
// direction 150. Keeping the value unwrapped matters for interpolation, since going from -170 to
// 150 numerically would sweep 320 degrees the other way.
TEST_F(Camera360, StopsTurnLeftUnwrappedAndNeedRoom) {
    shots(0) = {shot("Left", 2, 4)};
    shots(0)[0].view.yaw_deg = -170;
    lane(s, L::AddStopHere{4, ShotRef{id(0), 0}});
    ASSERT_EQ(shots(0)[0].stops.size(), 1u);
    EXPECT_DOUBLE_EQ(shots(0)[0].stops[0].view.yaw_deg, -210);
    EXPECT_EQ(s.camera.selection, (CameraSelection{id(0), 0, CameraSelectionKind::Stop, 0}));
    EXPECT_EQ(undo_label(s), "Add Stop");

    // The first half has already pushed an undo step, so the refusal starts from a fresh state,
    // where a depth of zero proves that it pushed none.
    SetUp();
    shots(0) = {shot("A", 2, 1, 1, 1), shot("B", 5.1, 1)};  // A ends at 4, B starts at 4.1
    const auto before = shots(0);
    lane(s, L::AddStopHere{3.5, ShotRef{id(0), 0}});  // lengthens A's hold past B's start
    EXPECT_EQ(shots(0), before);
    EXPECT_EQ(notice(s), "No room for another stop: the next Shot is too close");
    EXPECT_EQ(undo_depth(s), 0u);
}

// The 2 s left after the window would be used up by two one-second swings, with nothing remaining
// for a hold. The refusal has the same notice as a preset Shot that doesn't fit.
TEST_F(Camera360, DuplicateOfTheLastShotNeedsRoomBeforeTheClipEnd) {
    shots(0) = {shot("Left", 4, 3)};  // window ends at 8, the clip at 10
    lane(s, L::DuplicateShot{ShotRef{id(0), 0}});
    EXPECT_EQ(shots(0).size(), 1u);
    EXPECT_EQ(notice(s), "No room for a Shot here. Try between two Shots.");
    EXPECT_EQ(undo_depth(s), 0u);
}

// Edits of a selected Shot carry over to its stops, each in its own way: zoom scales them by a
// ratio, a lens change sets them to the same framing, and tilt shifts them by a difference.
TEST_F(Camera360, ZoomLensAndTiltOfTheSelectedShot) {
    auto& sh = shots(0) = {shot("Left", 2, 4)};
    sh[0].stops = {{1, {0, 0, 0, 120, 1}, std::nullopt}, {2, {0, -70, 0, 100, 1}, std::nullopt}, {3, {0, 0, 0, 100, 0}, std::nullopt}};
    select(0);
    // The ratio comes from the requested 200 over the old 100, not from the Shot's clamped result.
    // Scaling by 150 / 100 would leave the first stop at 180 instead of 240. The upper limit
    // depends on each view's own lens value: the stop with lens 1 may go past 150.
    edit(ShotEdit::Zoom{200});
    EXPECT_DOUBLE_EQ(shots(0)[0].view.hfov_deg, 150);
    EXPECT_DOUBLE_EQ(shots(0)[0].stops[0].view.hfov_deg, 240);  // 120 x 200 / 100
    EXPECT_DOUBLE_EQ(shots(0)[0].stops[2].view.hfov_deg, 150);  // lens 0 clamps at 150

    // The argument picks a lens choice and isn't the lens value stored in the view: choice 2
    // stores lens 1 together with pitch -90, roll 0 and a field of view of 300. The expected view
    // takes its yaw from the result, so the comparison covers the other fields.
    edit(ShotEdit::ChangeLens{2});
    for (const CameraView& v : {shots(0)[0].view, shots(0)[0].stops[0].view, shots(0)[0].stops[1].view, shots(0)[0].stops[2].view})
        EXPECT_EQ(v, (CameraView{v.yaw_deg, -90, 0, 300, 1}));
    edit(ShotEdit::ChangeLens{0});
    EXPECT_EQ(shots(0)[0].view, (CameraView{-90, 0, 0, 100, 0}));  // a planet view levels out

    const std::size_t before = undo_depth(s);
    // Each tilt is an absolute angle for the Shot, as from a slider being dragged. Ten edits end
    // at 10, where adding them up would give 55, and they merge into a single undo step.
    for (int i = 1; i <= 10; ++i) edit(ShotEdit::Tilt{i * 1.0});
    EXPECT_EQ(undo_depth(s), before + 1);
    EXPECT_EQ(undo_label(s), "Tilt");
    EXPECT_DOUBLE_EQ(shots(0)[0].view.roll_deg, 10);
    EXPECT_DOUBLE_EQ(shots(0)[0].stops[1].view.roll_deg, 10);  // stops move by the same difference
}

// The direction is set on one clip and spread by recording, not by equal paths. The third clip
// refers to the `LRV_` proxy and still gets it, while the fourth has another recording's name and
// stays without. One undo takes it back.
TEST_F(Camera360, SetMeReachesEveryClipOfTheRecordingOnly) {
    video_loading::handle_video_files_selected(s, PathList{make_clip("d.mp4", 1)});
    auto& other = s.timeline.clips.at(3);
    other.reframe = timeline::ClipReframe{"/rides/VID_20240601_113000_00_008.insv", {}, true, std::nullopt, {}};
    reframe(2).original = "/rides/LRV_20240601_101500_01_007.lrv";  // the proxy of the same recording
    lane(s, L::ThisIsMe{id(1), 40, -5});
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(reframe(i).me, (timeline::MeDirection{40, -5})) << i;
    EXPECT_FALSE(s.timeline.clips.at(3).reframe->me);
    EXPECT_EQ(notice(s), "Got you. Every \u201cMe\u201d Shot now looks there.");
    EXPECT_EQ(undo_label(s), "Set Me");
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
        // A steered Shot is one with the Glide curve and stops. At most A and B are made so, which
        // leaves C as a Shot that takes the new curve in each row. With none steered there is
        // nothing to report, and the notice stays empty.
        for (int i = 0; i < c.steered; ++i) {
            shots(0)[i].style = timeline::ShotCurve::Glide;
            shots(0)[i].stops = {{0.5, {}, std::nullopt}};
        }
        s.default_shot_move = timeline::ShotCurve::Linear;
        camera(s, C::ApplyMoveToOtherShots{});
        EXPECT_EQ(notice(s), c.text);
        EXPECT_EQ(shots(0)[2].style, timeline::ShotCurve::Linear);
        EXPECT_EQ(undo_label(s), "Change Move");
    }
}

// ---- lane drags ----

TEST_F(Camera360, KeyDragRecomputesFromItsStartAndIsOneUndoStep) {
    // Each retime carries the distance from where the drag began, not from the previous event. The
    // last value, 0.5, gives 3 + 0.5 = 3.5; adding up all four would give 4.25. Undo must
    // therefore restore the Shot as it was at the press, including the aim changed by the pan.
    shots(0) = {shot("Left", 3, 2)};
    const auto before = shots(0);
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

// A Me Shot takes its direction from the clip, so aiming it by hand must first give it a view of
// its own and clear `looks_at_me`. With Me at yaw 100 and pitch 5, a pan of 20 gives 120 and 5.
// Without Me it starts from the stored -90 and reaches -70.
TEST_F(Camera360, AimingTheAtKeyOfAMeShotCopiesMeOrKeepsItsOwnView) {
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

// ---- the picture ----

TEST_F(Camera360, DraggingThePictureTurnsTheShotByItsFieldOfView) {
    // A drag across the full picture width equals the field of view: 19.2 px of 1920 at 100
    // degrees is 1 degree. The scene follows the pointer, so dragging right turns the view left,
    // from -90 to -91.
    struct Case {
        float width, height, dx, dy;
        double lens, pitch;
        double yaw_after, pitch_after;
    };
    const Case cases[] = {
        {1920, 1080, 19.2f, 0, 0, 0, -91, 0},
        {2560, 1080, 19.2f, 0, 0, 0, -91, 0},        // letterboxed: the effective width is 1920
        {1920, 1080, 0, 5000, 0, 0, -90, 89},        // pitch stops at 89
        {1920, 1080, 0, -5000, 0, 0, -90, -89},
        {1920, 1080, 0, 500, 1, -90, -90, -90},      // a planet view keeps its pitch
    };
    for (const auto& c : cases) {
        SetUp();
        shots(0) = {shot("Left", 3, 4)};
        shots(0)[0].view.lens = c.lens;
        shots(0)[0].view.pitch_deg = c.pitch;
        // Inside the window of 2 to 8 s, so the drag aims this Shot instead of adding one.
        playhead(4);
        // The picture size comes with the press only. Moves carry just a position, so their angles
        // depend on the size and starting point recorded here.
        camera(s, C::PointerPressed{100, 100, c.width, c.height});
        camera(s, C::PointerMoved{100 + c.dx, 100 + c.dy});
        camera(s, C::PointerReleased{});
        EXPECT_NEAR(shots(0)[0].view.yaw_deg, c.yaw_after, 1e-4);
        EXPECT_NEAR(shots(0)[0].view.pitch_deg, c.pitch_after, 1e-4);
        EXPECT_EQ(undo_depth(s), 1u);
        EXPECT_EQ(undo_label(s), "Aim Shot");
    }
}

// The first move adds the Shot and the later ones aim it. All of them share one undo step, which
// keeps the label "Add Shot" rather than ending as "Aim Shot".
TEST_F(Camera360, DraggingOutsideEveryShotPlacesOneLookShot) {
    playhead(2);
    camera(s, C::PointerPressed{100, 100, 1920, 1080});
    for (float x : {110.f, 120.f, 130.f}) camera(s, C::PointerMoved{x, 100});
    ASSERT_EQ(shots(0).size(), 1u);
    EXPECT_EQ(shots(0)[0].name, "Look");
    EXPECT_EQ(undo_depth(s), 1u);
    EXPECT_EQ(undo_label(s), "Add Shot");

    SetUp();
    // A's window ends at 3 and B's starts at 4, so the playhead at 3.5 is outside both. The
    // refusal also ends the press, so the state doesn't remain in a drag that has no Shot to aim.
    shots(0) = {shot("A", 0, 2, 0, 1), shot("B", 5, 1)};  // 1 s between windows: no room
    playhead(3.5);
    camera(s, C::PointerPressed{100, 100, 1920, 1080});
    camera(s, C::PointerMoved{130, 100});
    EXPECT_EQ(shots(0).size(), 2u);
    EXPECT_FALSE(s.camera.picture.pointer_down);
    EXPECT_EQ(undo_depth(s), 0u);
}

// Zoom multiplies, so three notches out give 100 x 1.1 x 1.1 x 1.1 = 133.1, and one notch in
// divides by 1.1. The flag marks a distance in pixels: -120 px at 40 px a notch is the same three
// notches. There are no Shots here, so the clip's base view changes.
TEST_F(Camera360, WheelZoomsByATenthPerNotchInOneStep) {
    struct Case {
        std::vector<C::Wheel> wheel;
        double hfov;
    };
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

// The same message does two things, depending on the playhead. At 5.5 it lies in the Shot's
// window, so the Shot goes. The second time nothing is there any more, and the base view returns
// to its defaults.
TEST_F(Camera360, ResetViewDeletesTheShotUnderThePlayheadOrResetsTheBase) {
    reframe(0).base = {30, 10, 5, 140, 1};
    shots(0) = {shot("Left", 5, 2)};
    playhead(5.5);
    camera(s, C::ResetView{});
    EXPECT_TRUE(shots(0).empty());
    EXPECT_EQ(undo_label(s), "Delete Shot");
    camera(s, C::ResetView{});
    EXPECT_EQ(reframe(0).base, (CameraView{0, 0, 0, 100, 0}));
    EXPECT_EQ(undo_label(s), "Reset view");
}

TEST_F(Camera360, BaseViewEditsKeepTheirLabelsAndLeaveShotsAlone) {
    // `check` receives the reframe after the edit, so each row can test a different field. The
    // zoom row asks for 500 and stops at 150, the limit for lens 0.
    struct Case {
        CameraMessage message;
        const char* label;
        std::function<void(const timeline::ClipReframe&)> check;
    };
    const Case cases[] = {
        {C::SetBaseLens{2}, "Change lens", [](const auto& r) { EXPECT_EQ(r.base, (CameraView{0, -90, 0, 300, 1})); }},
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
    // The first clip is the source. Its base view and horizon setting differ from the fixture's
    // values so that a copy can be told from a default. The second clip's Me and Shots belong to
    // that clip and must survive.
    reframe(0).base = {40, 5, 0, 120, 0};
    reframe(0).level_horizon = false;
    reframe(1).me = timeline::MeDirection{1, 2};
    shots(1) = {shot("Left", 5, 2)};
    camera(s, C::ApplyCameraToAll360Clips{});
    EXPECT_EQ(undo_label(s), "Apply camera to all 360 clips");
    EXPECT_EQ(reframe(1).base, reframe(0).base);
    EXPECT_FALSE(reframe(2).level_horizon);
    EXPECT_EQ(shots(1).size(), 1u);
    EXPECT_EQ(reframe(1).me, (timeline::MeDirection{1, 2}));
}

// Copying changes no project state and adds no undo step. Pasting puts the start of the window at
// the playhead, not `at`: the copied window is 4 s long, so from 6 it just reaches the clip's end
// at 10.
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
    EXPECT_DOUBLE_EQ(shots(0)[1].start(), 6);
    EXPECT_EQ(undo_label(s), "Paste Shot");
}

// A begins its hold only 0.2 s after the playhead and counts as already reached, so the jump goes
// to B. The playhead lands inside B's hold, and stepping back from there must choose A, not B
// again.
TEST_F(Camera360, NextShotSkipsAShotJustAhead) {
    shots(0) = {shot("A", 3, 1), shot("B", 6, 1)};
    playhead(2.8);
    camera(s, C::NextShot{});
    EXPECT_EQ(s.camera.selection, (CameraSelection{id(0), 1, CameraSelectionKind::Shot, 0}));
    EXPECT_NEAR(s.playhead_time, 6.31, 1e-9);
    camera(s, C::PreviousShot{});
    EXPECT_EQ(s.camera.selection.shot, 0u);
}

// A pace change needs `made_from`, which records the Move, side and pace the Shot came from.
// Relaxed stretches the times by 1.35 while the window's start stays fixed: it was 5 - 1 = 4, so
// `at` becomes 4 + 1.35.
TEST_F(Camera360, PaceAndDirectionOfAMoveShot) {
    auto moved = shot("Glance", 5, 2);
    moved.made_from = timeline::MadeFrom{timeline::NamedMove::Glance, timeline::MoveSide::Right, timeline::MovePace::Normal};
    moved.view = {30, 0, 10, 100, 0};
    shots(0) = {moved};
    select(0);
    edit(ShotEdit::ChangePace{timeline::MovePace::Relaxed});
    EXPECT_NEAR(shots(0)[0].hold, 2.7, 1e-9);
    EXPECT_NEAR(shots(0)[0].swing_in, 1.35, 1e-9);
    EXPECT_NEAR(shots(0)[0].at, 5.35, 1e-9);
    EXPECT_EQ(undo_label(s), "Change Pace");

    // Changing sides mirrors the view by negating yaw and roll. Choosing the side it already has
    // must not mirror it back; the Shot stays the same, though the edit still adds an undo step.
    edit(ShotEdit::ChangeDirection{timeline::MoveSide::Left});
    EXPECT_NEAR(shots(0)[0].view.yaw_deg, -30, 1e-9);
    EXPECT_NEAR(shots(0)[0].view.roll_deg, -10, 1e-9);
    const auto after = shots(0);
    const std::size_t depth = undo_depth(s);
    edit(ShotEdit::ChangeDirection{timeline::MoveSide::Left});
    EXPECT_EQ(shots(0), after);
    EXPECT_EQ(undo_depth(s), depth + 1);

    SetUp();
    moved.view = {30, 0, 10, 100, 0};
    // The slower Move would hold until 5.35 + 2.7 = 8.05, leaving only 0.05 s for its swing-out
    // before the next window. The edit is refused as a whole, so no part of the Shot is stretched.
    shots(0) = {moved, shot("Next", 9.1, 1)};  // starts at 8.1, right after the Move's window
    const auto tight = shots(0);
    select(0);
    edit(ShotEdit::ChangePace{timeline::MovePace::Relaxed});
    EXPECT_EQ(shots(0), tight);
    EXPECT_EQ(notice(s), "No room to slow it down: the next Shot is too close");
    EXPECT_EQ(undo_depth(s), 0u);
}

// ---- steering ----

TEST_F(Camera360, SteeringNeedsRoomBeforeTheNextShot) {
    // Steering needs 1.6 s of room ahead: 1.5 s is refused, whether a Shot or the clip's end sets
    // the limit, and exactly 1.6 s must pass. `next_start` is the window's start, so the Shot is
    // built 0.25 s later with a swing-in of 0.25.
    struct Case {
        double playhead;
        std::optional<double> next_start;
        bool starts;
        const char* notice;
    };
    const Case cases[] = {
        {2, 3.5, false, "No room to steer before \u201cLeft\u201d"},
        {2, 3.6, true, ""},  // 3.85 - 0.25 - 2 rounds to 1.6 itself
        {8.5, std::nullopt, false, "No room to steer before the end of the clip"},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.next_start) shots(0) = {shot("Left", *c.next_start + 0.25, 1, 0.25)};
        playhead(c.playhead);
        play();
        camera(s, C::PointerPressed{0, 0, 1920, 1080});
        EXPECT_EQ(s.steer_take.has_value(), c.starts);
        EXPECT_EQ(notice(s), c.notice);
        // A refusal must not pause the video.
        EXPECT_TRUE(s.is_playing());
    }
}

// A 900 px high picture at 16:9 is 1600 px wide, so the bars at the sides don't count. 100 px x
// 100 degrees / 1600 px gives 6.25 degrees, to the left. The movement goes into the follower's
// target; a NaN position would spoil all later sums, so it must leave the target alone.
TEST_F(Camera360, SteeringDragTurnsTheTargetByTheEffectiveWidth) {
    playhead(2);
    play();
    camera(s, C::PointerPressed{0, 0, 2000, 900});  // effective width 1600
    camera(s, C::PointerMoved{100, 0});
    ASSERT_TRUE(s.steer_take);
    EXPECT_NEAR(s.steer_take->follower.target.yaw_deg, -6.25, 1e-6);
    camera(s, C::PointerMoved{std::nanf(""), 0});  // ignored
    EXPECT_NEAR(s.steer_take->follower.target.yaw_deg, -6.25, 1e-6);
}

// Press at `from`, drag, one tick every 0.1 s up to `to`, then release (unless the room ended it).
void steer_take(AppState& s, double from, double to) {
    // Call `play` first, or the press would aim a Shot instead of steering. Nothing advances the
    // playhead in these tests, so the loop moves it by hand before each tick.
    s.playhead_time = from;
    camera(s, C::PointerPressed{0, 0, 1920, 1080});
    camera(s, C::PointerMoved{600, 0});
    // The small tolerance keeps the last tick: repeated additions of 0.1 may come out slightly
    // above `to`.
    for (double t = from + 0.1; t <= to + 1e-9; t += 0.1) {
        s.playhead_time = t;
        camera(s, C::SteeringTick{});
    }
    camera(s, C::PointerReleased{});
}

// The pointer events and ticks of a take leave the undo history with a single step, and undoing it
// removes the whole Shot. The limit is the clip's end, 6 s after the release, so the swing-out
// gets its full 0.8 s.
TEST_F(Camera360, ATakeBecomesOneGlideShotAndOneUndoStep) {
    play();
    steer_take(s, 2, 4);
    ASSERT_EQ(shots(0).size(), 1u);
    EXPECT_EQ(shots(0)[0].name, "Steered");
    EXPECT_EQ(shots(0)[0].style, timeline::ShotCurve::Glide);
    EXPECT_DOUBLE_EQ(shots(0)[0].swing_out, 0.8);  // released far from the limit
    EXPECT_EQ(undo_depth(s), 1u);
    EXPECT_EQ(undo_label(s), "Steer");
    EXPECT_EQ(notice(s), "Your steering became a Shot. Drag its stops or edges to adjust it.");
    handlers::undo::undo(s);
    EXPECT_TRUE(shots(0).empty());
}

// Half a second of steering is too short to keep. The take is dropped with a hint and without an
// undo step, so the user has nothing to undo.
TEST_F(Camera360, AShortTakeAddsNothing) {
    play();
    steer_take(s, 2, 2.5);
    EXPECT_TRUE(shots(0).empty());
    EXPECT_EQ(notice(s), "Hold and drag a little longer to steer");
    EXPECT_EQ(undo_depth(s), 0u);
}

TEST_F(Camera360, TheRoomEndsATakeWithTheSwingOutThatIsLeft) {
    shots(0) = {shot("Left", 8.05, 1)};  // its window starts at 7.05: the limit
    play();
    // At 6.2 there are still 0.85 s left, enough for the full swing-out of 0.8. The next tick, at
    // 6.3, is the first past 6.25, so the take ends there and the swing-out shrinks to the 0.75 s
    // that remain.
    steer_take(s, 2, 6.3);  // 6.3 >= 7.05 - 0.8 ends the take by itself, 0.75 s before the limit
    ASSERT_EQ(shots(0).size(), 2u);
    EXPECT_NEAR(shots(0)[0].swing_out, 0.75, 1e-9);
    EXPECT_EQ(notice(s), "Steering stopped before \u201cLeft\u201d, and became a Shot");
}

// Steering again removes the Shot at once but adds no undo step for it. A finished take records
// removal and replacement together, so one undo brings the old Shot back. Escape before a take
// restores it and leaves the history empty.
TEST_F(Camera360, SteerAgainIsUndoneInOneStepOrKeptByEscape) {
    shots(0) = {shot("Left", 5, 2)};
    const auto original = shots(0);
    lane(s, L::SteerAgain{ShotRef{id(0), 0}});
    EXPECT_TRUE(shots(0).empty());
    EXPECT_TRUE(s.camera.steer_mode);
    EXPECT_TRUE(s.is_playing());
    // The Shot's window starts at 4, and playback begins two seconds before that.
    EXPECT_NEAR(s.playhead_time, 2, 1e-9);  // a two-second run-up
    steer_take(s, 2, 3.5);
    ASSERT_EQ(shots(0).size(), 1u);
    EXPECT_EQ(shots(0)[0].name, "Steered");
    EXPECT_EQ(notice(s), "Steered again: the new take replaced \u201cLeft\u201d. Ctrl+Z brings it back.");
    EXPECT_EQ(undo_depth(s), 1u);
    handlers::undo::undo(s);
    EXPECT_EQ(shots(0), original);

    SetUp();
    shots(0) = original;
    lane(s, L::SteerAgain{ShotRef{id(0), 0}});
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

    // The reframe is removed directly, without a message, so the speed must be worked out again by
    // an explicit call. Speed and sound follow the kind of clip, even though half speed was
    // switched on earlier.
    s.timeline.clips[0].reframe.reset();  // an ordinary clip plays at full speed, with sound
    handlers::steer::set_playback_speed(s);
    EXPECT_DOUBLE_EQ(opener->log->speed, 1.0);
    EXPECT_FALSE(opener->log->muted);
}

// ---- Moves and My Moves ----

TEST_F(Camera360, TheFifthMyMoveReplacesTheOldest) {
    // The list holds four entries. Starting from empty, A to D fill it, E pushes out A, and B
    // becomes the oldest. Saving C again replaces C's own entry instead of pushing out B, leaving
    // B, D, E, C.
    s.preferences.my_shots.clear();
    shots(0) = {shot("A", 1.5, 0.5), shot("B", 4, 0.5), shot("C", 6.5, 0.5), shot("D", 9, 0.3, 0.5, 0.5)};
    for (std::size_t i = 0; i < 4; ++i) lane(s, L::SaveAsMyMove{ShotRef{id(0), i}});
    EXPECT_EQ(notice(s), "Saved \u201cD\u201d to My Moves. Press 0, or drag it from the Moves tab.");
    // Renames the Shot in the timeline. The entry saved before is a copy and keeps the name "B",
    // as the check of the front entry shows.
    shots(0)[1].name = "E";
    lane(s, L::SaveAsMyMove{ShotRef{id(0), 1}});
    EXPECT_EQ(notice(s), "Saved \u201cE\u201d to My Moves, in place of \u201cA\u201d. Press 0 to add it.");
    ASSERT_EQ(s.preferences.my_shots.size(), 4u);
    EXPECT_EQ(s.preferences.my_shots.front().name, "B");
    lane(s, L::SaveAsMyMove{ShotRef{id(0), 2}});  // "C" again: its entry moves to the end
    EXPECT_EQ(notice(s), "Saved \u201cC\u201d to My Moves, in place of \u201cC\u201d. Press 0 to add it.");
    EXPECT_EQ(s.preferences.my_shots.back().name, "C");
    EXPECT_EQ(undo_depth(s), 0u);  // preferences, not project state
}

// A saved Move is kept relative to the base yaw of its clip. A yaw of 50 over a base of 30 is 20
// to the right of ahead; on a clip whose base is -60 that becomes -40.
TEST_F(Camera360, AMyMoveTurnsWithTheAheadOfTheClipItLandsOn) {
    s.preferences.my_shots.clear();
    reframe(0).base.yaw_deg = 30;
    shots(0) = {shot("Turn", 2, 1)};
    shots(0)[0].view.yaw_deg = 50;
    lane(s, L::SaveAsMyMove{ShotRef{id(0), 0}});
    reframe(1).base.yaw_deg = -60;
    playhead(12);
    s.active_clip = id(1);
    camera(s, C::AddMyMoveAtPlayhead{0});
    ASSERT_EQ(shots(1).size(), 1u);
    EXPECT_NEAR(shots(1)[0].view.yaw_deg, -40, 1e-9);  // 50 turned by -90
    // Only one Move is saved, so index 3 names an empty place and must produce a hint instead of
    // reading past the list.
    camera(s, C::AddMyMoveAtPlayhead{3});
    EXPECT_EQ(notice(s), "Save a Shot first: right-click it and choose \u201cSave as My Move\u201d");
}

// The playhead at 5 lies inside the old window of 3 to 8. The new Move takes over the start of
// that window, 3, instead of starting at the playhead, and replacing is one undo step.
TEST_F(Camera360, AMoveOnAShotReplacesItFromItsWindowStart) {
    shots(0) = {shot("Left", 4, 3)};
    const auto original = shots(0);
    playhead(5);
    camera(s, C::ApplyMove{timeline::NamedMove::Glance});
    ASSERT_EQ(shots(0).size(), 1u);
    EXPECT_EQ(shots(0)[0].name, "Glance");
    EXPECT_NEAR(shots(0)[0].start(), 3.0, 1e-9);
    EXPECT_EQ(undo_label(s), "Replace Shot");
    EXPECT_EQ(notice(s), "Replaced \u201cLeft\u201d with \u201cGlance\u201d. Ctrl+Z undoes it.");
    handlers::undo::undo(s);
    EXPECT_EQ(shots(0), original);

    playhead(1);
    camera(s, C::ApplyMove{timeline::NamedMove::Glance});  // an empty stretch: starts at the playhead
    EXPECT_EQ(undo_label(s), "Add Move");
}

// A transition needs a 360 clip on both sides of a cut. In the first half the playhead at 9 is on
// a 360 clip, but its neighbour is an ordinary one, so the message differs from the one for a
// playhead on an ordinary clip.
TEST_F(Camera360, TransitionsNeedTwo360ClipsAndPickTheNearestCut) {
    s.timeline.clips[1].reframe.reset();
    s.timeline.clips[2].reframe.reset();
    playhead(15);
    camera(s, C::ApplyMove{timeline::NamedMove::Glance});  // an ordinary clip
    EXPECT_EQ(notice(s), "Put the playhead on a 360 clip to add a move");
    playhead(9);
    camera(s, C::ApplyMove{timeline::NamedMove::DiveThrough});
    EXPECT_EQ(notice(s), "Transitions go across the cut between two 360 clips. Split the clip first.");
    EXPECT_EQ(undo_depth(s), 0u);

    SetUp();
    shots(0) = {shot("Early", 3, 1)};
    shots(2) = {shot("Overlapped", 1, 1)};
    // The cuts are at 10 and 20 s. From 19 the second is 1 s away and the first 9 s, so the second
    // and third clips each get one Shot. "Overlapped" lies in the way with its window of 0 to 3
    // and is replaced.
    playhead(19);
    camera(s, C::ApplyMove{timeline::NamedMove::PlanetThrough});
    EXPECT_EQ(shots(0).size(), 1u);  // the first cut is farther: the first clip keeps its Shots
    ASSERT_EQ(shots(1).size(), 1u);
    ASSERT_EQ(shots(2).size(), 1u);
    EXPECT_EQ(shots(1)[0].name, "Planet Through");
    EXPECT_EQ(shots(2)[0].name, "Planet Through");
    EXPECT_NEAR(shots(1)[0].at + shots(1)[0].hold / 2, 10, 1e-9);  // the hold straddles the cut
    EXPECT_EQ(notice(s), "Replaced \u201cOverlapped\u201d with \u201cPlanet Through\u201d. Ctrl+Z undoes it.");
}

// ---- recordings ----

TEST(PrepareClip, ASecondClipOfARecordingInheritsItsSettings) {
    // A clip of a known recording takes over the whole reframe, Shots included. It also keeps the
    // first clip's `original`, the `.insv` path, while its file name becomes that of the `.lrv`
    // proxy. The third recording matches no clip and gets defaults.
    std::vector<timeline::Clip> clips(3);
    for (std::size_t i = 0; i < clips.size(); ++i) clips[i].id = i + 1;
    timeline::ClipReframe first{"/r/VID_1_00_1.insv", {20, 0, 0, 120, 1}, false, timeline::MeDirection{5, 5}, {}};
    first.shots = {CameraShot{}, CameraShot{}, CameraShot{}};
    clips[0].reframe = first;
    const auto same = [](const Path& a, const Path& b) { return reframe::same_recording(a, b); };
    timeline::reframe::prepare_360_clip(clips, 2, "/r/LRV_1_01_1.lrv", same);
    EXPECT_EQ(clips[1].reframe, first);
    EXPECT_EQ(clips[1].filename, "LRV_1_01_1.lrv");
    timeline::reframe::prepare_360_clip(clips, 3, "/r/VID_2_00_2.insv", same);
    EXPECT_EQ(clips[2].reframe, (timeline::ClipReframe{"/r/VID_2_00_2.insv", {0, 0, 0, 100, 0}, true, std::nullopt, {}}));
    EXPECT_EQ(clips[2].resolution, (timeline::Resolution{1920, 1080}));
}

// The loader and aligner are set through free functions and outlast a single test. Clearing them
// in `TearDown` keeps one test's lambdas from answering in the next.
class Recordings : public Camera360 {
public:
    // Runs a job and hands its one message to the update function.
    template <class Job>
    void run(Job job) {
        // Messages are collected first and dispatched after the job has returned, so the state
        // doesn't change while the job is still running. The count is asserted before `front()`,
        // which needs a message to be there.
        std::vector<Message> sent;
        job([&](Message m) { sent.push_back(std::move(m)); });
        ASSERT_EQ(sent.size(), 1u);
        update_dispatch(s, std::move(sent.front()));
    }
    void TearDown() override {
        reframe::set_rig_loader({});
        reframe::set_lens_aligner({});
    }
};

TEST_F(Recordings, AFailingRigShowsOneNoticeAndIsNeverRetried) {
    // A string as the outcome stands for a failure. Running the job twice shows that the second
    // failure stays silent, and the failed recording no longer counts as needing a rig, so it
    // isn't picked again. The three clips share this recording, so nothing is left to prepare.
    reframe::set_rig_loader([](const Path&) -> Recording360Outcome { return std::string("no calibration block"); });
    for (int i = 0; i < 2; ++i) {
        s.status_notice.reset();
        run([&](auto send) { reframe::read_recording_job(recording, send, {}); });
        if (i == 0) {
            EXPECT_EQ(notice(s), "Couldn't read the 360 camera data in \"VID_20240601_101500_00_007.insv\"");
            EXPECT_EQ(s.status_notice->kind, NoticeKind::Error);
        } else {
            EXPECT_FALSE(s.status_notice);
        }
    }
    EXPECT_FALSE(reframe::needs_rig(s, recording));
    EXPECT_FALSE(reframe::next_360_recording(s, [&](const Path& p) { return reframe::needs_rig(s, p); }));
}

TEST_F(Recordings, ARigStoresTheRecordingTimeAndAlignmentsOfEveryKindMarkTheRecording) {
    // The three alignments are a correction, no result and an error. After each of them
    // `needs_alignment` must turn false, or the same recording would be aligned over and over.
    // Only the first leaves a correction in the rig.
    struct Case {
        std::optional<std::int64_t> gps;
        LensAlignmentOutcome alignment;
        bool corrected;
    };
    const Case cases[] = {
        {1717236900123, LensAlignment{1, 2, 3, 0.8, 0.6, 0.9}, true},
        {std::nullopt, std::monostate{}, false},
        {std::nullopt, std::string("seam not found"), false},
    };
    for (const auto& c : cases) {
        SetUp();
        reframe::set_rig_loader([gps = c.gps](const Path&) -> Recording360Outcome {
            panoweld::rig::Rig rig;
            rig.meta.first_gps_timestamp = gps;
            rig.has_motion = true;
            return std::make_shared<const panoweld::rig::Rig>(std::move(rig));
        });
        reframe::set_lens_aligner([a = c.alignment](const Path&, const panoweld::rig::Rig&, const std::function<bool()>&) { return a; });
        run([&](auto send) { reframe::read_recording_job(recording, send, {}); });
        ASSERT_TRUE(s.recording_rigs.count(recording));
        // The time is stored per clip, so one recording used by three clips gives three entries.
        // The timestamp counts milliseconds since the epoch; without one, no entry is made.
        EXPECT_EQ(s.camera.recording_times.size(), c.gps ? 3u : 0u);
        if (c.gps) {
            EXPECT_EQ(s.camera.recording_times.at(id(2)).time_since_epoch(), std::chrono::milliseconds(*c.gps));
        }
        EXPECT_TRUE(reframe::needs_alignment(s, recording));
        // Copies the shared pointer, not the rig. The alignment must put a new rig in the map
        // instead of changing this one, since others may still be reading it.
        const auto before = s.recording_rigs.at(recording);
        run([&](auto send) { reframe::align_lenses_job(recording, before, send, {}); });
        EXPECT_FALSE(reframe::needs_alignment(s, recording));
        const auto& after = s.recording_rigs.at(recording)->alignment;
        ASSERT_EQ(after.has_value(), c.corrected);
        // Lens B turns by Rx(pitch) * Ry(yaw) * Rz(roll).
        if (after) EXPECT_EQ(after->m, panoweld::align::rotation_of({2, 1, 3}).m);
        EXPECT_FALSE(before->alignment);  // a holder of the old rig keeps it unchanged
    }
}

TEST_F(Recordings, TheActiveClipsRecordingIsPreparedFirst) {
    // All three clips still lack a rig. Giving the third a recording of its own shows that the
    // active clip goes before the timeline order.
    reframe(2).original = "/rides/VID_20240601_120000_00_009.insv";
    s.active_clip = id(2);
    const auto next = reframe::next_360_recording(s, [&](const Path& p) { return reframe::needs_rig(s, p); });
    EXPECT_EQ(next, Path("/rides/VID_20240601_120000_00_009.insv"));
}


// ---- through the running program ----

ui::Application<AppState, Message> camera_app() {
    ui::Application<AppState, Message> app;
    // The clip is loaded through the normal handler and made a 360 clip afterwards, so the program
    // starts with one clip ready to steer. The view can be plain text because the test sends its
    // messages directly.
    app.boot = [] {
        AppState s = editor_state(std::make_shared<ScriptedOpener>());
        video_loading::handle_video_files_selected(s, PathList{make_clip("a.mp4", 1)});
        s.timeline.clips.at(0).reframe = timeline::ClipReframe{"/rides/VID_1_00_1.insv", {}, true, std::nullopt, {}};
        return std::pair{std::move(s), Task::none()};
    };
    app.update = update_dispatch;
    app.view = [](const AppState&) { return ui::text("camera"); };
    return app;
}

TEST(CameraDriven, ATakeIsOneGlideShotAndSteerAgainWithATakeIsOneUndo) {
    ui::testing::AppDriver<AppState, Message> d(camera_app());
    auto camera = [&](CameraMessage m) { d.send(Message::Camera{std::move(m)}); };
    auto scrub = [&](double t) { d.send(Message::Timeline{TimelineMessage::ScrubTo{t}}); };
    // Does the same as `steer_take`, but through the driver: the playhead moves by scrub messages,
    // since the program owns the state.
    auto take = [&](double from, double seconds) {
        camera(C::PointerPressed{0, 0, 1920, 1080});
        camera(C::PointerMoved{600, 40});
        for (int i = 1; i <= static_cast<int>(seconds * 10); ++i) {
            scrub(from + 0.1 * i);
            camera(C::SteeringTick{});
        }
        camera(C::PointerReleased{});
    };
    // Reads the state anew on each call, because an update may replace the clips and a kept
    // reference could then dangle. `first_take` below is a real copy for the same reason.
    const auto& shots = [&]() -> const std::vector<CameraShot>& { return d.state().timeline.clips.at(0).reframe->shots; };
    scrub(2);
    d.send(Message::Playback{PlaybackMessage::TogglePlayback{}});
    ASSERT_TRUE(d.state().is_playing());
    take(2, 2);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(shots()[0].style, timeline::ShotCurve::Glide);
    EXPECT_FALSE(shots()[0].stops.empty());
    EXPECT_EQ(d.state().undo_manager.undo_depth(), 1u);
    const auto first_take = shots();

    const ClipId clip = d.state().timeline.clips.at(0).id;
    d.send(Message::Timeline{TimelineMessage::Camera{L::SteerAgain{ShotRef{clip, 0}}}});
    EXPECT_TRUE(shots().empty());
    // Steering again has moved the playhead back for its run-up, so the second take starts from
    // there.
    const double from = d.state().playhead_time;
    camera(C::PointerMoved{0, 0});
    take(from, 1.5);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_NE(shots(), first_take);
    // Two steps remain for two takes: removing the first take to steer it again did not add a
    // third. One undo therefore goes straight back to the first take.
    EXPECT_EQ(d.state().undo_manager.undo_depth(), 2u);
    d.send(Message::Undo{});
    EXPECT_EQ(shots(), first_take);
}

TEST_F(Camera360, ThePreviewFollowsTheTakeThenTheLoopingMoveThenTheShots) {
    shots(0) = {shot("Left", 5, 2)};
    playhead(6);
    EXPECT_EQ(reframe::preview_view(s, 6)->yaw_deg, -90);  // inside the Shot's hold
    MonoClock::time_point now{};
    // The state reads this variable as its clock, so the test moves time by changing `now` and
    // doesn't have to wait. It is captured by reference, so `s.now` must not be called after the
    // test body ends.
    s.now = [&] { return now; };
    playhead(1);
    camera(s, C::PreviewMove{timeline::NamedMove::LookBack, true});
    ASSERT_TRUE(s.camera.move_preview);
    const auto& previewed = s.camera.move_preview->shot;
    // One loop runs from 0.4 s before the Move's window to 0.9 s after it, so it lasts 1.3 s
    // longer than the window. Exactly one length later the view must equal the first one.
    const double length = previewed.end() + 0.9 - (previewed.start() - 0.4);
    const auto at_start = reframe::preview_view(s, 1);
    now += std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(length));
    EXPECT_EQ(reframe::preview_view(s, 1), at_start);  // one loop later: the same picture
    // Ending the preview of a Move that isn't being shown must leave the current one running;
    // otherwise a late "stop" for one Move would cut off another.
    camera(s, C::PreviewMove{timeline::NamedMove::Glance, false});  // another Move: stays
    EXPECT_TRUE(s.camera.move_preview);
    camera(s, C::PreviewMove{timeline::NamedMove::LookBack, false});
    EXPECT_FALSE(s.camera.move_preview);
}

// A rig of 1000-pixel lenses side by side; an unusable one has zero focal lengths.
std::shared_ptr<const panoweld::rig::Rig> lens_rig(bool usable) {
    // Both lenses use their own 1000 px square with the centre at 500, and the calibration width
    // of 2000 covers the pair. With zero focal lengths a rig still exists, so the tests can tell
    // "no rig" from "a rig that can't be used".
    panoweld::calib::RecordingMeta meta;
    for (auto& l : meta.lenses) {
        l.xi = 1;
        l.fx = l.fy = usable ? 440 : 0;
        l.cx = l.cy = 500;
        l.calib_width = 2000;
    }
    return std::make_shared<const panoweld::rig::Rig>(panoweld::rig::Rig::build(meta, {}));
}

void expect_same_params(const video::mpv::StitchParams& got, const video::mpv::StitchParams& want) {
    EXPECT_EQ(got.lens_a, want.lens_a);
    EXPECT_EQ(got.lens_b, want.lens_b);
    EXPECT_EQ(got.columns, want.columns);
    EXPECT_EQ(got.k, want.k);
}

TEST_F(Camera360, ThePreviewStitchesTheActiveClipOnceItsRigIsReady) {
    struct Case {
        const char* name;
        // Runs after `SetUp`, which replaces the state and with it the rigs stored there;
        // arranging earlier would be lost.
        std::function<void()> arrange;
        std::uint32_t width, height;
        bool stitched;
    } cases[] = {
        {"no rig yet", [] {}, 2000, 1000, false},
        {"a usable rig", [&] { s.recording_rigs[recording] = lens_rig(true); }, 2000, 1000, true},
        {"a frame that is not two lenses", [&] { s.recording_rigs[recording] = lens_rig(true); }, 1920, 1080, false},
        {"an unusable calibration", [&] { s.recording_rigs[recording] = lens_rig(false); }, 2000, 1000, false},
        {"a regular clip", [&] {
             s.recording_rigs[recording] = lens_rig(true);
             s.timeline.clips[0].reframe.reset();
         }, 2000, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        s.active_clip = id(0);
        // With 2 s trimmed off, the playhead at 4 shows media time 6.
        s.timeline.clips[0].source_in = 2;
        shots(0) = {shot("Left", 5, 2)};
        playhead(4);
        c.arrange();
        const auto stitch = reframe::preview_stitch(s, c.width, c.height);
        ASSERT_EQ(stitch.has_value(), c.stitched);
        if (!stitch) continue;
        EXPECT_NEAR(stitch->fallback_t, 6.0, 1e-9);  // the media time at the playhead
        // The expected source is put together by hand from the same rig, reframe and Shots. Its
        // lens size is half the 2000 px frame width. At 1.0 the time is outside the Shot's window,
        // and at 6.0 inside its hold, so both the base view and the Shot are compared.
        panoweld::rig::PreviewSource want;
        want.rig = s.recording_rigs.at(recording);
        want.reframe = reframe(0);
        want.shots = shots(0);
        want.lens_size = 1000;
        for (double t : {1.0, 6.0}) {
            SCOPED_TRACE(t);
            expect_same_params(stitch->source->params_at(t), video::preview360::to_primitive_params(want(t)));
        }
        // Inside the Shot's hold the view looks left, outside it ahead.
        EXPECT_NE(stitch->source->params_at(1.0).columns, stitch->source->params_at(6.0).columns);
    }
}

TEST_F(Camera360, APreviewedMoveLoopsInTheStitchedPreview) {
    s.recording_rigs[recording] = lens_rig(true);
    MonoClock::time_point now{};
    s.now = [&] { return now; };
    playhead(1);
    camera(s, C::PreviewMove{timeline::NamedMove::LookBack, true});
    ASSERT_TRUE(s.camera.move_preview);
    panoweld::rig::PreviewSource want;
    want.rig = s.recording_rigs.at(recording);
    want.reframe = reframe(0);
    want.lens_size = 1000;
    // The expected source gets the previewed Shot, its starting time and the same clock, so both
    // sides compute the same phase of the loop.
    want.previewed_shot = s.camera.move_preview->shot;
    want.preview_started = s.camera.move_preview->began;
    want.now = [&] { return now; };
    for (double elapsed : {0.0, 1.3, 2.9}) {
        SCOPED_TRACE(elapsed);
        // Sets the clock from the start of the preview, not from the previous pass, so the three
        // phases don't depend on each other.
        now = s.camera.move_preview->began + std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(elapsed));
        const auto stitch = reframe::preview_stitch(s, 2000, 1000);
        ASSERT_TRUE(stitch);
        // The loop follows the wall clock whatever the frame's time.
        for (double t : {1.0, 8.0})
            expect_same_params(stitch->source->params_at(t), video::preview360::to_primitive_params(want(t)));
    }
}

}  // namespace
}  // namespace corvanta::app::editing_testing
