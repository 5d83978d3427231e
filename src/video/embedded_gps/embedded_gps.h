#pragma once
// The single entry that tells whether a video carries GPS: the GoPro GPMF stream first, then a DJI
// SRT sidecar beside the file.
#include <optional>
#include <string>
#include <vector>

#include "telemetry/point.h"
#include "telemetry/track.h"
#include "telemetry/vocabulary.h"

namespace corvanta::video::embedded_gps {

using telemetry::EmbeddedTelemetrySource;

struct EmbeddedGpsData {
    // As the admission step keeps them (telemetry/admission.h): in time order, derived metrics
    // filled. Empty for a GoPro recording whose metadata holds no position (no usable GPS5/GPS9
    // record), which the import tells the user about, and for a recording the step refused.
    std::vector<telemetry::TelemetryPoint> points;
    std::optional<telemetry::UtcTime> recording_start;  // the first GPS time; never for DjiSrt
    EmbeddedTelemetrySource source = EmbeddedTelemetrySource::GoproGpmf;
    // What the reader overlooked and the admission step left out, for the import's notice.
    std::vector<std::string> warnings{};
    std::vector<std::size_t> gaps{};       // where the record breaks: nothing is counted across one
    std::optional<std::string> refused{};  // why the admission step kept none of it, naming the file
};

// The points as a track, with their gaps (moved out of `data`).
[[nodiscard]] telemetry::TelemetryTrack take_track(EmbeddedGpsData& data);

// Nothing when neither reader yields points and the file is no GoPro recording. What a reader
// yields passes the admission step, named by the file that held it (the video, or its sidecar).
// Never fails; blocking.
[[nodiscard]] std::optional<EmbeddedGpsData> extract_embedded_gps(const std::string& path);

// DjiSrt when "<stem>.SRT" or "<stem>.srt" exists beside the file; touches only the file system.
[[nodiscard]] std::optional<EmbeddedTelemetrySource> detect_embedded_source(const std::string& path);

}  // namespace corvanta::video::embedded_gps
