/*
 * Maps pointer input on a time bar to seek messages and paints the bar. The horizontal position
 * becomes a time within the duration, and the kind decides which message carries it and which of
 * the two drawings is used. Between events just the dragging flag is remembered; the bar's own
 * time is not changed here, so a new position shows once the bar is built again with it.
 */
#include "app/views/sync_modal/scrub_bar.h"

#include <cairo.h>
#include <cmath>
#include <fmt/format.h>
#include <memory>

#include "app/message/message.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/widgets/sync_video_strip.h"
#include "core/numeric.h"

namespace corvanta::app::views::sync_modal {
namespace {

// The right and bottom edges are outside: in a bar 200 wide, x = 199.9 counts and x = 200 does
// not.
bool inside(ui::Point p, ui::Size b) { return p.x >= 0 && p.y >= 0 && p.x < b.width && p.y < b.height; }

}  // namespace

double scrub_time_at(double duration, double x, double width) {
    // The negated test also catches a NaN width. With a duration of 120 and a width of 200, x = 50
    // gives 30 seconds.
    if (!(width > 0)) return 0.0;
    return clamp_to(x / width * duration, 0.0, duration);
}

std::string scrub_time_text(double seconds) {
    // fmax turns negative and NaN input into 0, and floor keeps 59.9 at "0:59". For 3725.8 the
    // total is 3725, so h = 1, m = 62 % 60 = 2, s = 5: "1:02:05".
    const auto total = saturating_cast<std::int64_t>(std::floor(std::fmax(seconds, 0.0)));
    const auto h = total / 3600, m = total / 60 % 60, s = total % 60;
    return h > 0 ? fmt::format("{}:{:02}:{:02}", h, m, s) : fmt::format("{}:{:02}", m, s);
}

// A left press inside starts a drag, and moves inside then send times. Leaving the bar sends
// nothing but keeps the drag, so it goes on when the pointer comes back.
ui::CanvasResponse ScrubBar::update(ScrubBarState& state, const ui::InputEvent& event, ui::Size bounds,
                                    std::optional<ui::Point> cursor) const {
    const bool in = cursor && inside(*cursor, bounds);
    // Call this only when `in` holds, because it dereferences the cursor.
    const auto time_message = [&](bool captured) {
        const double t = scrub_time_at(duration, cursor->x, bounds.width);
        Message m = kind == Kind::Video ? Message{Message::Sync{SyncMessage{SyncMessage::SeekVideo{t}}}}
                                        : Message{Message::Sync{SyncMessage{SyncMessage::SetRideTime{t}}}};
        return ui::CanvasResponse{std::any(std::move(m)), captured, true};
    };
    if (const auto* p = std::get_if<ui::PointerPressed>(&event); p && p->button == ui::MouseButton::Left && in) {
        state.dragging = true;
        return time_message(true);
    }
    if (std::holds_alternative<ui::PointerMoved>(event) && state.dragging && in) return time_message(true);
    // A release outside must still end the drag; otherwise later moves over the bar would seek
    // with no button held.
    if (const auto* r = std::get_if<ui::PointerReleased>(&event); r && r->button == ui::MouseButton::Left && state.dragging) {
        state.dragging = false;
        if (in) return time_message(false);
        return {std::nullopt, false, true};
    }
    return {};
}

ui::CanvasResponse ScrubBar::on_event(std::any& state, const ui::InputEvent& event, ui::Size bounds,
                                      std::optional<ui::Point> cursor) const {
    // The state must hold the ScrubBarState made by create_state, since the pointer from any_cast
    // is used directly.
    return update(*std::any_cast<ScrubBarState>(&state), event, bounds, cursor);
}

void ScrubBar::draw(const std::any&, ui::PixelBuffer& f, ui::Size b, std::optional<ui::Point>, const ui::Theme&) const {
    if (kind == Kind::Video) {
        // The video's bar is the strip with its ruler and playhead.
        if (f.width <= 0 || f.height <= 0) return;
        // The size test above comes first because a negative int would become a huge unsigned
        // size.
        auto target =
            compositor::drawing::PreviewFrame::wrap(f.pixels, static_cast<std::uint32_t>(f.width),
                                                    static_cast<std::uint32_t>(f.height), static_cast<std::uint32_t>(f.stride));
        if (!target) return;
        target->set_device_scale(f.scale > 0 ? f.scale : 1.0f);
        compositor::widgets::SyncVideoStrip{label, time, duration}.draw(*target, {b.width, b.height});
        (void)target->pixels();
        return;
    }
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_for_data(f.pixels, CAIRO_FORMAT_ARGB32, f.width, f.height, f.stride), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> holder(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = holder.get();
    cairo_scale(cr, f.scale, f.scale);
    // The 6-high track leaves 4 units below it. The knob, radius 6, is centred on the track and
    // ends 1 unit above the bottom edge.
    const double track_y = b.height - 10.0;
    cairo_rectangle(cr, 0, track_y, b.width, 6);
    cairo_set_source_rgba(cr, 0.2, 0.2, 0.22, 1);
    cairo_fill(cr);
    // An empty duration puts the knob at the left end instead of dividing by zero.
    const double fraction = duration > 0 ? clamp_to(time / duration, 0.0, 1.0) : 0.0;
    cairo_rectangle(cr, 0, track_y, b.width * fraction, 6);
    cairo_set_source_rgba(cr, 1.0, 0.42, 0.21, 1);
    cairo_fill(cr);
    cairo_arc(cr, b.width * fraction, track_y + 3, 6, 0, 2 * 3.141592653589793);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cairo_select_font_face(cr, "Inter", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_set_source_rgba(cr, 0.65, 0.65, 0.68, 1);
    cairo_move_to(cr, 0, 14);
    cairo_show_text(cr, label.c_str());
    const std::string times = scrub_time_text(time) + " / " + scrub_time_text(duration);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, times.c_str(), &ext);
    // The text starts its own advance width before the right edge, which right-aligns it.
    cairo_move_to(cr, b.width - ext.x_advance, 14);
    cairo_show_text(cr, times.c_str());
    cairo_surface_flush(surface.get());
}

}  // namespace corvanta::app::views::sync_modal
