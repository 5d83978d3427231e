#pragma once
// The preview's per-frame stitch parameters of a 360 clip: the camera view at t from the clip's
// shots (or a fixed view, or one shot looping while it is previewed), the rig's pose at t.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "panoweld/rig/rig.h"
#include "timeline/camera_types.h"
#include "timeline/clip_reframe.h"

namespace corvanta::video::rig_preview {

namespace geom = panoweld::geom;
using panoweld::rig::Rig;
using panoweld::rig::StitchParams;

struct PreviewSource {
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    std::optional<geom::View> fixed_view;
    std::optional<timeline::MeDirection> me;
    std::vector<timeline::CameraShot> shots;
    timeline::ClipReframe reframe;
    std::uint8_t arrangement = 1;
    double lens_size = 0;
    std::optional<timeline::CameraShot> previewed_shot;
    std::chrono::steady_clock::time_point preview_started{};
    std::shared_ptr<const Rig> rig;
    Clock now = [] { return std::chrono::steady_clock::now(); };
    // The clip's flips: the stitched view mirrored left to right and top to bottom, as the export
    // mirrors its stitched frame.
    bool mirror_horizontal = false;
    bool mirror_vertical = false;

    // The view at video time t.
    geom::View view_at(double t) const;
    StitchParams operator()(double t) const;
};

inline constexpr double kShotLead = 0.4;   // a previewed shot starts this long before its window
inline constexpr double kShotTrail = 0.9;  // and plays this long after it

geom::View to_view(const timeline::CameraView& v);

}  // namespace corvanta::video::rig_preview
