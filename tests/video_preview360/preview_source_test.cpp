// The preview's per-frame stitch parameters: shot loops, the timeline's views and a fixed view.
#include "video/rig_preview/preview_source.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "panoweld/rig/rig.h"
#include "panoweld/scene/scene.h"
#include "timeline/camera_view_at.h"

namespace corvanta::video::rig_preview {
namespace {

namespace scene = panoweld::scene;

TEST(PreviewSource, LoopingShotKeepsTheViewWhileThePoseFollowsT) {
    // A rig whose levelled heading turns by 1 rad over one grid step.
    Rig hand = Rig::build(scene::ideal_meta(1000), {});
    hand.has_motion = true;
    hand.up = {{0, -1, 0}, {0, -1, 0}};
    hand.gyro = {{0, 0, 0}, {0, 0, 0}};
    hand.yaw_fix = {0.0f, 1.0f};

    timeline::CameraShot shot;
    shot.at = 5;
    shot.swing_in = 1;
    shot.hold = 2;
    shot.swing_out = 1;
    shot.view = {60, 10, 0, 80, 0};
    auto start = std::chrono::steady_clock::time_point{};
    auto clock = start;

    PreviewSource source;
    source.rig = std::make_shared<const Rig>(hand);
    source.lens_size = 1000;
    source.reframe.level_horizon = true;
    source.reframe.base = {0, 0, 0, 100, 0};
    source.previewed_shot = shot;
    source.preview_started = start;
    source.now = [&] { return clock; };

    // 1.4 s after the start the loop is at the shot's `at` (0.4 s lead plus the swing in).
    clock = start + std::chrono::milliseconds(1400);
    EXPECT_EQ(source.view_at(0.0), to_view(shot.view));
    EXPECT_EQ(source.view_at(123.0), to_view(shot.view));
    // The loop is hold + swings + 1.3 s long.
    const auto at_1400 = source.view_at(0);
    clock = start + std::chrono::milliseconds(1400 + 5300);
    const auto looped = source.view_at(0);
    EXPECT_NEAR(looped.yaw, at_1400.yaw, 1e-9);
    EXPECT_NEAR(looped.pitch, at_1400.pitch, 1e-9);

    const auto p0 = source(0.0);
    const auto p1 = source(0.002);
    EXPECT_GT(std::fabs(p0.c2[0] - p1.c2[0]), 0.1);  // the pose moved, the view did not

    source.previewed_shot.reset();
    source.shots = {shot};
    EXPECT_EQ(source.view_at(5.5), to_view(timeline::camera::view_at_time(source.reframe.base, {}, {shot}, 5.5)));
    source.fixed_view = geom::View{1, 2, 3, 4, 0};
    EXPECT_EQ(source.view_at(5.5), (geom::View{1, 2, 3, 4, 0}));
}

}  // namespace
}  // namespace corvanta::video::rig_preview
