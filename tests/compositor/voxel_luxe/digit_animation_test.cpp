#include "compositor/voxel_luxe/digit_animation.h"

#include <gtest/gtest.h>
#include <map>

namespace corvanta::compositor::voxel_luxe {
namespace {

using Amount = style::PixelAnimationAmount;

VoxelLuxeUnitLabel unit(UnitLabelKind k) { return {k, {}}; }

TEST(DigitTracker, RecordsChangesAndResetsOnLengthOrUnit) {
    DigitTracker t;
    auto v = track_digit_changes(t, "9.9", unit(UnitLabelKind::Mph), 9.0f);
    for (const auto& view : v) EXPECT_EQ(view.active, 0u);
    v = track_digit_changes(t, "9.8", unit(UnitLabelKind::Mph), 10.0f);
    EXPECT_EQ(v[0].active, 0u);
    EXPECT_EQ(v[1].active, 0u);
    EXPECT_EQ(v[2].active, 1u);
    EXPECT_EQ(v[2].direction, -1);
    EXPECT_FLOAT_EQ(t.changes[2].start, 10.0f);
    v = track_digit_changes(t, "9.A", unit(UnitLabelKind::Mph), 10.5f);
    EXPECT_EQ(v[2].direction, 1);  // not a digit
    EXPECT_FLOAT_EQ(v[2].age, 0.0f);
    v = track_digit_changes(t, "9.A", unit(UnitLabelKind::Mph), 10.6f);
    EXPECT_NEAR(v[2].age, 0.1f, 1e-5);
    // Same length, other unit; then 9.9 -> 10.0: both reset and animate nothing.
    v = track_digit_changes(t, "9.B", unit(UnitLabelKind::Kmh), 11.0f);
    for (const auto& view : v) EXPECT_EQ(view.active, 0u);
    (void)track_digit_changes(t, "9.9", unit(UnitLabelKind::Kmh), 12.0f);
    v = track_digit_changes(t, "10.0", unit(UnitLabelKind::Kmh), 12.1f);
    ASSERT_EQ(v.size(), 4u);
    for (const auto& view : v) EXPECT_EQ(view.active, 0u);
}

struct Frame {
    std::vector<DigitChangeView> views;
    CharacterRanges ranges;
};

// Every character drawn by two mesh entries.
CharacterRanges two_each(std::size_t n) {
    CharacterRanges r;
    for (std::size_t i = 0; i < n; ++i) r.emplace_back(2 * i, 2 * i + 2);
    return r;
}

std::vector<kelvo::render::MeshInstanceOverride> run(const std::string& value, Amount amount, std::vector<DigitChangeView> views,
                                                     double time, bool pixel = true) {
    VoxelLuxeControls controls;
    controls.pixel_animations = amount;
    views.resize(value.size());
    return glyph_overrides(pixel, MetricContent{value, {}}, controls, views, two_each(value.size()), time);
}

TEST(GlyphOverrides, StepsOfEachMode) {
    // Minimal: only the point blinks, in the second half of each second.
    auto dim = run("9.9", Amount::Minimal, {}, 3.7);
    ASSERT_EQ(dim.size(), 2u);
    EXPECT_EQ(dim[0].mesh_index, 2u);
    EXPECT_FLOAT_EQ(dim[0].brightness, 0.45f);
    EXPECT_TRUE(run("9.9", Amount::Minimal, {}, 3.2).empty());

    // Standard, age 0.05, rising: the second of three steps.
    auto drop = run("42", Amount::Standard, {{0, 0, 1}, {1, 0.05f, 1}}, 1.2);
    ASSERT_EQ(drop.size(), 2u);
    EXPECT_EQ(drop[0].mesh_index, 2u);
    EXPECT_NEAR(drop[0].translation[1], -0.2067f, 1e-4);
    EXPECT_EQ(drop[0].rotation_z, 0.0f);
    EXPECT_TRUE(run("42", Amount::Standard, {{0, 0, 1}, {1, 0.2f, 1}}, 1.2).empty());

    // Arcade, age 0.1: the overshoot, with the neighbour lit.
    auto roll = run("42", Amount::Arcade, {{0, 0, 1}, {1, 0.1f, 1}}, 1.2);
    ASSERT_EQ(roll.size(), 4u);
    EXPECT_NEAR(roll[2].translation[1], 0.0744f, 1e-5);
    EXPECT_FLOAT_EQ(roll[2].brightness, 1.35f);
    EXPECT_FLOAT_EQ(roll[0].brightness, 1.12f);
    EXPECT_FLOAT_EQ(roll[0].translation[1], 0.0f);
    auto squash = run("42", Amount::Arcade, {{0, 0, 1}, {1, 0.15f, -1}}, 1.2);
    ASSERT_EQ(squash.size(), 2u);  // the neighbour's glow is over by 0.135 s
    EXPECT_EQ(squash[0].scale, (kelvo::render::Vec3{1.1f, 0.85f, 1}));
    EXPECT_FLOAT_EQ(squash[0].translation[1], 0.0f);

    // 12.5 -> 23.6 in one update: later characters follow the first at 0.045 s per position.
    auto cascade = run("23.6", Amount::Arcade, {{1, 0.05f, 1}, {1, 0.05f, 1}, {0, 0, 1}, {1, 0.05f, 1}}, 1.2);
    std::map<std::uint64_t, float> y;
    for (const auto& o : cascade) y[o.mesh_index] = o.translation[1];
    EXPECT_NEAR(y[0], -0.62f / 3, 1e-5);      // age 0.05: second step
    EXPECT_NEAR(y[2], -0.62f * 2 / 3, 1e-5);  // local age 0.005: first step
    EXPECT_NEAR(y[6], -0.62f * 2 / 3, 1e-5);  // not started yet
    // "12.5" whose three digits changed 0.20 s ago: the first is done, the second (k = 1, age 0.155)
    // squashes, the last (k = 3, age 0.065) is on its second step.
    auto late = run("12.5", Amount::Arcade, {{1, 0.2f, 1}, {1, 0.2f, 1}, {0, 0, 1}, {1, 0.2f, 1}}, 1.2);
    std::map<std::uint64_t, kelvo::render::MeshInstanceOverride> by_mesh;
    for (const auto& o : late) by_mesh[o.mesh_index] = o;
    EXPECT_FALSE(by_mesh.contains(0));
    EXPECT_EQ(by_mesh.at(2).scale, (kelvo::render::Vec3{1.1f, 0.85f, 1}));
    EXPECT_NEAR(by_mesh.at(6).translation[1], -0.62f / 3, 1e-5);
    EXPECT_TRUE(run("42", Amount::Arcade, {{0, 0, 1}, {1, 0.1f, 1}}, 1.2, false).empty());
    EXPECT_TRUE(run("42", Amount::Off, {{0, 0, 1}, {1, 0.1f, 1}}, 1.7).empty());
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
