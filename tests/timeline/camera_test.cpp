/*
 * Exercises the editing rules for Shots: making one from a preset, fitting it into a gap, dragging
 * its keys, changing curves, adding Stops, and mapping timeline time to source time. A Shot fills
 * the window from at - swing_in to at + hold + swing_out, and its Stops are timed from `at`. The
 * room it may use is bounded by the clip and by the windows of its neighbours. Placement and
 * retiming run as parameterised tables whose `what` text is printed when a row fails.
 */
#include "timeline/camera.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "timeline/camera_names.h"

using namespace corvanta::timeline;
namespace cam = corvanta::timeline::camera;

namespace {

constexpr double nan_v = std::numeric_limits<double>::quiet_NaN();

// The fields not set here keep their defaults, and a case that needs Stops or a Move record adds
// it on top. As an example, shot_at(8, 1, 1, 1) has the window [7, 10].
CameraShot shot_at(double at, double swing_in, double hold, double swing_out) {
    CameraShot s;
    s.name = "S";
    s.at = at;
    s.swing_in = swing_in;
    s.hold = hold;
    s.swing_out = swing_out;
    return s;
}

// Works on a copy, so the Shot passed in is untouched. Nothing sorts the times; give them in
// rising order.
CameraShot with_stops(CameraShot s, std::initializer_list<double> afters) {
    for (double a : afters) s.stops.push_back({a, CameraView{}, std::nullopt});
    return s;
}

std::vector<double> afters(const CameraShot& s) {
    std::vector<double> out;
    for (const auto& st : s.stops) out.push_back(st.after);
    return out;
}

}  // namespace

TEST(WrapDegrees, Table) {
    struct Case {
        // The range is half open, so 180 itself becomes -180, and so does 540, one turn further.
        // -721 is two turns and one degree back, which leaves -1.
        double in, out;
    } cases[] = {{0, 0}, {180, -180}, {-180, -180}, {190, -170}, {-190, 170}, {540, -180}, {359, -1}, {-721, -1}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(wrap_degrees(c.in), c.out) << c.in;
    // NaN equals nothing, not even itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(wrap_degrees(nan_v)));
    // the remainder of a tiny negative value rounds up to 360; the result stays below 180
    EXPECT_LT(wrap_degrees(-180.0 - 1e-15), 180.0);
    EXPECT_GE(wrap_degrees(-180.0 - 1e-15), -180.0);
}

TEST(PresetShot, ViewsFromAhead) {
    // Nonzero roll and lens show what a preset keeps. Roll ends at 0 in every row, and Left keeps
    // hfov and lens. Me and Behind face backwards, 170 + 180 = 350, wrapped to -10, while Wide
    // keeps both yaw and pitch.
    const CameraView ahead{170, 20, 5, 90, 0.5};
    struct Case {
        ShotPresetKind kind;
        CameraView base;
        CameraView view;
        bool looks_at_me;
    } cases[] = {
        {ShotPresetKind::Me, ahead, {-10, 6, 0, 85, 0}, true},
        {ShotPresetKind::Left, ahead, {80, 0, 0, 90, 0.5}, false},
        {ShotPresetKind::Right, {100, 0, 0, 90, 0}, {-170, 0, 0, 90, 0}, false},
        {ShotPresetKind::Behind, ahead, {-10, 12, 0, 100, 0}, false},
        {ShotPresetKind::Planet, {200, 5, 0, 90, 0}, {200, -90, 0, 300, 1}, false},  // not wrapped
        {ShotPresetKind::Wide, ahead, {170, 20, 0, 170, 1}, false},
    };
    for (const Case& c : cases) {
        const CameraShot s = cam::new_preset_shot(c.kind, c.base, 12.0, ShotCurve::Late);
        EXPECT_EQ(s.name, shot_preset_name(c.kind));
        EXPECT_EQ(s.view, c.view) << s.name;
        EXPECT_EQ(s.looks_at_me, c.looks_at_me) << s.name;
        EXPECT_EQ(s.at, 12.0);
        EXPECT_EQ(s.hold, 3.0);
        EXPECT_EQ(s.swing_in, 1.0);
        EXPECT_EQ(s.swing_out, 1.0);
        EXPECT_EQ(s.style, ShotCurve::Late);
        EXPECT_FALSE(s.curve_in || s.curve_out || s.made_from);
        EXPECT_TRUE(s.stops.empty());
    }
    // A cut takes no travel time, so both swings are 0 instead of 1.
    const CameraShot cut = cam::new_preset_shot(ShotPresetKind::Me, ahead, 0.0, ShotCurve::Cut);
    EXPECT_EQ(cut.swing_in, 0.0);
    EXPECT_EQ(cut.swing_out, 0.0);
}

TEST(InsertShotSorted, EqualAtGoesFirst) {
    std::vector<CameraShot> shots = {shot_at(1, 0, 0, 0), shot_at(5, 0, 0, 0), shot_at(9, 0, 0, 0)};
    CameraShot s = shot_at(5, 0, 0, 0);
    s.name = "new";
    // The new Shot goes in front of the first one whose `at` is not smaller, hence index 1, before
    // the old Shot at 5. Two insertions later the list holds five Shots, which is why 20 lands at
    // index 5.
    EXPECT_EQ(cam::insert_shot_sorted(shots, s), 1u);
    EXPECT_EQ(shots[1].name, "new");
    EXPECT_EQ(cam::insert_shot_sorted(shots, shot_at(0.5, 0, 0, 0)), 0u);
    EXPECT_EQ(cam::insert_shot_sorted(shots, shot_at(20, 0, 0, 0)), 5u);
    std::vector<CameraShot> empty;
    EXPECT_EQ(cam::insert_shot_sorted(empty, shot_at(nan_v, 0, 0, 0)), 0u);
}

struct FitCase {
    const char* what;
    std::vector<CameraShot> others;
    CameraShot shot;
    double lo, hi;
    // Expected `at`, then expected hold; empty when the Shot must be refused.
    std::optional<std::pair<double, double>> at_hold;
};

class FitShotInGap : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitShotInGap, Placement) {
    const FitCase& c = GetParam();
    const auto placed = cam::fit_shot_in_gap(c.others, c.shot, c.lo, c.hi);
    // Ends the test if only one side is empty. Past this point an empty result was expected, and
    // there is nothing more to compare.
    ASSERT_EQ(placed.has_value(), c.at_hold.has_value()) << c.what;
    if (!placed) return;
    EXPECT_NEAR(placed->at, c.at_hold->first, 1e-12) << c.what;
    EXPECT_NEAR(placed->hold, c.at_hold->second, 1e-12) << c.what;
}

// The swings keep their length and the hold gives way. In the gap [10, 14], `at` cannot be before
// 10 + 1 = 11 and the hold must end by 14 - 1 = 13, which leaves 2 s. The hold shrinks to 0.3 s or
// to the last Stop, whichever is longer, so swings of 1 need 2.3 s, or 3.2 s with a Stop at 1.2.
// The requested time itself must be free: both edges of another Shot's window count as taken.
INSTANTIATE_TEST_SUITE_P(
    Table, FitShotInGap,
    ::testing::Values(
        FitCase{"clip is the gap", {}, shot_at(10.5, 1, 3, 1), 10, 14, std::pair{11.0, 2.0}},
        FitCase{"between two Shots",
                {shot_at(8, 1, 1, 1), shot_at(15, 1, 1, 1)},  // windows [7, 10] and [14, 17]
                shot_at(10.5, 1, 3, 1),
                0,
                30,
                std::pair{11.0, 2.0}},
        FitCase{"wide gap keeps the hold", {}, shot_at(12, 1, 3, 1), 0, 30, std::pair{12.0, 3.0}},
        FitCase{"late time pulled in", {}, shot_at(13.9, 1, 3, 1), 10, 14, std::pair{12.7, 0.3}},
        FitCase{"needs 2.3 s", {}, shot_at(10.5, 1, 3, 1), 10, 12.25, std::nullopt},
        FitCase{
            "last Stop sets the minimum hold", {}, with_stops(shot_at(10.5, 1, 3, 1), {1.2}), 10, 13.25, std::pair{11.0, 1.25}},
        FitCase{"too narrow for the Stop", {}, with_stops(shot_at(10.5, 1, 3, 1), {1.2}), 10, 13.15, std::nullopt},
        FitCase{"on another Shot's start", {shot_at(8, 1, 1, 1)}, shot_at(7, 1, 1, 1), 0, 30, std::nullopt},
        FitCase{"on another Shot's end", {shot_at(8, 1, 1, 1)}, shot_at(10, 1, 1, 1), 0, 30, std::nullopt},
        FitCase{"before the clip", {}, shot_at(9.9, 1, 1, 1), 10, 30, std::nullopt},
        FitCase{"after the clip", {}, shot_at(30.1, 1, 1, 1), 10, 30, std::nullopt},
        FitCase{"not a number", {}, shot_at(nan_v, 1, 1, 1), 10, 30, std::nullopt}));

struct RetimeCase {
    const char* what;
    CameraShot shot;
    ShotKey key;
    // Matters for ShotKey::Stop; rows with another key pass 0.
    std::size_t stop;
    // Seconds moved since the snapshot, not since the previous call, so repeated calls during one
    // drag do not add up. NaN must move nothing.
    double delta;
    CameraShot expected;
};

class RetimeShot : public ::testing::TestWithParam<RetimeCase> {};

TEST_P(RetimeShot, FromSnapshot) {
    const RetimeCase& c = GetParam();
    // neighbours: a Shot ending at 5 and one starting at 30; the clip is [0, 100]
    std::vector<CameraShot> shots = {shot_at(3, 1, 2, 0), c.shot, shot_at(31, 1, 1, 1)};
    const CameraShot snapshot = c.shot;
    shots[1].at = -1;  // the operation must start from the snapshot, not from the live Shot
    // The room is [5, 30] here, so the neighbours set the limits and the clip bounds of 0 and 100
    // are never reached.
    cam::retime_shot(shots, 1, snapshot, c.key, c.stop, c.delta, 0, 100);
    const CameraShot& got = shots[1];
    EXPECT_NEAR(got.at, c.expected.at, 1e-12) << c.what;
    EXPECT_NEAR(got.hold, c.expected.hold, 1e-12) << c.what;
    EXPECT_NEAR(got.swing_in, c.expected.swing_in, 1e-12) << c.what;
    EXPECT_NEAR(got.swing_out, c.expected.swing_out, 1e-12) << c.what;
    ASSERT_EQ(got.stops.size(), c.expected.stops.size()) << c.what;
    for (std::size_t i = 0; i < got.stops.size(); ++i)
        EXPECT_NEAR(got.stops[i].after, c.expected.stops[i].after, 1e-12) << c.what << " stop " << i;
}

// With made_from set, changing the hold scales the Stops: a hold going from 3 to 6 moves Stops at
// 1 and 2 to 2 and 4. A plain Shot keeps its Stops at their source times.
CameraShot made(CameraShot s) {
    s.made_from = MadeFrom{NamedMove::AllTheWayRound, MoveSide::Left, MovePace::Normal};
    return s;
}

// With swings of 1 and a hold of 3, the body moves between 5 + 1 = 6 and 30 - 4 = 26; if it cannot
// fit, the lower bound wins. Dragging `at` keeps the hold end in place: a Stop at 11 holds `at` at
// 10.8, 0.2 s before it, and the hold becomes 2.2. A Move shrinks until its points are 0.2 s
// apart, so three equal parts end at a hold of 0.6. Swings stay between 0.1 and 4 s. The last Stop
// may sit right on the hold end.
INSTANTIATE_TEST_SUITE_P(
    Table, RetimeShot,
    ::testing::Values(
        RetimeCase{"body moves", shot_at(10, 1, 3, 1), ShotKey::Body, 0, 2.5, shot_at(12.5, 1, 3, 1)},
        RetimeCase{"body stops at the room start", shot_at(10, 1, 3, 1), ShotKey::Body, 0, -20, shot_at(6, 1, 3, 1)},
        RetimeCase{"body stops at the room end", shot_at(10, 1, 3, 1), ShotKey::Body, 0, 50, shot_at(26, 1, 3, 1)},
        RetimeCase{"body squeezed keeps the lower bound", shot_at(10, 1, 30, 1), ShotKey::Body, 0, 3, shot_at(6, 1, 30, 1)},
        RetimeCase{"at keeps plain Stops in source time", with_stops(shot_at(10, 1, 3, 1), {1.0}), ShotKey::At, 0, 2.0,
                   with_stops(shot_at(10.8, 1, 2.2, 1), {0.2})},
        RetimeCase{"at without Stops keeps 0.3 s", shot_at(10, 1, 3, 1), ShotKey::At, 0, 9, shot_at(12.7, 1, 0.3, 1)},
        RetimeCase{"at backwards stops at the room", shot_at(10, 1, 3, 1), ShotKey::At, 0, -9, shot_at(6, 1, 7, 1)},
        RetimeCase{"at of a Move scales its Stops", made(with_stops(shot_at(10, 1, 3, 1), {1.0, 2.0})), ShotKey::At, 0, 1.5,
                   made(with_stops(shot_at(11.5, 1, 1.5, 1), {0.5, 1.0}))},
        RetimeCase{"hold end of a Move stretches Stops", made(with_stops(shot_at(10, 1, 3, 1), {1.0, 2.0})), ShotKey::HoldEnd, 0,
                   3, made(with_stops(shot_at(10, 1, 6, 1), {2.0, 4.0}))},
        RetimeCase{"hold end of a Move shrinks to 0.2 s spacing", made(with_stops(shot_at(10, 1, 3, 1), {1.0, 2.0})),
                   ShotKey::HoldEnd, 0, -10, made(with_stops(shot_at(10, 1, 0.6, 1), {0.2, 0.4}))},
        RetimeCase{"hold end of a plain Shot keeps its last Stop", with_stops(shot_at(10, 1, 3, 1), {1.5}), ShotKey::HoldEnd, 0,
                   -10, with_stops(shot_at(10, 1, 1.5, 1), {1.5})},
        RetimeCase{"hold end limited by the next Shot", shot_at(10, 1, 3, 1), ShotKey::HoldEnd, 0, 40, shot_at(10, 1, 19, 1)},
        RetimeCase{"swing in grows to 4 s", shot_at(20, 1, 3, 1), ShotKey::SwingInStart, 0, -10, shot_at(20, 4, 3, 1)},
        RetimeCase{"swing in limited by the room", shot_at(7, 1, 3, 1), ShotKey::SwingInStart, 0, -10, shot_at(7, 2, 3, 1)},
        RetimeCase{"swing in never below 0.1 s", shot_at(20, 1, 3, 1), ShotKey::SwingInStart, 0, 10, shot_at(20, 0.1, 3, 1)},
        RetimeCase{"swing out grows to 4 s", shot_at(10, 1, 3, 1), ShotKey::SwingOutEnd, 0, 10, shot_at(10, 1, 3, 4)},
        RetimeCase{"swing out limited by the room", shot_at(20, 1, 8, 1), ShotKey::SwingOutEnd, 0, 10, shot_at(20, 1, 8, 2)},
        RetimeCase{"swing out never below 0.1 s", shot_at(10, 1, 3, 1), ShotKey::SwingOutEnd, 0, -10, shot_at(10, 1, 3, 0.1)},
        RetimeCase{"stop between neighbours", with_stops(shot_at(10, 1, 5, 1), {1, 2, 3}), ShotKey::Stop, 1, 5,
                   with_stops(shot_at(10, 1, 5, 1), {1, 2.8, 3})},
        RetimeCase{"first stop keeps 0.2 s after at", with_stops(shot_at(10, 1, 5, 1), {1, 2}), ShotKey::Stop, 0, -5,
                   with_stops(shot_at(10, 1, 5, 1), {0.2, 2})},
        RetimeCase{"last stop up to the hold end", with_stops(shot_at(10, 1, 5, 1), {1, 2}), ShotKey::Stop, 1, 9,
                   with_stops(shot_at(10, 1, 5, 1), {1, 5})},
        RetimeCase{"not a number moves nothing", with_stops(shot_at(10, 1, 5, 1), {1}), ShotKey::At, 0, nan_v,
                   with_stops(shot_at(10, 1, 5, 1), {1})}));

TEST(RetimeShot, MissingStopLeavesTheListUnchanged) {
    std::vector<CameraShot> shots = {with_stops(shot_at(10, 1, 5, 1), {1})};
    const auto before = shots;
    CameraShot snapshot = shots[0];
    // The live `at` is 10, so copying the snapshot in before checking the Stop index would show up
    // as a changed list. The only Stop has index 0.
    snapshot.at = 11;
    cam::retime_shot(shots, 0, snapshot, ShotKey::Stop, 1, 0.5, 0, 100);
    EXPECT_EQ(shots, before);
    cam::retime_shot(shots, 4, snapshot, ShotKey::Body, 0, 0.5, 0, 100);  // index outside
    EXPECT_EQ(shots, before);
}

TEST(SetShotMove, CutAndBack) {
    // a cut Shot squeezed between a Shot ending at 9.5 and one starting at 13.6
    std::vector<CameraShot> shots = {shot_at(8.5, 1, 0, 1), cam::new_preset_shot(ShotPresetKind::Left, {}, 10, ShotCurve::Cut),
                                     shot_at(14.6, 1, 1, 1)};
    shots[1].curve_in = ShotCurve::Late;
    shots[1].stops.push_back({1.0, {}, ShotCurve::Glide});
    // Leaving Cut gives each swing up to 1 s, limited by the free space: 10 - 9.5 = 0.5 before the
    // Shot and 13.6 - 13 = 0.6 after it. Setting the style also clears the curves of single
    // segments.
    cam::set_shot_move(shots, 1, ShotCurve::Linear, 0, 100);
    EXPECT_EQ(shots[1].style, ShotCurve::Linear);
    EXPECT_NEAR(shots[1].swing_in, 0.5, 1e-12);
    EXPECT_NEAR(shots[1].swing_out, 0.6, 1e-12);
    EXPECT_FALSE(shots[1].curve_in);
    EXPECT_FALSE(shots[1].stops[0].curve);

    std::vector<CameraShot> roomy = {cam::new_preset_shot(ShotPresetKind::Me, {}, 10, ShotCurve::Cut)};
    cam::set_shot_move(roomy, 0, ShotCurve::Smooth, 0, 100);
    EXPECT_EQ(roomy[0].swing_in, 1.0);
    EXPECT_EQ(roomy[0].swing_out, 1.0);
    // This would fall back to 1 if a change between two moving styles filled in the swings again.
    roomy[0].swing_in = 2.5;
    cam::set_shot_move(roomy, 0, ShotCurve::Late, 0, 100);  // not from cut: swings stay
    EXPECT_EQ(roomy[0].swing_in, 2.5);
    cam::set_shot_move(roomy, 0, ShotCurve::Cut, 0, 100);
    EXPECT_EQ(roomy[0].swing_in, 0.0);
    EXPECT_EQ(roomy[0].swing_out, 0.0);
}

TEST(SetSegmentCurve, KeySelectsTheSegmentEnd) {
    // A key selects the segment that starts at it, but the curve is stored where that segment
    // ends: `at` reaches the curve of Stop 0, and Stop 0 that of Stop 1. The two swings have
    // fields of their own.
    const CameraShot base = with_stops(shot_at(10, 1, 5, 1), {1, 2});
    struct Case {
        ShotKey key;
        std::size_t stop;
        std::function<std::optional<ShotCurve>(const CameraShot&)> field;
    } cases[] = {
        {ShotKey::At, 0, [](const CameraShot& s) { return s.stops[0].curve; }},
        {ShotKey::Stop, 0, [](const CameraShot& s) { return s.stops[1].curve; }},
        {ShotKey::SwingInStart, 0, [](const CameraShot& s) { return s.curve_in; }},
        {ShotKey::HoldEnd, 0, [](const CameraShot& s) { return s.curve_out; }},
    };
    for (const Case& c : cases) {
        CameraShot s = base;
        cam::set_segment_curve(s, c.key, c.stop, ShotCurve::Cut);
        EXPECT_EQ(c.field(s), ShotCurve::Cut);
        // Clearing the curve must leave no other trace, hence the comparison of the whole Shot.
        cam::set_segment_curve(s, c.key, c.stop, std::nullopt);
        EXPECT_EQ(s, base);
    }
    // These keys select no curve and must change nothing: the last Stop has no later Stop to hold
    // one, Body is not a single point, and the Shot is over at SwingOutEnd.
    for (auto [key, stop] : {std::pair{ShotKey::Stop, std::size_t{1}}, std::pair{ShotKey::Body, std::size_t{0}},
                             std::pair{ShotKey::SwingOutEnd, std::size_t{0}}}) {
        CameraShot s = base;
        cam::set_segment_curve(s, key, stop, ShotCurve::Cut);
        EXPECT_EQ(s, base);
    }
    CameraShot no_stops = shot_at(10, 1, 5, 1);
    cam::set_segment_curve(no_stops, ShotKey::At, 0, ShotCurve::Cut);
    EXPECT_EQ(no_stops, shot_at(10, 1, 5, 1));
}

TEST(AddStop, PlacesOrMakesRoom) {
    // If the requested time is too near another key, the Stop goes halfway between the last Stop,
    // or `at`, and the hold end: 1.5 in a hold of 3, or 3.0 between 2 and 4. After a Stop at 2.5
    // only 0.5 s are left, so the hold first grows to 4.5 and the new Stop lands at 3.5. NaN is
    // placed by the same fallback.
    struct Case {
        CameraShot shot;
        double t;
        std::size_t index;
        double hold;
        std::vector<double> afters;
    } cases[] = {
        {shot_at(10, 1, 3, 1), 11.0, 0, 3, {1.0}},                            // fits where asked
        {shot_at(10, 1, 3, 1), 10.1, 0, 3, {1.5}},                            // too close to at
        {with_stops(shot_at(10, 1, 3, 1), {2.5}), 10.1, 1, 4.5, {2.5, 3.5}},  // hold lengthened
        {with_stops(shot_at(10, 1, 3, 1), {2.0}), 11.0, 0, 3, {1.0, 2.0}},    // goes before a later Stop
        {with_stops(shot_at(10, 1, 4, 1), {2.0}), 11.9, 1, 4, {2.0, 3.0}},    // too close to a Stop
        {shot_at(10, 1, 3, 1), 12.9, 0, 3, {1.5}},                            // too close to the hold end
        {shot_at(10, 1, 3, 1), nan_v, 0, 3, {1.5}},
    };
    // Not const, because add_stop edits the row's Shot in place and the later checks read it.
    for (Case& c : cases) {
        EXPECT_EQ(cam::add_stop(c.shot, c.t, CameraView{1, 2, 3, 4, 0}), c.index) << c.t;
        EXPECT_EQ(c.shot.hold, c.hold) << c.t;
        EXPECT_EQ(afters(c.shot), c.afters) << c.t;
        EXPECT_EQ(c.shot.stops[c.index].view, (CameraView{1, 2, 3, 4, 0}));
        EXPECT_FALSE(c.shot.stops[c.index].curve);
    }
}

TEST(ShotKeyTimes, OrderAndStopsBeyondTheHold) {
    const CameraShot s = with_stops(shot_at(10, 1, 3, 2), {1, 4});
    using K = cam::KeyTime;
    // The order goes by kind, not by time: the Stop at 14 lies past the hold end at 13 and is
    // still listed first. Code that needs rising times cannot rely on this order.
    EXPECT_EQ(cam::shot_key_times(s), (std::vector<K>{{ShotKey::SwingInStart, 0, 9},
                                                      {ShotKey::At, 0, 10},
                                                      {ShotKey::Stop, 0, 11},
                                                      {ShotKey::Stop, 1, 14},
                                                      {ShotKey::HoldEnd, 0, 13},
                                                      {ShotKey::SwingOutEnd, 0, 15}}));
}

TEST(ShotOutsideRoom, ToleratesRounding) {
    std::vector<CameraShot> shots = {shot_at(3, 1, 1, 1), shot_at(6, 1, 1, 1)};  // [2, 5] and [5, 8]
    EXPECT_FALSE(cam::shot_outside_room(shots, 0, 0, 10));
    EXPECT_FALSE(cam::shot_outside_room(shots, 1, 0, 10));
    // Half a nanosecond of overlap passes as rounding, so Shots placed edge to edge are not
    // reported; the 0.1 s below is a real overlap.
    shots[1].swing_in = 1.0 + 5e-10;
    EXPECT_FALSE(cam::shot_outside_room(shots, 1, 0, 10));
    shots[1].swing_in = 1.1;
    EXPECT_TRUE(cam::shot_outside_room(shots, 1, 0, 10));
    EXPECT_TRUE(cam::shot_outside_room(shots, 1, 0, 7.5));
    // Shot 0 starts at 3 - 1 = 2, before the lower bound of 2.5.
    EXPECT_TRUE(cam::shot_outside_room(shots, 0, 2.5, 10));
}

TEST(ClipSourceTime, BoundsAndMapping) {
    Clip clip;
    clip.timeline_start = 20;
    clip.duration = 8;
    EXPECT_EQ(cam::clip_source_bounds(clip), (cam::Span{0, 8}));
    EXPECT_EQ(cam::source_time_at(clip, 23), 3);
    // 10 lies before the clip's start at 20, so the result is held at the first source time
    // instead of becoming -10.
    EXPECT_EQ(cam::source_time_at(clip, 10), 0);
    clip.source_in = 4;
    // A later source_in shifts both bounds and keeps the length, 4 + 8 = 12. Timeline 23 is 3 s
    // into the clip, so it maps to 4 + 3 = 7.
    EXPECT_EQ(cam::clip_source_bounds(clip), (cam::Span{4, 12}));
    EXPECT_EQ(cam::source_time_at(clip, 23), 7);
}

TEST(CameraNames, Labels) {
    EXPECT_EQ(shot_curve_label(ShotCurve::Glide), "Glide Through Stops");
    EXPECT_EQ(shot_curve_description(ShotCurve::Linear), "Turns at a steady speed. Good for slow pans.");
    EXPECT_EQ(named_move_label(NamedMove::DownAtTheLegs), "Down at the Legs");
    EXPECT_EQ(named_move_label(NamedMove::AllTheWayRound), "All the Way Round");
    EXPECT_EQ(move_pace_label(MovePace::Relaxed), "Relaxed");
    const NamedMove sided[] = {NamedMove::Glance,         NamedMove::LookBack,   NamedMove::TakeInTheView,
                               NamedMove::AllTheWayRound, NamedMove::PlanetSpin, NamedMove::HorizonSpin};
    int count = 0;
    for (std::size_t i = 0; i < named_move_count; ++i) count += named_move_has_side(static_cast<NamedMove>(i));
    // A total of six, together with the six Moves checked next, proves that no other Move has a
    // side.
    EXPECT_EQ(count, 6);
    for (NamedMove m : sided) EXPECT_TRUE(named_move_has_side(m));
}
