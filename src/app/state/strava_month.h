#pragma once
// Today's month by the Strava clock: the panel's activity list goes up to it and no further.
#include <compare>
#include <cstdint>

namespace corvanta::app::handlers::strava {

// Today's year and month in UTC (the Strava clock, replaceable in tests).
struct YearMonth {
    std::int32_t year = 1970;
    std::uint32_t month = 1;
    auto operator<=>(const YearMonth&) const = default;
};
[[nodiscard]] YearMonth current_utc_month();

}  // namespace corvanta::app::handlers::strava
