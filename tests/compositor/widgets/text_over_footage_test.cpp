// Pale text drawn straight over the footage stays legible on any of it (the Modern look's texts,
// the label beside a gradient ring, the LED speedometer's value): composited over black, a mid grey and a bright scene, the ink
// of each text stands out from the pixels just around it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/widgets/g_force.h"
#include "compositor/widgets/metric_looks.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/speedometer.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::run_of;

constexpr int W = 400, H = 200;

// Luma of the overlay's premultiplied B, G, R, A pixel over an opaque grey backdrop.
double luma_over(const PixelView& px, int x, int y, int backdrop) {
    const std::uint8_t* p = px.data + std::size_t(y) * px.stride + std::size_t(x) * 4;
    const double keep = backdrop * (1.0 - p[3] / 255.0);
    return 0.0722 * (p[0] + keep) + 0.7152 * (p[1] + keep) + 0.2126 * (p[2] + keep);
}

// How much of each pixel the run covers: the run alone, filled opaque.
std::vector<std::uint8_t> coverage(TextRun run) {
    auto f = ExportFrame::create(W, H);
    EXPECT_TRUE(f);
    run.colour = {1, 1, 1, 1};
    f->fill_text(run);
    const PixelView px = f->pixels();
    std::vector<std::uint8_t> out(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) out[std::size_t(y) * W + x] = px.data[std::size_t(y) * px.stride + std::size_t(x) * 4 + 3];
    return out;
}

// How far the run's ink (covered at least 60 %) stands out from its surround: the largest step
// between the ink's mean luma and the mean luma of the pixels it does not cover at one, two,
// three or four pixels from it. A dark outline right at the ink counts, and so does ink that
// differs from the footage beyond.
double ink_contrast(const PixelView& px, const std::vector<std::uint8_t>& cover, int backdrop) {
    constexpr int kReach = 4;
    std::array<double, kReach + 1> sum{};
    std::array<int, kReach + 1> count{};
    const auto inked = [&](int x, int y) { return cover[std::size_t(y) * W + x] >= 153; };
    for (int y = kReach; y < H - kReach; ++y)
        for (int x = kReach; x < W - kReach; ++x) {
            int d = 0;
            if (!inked(x, y)) {
                if (cover[std::size_t(y) * W + x] != 0) continue;
                d = kReach + 1;
                for (int dy = -kReach; dy <= kReach; ++dy)
                    for (int dx = -kReach; dx <= kReach; ++dx)
                        if (inked(x + dx, y + dy)) d = std::min(d, std::max(std::abs(dx), std::abs(dy)));
                if (d > kReach) continue;
            }
            sum[std::size_t(d)] += luma_over(px, x, y, backdrop);
            ++count[std::size_t(d)];
        }
    EXPECT_GT(count[0], 0);
    if (count[0] == 0) return 0;
    const double ink = sum[0] / count[0];
    double step = 0;
    for (int d = 1; d <= kReach; ++d)
        if (count[std::size_t(d)] > 0) step = std::max(step, std::abs(ink - sum[std::size_t(d)] / count[std::size_t(d)]));
    return step;
}

TEST(TextOverFootage, ModernTextsStandOutOverDarkGreyAndBrightFootage) {
    const ElementStyleContext ctx;
    struct Case {
        const char* name;
        std::function<void(DrawTarget&)> draw;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"metric",
         [&](DrawTarget& f) {
             draw_metric_modern(f, {20, 40, 360, 120}, "Power", "1061", "W", 1.0f, ctx.accent_color, ctx, false, false);
         },
         {"POWER", "1061"}},
        {"speedometer",
         [&](DrawTarget& f) {
             speedometer::draw_modern(f, {100, 0, 200, 200}, "64", "km/h", 0.5f, 1.0f, ctx, std::nullopt, false);
         },
         {"64", "km/h"}},
        {"gradient ring",
         [&](DrawTarget& f) {
             draw_metric_gradient_ring(f, {0, 40, 400, 120}, "POWER", "1061", "W", {}, 1.0f, 0.6f, ctx, true, false, false);
         },
         {"POWER"}},
        {"segmented LED speedometer",
         [&](DrawTarget& f) {
             speedometer::draw_segmented_led(f, {100, 0, 200, 200}, "64", "km/h", 0.5f, 1.0f, ctx, std::nullopt, false);
         },
         {"64", "KM/H"}},
        {"G-force meter",
         [&](DrawTarget& f) {
             draw_g_force_modern(f, {100, 0, 200, 200}, {true, 0.3f, -0.4f}, 1.5f, 1.0f, ctx);
         },
         {"G-FORCE", "0.5 g"}},
    };
    for (const auto& c : cases) {
        RecordingFrame recorded;
        c.draw(recorded);
        auto frame = ExportFrame::create(W, H);
        ASSERT_TRUE(frame);
        c.draw(*frame);
        const PixelView px = frame->pixels();
        for (const auto& text : c.texts) {
            const auto cover = coverage(run_of(recorded, text));
            for (const int backdrop : {0, 77, 235})
                EXPECT_GE(ink_contrast(px, cover, backdrop), 30.0) << c.name << " \"" << text << "\" over grey " << backdrop;
        }
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
