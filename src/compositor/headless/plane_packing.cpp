/*
 * Copies padded rows into one tight block, checking sizes before any byte moves, and words the
 * failed outcomes of a staging wait. The two functions share no state.
 */
#include "compositor/headless/plane_packing.h"

#include <cstring>
#include <fmt/format.h>

#include "core/panic.h"

namespace corvanta::compositor::headless {

void pack_plane_rows(std::vector<std::uint8_t>& dst, std::span<const std::uint8_t> src, std::size_t row_length, std::size_t rows,
                     std::size_t stride) {
    dst.clear();
    if (rows == 0 || row_length == 0) return;
    // rows is not zero here, so the division is defined, and past this check row_length * rows
    // cannot wrap.
    if (row_length > SIZE_MAX / rows) panic("pack_plane_rows: plane size overflows");
    const std::size_t total = row_length * rows;
    dst.reserve(total);
    if (stride == row_length) {
        if (total > src.size()) panic("pack_plane_rows: source shorter than the plane");
        dst.insert(dst.end(), src.begin(), src.begin() + static_cast<std::ptrdiff_t>(total));
        return;
    }
    // Keeps the sum in the next check from wrapping; a zero stride is let past to avoid dividing
    // by it.
    if (stride != 0 && rows - 1 > (SIZE_MAX - row_length) / stride) panic("pack_plane_rows: row offset overflows");
    // The last row needs no padding after it: 3 rows of 10 bytes at stride 16 need 2 * 16 + 10 =
    // 42 bytes, not 48.
    if ((rows - 1) * stride + row_length > src.size()) panic("pack_plane_rows: source shorter than the plane");
    dst.resize(total);
    for (std::size_t r = 0; r < rows; ++r) std::memcpy(dst.data() + r * row_length, src.data() + r * stride, row_length);
}

std::optional<std::string> staging_poll_error(std::string_view label, StagingPollOutcome outcome, std::string_view detail) {
    switch (outcome) {
        case StagingPollOutcome::Success: return std::nullopt;
        case StagingPollOutcome::MapFailed: return fmt::format("{} buffer map error: {}", label, detail);
        case StagingPollOutcome::ChannelClosed: return fmt::format("{} buffer channel error: {}", label, detail);
    }
    return std::nullopt;
}

}  // namespace corvanta::compositor::headless
