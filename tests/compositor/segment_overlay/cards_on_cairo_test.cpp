#include <filesystem>
#include <gtest/gtest.h>

#include "common/review_png.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/draw_ops.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/segment_overlay/components/theme_dispatch.h"
#include "compositor/segment_overlay/fixtures.h"

namespace corvanta::compositor::drawing {
namespace {

namespace so = segment_overlay;

// Every banner and result-card look on the real target, side by side; the PNG is kept for a look
// by eye. A hostile name (long, invalid UTF-8) and NaN profile samples ride along.
TEST(SegmentCardsOnCairo, EveryLookPaintsBannerAndCard) {
    const so::ThemeType types[] = {so::ThemeType::Modern, so::ThemeType::Gradient, so::ThemeType::LED, so::ThemeType::Cyberpunk};
    auto frame = PreviewFrame::create(1600, 720);
    ASSERT_TRUE(frame);
    frame->fill(rect_path(0, 0, 1600, 720), {0.25f, 0.3f, 0.35f, 1});
    auto e = test::segments::entry();
    e.name = "Col du Galibier \xFF" + std::string(300, 'x');
    e.average_grade = 6.4f;
    e.maximum_grade = 9.8f;
    e.climb_category = 3;
    e.gradient_profile = std::vector<float>{1, 3, NAN, 6, 8, 7, 9, 12, 10, 6, 4};
    so::state::SegmentResult r;
    r.elapsed = 754.0f;
    r.is_pr = true;
    r.delta_vs_previous_pr = -4.0f;
    r.comparison = so::state::SegmentResultSummary{};
    r.comparison->power = {312.0f, 298.0f};
    r.comparison->heart_rate = {160.0f, 163.0f};
    for (std::size_t i = 0; i < std::size(types); ++i) {
        const float x = 400.0f * static_cast<float>(i);
        const auto& preset = so::theme_preset(types[i]);
        auto banner = preset.banner;
        banner.show_distance = banner.show_gradient = banner.show_climb_category = true;
        const auto before = frame->pixels();
        const std::uint8_t probe = before.data[60 * before.stride + static_cast<std::size_t>(x + 40) * 4];
        draw_segment_banner_theme(*frame, e, banner, preset.colors, {x + 10, 10, 380, 130}, 1.0f, 1.0f, true, types[i],
                                  {1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt);
        auto result = preset.result;
        result.width_fraction = result.height_fraction = 1.0f;
        result.show_improvement = true;
        draw_segment_result_theme(*frame, e, r, result, preset.colors, {x + 10, 160, 380, 540}, 1.0f, 1.0f, types[i], nullptr,
                                  1.0, {1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt);
        const auto after = frame->pixels();
        EXPECT_NE(after.data[60 * after.stride + static_cast<std::size_t>(x + 40) * 4], probe) << i;
    }
    if (const auto path = corvanta::testing::review_png_path("corvanta_segment_cards.png")) {
        ASSERT_TRUE(frame->write_png(path->string()));
        std::printf("segment banners and cards: %s\n", path->c_str());
    }
}

std::vector<std::uint8_t> bytes(CairoFrame& frame) {
    const auto px = frame.pixels();
    return {px.data, px.data + std::size_t{px.stride} * px.height};
}

// A banner and a result card of one look at one opacity, as the segment overlay draws them.
void draw_banner_and_card(DrawTarget& target, so::ThemeType type, const so::state::SegmentOverlayEntry& e,
                          const so::state::SegmentResult& r, float alpha) {
    const auto& preset = so::theme_preset(type);
    auto banner = preset.banner;
    banner.show_distance = banner.show_gradient = banner.show_climb_category = true;
    draw_segment_banner_theme(target, e, banner, preset.colors, {20, 10, 760, 120}, 1.0f, alpha, true, type,
                              {1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt);
    draw_segment_result_theme(target, e, r, preset.result, preset.colors, {20.5f, 150.25f, 760, 560}, 1.0f, alpha, type, nullptr,
                              1.0, {1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt);
}

// The reference: the recorded shapes drawn one by one on a cleared frame.
std::vector<std::uint8_t> shape_by_shape(so::ThemeType type, const so::state::SegmentOverlayEntry& e,
                                         const so::state::SegmentResult& r, float alpha) {
    RecordingFrame recording({800, 720});
    draw_banner_and_card(recording, type, e, r, alpha);
    auto frame = ExportFrame::create(800, 720);
    frame->clear();
    for (const auto& op : recording.ops()) {
        if (const auto* f = std::get_if<FillOp>(&op)) frame->fill(f->path, f->colour);
        if (const auto* s = std::get_if<StrokeOp>(&op)) frame->stroke(s->path, s->stroke);
        if (const auto* t = std::get_if<TextOp>(&op)) frame->fill_text(t->run);
        if (const auto* t = std::get_if<TextOutlineOp>(&op)) frame->stroke_text_outlines(t->run, t->stroke);
    }
    return bytes(*frame);
}

so::state::SegmentOverlayEntry climb_entry() {
    auto e = test::segments::entry();
    e.average_grade = 6.4f;
    e.climb_category = 3;
    e.gradient_profile = std::vector<float>(5000, 6.0f);
    return e;
}

so::state::SegmentResult pr_result() {
    so::state::SegmentResult r;
    r.is_pr = true;
    r.delta_vs_previous_pr = -4.0f;
    r.comparison = so::state::SegmentResultSummary{};
    r.comparison->power = {312.0f, 298.0f};
    return r;
}

constexpr so::ThemeType k_looks[] = {so::ThemeType::Modern, so::ThemeType::Gradient, so::ThemeType::LED,
                                     so::ThemeType::Cyberpunk};

// Held on screen, a card or banner is put back from kept pixels: each frame must still hold
// exactly what drawing it shape by shape gives, and a changed time or name must show at once.
TEST(SegmentCardsOnCairo, HeldCardsAndBannersMatchTheirShapesFrameAfterFrame) {
    auto e = climb_entry();
    auto r = pr_result();
    struct Step {
        float elapsed;
        const char* name;
    };
    const Step steps[] = {{754.0f, "Col"}, {754.0f, "Col"},  {754.0f, "Col"}, {755.0f, "Col"},
                          {755.0f, "Col"}, {755.0f, "Alpe"}, {755.0f, "Alpe"}};
    for (const auto type : k_looks) {
        auto frame = ExportFrame::create(800, 720);
        std::vector<std::uint8_t> previous;
        const Step* before = nullptr;
        for (const auto& step : steps) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(type) << " " << step.elapsed << " " << step.name);
            r.elapsed = step.elapsed;
            e.name = step.name;
            frame->clear();
            draw_banner_and_card(*frame, type, e, r, 1.0f);
            const auto got = bytes(*frame);
            EXPECT_EQ(got, shape_by_shape(type, e, r, 1.0f));
            if (before) {
                if (before->elapsed != step.elapsed || std::string_view(before->name) != step.name) {
                    EXPECT_NE(got, previous);
                } else {
                    EXPECT_EQ(got, previous);
                }
            }
            before = &step;
            previous = got;
        }
    }
}

// Fading out, a card keeps its shapes while its opacity falls every frame: each frame is put back
// from the shapes' coverage and must still be exactly what drawing it shape by shape gives.
// A hostile name rides along: invalid UTF-8 and a long run of accented letters, whose marks
// overlap their letters.
TEST(SegmentCardsOnCairo, FadingCardsAndBannersMatchTheirShapesAtEveryOpacity) {
    auto hostile = climb_entry();
    hostile.name = "Col du Galibier \xFF";
    for (int i = 0; i < 600; ++i) hostile.name += "a\xCC\x82";
    const auto r = pr_result();
    const float opacities[] = {1.0f, 1.0f, 0.97f, 0.85f, 0.6f, 0.33f, 0.12f, 0.02f};
    for (const auto& e : {climb_entry(), hostile}) {
        for (const auto type : k_looks) {
            auto frame = ExportFrame::create(800, 720);
            for (const float alpha : opacities) {
                SCOPED_TRACE(::testing::Message() << static_cast<int>(type) << " " << alpha << " " << e.name.size());
                frame->clear();
                draw_banner_and_card(*frame, type, e, r, alpha);
                EXPECT_EQ(bytes(*frame), shape_by_shape(type, e, r, alpha));
            }
        }
    }
}

// Sliding in from the top (fading in over the first half) and back out, a banner is its drawing at
// rest moved by whole pixels: each frame must be what drawing its shapes one by one at the
// rounded offset gives, also where the slide cuts it off at the frame's top.
TEST(SegmentCardsOnCairo, SlidingBannersMatchTheirShapesAtEveryStep) {
    const auto e = climb_entry();
    struct Step {
        float progress, alpha;
    };
    const Step steps[] = {{0.04f, 0.08f}, {0.3f, 0.6f}, {0.5f, 1.0f},   {0.77f, 1.0f},
                          {1.0f, 1.0f},   {1.0f, 1.0f}, {0.62f, 0.81f}, {0.1f, 0.55f}};
    for (const auto type : k_looks) {
        auto banner = so::theme_preset(type).banner;
        banner.show_distance = banner.show_gradient = banner.show_climb_category = true;
        banner.slide_from = so::SlideDirection::Top;
        const auto draw = [&](DrawTarget& target, const Step& step) {
            draw_segment_banner_theme(target, e, banner, so::theme_preset(type).colors, {20, 10, 760, 120}, step.progress,
                                      step.alpha, true, type, {1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt);
        };
        auto frame = ExportFrame::create(800, 720);
        for (const auto& step : steps) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(type) << " " << step.progress);
            frame->clear();
            draw(*frame, step);
            RecordingFrame recording({800, 720});
            draw(recording, step);
            auto direct = ExportFrame::create(800, 720);
            direct->clear();
            replay(*direct, recording.ops());
            EXPECT_EQ(bytes(*frame), bytes(*direct));
        }
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
