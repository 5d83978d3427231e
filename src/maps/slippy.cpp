/*
 * Converts a position to fractional tile coordinates, then reaches half a view out from that point
 * to list whole tiles. No state is kept; columns are wrapped when emitted, while rows are cut to
 * the world beforehand.
 */
#include "maps/slippy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/numeric.h"

namespace corvanta::maps::slippy {

namespace {
double world_tiles(std::uint8_t zoom) { return std::ldexp(1.0, zoom); }
}  // namespace

double tile_column(double longitude, std::uint8_t zoom) { return (longitude + 180.0) / 360.0 * world_tiles(zoom); }

// The equator gives log(1) = 0 and so half the world: row 1.0 at zoom 1. Near the poles the value
// leaves the range 0 to world_tiles, which is why callers must limit the rows.
double tile_row(double latitude, std::uint8_t zoom) {
    const double r = latitude * std::numbers::pi / 180.0;
    return (1.0 - std::log(std::tan(r) + 1.0 / std::cos(r)) / std::numbers::pi) / 2.0 * world_tiles(zoom);
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> tiles_covering_view(double longitude, double latitude, std::uint8_t zoom,
                                                                         std::uint32_t width, std::uint32_t height,
                                                                         std::uint32_t tile_size, std::uint32_t margin) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    if (tile_size == 0) return out;
    // The cap at 32 keeps the shift defined and each index below 2^32, so it fits the returned
    // type.
    const std::int64_t n = std::int64_t{1} << std::min<std::uint8_t>(zoom, 32);
    const double cx = tile_column(longitude, zoom), cy = tile_row(latitude, zoom);
    const double hx = static_cast<double>(width) / (2.0 * tile_size);
    const double hy = static_cast<double>(height) / (2.0 * tile_size);
    // Bounded well inside int64 so that the margin and the loop counters cannot overflow.
    constexpr double k_bound = 0x1p61;
    const auto edge = [&](double v) { return saturating_cast<std::int64_t>(clamp_to(v, -k_bound, k_bound)); };
    const std::int64_t m = margin;
    // Longitude 0 at zoom 2 with a width of 1024, tiles of 512 and no margin: cx = 2, hx = 1, so
    // columns 1 to 3 are listed.
    const std::int64_t x0 = edge(std::floor(cx - hx)) - m, x1 = edge(std::ceil(cx + hx)) + m;
    // Rows outside the world are skipped, so only the rows inside are walked.
    const std::int64_t y0 = std::max<std::int64_t>(edge(std::floor(cy - hy)) - m, 0);
    const std::int64_t y1 = std::min<std::int64_t>(edge(std::ceil(cy + hy)) + m, n - 1);
    // The remainder keeps the sign of x, hence the added n: with n = 4, x = -1 becomes (-1 + 4) %
    // 4 = 3.
    for (std::int64_t y = y0; y <= y1; ++y)
        for (std::int64_t x = x0; x <= x1; ++x)
            out.emplace_back(static_cast<std::uint32_t>(((x % n) + n) % n), static_cast<std::uint32_t>(y));
    return out;
}

}  // namespace corvanta::maps::slippy
