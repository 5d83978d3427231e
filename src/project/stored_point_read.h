#pragma once
// Reading one stored point of a track's list: the form a save writes is read in one pass over
// its bytes; any other form goes to the record reader.
#include "core/json/reader.h"
#include "telemetry/point.h"

namespace corvanta::project {

// Reads the point at the reader's position into `out`, a point as constructed, with the same
// result, stopping place and error as json::read_record(r, stored_point_spec(), out).
[[nodiscard]] bool read_stored_point(json::Reader& r, telemetry::TelemetryPoint& out);

}  // namespace corvanta::project
