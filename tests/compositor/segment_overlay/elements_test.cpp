#include "compositor/segment_overlay/elements.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace corvanta::compositor::drawing
