#pragma once
// The primary track written out as CSV or GPX.
#include <string>
#include <string_view>

namespace corvanta::app::handlers::telemetry::tracks {

// The file base name suggested for a track name or source text: the last path component ("/" and
// "\" both separate, since source texts can come from other systems) without its extension; ASCII
// other than letters, digits and "-" and non-alphanumeric characters become "_"; "_" trimmed from
// both ends; "telemetry" when nothing is left.
[[nodiscard]] std::string telemetry_export_base_name(std::string_view name);

}  // namespace corvanta::app::handlers::telemetry::tracks
