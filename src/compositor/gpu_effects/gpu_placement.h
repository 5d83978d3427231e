#pragma once
// Where a GPU-drawn look goes in the preview: the video picture fitted into the widget, the
// element on that picture, and the offscreen size and clip-space rectangle of a primitive.
#include <cstdint>
#include <optional>

#include "compositor/drawing/geometry.h"
#include "compositor/layout/overlay_element.h"

namespace corvanta::compositor::gpu_effects {

inline constexpr float kDefaultVideoAspect = 16.0f / 9.0f;

// `aspect` when it is finite and above 0, else 16:9.
[[nodiscard]] float usable_video_aspect(float aspect);

// The picture of the given aspect fitted into a w x h area (bands above and below, or at the
// sides): its offset in the area and its size. Empty for an area without size (NaN counts as 0).
[[nodiscard]] drawing::RectF fitted_video_rect(float w, float h, float video_aspect);

// The element's rectangle in absolute coordinates for a picture fitted into `bounds`.
[[nodiscard]] drawing::RectF letterboxed_element_rect(const layout::OverlayElement& element, const drawing::RectF& bounds,
                                                      float video_aspect);

// Offscreen target size in physical pixels and the clip-space corners (y up) of a primitive with
// logical `bounds` on a viewport of physical W x H at `scale`; none below one logical pixel.
struct ClipPlacement {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    drawing::PointF rect_min;  // left, top
    drawing::PointF rect_max;  // right, bottom
    bool operator==(const ClipPlacement&) const = default;
};
[[nodiscard]] std::optional<ClipPlacement> clip_placement(const drawing::RectF& bounds, std::uint32_t W, std::uint32_t H,
                                                          float scale);

}  // namespace corvanta::compositor::gpu_effects
