// The drone instruments and the selection decoration of the preview canvas.
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/instrument_shapes.h"
#include "compositor/drawing/shapes.h"
#include "core/numeric.h"

namespace corvanta::compositor::overlay {

namespace {

using drawing::PointF;
using drawing::Rgba;
using drawing::times_alpha;

constexpr float kDegrees = 0.017453292f;

// A drone angle of the playhead sample; NaN and infinities count as missing.
std::optional<double> drone_angle(const OverlayCanvas& c, std::optional<double> telemetry::DroneTelemetry::*field) {
    if (!c.current_sample || !c.current_sample->drone) return std::nullopt;
    const auto v = (*c.current_sample->drone).*field;
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

bool kind_background(const OverlayCanvas& c, layout::OverlayType kind) {
    const auto it = c.styles.theme_bg_visible.find(kind);
    return it == c.styles.theme_bg_visible.end() || it->second;
}

// The heading 000..359 of an angle in degrees.
std::string three_digit_heading(double degrees) {
    double f = std::fmod(degrees, 360.0);
    if (f < 0) f += 360.0;
    const std::int64_t d = ((round_half_away_i64(f) % 360) + 360) % 360;
    return fmt::format("{:03}", d);
}

}  // namespace

void OverlayCanvas::render_attitude_indicator(drawing::DrawTarget& frame, const drawing::RectF& r, float o,
                                              const OverlayTextContext& base) const {
    const OverlayTextContext ctx = kind_text_context(base, layout::OverlayType::AttitudeIndicator);
    const auto pitch = drone_angle(*this, &telemetry::DroneTelemetry::aircraft_pitch);
    const auto roll = drone_angle(*this, &telemetry::DroneTelemetry::aircraft_roll);
    draw_panel(frame, r, o, ctx, kind_background(*this, layout::OverlayType::AttitudeIndicator));
    const PointF c{r.x + r.w / 2, r.y + r.h / 2};
    const float R = 0.38f * std::fmin(r.w, r.h);
    frame.stroke(drawing::Path::circle(c, R),
                 drawing::Stroke(times_alpha(ctx.secondary_text_color, 0.55f * o), std::fmax(0.035f * R, 1.0f)));
    if (!pitch || !roll) {
        draw_centered_text(frame, c, "No attitude", 0.11f * r.h, ctx.secondary_text_color, o * 0.8f);
        return;
    }
    const float rad = static_cast<float>(*roll) * kDegrees;
    const float offset = clamp_to(static_cast<float>(*pitch) / 30.0f, -1.0f, 1.0f) * 0.58f * R;
    const float y0 = c.y + offset;
    const float dx = std::cos(rad) * 0.78f * R;
    const float dy = std::sin(rad) * 0.78f * R;
    frame.stroke(drawing::line_path({c.x - dx, y0 - dy}, {c.x + dx, y0 + dy}),
                 drawing::Stroke(times_alpha(ctx.text, o), std::fmax(0.045f * R, 1.5f)));
    frame.stroke(drawing::attitude_indicator_path(c.x, c.y, R),
                 drawing::Stroke(times_alpha(ctx.accent_color, 0.9f * o), std::fmax(0.03f * R, 1.0f)));
    draw_centered_text(frame, c, fmt::format("{:+.1f}\u00b0", *pitch), 0.17f * r.h, ctx.text, o);
    draw_centered_text(frame, {c.x, r.y + 0.82f * r.h}, fmt::format("ROLL {:+.0f}\u00b0", *roll), 0.075f * r.h,
                       ctx.secondary_text_color, o * 0.85f);
}

void OverlayCanvas::render_gimbal_tilt(drawing::DrawTarget& frame, const drawing::RectF& r, float o,
                                       const OverlayTextContext& base) const {
    const OverlayTextContext ctx = kind_text_context(base, layout::OverlayType::GimbalTilt);
    const auto pitch = drone_angle(*this, &telemetry::DroneTelemetry::gimbal_pitch);
    const auto yaw = drone_angle(*this, &telemetry::DroneTelemetry::gimbal_yaw);
    draw_panel(frame, r, o, ctx, kind_background(*this, layout::OverlayType::GimbalTilt));
    const PointF c{r.x + r.w / 2, r.y + 0.58f * r.h};
    const float R = 0.36f * std::fmin(r.w, 1.25f * r.h);
    // From -40 degrees back over the top to -180 degrees.
    const drawing::Path track = drawing::PathBuilder().arc(c, R, -180.0f * kDegrees, -40.0f * kDegrees).build();
    frame.stroke(track, drawing::Stroke(times_alpha(ctx.secondary_text_color, 0.35f * o), std::fmax(0.08f * R, 2.0f)));
    if (!pitch) {
        draw_centered_text(frame, {c.x, r.y + r.h / 2}, "No gimbal", 0.14f * r.h, ctx.secondary_text_color, o * 0.8f);
        return;
    }
    const float t = clamp_to(static_cast<float>((*pitch + 90.0) / 120.0), 0.0f, 1.0f);
    const float angle = (-140.0f + 100.0f * t) * kDegrees;
    frame.fill(drawing::Path::circle({c.x + R * std::cos(angle), c.y + R * std::sin(angle)}, std::fmax(0.09f * R, 3.0f)),
               times_alpha(ctx.text, o));
    draw_centered_text(frame, {c.x, r.y + 0.45f * r.h}, fmt::format("{:+.1f}\u00b0", *pitch), 0.22f * r.h, ctx.text, o);
    const std::string bottom = yaw ? "YAW " + three_digit_heading(*yaw) + "\u00b0" : std::string("GIMBAL");
    draw_centered_text(frame, {c.x, r.y + 0.78f * r.h}, bottom, 0.09f * r.h, ctx.secondary_text_color, o * 0.85f);
}

void OverlayCanvas::render_selection_decoration(drawing::DrawTarget& frame, const drawing::RectF& r, const ElementId& id,
                                                bool locked, const CanvasInteractionState& interaction,
                                                const OverlayTextContext& context) const {
    const bool dragged = interaction.dragging && interaction.dragging->id == id;
    const bool hovered = interaction.hovered_element == id;
    const bool selected = selected_overlay == id;
    if (dragged || hovered || selected) {
        const Rgba colour = dragged ? context.accent_color : selected ? Rgba{0, 0.9f, 1, 1} : Rgba{1, 1, 1, 0.5f};
        frame.stroke(drawing::rect_path(r.x - 2, r.y - 2, r.w + 4, r.h + 4), drawing::Stroke(colour, selected ? 3.0f : 2.0f));
        if (selected)
            for (const PointF at : {PointF{r.x - 2, r.y - 2}, PointF{r.x + r.w - 6, r.y - 2}, PointF{r.x - 2, r.y + r.h - 6},
                                    PointF{r.x + r.w - 6, r.y + r.h - 6}})
                frame.fill(drawing::rect_path(at.x, at.y, 8, 8), colour);
    }
    if (!locked) return;
    const float m = 0.15f * std::fmin(r.w, r.h);
    const Rgba white{1, 1, 1, 0.7f};
    frame.fill(drawing::rect_path(r.x + 4, r.y + 4 + 0.4f * m, m, 0.6f * m), white);
    frame.stroke(drawing::lock_shackle_path(r.x + 4, r.y + 4, m), drawing::Stroke(white, 2.0f));
}

}  // namespace corvanta::compositor::overlay
