// The motorsport layout's lap timer, sector table and lap list stand in one column and a corner,
// each grown where it stands when its raised texts need more room. Their plates keep a reader's
// gap apart in every look on every file: on a 540x540 file the sector table, grown about its share
// of a short frame, rose 8 px under the lap timer's grown plate while their texts stayed clear.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "export_drawing.h"
#include "look_measures.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;

// What a viewer sees of a drawing: a pixel at least a quarter opaque (a plate's soft shadow fades
// under that).
std::vector<std::uint8_t> seen_pixels(const measures::ElementDrawing& d, int W, int H) {
    std::vector<std::uint8_t> out(std::size_t(W) * std::size_t(H), 0);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = d.rgba[i * 4 + 3] >= 64 ? 1 : 0;
    return out;
}

// Where `a`'s seen pixels come within `gap` of `b`'s (all round, diagonals too): the box of them
// and how many; none where they keep apart.
std::string where_they_meet(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int W, int H, int gap) {
    int count = 0, x0 = W, y0 = H, x1 = -1, y1 = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!a[std::size_t(y) * std::size_t(W) + std::size_t(x)]) continue;
            bool near = false;
            for (int dy = -gap; dy <= gap && !near; ++dy)
                for (int dx = -gap; dx <= gap && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && v >= 0 && u < W && v < H && b[std::size_t(v) * std::size_t(W) + std::size_t(u)];
                }
            if (!near) continue;
            ++count;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (count == 0) return {};
    return fmt::format("{} px at {}..{} x {}..{}", count, x0, x1 + 1, y0, y1 + 1);
}

struct LapTablesApart : DrawsAsExported<::testing::TestWithParam<ls::Shape>> {
    void SetUp() override {
        DrawsAsExported::SetUp();
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
    }
};

TEST_P(LapTablesApart, ThePlatesKeepAReadersGap) {
    const ls::Shape shape = GetParam();
    const int W = shape.width, H = shape.height;
    const int gap = measures::readers_gap(W, H);
    const auto& ride = ls::ride_of(ls::Layout::Motorsport, ls::Values::PeakImperial);
    std::vector<std::string> found;
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look) {
        struct Drawn {
            OverlayType kind;
            std::vector<std::uint8_t> seen;
        };
        std::vector<Drawn> tables;
        for (const auto kind : {OverlayType::LapTimer, OverlayType::SectorTimes, OverlayType::LapTimes}) {
            const auto e = measures::element_of(ls::Layout::Motorsport, kind);
            ASSERT_TRUE(e) << layout::display_name(kind);
            const auto drawn = measures::draw_element(*e, look, ride, shape, false, true);
            ASSERT_TRUE(drawn) << ls::kLookNames[look] << " " << layout::display_name(kind) << " draws nothing";
            tables.push_back({kind, seen_pixels(*drawn, W, H)});
        }
        for (std::size_t i = 0; i < tables.size(); ++i)
            for (std::size_t j = i + 1; j < tables.size(); ++j)
                if (const auto met = where_they_meet(tables[i].seen, tables[j].seen, W, H, gap); !met.empty())
                    found.push_back(fmt::format("{}: {} and {} within {} px: {}", ls::kLookNames[look],
                                                layout::display_name(tables[i].kind), layout::display_name(tables[j].kind), gap,
                                                met));
    }
    EXPECT_TRUE(found.empty()) << fmt::format("{}", fmt::join(found, "\n"));
}

INSTANTIATE_TEST_SUITE_P(Files, LapTablesApart,
                         ::testing::Values(ls::Shape{540, 540}, ls::Shape{720, 720}, ls::Shape{540, 960}, ls::Shape{600, 1080},
                                           ls::Shape{960, 540}, ls::kSquare, ls::kLandscape, ls::kPortrait),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.width, info.param.height); });

}  // namespace
}  // namespace corvanta::compositor::headless
