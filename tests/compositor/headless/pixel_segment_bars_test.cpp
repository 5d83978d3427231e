// The Pixel Segment panel's bars are clean in a 1080p export: along the rows of either bar no
// light line a pixel thin shows (a sliver of an edge seen at the panel's tilt), only the cells'
// borders.
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

#include "common/source_paths.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;

struct PixelSegmentBarsTest : ::testing::Test {
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

TEST_F(PixelSegmentBarsTest, NoLightSliversAlongTheTroughs) {
    const auto widgets = ls::gpu_widgets();
    const auto it = std::find_if(widgets.begin(), widgets.end(),
                                 [](const ls::Widget& w) { return std::string_view(w.name) == "pixel_segment"; });
    ASSERT_NE(it, widgets.end());
    {
        const ls::Shape shape = ls::kLandscape;
        const auto picture = ls::render_widget(*it, shape);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        const auto at = [&](int x, int y) { return &picture->rgba[(std::size_t(y) * picture->width + x) * 4]; };
        // The trough's blue (more blue than red by far, not dark, not light) or a fill's orange.
        const auto trough = [](const std::uint8_t* p) {
            return p[3] > 200 && ((p[2] > 120 && p[2] > p[0] + 60 && p[0] < 110) || (p[0] > 200 && p[1] > 100 && p[2] < 90));
        };
        int rows = 0, slivers = 0;
        for (int y = 0; y < picture->height; ++y) {
            // The row's longest stretch of bar, across the cells' borders.
            int first = -1, last = -1, count = 0, run_first = -1, run_last = -1, run_count = 0;
            for (int x = 0; x < picture->width; ++x) {
                if (!trough(at(x, y))) continue;
                if (run_last < 0 || x - run_last > 12) run_first = x, run_count = 0;
                run_last = x;
                if (++run_count > count) first = run_first, last = run_last, count = run_count;
            }
            // A bar row: the trough runs across a fifth of the frame or more.
            if (count < picture->width / 5) continue;
            ++rows;
            const auto light = [&](int px, int py) {
                if (px < 0 || py < 0 || px >= picture->width || py >= picture->height) return false;
                const auto* p = at(px, py);
                return std::min({p[0], p[1], p[2]}) >= 150;
            };
            for (int x = first; x <= last; ++x)
                if (light(x, y) && ((!light(x, y - 1) && !light(x, y + 1)) || (!light(x - 1, y) && !light(x + 1, y)))) ++slivers;
        }
        EXPECT_GT(rows, 20) << shape.width << "x" << shape.height;
        EXPECT_EQ(slivers, 0) << "pixel-thin light lines along the troughs at " << shape.width << "x" << shape.height;
    }
}

}  // namespace
}  // namespace corvanta::compositor::headless
