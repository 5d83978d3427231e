#pragma once
// What the exact map and the grid share: lens reads made from lens positions and the marks of
// the lens tiles they touch.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "panoweld/nv12/stitch_map.h"

namespace panoweld::nv12::detail {

// Makes the reads of one plane kind (luma, or the half-size chroma) and marks the tiles they
// touch (no marks where `marks` are null).
struct TapMaker {
    double scale;  // 1 for luma, 0.5 for chroma
    std::uint32_t side, tiles_per_row;
    std::array<std::uint8_t*, 2> marks;

    Tap make(const LensHit& h, std::uint8_t lens, int weight) const {
        const double limit = double(side) - 1;
        const double px = std::clamp(h.x * scale - 0.5, -1.0, limit) + 1, py = std::clamp(h.y * scale - 0.5, -1.0, limit) + 1;
        int x0 = static_cast<int>(px), y0 = static_cast<int>(py);  // positive: truncation is floor
        int fx = static_cast<int>((px - x0) * 256 + 0.5), fy = static_cast<int>((py - y0) * 256 + 0.5);
        if (fx == 256) fx = 0, ++x0;
        if (fy == 256) fy = 0, ++y0;
        // Past the last texel both texels of a read are the edge: any fraction gives it.
        if (x0 > int(side)) x0 = int(side), fx = 0;
        if (y0 > int(side)) y0 = int(side), fy = 0;
        return at(x0, y0, fx, fy, lens, weight);
    }

    // x0 and y0 count from the border: texel (x0 - 1, y0 - 1) of the lens.
    Tap at(int x0, int y0, int fx, int fy, std::uint8_t lens, int weight) const {
        Tap t;
        t.offset = static_cast<std::uint32_t>(lens * padded_plane(side) + std::size_t(y0) * padded_pitch(side) + std::size_t(x0));
        t.fx = static_cast<std::uint8_t>(fx);
        t.fy = static_cast<std::uint8_t>(fy);
        t.lens = lens;
        t.weight = static_cast<std::uint8_t>(weight);
        if (marks[lens]) mark(x0 - 1, y0 - 1, lens);
        return t;
    }

    // Marks the tile of lens texel (x, y), clamped to the lens.
    void mark(int x, int y, std::uint8_t lens) const {
        const auto tx = static_cast<std::uint32_t>(std::clamp(x, 0, int(side) - 1)) / kTileSide;
        const auto ty = static_cast<std::uint32_t>(std::clamp(y, 0, int(side) - 1)) / kTileSide;
        // Read before writing: rows on other threads mark the same few tiles, and a line that is
        // only read stays shared between the cores.
        std::atomic_ref<std::uint8_t> m(marks[lens][ty * tiles_per_row + tx]);
        if (!m.load(std::memory_order_relaxed)) m.store(1, std::memory_order_relaxed);
    }
};

// Both reads of one output point from its exact lens positions.
void make_taps(const PointHits& h, double band, const TapMaker& maker, Tap& first, Tap& second);

// Tile marks of both lenses for both plane kinds, and the makers that set them.
struct Marks {
    std::uint32_t luma_side, chroma_side;
    std::array<std::vector<std::uint8_t>, 2> luma, chroma;
    explicit Marks(std::uint32_t lens_size);
    TapMaker luma_maker(std::uint32_t lens_size);
    TapMaker chroma_maker(std::uint32_t lens_size);
    // The marked tiles, with the right and lower neighbours a read at a tile's last texel needs.
    void list(std::array<std::vector<std::uint32_t>, 2>& luma_tiles,
              std::array<std::vector<std::uint32_t>, 2>& chroma_tiles) const;
};

}  // namespace panoweld::nv12::detail
