/*
 * Paints the clips of the visible tracks onto an export frame, in list order, so later ones land
 * over earlier ones. Each clip passes the time, opacity and cache checks before export_clip_rect
 * places it.
 */
#include "compositor/headless/animation_clips.h"

#include <algorithm>
#include <cmath>

#include "compositor/canvas/animation_clips.h"

namespace corvanta::compositor::headless {

drawing::RectF export_clip_rect(const project::AnimationClip& clip, float width, float height,
                                const std::optional<ReferenceViewport>& viewport) {
    // Without a reference the side follows the frame's width alone, so the clip stays square at
    // any aspect ratio.
    if (!viewport) {
        const float side = width * clip.size;
        return {clip.position.x * width - side / 2, clip.position.y * height - side / 2, side, side};
    }
    const auto& v = *viewport;
    // a zero-sized reference counts as one pixel, as for the overlay elements
    const float rw = std::max(static_cast<float>(v.width), 1.0f);
    const float rh = std::max(static_cast<float>(v.height), 1.0f);
    const float side = rw * clip.size;
    // For a 1000 x 500 reference with origin 0.25, extent 0.5 and a clip of size 0.2 at 0.5, left
    // is 500 - 100 - 250 = 150; a 1000-pixel-wide frame doubles that to 300.
    const float left = clip.position.x * rw - side / 2 - v.origin_x * rw;
    const float top = clip.position.y * rh - side / 2 - v.origin_y * rh;
    const float kx = width / std::max(v.extent_x * rw, 1.0f);
    const float ky = height / std::max(v.extent_y * rh, 1.0f);
    return {left * kx, top * ky, side * kx, side * ky};
}

void draw_animation_clips(drawing::DrawTarget& frame, std::span<const project::AnimationTrack> tracks, double t,
                          overlay::LottieCache& cache, const std::optional<ReferenceViewport>& viewport) {
    const float W = frame.size().w;
    const float H = frame.size().h;
    for (const auto& track : tracks) {
        if (!track.visible) continue;
        for (const auto& clip : track.clips) {
            if (!clip.is_visible_at(t)) continue;
            const float a = overlay::animation_clip_opacity(clip, t);
            // Written as a negated comparison so that a NaN opacity is skipped too.
            if (!(a >= kMinClipOpacity)) continue;
            if (!cache.contains(clip.animation_id)) continue;
            overlay::draw_animation_clip_in(frame, export_clip_rect(clip, W, H, viewport), clip, a, t, cache);
        }
    }
}

}  // namespace corvanta::compositor::headless
