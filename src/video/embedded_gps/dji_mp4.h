#pragma once
// DJI metadata inside MP4/MOV containers: "dbgi" text packets, "djmd" protobuf records and streams
// whose handler names DJI; a decoded route, or a summary of what was found.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::video::embedded_gps::dji_mp4 {

using telemetry::TelemetryPoint;
using telemetry::UtcTime;

struct DjiMp4MetadataStream {
    std::int32_t index = 0;
    std::string codec_tag;  // four characters, or "0x%08x"
    std::optional<std::string> handler_name;
    bool operator==(const DjiMp4MetadataStream&) const = default;
};

// What a camera-telemetry reader found in the file.
struct MetadataParserSummary {
    std::optional<std::string> camera_type, camera_model;
    std::uint64_t sample_count = 0, tagged_sample_count = 0, metadata_sample_count = 0, gps_sample_count = 0,
                  quaternion_sample_count = 0;
    bool lens_profile_present = false;
    std::optional<std::string> proto_file_name, product_name, product_proto_version, library_proto_version,
        product_firmware_version;
    std::optional<std::uint32_t> imu_sampling_rate_hz;
    std::optional<std::string> sensor_frame_rate_fps, digital_focal_length;
    std::optional<std::uint64_t> eis_status;
    bool operator==(const MetadataParserSummary&) const = default;
};

// The log text of a summary: "None", or "Some(MetadataParserSummary { camera_type: ..., ... })" with
// the fields in their declared order.
[[nodiscard]] std::string summary_text(const std::optional<MetadataParserSummary>& summary);

// A route as the admission step keeps it (telemetry/admission.h): its points in time order with
// their gaps and what was left out, or none and why, naming the file.
struct Decoded {
    std::vector<TelemetryPoint> points;
    std::vector<DjiMp4MetadataStream> streams;
    bool is_osmo = false;
    std::vector<std::string> warnings{};
    std::vector<std::size_t> gaps{};
    std::optional<std::string> refused{};
};
struct MetadataOnly {
    std::optional<MetadataParserSummary> summary;  // absent when the camera-telemetry reader failed
    std::vector<DjiMp4MetadataStream> streams;
};
// Copied whole wherever it travels.
using DjiMp4ProbeResult = std::variant<Decoded, MetadataOnly>;

// Nothing when the file cannot be opened or has no DJI metadata stream. A route found passes the
// admission step, named by the file. Blocking.
[[nodiscard]] std::optional<DjiMp4ProbeResult> probe_dji_mp4(const std::string& path);

// ---- steps, exposed for tests -------------------------------------------------------------------

// The codec tag as four characters (least significant byte first, trailing blanks removed), or
// "0x%08x" when a byte is not printable.
[[nodiscard]] std::string codec_tag_text(std::uint32_t tag);

struct ProtobufField {
    int wire_type = 0;
    std::uint64_t varint = 0;             // wire types 0, 1 and 5 (fixed values as raw bits)
    std::span<const std::uint8_t> bytes;  // wire type 2
};
// The first field with that number; nothing on a truncated or unknown encoding.
[[nodiscard]] std::optional<ProtobufField> find_protobuf_field(std::span<const std::uint8_t> message, std::uint32_t number);
// The nested message at a path of length-delimited fields.
[[nodiscard]] std::optional<std::span<const std::uint8_t>> message_at(std::span<const std::uint8_t> message,
                                                                      std::initializer_list<std::uint32_t> path);

struct DjmdSample {
    std::optional<double> elevation_m;
    std::optional<std::array<float, 3>> velocity;
    double stream_time = 0;
    double latitude = 0, longitude = 0;
    std::optional<UtcTime> date_time;
};
[[nodiscard]] std::optional<DjmdSample> decode_djmd_packet(std::span<const std::uint8_t> payload, double stream_time);
// One sample at recording start + its stream time (whole microseconds, NaN as 0; a time past the
// clock's range at its end, which the admission step leaves out): position, elevation, speed from
// the velocity and, above 0.5 m/s, its heading.
[[nodiscard]] std::optional<TelemetryPoint> sample_to_point(const DjmdSample& sample, UtcTime recording_start);
[[nodiscard]] std::vector<TelemetryPoint> djmd_points(const std::vector<DjmdSample>& samples);

// A GPS record of a camera-telemetry reader.
struct GpsRecord {
    double unix_time = 0, latitude = 0, longitude = 0, speed_kmh = 0, track_deg = 0, altitude_m = 0;
    bool acquired = false;
};
[[nodiscard]] std::optional<TelemetryPoint> gps_entry_to_point(const GpsRecord& record);

// Shortest decimal text of a number, never an exponent or a trailing ".0" (30, 29.97).
[[nodiscard]] std::string json_number_text(double value);

}  // namespace corvanta::video::embedded_gps::dji_mp4
