#include "maps/slippy.h"

#include <cmath>
#include <gtest/gtest.h>

namespace corvanta::maps::slippy {
namespace {

using Tiles = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST(TilesCoveringView, ListsRowsFromTheNorthAndWrapsColumns) {
    struct Case {
        const char* name;
        double lon, lat;
        std::uint8_t zoom;
        std::uint32_t w, h, tile, margin;
        Tiles expected;
    };
    const Case cases[] = {
        // (0.5, 0.5): columns 0..1 and rows 0..1; row 1 is outside the world, column 1 wraps to 0.
        {"zoom 0 view of one tile", 0, 0, 0, 512, 512, 512, 0, {{0, 0}, {0, 0}}},
        // (1, 1): the column starting exactly at the view's edge is included.
        {"zoom 1 single pixel", 0, 0, 1, 1, 1, 512, 0, {{0, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {0, 1}}},
        // Rows above the north edge never appear, whatever the margin; column -1 becomes n - 1.
        {"margin at the north edge",
         -179.9,
         85.0,
         2,
         1,
         1,
         512,
         1,
         {{3, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 2}, {0, 2}, {1, 2}, {2, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tiles_covering_view(c.lon, c.lat, c.zoom, c.w, c.h, c.tile, c.margin), c.expected) << c.name;
}

TEST(TilesCoveringView, NonsenseInputsStayBounded) {
    // A pole or a NaN position and a zero tile size give short lists, never a runaway loop.
    EXPECT_TRUE(tiles_covering_view(0, 90.0, 3, 100, 100, 512, 0).size() <= 16u);
    EXPECT_LE(tiles_covering_view(std::nan(""), std::nan(""), 3, 100, 100, 512, 2).size(), 64u);
    EXPECT_TRUE(tiles_covering_view(0, 0, 3, 100, 100, 0, 0).empty());
}

}  // namespace
}  // namespace corvanta::maps::slippy
