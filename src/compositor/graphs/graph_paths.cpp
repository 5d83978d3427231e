/*
 * Turns sampled series into paths in pixel coordinates: lines, filled areas and bands, which the
 * caller strokes or fills. Heights are fractions of the plot and are subtracted from its baseline,
 * because pixel y grows downwards. Line builders use the stored points directly, while the band
 * and the gradient fill sample the series at evenly spaced steps, so their detail depends on the
 * step count passed in.
 */
#include "compositor/graphs/graph_paths.h"

#include <algorithm>
#include <cmath>

#include "compositor/graphs/elevation_windowing.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing {

// Runs from the bottom left corner through the points to the bottom right and closes. The corners
// sit at the full width, so points that stop short of 0 or 1 get slanted sides.
Path profile_area_path(std::span<const telemetry::SparkPoint> points, float x, float y, float w, float h) {
    PathBuilder b;
    b.move_to({x, y + h});
    for (const auto& p : points) b.line_to({x + p.x * w, y + h - p.y * h});
    b.line_to({x + w, y + h}).close();
    return std::move(b).build();
}

// The order here is x, w, y, h, against x, y, w, h in profile_area_path; all are floats, so a
// mix-up still compiles. An empty span gives an empty path.
Path profile_line_path(std::span<const telemetry::SparkPoint> points, float x, float w, float y, float h) {
    PathBuilder b;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PointF q{x + points[i].x * w, y + h - points[i].y * h};
        if (i == 0)
            b.move_to(q);
        else
            b.line_to(q);
    }
    return std::move(b).build();
}

namespace hr_graph {

// Interpolates the plotted height and the bpm together between the two points around x; an empty
// series gives zero for both.
HrSample sample_at(const telemetry::HeartRateSparkline& series, float x) {
    const auto& p = series.points;
    const std::size_t n = p.size();
    if (n == 0) return {0, 0.0f};
    if (n == 1) return {p[0].bpm, p[0].y};
    std::size_t lo = 0, hi = n - 1;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (x > p[mid].x)
            lo = mid + 1;
        else
            hi = mid;
    }
    const std::size_t i = lo;
    if (i == 0) return {p[0].bpm, p[0].y};
    const float dx = p[i].x - p[i - 1].x;
    if (std::fabs(dx) < 0.0001f) return {p[i - 1].bpm, p[i - 1].y};
    const float t = (x - p[i - 1].x) / dx;
    const float value = p[i - 1].y + (p[i].y - p[i - 1].y) * t;
    const float bpm = static_cast<float>(p[i - 1].bpm) + (static_cast<float>(p[i].bpm) - static_cast<float>(p[i - 1].bpm)) * t;
    // Past the last point the final pair's slope is carried on, so bpm is clamped before narrowing
    // to eight bits. It is rounded down: halfway from 120 to 131 is 125.5, giving 125.
    return {saturating_cast<std::uint8_t>(std::floor(clamp_to(bpm, 0.0f, 255.0f))), value};
}

Path line_path(const telemetry::HeartRateSparkline& series, float x, float w, float y, float h) {
    PathBuilder b;
    for (std::size_t i = 0; i < series.points.size(); ++i) {
        const auto& s = series.points[i];
        const PointF q{x + s.x * w, y + h - s.y * h};
        if (i == 0)
            b.move_to(q);
        else
            b.line_to(q);
    }
    return std::move(b).build();
}

namespace gradient {

// Outlines the strip between two fractions of the way from the line to base, over t0..t1: along fa
// left to right, then back along fb.
Path band_path(const telemetry::HeartRateSparkline& series, float x, float w, float y, float h, float base, float t0, float t1,
               std::int32_t n, float fa, float fb) {
    // n below 1 would divide by zero: the band collapses to its left edge.
    const std::int32_t steps = std::max(n, 1);
    auto yl = [&](float t) { return y + h - sample_at(series, t).value * h; };
    // f = 0 lies on the line and f = 1 on base; with the line at 100 and base at 200, f = 0.25
    // gives 125.
    auto curve = [&](float f, float t) {
        const float l = yl(t);
        return l + (base - l) * f;
    };
    auto tj = [&](std::int32_t j) { return t0 + static_cast<float>(j) * (t1 - t0) / static_cast<float>(steps); };
    PathBuilder b;
    b.move_to({x + t0 * w, curve(fb, t0)}).line_to({x + t0 * w, curve(fa, t0)});
    if (n >= 1) {
        for (std::int32_t j = 1; j <= steps; ++j) b.line_to({x + tj(j) * w, curve(fa, tj(j))});
        // Going back in reverse keeps the two edges from being joined crosswise.
        for (std::int32_t j = steps; j >= 0; --j) b.line_to({x + tj(j) * w, curve(fb, tj(j))});
    }
    b.close();
    return std::move(b).build();
}

}  // namespace gradient
}  // namespace hr_graph

namespace power_graph {

Path line_path(std::span<const telemetry::PowerSparkPoint> samples, std::uint16_t scale, float x, float w, float y, float h) {
    // A scale of zero is raised to 1 to avoid dividing by zero. At a scale of 400, 300 watts reach
    // 0.75 of the height and 450 stop at the top.
    const float s = static_cast<float>(std::max<std::uint16_t>(scale, 1));
    PathBuilder b;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float v = std::fmin(static_cast<float>(samples[i].watts) / s, 1.0f);
        const PointF q{x + samples[i].x * w, y + h - v * h};
        if (i == 0)
            b.move_to(q);
        else
            b.line_to(q);
    }
    return std::move(b).build();
}

}  // namespace power_graph

namespace speed_graph {

// Takes the y of zero height itself, not the plot's top, and does not cap the heights.
Path line_path(std::span<const telemetry::SparkPoint> points, float x, float w, float base, float h) {
    PathBuilder b;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PointF q{x + points[i].x * w, base - points[i].y * h};
        if (i == 0)
            b.move_to(q);
        else
            b.line_to(q);
    }
    return std::move(b).build();
}

}  // namespace speed_graph

namespace elevation {

// Fills under the profile from u0 to u1 using n + 1 samples. k and p must match the scale and
// pivot given to profile_path, or the fill's top leaves the stroked line: a height of 0.6 with p =
// 0.5 and k = 2 becomes 0.7.
Path gradient_fill_path(const telemetry::ElevationSparkline& profile, float x, float w, float y, float h, float u0, float u1,
                        std::int32_t n, float k, float p) {
    PathBuilder b;
    b.move_to({x + u0 * w, y + h});
    // Below one step there is no slice to sample: the degenerate baseline path.
    if (n >= 1) {
        for (std::int32_t i = 0; i <= n; ++i) {
            const float u = u0 + static_cast<float>(i) * (u1 - u0) / static_cast<float>(n);
            const float s = windowing::sample_at(profile, u);
            float f = clamp_to((s - p) * k + p, 0.0f, 1.0f);
            // NaN can survive the clamp and would put an invalid coordinate in the path; the
            // baseline is used instead.
            if (std::isnan(f)) f = 0.0f;
            b.line_to({x + u * w, y + h - f * h});
        }
    }
    b.line_to({x + u1 * w, y + h}).close();
    return std::move(b).build();
}

namespace voxel_luxe {

// Takes points already in pixels and joins them to a copy shifted by dx, dy, walked backwards so
// the outline forms a ribbon.
Path extrusion_path(std::span<const PointF> points, float dx, float dy) {
    PathBuilder b;
    if (points.empty()) return std::move(b).build();
    b.move_to(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) b.line_to(points[i]);
    // The test comes before the decrement, so index 0 is visited and the unsigned counter is not
    // used after wrapping.
    for (std::size_t i = points.size(); i-- > 0;) b.line_to({points[i].x + dx, points[i].y + dy});
    b.close();
    return std::move(b).build();
}

// Given the same points and offsets as extrusion_path, this traces the ribbon's shifted edge for
// stroking.
Path back_edge_path(std::span<const PointF> points, float dx, float dy) {
    PathBuilder b;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PointF q{points[i].x + dx, points[i].y + dy};
        if (i == 0)
            b.move_to(q);
        else
            b.line_to(q);
    }
    return std::move(b).build();
}

}  // namespace voxel_luxe
}  // namespace elevation

}  // namespace corvanta::compositor::drawing
