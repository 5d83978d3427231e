#pragma once
#include <filesystem>

#include "telemetry/importers/import_error.h"
#include "telemetry/track.h"

namespace corvanta::telemetry::racebox_csv_parser {

[[nodiscard]] ImportResult<TelemetryTrack> parse_racebox_csv(const std::filesystem::path& path);

}  // namespace corvanta::telemetry::racebox_csv_parser
