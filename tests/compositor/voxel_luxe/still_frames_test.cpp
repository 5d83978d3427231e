// The kept still pictures: a key's picture comes back byte for byte, the least recently used go
// past the budget, and a picture that does not fit the budget or the target is not used.
#include "compositor/voxel_luxe/still_frames.h"

#include <gtest/gtest.h>

#include "gl_fixture.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

using namespace testing;

class StillFramesTest : public corvanta::testing::HeadlessGlTest {};

RenderKey key_of(const char* value) {
    RenderKey k;
    k.content = MetricContent{value, {UnitLabelKind::Kmh, {}}};
    k.size = {4, 2};
    return k;
}

// A 4 x 2 half-float picture whose texels all hold `v`.
gpu::Texture picture(float v) { return half_texture(4, 2, std::vector<std::array<float, 4>>(8, {v, v / 2, 0.25f, 1.0f})); }

TEST_F(StillFramesTest, KeepsTheMostRecentlyUsedWithinTheBudget) {
    constexpr std::size_t kFrame = 4 * 2 * 8;
    StillFrames kept(2 * kFrame);
    kept.keep(key_of("1"), picture(0.1f), 11);
    kept.keep(key_of("2"), picture(0.2f), 12);
    auto target = picture(0.0f);
    // Restoring "1" makes it the most recent: "2" goes when "3" comes. A picture comes back with
    // the version it was kept with.
    EXPECT_EQ(kept.restore(key_of("1"), target), std::optional<std::uint64_t>(11));
    kept.keep(key_of("3"), picture(0.3f));
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.bytes(), 2 * kFrame);
    EXPECT_FALSE(kept.restore(key_of("2"), target));
    struct Case {
        const char* value;
        float first;
    };
    for (const auto& c : {Case{"1", 0.1f}, Case{"3", 0.3f}}) {
        ASSERT_TRUE(kept.restore(key_of(c.value), target)) << c.value;
        EXPECT_EQ(read_halves(target), read_halves(picture(c.first))) << c.value;
    }
    // Keeping a key again replaces its picture.
    kept.keep(key_of("3"), picture(0.5f));
    EXPECT_EQ(kept.size(), 2u);
    ASSERT_TRUE(kept.restore(key_of("3"), target));
    EXPECT_EQ(read_halves(target), read_halves(picture(0.5f)));
}

// A frame dropped past the budget hands its texture on: each key still gives back its own
// picture, whether the dropped one had the new picture's shape or not.
TEST_F(StillFramesTest, PicturesKeptInPlaceOfDroppedOnesComeBackWhole) {
    constexpr std::size_t kFrame = 4 * 2 * 8;
    StillFrames kept(2 * kFrame);
    const auto wide = [](float v) { return half_texture(8, 2, std::vector<std::array<float, 4>>(16, {v, 0.5f, v, 1.0f})); };
    auto small_target = picture(0.0f);
    auto wide_target = wide(0.0f);
    kept.keep(key_of("1"), picture(0.1f), 1);
    kept.keep(key_of("2"), picture(0.2f), 2);
    kept.keep(key_of("3"), picture(0.3f), 3);  // in the place of "1"
    EXPECT_FALSE(kept.restore(key_of("1"), small_target));
    struct Case {
        const char* value;
        float first;
        std::uint64_t version;
    };
    for (const auto& c : {Case{"2", 0.2f, 2}, Case{"3", 0.3f, 3}}) {
        EXPECT_EQ(kept.restore(key_of(c.value), small_target), std::optional<std::uint64_t>(c.version)) << c.value;
        EXPECT_EQ(read_halves(small_target), read_halves(picture(c.first))) << c.value;
    }
    // A wide picture takes the whole budget: both small ones go, and it comes back in full.
    kept.keep(key_of("4"), wide(0.4f), 4);
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.restore(key_of("4"), wide_target), std::optional<std::uint64_t>(4));
    EXPECT_EQ(read_halves(wide_target), read_halves(wide(0.4f)));
    // And a small one after it, where the wide one stood.
    kept.keep(key_of("5"), picture(0.5f), 5);
    EXPECT_FALSE(kept.restore(key_of("4"), wide_target));
    EXPECT_EQ(kept.restore(key_of("5"), small_target), std::optional<std::uint64_t>(5));
    EXPECT_EQ(read_halves(small_target), read_halves(picture(0.5f)));
    EXPECT_EQ(kept.bytes(), kFrame);
}

TEST_F(StillFramesTest, PicturesThatDoNotFitAreNotUsed) {
    StillFrames kept(4 * 2 * 8 - 1);
    kept.keep(key_of("1"), picture(0.1f));
    EXPECT_EQ(kept.size(), 0u);
    StillFrames roomy;
    roomy.keep(key_of("1"), picture(0.1f));
    auto larger = half_texture(8, 2, std::vector<std::array<float, 4>>(16, {0, 0, 0, 0}));
    EXPECT_FALSE(roomy.restore(key_of("1"), larger));
    EXPECT_EQ(read_halves(larger), std::vector<float>(64, 0.0f));
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
