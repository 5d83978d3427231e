/*
 * Converts between seconds and colon-separated timecode text. Formatting drops fractions of a
 * second, while parsing keeps them and accepts negative or oversized parts, leaving the range to
 * the caller.
 */
#include "app/steps/timecode.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>

namespace corvanta::app::handlers::playback {

std::string timecode_text(double seconds) {
    // Converting a double beyond the integer's range is undefined, so the value is capped first;
    // NaN and infinities become 0.
    const auto s = (std::isfinite(seconds) && seconds > 0) ? static_cast<std::uint64_t>(std::fmin(seconds, 1e15)) : 0;
    if (s >= 3600) return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

std::optional<double> parse_timecode(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    double parts[3];
    int count = 0;
    while (true) {
        const auto colon = text.find(':');
        const std::string_view piece = text.substr(0, colon);
        // Checked before the store below, so a fourth part is refused instead of written past the
        // array. An empty part fails too, as in "1:" or ":30".
        if (count == 3 || piece.empty()) return std::nullopt;
        double v = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        // A range error still parsed an infinity, which clamps like any large value.
        if ((ec != std::errc{} && ec != std::errc::result_out_of_range) || end != piece.data() + piece.size() || std::isnan(v))
            return std::nullopt;
        if (ec == std::errc::result_out_of_range) v = (piece.front() == '-') ? -HUGE_VAL : HUGE_VAL;
        parts[count++] = v;
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    double value = 0;
    // "1:02:03" goes 1, then 62, then 3723.
    for (int i = 0; i < count; ++i) value = value * 60 + parts[i];
    if (std::isnan(value)) return std::nullopt;  // inf - inf
    return value;
}

}  // namespace corvanta::app::handlers::playback
