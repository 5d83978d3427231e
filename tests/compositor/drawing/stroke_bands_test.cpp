// Large see-through outlines are stroked band by band along their edges; every pixel must come
// out exactly as one plain Cairo stroke of the same outline draws it.
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/shapes.h"

namespace corvanta::compositor::drawing {
namespace {

// The outline as plain Cairo path calls (lines and cubics are all these shapes use).
void emit(cairo_t* cr, const Path& path) {
    // The points of all verbs lie in one flat list. p marks the first point of the current verb
    // and moves on by as many as that verb owns: one for a move or line, three for a cubic, none
    // for a close.
    const auto pts = path.points();
    std::size_t p = 0;
    for (const auto v : path.verbs()) {
        switch (v) {
            case PathVerb::MoveTo: cairo_move_to(cr, pts[p].x, pts[p].y); break;
            case PathVerb::LineTo: cairo_line_to(cr, pts[p].x, pts[p].y); break;
            case PathVerb::CubicTo:
                cairo_curve_to(cr, pts[p].x, pts[p].y, pts[p + 1].x, pts[p + 1].y, pts[p + 2].x, pts[p + 2].y);
                break;
            case PathVerb::Close: cairo_close_path(cr); break;
            // Fails the test instead of silently leaving a gap in the reference outline.
            case PathVerb::QuadTo: ADD_FAILURE() << "no quadratic segments expected"; break;
        }
        p += static_cast<std::size_t>(point_count(v));
    }
}

TEST(StrokeBands, EveryPixelAsOnePlainStroke) {
    struct Case {
        const char* name;
        Path path;
        Stroke stroke;
        float scale;
    };
    // Fractional positions and widths put edges between pixels, where a band boundary could show.
    // The scaled rim ends at (100 + 1000) * 1.5 = 1650 by (60 + 560) * 1.5 = 930, still inside the
    // frame.
    const Case cases[] = {
        {"card rim", rounded_rect_path(336.3f, 27.2f, 1248, 1026, 53.35f), Stroke({1, 1, 1, 0.08f}, 3.078f), 1.0f},
        {"table rim", rounded_rect_path(411.2f, 560.5f, 1098.2f, 420.7f, 39), Stroke({0.6f, 0.5f, 0.9f, 0.5f}, 1.0f), 1.0f},
        {"ring", Path::circle({960, 540}, 400), Stroke({0.2f, 0.8f, 0.4f, 0.6f}, 9.5f, LineCap::Round), 1.0f},
        {"mitred box", rect_path(100.5f, 80.25f, 1500, 900), Stroke({1, 0.4f, 0.2f, 0.7f}, 6.0f), 1.0f},
        {"scaled rim", rounded_rect_path(100, 60, 1000, 560, 40), Stroke({1, 1, 1, 0.3f}, 2.5f), 1.5f},
        {"banner panel", rounded_rect_path(16, 16, 1888, 128, 28), Stroke({0.8f, 0.7f, 1, 0.35f}, 1.6f), 1.0f},
        {"small badge", rounded_rect_path(20, 20, 90, 50, 12), Stroke({1, 1, 1, 0.5f}, 2.0f), 1.0f},
        {"diagonal", line_path({10, 10}, {1900, 1070}), Stroke({1, 1, 0, 0.5f}, 4.0f), 1.0f},
    };
    for (const auto& c : cases) {
        auto frame = ExportFrame::create(1920, 1080);
        ASSERT_TRUE(frame);
        // A see-through backdrop exposes errors in both colour and alpha. A pixel stroked twice at
        // alpha 0.5 would get 0.75 of the stroke colour. It is filled before the scale is set, so
        // its units are device pixels.
        frame->fill(rect_path(0, 0, 1920, 1080), {0.1f, 0.3f, 0.5f, 0.7f});
        frame->set_device_scale(c.scale);
        frame->stroke(c.path, c.stroke);
        const auto got = frame->pixels();

        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1080);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgba(cr, 0.1, 0.3, 0.5, 0.7);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_set_device_scale(surface, c.scale, c.scale);
        cr = cairo_create(surface);
        const auto& s = c.stroke;
        cairo_set_source_rgba(cr, s.colour.r, s.colour.g, s.colour.b, s.colour.a);
        cairo_set_line_width(cr, s.width);
        // Caps other than Round are drawn as butt, so a case with another cap needs its own branch
        // here.
        cairo_set_line_cap(cr, s.cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        // Cairo's own default limit is 10. At a right angle the mitre is about 1.41 times the line
        // width, so the box keeps its pointed corners under 4.
        cairo_set_miter_limit(cr, 4.0);
        emit(cr, c.path);
        cairo_stroke(cr);
        cairo_surface_flush(surface);
        const auto* want = cairo_image_surface_get_data(surface);
        const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
        // The comparison below walks both buffers with one index, which needs equal row lengths.
        ASSERT_EQ(got.stride, stride);
        std::size_t differing = 0;
        // Adds 1 for each unequal byte, so the count is in bytes, not pixels, and no tolerance is
        // given.
        for (std::size_t i = 0; i < stride * 1080; ++i) differing += got.data[i] != want[i];
        EXPECT_EQ(differing, 0u) << c.name;
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
