#pragma once
// FIT activity files (bike computers, sport watches) into a track.
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "telemetry/importers/fit_decoder.h"
#include "telemetry/importers/import_error.h"
#include "telemetry/motion_step.h"
#include "telemetry/track.h"

namespace corvanta::telemetry::fit_parser {

// One record message's fields as a point; absent when no field counted. A packed distance is
// taken as it stands, without the roll-overs only a whole activity shows.
[[nodiscard]] std::optional<TelemetryPoint> point_from_record(std::span<const fit::Field> fields);

// True when the device_info names a bike speed (or speed/cadence) sensor.
[[nodiscard]] bool is_bike_speed_sensor(std::span<const fit::Field> fields);

// A record's channels while its fields are read (a point is hundreds of bytes).
struct RecordRow {
    enum : std::uint16_t {
        kTime = 1 << 0,
        kLatitude = 1 << 1,
        kLongitude = 1 << 2,
        kElevation = 1 << 3,
        kSpeed = 1 << 4,
        kDistance = 1 << 5,
        kGradient = 1 << 6,
        kHeartRate = 1 << 7,
        kCadence = 1 << 8,
        kPower = 1 << 9,
        kTemperature = 1 << 10,
        kPacked = 1 << 11,
    };
    std::int64_t time_s = 0;  // Unix seconds
    double latitude = 0.0, longitude = 0.0, elevation_m = 0.0, speed_mps = 0.0, distance_m = 0.0, gradient_pct = 0.0;
    std::uint32_t packed = 0;  // compressed speed and distance; its rolling distance once the record is closed
    std::uint16_t power_w = 0;
    std::uint16_t has = 0;  // the k* bits of the channels present
    std::uint8_t heart_rate_bpm = 0, cadence_rpm = 0;
    std::int8_t temperature_c = 0;
};

// Collects the decoded messages of one activity and builds the track.
class ActivityBuilder : public fit::RecordReader {
public:
    void add(std::string_view message_name, std::span<const fit::Field> fields);
    // Record messages straight from their bytes, each definition planned once.
    void define(unsigned local, std::span<const fit::FieldDefinition> fields, bool big_endian) override;
    void record(unsigned local, const unsigned char* bytes, std::optional<std::uint64_t> compressed_timestamp) override;
    void reserve(std::size_t points) { points_.reserve(points); }
    [[nodiscard]] bool empty() const { return points_.empty(); }
    // The file was damaged after the records added so far: `finish` drops records with
    // implausible times and reports the damage as the track's import warning.
    void mark_damaged(std::string damage) { damage_ = std::move(damage); }
    // NoDataFound without points. `path` names the track's source.
    [[nodiscard]] ImportResult<TelemetryTrack> finish(const std::filesystem::path& path) &&;

    // How to read one field of a record definition into a row.
    struct FieldStep {
        enum class Kind : std::uint8_t {
            Time,
            Position,
            U8Number,
            U16Number,
            U32Number,
            S8Number,
            S16Number,
            S32Number,
            SmallUnsigned,
            Temperature,
            Decoded
        };
        Kind kind = Kind::Decoded;
        std::uint8_t channel = 0;
        std::uint16_t offset = 0;  // within the message
        bool scaled = false;
        double scale = 1.0, scale_offset = 0.0;
        // Numbers: where they go, and whether a value already there stays (a plain altitude or
        // speed never replaces its enhanced field).
        double RecordRow::*target = nullptr;
        std::uint16_t bit = 0;
        bool keep = false;
        fit::FieldDefinition field;  // for Decoded
    };

private:
    void push_record(RecordRow& row);

    struct RecordPlan {
        bool big_endian = false;
        std::vector<FieldStep> steps;
    };
    std::array<RecordPlan, 16> plans_;

    std::vector<TelemetryPoint> points_;
    bool in_time_order_ = true;    // as TelemetryTrack orders points
    bool relative_times_ = false;  // some record times count from the switch-on
    bool any_speed_ = false;
    MotionSteps motion_;  // the track's motion pass, so far
    std::optional<SportType> sport_;
    std::optional<std::string> label_;
    std::optional<std::uint8_t> max_heart_rate_;
    bool speed_sensor_ = false;
    std::size_t drop_implausible_times(std::chrono::seconds max_back, std::chrono::seconds max_step);
    // Record times counted from the device's switch-on become dates when a correlation says how;
    // false when some stay counted from the switch-on.
    [[nodiscard]] bool anchor_relative_times();

    std::optional<std::string> damage_;
    std::optional<std::int64_t> correlation_offset_;  // seconds from system time to UTC
    std::optional<std::uint64_t> packed_distance_;    // 1/16 m, accumulated across roll-overs
    std::uint32_t last_rolling_distance_ = 0;
};

// Decodes FIT bytes read from `path` (the path only names the track).
[[nodiscard]] ImportResult<TelemetryTrack> parse_fit_bytes(std::string_view bytes, const std::filesystem::path& path);

[[nodiscard]] ImportResult<TelemetryTrack> parse_fit_file(const std::filesystem::path& path);

}  // namespace corvanta::telemetry::fit_parser
