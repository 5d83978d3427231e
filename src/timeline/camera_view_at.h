#pragma once
// The camera view of a 360 clip at one instant: Ahead outside every Shot, inside a Shot the blend
// its curves prescribe. Pure; called per preview and export frame.
#include <cstddef>
#include <optional>
#include <vector>

#include "timeline/camera_types.h"
#include "timeline/clip_reframe.h"

namespace corvanta::timeline::camera {

// base: the clip's Ahead view; me: the rider's direction if marked; shots in ascending `at`;
// t in clip source seconds. Yaw and roll may leave [-180, 180).
CameraView view_at_time(const CameraView& base, const std::optional<MeDirection>& me, const std::vector<CameraShot>& shots,
                        double t);

// The glide path of one Shot (target = its view after the rider substitution): a monotone cubic
// through Ahead, the view, the Stops and back.
CameraView glide_view_at(const CameraView& base, const CameraView& target, const CameraShot& shot, double t);

// Tangent at key i of a value series over key times; zero at the ends, next to a segment that
// does not glide, and at a local extremum.
double glide_tangent(const std::vector<double>& times, const std::vector<double>& values, const std::vector<bool>& segment_glides,
                     std::size_t i);

// Cubic Hermite on segment k at progress u in [0, 1].
double glide_channel(const std::vector<double>& times, const std::vector<double>& values, const std::vector<bool>& segment_glides,
                     std::size_t k, double u);

// Ease of a segment's progress for the curves other than glide.
double ease(ShotCurve curve, double u) noexcept;

}  // namespace corvanta::timeline::camera
