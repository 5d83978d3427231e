#pragma once
#include <filesystem>

#include "telemetry/importers/import_error.h"
#include "telemetry/track.h"

namespace corvanta::telemetry::xlsx_parser {

[[nodiscard]] ImportResult<TelemetryTrack> parse_xlsx_file(const std::filesystem::path& path);

}  // namespace corvanta::telemetry::xlsx_parser
