#pragma once
// The playhead's timecode as the header's field shows it and reads it back.
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::app::handlers::playback {

// "h:mm:ss" from an hour up, else "m:ss", of whole seconds (negative gives 0).
[[nodiscard]] std::string timecode_text(double seconds);
// "s", "m:s" or "h:m:s", each part a decimal number; none for anything else ("nan" included).
// An infinite value clamps later like any other.
[[nodiscard]] std::optional<double> parse_timecode(std::string_view text);

}  // namespace corvanta::app::handlers::playback
