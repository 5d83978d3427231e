/*
 * Turns distances, speeds, gains and times into display texts, and reads a typed goal time back
 * into seconds. The functions keep no state, and unusable input gives a placeholder, a zero time
 * or an empty optional, depending on the function. Conversion to the display unit comes before
 * rounding, and a unit is returned beside its number so that the caller can style the two
 * separately.
 */
#include "compositor/renders/readout_formats.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "core/numeric.h"
#include "core/text_helpers.h"
#include "telemetry/importers/text.h"

namespace corvanta::compositor::renders {

std::pair<std::string, std::string> format_distance(double x, bool imperial) {
    if (imperial) {
        const double miles = x / 1609.344;
        // The limit is tested in miles before rounding: 160 m is about 0.099 mi, so it shows as
        // 524.9 ft.
        if (miles >= 0.1) return {fixed(miles, 1), "mi"};
        return {fixed(x * 3.28084, 1), "ft"};
    }
    if (x >= 1000.0) return {fixed(x / 1000.0, 1), "km"};
    return {fixed(x, 1), "m"};
}

std::pair<std::string, std::string> format_pace(bool imperial, double v) {
    const std::string unit = imperial ? "/mi" : "/km";
    // The lower limit also keeps the division below away from zero and caps the pace at 20:00 per
    // km.
    if (!std::isfinite(v) || v < 0.8333333333333334) return {"--:--", unit};
    // Rounding to whole seconds before the split means the seconds part never reads 60. At 4 m/s a
    // kilometre takes 250 s, shown as 4:10.
    const std::int64_t s = round_half_away_i64((imperial ? 1609.344 : 1000.0) / v);
    return {fmt::format("{}:{:02}", s / 60, s % 60), unit};
}

std::string format_timer_duration(double seconds, bool with_millis) {
    // NaN, infinite and negative times all become 0 and so read 0:00.
    const double t = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    const std::uint64_t s = saturating_cast<std::uint64_t>(t);
    std::string text =
        s >= 3600 ? fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60) : fmt::format("{}:{:02}", s / 60, s % 60);
    if (with_millis) {
        // Truncated like the seconds, so the text never runs ahead of the time: 3661.25 gives
        // 1:01:01.250. The cap at 999 keeps the field to three digits.
        const auto ms = saturating_cast<std::uint32_t>((t - std::floor(t)) * 1000.0);
        text += fmt::format(".{:03}", std::min<std::uint32_t>(ms, 999));
    }
    return text;
}

std::string format_lap_counter(std::optional<std::uint16_t> lap, std::optional<std::uint16_t> total) {
    // Lap 0 counts as missing, so 0 and an empty optional both print as dashes.
    const auto part = [](std::optional<std::uint16_t> n) { return n && *n != 0 ? std::to_string(*n) : std::string("--"); };
    return part(lap) + " / " + part(total);
}

std::pair<std::string, std::string> format_elevation_gain(std::optional<double> gain_m, bool imperial) {
    std::string unit = imperial ? "ft" : "m";
    if (!gain_m || !std::isfinite(*gain_m)) return {"--", std::move(unit)};
    return {std::to_string(round_half_away_i32(imperial ? *gain_m * 3.28084 : *gain_m)), std::move(unit)};
}

std::optional<std::pair<double, double>> estimate_finish(double d, double g, double v) {
    // The negated comparisons reject the limits themselves: a goal already reached (d equal to g)
    // gives none, as does zero speed.
    if (!std::isfinite(d) || !std::isfinite(g) || !std::isfinite(v) || !(v > 0.0) || !(d >= 0.0) || !(g > 0.0) || !(d < g))
        return std::nullopt;
    const double remaining = (g - d) / v;
    const double projected = d / v + remaining;
    // A very small speed can overflow the divisions. Both terms are non-negative, so checking the
    // sum covers the remaining time too. For 30 km of 40 km at 10 m/s the result is 4000 s and
    // 1000 s.
    if (!std::isfinite(projected)) return std::nullopt;
    return std::pair{projected, remaining};
}

namespace {

// Digits with an optional leading "+", within the unsigned 32-bit range.
std::optional<std::uint64_t> goal_part(std::string_view part) {
    // from_chars does not accept a plus sign, so one is removed here; a second one still fails.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    if (part.empty()) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // Requiring the parse to end at the last character rejects trailing text such as "12a".
    if (ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::uint32_t> parse_goal_time(std::string_view text) {
    text = telemetry::text::trim(text);
    if (text.empty()) return std::nullopt;
    std::uint64_t parts[3] = {};
    std::size_t n = 0;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        // Stops a fourth part before it could be written past the array.
        if (n == 3) return std::nullopt;
        const auto part = goal_part(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (!part) return std::nullopt;
        parts[n++] = *part;
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    // Each part is below 2^32, so none of these sums can wrap in 64 bits.
    std::uint64_t total = 0;
    switch (n) {
        // "90" gives 5400 s, the same as "90:00" and "1:30:00"; the first part has no limit of 59.
        case 1: total = parts[0] * 60; break;
        case 2:
            if (parts[1] > 59) return std::nullopt;
            total = parts[0] * 60 + parts[1];
            break;
        default:
            if (parts[1] > 59 || parts[2] > 59) return std::nullopt;
            total = parts[0] * 3600 + parts[1] * 60 + parts[2];
            break;
    }
    // Checked on the sum, since valid parts can still exceed 32 bits: 71582789 minutes is already
    // too many seconds.
    if (total > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(total);
}

// 3599 gives 59:59 and 3600 gives 1:00:00.
std::string format_elapsed_seconds(std::uint64_t s) {
    if (s >= 3600) return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

}  // namespace corvanta::compositor::renders
