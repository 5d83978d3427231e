/*
 * Pins down the Shots that build_move_shot makes from a Move, a forward view, an optional
 * direction to the rider and a side, and how set_move_side and set_move_pace edit them afterwards.
 * The builder records Move, side and pace in made_from. The two editors depend on that record, so
 * a Shot without it is left as it is. Expected yaws and rolls are wrapped into [-180, 180).
 */
#include "timeline/camera_moves.h"

#include <gtest/gtest.h>

#include "timeline/camera_names.h"

using namespace corvanta::timeline;
using corvanta::timeline::camera::build_move_shot;

TEST(BuildMoveShot, SideTurnsTheView) {
    const CameraView v{150, 10, 0, 95, 0};
    // Glance turns 70 degrees away from forward: 150 - 70 = 80 on the left, and 150 + 70 = 220,
    // wrapped to -140, on the right. The parentheses around CameraView keep the commas in its
    // braces from splitting the macro's arguments.
    EXPECT_EQ(build_move_shot(NamedMove::Glance, v, std::nullopt, MoveSide::Left).view, (CameraView{80, 0, 0, 95, 0}));
    EXPECT_EQ(build_move_shot(NamedMove::Glance, v, std::nullopt, MoveSide::Right).view, (CameraView{-140, 0, 0, 95, 0}));
    // For this Move the side sets the sign of the roll, not the yaw: 100 then 260 on the right,
    // -100 then -260 on the left, and -260 wraps to 100.
    const CameraShot spin = build_move_shot(NamedMove::HorizonSpin, v, std::nullopt, MoveSide::Right);
    EXPECT_EQ(spin.view.roll_deg, 100);
    ASSERT_EQ(spin.stops.size(), 1u);
    EXPECT_EQ(spin.stops[0].view.roll_deg, -100);  // 260 wrapped
    EXPECT_EQ(build_move_shot(NamedMove::HorizonSpin, v, std::nullopt, MoveSide::Left).stops[0].view.roll_deg, 100);
}

TEST(BuildMoveShot, DownAtTheLegsAimsBelowTheRider) {
    const CameraView v{150, 10, 0, 95, 0};
    struct Case {
        // Without a direction the yaw is the reverse of forward, 150 + 180 wrapped to -30. With
        // one, its yaw is used as given and 40 degrees come off its pitch: 10 gives -30, while -50
        // would give -90 and is held at -80.
        std::optional<MeDirection> me;
        double yaw, pitch;
    } cases[] = {
        {std::nullopt, -30, -34},
        {MeDirection{20, -50}, 20, -80},  // clamped
        {MeDirection{20, 10}, 20, -30},
    };
    for (const Case& c : cases) {
        const CameraShot s = build_move_shot(NamedMove::DownAtTheLegs, v, c.me, MoveSide::Left);
        EXPECT_EQ(s.view.yaw_deg, c.yaw);
        EXPECT_EQ(s.view.pitch_deg, c.pitch);
        EXPECT_EQ(s.view.hfov_deg, 105);
    }
}

TEST(BuildMoveShot, CommonFieldsOfEveryMove) {
    const CameraView v{0, 0, 0, 100, 0};
    for (std::size_t i = 0; i < named_move_count; ++i) {
        const auto move = static_cast<NamedMove>(i);
        // Right is passed even to Moves that have no side; made_from->side must stay empty for
        // those.
        const CameraShot s = build_move_shot(move, v, std::nullopt, MoveSide::Right);
        EXPECT_EQ(s.name, named_move_label(move));
        EXPECT_EQ(s.style, ShotCurve::Smooth);
        EXPECT_EQ(s.at, s.swing_in);  // the window starts at 0
        EXPECT_FALSE(s.curve_in || s.curve_out);
        EXPECT_EQ(s.looks_at_me, move == NamedMove::TurnToMe);
        ASSERT_TRUE(s.made_from);
        EXPECT_EQ(s.made_from->move, move);
        EXPECT_EQ(s.made_from->pace, MovePace::Normal);
        EXPECT_EQ(s.made_from->side.has_value(), named_move_has_side(move)) << s.name;
        for (const ShotStop& stop : s.stops) EXPECT_EQ(stop.curve, ShotCurve::Linear);
        EXPECT_GE(s.view.yaw_deg, -180);
        EXPECT_LT(s.view.yaw_deg, 180);
    }
}

TEST(BuildMoveShot, AllTheWayRoundStops) {
    const CameraShot s = build_move_shot(NamedMove::AllTheWayRound, {10, 0, 0, 100, 0}, std::nullopt, MoveSide::Left);
    // Left subtracts from the forward yaw of 10: 48 degrees in the swing in, then 90 more for each
    // Stop, which leaves 42 of the full circle for the swing out. A single wrapped difference
    // cannot express a turn of 180 or more, so the circle needs these points in between.
    EXPECT_EQ(s.view.yaw_deg, -38);
    ASSERT_EQ(s.stops.size(), 3u);
    EXPECT_EQ(s.stops[0].after, 1.6);
    EXPECT_EQ(s.stops[0].view.yaw_deg, -128);
    EXPECT_EQ(s.stops[1].view.yaw_deg, 142);  // 10 - 228
    EXPECT_EQ(s.stops[2].view.yaw_deg, 52);   // 10 - 318
    EXPECT_EQ(s.stops[2].after, 4.8);
    EXPECT_EQ(s.hold, 4.8);
}

TEST(BuildMoveShot, WholeTable) {
    // With forward at 30 and side Right, LookBack is 30 + 179 = 209, wrapped to -151. An offset of
    // 180 would wrap to the same yaw for both sides; 179 keeps them apart.
    const CameraView v{30, 10, 0, 95, 0};
    struct Row {
        NamedMove move;
        double swing_in, hold, swing_out;
        CameraView view;
        std::size_t stops;
    } rows[] = {
        {NamedMove::Glance, 0.8, 1.5, 1.0, {100, 0, 0, 95, 0}, 0},
        {NamedMove::LookBack, 1.6, 2.5, 1.8, {-151, 8, 0, 100, 0}, 0},
        {NamedMove::TurnToMe, 1.5, 3.0, 1.6, {-150, 6, 0, 85, 0}, 0},
        {NamedMove::DownAtTheLegs, 1.6, 2.0, 1.6, {-150, -34, 0, 105, 0}, 0},
        {NamedMove::TakeInTheView, 1.6, 4.0, 1.6, {105, 4, 0, 120, 0}, 1},
        {NamedMove::WideBreath, 1.5, 2.0, 1.5, {30, 5, 0, 170, 1}, 0},
        {NamedMove::SkyReveal, 2.0, 1.5, 2.0, {30, 65, 0, 120, 0}, 0},
        {NamedMove::PlanetReveal, 1.8, 2.0, 1.8, {30, -90, 0, 300, 1}, 0},
        {NamedMove::LowAndFast, 1.2, 3.0, 1.4, {30, -20, 0, 150, 1}, 0},
        {NamedMove::SpeedPunch, 0.4, 0.3, 0.9, {30, 6, 0, 165, 1}, 0},
        {NamedMove::PushIn, 3.0, 1.0, 0.8, {30, 8, 0, 55, 0}, 0},
        {NamedMove::AllTheWayRound, 1.6, 4.8, 1.6, {78, 2, 0, 110, 0}, 3},
        {NamedMove::PlanetSpin, 1.8, 4.5, 1.8, {30, -90, 0, 300, 1}, 3},
        {NamedMove::HorizonSpin, 1.4, 1.4, 1.4, {30, 10, 100, 110, 0}, 1},
        {NamedMove::PlanetThrough, 1.6, 1.0, 1.6, {30, -90, 0, 300, 1}, 0},
        {NamedMove::DiveThrough, 1.2, 0.6, 1.8, {30, -85, 0, 110, 0}, 0},
    };
    for (const Row& r : rows) {
        const CameraShot s = build_move_shot(r.move, v, std::nullopt, MoveSide::Right);
        EXPECT_EQ(s.swing_in, r.swing_in) << s.name;
        EXPECT_EQ(s.hold, r.hold) << s.name;
        EXPECT_EQ(s.swing_out, r.swing_out) << s.name;
        EXPECT_EQ(s.view, r.view) << s.name;
        EXPECT_EQ(s.stops.size(), r.stops) << s.name;
    }
    const CameraShot take = build_move_shot(NamedMove::TakeInTheView, v, std::nullopt, MoveSide::Right);
    EXPECT_EQ(take.stops[0].after, 4.0);
    EXPECT_EQ(take.stops[0].view, (CameraView{155, 6, 0, 120, 0}));
    const CameraShot spin = build_move_shot(NamedMove::PlanetSpin, v, std::nullopt, MoveSide::Right);
    EXPECT_EQ(spin.stops[2].view, (CameraView{30, -90, 0, 300, 1}));  // a full turn
    EXPECT_EQ(spin.stops[1].after, 3.0);
}

TEST(MoveSide, MirrorsAboutTheForwardYaw) {
    const CameraView v{150, 10, 0, 95, 0};
    CameraShot glance = build_move_shot(NamedMove::Glance, v, std::nullopt, MoveSide::Left);  // yaw 80
    // The forward yaw is an argument because the Shot holds only the turned one: 2 * 150 - 80 =
    // 220, wrapped to -140, which is what building with Right gives.
    camera::set_move_side(glance, 150, MoveSide::Right);
    EXPECT_EQ(glance.view.yaw_deg, -140);
    EXPECT_EQ(glance.made_from->side, MoveSide::Right);

    CameraShot spin = build_move_shot(NamedMove::HorizonSpin, v, std::nullopt, MoveSide::Right);
    camera::set_move_side(spin, 150, MoveSide::Left);
    // Roll changes sign in the view and in the Stops alike; mirroring only the view would reverse
    // the spin partway.
    EXPECT_EQ(spin.view.roll_deg, -100);
    EXPECT_EQ(spin.stops[0].view.roll_deg, 100);
    EXPECT_EQ(spin.view.pitch_deg, 10);

    // unchanged: the side it already has, a Move without a side, a Shot aimed by hand
    const CameraShot look = build_move_shot(NamedMove::LookBack, v, std::nullopt, MoveSide::Left);
    CameraShot same = look;
    camera::set_move_side(same, 150, MoveSide::Left);
    EXPECT_EQ(same, look);
    const CameraShot planet = build_move_shot(NamedMove::PlanetReveal, v, std::nullopt, MoveSide::Left);
    CameraShot p = planet;
    camera::set_move_side(p, 150, MoveSide::Right);
    EXPECT_EQ(p, planet);
    CameraShot hand = look;
    // The fields still look like LookBack, so only the missing record tells set_move_side to leave
    // this Shot alone.
    hand.made_from.reset();
    const CameraShot hand_before = hand;
    camera::set_move_side(hand, 150, MoveSide::Right);
    EXPECT_EQ(hand, hand_before);
}

TEST(MovePace, StretchesTimesAndKeepsTheStart) {
    const CameraView v{0, 0, 0, 100, 0};
    const CameraShot normal = build_move_shot(NamedMove::AllTheWayRound, v, std::nullopt, MoveSide::Right);
    CameraShot quick = normal;
    // Quick multiplies the times by 0.75, so the hold of 4.8 becomes 3.6. Going back to Normal has
    // to undo that factor, which is possible only because made_from stores the current pace.
    camera::set_move_pace(quick, MovePace::Quick);
    EXPECT_DOUBLE_EQ(quick.hold, normal.hold * 0.75);
    EXPECT_DOUBLE_EQ(quick.swing_out, normal.swing_out * 0.75);
    EXPECT_DOUBLE_EQ(quick.stops[1].after, normal.stops[1].after * 0.75);
    camera::set_move_pace(quick, MovePace::Normal);
    EXPECT_DOUBLE_EQ(quick.hold, normal.hold);
    EXPECT_DOUBLE_EQ(quick.stops[2].after, normal.stops[2].after);

    CameraShot s = build_move_shot(NamedMove::LookBack, v, std::nullopt, MoveSide::Right);
    s.at = 10.0;  // swing_in 1.6: the Shot starts at 8.4
    camera::set_move_pace(s, MovePace::Relaxed);
    // Relaxed is a factor of 1.35, so 1.6 becomes 2.16. With the start held at 8.4, `at` has to
    // move to 8.4 + 2.16 = 10.56.
    EXPECT_DOUBLE_EQ(s.swing_in, 2.16);
    EXPECT_DOUBLE_EQ(s.at, 10.56);
    EXPECT_DOUBLE_EQ(s.start(), 8.4);
    EXPECT_EQ(s.made_from->pace, MovePace::Relaxed);

    CameraShot hand = s;
    hand.made_from.reset();
    const CameraShot before = hand;
    camera::set_move_pace(hand, MovePace::Quick);
    EXPECT_EQ(hand, before);
}
