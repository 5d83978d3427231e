#pragma once
#include <array>
#include <filesystem>
#include <vector>

#include "core/result.h"

namespace panoweld::insv {

// One inertial sample: time s, gyroscope x y z in degrees/s, accelerometer x y z in m/s^2,
// all in the camera's axes.
struct ImuRow {
    double t = 0;
    std::array<double, 3> gyro{};
    std::array<double, 3> accel{};
    bool operator==(const ImuRow&) const = default;
};

// Seven comma-separated numbers per line; empty lines and lines starting with "t" are skipped.
corvanta::Result<std::vector<ImuRow>> read_imu_csv(const std::filesystem::path& path);
// The same rules on text already in memory.
corvanta::Result<std::vector<ImuRow>> parse_imu_csv(std::string_view text);

}  // namespace panoweld::insv
