#pragma once
// The single entry that tells whether a video carries GPS: the GoPro GPMF stream first, then a DJI
// SRT sidecar beside the file.
#include <optional>
#include <string>
#include <vector>

#include "telemetry/point.h"
#include "telemetry/vocabulary.h"

namespace corvanta::video::embedded_gps {

using telemetry::EmbeddedTelemetrySource;

struct EmbeddedGpsData {
    // Derived metrics filled; empty only for a GoPro recording whose metadata holds no position
    // (no usable GPS5/GPS9 record), which the import tells the user about.
    std::vector<telemetry::TelemetryPoint> points;
    std::optional<telemetry::UtcTime> recording_start;  // the first GPS time; never for DjiSrt
    EmbeddedTelemetrySource source = EmbeddedTelemetrySource::GoproGpmf;
    std::vector<std::string> warnings{};  // what the reader overlooked, for the import's notice
};

// Nothing when neither reader yields points and the file is no GoPro recording. Never fails;
// blocking.
[[nodiscard]] std::optional<EmbeddedGpsData> extract_embedded_gps(const std::string& path);

// DjiSrt when "<stem>.SRT" or "<stem>.srt" exists beside the file; touches only the file system.
[[nodiscard]] std::optional<EmbeddedTelemetrySource> detect_embedded_source(const std::string& path);

}  // namespace corvanta::video::embedded_gps
