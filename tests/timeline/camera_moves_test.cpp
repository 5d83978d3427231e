#include "timeline/camera_moves.h"

#include <gtest/gtest.h>

#include "timeline/camera_names.h"

using namespace corvanta::timeline;
using corvanta::timeline::camera::build_move_shot;

TEST(BuildMoveShot, SideTurnsTheView) {
    const CameraView v{150, 10, 0, 95, 0};
    EXPECT_EQ(build_move_shot(NamedMove::Glance, v, std::nullopt, MoveSide::Left).view, (CameraView{80, 0, 0, 95, 0}));
    EXPECT_EQ(build_move_shot(NamedMove::Glance, v, std::nullopt, MoveSide::Right).view,
              (CameraView{-140, 0, 0, 95, 0}));
    const CameraShot spin = build_move_shot(NamedMove::HorizonSpin, v, std::nullopt, MoveSide::Right);
    EXPECT_EQ(spin.view.roll_deg, 100);
    ASSERT_EQ(spin.stops.size(), 1u);
    EXPECT_EQ(spin.stops[0].view.roll_deg, -100);  // 260 wrapped
    EXPECT_EQ(build_move_shot(NamedMove::HorizonSpin, v, std::nullopt, MoveSide::Left).stops[0].view.roll_deg, 100);
}

TEST(BuildMoveShot, DownAtTheLegsAimsBelowTheRider) {
    const CameraView v{150, 10, 0, 95, 0};
    struct Case {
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
    EXPECT_EQ(s.view.yaw_deg, -38);
    ASSERT_EQ(s.stops.size(), 3u);
    EXPECT_EQ(s.stops[0].after, 1.6);
    EXPECT_EQ(s.stops[0].view.yaw_deg, -128);
    EXPECT_EQ(s.stops[1].view.yaw_deg, 142);  // 10 - 228
    EXPECT_EQ(s.stops[2].view.yaw_deg, 52);   // 10 - 318
    EXPECT_EQ(s.stops[2].after, 4.8);
    EXPECT_EQ(s.hold, 4.8);
}
