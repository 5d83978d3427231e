#pragma once
// The one entry point that turns a telemetry recording on disk into a track, chosen by the
// file's lower-cased extension: fit, gpx, csv (RaceBox), vbo, xlsx, srt (DJI).
#include <filesystem>
#include <optional>
#include <string>

#include "telemetry/importers/import_error.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

// The lower-cased extension of the path's last component; absent when it has none (".gpx",
// "ride", "..") or it is not valid UTF-8.
[[nodiscard]] std::optional<std::string> telemetry_extension(const std::filesystem::path& path);

// Every reader's track passes the admission step (admit_track), named by the file. Logs the
// start and the outcome of every import (each failure once, at error level).
[[nodiscard]] ImportResult<TelemetryTrack> parse_telemetry_file(const std::filesystem::path& path);

}  // namespace corvanta::telemetry
