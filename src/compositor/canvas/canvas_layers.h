#pragma once
// The cached canvas layers: each draws the render pass into caller-owned premultiplied ARGB32
// pixels (Cairo's layout), reusing the geometry it drew for the same bounds until the canvas
// clears its caches. Free of toolkit types; the toolkit adapter hands in its pixel buffer.
#include <cstdint>

#include "compositor/canvas/canvas_records.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"

namespace corvanta::compositor::overlay {

// Device pixels to draw into, and the logical bounds they show.
struct LayerTarget {
    std::uint8_t* pixels = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t stride = 0;  // bytes, at least width * 4
    float scale = 1.0f;        // device pixels per logical pixel
    float logical_width = 0.0f;
    float logical_height = 0.0f;
};

enum class LayerResult : std::uint8_t { FromCache, Drawn, Failed };

// Everything in one cached drawing (the export dialog's preview).
LayerResult draw_full_pass_layer(const OverlayCanvas& canvas, const CanvasInteractionState& interaction,
                                 const LayerTarget& target);
// The elements of one canvas run, cached per run.
LayerResult draw_run_layer(const OverlayCanvas& canvas, ElementRange range, const CanvasInteractionState& interaction,
                           const LayerTarget& target);
// The darkened margins of the chosen output aspect, cached.
LayerResult draw_aspect_mask_layer(const OverlayCanvas& canvas, const LayerTarget& target);
// Animation clips with chrome, selection decorations and guides, drawn afresh every time.
LayerResult draw_interaction_layer(const OverlayCanvas& canvas, const CanvasInteractionState& interaction,
                                   const LayerTarget& target);
// Whether the interaction layer draws nothing now: no edit mode is on and no animation clip shows
// at the canvas's time.
[[nodiscard]] bool interaction_layer_blank(const OverlayCanvas& canvas);

}  // namespace corvanta::compositor::overlay
