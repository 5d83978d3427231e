#include "compositor/canvas/lottie_cache.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "common/source_paths.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/lottie/canvas_player.h"

namespace corvanta::compositor::lottie::animation {
namespace {

std::string moving_bar() {
    std::ifstream in(std::string(corvanta::testing::fixtures_dir()) + "/lottie/moving_bar.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LottieCacheTest : public ::testing::Test {
protected:
    void SetUp() override { register_lottie_player(); }
    void TearDown() override { overlay::overlay_routines_mut().load_lottie = nullptr; }
    overlay::LottieCache cache;
};

TEST_F(LottieCacheTest, LoadsRendersAndReplaces) {
    EXPECT_FALSE(render_from_cache(cache, "bar", 0.5, 0, 1.0f));  // empty cache: no frame
    auto key = load_from_bytes(cache, "bar", moving_bar(), 60, 1);
    ASSERT_TRUE(key) << key.error().message;
    EXPECT_EQ(**key, "bar");
    const auto first = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 60u);
    EXPECT_FALSE(render_from_cache(cache, "other", 0.5, 0, 1.0f));

    // Loading the same key again keeps one entry holding the new animation (no cached frame yet).
    ASSERT_TRUE(load_from_bytes(cache, "bar", moving_bar(), 60, 1));
    EXPECT_EQ(cache.size(), 1u);
    const auto second = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
    ASSERT_TRUE(second);
    EXPECT_NE(second->id, first->id);
}

TEST_F(LottieCacheTest, FailedLoadKeepsTheEarlierAnimation) {
    ASSERT_TRUE(load_from_bytes(cache, "bar", moving_bar(), 60, 1));
    const auto before = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
    for (const std::string& bad : {std::string("not json"), moving_bar().substr(0, 40), std::string("{}")}) {
        EXPECT_FALSE(load_from_bytes(cache, "bar", bad, 60, 1)) << bad;
        const auto after = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->id, before->id);  // the same animation, still on its cached frame
    }
}

TEST_F(LottieCacheTest, InvalidateRedrawsTheSameFrame) {
    ASSERT_TRUE(load_from_bytes(cache, "bar", moving_bar(), 60, 1));
    const auto first = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
    invalidate_cached_frame(cache, "missing");  // nothing happens
    EXPECT_EQ(render_from_cache(cache, "bar", 0.5, 0, 1.0f)->id, first->id);
    invalidate_cached_frame(cache, "bar");
    const auto fresh = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
    EXPECT_NE(fresh->id, first->id);
    EXPECT_EQ(*fresh->pixels, *first->pixels);
}

TEST_F(LottieCacheTest, ShrunkFramesAreKeptPerFrame) {
    ASSERT_TRUE(load_from_bytes(cache, "bar", moving_bar(), 600, 10));
    const auto frame = render_from_cache(cache, "bar", 0.5, 0, 1.0f);
    const auto small = cache.scaled_frame("bar", *frame, 60, 1);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 60u);
    EXPECT_EQ(small->pixels->size(), 60u * 4);
    EXPECT_EQ(cache.scaled_frame("bar", *frame, 60, 1)->pixels, small->pixels);  // kept, not filtered again
    // Frame 15 of the bar sits at columns 150..160 of 600: column 15 of 60 after shrinking.
    EXPECT_GT((*small->pixels)[15 * 4 + 2], 100);
    EXPECT_EQ((*small->pixels)[40 * 4 + 3], 0);
    const auto later = render_from_cache(cache, "bar", 1.0, 0, 1.0f);
    EXPECT_NE(cache.scaled_frame("bar", *later, 60, 1)->pixels, small->pixels);
    EXPECT_FALSE(cache.scaled_frame("bar", *later, 0, 1));
}

TEST_F(LottieCacheTest, CountsTheFrameBuffersItHolds) {
    ASSERT_TRUE(load_from_bytes(cache, "a", moving_bar(), 100, 100));
    ASSERT_TRUE(load_from_bytes(cache, "b", moving_bar(), 100, 100));
    EXPECT_EQ(cache.frame_bytes(), 2u * 100 * 100 * 4 * 2);
    cache.unload("a");
    EXPECT_EQ(cache.frame_bytes(), 100u * 100 * 4 * 2);
}

}  // namespace
}  // namespace corvanta::compositor::lottie::animation
