/*
 * Decides what the 360 preview shows for the active clip and builds the source that stitches its
 * frame. Both functions first need an active clip with a reframe and return nothing without one.
 * They then look at the same camera state, where a steering take or a previewed shot counts only
 * if it belongs to that clip. One works out a single view for a given time; the other passes the
 * ingredients on to the stitch source together with the rig, the flips and the clock.
 */
#include "app/state/preview_360.h"

#include <chrono>
#include <cmath>

#include "app/state/camera_edit_state.h"
#include "core/log.h"
#include "timeline/camera.h"
#include "timeline/camera_view_at.h"
#include "video/preview360/stitch_source.h"
#include "video/rig_preview/preview_source.h"

namespace corvanta::app::reframe {

namespace {

constexpr std::string_view kTarget = "corvanta::app::reframe";

}  // namespace

std::optional<timeline::CameraView> preview_view(const AppState& state, double source_time) {
    if (!state.document.active_clip) return std::nullopt;
    const auto* clip = state.find_clip(*state.document.active_clip);
    if (!clip || !clip->reframe) return std::nullopt;
    const auto& r = *clip->reframe;
    // Tested first, so a running take wins over a previewed shot, and source_time plays no part in
    // the view.
    if (state.camera.steer_take && state.camera.steer_take->clip_id == clip->id) return state.camera.steer_take->follower.current;
    if (const auto& preview = state.camera.move_preview; preview && preview->clip == clip->id) {
        const double from = preview->shot.start() - 0.4;
        const double length = preview->shot.end() + 0.9 - from;
        const double elapsed = std::chrono::duration<double>(state.now() - preview->began).count();
        // Wall time is folded into the loop. For a shot from 10 to 15 s, from is 9.6 and length
        // 6.3, so 7.0 s after the start gives 9.6 + 0.7 = 10.3. A negative elapsed time counts as
        // 0, and the length test keeps fmod from dividing by zero.
        const double t = from + (length > 0 ? std::fmod(std::fmax(elapsed, 0.0), length) : 0.0);
        // Only the previewed shot is passed, so the clip's own shots cannot affect the loop.
        return timeline::camera::view_at_time(r.base, r.me, {preview->shot}, t);
    }
    return timeline::camera::view_at_time(r.base, r.me, r.shots, source_time);
}

std::optional<::corvanta::video::mpv::PanoweldSource> preview_stitch(const AppState& state, std::uint32_t frame_width,
                                                                     std::uint32_t frame_height) {
    if (!state.document.active_clip) return std::nullopt;
    const auto* clip = state.find_clip(*state.document.active_clip);
    if (!clip || !clip->reframe) return std::nullopt;
    // Anything but two square lenses side by side (a regular clip's frame still on screen while the
    // recording opens) would be stitched into nonsense.
    if (frame_height == 0 || frame_width != 2 * frame_height) return std::nullopt;
    const auto rig = state.camera.rigs.find(clip->reframe->original);
    // The map can hold an entry whose rig pointer is null; that counts as no rig, just like a
    // missing entry.
    if (rig == state.camera.rigs.end() || !rig->second) return std::nullopt;

    corvanta::video::rig_preview::PreviewSource source;
    source.rig = rig->second;
    source.reframe = *clip->reframe;
    source.me = clip->reframe->me;
    source.shots = clip->reframe->shots;
    source.arrangement = 1;
    // The frame was checked to be twice as wide as high, so its height is the side of one lens:
    // 3840x1920 gives 1920.
    source.lens_size = frame_height;
    // The follower's current view is copied in as it stands now, so a source built earlier does
    // not follow later steering.
    if (state.camera.steer_take && state.camera.steer_take->clip_id == clip->id)
        source.fixed_view = corvanta::video::rig_preview::to_view(state.camera.steer_take->follower.current);
    if (const auto& preview = state.camera.move_preview; preview && preview->clip == clip->id) {
        source.previewed_shot = preview->shot;
        source.preview_started = preview->began;
    }
    if (state.now) source.now = state.now;
    source.mirror_horizontal = clip->flip_horizontal;
    source.mirror_vertical = clip->flip_vertical;
    auto stitch = ::corvanta::video::preview360::PreviewStitchSource::create(std::move(source));
    if (!stitch) {
        // The picture stays unstitched (an unusable calibration would stitch it black). Views are
        // built every frame: said once per rig.
        static const panoweld::rig::Rig* refused = nullptr;
        if (refused != rig->second.get()) {
            refused = rig->second.get();
            log::event(log::Level::Warn, kTarget, "360 preview shows the lenses unstitched",
                       {{"path", clip->reframe->original.string()}, {"error", stitch.error().message}});
        }
        return std::nullopt;
    }
    ::corvanta::video::mpv::PanoweldSource out{std::move(*stitch), timeline::camera::source_time_at(*clip, state.playhead_time)};
    // Lens damage is optional: without an entry for this recording, the field keeps its default.
    if (const auto damage = state.camera.lens_damage.find(clip->reframe->original); damage != state.camera.lens_damage.end())
        out.damage = damage->second;
    return out;
}

}  // namespace corvanta::app::reframe
