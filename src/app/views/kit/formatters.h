#pragma once
// The views' names for the shared value texts (the functions themselves live in text_format).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "app/message/payload_types.h"

namespace corvanta::app::views {

// The age of a recent project, against the current time.
[[nodiscard]] std::string format_relative_date(std::chrono::system_clock::time_point when);
// The recent-projects row's name for the same text.
[[nodiscard]] std::string relative_date_text(std::chrono::system_clock::time_point when);

namespace inspector {
[[nodiscard]] std::string format_clip_time(double seconds);
}  // namespace inspector

namespace inspector::kelvo {
[[nodiscard]] std::string format_number(double value);
// The Kelvo colour field: white space and any number of "#" before six hex digits; opaque.
[[nodiscard]] std::optional<Color> parse_hex_color(std::string_view text);
}  // namespace inspector::kelvo

}  // namespace corvanta::app::views
