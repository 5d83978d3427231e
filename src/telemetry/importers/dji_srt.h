#pragma once
#include <filesystem>

#include "telemetry/importers/import_error.h"
#include "telemetry/track.h"

namespace corvanta::video::embedded_gps::dji_srt {

[[nodiscard]] telemetry::ImportResult<telemetry::TelemetryTrack> import_dji_srt_file(const std::filesystem::path& path);

}  // namespace corvanta::video::embedded_gps::dji_srt
