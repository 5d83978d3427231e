#pragma once
// A dual-lens recording's calibration and camera facts.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/value.h"
#include "core/result.h"

namespace panoweld::calib {

// One fisheye lens, the 18 values of its offset_v3 group.
struct LensCalibration {
    double xi = 0, fx = 0, fy = 0, cx = 0, cy = 0;
    double angle1 = 0, angle2 = 0, angle3 = 0;  // degrees
    double extra1 = 0, extra2 = 0, extra3 = 0;
    double k1 = 0, k2 = 0, k3 = 0, p1 = 0, p2 = 0;
    double calib_width = 0;  // side-by-side calibration image, both lenses
    double extra4 = 0;
    bool operator==(const LensCalibration&) const = default;
};

inline constexpr double kDefaultDstWidth = 5312.0;

struct RecordingMeta {
    std::optional<std::int64_t> first_gps_timestamp;  // ms since the epoch, positive only
    std::string camera_type;
    std::string fw_version;
    std::array<LensCalibration, 2> lenses{};  // lens A, lens B
    double dst_width = kDefaultDstWidth;
    double rolling_shutter_time = 0.0;  // ms
    bool operator==(const RecordingMeta&) const = default;
};

// offset_v3 numbers to the two lens calibrations: the lens count (exactly 2) then 19 values per lens.
corvanta::Result<std::array<LensCalibration, 2>> parse_offset_v3(const std::vector<double>& values);

// The camera facts of a metadata JSON object.
corvanta::Result<RecordingMeta> meta_from_json(const corvanta::json::Value& value);

// The projection maths divides by these: a zero, negative or non-finite value would make every
// projection fail and the picture black without a word.
bool calibration_usable(const RecordingMeta& meta);
inline constexpr const char* kUnusableCalibration = "360 recording has an unusable lens calibration";

}  // namespace panoweld::calib
