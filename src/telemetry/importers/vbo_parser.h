#pragma once
#include <filesystem>

#include "telemetry/importers/import_error.h"
#include "telemetry/track.h"

namespace corvanta::telemetry::vbo_parser {

[[nodiscard]] ImportResult<TelemetryTrack> parse_vbo_file(const std::filesystem::path& path);

}  // namespace corvanta::telemetry::vbo_parser
