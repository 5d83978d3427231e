/*
 * Turns optional angles into two pictures: a ring with a tilting horizon line, and an arc gauge
 * with a moving marker. One helper picks an angle out of a sample and empties unusable numbers, so
 * the drawing functions need only test for a value. Each draws its panel and fixed outline first
 * and then, without its angle, a short message in place of the reading. Sizes are shares of the
 * rectangle or of the radius taken from it, with pixel floors that keep thin strokes visible.
 */
#include "compositor/renders/drone_instruments.h"

#include <cmath>
#include <fmt/format.h>

#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/instrument_shapes.h"
#include "compositor/drawing/shapes.h"
#include "core/numeric.h"

namespace corvanta::compositor::renders {

namespace {
constexpr float kDegrees = 0.017453292f;
using drawing::PointF;
using drawing::times_alpha;
using overlay::draw_centered_text;
}  // namespace

// The pointer to member lets one function read whichever angle the caller names, with the same
// checks for each.
std::optional<double> drone_angle(const telemetry::TelemetryPoint* sample,
                                  std::optional<double> telemetry::DroneTelemetry::*field) {
    if (!sample || !sample->drone) return std::nullopt;
    const auto v = (*sample->drone).*field;
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::string three_digit_heading(double degrees) {
    double f = std::fmod(degrees, 360.0);
    if (f < 0) f += 360.0;
    // The modulo has to follow the rounding: 359.6 rounds to 360 and must read 000. An angle of
    // -90 has become 270 by here.
    const std::int64_t d = ((round_half_away_i64(f) % 360) + 360) % 360;
    return fmt::format("{:03}", d);
}

void draw_attitude_instrument(drawing::DrawTarget& frame, const drawing::RectF& r, float o,
                              const drawing::OverlayTextContext& ctx, bool background, std::optional<double> pitch,
                              std::optional<double> roll) {
    overlay::draw_panel(frame, r, o, ctx, background);
    const PointF c{r.x + r.w / 2, r.y + r.h / 2};
    const float R = 0.38f * std::fmin(r.w, r.h);
    frame.stroke(drawing::Path::circle(c, R),
                 drawing::Stroke(times_alpha(ctx.secondary_text_color, 0.55f * o), std::fmax(0.035f * R, 1.0f)));
    // Both angles are needed, since the horizon line takes its height from pitch and its tilt from
    // roll.
    if (!pitch || !roll) {
        draw_centered_text(frame, c, "No attitude", 0.11f * r.h, ctx.secondary_text_color, o * 0.8f);
        return;
    }
    const float rad = static_cast<float>(*roll) * kDegrees;
    // A pitch of 15 gives 0.5 and so 0.29 R; from 30 degrees on the line stays at 0.58 R, inside
    // the ring, while the text still shows the full pitch.
    const float offset = clamp_to(static_cast<float>(*pitch) / 30.0f, -1.0f, 1.0f) * 0.58f * R;
    const float y0 = c.y + offset;  // a positive pitch moves the horizon down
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

void draw_gimbal_instrument(drawing::DrawTarget& frame, const drawing::RectF& r, float o, const drawing::OverlayTextContext& ctx,
                            bool background, std::optional<double> pitch, std::optional<double> yaw, float arc_start_deg) {
    overlay::draw_panel(frame, r, o, ctx, background);
    const PointF c{r.x + r.w / 2, r.y + 0.58f * r.h};
    // The height counts for a quarter more than it measures, as the arc has no lower half: 160 by
    // 100 gives 0.36 * 125 = 45.
    const float R = 0.36f * std::fmin(r.w, 1.25f * r.h);
    const drawing::Path track = drawing::PathBuilder().arc(c, R, arc_start_deg * kDegrees, -40.0f * kDegrees).build();
    frame.stroke(track, drawing::Stroke(times_alpha(ctx.secondary_text_color, 0.35f * o), std::fmax(0.08f * R, 2.0f)));
    if (!pitch) {
        draw_centered_text(frame, {c.x, r.y + r.h / 2}, "No gimbal", 0.14f * r.h, ctx.secondary_text_color, o * 0.8f);
        return;
    }
    // -90 at the left end of the marker's travel, +30 at the right end
    const float t = clamp_to(static_cast<float>((*pitch + 90.0) / 120.0), 0.0f, 1.0f);
    // Travel runs from -140 to -40 degrees, above the centre because y grows downwards. A level
    // gimbal, pitch 0, gives t = 0.75 and -65 degrees. The start is fixed here and does not follow
    // arc_start_deg.
    const float angle = (-140.0f + 100.0f * t) * kDegrees;
    frame.fill(drawing::Path::circle({c.x + R * std::cos(angle), c.y + R * std::sin(angle)}, std::fmax(0.09f * R, 3.0f)),
               times_alpha(ctx.text, o));
    draw_centered_text(frame, {c.x, r.y + 0.45f * r.h}, fmt::format("{:+.1f}\u00b0", *pitch), 0.22f * r.h, ctx.text, o);
    const std::string bottom = yaw ? "YAW " + three_digit_heading(*yaw) + "\u00b0" : std::string("GIMBAL");
    draw_centered_text(frame, {c.x, r.y + 0.78f * r.h}, bottom, 0.09f * r.h, ctx.secondary_text_color, o * 0.85f);
}

}  // namespace corvanta::compositor::renders
