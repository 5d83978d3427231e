#include "compositor/renders/readout_formats.h"

#include <fmt/format.h>

#include <cmath>

#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::renders {

std::pair<std::string, std::string> format_distance(double x, bool imperial) {
    if (imperial) {
        const double miles = x / 1609.344;
        if (miles >= 0.1) return {fixed(miles, 1), "mi"};
        return {fixed(x * 3.28084, 1), "ft"};
    }
    if (x >= 1000.0) return {fixed(x / 1000.0, 1), "km"};
    return {fixed(x, 1), "m"};
}

std::pair<std::string, std::string> format_pace(bool imperial, double v) {
    const std::string unit = imperial ? "/mi" : "/km";
    if (!std::isfinite(v) || v < 0.8333333333333334) return {"--:--", unit};
    const std::int64_t s = round_half_away_i64((imperial ? 1609.344 : 1000.0) / v);
    return {fmt::format("{}:{:02}", s / 60, s % 60), unit};
}

std::string format_elapsed_seconds(std::uint64_t s) {
    if (s > 3599) return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

std::optional<double> project_finish(double d, double total, double v) {
    if (!(v > 0.0) || !std::isfinite(v) || !(d >= 0.0) || !(d < total)) return std::nullopt;
    const double f = d / v + (total - d) / v;
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

std::string format_timer_duration(double seconds, bool with_millis) {
    const double t = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    const std::uint64_t s = saturating_cast<std::uint64_t>(t);
    std::string text = s >= 3600 ? fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60)
                                 : fmt::format("{}:{:02}", s / 60, s % 60);
    if (with_millis) {
        const auto ms = saturating_cast<std::uint32_t>((t - std::floor(t)) * 1000.0);
        text += fmt::format(".{:03}", std::min<std::uint32_t>(ms, 999));
    }
    return text;
}

std::string format_lap_counter(std::optional<std::uint16_t> lap, std::optional<std::uint16_t> total) {
    const auto part = [](std::optional<std::uint16_t> n) { return n && *n != 0 ? std::to_string(*n) : std::string("--"); };
    return part(lap) + " / " + part(total);
}

std::string format_elevation_gain(std::optional<double> gain_m, bool imperial) {
    if (!gain_m || !std::isfinite(*gain_m)) return "--";
    return std::to_string(round_half_away_i32(imperial ? *gain_m * 3.28084 : *gain_m));
}

}  // namespace corvanta::compositor::renders
