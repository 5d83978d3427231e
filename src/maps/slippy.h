#pragma once
// Web Mercator tile maths: fractional tile positions and the tiles that cover a view.
#include <cstdint>
#include <utility>
#include <vector>

namespace corvanta::maps::slippy {

// Fractional tile column and row of a position at a zoom (row 0 at the north edge).
[[nodiscard]] double tile_column(double longitude, std::uint8_t zoom);
[[nodiscard]] double tile_row(double latitude, std::uint8_t zoom);

// The tiles that cover a view of width x height pixels centred on the position, widened by
// `margin` tiles on every side, row by row from the north, west to east. Columns wrap around the
// antimeridian (a view wider than the world repeats them); rows outside the world are left out.
[[nodiscard]] std::vector<std::pair<std::uint32_t, std::uint32_t>> tiles_covering_view(double longitude, double latitude,
                                                                                       std::uint8_t zoom, std::uint32_t width,
                                                                                       std::uint32_t height,
                                                                                       std::uint32_t tile_size,
                                                                                       std::uint32_t margin);

}  // namespace corvanta::maps::slippy
