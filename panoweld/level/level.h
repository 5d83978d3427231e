#pragma once
// Horizon levelling from IMU rows: gyroscope bias, up track, forward reference and the yaw
// correction that keeps slow turns and removes fast heading changes.
#include <optional>
#include <vector>

#include "panoweld/geom/vec.h"
#include "panoweld/insv/imu_row.h"

namespace panoweld::level {

using geom::Vec3;
using insv::ImuRow;

inline constexpr double kUpTimeConstant = 40.0;
inline constexpr double kYawTimeConstant = 0.5;

// Per-axis median of the static rows' gyroscope (degrees/s); none with 499 static rows or fewer.
std::optional<Vec3> gyro_bias(const std::vector<ImuRow>& rows);
// One unit up vector per row (opposite to gravity, camera axes).
std::vector<Vec3> up_track(const std::vector<ImuRow>& rows, const Vec3& bias, double time_constant);
// Normalised sum of the up track; (0, -1, 0) when it cannot be normalised.
Vec3 mean_up(const std::vector<Vec3>& up);
// Direction of travel from the sideways acceleration in turns; none without enough turning.
std::optional<Vec3> forward_from_turns(const std::vector<ImuRow>& rows, const std::vector<Vec3>& up, const Vec3& bias);
// Forward reference when the turns give none.
Vec3 fallback_forward(const Vec3& mean_up);
// Radians per row about the up axis.
std::vector<double> yaw_correction(const std::vector<ImuRow>& rows, const std::vector<Vec3>& up, const Vec3& bias,
                                   double time_constant);

}  // namespace panoweld::level
