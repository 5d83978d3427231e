// One 40 px row per telemetry track (trims, speed sparkline, drift), or the legacy track, or
// the invitation to import one.
#include <cmath>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/path.h"
#include "compositor/drawing/timeline_shapes.h"
#include "core/numeric.h"
#include "ui/timeline/drawing.h"
#include "ui/timeline/paint.h"

namespace corvanta::ui::timeline {

using compositor::drawing::PointF;
using compositor::drawing::Stroke;

namespace {

// The backing band behind a row, painted first so that the bars, which leave 4 px free above and
// below, stand on it.
constexpr Rgba k_band{0.12f, 0.12f, 0.13f, 1};
constexpr Rgba k_spark{1, 1, 1, 0.4f};

// Multiplies the colour channels by k and caps each at 1, while a replaces the alpha instead of
// scaling it. A red of 0.9 at k 1.15 would reach 1.035 and is held at 1.
Rgba scaled(Rgba c, float k, float a) {
    return {std::fmin(c.r * k, 1.0f), std::fmin(c.g * k, 1.0f), std::fmin(c.b * k, 1.0f), a};
}

// 1.1 x the top speed in km/h, or 1.1 x 50 when the summary has none.
double speed_scale(const std::optional<telemetry::TrackSummary>& s) {
    return 1.1 * (s && s->max_speed_kmh ? *s->max_speed_kmh : 50.0);
}

// A trimmed head or tail: [a, b] cut to the canvas.
void trimmed_part(DrawTarget& f, float a, float b, float y, float W, Rgba colour) {
    // A part that starts at or beyond the right edge is dropped here. One that ends left of the
    // canvas fails left < right below, because left is raised to 0.
    if (a >= W) return;
    const float left = std::fmax(a, 0.0f), right = std::fmin(b, W);
    if (left < right) paint::rect(f, left, y, right - left, 32, colour);
}

// The sparkline from its row's image, drawn into a fresh image when the row changed.
template <class Points>
void draw_layered(DrawTarget& f, SparklineLayers* layers, std::size_t i, const SparklineLayers::Key& key, Points points) {
    // The row index doubles as the layer index, so the list grows to fit i. It is not shrunk here,
    // and a slot that now serves a different row is caught by the key check.
    if (layers->layers.size() <= i) layers->layers.resize(i + 1);
    SparklineLayers::Layer& layer = layers->layers[i];
    // The image starts on a whole unit one above the curve's highest point and is 31 tall, which
    // leaves room for the stroke around a curve 28 high. A left of 10.4 and a right of 50.2 give
    // x0 10 and w 51 - 10 + 2 = 43.
    const float x0 = std::floor(key.left), top = std::floor(key.y + 7);
    const float w = std::ceil(key.right) - x0 + 2, h = 31;
    const float s = key.device_scale > 0 ? key.device_scale : 1.0f;
    // Empty pixels mean a new slot or a failed wrap, and both have to be drawn even if the key
    // matches.
    if (!(layer.key == key) || layer.pixels.empty()) {
        layer.key = key;
        layer.width = ceil_sat_i32(w * s);
        layer.height = ceil_sat_i32(h * s);
        // Four zero bytes per pixel make the image start fully transparent, so the bar beneath
        // shows around the curve.
        layer.pixels.assign(
            static_cast<std::size_t>(std::max(0, layer.width)) * static_cast<std::size_t>(std::max(0, layer.height)) * 4, 0);
        auto frame = compositor::drawing::PreviewFrame::wrap(layer.pixels.data(), static_cast<std::uint32_t>(layer.width),
                                                             static_cast<std::uint32_t>(layer.height),
                                                             static_cast<std::uint32_t>(layer.width) * 4);
        if (!frame) {
            // The key is already stored, so the pixels have to go. Otherwise the next draw would
            // take this blank image for a finished one.
            layer.pixels.clear();
            return;
        }
        frame->set_device_scale(s);
        std::vector<PointF> pts = points();
        // The points arrive in canvas coordinates, while the image has its own origin at (x0,
        // top).
        for (PointF& p : pts) p = {p.x - x0, p.y - top};
        frame->stroke(compositor::drawing::speed_trace_path(pts), Stroke(k_spark, 1));
        (void)frame->pixels();
    }
    const compositor::drawing::ImageRef image{
        layer.pixels.data(), static_cast<std::uint32_t>(layer.width), static_cast<std::uint32_t>(layer.height),
        static_cast<std::uint32_t>(layer.width) * 4, compositor::drawing::PixelFormat::Bgra8Premultiplied};
    compositor::drawing::ImageOptions options;
    options.filter = compositor::drawing::ImageFilter::Nearest;
    // The size is the rounded pixel count over s, not w, so the image is not squeezed: w 43 at
    // scale 1.25 rounds 53.75 up to 54 pixels, which cover 43.2 units.
    f.draw_image(image, {x0, top, static_cast<float>(layer.width) / s, static_cast<float>(layer.height) / s}, options);
}

// Trims count from the track's own start, so the body runs from o + p to o + q and the whole track
// from o to o + d. Offset 10, duration 60 and trims 5 and 50 give a dim head at 10 to 15 s, the
// body at 15 to 60 and a dim tail at 60 to 70. Later calls paint over earlier ones, which puts the
// curve on the fill and the drift marks and brackets on the curve.
void track_row(const TimelineCanvas& c, DrawTarget& f, float W, const TimelineInteraction& in, std::size_t i,
               SparklineLayers* layers, float device_scale) {
    const auto& row = c.telemetry_tracks[i];
    const float y = c.bands().T + 40.0f * static_cast<float>(i);
    const double o = row.offset, d = row.duration, p = row.trim_start, q = row.trim_end;
    const Rgba c0 = row.colour;
    // A disabled row has its channels and alpha halved. The trimmed colour builds on this one, so
    // there a disabled row ends at 0.2 of its own colour.
    const Rgba col = row.enabled ? c0 : Rgba{c0.r * 0.5f, c0.g * 0.5f, c0.b * 0.5f, 0.5f};
    const Rgba trimmed{col.r * 0.4f, col.g * 0.4f, col.b * 0.4f, 0.5f};
    paint::rect(f, 0, y, W, 40, k_band);
    if (c.x_of(o + p) > 0 && p > 0) trimmed_part(f, c.x_of(o), c.x_of(o + p), y + 4, W, trimmed);
    const float left = std::fmax(c.x_of(o + p), 0.0f);
    const float right = std::fmin(c.x_of(o + q), W);  // NaN gives W
    // When the body is off the canvas, its drift marks and brackets are skipped with it. The
    // trimmed tail and the disabled label come after this block and are still considered.
    if (right > left) {
        Rgba fill = col;
        // Dragging the row wins over dragging a trim handle, and both win over selection. These
        // fills are opaque, so a disabled row loses its half alpha while one of them applies.
        if (in.track_drag && in.track_drag->row == i)
            fill = {0.95f, 0.6f, 0.35f, 1};
        else if (in.track_trim_drag && in.track_trim_drag->handle.row == i)
            fill = {0.95f, 0.6f, 0.45f, 1};
        else if (row.selected)
            fill = scaled(col, 1.15f, 1);
        paint::rect(f, left, y + 4, right - left, 32, fill);
        if (c.telemetry_tracks.size() > 1) {
            const float e0 = c.x_of(o + p), e1 = c.x_of(o + q);
            // The edge lines use the real trim positions, not the clipped ones, so a body that
            // runs past the canvas gets no line at the canvas border.
            if (e0 >= 0 && e0 <= W) paint::rect(f, e0, y + 4, 2, 32, scaled(col, 1.4f, 1));
            if (e1 >= 0 && e1 <= W) paint::rect(f, e1 - 2, y + 4, 2, 32, scaled(col, 1.4f, 1));
        }
        if (row.track && d > 0 && right - left >= 10) {
            const double m = speed_scale(row.summary);
            // One point per 2 px of visible bar, so 100 px give 50 points.
            const auto n = static_cast<std::size_t>(std::floor((right - left) * 0.5f));
            // A summary with a top speed of 0 makes m 0, and this test keeps the speeds below from
            // being divided by it. With n above 1 the division by n - 1 holds too.
            if (m > 0 && n > 1) {
                const SparklineLayers::Key key{row.track.get(), d, m, left, right, y, device_scale};
                // Kept as a function so that the track is sampled only when the curve is really
                // drawn: draw_layered skips the call while the row's key is unchanged.
                auto sparkline = [&, n, m] {
                    std::vector<PointF> pts;
                    pts.reserve(n);
                    for (std::size_t k = 0; k < n; ++k) {
                        const double u = static_cast<double>(k) / static_cast<double>(n - 1);
                        const auto s = row.track->sample_at(u * d);
                        const double v = s && s->speed_mps ? *s->speed_mps * 3.6 : 0.0;
                        // Speed 0 lies at y + 36 and speed m at y + 8. A top speed of 100 km/h
                        // gives m 110, so its peak rises 28 * 100 / 110, about 25.5 px. Faster
                        // samples are held at the top, and a sample without a speed counts as 0.
                        pts.push_back({left + to_f32(u) * (right - left), y + 36 - 28 * to_f32(std::fmin(v / m, 1.0))});
                    }
                    return pts;
                };
                if (layers)
                    draw_layered(f, layers, i, key, sparkline);
                else
                    f.stroke(compositor::drawing::speed_trace_path(sparkline()), Stroke(k_spark, 1));
            }
        }
        if (row.drift) {
            // Built from the row's full colour, not the dimmed one, so a disabled row's drift
            // marks fade by alpha alone.
            const Rgba dc{c0.r, c0.g, c0.b, row.enabled ? 0.92f : 0.45f};
            const float xs = c.x_of(row.drift->start), xe = c.x_of(row.drift->end);
            if (row.drift->start < row.drift->end) {
                const float l = std::fmax(std::fmin(xs, xe), 0.0f), r = std::fmin(std::fmax(xs, xe), W);
                if (l < r) paint::rect(f, l, y + 8, r - l, 24, {c0.r, c0.g, c0.b, 0.24f});
            }
            draw_drift_marker(f, xs, y + 3, y + 37, dc, W);
            draw_drift_marker(f, xe, y + 3, y + 37, dc, W);
            if (row.selected) {
                // The two labels are set 15 px apart in height, so a short drift range does not
                // print one over the other.
                draw_drift_label(f, xs, y + 4, "Start Drift", dc, W);
                draw_drift_label(f, xe, y + 19, "End Drift " + paint::forced_sign_seconds(row.drift->amount), dc, W);
            }
        }
        if (row.selected) paint::rect(f, left, y + 4, 3, 32, {1, 1, 1, 1});
        for (Side side : {Side::Start, Side::End}) {
            const TrackTrimHandle h{i, side};
            const bool dragged = in.track_trim_drag && in.track_trim_drag->handle == h;
            draw_edge_bracket(f, side == Side::Start ? left : right, y + 4, side == Side::End, in.hovered_track_trim == h,
                              dragged, dragged && in.snap_indicator, side == Side::Start ? p : q);
        }
    }
    // Outside the body check on purpose: a body that has scrolled off to the left can still have
    // its tail on the canvas.
    if (c.x_of(o + d) > 0 && d > q && c.x_of(o + q) < W) trimmed_part(f, c.x_of(o + q), c.x_of(o + d), y + 4, W, trimmed);
    if (!row.enabled) paint::text(f, "(disabled)", std::fmin(c.x_of(o + q), W) - 60, y + 15, 9, {1, 1, 1, 0.4f});
}

// Draws the single track held directly in the canvas fields, with the same geometry as track_row
// but fixed colours and no drift marks. Its curve is stroked afresh on each draw, without a stored
// image.
void legacy_row(const TimelineCanvas& c, DrawTarget& f, float W, const TimelineInteraction& in) {
    const float T = c.bands().T;
    paint::rect(f, 0, T, W, 40, k_band);
    if (!c.telemetry_duration) {
        // The window takes no dropped files and the row no clicks: the hint names the menu item that imports.
        paint::text(f, "Import a GPX/FIT file with File > Import Telemetry...", W / 2, T + 15, 11, {1, 1, 1, 0.3f},
                    paint::HAlign::Center);
        return;
    }
    const double L = *c.telemetry_duration, o = c.telemetry_offset, p = c.telemetry_trim_start, q = c.telemetry_trim_end;
    const Rgba trimmed{0.34f, 0.2f, 0.1f, 0.5f};
    if (c.x_of(o + p) > 0 && p > 0) trimmed_part(f, c.x_of(o), c.x_of(o + p), T + 4, W, trimmed);
    if (c.x_of(o + L) > 0 && L > q && c.x_of(o + q) < W) trimmed_part(f, c.x_of(o + q), c.x_of(o + L), T + 4, W, trimmed);
    const float left = std::fmax(c.x_of(o + p), 0.0f), right = std::fmin(c.x_of(o + q), W);
    if (!(right > left)) return;
    Rgba fill{0.85f, 0.5f, 0.25f, 1};
    if (in.legacy_drag)
        fill = {0.95f, 0.6f, 0.35f, 1};
    else if (in.trim_drag && in.trim_drag->handle.kind == TrimKind::LegacyTelemetry)
        fill = {0.95f, 0.6f, 0.45f, 1};
    paint::rect(f, left, T + 4, right - left, 32, fill);
    if (c.legacy_telemetry && right - left >= 10) {
        const double m = speed_scale(c.legacy_telemetry->summary());
        const auto n = static_cast<std::size_t>(std::floor((right - left) * 0.5f));
        if (m > 0 && n > 1) {
            std::vector<PointF> pts;
            // Runs to k == n, so there are n + 1 points and u reaches 1 at the right edge.
            for (std::size_t k = 0; k <= n; ++k) {
                const double u = static_cast<double>(k) / static_cast<double>(n);
                const auto s = c.legacy_telemetry->sample_at(u * L);
                // Samples without a speed are left out here, so the curve joins the neighbours
                // across the gap instead of dropping to 0 as in track_row.
                if (!s || !s->speed_mps) continue;
                pts.push_back({left + to_f32(u) * (right - left), T + 34 - 28 * to_f32(std::fmin(*s->speed_mps * 3.6 / m, 1.0))});
            }
            if (!pts.empty()) f.stroke(compositor::drawing::speed_trace_path(pts), Stroke(k_spark, 1));
        }
    }
    for (Side side : {Side::Start, Side::End}) {
        const TrimHandle h{TrimKind::LegacyTelemetry, side};
        const bool dragged = in.trim_drag && in.trim_drag->handle == h;
        draw_edge_bracket(f, side == Side::Start ? left : right, T + 4, side == Side::End, in.hovered_trim == h, dragged,
                          dragged && in.snap_indicator, side == Side::Start ? p : q);
    }
}

}  // namespace

// Any telemetry track hides the legacy row. layers may be null, in which case each curve is
// stroked straight onto f.
void draw_telemetry_rows(const TimelineCanvas& c, DrawTarget& f, float W, const TimelineInteraction& in, SparklineLayers* layers,
                         float device_scale) {
    if (c.telemetry_tracks.empty()) {
        legacy_row(c, f, W, in);
        return;
    }
    for (std::size_t i = 0; i < c.telemetry_tracks.size(); ++i) track_row(c, f, W, in, i, layers, device_scale);
}

}  // namespace corvanta::ui::timeline
