/*
 * Checks that thinning a dense polyline does not visibly move it, at three levels. reduce_polyline
 * is measured by the distance from each original point to the reduced line, reduce_long_polylines
 * by which sub-paths of a mixed path it leaves alone, and the frame's stroke by comparing its
 * alpha with Cairo's stroke through every point. All three use the same repeatable noisy curve.
 */
#include "compositor/drawing/polyline.h"

#include <cairo.h>
#include <cmath>
#include <gtest/gtest.h>

#include "compositor/drawing/cairo_frame.h"
#include "path_support.h"
#include "pixel_support.h"

namespace corvanta::compositor::drawing {
namespace {

// A sine wave with noise from a small generator of fixed seed, so each run gets the same points.
// Needs n of at least 2, because x is divided by n - 1.
std::vector<PointF> noisy_graph(int n, float width) {
    std::vector<PointF> pts;
    std::uint32_t seed = 7;
    for (int i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. Divided by 2^24 and shifted, they give -0.5 up to
        // but not including 0.5, so y strays at most 1.5 from the sine.
        const float noise = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
        pts.push_back({10 + width * static_cast<float>(i) / static_cast<float>(n - 1),
                       100 + 60 * std::sin(static_cast<float>(i) / 50.0f) + 3 * noise});
    }
    return pts;
}

float distance_to_polyline(PointF p, const std::vector<PointF>& line) {
    float best = 1e9f;
    for (size_t i = 1; i < line.size(); ++i) {
        const PointF a = line[i - 1], b = line[i];
        const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        // Projects p on the segment, then clamps to its ends. For a = 0 0, b = 10 0 and p = 12 3,
        // t is 1.2 and becomes 1, so the distance is taken to b. A segment of length zero counts
        // as the point a.
        float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
        t = std::fmin(1.0f, std::fmax(0.0f, t));
        best = std::fmin(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    return best;
}

TEST(Polyline, ReductionStaysWithinTolerance) {
    const auto pts = noisy_graph(2000, 600);
    const auto reduced = reduce_polyline(pts, 0.5f);
    EXPECT_LT(reduced.size(), 1000u);
    EXPECT_EQ(reduced.front(), pts.front());
    EXPECT_EQ(reduced.back(), pts.back());
    // The small surplus allows for float rounding at coordinates of several hundred.
    for (const auto& p : pts) ASSERT_LE(distance_to_polyline(p, reduced), 0.5f + 1e-4f);
    // Too short to reduce, or no tolerance: unchanged.
    const std::vector<PointF> two = {{0, 0}, {1, 1}};
    EXPECT_EQ(reduce_polyline(two, 1), two);
    EXPECT_EQ(reduce_polyline(pts, 0).size(), pts.size());
    // A straight dense line keeps only its ends.
    std::vector<PointF> straight;
    for (int i = 0; i < 100; ++i) straight.push_back({static_cast<float>(i), 5});
    EXPECT_EQ(reduce_polyline(straight, 0.1f).size(), 2u);
}

TEST(Polyline, OnlyLongStraightSubPathsAreReduced) {
    const auto pts = noisy_graph(200, 100);
    PathBuilder b;
    b.move_to({0, 0}).quadratic_to({5, 5}, {10, 0});  // curves: copied as they are
    b.move_to(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) b.line_to(pts[i]);
    b.close();
    b.move_to({1, 1}).line_to({2, 2}).line_to({3, 3});  // short: copied
    const Path path = std::move(b).build();
    const Path reduced = reduce_long_polylines(path, 0.5f);
    const auto text = testing::describe(reduced);
    EXPECT_TRUE(text.starts_with("M 0 0 Q 5 5 10 0 M ")) << text;
    EXPECT_TRUE(text.ends_with("Z M 1 1 L 2 2 L 3 3")) << text;
    // The text checks fix the first and last sub-paths, so the points saved come from the graph
    // between them.
    EXPECT_LT(reduced.points().size(), path.points().size());
}

TEST(Polyline, ReducedStrokeLooksTheSame) {
    // The frame's stroke against Cairo stroking every point.
    const auto pts = noisy_graph(2000, 600);
    // The graph spans x from 10 to 610 and y from about 38 to 162, so the whole stroke fits.
    auto frame = ExportFrame::create(640, 200);
    ASSERT_TRUE(frame);
    PathBuilder b;
    b.move_to(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) b.line_to(pts[i]);
    frame->stroke(std::move(b).build(), Stroke{{1, 1, 1, 1}, 2.5f, LineCap::Round, LineJoin::Round});

    auto plain = ExportFrame::create(640, 200);
    ASSERT_TRUE(plain);
    auto px = plain->pixels();
    // The surface borrows the pixels of plain, which must outlive it.
    cairo_surface_t* s = cairo_image_surface_create_for_data(px.data, CAIRO_FORMAT_ARGB32, 640, 200, static_cast<int>(px.stride));
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    // Cairo wrote into the buffer directly, so the frame has to be told.
    plain->mark_dirty();

    const auto a = testing::copy_pixels(*frame), c = testing::copy_pixels(*plain);
    double diff = 0, ink = 0;
    // Byte 3 of each pixel is alpha. The stroke is opaque white on transparency, so alpha alone
    // carries its coverage.
    for (size_t i = 3; i < a.size(); i += 4) {
        diff += std::abs(static_cast<int>(a[i]) - static_cast<int>(c[i]));
        ink += c[i];
    }
    // Differences only in edge antialiasing: a small fraction of the painted alpha.
    EXPECT_LT(diff / ink, 0.08) << diff / ink;
}

}  // namespace
}  // namespace corvanta::compositor::drawing
