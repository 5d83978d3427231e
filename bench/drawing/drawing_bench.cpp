// One 1920 x 1080 overlay frame with ten typical shapes: three rounded panels, a 2,000-point
// stroked polyline in a 600-pixel-wide box, two arcs, six shaped text runs and one outlined text.
// "PlainCairo" draws it with Cairo calls as a straightforward renderer would; "Frame" draws it
// through our ExportFrame (polylines reduced to the pixel grid, shaped text cached).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/shapes.h"

namespace {

using namespace corvanta::compositor::drawing;

constexpr int k_w = 1920, k_h = 1080;

// A fixed seed gives every benchmark the same curve. The x values run from 100 to 700, so 2,000
// points share 600 pixels, over three per pixel column; that density is what a reduction to the
// pixel grid can exploit. The y values stay within 118 of 800, inside the third panel.
std::vector<PointF> graph_points() {
    std::vector<PointF> pts;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        // Unsigned arithmetic wraps at 32 bits, which is well defined and part of the generator.
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly. Dividing by 2^24 gives 0 up to
        // but not including 1, so noise lies from -0.5 to just under 0.5 and moves y by at most 3
        // pixels.
        const float noise = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
        const float x = 100 + 600.0f * static_cast<float>(i) / 1999.0f;
        const float y =
            800 + 90 * std::sin(static_cast<float>(i) / 70.0f) + 25 * std::sin(static_cast<float>(i) / 9.0f) + 6 * noise;
        pts.push_back({x, y});
    }
    return pts;
}

// The index decides the look in both versions: text 0 is the large one, even indices are bold, and
// 0 to 2 go in the left column, 3 to 5 in the right.
const char* const k_texts[6] = {"36.4", "km/h", "HEART RATE 152 bpm", "POWER 285 W", "ELEV 1,204 m", "12:41:07"};

// Only the corners are given, clockwise from the top right. cairo_arc joins the current point to
// the start of its arc with a line, which makes the straight sides; the new sub-path keeps the
// first arc from being joined to an earlier point.
void plain_rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

void BM_PlainCairo(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, k_w, k_h);
    cairo_t* cr = cairo_create(surface);
    const auto pts = graph_points();
    for (auto _ : state) {
        // The clear operator stays inside the save and restore pair; if it remained set, the
        // shapes that follow would erase instead of paint.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        // Panels.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
        plain_rounded(cr, 60, 60, 420, 180, 16);
        // cairo_fill also empties the current path, so the next panel starts from nothing.
        cairo_fill(cr);
        plain_rounded(cr, 1440, 60, 420, 180, 16);
        cairo_fill(cr);
        plain_rounded(cr, 80, 660, 640, 300, 16);
        cairo_fill(cr);
        // Polyline.
        cairo_set_source_rgba(cr, 1, 0.42, 0.208, 1);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, pts[0].x, pts[0].y);
        // Every point goes to Cairo as it is, so the stroker handles all 1,999 segments with their
        // round joins.
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
        cairo_stroke(cr);
        // Arcs.
        cairo_set_line_width(cr, 14);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
        // The faint ring sweeps from 135 to 405 degrees, 270 in all. The coloured arc starts at
        // the same angle and ends at 288, so it covers 153 degrees, or about 57 % of the ring.
        cairo_arc(cr, 1650, 700, 160, 3 * std::numbers::pi / 4, 9 * std::numbers::pi / 4);
        cairo_stroke(cr);
        cairo_set_source_rgba(cr, 0.65, 0.45, 0.95, 1);
        cairo_arc(cr, 1650, 700, 160, 3 * std::numbers::pi / 4, 1.6 * std::numbers::pi);
        cairo_stroke(cr);
        // Texts with the toy font API.
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        // Text 0 is set 40 pixels lower to make room for its size: it lands at (100, 160), and
        // text 4 at (1480, 160).
        for (int i = 0; i < 6; ++i) {
            cairo_select_font_face(cr, "Inter", CAIRO_FONT_SLANT_NORMAL,
                                   i % 2 ? CAIRO_FONT_WEIGHT_NORMAL : CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(cr, i == 0 ? 72 : 24);
            cairo_text_extents_t ext;
            cairo_text_extents(cr, k_texts[i], &ext);
            cairo_move_to(cr, (i < 3 ? 100 : 1480) + (i == 0 ? 0 : 0) - 0 * ext.width, 120 + 40 * (i % 3) + (i == 0 ? 40 : 0));
            cairo_show_text(cr, k_texts[i]);
        }
        cairo_select_font_face(cr, "Inter", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 64);
        cairo_move_to(cr, 760, 540);
        cairo_text_path(cr, "SPRINT 2");
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // Cairo requires a flush before the pixels are read directly, so that pending drawing has
        // reached the memory.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Repeats the scene of BM_PlainCairo with the same coordinates, colours and widths. The two have
// to be changed together, or their times no longer compare like with like.
void draw_scene(DrawTarget& frame, const std::vector<PointF>& pts) {
    const Rgba panel{0, 0, 0, 0.6f};
    frame.fill(rounded_rect_path(60, 60, 420, 180, 16), panel);
    frame.fill(rounded_rect_path(1440, 60, 420, 180, 16), panel);
    frame.fill(rounded_rect_path(80, 660, 640, 300, 16), panel);
    PathBuilder b;
    b.move_to(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) b.line_to(pts[i]);
    // Building moves the path out of b, so b must not be used afterwards.
    frame.stroke(std::move(b).build(), Stroke{{1, 0.42f, 0.208f, 1}, 2.5f, LineCap::Round, LineJoin::Round});
    const float pi = std::numbers::pi_v<float>;
    frame.stroke(PathBuilder().arc({1650, 700}, 160, 3 * pi / 4, 9 * pi / 4).build(), Stroke{{1, 1, 1, 0.2f}, 14});
    frame.stroke(PathBuilder().arc({1650, 700}, 160, 3 * pi / 4, 1.6f * pi).build(), Stroke{{0.65f, 0.45f, 0.95f, 1}, 14});
    for (int i = 0; i < 6; ++i) {
        TextRun run;
        run.content = k_texts[i];
        run.position = {static_cast<float>(i < 3 ? 100 : 1480), static_cast<float>(120 + 40 * (i % 3) + (i == 0 ? 40 : 0))};
        run.size = i == 0 ? 72 : 24;
        run.font = Font::named("Inter", i % 2 ? FontWeight::Normal : FontWeight::Bold);
        run.v_align = VAlign::Bottom;
        frame.fill_text(run);
    }
    TextRun outlined;
    outlined.content = "SPRINT 2";
    outlined.position = {760, 540};
    outlined.size = 64;
    outlined.font = Font::named("Inter", FontWeight::Bold);
    outlined.v_align = VAlign::Bottom;
    // The outline goes first and the fill over it: the fill hides the inner half of the 3-pixel
    // stroke and leaves about 1.5 pixels showing around the letters.
    frame.stroke_text_outlines(outlined, Stroke{{0, 0, 0, 1}, 3});
    frame.fill_text(outlined);
}

// One frame serves all iterations, so the loop times repeated frames and a cached text can be
// reused from one to the next.
void BM_Frame(benchmark::State& state) {
    auto frame = ExportFrame::create(k_w, k_h);
    const auto pts = graph_points();
    for (auto _ : state) {
        // Clearing is part of the timed work here, as it is in the plain version.
        frame->clear();
        draw_scene(*frame, pts);
        benchmark::DoNotOptimize(frame->pixels().data);
    }
}

// The polyline alone, both ways: the part that dominates the plain version.
void BM_PlainCairoPolyline(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, k_w, k_h);
    cairo_t* cr = cairo_create(surface);
    const auto pts = graph_points();
    // Nothing is cleared between iterations, here or in BM_FramePolyline, so both time the
    // building and stroking of the path alone.
    for (auto _ : state) {
        cairo_set_source_rgba(cr, 1, 0.42, 0.208, 1);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, pts[0].x, pts[0].y);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void BM_FramePolyline(benchmark::State& state) {
    auto frame = ExportFrame::create(k_w, k_h);
    const auto pts = graph_points();
    for (auto _ : state) {
        // The path is built anew each time because the last one was moved away, and the plain
        // version also passes its points again for every stroke.
        PathBuilder b;
        b.move_to(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i) b.line_to(pts[i]);
        frame->stroke(std::move(b).build(), Stroke{{1, 0.42f, 0.208f, 1}, 2.5f, LineCap::Round, LineJoin::Round});
    }
}

BENCHMARK(BM_PlainCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCairoPolyline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePolyline)->Unit(benchmark::kMillisecond);

}  // namespace
