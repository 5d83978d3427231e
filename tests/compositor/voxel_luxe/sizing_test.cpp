// Offscreen sizes, the primitive's rectangle and the resize hysteresis.
#include "compositor/voxel_luxe/sizing.h"

#include <cmath>
#include <gtest/gtest.h>

namespace corvanta::compositor::voxel_luxe {
namespace {

TEST(VoxelLuxeSizing, EffectRenderSize) {
    const struct {
        std::uint32_t w, h;
        Size2 want;
    } cases[] = {{0, 0, {32, 32}},         {10, 10, {32, 32}},         {1000, 500, {2000, 1000}},
                 {1500, 300, {2048, 410}}, {3000, 1000, {3000, 1000}}, {8192, 4096, {4096, 2048}}};
    for (const auto& c : cases) EXPECT_EQ(effect_render_size(c.w, c.h), c.want) << c.w << " x " << c.h;
}

TEST(VoxelLuxeSizing, PipelineTargetSize) {
    EXPECT_EQ(target_size(100, 50, false), (Size2{200, 100}));
    EXPECT_EQ(target_size(3000, 1000, false), (Size2{3000, 1000}));
    EXPECT_EQ(target_size(6000, 2000, false), (Size2{4096, 1365}));
    EXPECT_EQ(target_size(2000, 1000, true), (Size2{4000, 2000}));
    EXPECT_EQ(target_size(3000, 1000, true), (Size2{3000, 1000}));
}

TEST(VoxelLuxeSizing, PlacementSkipsTinyBoundsAndAlignsThePanel) {
    const Viewport vp{1000, 500, 2.0f};
    EXPECT_FALSE(place({0, 0, 0, 0}, vp, 1, 1, false));
    EXPECT_FALSE(place({0, 0, 0.5f, 40}, vp, 1, 1, false));

    const auto p = place({100.25f, 50.25f, 200, 100}, vp, 0.5f, 0.01f, true);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->content, (Size2{20, 100}));  // width fraction floored at 0.05
    EXPECT_FLOAT_EQ(p->width_fraction, 0.05f);
    // Pixel-aligned: left 201 of 1000, right 221.
    EXPECT_FLOAT_EQ(p->ndc_min.x, 201.0f / 1000.0f * 2.0f - 1.0f);
    EXPECT_FLOAT_EQ(p->ndc_max.x, 221.0f / 1000.0f * 2.0f - 1.0f);

    const auto q = place({0, 0, 500, 250}, vp, 1, 1, false);
    ASSERT_TRUE(q);
    EXPECT_FLOAT_EQ(q->ndc_min.x, -1.0f);
    EXPECT_FLOAT_EQ(q->ndc_min.y, 1.0f);
    EXPECT_FLOAT_EQ(q->ndc_max.x, 1.0f);
    EXPECT_FLOAT_EQ(q->ndc_max.y, -1.0f);
}

// The Pixel Segment panel grows in proportion to the least size its words need, never shrinks,
// and doubles with the least size asked of it.
TEST(VoxelLuxeSizing, ThePanelGrowsForItsSmallestWords) {
    const float small = segment_panel_growth(9.0f, 340.0f, 205.0f);  // a 9:16 frame's panel
    EXPECT_GT(small, 1.5f);
    EXPECT_NEAR(segment_panel_growth(18.0f, 340.0f, 205.0f), 2.0f * small, 1e-3f);
    EXPECT_FLOAT_EQ(segment_panel_growth(9.0f, 340.0f * small, 205.0f * small), 1.0f);
    EXPECT_FLOAT_EQ(segment_panel_growth(9.0f, 1200.0f, 723.0f), 1.0f);
    for (const float bad : {0.0f, -1.0f, std::nanf("")}) {
        EXPECT_FLOAT_EQ(segment_panel_growth(bad, 340.0f, 205.0f), 1.0f);
        EXPECT_FLOAT_EQ(segment_panel_growth(9.0f, bad, 205.0f), 1.0f);
    }
}

// Grown within the frame, the rectangle keeps its share of the room on either side and stops
// where it fills the room.
TEST(VoxelLuxeSizing, AGrownRectKeepsItsPlaceInTheRoom) {
    const drawing::RectF room{0, 0, 1000, 500};
    const struct {
        drawing::RectF rect;
        float grow;
        drawing::RectF want;
    } cases[] = {
        {{400, 200, 200, 100}, 2.0f, {300, 150, 400, 200}},  // centred: about its centre
        {{0, 0, 200, 100}, 2.0f, {0, 0, 400, 200}},          // in a corner: stays there
        {{800, 400, 200, 100}, 1.5f, {700, 350, 300, 150}},  // in the other corner
        {{400, 200, 200, 100}, 9.0f, {0, 0, 1000, 500}},     // no larger than the room
        {{400, 200, 200, 100}, 0.5f, {400, 200, 200, 100}},  // never smaller
    };
    for (const auto& c : cases) {
        const auto r = grown_in_room(c.rect, room, c.grow);
        EXPECT_NEAR(r.x, c.want.x, 1e-3f) << c.grow;
        EXPECT_NEAR(r.y, c.want.y, 1e-3f) << c.grow;
        EXPECT_NEAR(r.w, c.want.w, 1e-3f) << c.grow;
        EXPECT_NEAR(r.h, c.want.h, 1e-3f) << c.grow;
    }
}

TEST(VoxelLuxeSizing, ResizeWaitsForThreeEqualRequests) {
    PendingResize p;
    const Size2 cur{200, 100};
    // A size that changes every frame never resizes.
    for (std::uint32_t i = 0; i < 6; ++i) EXPECT_FALSE(resize_now(p, cur, {300 + i, 100}, false));
    EXPECT_FALSE(resize_now(p, cur, {400, 100}, false));
    EXPECT_FALSE(resize_now(p, cur, {400, 100}, false));
    EXPECT_TRUE(resize_now(p, cur, {400, 100}, false));  // the third
    EXPECT_FALSE(p.pending);

    EXPECT_FALSE(resize_now(p, cur, {400, 100}, false));
    EXPECT_FALSE(resize_now(p, cur, cur, false));  // back to the current size forgets it
    EXPECT_FALSE(p.pending);
    EXPECT_TRUE(resize_now(p, cur, {900, 100}, true));  // the export resizes at once
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
