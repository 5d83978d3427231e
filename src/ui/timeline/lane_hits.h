#pragma once
// The camera lane's key dots: where a key point is drawn on the pan (yaw) or zoom (field of
// view) curve, and which dot lies under the pointer. The canvas's hit tests and drawing use these.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "ui/timeline/data.h"

namespace corvanta::ui::timeline::hit_testing {

// How far from a dot the pointer may be, in pixels, and still hit it.
inline constexpr float kKeyDotReach = 8.0f;

enum class CurveMode : std::uint8_t { FieldOfView, Yaw };

struct LaneKeyPoint {
    bool shows_dot = false;
    double yaw_deg = 0, hfov_deg = 0;
    ShotKey handle = ShotKey::Body;  // Body: the point has no handle
    std::size_t stop = 0;
    double time = 0;  // timeline seconds
};

struct LaneShot {
    ShotRef shot;
    std::vector<LaneKeyPoint> keys;
};

struct LaneGeometry {
    double view_start = 0;  // timeline seconds at the track area's left edge
    double pixels_per_second = 10;
    float lane_top = 0;
    CurveMode mode = CurveMode::FieldOfView;
};

struct LaneHit {
    std::size_t shot_index = 0;  // position in the searched Shots
    ShotRef shot;
    float distance = 0;
    ShotKey handle = ShotKey::Body;
    std::size_t stop = 0;
};

// The dot's centre: x from the time, y from the field of view (log scale, 30..330 degrees) or
// the yaw (-180..180 degrees) of the lane's curve mode.
[[nodiscard]] float key_dot_x(const LaneGeometry& g, double time);
[[nodiscard]] float key_dot_y(const LaneGeometry& g, const LaneKeyPoint& key);

// Within the reach, the closest dot (the earlier one on a tie), in one Shot or in all; and the
// first dot with a handle, in one Shot or in all. A search of one Shot answers shot index 0.
[[nodiscard]] std::optional<LaneHit> nearest_key_in_shot(const LaneShot& shot, const LaneGeometry& g, float x, float y);
[[nodiscard]] std::optional<LaneHit> nearest_key(std::span<const LaneShot> shots, const LaneGeometry& g, float x, float y);
[[nodiscard]] std::optional<LaneHit> first_key_in_shot(const LaneShot& shot, const LaneGeometry& g, float x, float y);
[[nodiscard]] std::optional<LaneHit> first_key(std::span<const LaneShot> shots, const LaneGeometry& g, float x, float y);

// The lane's key points of the canvas's Shot rows: a dot for each key that holds a view.
[[nodiscard]] std::vector<LaneShot> lane_shots(std::span<const CameraShotRow> rows);

}  // namespace corvanta::ui::timeline::hit_testing
