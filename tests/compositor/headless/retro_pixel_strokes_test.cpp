// The retro-pixel figures are solid at every shape: the pixel font's cells are only a few pixels
// across in a small figure, so any dark line laid inside a stroke (a rim on each cell's own edge)
// breaks it into a hatch. Measured on the export's pixels: half of a figure's lit pixels keep
// three lit pixels or more across their stroke. And a small figure's pale face keeps an unbroken
// dark rim round it over snow.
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

// The small figure over the retro elevation graph ("1207", "11376" in feet), pale cyan: over snow
// it reads only by its dark rim, which must run all round it. The figure's face: its opaque light
// cyan to white pixels, from its top row down to the first row without any (the bars lie below a
// clear gap; the caption's gold is not counted). Every pixel of the face's outer edge (not one by a
// gap between its cells) must have, within 2 px off the face, a rim pixel standing 3:1 from the
// snow behind it, but for a few at the figure's corners.
TEST_F(RetroPixelStrokesTest, TheSmallFiguresKeepAnUnbrokenRimOverSnow) {
    const auto retro = ls::look_named("retro_pixel");
    ASSERT_LT(retro, ls::kLookCount);
    std::vector<compositor::layout::OverlayElement> graph;
    for (const auto& e : ls::shown_elements(ls::Layout::Cycling))
        if (e.overlay_type == compositor::layout::OverlayType::ElevationGraph) graph.push_back(e);
    ASSERT_EQ(graph.size(), 1u);
    for (const auto values : {ls::Values::Sample, ls::Values::PeakImperial})
        for (const auto shape : ls::kShapes) {
            const auto where = fmt::format("{} at {}x{}", ls::kValuesNames[std::size_t(values)], shape.width, shape.height);
            const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
            const auto picture =
                ls::render("figure", ls::canvas_for(graph, retro, ride, shape, false, ls::imperial(values)), ride, shape);
            ASSERT_TRUE(picture) << where << ": " << picture.error().message;
            const int W = picture->width, H = picture->height;
            std::vector<std::uint8_t> face(std::size_t(W) * H);
            for (std::size_t i = 0; i < face.size(); ++i) {
                const auto* c = &picture->rgba[i * 4];
                face[i] = c[3] >= 200 && c[2] + 10 >= c[0] && measures::luminance({c[0], c[1], c[2]}) >= 0.45;
            }
            int top = 0;
            const auto row_lit = [&](int y) {
                return std::any_of(&face[std::size_t(y) * W], &face[std::size_t(y + 1) * W], [](auto f) { return f != 0; });
            };
            while (top < H && !row_lit(top)) ++top;
            int bottom = top;
            while (bottom < H && row_lit(bottom)) ++bottom;
            for (std::size_t i = std::size_t(bottom) * W; i < face.size(); ++i) face[i] = 0;
            const auto laid = ls::over_backdrop(*picture, ls::Backdrop::Bright);
            const auto at = [&](int x, int y) { return std::size_t(y) * W + x; };
            const auto lit = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H && face[at(x, y)] != 0; };
            const auto dark = [&](int x, int y) {
                const std::size_t i = at(x, y);
                return measures::contrast_ratio(measures::luminance({laid[i * 4], laid[i * 4 + 1], laid[i * 4 + 2]}),
                                                measures::luminance(ls::backdrop_at(ls::Backdrop::Bright, x, y, W, H))) >= 3.0;
            };
            int faces = 0, rim = 0, holding = 0;
            for (int y = std::max(top, 2); y < bottom && y + 2 < H; ++y)
                for (int x = 2; x + 2 < W; ++x) {
                    if (!lit(x, y)) continue;
                    ++faces;
                    // The face's outer edge: a side towards which no face lies within 3 px past the
                    // next pixel (a gap between cells is no edge).
                    bool outer = false;
                    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                        if (lit(x + dx, y + dy)) continue;
                        bool closed = false;
                        for (int r = 2; r <= 4 && !closed; ++r) closed = lit(x + r * dx, y + r * dy);
                        outer = outer || !closed;
                    }
                    if (!outer) continue;
                    ++rim;
                    // Its rim: a pixel off the face within 2 px that stands 3:1 from the snow.
                    bool held = false;
                    for (int dy = -2; dy <= 2 && !held; ++dy)
                        for (int dx = -2; dx <= 2 && !held; ++dx) held = !lit(x + dx, y + dy) && dark(x + dx, y + dy);
                    holding += held;
                }
            if (std::getenv("RETRO_STROKES_DUMP"))
                fmt::print("rim {} rows {}..{} face {} rim {} holding {}\n", where, top, bottom, faces, rim, holding);
            ASSERT_GT(faces, 100) << where << ": no figure drawn";
            EXPECT_GE(holding * 100, rim * 95)
                << where << ": only " << holding << " of the " << rim << " pixels round the figure stand 3:1 from the snow";
        }
}

}  // namespace
}  // namespace corvanta::compositor::headless
