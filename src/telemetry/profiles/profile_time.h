#pragma once
// Time arithmetic shared by the profiles: every profile keys its records by epoch milliseconds
// and maps a query in track seconds onto that axis the same way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "core/numeric.h"
#include "telemetry/point.h"

namespace corvanta::telemetry::profile_time {

// Milliseconds since the Unix epoch, rounded towards negative infinity.
[[nodiscard]] inline std::int64_t epoch_ms(UtcTime t) noexcept {
    return std::chrono::floor<std::chrono::milliseconds>(t).time_since_epoch().count();
}

// (to - from) in whole milliseconds, truncated toward zero; saturates instead of overflowing.
[[nodiscard]] inline std::int64_t step_ms(UtcTime from, UtcTime to) noexcept {
    std::int64_t ns = 0;
    if (!__builtin_sub_overflow(to.time_since_epoch().count(), from.time_since_epoch().count(), &ns)) {
        return ns / 1'000'000;  // truncates toward zero
    }
    // Instants centuries apart: the difference needs more than 64 bits of nanoseconds.
    const __int128 wide = static_cast<__int128>(to.time_since_epoch().count()) - from.time_since_epoch().count();
    const __int128 ms = wide / 1'000'000;
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    return ms < lo ? lo : (ms > hi ? hi : static_cast<std::int64_t>(ms));
}

// A step between two samples counts only inside [min_ms, max_ms]; gaps, duplicates and backward
// jumps count 0 seconds. Without a previous sample the step is 0.
[[nodiscard]] inline double step_seconds(const std::optional<UtcTime>& prev, UtcTime cur, std::int64_t min_ms,
                                         std::int64_t max_ms) noexcept {
    if (!prev) return 0.0;
    const std::int64_t ms = step_ms(*prev, cur);
    if (ms < min_ms || ms > max_ms) return 0.0;
    return static_cast<double>(ms) / 1000.0;
}

[[nodiscard]] inline std::int64_t add_saturating(std::int64_t a, std::int64_t b) noexcept {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return r;
}

// A query in seconds since the track's start mapped onto epoch milliseconds: truncated,
// saturated, NaN as 0.
[[nodiscard]] inline std::int64_t query_ms(std::int64_t start_ms, double track_seconds) noexcept {
    return add_saturating(saturating_cast<std::int64_t>(track_seconds * 1000.0), start_ms);
}

// Index of the last record whose time_ms is at most q; the first record when all are later.
// The span must not be empty.
template <typename Record>
[[nodiscard]] std::size_t last_at_or_before(std::span<const Record> records, std::int64_t q) noexcept {
    const auto it =
        std::upper_bound(records.begin(), records.end(), q, [](std::int64_t v, const Record& r) { return v < r.time_ms; });
    const auto n = static_cast<std::size_t>(it - records.begin());
    return n == 0 ? 0 : n - 1;
}

// Index of the last record whose time_ms is strictly before q; the first record when none is.
template <typename Record>
[[nodiscard]] std::size_t last_before(std::span<const Record> records, std::int64_t q) noexcept {
    const auto it =
        std::lower_bound(records.begin(), records.end(), q, [](const Record& r, std::int64_t v) { return r.time_ms < v; });
    const auto n = static_cast<std::size_t>(it - records.begin());
    return n == 0 ? 0 : n - 1;
}

}  // namespace corvanta::telemetry::profile_time
