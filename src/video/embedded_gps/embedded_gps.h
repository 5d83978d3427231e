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
    std::vector<telemetry::TelemetryPoint> points;      // at least one, derived metrics filled
    std::optional<telemetry::UtcTime> recording_start;  // the first GPS time; never for DjiSrt
    EmbeddedTelemetrySource source = EmbeddedTelemetrySource::GoproGpmf;
    std::vector<std::string> warnings{};  // what the reader overlooked, for the import's notice
};

// Nothing when neither reader yields points. Never fails; blocking.
[[nodiscard]] std::optional<EmbeddedGpsData> extract_embedded_gps(const std::string& path);

// DjiSrt when "<stem>.SRT" or "<stem>.srt" exists beside the file; touches only the file system.
[[nodiscard]] std::optional<EmbeddedTelemetrySource> detect_embedded_source(const std::string& path);

}  // namespace corvanta::video::embedded_gps
