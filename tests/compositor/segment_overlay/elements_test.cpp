#include "compositor/segment_overlay/elements.h"

#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <vector>

#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/segment_overlay/fixtures.h"

namespace corvanta::compositor::drawing {
namespace {

namespace so = segment_overlay;
using test::segments::active_state;
using test::segments::entry;

const RectF kRect{0, 0, 1000, 100};
const SegmentDrawStyle kStyle{{1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt};

std::size_t drawn_progress(const so::state::SegmentOverlayState& s, double t, std::uint8_t choice, float opacity = 1) {
    RecordingFrame f;
    draw_segment_progress(f, s, kRect, t, std::nullopt, true, opacity, choice, kStyle);
    return f.ops().size();
}

TEST(SegmentProgressElement, RetroPixelDrawsNoProgressBar) {
    EXPECT_EQ(drawn_progress(active_state(0, so::ThemeType::RetroPixel), 50, kStateThemeChoice), 0u);
    EXPECT_EQ(drawn_progress(active_state(0), 50, static_cast<std::uint8_t>(so::ThemeType::RetroPixel)), 0u);
    EXPECT_GT(drawn_progress(active_state(0), 50, kStateThemeChoice), 0u);
}

TEST(SegmentProgressElement, NothingWhileEnteringDisabledOrTransparent) {
    auto s = active_state(0);
    EXPECT_EQ(drawn_progress(s, 50, kStateThemeChoice, 0.0f), 0u);
    s.enabled = false;
    EXPECT_EQ(drawn_progress(s, 50, kStateThemeChoice), 0u);
    s.enabled = true;
    s.active[0].phase = so::state::Entering{0};
    EXPECT_EQ(drawn_progress(s, 50, kStateThemeChoice), 0u);
}

TEST(SegmentProgressElement, OverrideTakesItsLookButTheStateTiming) {
    auto s = active_state(50);  // progress from 50 s
    s.theme.progress.fade_in_duration = 10.0f;
    s.theme.progress.easing = so::SegmentEasing::Linear;
    RecordingFrame f;
    draw_segment_progress(f, s, kRect, 55, std::nullopt, true, 1.0f, static_cast<std::uint8_t>(so::ThemeType::LED), kStyle);
    const auto fills = f.ops_of<FillOp>();
    ASSERT_FALSE(fills.empty());
    // The LED panel, beneath everything over the element's middle, at the state's fade of 0.5.
    std::vector<FillOp> under;
    for (const auto& o : fills) {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const auto q : o.path.points())
            x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
        if (x0 <= 500 && x1 >= 500 && y0 <= 50 && y1 >= 50) under.push_back(o);
    }
    ASSERT_FALSE(under.empty());
    EXPECT_EQ(under.front().colour, (Rgba{0.08f, 0.08f, 0.10f, 0.85f * 0.5f}));
}

TEST(SegmentProgressElement, DualBarStyleWhateverTheType) {
    auto s = active_state(0, so::ThemeType::Cyberpunk);
    s.theme.progress.style = so::ProgressStyle::DualBar;
    RecordingFrame f;
    draw_segment_progress(f, s, kRect, 160, std::nullopt, true, 1.0f, kStateThemeChoice, kStyle);
    const auto ops = f.ops_of<TextOp>();
    // The ghost's time: half of the 300 s ghost after 150 s.
    EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [](const TextOp& t) { return t.run.content == "2:30"; }));
}

TEST(BannerTiming, SlideFadeAndExit) {
    so::BannerConfig b;
    b.duration_in = 1.0f;
    b.duration_out = 0.5f;
    b.easing_in = so::SegmentEasing::Linear;
    b.easing_out = so::SegmentEasing::Linear;
    auto e = entry();
    e.phase = so::state::Entering{10.0};
    auto a = banner_animation(e, b, 10.25);
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->progress, 0.25f);
    EXPECT_FLOAT_EQ(a->alpha, 0.5f);
    EXPECT_FLOAT_EQ(banner_animation(e, b, 10.5)->alpha, 1.0f);  // full once the eased value reaches 0.5
    b.duration_in = 0.0f;
    EXPECT_FLOAT_EQ(banner_animation(e, b, 10.0)->progress, 1.0f);  // at once
    e.phase = so::state::Active{20.0};
    EXPECT_FLOAT_EQ(banner_animation(e, b, 20.25)->progress, 0.5f);
    EXPECT_FLOAT_EQ(banner_animation(e, b, 20.25)->alpha, 0.75f);
    EXPECT_FALSE(banner_animation(e, b, 20.5));
    b.duration_out = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(banner_animation(e, b, 20.1));
}

TEST(ResultTiming, PopInHoldAndFade) {
    so::ResultConfig r = so::modern_preset().result;  // in 0.45, hold 5, out 0.35
    EXPECT_FALSE(result_animation(r, -0.1f) && result_animation(r, -0.1f)->fade > 0.0f);
    const auto at_in = result_animation(r, 0.45f);
    EXPECT_EQ(at_in->scale, 1.0f);
    EXPECT_EQ(at_in->fade, 1.0f);
    EXPECT_FLOAT_EQ(result_animation(r, 0.0f)->scale, 0.8f);
    EXPECT_LT(result_animation(r, 5.7f)->fade, 1.0f);
    EXPECT_FALSE(result_animation(r, 5.8f));
    EXPECT_FALSE(result_animation(r, std::numeric_limits<float>::quiet_NaN()));
}

TEST(ThemeDispatch, BannerSlidesAndResultCardCentres) {
    EXPECT_EQ(banner_placement({10, 100, 200, 40}, 0.5f, so::SlideDirection::Top).banner, (RectF{10, 80, 200, 40}));
    EXPECT_EQ(banner_placement({10, 100, 200, 40}, 0.5f, so::SlideDirection::Bottom).banner, (RectF{10, 120, 200, 40}));
    EXPECT_EQ(banner_placement({10, 100, 200, 40}, 0.5f, so::SlideDirection::Left).content, (RectF{14, 100, 192, 40}));
    const auto card = result_card_rect({0, 0, 400, 200}, so::modern_preset().result, 0.8f);
    EXPECT_FLOAT_EQ(card.w, 208.0f);
    EXPECT_FLOAT_EQ(card.h, 152.0f);
    EXPECT_FLOAT_EQ(card.x, 96.0f);
    EXPECT_FLOAT_EQ(card.y, 24.0f);
}

// A banner at rest on a 960 x 540 picture of a file `file` pixels large: the box of its ink.
std::optional<RectF> banner_ink(SizeF file, std::span<const RectF> keep_clear, std::span<const CardBelow> below) {
    auto s = test::segments::state();
    auto e = entry();
    e.phase = so::state::Entering{0.0};
    s.active.push_back(e);
    InkExtent ink({960, 540});
    const RectF window{0, 0, 960, 540};
    draw_legibly(ink, framed_legibility(window, file, 960.0f / file.w, 1.0f), [&](DrawTarget& target) {
        draw_segment_banner(target, s, {300, 12, 360, 60}, 50.0, true, 1.0f, kStateThemeChoice, kStyle, keep_clear, below);
    });
    return ink.box();
}

// A progress card overlapping the banner's foot, in a column walled on both sides and floored
// `short_by` px (at a gap of 7 px) too high for the card and the Time in Zones card under it:
// on a small wide file the banner rises as far as they need and no further, never out of the
// frame, and keeps its place where they find room or on a file of 1080 lines. Short past what the
// frame's top allows, but by less than the Time in Zones card wins by closing up to half a gap
// above and below it, it rises as far as the frame's top allows.
TEST(SegmentBannerElement, RisesOnASmallWideFileOnlyForTheCardsBelow) {
    const SizeF small{960, 540}, full{1920, 1080};
    const auto rest = banner_ink(small, {}, {});
    ASSERT_TRUE(rest.has_value());
    const float foot = rest->y + rest->h, gap = 7.0f, card_h = 80.0f, zones_h = 100.0f;
    const RectF card{rest->x + 30, foot - 10, rest->w - 60, card_h};
    const RectF zones{card.x, card.y + card_h + 4, card.w, zones_h};
    struct Case {
        const char* name;
        SizeF file;
        float short_by;
        bool rises;
        bool to_the_top = false;
    };
    const Case cases[] = {
        {"room to spare", small, -4.0f, false},
        {"a few pixels short", small, 4.0f, true},
        {"shorter than the frame's top allows", small, rest->y + 10.0f, false},
        {"short past the frame's top, held by closing up", small, rest->y + 1.0f, true, true},
        {"a few pixels short on a 1080-line file", full, 4.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float floor = foot + gap + card_h + gap + zones_h + gap - c.short_by;
        const std::vector<RectF> walls{{0, 0, rest->x - 20, 540},
                                       {rest->x + rest->w + 20, 0, 940 - rest->x - rest->w, 540},
                                       {0, floor, 960, 540 - floor}};
        const std::vector<CardBelow> below{{card, card, {zones}}};
        const auto ink = banner_ink(c.file, walls, below);
        ASSERT_TRUE(ink.has_value());
        const auto unmoved = banner_ink(c.file, walls, {});
        ASSERT_TRUE(unmoved.has_value());
        EXPECT_FLOAT_EQ(ink->x, unmoved->x);
        EXPECT_FLOAT_EQ(ink->h, unmoved->h);
        const float rise = unmoved->y - ink->y;
        if (c.to_the_top) {
            EXPECT_GE(ink->y, 3.0f) << "its casing stays inside the frame";
            EXPECT_LE(ink->y, 0.5f * gap + 1.5f);
        } else if (c.rises) {
            EXPECT_GE(rise, c.short_by - 1.0f);
            EXPECT_LE(rise, c.short_by + 3.0f);
            EXPECT_GE(ink->y, 3.0f) << "its casing stays inside the frame";
        } else {
            EXPECT_EQ(rise, 0.0f);
        }
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
