/*
 * Draws and drives a horizontal range thumb and sets it in a strip beside step and value buttons.
 * Two pure geometry functions turn the start and span into the thumb's place and width; painting
 * and hit testing share them, so the pointer meets the thumb where it is drawn. A press stores the
 * grip in the widget's state, moves report a position through the callback, and a release ends the
 * drag. The slider never changes its own start: the thumb moves once a slider is built with new
 * values.
 */
#include "app/views/kit/zoom_control.h"

#include <cairo.h>
#include <cmath>
#include <memory>

#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

namespace {

float clamp(float v, float lo, float hi) { return std::fmin(std::fmax(v, lo), hi); }  // NaN gives lo

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The cap lets callers pass a huge radius such as 999 to get a pill: a bar 3 high ends up with
    // radius 1.5.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo would join the current point to the first arc with a stray
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

ui::Element ghost_button(ui::Element content, float width, float height, std::optional<Message> message) {
    auto b = ui::button(std::move(content));
    b.width(width).height(height).padding(ui::Padding(0)).center().style(ui::ButtonStyleFn(bs::icon));
    b.on_press_maybe(std::move(message));
    return b;
}

}  // namespace

float range_thumb_width(float width, float span) {
    // The floor of 0.08 keeps a tiny window grabbable: a 320 track never has a thumb under 25.6.
    // The 14 minimum takes over on tracks narrower than 175, and the outer fmin stops the thumb
    // outgrowing the track.
    const float v = clamp(span, 0.08f, 1.0f);
    return std::fmin(width, std::fmax(14.0f, v * width));
}

float range_thumb_x(float width, float start, float span) {
    const float s = clamp(start, 0.0f, 1.0f);
    // The thumb stops at the right end even when its minimum width exceeds the real span. With
    // width 320 and span 0.25, start 0.9 would give 288 but is held at 240.
    return std::fmin(s * width, std::fmax(width - range_thumb_width(width, span), 0.0f));
}

ui::CanvasResponse RangeSlider::on_event(std::any& state, const ui::InputEvent& event, ui::Size bounds,
                                         std::optional<ui::Point>) const {
    auto& st = std::any_cast<RangeSliderState&>(state);
    ui::CanvasResponse r;
    if (!on_change_) return r;
    const float w = bounds.width;
    const float t = range_thumb_width(w, span_);
    const float free = w - t;
    const auto inside = [&](ui::Point p) { return p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= bounds.height; };
    // The result is a fraction of the free travel, not the start: with width 320, span 0.25 and
    // start 0.5 the thumb sits at 160 of 240 free, so gripping it reports 0.667, which is 0.5 / (1
    // - 0.25). The guard avoids dividing by zero.
    const auto value_at = [&](float p) { return free > 0 ? clamp(clamp(p - st.grab_offset, 0, free) / free, 0, 1) : 0.0f; };
    if (const auto* p = std::get_if<ui::PointerPressed>(&event)) {
        if (p->button != ui::MouseButton::Left || !inside(p->position)) return r;
        const float x = range_thumb_x(w, start_, span_);
        st.dragging = true;
        // Gripping the thumb keeps the point under the pointer, so it does not jump. A press on
        // the bare track centres the thumb on the pointer instead.
        st.grab_offset = (p->position.x >= x && p->position.x <= x + t) ? p->position.x - x : t / 2;
        // A thumb that fills the track has nowhere to go: the drag holds the pointer, says nothing.
        if (free > 0) r.message = on_change_(value_at(p->position.x));
        r.captured = true;
    } else if (const auto* m = std::get_if<ui::PointerMoved>(&event)) {
        // The drag holds the pointer: moves past either end still report the clamped value.
        if (!st.dragging || !(free > 0)) return r;
        r.message = on_change_(value_at(m->position.x));
    } else if (const auto* rel = std::get_if<ui::PointerReleased>(&event)) {
        // No bounds test here, so a drag also ends when the button comes up outside the track.
        // Nothing is reported, since the last press or move already sent the value.
        if (!st.dragging || rel->button != ui::MouseButton::Left) return r;
        st.dragging = false;
        r.redraw = true;
        return r;
    } else {
        return r;
    }
    if (r.message) r.captured = true;
    r.redraw = true;
    return r;
}

void RangeSlider::draw(const std::any&, ui::PixelBuffer& f, ui::Size b, std::optional<ui::Point>, const ui::Theme&) const {
    // The surface borrows the frame's pixels, so cairo paints straight into them and nothing is
    // copied back.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_for_data(f.pixels, CAIRO_FORMAT_ARGB32, f.width, f.height, f.stride), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> holder(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = holder.get();
    // From here on coordinates are in layout units, while the surface itself is sized in frame
    // pixels.
    cairo_scale(cr, f.scale, f.scale);
    const double w = b.width, c = b.height / 2.0;
    rounded_rect(cr, 0, c - 1.5, w, 3, 999);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.26);
    cairo_rectangle(cr, 0, c - 6, 2, 12);
    cairo_rectangle(cr, w - 2, c - 6, 2, 12);
    cairo_fill(cr);
    const double t = range_thumb_width(b.width, span_), x = range_thumb_x(b.width, start_, span_);
    rounded_rect(cr, x, c - 4, t, 8, 999);
    cairo_set_source_rgba(cr, 0.66, 0.66, 0.72, 0.92);
    // The path is kept so that the outline below strokes the same thumb.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

ui::CursorShape RangeSlider::cursor(const std::any& state, ui::Size, std::optional<ui::Point> cursor) const {
    const auto& st = std::any_cast<const RangeSliderState&>(state);
    // Dragging is tested first so the closed hand stays while the pointer is outside the slider.
    if (st.dragging) return ui::CursorShape::Grabbing;
    if (cursor && on_change_) return ui::CursorShape::Grab;
    return ui::CursorShape::Default;
}

ui::Element range_slider(std::function<Message(float)> on_change, float start, float span) {
    auto c = ui::canvas(std::make_shared<RangeSlider>(std::move(on_change), start, span));
    c.width(320).height(14);
    return c;
}

ui::Element timeline_zoom_control(std::string value, float start, float span, std::optional<Message> minus,
                                  std::optional<Message> plus, std::optional<Message> value_message,
                                  std::function<Message(float)> on_change) {
    // A control without a message is painted in the disabled colour. A moved-from optional still
    // holds its value, so the icon calls below get the right tone whichever argument is
    // initialised first.
    const auto tone = [](const std::optional<Message>& m) { return m ? bs::TEXT_MUTED : bs::TEXT_DISABLED; };
    auto value_box = ui::container(ui::text(std::move(value)).size(10).color(tone(value_message)));
    value_box.width(Length::fill()).height(Length::fill()).center();
    auto value_button = ghost_button(value_box, 42, 22, std::move(value_message));
    value_button.id("zoom.fit");
    auto minus_button = ghost_button(svg_icon(icons::minus(), 10, tone(minus)), 22, 22, std::move(minus));
    minus_button.id("zoom.out");
    auto plus_button = ghost_button(svg_icon(icons::plus(), 10, tone(plus)), 22, 22, std::move(plus));
    plus_button.id("zoom.in");
    auto slider = range_slider(std::move(on_change), start, span);
    slider.id("zoom.scrollbar");
    auto r = ui::row({minus_button, slider, plus_button, value_button});
    r.spacing(4).align_y(ui::Align::Center);
    auto box = ui::container(r);
    box.height(32).padding(ui::Padding(4, 6)).align_y(ui::Align::Center);
    box.style(ui::ContainerStyle{bs::white(0.026f), std::nullopt, ui::Border{bs::BORDER_SUBTLE, 1, ui::Radius(6)}, {}});
    return box;
}

}  // namespace corvanta::app::views
