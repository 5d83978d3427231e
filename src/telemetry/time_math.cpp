/*
 * Holds the out-of-line part of the time arithmetic: the conversion from seconds, the clamped add
 * and the 128-bit path that the inline differences fall back to when 64 bits overflow.
 */
#include "telemetry/time_math.h"

#include <limits>

#include "core/numeric.h"

namespace corvanta::telemetry {
namespace {

constexpr std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();

std::optional<std::int64_t> narrow(__int128 v) noexcept {
    if (v < i64_min || v > i64_max) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

}  // namespace

std::int64_t seconds_to_ns(double seconds) noexcept { return saturating_cast<std::int64_t>(seconds * 1e9); }

UtcTime add_ns_saturating(UtcTime t, std::int64_t ns) noexcept {
    std::int64_t out = 0;
    // The sum can overflow only in the direction of `ns`, so its sign picks the end to clamp to.
    if (__builtin_add_overflow(t.time_since_epoch().count(), ns, &out)) out = ns > 0 ? i64_max : i64_min;
    return UtcTime{std::chrono::nanoseconds{out}};
}

namespace detail {

std::optional<std::int64_t> diff_wide(UtcTime from, UtcTime to, std::int64_t unit_ns) noexcept {
    return narrow(diff_ns_wide(from, to) / unit_ns);
}

}  // namespace detail

}  // namespace corvanta::telemetry
