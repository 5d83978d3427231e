#pragma once
// One recording: its samples in time order plus a few recording-level fields. A track owns
// everything it holds; a copy has the same value. After it is built and completed by its
// reader it is treated as read-only. Copies share the samples (see PointBuffer).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "telemetry/point.h"
#include "telemetry/point_buffer.h"
#include "telemetry/sparkline.h"
#include "telemetry/sport_confidence.h"
#include "telemetry/sport_type.h"

namespace corvanta::telemetry {

struct LapRecord {
    std::vector<double> sector_times;         // seconds, only values > 0
    double lap_time = 0.0;                    // seconds
    std::optional<std::uint16_t> lap_number;  // absent for an incomplete lap
    bool complete = false;
    bool operator==(const LapRecord&) const = default;
};

struct LapGate {
    std::string name;
    double latitude_1 = 0.0;
    double longitude_1 = 0.0;
    double latitude_2 = 0.0;
    double longitude_2 = 0.0;
    bool operator==(const LapGate&) const = default;
};

struct LapTiming {
    std::optional<double> best_lap_time;  // seconds
    std::vector<LapRecord> laps;
    std::vector<LapGate> gates;
    std::optional<std::string> track_name;
    std::optional<std::string> serial_number;
    std::optional<std::uint16_t> lap_count;
    bool operator==(const LapTiming&) const = default;
};

struct TrackSummary {
    std::optional<double> duration_seconds;
    std::optional<double> distance_km;
    std::optional<double> avg_speed_kmh;
    std::optional<double> max_speed_kmh;
    std::optional<double> elevation_range_m;
    std::optional<double> max_elevation_m;
    std::optional<double> min_elevation_m;
    std::uint64_t point_count = 0;
    std::optional<std::uint16_t> avg_power_w;
    std::optional<std::uint16_t> max_power_w;
    std::optional<std::uint8_t> avg_heart_rate_bpm;
    std::optional<std::uint8_t> avg_cadence_rpm;
    std::optional<std::uint8_t> max_heart_rate_bpm;
    bool has_gps = false;
    bool has_heart_rate = false;
    bool has_power = false;
    bool has_cadence = false;
    bool has_elevation = false;
};

// Index of the fix nearest to a map position and its time after the track's start.
struct NearestPoint {
    std::size_t index = 0;
    double seconds = 0.0;
    bool operator==(const NearestPoint&) const = default;
};

// The order from_points puts points in (timestamped ones first by time, ties and untimed ones in
// input order) as indices into `points`; empty when they are in that order already.
[[nodiscard]] std::vector<std::uint32_t> time_order(const std::vector<TelemetryPoint>& points);
// Puts `points` in that order in place. A reader that works out channels from one point to the
// next calls it first: a step taken in file order across a point out of time counts twice.
void put_in_time_order(std::vector<TelemetryPoint>& points);

struct TelemetryTrack {
    std::optional<double> total_distance_m;
    std::optional<LapTiming> lap_timing;
    PointBuffer points;  // shared with the track's copies until changed
    // Ascending indices into points at which a new segment starts after a dropout; nothing is
    // integrated or interpolated across one.
    std::vector<std::size_t> gaps;
    std::optional<std::string> name;
    std::optional<std::string> source_name;
    std::optional<UtcTime> start_time;
    std::optional<UtcTime> end_time;
    std::optional<UtcTime> recording_start;
    // The points' times count from an unknown moment (a device clock that was never set): their
    // intervals hold, but start_time and end_time are no dates to show, store or sync by.
    bool start_time_unknown = false;
    std::optional<std::uint8_t> max_heart_rate;
    bool has_speed_sensor = false;
    std::optional<SportConfidence> sport_confidence;
    std::optional<SportType> sport;
    // What the reader had to overlook to import the file (such as damage at its end).
    std::vector<std::string> import_warnings;

    // Sorts the points (timestamped ones first, stable), sets start_time, end_time and
    // total_distance_m, leaves every other recording-level field empty and runs the motion pass.
    [[nodiscard]] static TelemetryTrack from_points(std::vector<TelemetryPoint> points);

    // The sample `seconds` after start_time, each channel interpolated by its own rule. Without
    // start_time, `seconds` is a fractional point index (1 Hz). Absent only when there are no points.
    [[nodiscard]] std::optional<TelemetryPoint> sample_at(double seconds) const;
    [[nodiscard]] std::optional<TelemetryPoint> sample_at_time(UtcTime time) const;

    [[nodiscard]] std::optional<double> duration_seconds() const;
    [[nodiscard]] std::optional<double> elapsed_seconds() const { return duration_seconds(); }
    [[nodiscard]] TrackSummary summary() const;

    // Running/walking cadence: values up to 120 are doubled; then the motion pass runs again.
    void double_step_cadence();
    // Recomputes motion_distance_m and cadence_revolutions of every point.
    void integrate_motion();

    // Circular mean of the bearings of the moving pairs inside [seconds ± window/2].
    [[nodiscard]] std::optional<double> heading_at(double seconds, double window_seconds) const;
    [[nodiscard]] std::optional<ElevationSparkline> elevation_sparkline() const;
    [[nodiscard]] std::optional<PowerSparkline> power_sparkline(std::optional<std::uint16_t> reference) const;
    [[nodiscard]] std::optional<HeartRateSparkline> heart_rate_sparkline(std::optional<std::uint8_t> reference) const;
    [[nodiscard]] std::optional<SpeedSparkline> speed_sparkline() const;
    [[nodiscard]] std::optional<NearestPoint> nearest_point_index(double latitude, double longitude) const;

    [[nodiscard]] TelemetryTrack clone() const { return *this; }

    // Hint that sample_at(seconds) follows soon: starts loading the samples it will read, so
    // that sampling several long tracks overlaps their memory latency.
    void prefetch_sample(double seconds) const noexcept;
};

}  // namespace corvanta::telemetry
