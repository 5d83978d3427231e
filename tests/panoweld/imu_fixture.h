#pragma once
// Synthetic IMU streams with known answers.
#include <functional>
#include <vector>

#include "panoweld/insv/imu_row.h"

namespace panoweld::test {

// `count` rows every `dt` seconds from t0, gyroscope and accelerometer from a function of the index.
inline std::vector<insv::ImuRow> imu_rows(std::size_t count, double dt, const std::array<double, 3>& gyro,
                                          const std::array<double, 3>& accel = {0, -9.81, 0}, double t0 = 0) {
    std::vector<insv::ImuRow> rows(count);
    for (std::size_t i = 0; i < count; ++i) rows[i] = insv::ImuRow{t0 + static_cast<double>(i) * dt, gyro, accel};
    return rows;
}

}  // namespace panoweld::test
