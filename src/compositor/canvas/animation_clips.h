#pragma once
// Lottie animation clips over the overlays: their fades at the playhead and the editing chrome
// of animation edit mode.
#include "compositor/canvas/lottie_cache.h"
#include "compositor/drawing/draw_target.h"
#include "project/animation_tracks.h"

namespace corvanta::compositor::overlay {

// The clip's opacity at t: 0 outside [start, end]; an ease-out cubic fade-in from start and its
// mirror fade-out before end, both inside the clip's own span (the fade-in wins where they meet).
[[nodiscard]] float animation_clip_opacity(const project::AnimationClip& clip, double t);

// Whether playback draws any clip of `tracks` at t: a clip of a visible track, t inside it and not
// faded out.
[[nodiscard]] bool animation_clips_on_screen(const std::vector<project::AnimationTrack>& tracks, double t);

// The square of a clip on the video rectangle: side size x width, centred on its position.
[[nodiscard]] drawing::RectF animation_clip_square(const project::AnimationClip& clip, const drawing::RectF& video);

// Draws the clip's frame at t stretched over its square; nothing when its animation is not loaded.
void draw_animation_clip(drawing::DrawTarget& frame, const drawing::RectF& video, const project::AnimationClip& clip,
                         float opacity, double t, LottieCache& cache);
// The same into a given rectangle (the export places it through its reference viewport).
void draw_animation_clip_in(drawing::DrawTarget& frame, const drawing::RectF& square, const project::AnimationClip& clip,
                            float opacity, double t, LottieCache& cache);

}  // namespace corvanta::compositor::overlay
