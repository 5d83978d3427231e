#pragma once
// Reading one stored point of a track's list: the form a save writes is read in one pass over
// its bytes; any other form goes to the record reader.
#include <optional>
#include <string_view>

#include "core/json/reader.h"
#include "telemetry/point.h"

namespace corvanta::project {

// A stored point's time: RFC 3339 text, and a date past the clock's range at the clock's end (a
// time no recording holds, which the admission step leaves out and tells). Any other text is no
// time.
[[nodiscard]] std::optional<telemetry::UtcTime> stored_time(std::string_view text);

// Reads the point at the reader's position into `out`, a point as constructed, with the same
// result, stopping place and error as json::read_record(r, stored_point_spec(), out).
[[nodiscard]] bool read_stored_point(json::Reader& r, telemetry::TelemetryPoint& out);

}  // namespace corvanta::project
