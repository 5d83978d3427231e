/*
 * Checks that shapes measured once can be put back in other colours, byte for byte as Cairo would
 * draw them. RecordingFrame collects drawing operations, ShapeCoverage::measure takes them with a
 * scratch frame and a byte budget, and put paints them into a frame using the colours of the
 * operations it is given. The reference replays the same operations on a fresh frame. The
 * operations passed to put repeat the shapes and the order of those measured, and only their
 * colours differ.
 */
#include "compositor/drawing/shape_coverage.h"

#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/draw_ops.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/shapes.h"
#include "pixel_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::copy_pixels;

// The pixel Cairo paints for a colour, read back from a one-pixel surface.
std::uint32_t painted_by_cairo(const Rgba& c) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Mirrors the rule expected of cairo_pixel, that a channel which is not finite counts as 0.
    // Finite values out of range are left to Cairo, which clamps them to 0..1.
    const auto channel = [](float v) { return std::isfinite(v) ? static_cast<double>(v) : 0.0; };
    cairo_set_source_rgba(cr, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    cairo_paint(cr);
    // Cairo may hold back drawing, so it must be flushed before the bytes are read directly.
    cairo_surface_flush(surface);
    std::uint32_t pixel = 0;
    // Reads the four bytes as one word in native byte order, which is how ARGB32 is defined.
    std::memcpy(&pixel, cairo_image_surface_get_data(surface), sizeof pixel);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return pixel;
}

TEST(ShapeCoverage, ColoursBecomeCairosPixels) {
    // Edge cases first: channels out of range, NaN, and alphas near one step of 255, where 0.002
    // is about half a step and rounding decides the pixel.
    std::vector<Rgba> colours = {{0, 0, 0, 0},
                                 {1, 1, 1, 1},
                                 {0.5f, 0.5f, 0.5f, 0.5f},
                                 {2, -1, 0.3f, 1.5f},
                                 {NAN, 0.2f, 0.4f, 0.6f},
                                 {0.9f, 0.1f, 0.7f, 0.002f},
                                 {1, 1, 1, 1.0f / 255}};
    // The fixed seed repeats the same 3000 colours on every run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 3000; ++i) colours.push_back({unit(rng), unit(rng), unit(rng), unit(rng)});
    for (const auto& c : colours) EXPECT_EQ(cairo_pixel(c), painted_by_cairo(c)) << c.r << " " << c.g << " " << c.b << " " << c.a;
}

// Every kind of shape Cairo paints by a path of its own: see-through and opaque fills, a rim stroked
// in bands, dashed and round-capped strokes, hairline rules off the pixel grid, text and outlines.
std::vector<DrawOp> shapes(const std::vector<Rgba>& colours) {
    RecordingFrame rec({240, 160});
    std::size_t k = 0;
    // Hands out one colour per operation, in drawing order, and starts over when the list ends.
    // Eight are taken, so a shorter list repeats. The list must not be empty, as the remainder by
    // 0 is undefined.
    const auto next = [&] { return colours[k++ % colours.size()]; };
    rec.fill(rounded_rect_path(10.5f, 8.25f, 200, 130, 16), next());
    rec.stroke(rounded_rect_path(10.5f, 8.25f, 200, 130, 16), Stroke(next(), 2.0f));
    rec.fill(rect_path(20, 100, 80, 20), next());
    // Covers y from 60.6 to 61.6, so 0.4 of one pixel row and 0.6 of the next at scale 1.
    rec.fill(rect_path(20.3f, 60.6f, 180, 1.0f), next());
    Stroke dashed(next(), 3.0f, LineCap::Round, LineJoin::Round);
    // The round caps reach 1.5 into each gap from both sides, leaving 1 of the 4 units open.
    dashed.dash = {6, 4};
    rec.stroke(Path::circle({60, 50}, 25), dashed);
    rec.fill(Path::circle({150, 110}, 30), next());
    TextRun run;
    run.content = "Col 8:32";
    run.position = {120, 20};
    run.size = 26;
    run.font = Font::named("Inter", FontWeight::Bold);
    run.colour = next();
    rec.fill_text(run);
    rec.stroke_text_outlines(run, Stroke(next(), 1.0f));
    return rec.take_ops();
}

// What Cairo draws of the operations on a cleared frame, or on a transparent one marked as written.
std::vector<std::uint8_t> drawn_by_cairo(const std::vector<DrawOp>& ops, bool cleared, float scale) {
    // At scale 1.5 the frame is 360 by 240 pixels, while the operations keep their 240 by 160
    // units.
    auto frame = ExportFrame::create(static_cast<std::uint32_t>(240 * scale), static_cast<std::uint32_t>(160 * scale));
    frame->set_device_scale(scale);
    if (cleared)
        frame->clear();
    else
        frame->mark_dirty();
    replay(*frame, ops);
    return copy_pixels(*frame);
}

TEST(ShapeCoverage, PutsBackWhatCairoDrawsInOtherColours) {
    // Eight colours, one for each operation of shapes.
    const std::vector<Rgba> measured = {
        {0.1f, 0.08f, 0.15f, 0.85f}, {1, 1, 1, 0.3f},       {0.9f, 0.3f, 0.2f, 1}, {1, 1, 1, 0.2f},
        {1, 0.8f, 0.2f, 0.7f},       {0.2f, 0.6f, 1, 0.5f}, {1, 1, 1, 0.9f},       {0, 0, 0, 0.6f}};
    struct Colours {
        const char* name;
        std::vector<Rgba> colours;
    };
    // Lists shorter than eight repeat: with four colours, the transparent first one also falls on
    // the dashed ring. In the last list, alpha 0.003 is about 0.77 of a step of 255 and 0.001
    // about 0.26, on either side of rounding to nothing.
    const Colours recolourings[] = {
        {"the measured ones", measured},
        {"all opaque", {{0.1f, 0.2f, 0.3f, 1}, {1, 0.5f, 0, 1}, {0, 1, 0.5f, 1}}},
        {"all see-through", {{0.1f, 0.2f, 0.3f, 0.4f}, {1, 0.5f, 0, 0.55f}, {0, 1, 0.5f, 0.07f}}},
        // The first shape paints nothing.
        {"the first transparent", {{0, 0, 0, 0}, {0.7f, 0.2f, 0.9f, 0.45f}, {1, 1, 0, 1}, {0.3f, 0.3f, 0.3f, 0.8f}}},
        {"faded to almost nothing", {{1, 1, 1, 0.003f}, {0.5f, 0.5f, 0.5f, 0.001f}}},
    };
    for (const float scale : {1.0f, 1.5f}) {
        for (const bool cleared : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << (cleared ? " cleared" : " not cleared"));
            auto scratch = ExportFrame::create(static_cast<std::uint32_t>(240 * scale), static_cast<std::uint32_t>(160 * scale));
            scratch->set_device_scale(scale);
            // Measured at the same device scale as the frame it is put into, with a budget of 16
            // MiB.
            auto coverage = ShapeCoverage::measure(shapes(measured), *scratch, std::size_t{16} << 20);
            ASSERT_TRUE(coverage);
            EXPECT_EQ(testing::ink_box(*scratch).empty(), true);  // left transparent
            auto frame = ExportFrame::create(static_cast<std::uint32_t>(240 * scale), static_cast<std::uint32_t>(160 * scale));
            frame->set_device_scale(scale);
            for (const auto& r : recolourings) {
                SCOPED_TRACE(r.name);
                const auto ops = shapes(r.colours);
                if (cleared)
                    frame->clear();
                else {
                    // The frame is reused for each recolouring, so the previous result has to be
                    // wiped. Zeroing the bytes by hand, then marking them as written, matches the
                    // reference that is not cleared.
                    std::memset(frame->pixels().data, 0, frame->pixels().stride * frame->pixels().height);
                    frame->mark_dirty();
                }
                coverage->put(*frame, ops);
                EXPECT_EQ(copy_pixels(*frame), drawn_by_cairo(ops, cleared, scale));
            }
        }
    }
}

// Cairo paints a run glyph by glyph over the last: where glyphs overlap (tight pairs at small
// sizes), the run must come out the same, opaque or not.
TEST(ShapeCoverage, RunsOfOverlappingGlyphsComeOutAsCairoPaintsThem) {
    auto scratch = ExportFrame::create(240, 160);
    auto frame = ExportFrame::create(240, 160);
    for (const auto& [family, size] : {std::pair{"Inter", 12.5f}, std::pair{"Rajdhani", 12.0f}}) {
        SCOPED_TRACE(family);
        RecordingFrame rec({240, 160});
        rec.fill(rect_path(10, 10, 100, 60), {0.1f, 0.1f, 0.2f, 0.6f});
        TextRun run;
        run.content = "1.0 km";
        run.font = Font::named(family, FontWeight::Bold);
        run.size = size;
        run.position = {20.3f, 40.2f};
        run.colour = {1, 1, 1, 0.8f};
        rec.fill_text(run);
        auto ops = rec.take_ops();
        auto coverage = ShapeCoverage::measure(ops, *scratch, std::size_t{16} << 20);
        ASSERT_TRUE(coverage);
        // Where two glyphs overlap at alpha 0.5, painting one over the other gives 0.5 + 0.5 * 0.5
        // = 0.75, while a single merged mask would give 0.5. At alpha 1 the second glyph must
        // cover the first.
        for (const float alpha : {1.0f, 0.95f, 0.5f, 0.1f}) {
            SCOPED_TRACE(alpha);
            // Operation 0 is the backdrop and 1 the text. The colour is changed in place after
            // measuring, so one measurement serves all four alphas.
            paint_colour(ops[1])->a = alpha;
            frame->clear();
            coverage->put(*frame, ops);
            EXPECT_EQ(copy_pixels(*frame), drawn_by_cairo(ops, true, 1.0f));
        }
    }
}

TEST(ShapeCoverage, RefusesWhatItCannotKeep) {
    auto scratch = ExportFrame::create(240, 160);
    // 1024 bytes are far too few for shapes spread over 38400 pixels.
    EXPECT_FALSE(ShapeCoverage::measure(shapes({{1, 1, 1, 0.5f}}), *scratch, 1024)) << "over the budget";

    RecordingFrame with_image({240, 160});
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    with_image.fill(rect_path(0, 0, 10, 10), {1, 0, 0, 1});
    with_image.draw_image({pixel, 1, 1, 4, PixelFormat::Rgba8Straight}, {20, 20, 10, 10}, {});
    EXPECT_FALSE(ShapeCoverage::measure(with_image.take_ops(), *scratch, std::size_t{16} << 20)) << "an image";

    // A name stacking marks far above its line box: kept only if every pixel still comes out as
    // Cairo draws it, in the measured colours and in others.
    std::string marks = "o";
    for (int i = 0; i < 40; ++i) marks += "\xCC\x82";  // combining circumflex
    // The second name holds two bytes that never occur in valid UTF-8, and its 400 letters run far
    // past the right edge of the frame.
    for (const auto& name : {marks, std::string("Col \xFF\xFE du Galibier") + std::string(400, 'x')}) {
        RecordingFrame rec({240, 160});
        TextRun run;
        run.content = name;
        run.position = {10, 120};
        run.size = 20;
        run.colour = {1, 1, 1, 0.8f};
        rec.fill(rect_path(0, 0, 240, 160), {0.1f, 0.1f, 0.1f, 0.5f});
        rec.fill_text(run);
        auto ops = rec.take_ops();
        // The measurements refused above may have left something on the scratch frame.
        scratch->clear();
        auto coverage = ShapeCoverage::measure(ops, *scratch, std::size_t{16} << 20);
        // Refusing is a valid answer here. Only a coverage that was kept has to match Cairo
        // exactly.
        if (!coverage) continue;
        *paint_colour(ops[1]) = {1, 0.5f, 0.2f, 0.35f};
        auto frame = ExportFrame::create(240, 160);
        frame->clear();
        coverage->put(*frame, ops);
        EXPECT_EQ(copy_pixels(*frame), drawn_by_cairo(ops, true, 1.0f));
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
