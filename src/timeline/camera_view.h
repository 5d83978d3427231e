#pragma once
// One direction of the virtual camera over a 360 recording.
#include <cmath>

namespace corvanta::timeline {

struct CameraView {
    double yaw_deg = 0.0;
    double pitch_deg = 0.0;
    double roll_deg = 0.0;
    double hfov_deg = 100.0;
    double lens = 0.0;  // 0 normal view, 1 planet and wide projections

    friend bool operator==(const CameraView&, const CameraView&) = default;
};

// Brings an angle or an angle difference into [-180, 180); +180 becomes -180. NaN stays NaN.
inline double wrap_degrees(double a) noexcept {
    double r = std::fmod(a + 180.0, 360.0);
    if (r < 0.0) r += 360.0;
    // a tiny negative remainder rounds up to 360 after the addition
    if (r >= 360.0) r -= 360.0;
    return r - 180.0;
}

}  // namespace corvanta::timeline
