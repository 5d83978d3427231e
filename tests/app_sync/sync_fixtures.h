#pragma once
// Rides and clips built in memory for the telemetry-sync handlers.
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "app_editor/editor_fixtures.h"
#include "telemetry/track.h"
#include "timeline/operations.h"

namespace corvanta::app::sync_testing {

using telemetry::UtcTime;

inline UtcTime utc(std::int64_t unix_seconds, std::int64_t ms = 0) {
    return UtcTime(std::chrono::seconds(unix_seconds) + std::chrono::milliseconds(ms));
}

// 1 Hz fixes heading north from `start`, `seconds` long (from fix `first` on), with altitude and
// a speed that varies so that speed curves can be lined up.
inline std::vector<telemetry::TelemetryPoint> ride_points(UtcTime start, int seconds, int first = 0) {
    std::vector<telemetry::TelemetryPoint> points;
    for (int i = first; i < first + seconds; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + i * 0.00009;
        p.longitude = 7.0;
        p.elevation_m = 500.0 + i * 0.1;
        // Steps of 5 s at pseudo-random speeds: a curve with one clear best alignment.
        const auto step = static_cast<std::uint32_t>(i / 5) * 2654435761u;
        p.speed_mps = 3.0 + static_cast<double>((step >> 11) % 20);
        points.push_back(p);
    }
    return points;
}

inline telemetry::TelemetryTrack ride(UtcTime start, int seconds) {
    return telemetry::TelemetryTrack::from_points(ride_points(start, seconds));
}

inline ClipId add_clip(AppState& s, const std::string& name, double duration) {
    const ClipId id = timeline::operations::timeline_append(s.document.timeline, editor_testing::test_home() / name, name, 1920,
                                                            1080, 30.0, duration, 0, false, false);
    return id;
}

// One track from a ride, as a file import would leave it.
inline telemetry::TelemetryTrackId add_ride_track(AppState& s, telemetry::TelemetryTrack track) {
    using Source = telemetry::ProjectTelemetryTrackSource;
    auto entry = telemetry::TelemetryTrackEntry::create(std::move(track), Source{Source::File{"/rides/r.gpx", "gpx"}});
    return s.document.track_manager.add_track(std::move(entry));
}

}  // namespace corvanta::app::sync_testing
