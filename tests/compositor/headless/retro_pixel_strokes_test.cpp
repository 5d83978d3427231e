// The retro-pixel figures are solid at every shape: the pixel font's cells are only a few pixels
// across in a small figure, so any dark line laid inside a stroke (a rim on each cell's own edge)
// breaks it into a hatch. Measured on the export's pixels: half of a figure's lit pixels keep
// three lit pixels or more across their stroke.
#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

#include "common/source_paths.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;

// The least width, in pixels, that half of a figure's lit pixels keep across their stroke.
constexpr int kLeastLitWidth = 3;

// The value's face: opaque, light and cyan to white (the caption's gold and the casing's dark are
// not counted). For each lit pixel, the stroke's lit width through it: the shorter of its lit run
// across and its lit run down. The median over the figure.
int median_lit_width(const ls::Picture& p, int& lit_pixels) {
    const int W = p.width, H = p.height;
    std::vector<std::uint8_t> lit(std::size_t(W) * H);
    for (std::size_t i = 0; i < lit.size(); ++i) {
        const auto* c = &p.rgba[i * 4];
        lit[i] = c[3] >= 128 && c[1] >= 150 && c[2] >= 150 && c[2] >= c[0];
    }
    // The length of the lit run through each pixel along lines of `count` pixels `step` apart,
    // `lines` of them starting `stride` apart.
    const auto runs = [&](int lines, int count, std::size_t stride, std::size_t step) {
        std::vector<int> out(lit.size());
        for (int l = 0; l < lines; ++l)
            for (int i = 0; i < count;) {
                int e = i;
                while (e < count && lit[l * stride + e * step]) ++e;
                for (int k = i; k < e; ++k) out[l * stride + k * step] = e - i;
                i = e == i ? i + 1 : e;
            }
        return out;
    };
    const auto across = runs(H, W, std::size_t(W), 1), down = runs(W, H, 1, std::size_t(W));
    std::vector<int> widths;
    for (std::size_t i = 0; i < lit.size(); ++i)
        if (lit[i]) widths.push_back(std::min(across[i], down[i]));
    lit_pixels = int(widths.size());
    if (widths.empty()) return 0;
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    return widths[widths.size() / 2];
}

struct RetroPixelStrokesTest : ::testing::Test {
    void SetUp() override { setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1); }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

TEST_F(RetroPixelStrokesTest, SmallAndLargeFiguresAreSolidAtEveryShape) {
    for (const auto& w : ls::gpu_widgets()) {
        const std::string_view name = w.name;
        if (name != "retro_pixel_power" && name != "retro_pixel_speed") continue;
        for (const auto shape : ls::kShapes) {
            const auto picture = ls::render_widget(w, shape);
            ASSERT_TRUE(picture) << name << ": " << picture.error().message;
            int lit = 0;
            const int width = median_lit_width(*picture, lit);
            if (std::getenv("RETRO_STROKES_DUMP"))
                fmt::print("strokes {} {}x{} lit {} median width {}\n", name, shape.width, shape.height, lit, width);
            EXPECT_GT(lit, 200) << name << " at " << shape.width << "x" << shape.height << " shows no figure";
            EXPECT_GE(width, kLeastLitWidth)
                << name << " at " << shape.width << "x" << shape.height << ": half its lit pixels lie in strokes narrower than "
                << kLeastLitWidth << " px (a hatch)";
        }
    }
}

}  // namespace
}  // namespace corvanta::compositor::headless
