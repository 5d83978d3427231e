/*
 * Formats numbers and names for the side panels, first mapping NaN, infinite and negative-zero
 * input to values that print sensibly.
 */
#include "app/views/look/sidebar_texts.h"

#include <cmath>
#include <cstdint>
#include <fmt/format.h>

#include "core/numeric.h"
#include "core/shown_name.h"

namespace corvanta::app::views {

std::string minutes_seconds_text(double seconds) {
    // Positive infinity passes through, so the minutes reach their cap; its seconds become 0
    // below, as fmod of infinity is NaN.
    const double s = std::isfinite(seconds) ? std::fmax(seconds, 0.0) : (seconds > 0 ? seconds : 0.0);
    const std::uint32_t minutes = count_sat_u32(s / 60.0);
    const std::uint32_t rest = count_sat_u32(std::isfinite(s) ? std::fmod(s, 60.0) : 0.0);
    return fmt::format("{}:{:02}", minutes, rest);
}

std::string signed_seconds_text(double seconds) {
    // Huge values need no rounding (and would overflow the scaling).
    double tenths = !std::isfinite(seconds) ? 0.0 : std::fabs(seconds) < 1e15 ? std::round(seconds * 10.0) : seconds * 10.0;
    // Near the top of the double range the scaling by ten yields infinity, which then reads
    // "+0.0s".
    if (!std::isfinite(tenths)) tenths = 0.0;
    if (tenths == 0.0) tenths = 0.0;  // folds -0 into +0
    // Only the plus is added by hand, since a negative number prints its own minus: -1.84 gives
    // -18 tenths and "-1.8s".
    return fmt::format("{}{:.1f}s", tenths >= 0 ? "+" : "", tenths / 10.0);
}

std::string side_panel_name(std::string_view name, std::size_t max_chars) {
    return shown_name(name, max_chars == 0 ? std::string_view::npos : max_chars);
}

}  // namespace corvanta::app::views
