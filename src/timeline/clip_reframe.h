#pragma once
// The 360 settings of a clip: where "Ahead" looks, levelling, where the rider sits and the Shots.
#include <filesystem>
#include <optional>
#include <vector>

#include "timeline/camera_types.h"

namespace corvanta::timeline {

// The rider's direction in the sphere, used by Shots that look at the rider.
struct MeDirection {
    double yaw_deg = 0.0;
    double pitch_deg = 0.0;

    friend bool operator==(const MeDirection&, const MeDirection&) = default;
};

struct ClipReframe {
    std::filesystem::path original;  // the source 360 recording
    CameraView base{};               // "Ahead"
    bool level_horizon = false;
    std::optional<MeDirection> me{};
    std::vector<CameraShot> shots{};  // ascending `at`, windows not overlapping

    friend bool operator==(const ClipReframe&, const ClipReframe&) = default;
};

}  // namespace corvanta::timeline
