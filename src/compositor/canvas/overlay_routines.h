#pragma once
// The one place where the drawing routines of the overlay kinds, and the services the canvas
// calls but does not own, are registered. A kind without a registered render draws nothing.
// Register at start-up on the UI thread, before the first draw; the table is read without locks.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "compositor/canvas/canvas_records.h"
#include "compositor/canvas/lottie_cache.h"
#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/layout/overlay_type.h"
#include "compositor/style_records/segment_overlay_settings.h"
#include "core/result.h"
#include "telemetry/profiles/lap_profile.h"

namespace corvanta::compositor::overlay {

class OverlayCanvas;

// What the render pass hands the render of one element's kind.
struct ElementRenderArgs {
    const OverlayCanvas& canvas;
    drawing::DrawTarget& frame;
    drawing::RectF rect;   // pixel rectangle on the canvas
    float opacity = 1.0f;  // visibility factor times the element's opacity
    const layout::OverlayElement& element;
    const drawing::ElementStyleContext& context;  // the pass's working context
};

using ElementRender = std::function<void(const ElementRenderArgs&)>;

struct OverlayRoutines {
    // Indexed by OverlayType.
    std::array<ElementRender, layout::kOverlayTypeCount> by_kind{};

    // The placeholder of a Lottie element without animation.
    std::function<void(drawing::DrawTarget&, const drawing::RectF&, float opacity, const drawing::ElementStyleContext&)>
        draw_lottie_placeholder;
    // Where a Lottie element laid out at the args' rect stands on the frame; the rect itself without one.
    std::function<drawing::RectF(const ElementRenderArgs&)> place_animation;
    // The element placed where its GPU primitive draws it, when that is not its laid-out rect (an
    // instrument grown on a small upright file); the element itself elsewhere.
    std::function<layout::OverlayElement(const OverlayCanvas&, const layout::OverlayElement&)> place_instrument;
    // Whether what is drawn now stands where it was laid out, not stepped along its column: an
    // element stepping so sees its neighbours there. The inks the canvas keeps are kept apart by it.
    std::function<bool()> drawing_unstepped;
    // The box a GPU-drawn element laid out at the rect covers on a frame of that size: the rect and
    // the labels its primitive raises above it; the rect itself for an element the canvas draws.
    std::function<drawing::RectF(const OverlayCanvas&, const layout::OverlayElement&, const drawing::RectF&, drawing::SizeF)>
        gpu_drawn;
    // Selection outline, handles and lock badge of one element.
    std::function<void(const OverlayCanvas&, drawing::DrawTarget&, const drawing::RectF&, const ElementId&, bool locked,
                       const CanvasInteractionState&, const drawing::ElementStyleContext&)>
        render_selection_decoration;
    // Animation clips over the video rectangle, with their editing chrome when asked.
    std::function<void(const OverlayCanvas&, drawing::DrawTarget&, const drawing::RectF& video_rect,
                       const CanvasInteractionState&, bool chrome, const drawing::ElementStyleContext&)>
        render_animation_clips;
    // Snap guides while a drag is in progress.
    std::function<void(const OverlayCanvas&, drawing::DrawTarget&, const drawing::RectF& video_rect,
                       const CanvasInteractionState&)>
        draw_snap_guides;
    // The Lottie player: an animation made from the document bytes at width x height.
    std::function<Result<std::shared_ptr<LottieAnimation>>(std::shared_ptr<const std::string> bytes, std::uint32_t width,
                                                           std::uint32_t height)>
        load_lottie;
    // The natural size (fractions of the frame) of the lap-times list: base height, frame aspect,
    // scale, lap state, row limit. None while unknown.
    std::function<std::optional<std::pair<float, float>>(float, float, float, const std::optional<telemetry::LapState>&,
                                                         std::uint16_t)>
        lap_times_fitted_size;
};

[[nodiscard]] const OverlayRoutines& overlay_routines();
// For registration at start-up (and by tests).
[[nodiscard]] OverlayRoutines& overlay_routines_mut();
void register_element_render(layout::OverlayType kind, ElementRender render);

// A fresh copy of the built-in segment theme of a type.
[[nodiscard]] segment_overlay::SegmentOverlayTheme segment_theme_preset(segment_overlay::ThemeType type);

}  // namespace corvanta::compositor::overlay
