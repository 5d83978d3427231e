#pragma once
// The time offset between a clip's embedded GPS and the ride, from an FFT cross-correlation of the
// two speed curves resampled to 1 Hz.
#include <optional>
#include <utility>
#include <vector>

#include "telemetry/track.h"

namespace corvanta::video::embedded_gps::cross_correlation {

struct SpeedPair {
    double time = 0;   // Unix seconds from whole milliseconds
    double speed = 0;  // m/s
};

// One value per second from the first pair's time; empty for fewer than two pairs or no span.
[[nodiscard]] std::vector<double> resample_1hz(const std::vector<SpeedPair>& pairs);

struct Alignment {
    // The ride time, in seconds after the bike track's first speed sample, at which the video
    // track's first speed sample falls.
    double offset = 0;
    double confidence = 0;
};

// Nothing when either track has too little speed data; otherwise a result however weak.
[[nodiscard]] std::optional<Alignment> align_speed(const telemetry::TelemetryTrack& video,
                                                   const telemetry::TelemetryTrack& bike, double max_lag_seconds);

}  // namespace corvanta::video::embedded_gps::cross_correlation
