/*
 * Adapts four canvas layers to the UI's draw call. Each draw wraps the frame and bounds in a
 * LayerTarget, recovers the interaction state from the std::any where its layer uses one, and
 * passes both to a free drawing function whose result is discarded.
 */
#include "compositor/canvas/ui/canvas_layer_programs.h"

namespace corvanta::compositor::overlay {

namespace {
const CanvasInteractionState& interaction_of(const std::any& state) {
    static const CanvasInteractionState none;
    // The pointer form of any_cast gives null for an empty or differently typed state instead of
    // throwing, so the layer then draws with a default interaction. The returned reference may
    // point into state and must not outlive it.
    const auto* s = std::any_cast<CanvasInteractionState>(&state);
    return s ? *s : none;
}
}  // namespace

LayerTarget layer_target(ui::PixelBuffer& frame, ui::Size bounds) {
    LayerTarget t;
    t.pixels = frame.pixels;
    // A negative size becomes 0 here, since the bare cast would turn -1 into 4294967295.
    t.width = frame.width > 0 ? static_cast<std::uint32_t>(frame.width) : 0;
    t.height = frame.height > 0 ? static_cast<std::uint32_t>(frame.height) : 0;
    t.stride = frame.stride > 0 ? static_cast<std::uint32_t>(frame.stride) : 0;
    t.scale = frame.scale;
    t.logical_width = bounds.width;
    t.logical_height = bounds.height;
    return t;
}

void FullPassLayer::draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point>,
                         const ui::Theme&) const {
    (void)draw_full_pass_layer(*canvas_, interaction_of(state), layer_target(frame, bounds));
}

void CanvasRunLayer::draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point>,
                          const ui::Theme&) const {
    (void)draw_run_layer(*canvas_, range_, interaction_of(state), layer_target(frame, bounds));
}

void AspectMaskLayer::draw(const std::any&, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point>,
                           const ui::Theme&) const {
    (void)draw_aspect_mask_layer(*canvas_, layer_target(frame, bounds));
}

void InteractionLayer::draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point>,
                            const ui::Theme&) const {
    (void)draw_interaction_layer(*canvas_, interaction_of(state), layer_target(frame, bounds));
}

}  // namespace corvanta::compositor::overlay
