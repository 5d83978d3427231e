/*
 * Connects the overlay canvas to the toolkit's canvas programs. Input events are translated into
 * the canvas's own input type and handed to it together with the interaction state that the
 * toolkit stores as std::any; the outcome comes back as a redraw flag, a capture flag and an
 * optional message. Drawing wraps the toolkit's frame as a layer target and passes it to the
 * matching draw function. The draws_like methods compare a layer with the one already shown, using
 * canvas identity plus a filled cache or, for the interaction layer, a blank flag.
 */
#include "ui/overlay_canvas/canvas_layer_programs.h"

namespace corvanta::ui::overlay_canvas {

using namespace compositor::overlay;
namespace drawing = compositor::drawing;

namespace {
// Read-only access for drawing and cursor queries, which cannot seed the state themselves. A state
// of another type, or an empty one, reads as a shared default, so callers need no check. Otherwise
// the reference points into the given std::any and lasts only as long as its content.
const CanvasInteractionState& interaction_of(const std::any& state) {
    static const CanvasInteractionState none;
    const auto* s = std::any_cast<CanvasInteractionState>(&state);
    return s ? *s : none;
}
struct InputOf {
    std::optional<drawing::PointF> pointer;
    CanvasInput input = canvas_input::Other{};
};

// The cursor is taken first and then overwritten by the event's own position when it has one, so
// key events still carry a pointer if the cursor is known. Presses and releases of other buttons
// keep the input as Other but still update the pointer.
InputOf input_of(const ui::InputEvent& event, std::optional<ui::Point> cursor) {
    InputOf out;
    if (cursor) out.pointer = drawing::PointF{cursor->x, cursor->y};
    const auto at = [&](ui::Point p) { out.pointer = drawing::PointF{p.x, p.y}; };
    if (const auto* m = std::get_if<ui::PointerMoved>(&event)) {
        at(m->position);
        out.input = canvas_input::PointerMoved{};
    } else if (const auto* p = std::get_if<ui::PointerPressed>(&event)) {
        at(p->position);
        if (p->button == ui::MouseButton::Left) out.input = canvas_input::LeftPressed{};
    } else if (const auto* r = std::get_if<ui::PointerReleased>(&event)) {
        at(r->position);
        if (r->button == ui::MouseButton::Left) out.input = canvas_input::LeftReleased{};
    } else if (const auto* k = std::get_if<ui::KeyPressed>(&event)) {
        // Key presses and releases alike are reduced to the shift and ctrl flags they carry; which
        // key it was does not reach the canvas.
        out.input = canvas_input::ModifiersChanged{k->modifiers.shift, k->modifiers.ctrl};
    } else if (const auto* kr = std::get_if<ui::KeyReleased>(&event)) {
        out.input = canvas_input::ModifiersChanged{kr->modifiers.shift, kr->modifiers.ctrl};
    }
    return out;
}

// Compares only the hover fields. Other changes to the interaction state do not request a redraw
// through this test.
bool same_hover(const CanvasInteractionState& a, const CanvasInteractionState& b) {
    return a.hovered_element == b.hovered_element && a.hovered_handle == b.hovered_handle && a.hovered_clip == b.hovered_clip &&
           a.hovered_clip_handle == b.hovered_clip_handle;
}

}  // namespace

ui::CanvasResponse canvas_event_response(const OverlayCanvas& canvas, std::any& state, const ui::InputEvent& event,
                                         ui::Size bounds, std::optional<ui::Point> cursor) {
    // Seeds the state on first use or when it holds another type. The dereference on the next line
    // depends on this, since the pointer form of any_cast returns null on a mismatch.
    if (!std::any_cast<CanvasInteractionState>(&state)) state = CanvasInteractionState{};
    auto& st = *std::any_cast<CanvasInteractionState>(&state);
    // A copy, not a reference: the canvas may change st in place during the call, and the hover
    // comparison needs the earlier values.
    const CanvasInteractionState before = st;
    const InputOf in = input_of(event, cursor);
    // The rectangle starts at 0,0 because only a size is passed in; the pointer is handed over
    // without any offset.
    const auto action = canvas.handle_canvas_event(st, in.input, {0, 0, bounds.width, bounds.height}, in.pointer);
    ui::CanvasResponse r;
    // A hover change shows at once; a message redraws through its handling.
    r.redraw = !same_hover(before, st);
    // Without an action the event stays uncaptured, though the hover may have changed and the
    // redraw flag is kept. An action captures the event even when it has no message.
    if (!action) return r;
    r.captured = true;
    // The message is wrapped with its own type, so a receiver has to any_cast to exactly that
    // type.
    if (action->message) r.message = std::any(*action->message);
    return r;
}

ui::CursorShape canvas_cursor_shape(const OverlayCanvas& canvas, const std::any& state, ui::Size bounds,
                                    std::optional<ui::Point> cursor) {
    std::optional<drawing::PointF> p;
    if (cursor) p = drawing::PointF{cursor->x, cursor->y};
    // The state is const here, so before any event has seeded it the query runs on the default
    // interaction.
    switch (canvas.cursor_for(interaction_of(state), {0, 0, bounds.width, bounds.height}, p)) {
        case CanvasCursor::Default: return ui::CursorShape::Default;
        case CanvasCursor::Grab: return ui::CursorShape::Grab;
        case CanvasCursor::Grabbing: return ui::CursorShape::Grabbing;
        // The toolkit has no diagonal resize shapes; the horizontal one stands in.
        case CanvasCursor::ResizeNeSw:
        case CanvasCursor::ResizeNwSe: return ui::CursorShape::ResizeHorizontal;
    }
    return ui::CursorShape::Default;
}

ui::CanvasResponse FullPassLayer::on_event(std::any& state, const ui::InputEvent& event, ui::Size bounds,
                                           std::optional<ui::Point> cursor) const {
    return canvas_event_response(*canvas_, state, event, bounds, cursor);
}

ui::CursorShape FullPassLayer::cursor(const std::any& state, ui::Size bounds, std::optional<ui::Point> cursor) const {
    return canvas_cursor_shape(*canvas_, state, bounds, cursor);
}

ui::CanvasResponse InteractionLayer::on_event(std::any& state, const ui::InputEvent& event, ui::Size bounds,
                                              std::optional<ui::Point> cursor) const {
    return canvas_event_response(*canvas_, state, event, bounds, cursor);
}

ui::CursorShape InteractionLayer::cursor(const std::any& state, ui::Size bounds, std::optional<ui::Point> cursor) const {
    return canvas_cursor_shape(*canvas_, state, bounds, cursor);
}

// Pixel dimensions come from the frame and logical ones from the bounds, so the two sizes stay
// separate. Negative dimensions or strides become 0; converted directly to unsigned, -1 would turn
// into 4294967295.
LayerTarget layer_target(ui::PixelBuffer& frame, ui::Size bounds) {
    LayerTarget t;
    t.pixels = frame.pixels;
    t.width = frame.width > 0 ? static_cast<std::uint32_t>(frame.width) : 0;
    t.height = frame.height > 0 ? static_cast<std::uint32_t>(frame.height) : 0;
    t.stride = frame.stride > 0 ? static_cast<std::uint32_t>(frame.stride) : 0;
    t.scale = frame.scale;
    t.logical_width = bounds.width;
    t.logical_height = bounds.height;
    return t;
}

namespace {
// Gives null when the shown program is a different kind of layer, which each draws_like treats as
// a difference.
template <class Layer>
const Layer* same_layer(const ui::CanvasProgram& shown) {
    return dynamic_cast<const Layer*>(&shown);
}
}  // namespace

// Canvases are compared by address, so an equal copy does not match. An unfilled cache means the
// layer has to be drawn again.
bool FullPassLayer::draws_like(const ui::CanvasProgram& shown) const {
    const auto* other = same_layer<FullPassLayer>(shown);
    return other && other->canvas_ == canvas_ && canvas_->caches.base_layer.filled();
}

bool CanvasRunLayer::draws_like(const ui::CanvasProgram& shown) const {
    const auto* other = same_layer<CanvasRunLayer>(shown);
    if (!other || other->canvas_ != canvas_ || other->range_.start != range_.start || other->range_.end != range_.end)
        return false;
    // The cache is looked up by the run's start and end. A range with no entry yet counts as
    // different, and find leaves the map as it was.
    const auto& runs = canvas_->caches.element_caches;
    const auto it = runs.find({range_.start, range_.end});
    return it != runs.end() && it->second.filled();
}

// Uses the flags captured when the two layers were constructed, not the canvas's present content.
// If either had something to draw, the answer is false.
bool InteractionLayer::draws_like(const ui::CanvasProgram& shown) const {
    const auto* other = same_layer<InteractionLayer>(shown);
    return other && other->canvas_ == canvas_ && other->blank_ && blank_;
}

bool AspectMaskLayer::draws_like(const ui::CanvasProgram& shown) const {
    const auto* other = same_layer<AspectMaskLayer>(shown);
    return other && other->canvas_ == canvas_ && canvas_->caches.top_layer.filled();
}

// The cursor and theme are ignored; pointer effects arrive through the interaction state that
// on_event updated.
void FullPassLayer::draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point>,
                         const ui::Theme&) const {
    (void)draw_full_pass_layer(*canvas_, interaction_of(state), layer_target(frame, bounds));
}

void CanvasRunLayer::draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point>,
                          const ui::Theme&) const {
    (void)draw_run_layer(*canvas_, range_, interaction_of(state), layer_target(frame, bounds));
}

// Takes no interaction state at all, so hovering cannot alter the mask.
void AspectMaskLayer::draw(const std::any&, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point>,
                           const ui::Theme&) const {
    (void)draw_aspect_mask_layer(*canvas_, layer_target(frame, bounds));
}

void InteractionLayer::draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point>,
                            const ui::Theme&) const {
    (void)draw_interaction_layer(*canvas_, interaction_of(state), layer_target(frame, bounds));
}

}  // namespace corvanta::ui::overlay_canvas
