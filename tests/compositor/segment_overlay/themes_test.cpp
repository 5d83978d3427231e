/*
 * Pins the segment overlay theme presets and the easing curves by value. The theme tests either
 * edit a copy of the Modern preset and compare whole structs, or loop over the themes for the
 * traits that tell them apart. The easing tests feed one function out-of-range, end and middle
 * inputs, then scan a curve for its peak.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "compositor/segment_overlay/easing.h"
#include "compositor/segment_overlay/theme_presets.h"

namespace corvanta::compositor::segment_overlay {
namespace {

// Listed by hand: a theme left out here is skipped by the loop in WhatSetsEachThemeApart.
constexpr ThemeType kAll[] = {ThemeType::Modern,    ThemeType::Gradient, ThemeType::LED,
                              ThemeType::Cyberpunk, ThemeType::Minimal,  ThemeType::RetroPixel};

TEST(ThemePresets, RetroPixelIsModernUnderItsOwnName) {
    auto want = modern_preset();
    want.name = "Retro Pixel";
    want.description = "Arcade voxel segment panel";
    want.theme_type = ThemeType::RetroPixel;
    EXPECT_EQ(theme_preset(ThemeType::RetroPixel), want);
}

TEST(ThemePresets, MinimalDiffersFromModernInExactlyItsSettings) {
    // Starting from a copy of Modern lets the whole-struct comparison catch a field that differs
    // without being listed here. A change to Modern also changes what is expected of Minimal.
    auto want = modern_preset();
    want.name = "Minimal";
    want.description = "Text-first segment overlays with restrained chrome";
    want.theme_type = ThemeType::Minimal;
    want.banner.style = BannerStyle::TextOnly;
    want.banner.height_fraction = 0.095f;
    want.progress.show_ghost_bar = false;
    want.result.animation = ResultAnimation::Fade;
    want.result.style = ResultStyle::Minimal;
    want.result.width_fraction = 0.55f;
    want.colors.background = {0, 0, 0, 0.2f};
    want.colors.text_secondary = {0.82f, 0.82f, 0.82f, 0.9f};
    want.colors.progress_fill = {1, 1, 1, 1};
    want.colors.progress_bg = {1, 1, 1, 0.22f};
    EXPECT_EQ(theme_preset(ThemeType::Minimal), want);
}

TEST(ThemePresets, WhatSetsEachThemeApart) {
    for (const auto type : kAll) {
        const auto& t = theme_preset(type);
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.theme_type, type);
        // Comparing each condition with this flag tests both directions: LED must have the trait
        // and the other themes must not.
        const bool led = type == ThemeType::LED;
        EXPECT_EQ(t.progress.show_delta_kom, led);
        EXPECT_EQ(t.banner.slide_from == SlideDirection::Left, led);
        EXPECT_EQ(t.result.celebration.kind == CelebrationMode::Kind::Subtle, led);
        EXPECT_EQ(t.result.show_kom_comparison, led || type == ThemeType::Gradient);
        EXPECT_EQ(t.progress.style, ProgressStyle::Detailed);
        EXPECT_EQ(t.banner.position, BannerPosition::Top);
        EXPECT_EQ(t.progress.position, ProgressPosition::Bottom);
        EXPECT_EQ(t.progress.ghost_label, "PR");
    }
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(led_preset().colors.delta_behind, (SerializableColor{1, 0.2f, 0.1f, 1}));
    EXPECT_EQ(cyberpunk_preset().colors.progress_fill, (SerializableColor{0.91f, 0.44f, 0.23f, 1}));
    EXPECT_EQ(gradient_preset().banner.duration_hold, 2.8f);
    // The same value every time, without a copy.
    EXPECT_EQ(&theme_preset(ThemeType::LED), &led_preset());
}

TEST(Easing, InputsClampedAndEndsExact) {
    constexpr SegmentEasing kCurves[] = {SegmentEasing::Linear,     SegmentEasing::EaseIn,    SegmentEasing::EaseOut,
                                         SegmentEasing::EaseInOut,  SegmentEasing::CubicIn,   SegmentEasing::CubicOut,
                                         SegmentEasing::CubicInOut, SegmentEasing::BounceOut, SegmentEasing::ElasticOut,
                                         SegmentEasing::BackOut};
    for (const auto c : kCurves) {
        SCOPED_TRACE(static_cast<int>(c));
        // Compared with the curve's own start instead of 0, so rounding at t = 0 is tolerated.
        EXPECT_EQ(apply_easing(c, -1.0f), apply_easing(c, 0.0f));
        EXPECT_FLOAT_EQ(apply_easing(c, 2.0f), 1.0f);
        // NaN has to act like 0. If it leaked into the result this would fail, since NaN equals
        // nothing, not even itself.
        EXPECT_EQ(apply_easing(c, std::numeric_limits<float>::quiet_NaN()), apply_easing(c, 0.0f));
    }
    EXPECT_EQ(apply_easing(SegmentEasing::ElasticOut, 0.0f), 0.0f);
    EXPECT_EQ(apply_easing(SegmentEasing::ElasticOut, 1.0f), 1.0f);
    // Upper half of the quadratic: 1 - 2 * 0.25 * 0.25 = 0.875.
    EXPECT_FLOAT_EQ(apply_easing(SegmentEasing::EaseInOut, 0.75f), 0.875f);
    EXPECT_FLOAT_EQ(apply_easing(SegmentEasing::CubicOut, 0.5f), 0.875f);
    // Second arc of the bounce: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.015625 + 0.75.
    EXPECT_FLOAT_EQ(apply_easing(SegmentEasing::BounceOut, 0.5f), 0.765625f);
}

TEST(Easing, BackOutOvershootsPeakingNearPointFiftyEight) {
    float best_t = 0.0f, best = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        const float v = apply_easing(SegmentEasing::BackOut, t);
        // The strict comparison keeps the earliest peak, and steps of 0.001 are fine enough for
        // the 0.01 tolerance below.
        if (v > best) best = v, best_t = t;
    }
    EXPECT_GT(best, 1.0f);
    EXPECT_NEAR(best_t, 0.58f, 0.01f);
}

}  // namespace
}  // namespace corvanta::compositor::segment_overlay
