#include "compositor/drawing/pixel_runs.h"

#include <algorithm>

namespace corvanta::compositor::drawing {

namespace {

// Runs of one value at least this long are put back without reading the literals.
constexpr std::uint32_t k_min_run = 8;

}  // namespace

bool PixelRuns::split(const std::uint32_t* first, std::size_t stride, std::uint32_t box_x, std::uint32_t box_y,
                      std::uint32_t box_width, std::uint32_t box_height, std::size_t max_bytes) {
    clear();
    x = box_x;
    y = box_y;
    width = box_width;
    height = box_height;
    row_runs.assign(1, 0);
    const auto literal = [&](const std::uint32_t* row, std::uint32_t from, std::uint32_t to) {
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

std::uint32_t PixelRuns::first_row_moved(std::int32_t dy) const {
    const std::int64_t top = std::int64_t{y} + dy;
    return top >= 0 ? 0 : static_cast<std::uint32_t>(std::min<std::int64_t>(-top, height));
}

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

}  // namespace corvanta::compositor::drawing
