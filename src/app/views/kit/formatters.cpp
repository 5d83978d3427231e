/*
 * Forwards the views' formatting calls to text_format, adding the current time for relative dates
 * and turning parsed hex colours into opaque float colours.
 */
#include "app/views/kit/formatters.h"

#include "text_format/value_text.h"

namespace corvanta::app::views {

std::string format_relative_date(std::chrono::system_clock::time_point when) {
    return text_format::format_relative_date(when, std::chrono::system_clock::now());
}

std::string relative_date_text(std::chrono::system_clock::time_point when) { return format_relative_date(when); }

std::string inspector::format_clip_time(double seconds) { return text_format::format_clip_time(seconds); }

std::string inspector::kelvo::format_number(double value) { return text_format::format_number(value); }

// Trims white space at both ends before parsing. For " #FF8000" followed by a newline, `first` is
// 1 and the last kept index is 7, so 7 characters are passed on. Bytes 255, 128, 0 then become
// 1.0, about 0.502 and 0.
std::optional<Color> inspector::kelvo::parse_hex_color(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(kSpace);
    // Text that is empty or all white space stops here, so the search for the last character below
    // is sure to find one.
    if (first == std::string_view::npos) return std::nullopt;
    const auto rgb = text_format::parse_hex_rgb_lenient(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
    if (!rgb) return std::nullopt;
    return Color{(*rgb)[0] / 255.0f, (*rgb)[1] / 255.0f, (*rgb)[2] / 255.0f, 1.0f};
}

}  // namespace corvanta::app::views
