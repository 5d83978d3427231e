/*
 * Draws a two-handle slider on a canvas and turns left-button drags into change messages. A press
 * picks the nearer handle and stores it in the canvas state; moves then feed that handle until a
 * release clears it. The program itself stays constant: low and high come from the spec, so a new
 * position shows only once the application has built the element again with the new values.
 * Drawing and hit testing share one geometry, a rail inset by half the height at both ends.
 */
#include "ui/range_slider.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace corvanta::ui {
namespace {

struct DragState {
    int handle = -1;  // 0 low, 1 high, -1 none
    bool hovered = false;
};

class RangeSliderProgram final : public CanvasProgram {
public:
    explicit RangeSliderProgram(RangeSliderSpec s) : s_(std::move(s)) {}

    std::any create_state() const override { return DragState{}; }

    CanvasResponse on_event(std::any& state, const InputEvent& e, Size bounds, std::optional<Point>) const override {
        auto& st = std::any_cast<DragState&>(state);
        CanvasResponse r;
        if (const auto* p = std::get_if<PointerPressed>(&e)) {
            if (p->button != MouseButton::Left || !s_.on_change) return r;
            // With low and high both 0.5, a press at 0.3 is a tie below low and takes the low
            // handle; a press at 0.7 takes the high one. Without the tie rule, handles lying
            // together could get stuck, since change() never lets one pass the other.
            double v = value_at(p->position.x, bounds);
            // The nearer handle moves; on a tie the one that can move in that direction.
            double dl = std::abs(v - s_.low), dh = std::abs(v - s_.high);
            st.handle = dl < dh || (dl == dh && v < s_.low) ? 0 : 1;
            r = change(st, v);
            // Capture makes the router keep sending moves here after the pointer leaves the
            // canvas. It is set after change(), whose response would overwrite it.
            r.captured = true;
            return r;
        }
        if (const auto* m = std::get_if<PointerMoved>(&e)) {
            if (st.handle < 0) return r;
            return change(st, value_at(m->position.x, bounds));
        }
        if (std::holds_alternative<PointerReleased>(e) && st.handle >= 0) {
            st.handle = -1;
            r.redraw = true;
            if (s_.on_release) r.message = *s_.on_release;
        }
        return r;
    }

    void draw(const std::any& state, PixelBuffer& f, Size bounds, std::optional<Point>, const Theme& theme) const override {
        const auto& st = std::any_cast<const DragState&>(state);
        SliderStyle style = s_.style(theme, !s_.on_change ? Status::Disabled : st.handle >= 0 ? Status::Pressed : Status::Active);
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(f.pixels, CAIRO_FORMAT_ARGB32, f.width, f.height, f.stride);
        cairo_t* cr = cairo_create(surface);
        // From here on all coordinates are logical units, the same ones bounds and the events use.
        cairo_scale(cr, f.scale, f.scale);
        auto set = [&](Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); };
        float inset = bounds.height / 2, cy = bounds.height / 2;
        float xl = x_of(s_.low, bounds), xh = x_of(s_.high, bounds);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, style.rail_width);
        set(style.rail_empty);
        cairo_move_to(cr, inset, cy);
        cairo_line_to(cr, bounds.width - inset, cy);
        cairo_stroke(cr);
        set(style.rail_filled);
        cairo_move_to(cr, xl, cy);
        cairo_line_to(cr, xh, cy);
        cairo_stroke(cr);
        for (float x : {xl, xh}) {
            cairo_arc(cr, x, cy, style.handle_radius, 0, 2 * M_PI);
            set(style.handle);
            cairo_fill_preserve(cr);
            if (style.handle_border_width > 0) {
                cairo_set_line_width(cr, style.handle_border_width);
                set(style.handle_border);
                cairo_stroke(cr);
            }
            // The fill and the stroke's condition leave the path in place or not; dropping it
            // keeps cairo_arc from joining the next handle to this one with a line.
            cairo_new_path(cr);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }

    CursorShape cursor(const std::any& state, Size bounds, std::optional<Point> c) const override {
        const auto& st = std::any_cast<const DragState&>(state);
        if (st.handle >= 0) return CursorShape::Grabbing;
        if (!c || !s_.on_change) return CursorShape::Default;
        for (double v : {s_.low, s_.high})
            if (std::abs(c->x - x_of(v, bounds)) <= bounds.height / 2 + 2) return CursorShape::Grab;
        return CursorShape::Pointer;
    }

private:
    float x_of(double v, Size b) const {
        double span = s_.max - s_.min;
        // An empty range puts both handles at the left end instead of dividing by zero.
        double t = span != 0 ? std::clamp((v - s_.min) / span, 0.0, 1.0) : 0.0;
        float inset = b.height / 2;
        return inset + static_cast<float>(t) * (b.width - 2 * inset);
    }
    // Inverse of x_of, plus snapping. At 200 by 16 the inset is 8 and the rail 184 long, so x = 70
    // gives t = 0.337; with range 0 to 1 and step 0.25 that snaps to 0.25.
    double value_at(float x, Size b) const {
        float inset = b.height / 2;
        double t = std::clamp((x - inset) / std::max(1.0f, b.width - 2 * inset), 0.0f, 1.0f);
        double v = s_.min + (s_.max - s_.min) * t;
        if (s_.step > 0) v = s_.min + std::round((v - s_.min) / s_.step) * s_.step;
        // Rounding to a step can pass the end of the range; min and max also keep the limits in
        // order for a reversed range.
        return std::clamp(v, std::min(s_.min, s_.max), std::max(s_.min, s_.max));
    }
    CanvasResponse change(const DragState& st, double v) const {
        CanvasResponse r;
        r.redraw = true;
        double low = s_.low, high = s_.high;
        if (st.handle == 0)
            low = std::min(v, high);  // the handles never cross
        else
            high = std::max(v, low);
        // A move within the same step changes neither value and sends no message, though it still
        // asks for a redraw.
        if (low != s_.low || high != s_.high) r.message = s_.on_change(low, high);
        return r;
    }

    RangeSliderSpec s_;
};

}  // namespace

Element range_slider_any(RangeSliderSpec spec) {
    return canvas(std::make_shared<RangeSliderProgram>(std::move(spec))).height(Length::fixed(16));
}

}  // namespace corvanta::ui
