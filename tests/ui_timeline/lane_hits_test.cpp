// The camera lane's key dots: placement on the two curves and the nearest and first searches.
#include "ui/timeline/lane_hits.h"

#include <gtest/gtest.h>

namespace corvanta::ui::timeline::hit_testing {
namespace {

constexpr LaneGeometry kFov{0, 10, 100, CurveMode::FieldOfView};
constexpr LaneGeometry kYaw{0, 10, 100, CurveMode::Yaw};

LaneKeyPoint dot(double time, double hfov, ShotKey handle = ShotKey::At, double yaw = 0) {
    LaneKeyPoint k;
    k.shows_dot = true;
    k.time = time;
    k.hfov_deg = hfov;
    k.yaw_deg = yaw;
    k.handle = handle;
    return k;
}

TEST(LaneHits, DotPlacementOnBothCurves) {
    EXPECT_FLOAT_EQ(key_dot_x(kFov, 2.0), 112 + 20);
    EXPECT_FLOAT_EQ(key_dot_y(kFov, dot(0, 30)), 191);
    EXPECT_FLOAT_EQ(key_dot_y(kFov, dot(0, 330)), 161);
    EXPECT_FLOAT_EQ(key_dot_y(kFov, dot(0, 10)), 191);   // below 30: at the 30-degree height
    EXPECT_FLOAT_EQ(key_dot_y(kFov, dot(0, 900)), 161);  // above 330: at the 330-degree height
    EXPECT_FLOAT_EQ(key_dot_y(kYaw, dot(0, 90, ShotKey::At, 180)), 128 - 22);
    EXPECT_FLOAT_EQ(key_dot_y(kYaw, dot(0, 90, ShotKey::At, -180)), 128 + 22);
}

TEST(LaneHits, ReachIsEightPixelsInclusive) {
    const LaneShot shot{{1, 0}, {dot(0, 30)}};  // the dot sits at (112, 191)
    EXPECT_TRUE(nearest_key_in_shot(shot, kFov, 120, 191));
    EXPECT_FALSE(nearest_key_in_shot(shot, kFov, 120.01f, 191));
    EXPECT_FALSE(first_key_in_shot(shot, kFov, 120.01f, 191));
    LaneShot hidden = shot;
    hidden.keys[0].shows_dot = false;
    EXPECT_FALSE(nearest_key_in_shot(hidden, kFov, 112, 191));
}

TEST(LaneHits, NearestTakesTheClosestAndFirstTakesTheEarliestHandle) {
    // Two Shots: a dot 5 px away without a handle, one 5 px away with one, then one 3 px away.
    const std::vector<LaneShot> shots{{{1, 0}, {dot(0, 30, ShotKey::Body), dot(0.5, 30)}}, {{2, 3}, {dot(0.3, 30)}}};
    const float x = 112 + 5 - 5, y = 191;  // 0, 5 and 3 px from x = 112, 117 and 115
    const auto n = nearest_key(shots, kFov, 112 + 8, y);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->shot, (ShotRef{1, 0}));  // 3 px from (117)
    EXPECT_FLOAT_EQ(n->distance, 3);
    const auto n2 = nearest_key(shots, kFov, 112 + 3.5f, y);
    ASSERT_TRUE(n2);
    EXPECT_EQ(n2->shot, (ShotRef{2, 3}));  // 0.5 px, later in the lane
    EXPECT_EQ(n2->shot_index, 1u);
    const auto f = first_key(shots, kFov, x, y);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->handle, ShotKey::At);  // the earlier dot has no handle
    EXPECT_EQ(f->shot, (ShotRef{1, 0}));
    EXPECT_FLOAT_EQ(f->distance, 5);
    // Equal distances: the earlier dot stays.
    const std::vector<LaneShot> tie{{{1, 0}, {dot(0, 30), dot(0.6, 30, ShotKey::HoldEnd)}}};
    EXPECT_EQ(nearest_key(tie, kFov, 115, 191)->handle, ShotKey::At);
}

}  // namespace
}  // namespace corvanta::ui::timeline::hit_testing
