#pragma once
// Texts of the side panels: durations, signed offsets and names cut for a narrow column.
#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta::app::views {

// "M:SS" with whole minutes and seconds, truncated; no hour part (3725.4 s is "62:05"). NaN and
// values below 0 read "0:00"; each part is capped at 4294967295.
[[nodiscard]] std::string minutes_seconds_text(double seconds);

// "+2.5s", "-1.8s": one decimal, the sign taken after rounding so -0.04 and NaN read "+0.0s".
[[nodiscard]] std::string signed_seconds_text(double seconds);

// The name as shown_name shows it (control characters as marks, bad bytes as U+FFFD), cut to
// `max_chars` characters (0: not cut) around an ellipsis when longer.
[[nodiscard]] std::string side_panel_name(std::string_view name, std::size_t max_chars = 28);

}  // namespace corvanta::app::views
