#pragma once
// A clip's own clock: one timeline instant paired with the telemetry time it shows. The preview
// and the export map a time on the clip through the same sum, so both land on the same sample.

namespace corvanta::timeline {

struct TelemetryAnchor {
    double anchor_timeline_time = 0;
    double anchor_telemetry_time = 0;

    [[nodiscard]] double telemetry_time_at(double t) const noexcept { return t - anchor_timeline_time + anchor_telemetry_time; }
    friend bool operator==(const TelemetryAnchor&, const TelemetryAnchor&) = default;
};

}  // namespace corvanta::timeline
