/*
 * Draws the power graph in the look the arguments ask for and supplies the interpolation that
 * places the playhead on the line. draw_power_graph checks the rectangle and the context, then
 * hands over to one look; the looks themselves read the context without testing it. Modern and
 * gradient share the Plot geometry and draw_area_and_line, which plot watts against the scale,
 * while editorial plots the points' stored y. The columns, line and tick scale go through static
 * layers, and what follows the playhead is drawn over them afterwards.
 */
#include "compositor/graphs/power_graph.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <string>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/graphs/graph_paths.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing::power_graph {

namespace zones {

// Finds the first point at or after x by binary search and interpolates from the point before it,
// so the points must be in ascending x. Between 100 W at 0.25 and 200 W at 0.75, x = 0.5 gives t =
// 0.5 and 150 W.
PowerSample sample_at(std::span<const telemetry::PowerSparkPoint> p, float x) {
    const std::size_t n = p.size();
    if (n == 0) return {0, 0.0f};
    if (n == 1) return {p[0].watts, p[0].y};
    std::size_t lo = 0, hi = n;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        // Strictly greater, so an x that falls on a point ends at that point, and at the first of
        // several sharing the same x.
        if (x > p[mid].x)
            lo = mid + 1;
        else
            hi = mid;
    }
    // These two exits also keep lo - 1 and lo within the span for the code below.
    if (lo == 0) return {p[0].watts, p[0].y};
    if (lo == n) return {p[n - 1].watts, p[n - 1].y};
    const auto& a = p[lo - 1];
    const auto& b = p[lo];
    // Points that nearly coincide would make the division below blow up, so the left one is taken
    // as it is.
    if (std::fabs(b.x - a.x) < 0.0001f) return {a.watts, a.y};
    const float t = (x - a.x) / (b.x - a.x);
    const float w = static_cast<float>(a.watts) + (static_cast<float>(b.watts) - static_cast<float>(a.watts)) * t;
    // y is interpolated separately and not worked out from the watts, because the editorial look
    // draws by it.
    return {saturating_cast<std::uint16_t>(w), a.y + (b.y - a.y) * t};
}

}  // namespace zones

namespace {

using zones::ftp_of;
using zones::zone_of;

// The start of the ride counts as no position: 0 hides the marker, while 1 still shows it at the
// right end.
bool marker_shown(float p) { return p > 0.0f && p <= 1.0f; }

// Prefers the sample's own power, and falls back to the series when there is no sample or it
// carries no power. The test is for presence, so a recorded 0 W is shown as 0.
std::uint16_t readout_watts(const PowerGraphArgs& a, std::uint16_t series_watts) {
    if (a.sample && a.sample->power_w) return *a.sample->power_w;
    return series_watts;
}

// Rejects what no look can draw: "Load telemetry" without a series, `short_text` with one point.
bool has_line(DrawTarget& frame, const PowerGraphArgs& a, std::string_view short_text) {
    // Must come before the size check, which reads through the pointer.
    if (!a.series) {
        draw_centered_message(frame, a.rect, "Load telemetry", a.opacity, *a.context);
        return false;
    }
    if (a.series->points.size() < 2) {
        draw_centered_message(frame, a.rect, short_text, a.opacity, *a.context);
        return false;
    }
    return true;
}

// Plot geometry shared by the modern and gradient looks: heights from watts over the scale.
struct Plot {
    // `base` is the y of the bottom edge and `height` reaches up from it, so `top` + `height` has
    // to equal `base`. The looks fill this by position, which makes the field order matter.
    float left, width, top, height, base, scale;
    [[nodiscard]] float px(float x) const { return left + x * width; }
    // y grows downwards, so power is subtracted from the base: with base 100, height 85 and scale
    // 1400, 700 W lands at 57.5. Power above the scale stays at the top of the plot. The scale
    // must not be zero.
    [[nodiscard]] float py(std::uint16_t w) const { return base - std::fmin(static_cast<float>(w) / scale, 1.0f) * height; }
};

// Fills one sloped area between each pair of neighbouring points, down to the base. The area takes
// the zone of its left point, so a colour changes at a point and not where the line crosses a zone
// limit.
void fill_columns(DrawTarget& frame, const PowerGraphArgs& a, const Plot& plot, float alpha_factor) {
    const auto& pts = a.series->points;
    const auto ftp = ftp_of(*a.series);
    const Rgba accent = a.context->accent_color;
    for (std::size_t j = 1; j < pts.size(); ++j) {
        const auto& s0 = pts[j - 1];
        const auto& s1 = pts[j];
        Rgba c = ftp ? zone_of(s0.watts, *ftp).colour : accent;
        // Multiplied, so the alpha of the zone or accent colour still counts.
        c.a *= alpha_factor * a.opacity;
        frame.fill(segment_area_path(plot.px(s0.x), plot.base, plot.py(s0.watts), plot.px(s1.x), plot.py(s1.watts)), c);
    }
}

}  // namespace

void draw_power_graph(DrawTarget& frame, const PowerGraphArgs& a) {
    // Written as a negated test so that a NaN size is turned away along with sizes below 1.
    if (!(a.rect.w >= 1.0f && a.rect.h >= 1.0f) || !a.context) return;
    using enum style::PowerGraphStyle;
    switch (a.style) {
        case GradientFill: return draw_power_graph_gradient(frame, a);
        case Editorial: return draw_power_graph_editorial(frame, a);
        case SegmentedLed: return draw_segmented_led(frame, a);
        case Cyberpunk: return draw_power_graph_cyberpunk(frame, a);
        // Modern and minimal look alike.
        case Modern:
        case Minimal: break;
    }
    draw_power_graph_modern(frame, a);
}

namespace {

// Columns under the line, the line, and the playhead's place and colour when it is on the graph.
struct Marker {
    float x, y;
    std::uint16_t watts;
    Rgba colour;
};
// Expects has_line to have passed. Returns nothing when the playhead is off the graph, which the
// callers take as the end of their drawing.
std::optional<Marker> draw_area_and_line(DrawTarget& frame, const PowerGraphArgs& a, const Plot& plot, float column_alpha,
                                         float line_alpha) {
    const auto& pts = a.series->points;
    // The columns and the line stay put; only the marker and its text move.
    draw_static_layer(frame, StaticLayer::PowerArea, [&](DrawTarget& target) {
        // Nothing drawn in here may depend on the progress; whatever follows the playhead belongs
        // after the layer.
        fill_columns(target, a, plot, column_alpha);
        target.stroke(
            line_path(pts, a.scale, plot.left, plot.width, plot.top, plot.height),
            Stroke{{1, 1, 1, line_alpha * a.opacity}, std::fmax(0.006f * a.rect.h, 1.0f), LineCap::Round, LineJoin::Miter});
    });
    if (!marker_shown(a.progress)) return std::nullopt;
    // The marker uses the series value even when the sample has its own power, so the dot sits on
    // the drawn line.
    const auto w = zones::sample_at(pts, a.progress).watts;
    const auto ftp = ftp_of(*a.series);
    return Marker{plot.px(a.progress), plot.py(w), w, ftp ? zone_of(w, *ftp).colour : a.context->accent_color};
}

}  // namespace

void draw_power_graph_modern(DrawTarget& frame, const PowerGraphArgs& a) {
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity;
    // The top 15% is left free for the readout. The scale is raised to at least 1 because Plot::py
    // divides by it.
    const Plot plot{x + 0.05f * w, 0.9f * w, y + 0.15f * h,
                    0.85f * h,     y + h,    static_cast<float>(std::max<std::uint16_t>(a.scale, 1))};
    if (!has_line(frame, a, "No power data")) return;
    const auto marker = draw_area_and_line(frame, a, plot, 0.35f, 0.85f);
    if (!marker) return;
    const auto [mx, my, wp, m] = *marker;
    const float lw = std::fmax(0.006f * h, 1.0f);
    frame.stroke(Path::line({mx, my}, {mx, plot.base}), Stroke{{1, 1, 1, 0.5f * o}, lw});
    // The tinted halo goes first and the smaller white dot covers its middle.
    frame.fill(Path::circle({mx, my}, 0.025f * h), {m.r, m.g, m.b, 0.6f * o * m.a});
    frame.fill(Path::circle({mx, my}, 0.015f * h), {1, 1, 1, o});
    if (!a.show_watts) return;
    const auto text = fmt::format("{}W", readout_watts(a, wp));
    if (a.watts_position == style::PowerGraphWattsPosition::TopLeft) {
        const float size = 0.1f * h;
        frame.fill_text(make_run(text, {plot.left + 0.01f * w, plot.top - 0.04f * size}, {1, 1, 1, o}, size, default_font(),
                                 HAlign::Left, VAlign::Top));
    } else {
        // Beside the marker the text is smaller than in the corner, and its bottom edge is held
        // above the halo: the lift is 0.05 of the height, the halo's radius 0.025.
        const float size = 0.07f * h;
        frame.fill_text(make_run(text, {mx, my - 0.05f * h - 0.04f * size}, {1, 1, 1, o}, size, default_font(), HAlign::Center,
                                 VAlign::Bottom));
    }
}

void draw_power_graph_gradient(DrawTarget& frame, const PowerGraphArgs& given) {
    // Too small for its readout and zone to stay legible, the graph grows where it stands so the
    // raised texts keep apart and above the line.
    PowerGraphArgs a = given;
    a.rect = legible_layout(frame, given.rect, 0.07f * given.rect.h, default_font());
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity;
    // Painted before the data check, so a message for missing data also gets the dark background.
    if (a.dark_background) frame.fill(Path::rectangle(a.rect), {0, 0, 0, 0.55f * o});
    if (!has_line(frame, a, "No power data")) return;
    const Plot plot{x + 0.02f * w, 0.96f * w, y + 0.12f * h,
                    0.88f * h,     y + h,     static_cast<float>(std::max<std::uint16_t>(a.scale, 1))};
    const float lw = std::fmax(0.006f * h, 1.0f);
    const auto marker = draw_area_and_line(frame, a, plot, 0.5f, 0.9f);
    if (!marker) return;
    const auto [mx, my, mw, m] = *marker;
    const auto ftp = ftp_of(*a.series);
    // Dash length, with gaps of the same size: 6 at a height of 300. The minimum of 4 also
    // guarantees that the loop below advances.
    const float d = std::fmax(0.02f * h, 4.0f);
    // The dashes run from the dot down to the base, and the last one is cut off there.
    for (float y0 = my; y0 < plot.base; y0 += 2.0f * d)
        frame.stroke(Path::line({mx, y0}, {mx, std::fmin(y0 + d, plot.base)}), Stroke{{1, 1, 1, 0.4f * o}, lw});
    // Four overlapping discs stand in for a radial glow: their alpha factors fall from 0.375
    // through 0.25 and 0.125 to 0 at the rim, and the overlap makes the centre strongest.
    for (const float t : {0.25f, 0.5f, 0.75f, 1.0f})
        frame.fill(Path::circle({mx, my}, 0.08f * h * t), {m.r, m.g, m.b, (1.0f - t) * 0.5f * o * m.a});
    frame.fill(Path::circle({mx, my}, 0.05f * h), {m.r, m.g, m.b, 0.7f * o * m.a});
    frame.fill(Path::circle({mx, my}, 0.03f * h), {1, 1, 1, o});
    if (a.show_watts) {
        const auto text = fmt::format("{}W", readout_watts(a, mw));
        TextRun run = a.watts_position == style::PowerGraphWattsPosition::TopLeft
                          ? make_run(text, {x + 0.03f * w, y + 0.018f * h - 0.04f * 0.11f * h}, {1, 1, 1, o}, 0.11f * h,
                                     default_font(), HAlign::Left, VAlign::Top)
                          : make_run(text, {mx, my - 0.07f * h - 0.04f * 0.07f * h}, {1, 1, 1, o}, 0.07f * h, default_font(),
                                     HAlign::Center, VAlign::Bottom);
        // A dark copy one unit right and down, drawn first so that the readout lies over it.
        TextRun shadow = run;
        shadow.position = {run.position.x + 1.0f, run.position.y + 1.0f};
        shadow.colour = {0, 0, 0, 0.4f * o};
        frame.fill_text(shadow);
        frame.fill_text(run);
    }
    if (a.show_zone && ftp) {
        // The zone belongs to the series value at the marker, so it can differ from the zone of
        // the watts in the readout.
        const auto& z = zone_of(mw, *ftp);
        frame.fill_text(make_run(fmt::format("Z{} {}", z.number, z.name), {x + 0.97f * w, y + 0.018f * h - 0.04f * 0.07f * h},
                                 {z.colour.r, z.colour.g, z.colour.b, 0.85f * o}, 0.07f * h, default_font(), HAlign::Right,
                                 VAlign::Top));
    }
}

// Draws a thin line over a ruler of ticks, with the label, number and outline styles taken from
// the text theme. It does not use the `scale` argument, since heights come from each point's y.
void draw_power_graph_editorial(DrawTarget& frame, const PowerGraphArgs& a) {
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity;
    if (!a.series || a.series->points.size() < 2) return draw_centered_message(frame, a.rect, "Load telemetry", o, *a.context);
    const auto& pts = a.series->points;
    const float left = x + 0.012f * w, right = x + 0.988f * w, pw = 0.976f * w;
    const float top = y + 0.06f * h, baseline = y + 0.7f * h, ph = 0.64f * h;
    // Kept between 1.25 and 3; a height of 100 gives 2.4. The other stroke widths derive from it,
    // each with its own minimum.
    const float lw = std::fmin(3.0f, std::fmax(1.25f, 0.024f * h));
    const auto theme = a.context->text_theme ? *a.context->text_theme : minimal_text::MinimalTextTheme::make_default();
    const auto ts = theme.resolve_overlay_style(layout::OverlayType::PowerGraph, std::nullopt, false);
    const Rgba label = ts.label_color, number = ts.number_color, accent = a.context->accent_color;
    // A y of 0 sits 12% of the plot height above the baseline and a y of 1 at 92%, so the line
    // touches neither the ruler nor the top. Line and marker both use this, which keeps the dot on
    // the line.
    auto height_of = [&](float v) { return baseline - (0.12f + 0.8f * clamp_to(v, 0.0f, 1.0f)) * ph; };
    // Takes its target as a parameter so that the same drawing can go into the static layer or,
    // when the layer call returns false, straight to the frame.
    const auto scale_and_line = [&](DrawTarget& target) {
        target.stroke(Path::line({left, baseline}, {right, baseline}),
                      Stroke{{label.r, label.g, label.b, 0.42f * o * label.a}, std::fmax(0.55f * lw, 1.0f)});
        // About one tick interval per 25 units of width: 1000 gives 40, while 300 would give 12
        // and is raised to 16.
        const int n = clamp_to(round_half_away_i32(w / 25.0f), 16, 96);
        for (int i = 0; i <= n; ++i) {
            const float tx = left + static_cast<float>(i) / static_cast<float>(n) * pw;
            // Every fifth tick, starting with the first, is longer and stronger.
            const bool major = i % 5 == 0;
            const float factor = major ? 0.55f : 0.3f;
            target.stroke(Path::line({tx, baseline + 0.05f * h}, {tx, baseline + (major ? 0.22f : 0.14f) * h}),
                          Stroke{{label.r, label.g, label.b, factor * o * label.a}, std::fmax(0.45f * lw, 1.0f)});
        }
        PathBuilder line;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const PointF q{left + clamp_to(pts[i].x, 0.0f, 1.0f) * pw, height_of(pts[i].y)};
            if (i == 0)
                line.move_to(q);
            else
                line.line_to(q);
        }
        target.stroke(std::move(line).build(), Stroke{times_alpha(accent, o), lw, LineCap::Round, LineJoin::Miter});
    };
    // The scale and the whole ride's line stay put while the playhead moves: kept with their casing.
    if (!draw_static_layer_whole(frame, StaticLayer::PowerScale, {x - lw, y - lw, w + 2.0f * lw, h + 2.0f * lw}, scale_and_line))
        scale_and_line(frame);
    // Unlike the other looks, progress beyond 1 is pinned to the right end instead of hiding the
    // marker.
    const float p = clamp_to(a.progress, 0.0f, 1.0f);
    if (!(p > 0.0f)) return;
    const auto s = zones::sample_at(pts, p);
    const float mx = left + p * pw, my = height_of(s.y);
    // Drawn before the dot, which covers the stretch of this line around the point; its lower end
    // reaches into the ticks.
    frame.stroke(Path::line({mx, my - 0.08f * h}, {mx, baseline + 0.18f * h}),
                 Stroke{{number.r, number.g, number.b, 0.92f * o * number.a}, std::fmax(0.85f * lw, 1.5f)});
    frame.fill(Path::circle({mx, my}, 0.075f * h), {number.r, number.g, number.b, o * number.a});
    frame.fill(Path::circle({mx, my}, 0.043f * h), times_alpha(accent, o));
    if (!a.show_watts) return;
    const bool top_left = a.watts_position == style::PowerGraphWattsPosition::TopLeft;
    const TextRun run =
        make_run(fmt::format("{} W", readout_watts(a, s.watts)), top_left ? PointF{left, top} : PointF{mx, my - 0.12f * h},
                 {number.r, number.g, number.b, number.a * o}, std::fmax(0.16f * h, 9.0f), ts.number_font,
                 top_left ? HAlign::Left : HAlign::Center, VAlign::Bottom);
    // The outline is stroked before the fill so that the glyphs cover its inner half. Its width
    // applies unchanged at a height of 220, doubles at 440 and never drops below 0.5.
    if (ts.outline_enabled && ts.outline_width > 0.0f) {
        const Rgba oc = ts.outline_color;
        frame.stroke_text_outlines(
            run,
            Stroke{
                {oc.r, oc.g, oc.b, oc.a * o}, std::fmax(ts.outline_width * h / 220.0f, 0.5f), LineCap::Round, LineJoin::Round});
    }
    frame.fill_text(run);
}

}  // namespace corvanta::compositor::drawing::power_graph
