// The voxel-luxe speed flame's dark outline follows its tongues: drawn by the export's renderer at
// every shape and laid over grey and bright footage, the outline runs along the flame's sides as
// unbroken strokes, not as a dotted line of steps and lone dark pixels.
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

struct Outline {
    int dark = 0;    // outline pixels: opaque and dark, with the flame's light beside them
    int specks = 0;  // those with no other outline pixel among their eight neighbours
};

Outline outline_of(const ls::Picture& p, ls::Backdrop backdrop) {
    const auto laid = ls::over_backdrop(p, backdrop);
    const int W = p.width, H = p.height;
    const auto at = [&](int x, int y) { return (std::size_t(y) * W + x); };
    std::vector<std::uint8_t> warm(std::size_t(W) * H), dark(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const auto* c = &laid[at(x, y) * 4];
            const auto a = p.rgba[at(x, y) * 4 + 3];
            warm[at(x, y)] = a >= 64 && c[0] >= 140 && c[0] - c[2] >= 60;
            dark[at(x, y)] = a >= 128 && measures::luminance({c[0], c[1], c[2]}) < 0.12;
        }
    const auto warm_within = [&](int x, int y, int dx, int dy, int reach) {
        for (int r = 1; r <= reach; ++r) {
            const int u = x + r * dx, v = y + r * dy;
            if (u < 0 || v < 0 || u >= W || v >= H) return false;
            if (warm[at(u, v)]) return true;
        }
        return false;
    };
    Outline o;
    std::vector<std::uint8_t> line(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            line[at(x, y)] = dark[at(x, y)] && (warm_within(x, y, 1, 0, 2) || warm_within(x, y, -1, 0, 2) ||
                                                warm_within(x, y, 0, 1, 2) || warm_within(x, y, 0, -1, 2));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!line[at(x, y)]) continue;
            ++o.dark;
            bool joined = false;
            for (int dy = -1; dy <= 1 && !joined; ++dy)
                for (int dx = -1; dx <= 1 && !joined; ++dx) {
                    const int u = x + dx, v = y + dy;
                    joined = (dx != 0 || dy != 0) && u >= 0 && v >= 0 && u < W && v < H && line[at(u, v)];
                }
            o.specks += joined ? 0 : 1;
        }
    return o;
}

struct VoxelFlameOutlineTest : ::testing::Test {
    void SetUp() override { setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1); }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

TEST_F(VoxelFlameOutlineTest, TheOutlineRunsUnbrokenAlongTheTonguesAtEveryShape) {
    for (const auto& w : ls::gpu_widgets()) {
        if (std::string_view(w.name) != "voxel_luxe_speed_flame") continue;
        for (const auto shape : ls::kShapes) {
            const auto picture = ls::render_widget(w, shape);
            ASSERT_TRUE(picture) << picture.error().message;
            for (const auto b : {ls::Backdrop::Grey, ls::Backdrop::Bright}) {
                const auto o = outline_of(*picture, b);
                const auto where = fmt::format("{}x{} over {}", shape.width, shape.height, ls::kBackdropNames[std::size_t(b)]);
                if (std::getenv("FLAME_OUTLINE_DUMP")) fmt::print("outline {} dark {} specks {}\n", where, o.dark, o.specks);
                ASSERT_GT(o.dark, 100) << where << ": the flame has no outline";
                // A dotted line leaves one lone dark pixel in thirty or more.
                EXPECT_LT(o.specks * 33, o.dark)
                    << where << ": the outline breaks into " << o.specks << " lone pixels of " << o.dark;
            }
        }
    }
}

}  // namespace
}  // namespace corvanta::compositor::headless
