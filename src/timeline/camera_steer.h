#pragma once
// Steering: a smoothing follower for the hand-dragged camera, and the simplification of a
// recorded take into one gliding Shot.
#include <cstdint>
#include <optional>
#include <vector>

#include "timeline/camera_types.h"

namespace corvanta::timeline::camera_steer {

// The preference `steer_feel`; its stored texts live with the preference records.
enum class SteerFeel : std::uint8_t { Smooth = 0, Normal = 1, Lively = 2 };

struct FeelConstants {
    double smooth_time;   // S, seconds
    double max_yaw_rate;  // R, degrees per second
};
FeelConstants feel_constants(SteerFeel feel) noexcept;

// One sample of a take, in clip source seconds.
struct SteerSample {
    double t = 0.0;
    CameraView view;
    friend bool operator==(const SteerSample&, const SteerSample&) = default;
};

// Yaw runs on one continuous scale (never wrapped here), so a long turn never jumps at +-180.
struct SteerFollower {
    CameraView current;
    CameraView target;  // only yaw, pitch and hfov are followed
    double yaw_velocity = 0.0;
    double pitch_velocity = 0.0;
    double hfov_velocity = 0.0;
    SteerFeel feel = SteerFeel::Normal;
};

// Advances the follower by dt seconds (nothing when dt <= 0) and returns its current view with
// the yaw wrapped into [-180, 180).
CameraView follow_step(SteerFollower& follower, double dt);

// One glide Shot named "Steered" through the take, or nothing when the take is empty, never left
// the base view by more than 2 degrees, or lasted less than 0.8 s.
std::optional<CameraShot> take_to_shot(const std::vector<SteerSample>& take, const CameraView& base, double swing_out);

}  // namespace corvanta::timeline::camera_steer
