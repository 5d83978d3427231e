/*
 * Draws a speed curve with a dashed average line, a marker at the current progress and two texts
 * above the curve. Every measure derives from the rectangle after it has been enlarged for
 * legibility, so curve, marker and texts stay in proportion. The curve is handed to a static
 * layer, while the average, the marker and the readout are drawn straight to the frame on each
 * call. The marker's height comes from value_at on the same points as the curve, so it sits on the
 * line even when the readout shows the sample's own speed.
 */
#include "compositor/graphs/speed_graph.h"

#include <cmath>
#include <fmt/format.h>
#include <optional>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/graphs/graph_paths.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/widgets/speed_format.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"

namespace corvanta::compositor::drawing::speed_graph {

float value_at(std::span<const telemetry::SparkPoint> p, float x) {
    const std::size_t n = p.size();
    if (n == 0) return 0.0f;
    // Binary search for the first point whose x is not below the wanted one, which needs x
    // ascending. lo ends at 0 before the curve and at n past it; otherwise the points lo - 1 and
    // lo enclose x.
    std::size_t lo = 0, hi = n;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (p[mid].x < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0) return p[0].y;
    if (lo == n) return p[n - 1].y;
    const auto& a = p[lo - 1];
    const auto& b = p[lo];
    if (std::fabs(b.x - a.x) < 0.0001f) return a.y;
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

namespace {

// An unset width draws like Medium.
float width_factor(std::optional<style::MiniMapRouteWidth> w) {
    if (!w) return 1.0f;
    switch (*w) {
        case style::MiniMapRouteWidth::Thin: return 0.65f;
        case style::MiniMapRouteWidth::Medium: return 1.0f;
        case style::MiniMapRouteWidth::Thick: return 1.5f;
        case style::MiniMapRouteWidth::XThick: return 2.2f;
    }
    return 1.0f;
}

std::optional<Rgba> colour_of(const std::optional<std::string>& text) {
    return text ? minimal_text::parse_hex_color(*text) : std::nullopt;
}

}  // namespace

void draw_speed_graph(DrawTarget& frame, const SpeedGraphArgs& given) {
    // The size test is negated so that a NaN width or height is turned away as well.
    if (!given.series || !given.context || !(given.rect.w >= 1.0f && given.rect.h >= 1.0f) || given.series->points.size() < 2)
        return;
    // Too small for its texts to stay legible, the graph grows where it stands so the raised
    // readout stays above the line and clear of the marker.
    SpeedGraphArgs a = given;
    a.rect = legible_layout(frame, given.rect, 0.07f * given.rect.h, plain_font(*given.context));
    const auto [X, Y, W, H] = a.rect;
    const auto& pts = a.series->points;
    const float o = a.opacity;
    // The curve leaves 5% of the width free on each side and 15% of the height above it for the
    // texts: 200 by 100 gives PW = 180 and PH = 85.
    const float L = X + 0.05f * W, PW = W - 2.0f * 0.05f * W, B = Y + H, PH = H - 0.15f * H;
    // Line and marker are sized by M, so a wide, low graph does not get a hairline: 600 by 100
    // gives 200, not 100.
    const float M = std::isnan(H) ? W / 3.0f : std::fmax(H, W / 3.0f);
    static const style::InstanceStyle no_settings;
    const auto& st = a.styles ? *a.styles : no_settings;
    const float k = width_factor(st.speed_graph_line_width);
    const float T = std::fmax(0.006f * H, 1.0f);
    const auto line_colour = colour_of(st.speed_graph_line_color);
    const auto dot_colour = colour_of(st.speed_graph_dot_color);
    const Font font = plain_font(*a.context);
    const std::optional<double> altitude = a.sample ? a.sample->elevation_m : std::nullopt;

    // A chosen line colour gives only its red, green and blue; its own alpha is ignored in favour
    // of the opacity.
    const Rgba lc = line_colour ? Rgba{line_colour->r, line_colour->g, line_colour->b, o} : Rgba{1, 1, 1, 0.85f * o};
    draw_static_layer(frame, StaticLayer::SpeedLine, [&](DrawTarget& target) {
        target.stroke(line_path(pts, L, PW, B, PH), Stroke{lc, std::fmax(0.006f * M, 1.0f) * k, LineCap::Round, LineJoin::Miter});
    });

    // The floor of 0.1 keeps the division below finite for a ride that never moved.
    const double top = std::fmax(a.series->max_value, 0.1);
    if (const auto avg = a.series->average_mps) {
        const float ay = static_cast<float>(static_cast<double>(B) - (*avg / top) * static_cast<double>(PH));
        const float D = std::fmax(0.02f * H, 4.0f);
        // Dash and space are both D long and the last dash is cut at the plot's right end. D is at
        // least 4, so the loop moves on.
        for (float s = L; s < L + PW; s += 2.0f * D)
            frame.stroke(Path::line({s, ay}, {std::fmin(s + D, L + PW), ay}), Stroke{{1, 1, 1, 0.6f * o}, T});
        const auto [value, unit] = speed_unit_label(a.unit, *avg, altitude, a.imperial, true);
        frame.fill_text(make_run(fmt::format("Avg {} {}", value, unit), {L + PW, Y}, {1, 1, 1, 0.8f * o}, 0.07f * H, font,
                                 HAlign::Right, VAlign::Top));
    }

    // At progress 0, outside the range or NaN there is neither marker nor readout.
    if (!(a.progress > 0.0f && a.progress <= 1.0f)) return;
    const float v = value_at(pts, a.progress);
    const PointF m{L + a.progress * PW, B - v * PH};
    frame.stroke(Path::line(m, {m.x, B}), Stroke{{1, 1, 1, 0.5f * o}, T});
    const Rgba outer = dot_colour ? *dot_colour : a.context->accent_color;
    frame.fill(Path::circle(m, 0.025f * M * k), {outer.r, outer.g, outer.b, 0.6f * o * outer.a});
    frame.fill(Path::circle(m, 0.015f * M * k),
               dot_colour ? Rgba{dot_colour->r, dot_colour->g, dot_colour->b, dot_colour->a * o} : Rgba{1, 1, 1, o});
    // Without a measured speed the curve's fraction is scaled back: 0.5 of a max_value of 12 gives
    // 6.
    const double speed = a.sample && a.sample->speed_mps ? *a.sample->speed_mps : a.series->max_value * static_cast<double>(v);
    const auto [value, unit] = speed_unit_label(a.unit, speed, altitude, a.imperial, true);
    frame.fill_text(make_run(fmt::format("{} {}", value, unit), {L, Y}, {1, 1, 1, o}, 0.1f * H, font, HAlign::Left, VAlign::Top));
}

}  // namespace corvanta::compositor::drawing::speed_graph
