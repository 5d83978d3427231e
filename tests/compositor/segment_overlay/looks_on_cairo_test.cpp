#include <filesystem>
#include <gtest/gtest.h>

#include "common/review_png.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/segment_overlay/elements.h"
#include "compositor/segment_overlay/fixtures.h"

namespace corvanta::compositor::drawing {
namespace {

namespace so = segment_overlay;

// Every look draws on the real target, one under the other, with a ghost and a delta; the PNG is
// kept for a look by eye.
TEST(SegmentLooksOnCairo, EveryLookPaintsItsPanel) {
    const struct {
        const char* name;
        so::ThemeType type;
        so::ProgressStyle style;
    } looks[] = {{"modern", so::ThemeType::Modern, so::ProgressStyle::Detailed},
                 {"gradient", so::ThemeType::Gradient, so::ProgressStyle::Detailed},
                 {"led", so::ThemeType::LED, so::ProgressStyle::Detailed},
                 {"cyberpunk", so::ThemeType::Cyberpunk, so::ProgressStyle::Detailed},
                 {"dual_bar", so::ThemeType::Modern, so::ProgressStyle::DualBar}};
    constexpr float kRowH = 110;
    auto frame = PreviewFrame::create(900, static_cast<std::uint32_t>(kRowH * std::size(looks)));
    ASSERT_TRUE(frame);
    frame->fill(rect_path(0, 0, 900, kRowH * std::size(looks)), {0.25f, 0.3f, 0.35f, 1});
    const SegmentDrawStyle style{{1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt};
    float y = 0;
    for (const auto& look : looks) {
        auto s = test::segments::active_state(0, look.type);
        s.theme.progress.style = look.style;
        // 160 s in: the 300 s ghost is at half, the rider at 0.57 by distance.
        const auto before = frame->pixels();
        const std::uint8_t probe = before.data[static_cast<std::size_t>(y + kRowH / 2) * before.stride + 450 * 4];
        draw_segment_progress(*frame, s, {20, y + 10, 860, 90}, 160.0, 2570.0, true, 1.0f, kStateThemeChoice, style);
        const auto after = frame->pixels();
        EXPECT_NE(after.data[static_cast<std::size_t>(y + kRowH / 2) * after.stride + 450 * 4], probe) << look.name;
        y += kRowH;
    }
    if (const auto path = corvanta::testing::review_png_path("corvanta_segment_progress_looks.png")) {
        ASSERT_TRUE(frame->write_png(path->string()));
        std::printf("segment progress looks: %s\n", path->c_str());
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
