#pragma once
// Exact, overflow-safe arithmetic on UTC instants. Differences are taken in 128 bits and then
// truncated toward zero to the unit asked for; absent when the result does not fit in 64 bits.
#include <cstdint>
#include <optional>

#include "telemetry/point.h"

namespace corvanta::telemetry {

// seconds * 1e9 truncated toward zero; NaN counts as 0; clamped to the 64-bit range.
[[nodiscard]] std::int64_t seconds_to_ns(double seconds) noexcept;

// t + ns, clamped to the range of UtcTime instead of overflowing.
[[nodiscard]] UtcTime add_ns_saturating(UtcTime t, std::int64_t ns) noexcept;
[[nodiscard]] inline UtcTime add_seconds(UtcTime t, double seconds) noexcept {
    return add_ns_saturating(t, seconds_to_ns(seconds));
}

[[nodiscard]] inline __int128 diff_ns_wide(UtcTime from, UtcTime to) noexcept {
    return static_cast<__int128>(to.time_since_epoch().count()) - from.time_since_epoch().count();
}

namespace detail {
[[nodiscard]] std::optional<std::int64_t> diff_wide(UtcTime from, UtcTime to, std::int64_t unit_ns) noexcept;
}

// (to - from) in whole units, truncated toward zero. Inline: sample walks call these per point,
// and the difference nearly always fits in 64 bits (128-bit division is a library call).
[[nodiscard]] inline std::optional<std::int64_t> diff_us(UtcTime from, UtcTime to) noexcept {
    std::int64_t ns = 0;
    if (!__builtin_sub_overflow(to.time_since_epoch().count(), from.time_since_epoch().count(), &ns)) return ns / 1000;
    return detail::diff_wide(from, to, 1000);
}
[[nodiscard]] inline std::optional<std::int64_t> diff_ms(UtcTime from, UtcTime to) noexcept {
    std::int64_t ns = 0;
    if (!__builtin_sub_overflow(to.time_since_epoch().count(), from.time_since_epoch().count(), &ns)) {
        return ns / 1'000'000;
    }
    return detail::diff_wide(from, to, 1'000'000);
}

// (to - from) in whole milliseconds / 1000, the precision most time steps use; 0 when it does
// not fit.
[[nodiscard]] inline double seconds_between_ms(UtcTime from, UtcTime to) noexcept {
    const auto ms = diff_ms(from, to);
    return ms ? static_cast<double>(*ms) / 1000.0 : 0.0;
}

}  // namespace corvanta::telemetry
