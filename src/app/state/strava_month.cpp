/*
 * Derives the current month from the Strava clock.
 */
#include "app/state/strava_month.h"

#include <chrono>

#include "strava/clock.h"

namespace corvanta::app::handlers::strava {

namespace cs = ::corvanta::strava;

YearMonth current_utc_month() {
    // Flooring to whole days comes first, because year_month_day converts from days; 23:30 UTC on
    // 31 March still gives month 3.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(cs::now())};
    return {static_cast<std::int32_t>(day.year()), static_cast<std::uint32_t>(day.month())};
}

}  // namespace corvanta::app::handlers::strava
