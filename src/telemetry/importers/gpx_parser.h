#pragma once
#include <filesystem>

#include "telemetry/importers/import_error.h"
#include "telemetry/track.h"

namespace corvanta::telemetry::gpx_parser {

[[nodiscard]] ImportResult<TelemetryTrack> parse_gpx_file(const std::filesystem::path& path);

}  // namespace corvanta::telemetry::gpx_parser
