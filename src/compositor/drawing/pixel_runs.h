#pragma once
// A box of 32-bit values kept as rows of runs: long runs of one value, and the stretches between,
// whose values lie one after another in `literals`. A held drawing keeps its pixels this way, so
// putting it back reads a small buffer that stays in cache, not a copy of the whole box; shape
// coverage keeps its stack numbers this way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/pixel_blend.h"

namespace corvanta::compositor::drawing {

struct PixelRuns {
    struct Run {
        std::uint32_t x = 0, length = 0;
        std::uint32_t value = 0;  // the value of a constant run, else its first value in `literals`
        bool constant = false;
    };
    std::uint32_t x = 0, y = 0, width = 0, height = 0;  // the box, device pixels
    std::vector<Run> runs;
    std::vector<std::uint32_t> row_runs;  // first run of each row, and one past the last
    std::vector<std::uint32_t> literals;

    [[nodiscard]] std::size_t bytes() const {
        return literals.size() * sizeof(std::uint32_t) + runs.size() * sizeof(Run) + row_runs.size() * sizeof(std::uint32_t);
    }
    void clear() {
        x = y = width = height = 0;
        runs = {};
        row_runs = {};
        literals = {};
    }
    // Takes the box (x, y, width, height) from rows of values `stride` values apart, the first at
    // `first`. False, stopped part way, once the runs would exceed `max_bytes`.
    [[nodiscard]] bool split(const std::uint32_t* first, std::size_t stride, std::uint32_t box_x, std::uint32_t box_y,
                             std::uint32_t box_width, std::uint32_t box_height, std::size_t max_bytes);
    [[nodiscard]] PixelBox box() const { return {x, y, x + width, y + height}; }
    // The box moved down by `dy` pixels and cut to a frame of the given height.
    [[nodiscard]] PixelBox box_moved(std::int32_t dy, std::uint32_t frame_height) const;
    // The rows that land on a frame of the given height when moved down by `dy`.
    [[nodiscard]] std::uint32_t first_row_moved(std::int32_t dy) const;
    [[nodiscard]] std::uint32_t end_row_moved(std::int32_t dy, std::uint32_t frame_height) const;
};

// The box holding every pixel that is not fully transparent, looked for within `bounds`.
[[nodiscard]] PixelBox ink_box(const PixelView& px, const PixelBox& bounds);
// Every pixel of the box transparent.
[[nodiscard]] bool transparent_within(const PixelView& target, const PixelBox& box);
// Every pixel of the box transparent on a frame whose ink lies within `inked` boxes: only where
// they meet the box is looked at.
[[nodiscard]] bool transparent_within(const PixelView& target, const PixelBox& box, std::span<const PixelBox> inked);

namespace detail {

// One row's runs; `ink` says where the destination must be read: nowhere, everywhere, or per run.
enum class RowInk : std::uint8_t { None, All, Some };

// With `cut`, only the runs' columns in [lo, hi), relative to the box, are put.
template <RowInk mode, bool cut, typename Source>
void put_row(std::uint32_t* dst, const PixelRuns& r, std::uint32_t row, const PixelBox& ink, Source& source, std::uint32_t lo,
             std::uint32_t hi) {
    for (std::uint32_t i = r.row_runs[row]; i < r.row_runs[row + 1]; ++i) {
        const auto& run = r.runs[i];
        std::uint32_t x0 = run.x, x1 = run.x + run.length;
        if constexpr (cut) {
            x0 = std::max(x0, lo), x1 = std::min(x1, hi);
            if (x1 <= x0) continue;
        }
        const std::uint32_t n = x1 - x0;
        bool cleared = mode == RowInk::None;
        if constexpr (mode == RowInk::Some) cleared = r.x + x0 >= ink.x1 || r.x + x1 <= ink.x0;
        if (run.constant) {
            const std::uint32_t colour = source.constant(run.value);
            if (!cleared)
                over_constant(dst + x0, colour, n);
            else if (colour != 0)
                fill_row(dst + x0, colour, n);
        } else if (cleared) {
            copy_row(dst + x0, source.stretch(run.value + (x0 - run.x), n), n);
        } else {
            over_row(dst + x0, source.stretch(run.value + (x0 - run.x), n), n);
        }
    }
}

}  // namespace detail

// Puts the runs on the target as pixels, moved down by `dy` rows; rows that would fall off the
// target are left out. `source.constant(value)` gives a constant run's pixel, `source.stretch(first,
// n)` the n pixels of a stretch from its first literal. Outside `ink` (the target's ink bounds)
// nothing lies underneath, so the destination is written without being read. Only device columns
// [from_x, to_x) are put.
template <typename Source>
void put_runs(const PixelView& target, const PixelBox& ink, const PixelRuns& r, Source& source, std::int32_t dy = 0,
              std::uint32_t from_x = 0, std::uint32_t to_x = UINT32_MAX) {
    using detail::RowInk;
    const std::uint32_t lo = std::max(from_x, r.x) - r.x;
    const std::uint32_t hi = std::min(to_x, r.x + r.width) - std::min(to_x, r.x);
    if (hi <= lo) return;
    const bool across = ink.x0 <= r.x && ink.x1 >= r.x + r.width;  // the ink spans the whole box
    const std::uint32_t end = r.end_row_moved(dy, target.height);
    const auto put = [&]<bool cut>() {
        for (std::uint32_t y = r.first_row_moved(dy); y < end; ++y) {
            const auto row = static_cast<std::uint32_t>(static_cast<std::int64_t>(r.y) + y + dy);
            auto* dst = reinterpret_cast<std::uint32_t*>(target.data + std::size_t{row} * target.stride) + r.x;
            const bool inked = !ink.empty() && row >= ink.y0 && row < ink.y1 && ink.x0 < r.x + r.width && ink.x1 > r.x;
            if (!inked)
                detail::put_row<RowInk::None, cut>(dst, r, y, ink, source, lo, hi);
            else if (across)
                detail::put_row<RowInk::All, cut>(dst, r, y, ink, source, lo, hi);
            else
                detail::put_row<RowInk::Some, cut>(dst, r, y, ink, source, lo, hi);
        }
    };
    if (lo == 0 && hi == r.width)
        put.template operator()<false>();
    else
        put.template operator()<true>();
}

}  // namespace corvanta::compositor::drawing
