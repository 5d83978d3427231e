/*
 * Checks the placement arithmetic on plain numbers, without a GL context. It follows an element
 * from the letterboxed picture inside a widget to the pixel size of its render target and its
 * rectangle in clip space.
 */
#include "compositor/gpu_effects/gpu_placement.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <tuple>

namespace corvanta::compositor::gpu_effects {
namespace {

TEST(FittedVideoRect, BandsAndFallbackAspect) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // At 4:3 a 1600 by 900 area holds a picture 900 * 4 / 3 = 1200 wide, with bands of 200 on each
    // side. An aspect that is zero, negative or not finite falls back to 16:9, and an unusable
    // area gives an empty rectangle.
    const std::tuple<float, float, float, drawing::RectF> rows[] = {
        {1600, 900, 4.0f / 3.0f, {200, 0, 1200, 900}},
        {1600, 900, 21.0f / 9.0f, {0, 107.142857f, 1600, 685.714286f}},
        {1000, 1000, 16.0f / 9.0f, {0, 218.75f, 1000, 562.5f}},
        {1000, 1000, 0.0f, {0, 218.75f, 1000, 562.5f}},
        {1000, 1000, -2.0f, {0, 218.75f, 1000, 562.5f}},
        {1000, 1000, inf, {0, 218.75f, 1000, 562.5f}},
        {1000, 1000, nan, {0, 218.75f, 1000, 562.5f}},
        {nan, 900, 4.0f / 3.0f, {0, 0, 0, 0}},
        {1600, -5, 4.0f / 3.0f, {0, 0, 0, 0}},
    };
    for (const auto& [w, h, aspect, want] : rows) {
        const auto r = fitted_video_rect(w, h, aspect);
        EXPECT_NEAR(r.x, want.x, 1e-3) << w << "x" << h << " @" << aspect;
        EXPECT_NEAR(r.y, want.y, 1e-3) << w << "x" << h << " @" << aspect;
        EXPECT_NEAR(r.w, want.w, 1e-3) << w << "x" << h << " @" << aspect;
        EXPECT_NEAR(r.h, want.h, 1e-3) << w << "x" << h << " @" << aspect;
    }
}

TEST(FittedVideoRect, ElementOnThePictureInWidgetCoordinates) {
    auto e = layout::OverlayElement::create(layout::OverlayType::SpeedTrail);
    e.position = {0.0f, 0.0f};
    e.size = {0.1f, 0.2f};
    const auto r = letterboxed_element_rect(e, {50, 20, 1000, 1000}, 16.0f / 9.0f);
    // The picture is 1000 by 562.5 and starts 218.75 below the widget's top. The element's
    // fractions apply to the picture, so its height is 0.2 * 562.5 = 112.5.
    EXPECT_FLOAT_EQ(r.x, 50.0f);
    EXPECT_FLOAT_EQ(r.y, 20.0f + 218.75f);
    EXPECT_FLOAT_EQ(r.w, 100.0f);
    EXPECT_FLOAT_EQ(r.h, 112.5f);
}

TEST(ClipPlacement, PhysicalTargetAndClipRectangle) {
    const auto p = clip_placement({100, 50, 200, 100}, 1920, 1080, 1.5f);
    ASSERT_TRUE(p);
    EXPECT_EQ(std::make_pair(p->width, p->height), std::make_pair(300u, 150u));
    // The left edge is 100 * 1.5 = 150 of 1920 pixels, and 150 / 1920 * 2 - 1 = -0.84375. The y
    // axis points up in clip space, so rect_min.y is larger than rect_max.y.
    EXPECT_NEAR(p->rect_min.x, -0.84375, 1e-5);
    EXPECT_NEAR(p->rect_min.y, 0.8611, 1e-4);
    EXPECT_NEAR(p->rect_max.x, -0.53125, 1e-5);
    EXPECT_NEAR(p->rect_max.y, 0.5833, 1e-4);

    // The limit applies to the sides before scaling, which is why 10 at scale 0.01 passes below.
    EXPECT_FALSE(clip_placement({0, 0, 0.5f, 10}, 1920, 1080, 1.0f));
    EXPECT_FALSE(clip_placement({0, 0, 10, 0.5f}, 1920, 1080, 1.0f));
    EXPECT_FALSE(clip_placement({0, 0, std::nanf(""), 10}, 1920, 1080, 1.0f));
    // a tiny scale still gives one pixel; a zero viewport side counts as one
    const auto tiny = clip_placement({0, 0, 10, 10}, 0, 0, 0.01f);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(std::make_pair(tiny->width, tiny->height), std::make_pair(1u, 1u));
    EXPECT_FLOAT_EQ(tiny->rect_max.x, 0.1f * 2.0f - 1.0f);
}

}  // namespace
}  // namespace corvanta::compositor::gpu_effects
