#pragma once
// The camera-telemetry reader for DJI recordings: the "djmd" metadata track of an MP4/MOV file,
// read from the container's own sample tables (no demuxer), each sample a protobuf record.
//
// Record layout this reader knows (field numbers; "->" enters a nested message):
//   1           clip record, in the first samples of a clip
//     1 -> 1..5   header texts: proto_file_name, product_name, product_proto_version,
//                 library_proto_version, product_firmware_version
//     2           the camera model (text)
//     3 -> 1      sensor frame rate (fixed 32-bit float)
//     4 -> 1      IMU sampling rate in Hz (varint)
//     5 -> 1      digital focal length (fixed 32-bit float)
//     6 -> 1      stabilisation (EIS) status (varint)
//     7           lens profile (its presence)
//   3           frame record
//     4 -> 2      position: 1 -> {2 latitude, 3 longitude} (fixed 64-bit floats), 2 altitude in mm
//                 (varint, signed), 5 fix status (varint, 0 = no fix), 7 GNSS time in ms since
//                 the Unix epoch (varint)
//     4 -> 3      velocity north, east, down in m/s (fixed 32-bit floats)
//     5 -> 1      attitude quaternions, repeated (one message each)
// A clip record becomes the sample's metadata JSON ({"clip_meta_header": {...},
// "sensor_fps": {"sensor_frame_rate": n}, "imu_sampling_rate": {"imu_sampling_rate": n},
// "digital_focal_length": {"focal_length": n}, "eis_status": {"status": n}}); a position with a
// GNSS time becomes a GPS record.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/value.h"
#include "core/result.h"
#include "video/embedded_gps/dji_mp4.h"

namespace corvanta::video::embedded_gps::dji_mp4 {

struct CameraSample {
    std::optional<json::Value> metadata;        // default group, metadata tag
    std::optional<std::vector<GpsRecord>> gps;  // GPS group, data tag
    std::optional<std::size_t> quaternions;     // quaternion group, data tag (its length)
    bool lens_profile = false;                  // lens group, data tag
    [[nodiscard]] bool tagged() const { return metadata || gps || quaternions || lens_profile; }
};

struct CameraTelemetryFile {
    std::string camera_type;
    std::optional<std::string> camera_model;
    std::optional<std::vector<CameraSample>> samples;
};

// Bounds a hostile file cannot push past.
inline constexpr std::uint64_t kMaxMoovBytes = 64ull << 20;
inline constexpr std::uint64_t kMaxDjmdSampleBytes = 1ull << 20;
inline constexpr std::uint64_t kMaxDjmdSamples = 1'000'000;

// Reads the whole `size`-byte file open as `fd` (read at offsets, never moved); `name` only names
// it in errors.
[[nodiscard]] Result<CameraTelemetryFile> read_camera_telemetry(int fd, std::uint64_t size, const std::string& name);

}  // namespace corvanta::video::embedded_gps::dji_mp4
