#pragma once
// The animation-track clips over an export frame, on top of every overlay element. The fades,
// frame choice and image drawing are the preview's; only the placement follows the export's
// reference viewport.
#include <optional>
#include <span>

#include "compositor/canvas/lottie_cache.h"
#include "compositor/drawing/draw_target.h"
#include "compositor/headless/drawing_inputs.h"
#include "project/animation_tracks.h"

namespace corvanta::compositor::headless {

// Clips fainter than this are not drawn.
inline constexpr float kMinClipOpacity = 0.001f;

// The clip's square in a W x H export frame.
[[nodiscard]] drawing::RectF export_clip_rect(const project::AnimationClip& clip, float width, float height,
                                              const std::optional<ReferenceViewport>& viewport);

// Draws the visible clips of the visible tracks at timeline time t; a clip whose animation is
// not in the cache is skipped and the others still draw.
void draw_animation_clips(drawing::DrawTarget& frame, std::span<const project::AnimationTrack> tracks, double t,
                          overlay::LottieCache& cache, const std::optional<ReferenceViewport>& viewport);

}  // namespace corvanta::compositor::headless
