#include "compositor/graphs/elevation_profile.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/static_layers.h"
#include "compositor/graphs/elevation_windowing.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing::elevation {

float scaled_height(float v, float pivot, float elevation_scale) {
    const float r = clamp_to((v - pivot) * elevation_scale + pivot, 0.0f, 1.0f);
    return std::isnan(r) ? 0.0f : r;
}

namespace {

bool is_break(const telemetry::ElevationSparkline& p, std::size_t i) {
    return std::binary_search(p.breaks.begin(), p.breaks.end(), i);
}

}  // namespace

void profile_path(DrawTarget& frame, const telemetry::ElevationSparkline& profile, const PlotArea& plot, Rgba base,
                  float line_width, float elevation_scale, float pivot, std::optional<ProfileSplit> split) {
    const auto& pts = profile.points;
    if (pts.size() < 2) return;
    auto at = [&](float x, float y) {
        return PointF{plot.left + x * plot.width,
                      plot.top + plot.height - scaled_height(y, pivot, elevation_scale) * plot.height};
    };
    const Stroke stroke_base{base, line_width, LineCap::Round, LineJoin::Miter};
    const auto whole = [&] {
        PathBuilder b;
        b.move_to(at(pts[0].x, pts[0].y));
        for (std::size_t i = 1; i < pts.size(); ++i) {
            if (is_break(profile, i))
                b.move_to(at(pts[i].x, pts[i].y));
            else
                b.line_to(at(pts[i].x, pts[i].y));
        }
        return std::move(b).build();
    };
    if (!split) {
        frame.stroke(whole(), stroke_base);
        return;
    }
    const float s = split->fraction;
    // On pixels the line is drawn whole in each style, both kept, the played one left of the
    // playhead and the rest right of it; past a miter's reach and the casing nothing is drawn.
    const float x = plot.left + s * plot.width;
    const float m = 2.0f * line_width + legible_px(8.0f);
    const RectF reach{plot.left - m, plot.top - m, plot.width + 2.0f * m, plot.height + 2.0f * m};
    const Path line = whole();
    const Stroke stroke_played{split->played, line_width, LineCap::Round, LineJoin::Miter};
    if (draw_static_layer_between(frame, StaticLayer::PlayedLine, reach.x, x, reach,
                                  [&](DrawTarget& t) { t.stroke(line, stroke_played); })) {
        draw_static_layer_between(frame, StaticLayer::RestLine, x, reach.x + reach.w, reach,
                                  [&](DrawTarget& t) { t.stroke(line, stroke_base); });
        return;
    }
    const PointF q = at(s, windowing::sample_at(profile, s));
    // k: the first point at or past the playhead.
    std::size_t k = 0;
    while (k < pts.size() && pts[k].x < s) ++k;
    const bool gap_at_playhead = k < pts.size() && k > 0 && is_break(profile, k);

    PathBuilder played;
    played.move_to(at(pts[0].x, pts[0].y));
    for (std::size_t i = 1; i < pts.size() && pts[i].x < s; ++i) {
        if (is_break(profile, i))
            played.move_to(at(pts[i].x, pts[i].y));
        else
            played.line_to(at(pts[i].x, pts[i].y));
    }
    if (!gap_at_playhead) played.line_to(q);
    frame.stroke(std::move(played).build(), stroke_played);

    PathBuilder rest;
    bool started = !gap_at_playhead;
    if (started) rest.move_to(q);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (!(pts[i].x > s)) continue;
        const PointF p = at(pts[i].x, pts[i].y);
        if (!started || is_break(profile, i))
            rest.move_to(p);
        else
            rest.line_to(p);
        started = true;
    }
    frame.stroke(std::move(rest).build(), stroke_base);
}

void draw_gradient_fill_marker(DrawTarget& frame, const RectF& rect, const telemetry::ElevationSparkline& profile,
                               const PlotArea& plot, float progress, const std::optional<telemetry::TelemetryPoint>& sample,
                               float opacity, const ElementStyleContext& style, bool imperial, float elevation_scale,
                               float pivot) {
    if (!(progress > 0.0f && progress <= 1.0f)) return;
    const float H = rect.h;
    const float mx = plot.left + plot.width * progress;
    const float my =
        plot.top + plot.height - scaled_height(windowing::sample_at(profile, progress), pivot, elevation_scale) * plot.height;
    frame.stroke(Path::line({mx, my}, {mx, plot.top + plot.height}),
                 Stroke{{1, 1, 1, 0.5f * opacity}, std::fmax(0.006f * H, 1.0f)});
    frame.fill(Path::circle({mx, my}, 0.03f * H), {1, 1, 1, opacity});
    frame.fill(Path::circle({mx, my}, 0.018f * H), times_alpha(style.accent_color, opacity));
    if (sample && sample->elevation_m) {
        const double v = *sample->elevation_m * (imperial ? 3.28084 : 1.0);
        const auto label = fmt::format("{} {}", round_half_away_i64(v), imperial ? "ft" : "m");
        TextRun run =
            make_run(label, {mx, my - 0.07f * H}, {1, 1, 1, opacity}, 0.1f * H, default_font(), HAlign::Center, VAlign::Bottom);
        // A label spans more of the profile than the marker's rise clears (the more so when drawn
        // larger to stay legible): it stands above the line's highest point under it and beside
        // its ends, a reader's gap past the line's half stroke and both casings. Beside the ends
        // too: on a valley's steep side the stroke and casing reach sideways into the label's.
        if (plot.width > 0.0f) {
            // Centred over a marker near the ride's start or end, the label ran past the plate's
            // side: it slides along to keep a reader's gap inside it (centred on a plate too narrow).
            if (const auto ink = readable_ink(run)) {
                const float side = legible_px(2.0f * Casing{}.reach + 4.0f);
                const float lo = rect.x + side, hi = rect.x + rect.w - side;
                if (ink->w > hi - lo)
                    run.position.x += rect.x + 0.5f * rect.w - (ink->x + 0.5f * ink->w);
                else if (ink->x < lo)
                    run.position.x += lo - ink->x;
                else if (ink->x + ink->w > hi)
                    run.position.x += hi - (ink->x + ink->w);
            }
            const float cx = run.position.x;
            const float clear = 0.006f * H + legible_px(2.0f * Casing{}.reach + 4.0f) + 1.0f;
            const float half = 0.5f * readable_width(run) + clear;
            float top = my;
            for (float x = std::fmax(cx - half, plot.left); x <= std::fmin(cx + half, plot.left + plot.width); x += 1.0f) {
                const float t = (x - plot.left) / plot.width;
                top = std::fmin(top, plot.top + plot.height -
                                         scaled_height(windowing::sample_at(profile, t), pivot, elevation_scale) * plot.height);
            }
            run.position.y = std::fmin(run.position.y, top - clear);
            // Lifted that far (on a narrow file, drawn larger) it came to straddle the top edge of
            // the element's plate, or to stand so close under it that the edge ran into the tops of
            // its letters ("ft" a pixel under it), or so close over it that its rim met the edge:
            // it stands clear above it instead.
            const float under_edge = rect.y + legible_px(2.0f) + 1.0f;
            const float over_edge = legible_px(2.0f * Casing{}.reach + 4.0f);
            if (const auto ink = readable_ink(run); ink && ink->y < under_edge && ink->y + ink->h > rect.y - over_edge)
                run.position.y -= ink->y + ink->h - rect.y + over_edge;
        }
        frame.fill_text(run);
    }
}

}  // namespace corvanta::compositor::drawing::elevation
