/*
 * Cuts a box of 32-bit values into runs row by row, works out which of its rows land on a frame
 * after a vertical move, and searches pixel rows for ink. The split fills the runs, literals and
 * row index together, and the row and box functions then read only the box fields it set. The ink
 * searches keep no state and count a pixel as transparent just when its whole 32-bit value is
 * zero.
 */
#include "compositor/drawing/pixel_runs.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvanta::compositor::drawing {

namespace {

// Runs of one value at least this long are put back without reading the literals.
constexpr std::uint32_t k_min_run = 8;

}  // namespace

// Equal stretches shorter than k_min_run stay in the pending stretch, so short neighbours merge
// into one literal run. A 20-wide row of 3 mixed, 10 equal and 7 mixed values gives literal (0,
// 3), constant (3, 10) and literal (13, 7). After false, height is set but later rows have no
// runs, so the result must not be put.
bool PixelRuns::split(const std::uint32_t* first, std::size_t stride, std::uint32_t box_x, std::uint32_t box_y,
                      std::uint32_t box_width, std::uint32_t box_height, std::size_t max_bytes) {
    clear();
    x = box_x;
    y = box_y;
    width = box_width;
    height = box_height;
    row_runs.assign(1, 0);
    const auto literal = [&](const std::uint32_t* row, std::uint32_t from, std::uint32_t to) {
        // The literals' size is the index of the run's first value, so it has to be read before
        // the values are appended.
        runs.push_back({from, to - from, static_cast<std::uint32_t>(literals.size()), false});
        literals.insert(literals.end(), row + from, row + to);
    };
    for (std::uint32_t ry = 0; ry < height; ++ry) {
        const std::uint32_t* row = first + ry * stride;
        std::uint32_t start = 0;  // of the stretch not yet in a run
        for (std::uint32_t rx = 0; rx < width;) {
            std::uint32_t end = rx + 1;
            while (end < width && row[end] == row[rx]) ++end;
            if (end - rx >= k_min_run) {
                if (start < rx) literal(row, start, rx);
                runs.push_back({rx, end - rx, row[rx], true});
                start = end;
            }
            rx = end;
        }
        if (start < width) literal(row, start, width);
        row_runs.push_back(static_cast<std::uint32_t>(runs.size()));
        if (bytes() > max_bytes) return false;  // over the budget: stop before it grows further
    }
    runs.shrink_to_fit();
    literals.shrink_to_fit();
    return true;
}

// With y = 5 and dy = -8 the top is -3, so row 3 is the first to land. A box wholly above the
// frame gives height, which leaves no rows.
std::uint32_t PixelRuns::first_row_moved(std::int32_t dy) const {
    const std::int64_t top = std::int64_t{y} + dy;
    return top >= 0 ? 0 : static_cast<std::uint32_t>(std::min<std::int64_t>(-top, height));
}

// With y = 90, height = 20, dy = 5 and a frame of 100 rows, room is 5 and rows 0 to 4 land.
std::uint32_t PixelRuns::end_row_moved(std::int32_t dy, std::uint32_t frame_height) const {
    const std::int64_t room = std::int64_t{frame_height} - (std::int64_t{y} + dy);
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(room, 0, height));
}

PixelBox PixelRuns::box_moved(std::int32_t dy, std::uint32_t frame_height) const {
    const std::uint32_t first = first_row_moved(dy), end = end_row_moved(dy, frame_height);
    if (first >= end) return {};
    const std::int64_t top = std::int64_t{y} + dy;
    return {x, static_cast<std::uint32_t>(top + first), x + width, static_cast<std::uint32_t>(top + end)};
}

PixelBox ink_box(const PixelView& px, const PixelBox& bounds) {
    PixelBox box;
    for (std::uint32_t y = bounds.y0; y < bounds.y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(px.data + static_cast<std::size_t>(y) * px.stride);
        std::uint32_t first = bounds.x0;
        while (first < bounds.x1 && row[first] == 0) ++first;
        if (first == bounds.x1) continue;
        // No bound is needed going back: the pixel at first is known to be non-zero and stops the
        // scan.
        std::uint32_t last = bounds.x1;
        while (row[last - 1] == 0) --last;
        box.add({first, y, last, y + 1});
    }
    return box;
}

// Only the far edges are cut to the target; a box starting beyond them runs no loop and counts as
// transparent.
bool transparent_within(const PixelView& target, const PixelBox& box) {
    const std::uint32_t x1 = std::min(box.x1, target.width), y1 = std::min(box.y1, target.height);
    for (std::uint32_t y = box.y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(target.data + std::size_t{y} * target.stride);
        std::uint32_t x = box.x0;
        // Many pixels at a time: a layer's box is often a large panel's.
        std::uint64_t any = 0;
#if defined(__SSE2__)
        __m128i ink = _mm_setzero_si128();
        const auto at = [&](std::uint32_t i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)); };
        for (; x + 16 <= x1; x += 16)
            ink = _mm_or_si128(ink, _mm_or_si128(_mm_or_si128(at(x), at(x + 4)), _mm_or_si128(at(x + 8), at(x + 12))));
        for (; x + 4 <= x1; x += 4) ink = _mm_or_si128(ink, at(x));
        // The mask is 0xffff only if all four lanes of the gathered OR are zero.
        any = _mm_movemask_epi8(_mm_cmpeq_epi32(ink, _mm_setzero_si128())) != 0xffff;
#endif
        // Takes what is left of the row, or the whole row in a build without SSE2.
        for (; x + 2 <= x1; x += 2) {
            std::uint64_t two = 0;
            std::memcpy(&two, row + x, sizeof two);
            any |= two;
        }
        if (x < x1) any |= row[x];
        if (any != 0) return false;
    }
    return true;
}

// Relies on the inked boxes covering all ink, since pixels outside them are never read; with no
// boxes the answer is true.
bool transparent_within(const PixelView& target, const PixelBox& box, std::span<const PixelBox> inked) {
    for (const PixelBox& b : inked) {
        const PixelBox meet{std::max(b.x0, box.x0), std::max(b.y0, box.y0), std::min(b.x1, box.x1), std::min(b.y1, box.y1)};
        if (!meet.empty() && !transparent_within(target, meet)) return false;
    }
    return true;
}

}  // namespace corvanta::compositor::drawing
