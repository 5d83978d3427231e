#pragma once
// What a track's samples can drive: panels offer only the channels a track really has.
#include "telemetry/track.h"

namespace corvanta::telemetry {

struct TelemetryTrackCapabilities {
    bool has_gps = false;
    bool has_altitude = false;
    bool has_relative_altitude = false;  // never computed from samples
    bool has_speed = false;
    bool has_vertical_speed = false;
    bool has_heading = false;
    bool has_home_point = false;
    bool has_attitude = false;
    bool has_gimbal = false;
    bool has_camera_metadata = false;  // never computed from samples

    [[nodiscard]] static TelemetryTrackCapabilities from_track(const TelemetryTrack& track);

    bool operator==(const TelemetryTrackCapabilities&) const = default;
};

}  // namespace corvanta::telemetry
