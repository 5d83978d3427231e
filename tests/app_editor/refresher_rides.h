/*
 * Builds small, fully predictable rides and puts them into an AppState, so a test can work out its
 * expected numbers by hand. A ride becomes a track, the track is wrapped with a source in an
 * entry, and the entry is moved into the document's track manager, whose id for it is handed back.
 * Separate helpers collect the text a RecordingFrame recorded, so a test can look for an exact
 * label.
 */
#pragma once
// The rides the refresher tests build their tracks from, and what they read off a drawing.
#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "app/state/app_state.h"
#include "compositor/drawing/recording_frame.h"
#include "telemetry/track.h"
#include "telemetry/track_manager.h"

namespace corvanta::app::refresher_testing {

// A 100 s ride at a steady speed, climbing 1 m per second, with power.
inline telemetry::TelemetryTrack steady_ride(double speed_mps) {
    // Samples fall at 0 to 99 s. At 5 m/s the last one stands at 495 m along the ride and 499 m
    // up.
    std::vector<telemetry::TelemetryPoint> points;
    // The fixed start gives two riders the same timestamps, so they differ in time by their
    // entry's offset alone.
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < 100; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + i * 0.0001;
        p.longitude = 7.0 + speed_mps * i * 0.00001;
        p.elevation_m = 400.0 + i;
        p.distance_m = speed_mps * i;
        p.speed_mps = speed_mps;
        p.power_w = 200;
        points.push_back(p);
    }
    return telemetry::TelemetryTrack::from_points(std::move(points));
}

inline telemetry::ProjectTelemetryTrackSource file_source(const std::string& name) {
    telemetry::ProjectTelemetryTrackSource s;
    s.kind = telemetry::ProjectTelemetryTrackSource::File{name, "gpx"};
    return s;
}

inline std::vector<std::string> texts(const compositor::drawing::RecordingFrame& f) {
    std::vector<std::string> out;
    for (const auto& op : f.ops_of<compositor::drawing::TextOp>()) out.push_back(op.run.content);
    return out;
}

inline bool has_text(const compositor::drawing::RecordingFrame& f, const std::string& t) {
    const auto all = texts(f);
    return std::find(all.begin(), all.end(), t) != all.end();
}

inline telemetry::ProjectTelemetryTrackSource video_source() {
    telemetry::ProjectTelemetryTrackSource s;
    s.kind = telemetry::ProjectTelemetryTrackSource::EmbeddedVideo{};
    return s;
}

inline telemetry::TelemetryTrackId add_rider(AppState& s, const std::string& name, double speed, double offset,
                                             telemetry::ProjectTelemetryTrackSource source) {
    // Name and offset are set before the move, because the entry belongs to the manager
    // afterwards.
    auto e = telemetry::TelemetryTrackEntry::create(steady_ride(speed), std::move(source));
    e.name = name;
    e.offset_seconds = offset;
    return s.document.track_manager.add_track(std::move(e));
}

}  // namespace corvanta::app::refresher_testing
