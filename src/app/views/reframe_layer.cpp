/*
 * Turns pointer events over the active 360 clip's picture into camera messages, and draws the
 * picture's outline and a small dial showing where the view points. reframe_layer copies what it
 * needs from AppState into a ReframeInputLayer, so on_event and draw work from those copied
 * fields. Both methods are const: what must last from one event to the next, the last press and
 * the hover flag, sits in the ReframeInputState passed in. The order of tests in on_event decides
 * which input wins: a dragged Move first, then a running drag, then presses and wheel turns inside
 * the picture.
 */
#include "app/views/reframe_layer.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <memory>
#include <numbers>

#include "app/state/app_state.h"
#include "app/state/camera_edit_state.h"
#include "app/state/preview_360.h"
#include "compositor/drawing/cairo_path.h"
#include "compositor/drawing/instrument_shapes.h"
#include "timeline/camera.h"

namespace corvanta::app::views::video {

namespace {

constexpr auto kDoubleClickTime = std::chrono::milliseconds(400);
constexpr float kDoubleClickDistance = 6.0f;

Message camera(CameraMessage m) { return Message{Message::Camera{std::move(m)}}; }

ui::CanvasResponse publish(Message m, bool captured = true) { return {std::any(std::move(m)), captured, true}; }

// The right and bottom edges are outside: at a width of 100, x = 0 is in and x = 100 is out.
bool inside(ui::Point p, ui::Size b) { return p.x >= 0 && p.y >= 0 && p.x < b.width && p.y < b.height; }

using CairoHolder = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Draws the dial centred at (cx, 100), with yaw and fov in degrees. Yaw 0 points up at the "Ahead"
// mark, and a positive yaw turns clockwise.
void draw_indicator(cairo_t* cr, double cx, double yaw, double fov) {
    constexpr double kCy = 100, kPi = std::numbers::pi;
    cairo_arc(cr, cx, kCy, 30, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.08, 0.08, 0.08, 0.78);
    // The preserved path is the circle that the stroke below outlines.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // Half the opening, in radians: fov 90 gives 45 degrees to each side. The cap at 330 leaves a
    // gap of 30 degrees, so a very wide view still shows a direction.
    const double half = std::clamp(fov, 0.0, 330.0) / 2 * kPi / 180.0;
    // Cairo's angle 0 points right and y grows downward, so 90 degrees come off to make yaw 0
    // point up; yaw 90 then gives 0, to the right.
    const double heading = (yaw - 90.0) * kPi / 180.0;
    compositor::drawing::emit_path(
        cr, compositor::drawing::look_direction_cone_path({static_cast<float>(cx), static_cast<float>(kCy)}, heading, half));
    cairo_set_source_rgba(cr, 1.0, 0.42, 0.21, 0.55);
    cairo_fill(cr);

    // The tick runs inward from the top of the circle, 100 - 30 = 70, and is drawn after the cone
    // so that the cone can't tint it.
    cairo_move_to(cr, cx, 70);
    cairo_line_to(cr, cx, 78);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    cairo_select_font_face(cr, "Inter", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, "Ahead", &ext);
    cairo_move_to(cr, cx - ext.x_advance / 2, 66);
    cairo_show_text(cr, "Ahead");
}

}  // namespace

// Both limits are exclusive. A press 250 ms later and (3, 4) px away is 5 px off and counts; one
// (4, 5) px away is about 6.4 px off and doesn't.
bool is_double_click(LayerClock::time_point now, const ReframeInputState& state, float x, float y) {
    if (!state.last_press) return false;
    const auto elapsed = std::max(now - *state.last_press, LayerClock::duration::zero());
    if (elapsed >= kDoubleClickTime) return false;
    const float dx = x - state.last_press_position.x, dy = y - state.last_press_position.y;
    return std::sqrt(dx * dx + dy * dy) < kDoubleClickDistance;
}

ui::CanvasResponse ReframeInputLayer::on_event(std::any& any_state, const ui::InputEvent& event, ui::Size bounds,
                                               std::optional<ui::Point> cursor) const {
    // The state must be the type create_state returns; for another type any_cast gives null, which
    // is dereferenced here.
    auto& state = *std::any_cast<ReframeInputState>(&any_state);
    using CM = CameraMessage;
    if (hover_only) {
        // The preview tells the drag when the pointer comes and goes; here only the outline follows.
        if (!std::holds_alternative<ui::PointerMoved>(event)) return {};
        const bool in = cursor && inside(*cursor, bounds);
        // Only crossing the picture's edge asks for an update; moves that stay on one side change
        // nothing in the outline.
        if (in == state.hovered) return {};
        state.hovered = in;
        return {std::nullopt, false, true};
    }
    state.hovered = false;
    if (!cursor) {
        // Events outside the widget still report their position: a drag goes on wherever it is.
        if (!dragging) return {};
    }
    // Tested before the bounds and before interactive, so a drag can be continued and ended
    // outside the picture, or after reframing was switched off. The positions sent come from the
    // event and may be negative or beyond the bounds.
    if (dragging) {
        if (const auto* m = std::get_if<ui::PointerMoved>(&event))
            return publish(camera(CM{CM::PointerMoved{m->position.x, m->position.y}}));
        if (const auto* r = std::get_if<ui::PointerReleased>(&event); r && r->button == ui::MouseButton::Left)
            return publish(camera(CM{CM::PointerReleased{}}));
    }
    if (!cursor || !inside(*cursor, bounds)) return {};
    const ui::Point p = *cursor;
    // Stands before the interactive test, so the picture's menu opens even while reframing is off.
    if (const auto* press = std::get_if<ui::PointerPressed>(&event); press && press->button == ui::MouseButton::Right)
        return publish(camera(CM{CM::OpenPictureMenu{p.x, p.y, bounds.width, bounds.height, p.x, p.y}}));
    if (!interactive) return {};
    if (const auto* wheel = std::get_if<ui::WheelScrolled>(&event))
        return publish(camera(CM{CM::Wheel{wheel->dy, wheel->precise}}));
    if (const auto* press = std::get_if<ui::PointerPressed>(&event); press && press->button == ui::MouseButton::Left) {
        const auto t = now();
        const bool twice = is_double_click(t, state, p.x, p.y);
        // Must follow is_double_click, which measures from the old position; stored earlier, the
        // distance would be 0 for each press.
        state.last_press_position = p;
        if (twice) {
            // Forgetting the press keeps a third quick press from pairing with the second: presses
            // at 0, 200 and 400 ms send PointerPressed, PreviewDoubleClicked, PointerPressed.
            state.last_press.reset();
            return publish(camera(CM{CM::PreviewDoubleClicked{p.x, p.y, bounds.width, bounds.height}}));
        }
        state.last_press = t;
        return publish(camera(CM{CM::PointerPressed{p.x, p.y, bounds.width, bounds.height}}));
    }
    return {};
}

void ReframeInputLayer::draw(const std::any& any_state, ui::PixelBuffer& f, ui::Size b, std::optional<ui::Point> cursor,
                             const ui::Theme&) const {
    const bool pointer_in = cursor && inside(*cursor, b);
    (void)any_state;
    // During a Move drag the outline also appears on a clip that isn't being reframed, but only
    // while the pointer is over it.
    if (hover_only ? !(interactive || pointer_in) : !interactive) return;
    // The surface draws straight into the frame's own pixels. It is declared before the context so
    // that it is destroyed after it.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_for_data(f.pixels, CAIRO_FORMAT_ARGB32, f.width, f.height, f.stride), cairo_surface_destroy);
    CairoHolder holder(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = holder.get();
    cairo_scale(cr, f.scale, f.scale);
    // The inset of 1.5 is half the widest stroke, so the 3 px dashed outline just reaches the edge
    // without being cut.
    cairo_rectangle(cr, 1.5, 1.5, b.width - 3.0, b.height - 3.0);
    cairo_set_source_rgba(cr, 1.0, 0.42, 0.21, 1.0);
    if (hover_only && pointer_in) {
        const double dash[] = {10, 6};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 3);
    } else {
        cairo_set_line_width(cr, 2);
    }
    cairo_stroke(cr);
    // The dial's strokes use the same context and would come out dashed without this.
    cairo_set_dash(cr, nullptr, 0, 0);
    if (view) draw_indicator(cr, b.width - 52.0, view->first, view->second);
    cairo_surface_flush(surface.get());
}

std::optional<ui::Element> reframe_layer(const AppState& state) {
    if (!state.document.active_clip) return std::nullopt;
    const auto* clip = state.find_clip(*state.document.active_clip);
    if (!clip || !clip->reframe) return std::nullopt;
    auto layer = std::make_shared<ReframeInputLayer>();
    layer->interactive = state.camera.steer_mode;
    // The picture's own moves and release carry a drag, a steering take's too: the pointer is
    // reported in the layer's coordinates, those the press gave.
    layer->dragging = state.camera.picture.pointer_down;
    // While a Move from the Moves tab is dragged, the layer only outlines the picture under the pointer.
    layer->hover_only = state.camera.move_drag && state.camera.move_drag->dragging;
    // The indicator turns with the view the picture shows, relative to the clip's Ahead.
    const double source = ::corvanta::timeline::camera::source_time_at(*clip, state.playhead_time);
    const auto shown = ::corvanta::app::reframe::preview_view(state, source).value_or(clip->reframe->base);
    // Wraps the difference into -180 up to, but not including, 180, so the dial turns the short
    // way. Shown 170 with base -170 differs by 340: 340 + 540 = 880, which wraps to 160, and less
    // 180 gives -20.
    const double relative =
        std::fmod(std::fmod(shown.yaw_deg - clip->reframe->base.yaw_deg + 540.0, 360.0) + 360.0, 360.0) - 180.0;
    layer->view = std::pair{relative, shown.hfov_deg};
    auto e = ui::canvas(layer);
    e.width(ui::Length::fill()).height(ui::Length::fill()).id("preview.reframe");
    return e;
}

// Compares the fields that decide the drawing, and dragging; the clock in now is left out. A layer
// compared with itself matches even when it is hover-only.
bool ReframeInputLayer::draws_like(const ui::CanvasProgram& shown) const {
    const auto* other = dynamic_cast<const ReframeInputLayer*>(&shown);
    if (!other) return false;
    if (other == this) return true;
    // The hover outline follows the cursor, so a hover-only layer is drawn anew.
    return !hover_only && !other->hover_only && view == other->view && interactive == other->interactive &&
           dragging == other->dragging;
}

ui::Element hint_chip(ui::Element content) {
    auto c = ui::container(std::move(content));
    c.padding(ui::Padding(4, 8))
        .style(ui::ContainerStyle{ui::Color{0.08f, 0.08f, 0.08f, 0.8f}, std::nullopt, ui::Border{{}, 0, ui::Radius(8)}, {}});
    return c;
}

ui::Element hint_chip_row(ui::Element row) { return hint_chip(std::move(row)); }

}  // namespace corvanta::app::views::video
