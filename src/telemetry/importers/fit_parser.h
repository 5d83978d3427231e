#pragma once
// FIT activity files (bike computers, sport watches) into a track.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "telemetry/importers/fit_decoder.h"
#include "telemetry/importers/import_error.h"
#include "telemetry/track.h"

namespace corvanta::telemetry::fit_parser {

// One record message's fields as a point; absent when no field counted. A packed distance is
// taken as it stands, without the roll-overs only a whole activity shows.
[[nodiscard]] std::optional<TelemetryPoint> point_from_record(std::span<const fit::Field> fields);

// True when the device_info names a bike speed (or speed/cadence) sensor.
[[nodiscard]] bool is_bike_speed_sensor(std::span<const fit::Field> fields);

// Collects the decoded messages of one activity and builds the track.
class ActivityBuilder {
public:
    void add(std::string_view message_name, std::span<const fit::Field> fields);
    void reserve(std::size_t points) { points_.reserve(points); }
    [[nodiscard]] bool empty() const { return points_.empty(); }
    // The file was damaged after the records added so far: `finish` drops records with
    // implausible times and reports the damage as the track's import warning.
    void mark_damaged(std::string damage) { damage_ = std::move(damage); }
    // NoDataFound without points. `path` names the track's source.
    [[nodiscard]] ImportResult<TelemetryTrack> finish(const std::filesystem::path& path) &&;

private:
    std::vector<TelemetryPoint> points_;
    std::optional<SportType> sport_;
    std::optional<std::string> label_;
    std::optional<std::uint8_t> max_heart_rate_;
    bool speed_sensor_ = false;
    std::size_t drop_implausible_times();
    // Record times counted from the device's switch-on become dates when the file says how;
    // false when some stay counted from the switch-on.
    [[nodiscard]] bool anchor_relative_times();

    std::optional<std::string> damage_;
    std::optional<std::int64_t> correlation_offset_, activity_offset_;  // seconds from system time
    std::optional<std::uint64_t> packed_distance_;  // 1/16 m, accumulated across roll-overs
    std::uint32_t last_rolling_distance_ = 0;
};

// Decodes FIT bytes read from `path` (the path only names the track).
[[nodiscard]] ImportResult<TelemetryTrack> parse_fit_bytes(std::string_view bytes, const std::filesystem::path& path);

[[nodiscard]] ImportResult<TelemetryTrack> parse_fit_file(const std::filesystem::path& path);

}  // namespace corvanta::telemetry::fit_parser
