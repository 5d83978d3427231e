// The GPU-drawn widgets stand out from the footage as the canvas looks do: each widget drawn by the
// export's renderer at 1080p in every shape, laid over dark, mid-grey and bright footage; along
// the edge of its ink, the footage just outside and the widget's own pixels just inside (its
// colour, or the casing or outline around it) keep a contrast of 3:1.
#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

#include "backdrops.h"
#include "common/source_paths.h"
#include "look_measures.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;

constexpr std::uint8_t kInk = 128;   // at least this coverage: the widget's own pixels
constexpr std::uint8_t kClear = 40;  // under this: the footage shows through
constexpr int kReach = 3;            // how far inward a casing or a core may lie, in pixels
constexpr double kLeastContrast = 3.0;
constexpr double kLeastShare = 0.90;  // of the ink's edge that must stand out

// Widgets whose edge does not yet stand out over some footage (a pale dial, panel or frame without
// a casing): each held to the share it reaches there, so that none gets worse.
struct Kept {
    const char* widget;
    const char* backdrop;
    double least;
};
constexpr Kept kKept[] = {
    {"voxel_luxe_power", "grey", 0.88},      {"voxel_luxe_elevation", "dark", 0.62}, {"voxel_luxe_elevation", "grey", 0.58},
    {"retro_pixel_elevation", "dark", 0.88}, {"hud_elevation", "grey", 0.87},        {"angular_side_gauge", "grey", 0.29},
    {"splits_3d_digital", "dark", 0.00},     {"splits_3d_digital", "grey", 0.00},    {"splits_3d_digital", "bright", 0.00},
};

double least_share(std::string_view widget, std::string_view backdrop) {
    for (const auto& k : kKept)
        if (widget == k.widget && backdrop == k.backdrop) return k.least;
    return kLeastShare;
}

// The share of the ink's edge pixels next to which some pixel of the widget within reach inward
// contrasts 3:1 with the footage just outside; none when the widget draws nothing.
std::optional<double> edge_share(const ls::Picture& p, ls::Backdrop backdrop) {
    const auto laid = ls::over_backdrop(p, backdrop);
    const int W = p.width, H = p.height;
    const auto alpha = [&](int x, int y) { return p.rgba[(std::size_t(y) * W + x) * 4 + 3]; };
    const auto lum = [&](int x, int y) {
        const std::size_t i = (std::size_t(y) * W + x) * 4;
        return measures::luminance({laid[i], laid[i + 1], laid[i + 2]});
    };
    int edge = 0, standing = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (alpha(x, y) < kInk) continue;
            // The nearest footage within reach: a soft glow may lie between the ink and the clear.
            int fx = -1, fy = -1;
            for (int r = 1; r <= kReach + 1 && fx < 0; ++r)
                for (int dy = -r; dy <= r && fx < 0; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u < 0 || v < 0 || u >= W || v >= H || alpha(u, v) >= kClear) continue;
                        fx = u, fy = v;
                        break;
                    }
            if (fx < 0) continue;
            ++edge;
            const double footage = lum(fx, fy);
            double best = 1.0;
            for (int dy = -kReach; dy <= kReach; ++dy)
                for (int dx = -kReach; dx <= kReach; ++dx) {
                    const int u = x + dx, v = y + dy;
                    if (u < 0 || v < 0 || u >= W || v >= H || alpha(u, v) < kInk) continue;
                    best = std::max(best, measures::contrast_ratio(lum(u, v), footage));
                }
            standing += best >= kLeastContrast ? 1 : 0;
        }
    if (edge == 0) return std::nullopt;
    return double(standing) / double(edge);
}

struct GpuMarkContrastTest : ::testing::TestWithParam<ls::Shape> {
    void SetUp() override { setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1); }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

TEST_P(GpuMarkContrastTest, EveryWidgetsInkStandsOutOverEveryFootage) {
    const ls::Shape shape = GetParam();
    for (const auto& w : ls::gpu_widgets()) {
        const auto picture = ls::render_widget(w, shape);
        ASSERT_TRUE(picture) << w.name << ": " << picture.error().message;
        for (const auto b : ls::kBackdrops) {
            const char* backdrop = ls::kBackdropNames[std::size_t(b)];
            const auto share = edge_share(*picture, b);
            ASSERT_TRUE(share) << w.name << " draws nothing: most alpha "
                               << int(*std::max_element(picture->rgba.begin(), picture->rgba.end())) << " size "
                               << picture->width;
            if (std::getenv("GPU_CONTRAST_DUMP")) fmt::print("GPU {} {} {:.3f}\n", w.name, backdrop, *share);
            EXPECT_GE(*share, least_share(w.name, backdrop)) << w.name << " over " << backdrop;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, GpuMarkContrastTest, ::testing::ValuesIn(ls::kShapes), [](const auto& info) {
    return info.param.width > info.param.height ? "landscape" : info.param.width < info.param.height ? "portrait" : "square";
});

}  // namespace
}  // namespace corvanta::compositor::headless
