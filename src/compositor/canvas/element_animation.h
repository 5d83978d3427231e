#pragma once
// A layout's animation element at an instant: the frame its animation shows, drawn into the
// element's box. The preview and the export both draw it through these, so the file shows the
// frame the paused preview shows.
#include <optional>

#include "compositor/canvas/lottie_cache.h"
#include "compositor/drawing/draw_target.h"
#include "compositor/layout/overlay_element.h"

namespace corvanta::compositor::overlay {

// The element's frame at timeline time t, at full opacity, drawn at the size the document covers
// when fitted into box on frame (at the frame's pixel scale); none when it names no animation or
// its animation is not loaded or yields no frame (it then shows its placeholder).
[[nodiscard]] std::optional<LottieFrame> element_animation_frame(LottieCache& cache, const layout::OverlayElement& e, double t,
                                                                 const drawing::DrawTarget& frame, const drawing::RectF& box);

// Where the document's part of the frame lies in box: at its own shape, as large as fits, centred.
[[nodiscard]] drawing::RectF fitted_animation_rect(const LottieFrame& image, const drawing::RectF& box);

// The document's part of the frame fitted into box, faded by opacity.
void draw_element_animation(drawing::DrawTarget& frame, const LottieFrame& image, const drawing::RectF& rect, float opacity);

}  // namespace corvanta::compositor::overlay
