#include "video/rig_preview/preview_source.h"

#include <cmath>

#include "timeline/camera_view_at.h"

namespace corvanta::video::rig_preview {

namespace cam = timeline::camera;

geom::View to_view(const timeline::CameraView& v) { return geom::View{v.yaw_deg, v.pitch_deg, v.roll_deg, v.hfov_deg, v.lens}; }

geom::View PreviewSource::view_at(double t) const {
    if (fixed_view) return *fixed_view;
    if (!previewed_shot) return to_view(cam::view_at_time(reframe.base, me, shots, t));
    const auto& shot = *previewed_shot;
    const double elapsed = std::chrono::duration<double>(now() - preview_started).count();
    const double loop = shot.hold + shot.swing_in + shot.swing_out + kShotLead + kShotTrail;
    const double at = (shot.at - shot.swing_in) - kShotLead + std::fmod(elapsed, loop);
    return to_view(cam::view_at_time(reframe.base, me, {shot}, at));
}

StitchParams PreviewSource::operator()(double t) const {
    StitchParams p = rig->stitch_params(arrangement, lens_size, t, reframe.level_horizon, view_at(t));
    // A view's rays are odd in the picture's x and y, so turning a column round mirrors the picture
    // about its centre, pixel for pixel; the w entries carry other values and stay.
    const auto mirror = [](std::array<float, 4>& column) {
        for (int i = 0; i < 3; ++i) column[i] = -column[i];
    };
    if (mirror_horizontal) mirror(p.c0);
    if (mirror_vertical) mirror(p.c1);
    return p;
}

}  // namespace corvanta::video::rig_preview
