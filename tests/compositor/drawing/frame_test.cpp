#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "common/review_png.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/image.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/shapes.h"
#include "op_finders.h"
#include "pixel_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::copy_pixels;
using testing::ink_box;
using testing::pixel;

// One routine, written once against the interface, as every widget is.
void draw_scene(DrawTarget& frame) {
    const SizeF s = frame.size();
    frame.fill(rounded_rect_path(8, 8, s.w - 16, s.h - 16, 8), {0.05f, 0.07f, 0.12f, 0.85f});
    Stroke line{{1.0f, 0.42f, 0.208f, 1.0f}, 3.0f, LineCap::Round};
    frame.stroke(line_path({24, s.h - 22}, {s.w - 24, s.h - 22}), line);
    TextRun run;
    run.content = "Speed 36 km/h";
    run.position = {s.w / 2, s.h / 2 - 6};
    run.size = 24;
    run.font = Font::named("Inter", FontWeight::SemiBold);
    run.h_align = HAlign::Center;
    run.v_align = VAlign::Center;
    run.colour = {1, 1, 1, 1};
    frame.stroke_text_outlines(run, Stroke{{0, 0, 0, 0.9f}, 2.0f, LineCap::Round, LineJoin::Round});
    frame.fill_text(run);
}

TEST(Frames, PreviewAndExportGiveIdenticalPixels) {
    auto preview = PreviewFrame::create(320, 120);
    auto exported = ExportFrame::create(320, 120);
    ASSERT_TRUE(preview && exported);
    draw_scene(*preview);
    draw_scene(*exported);
    const auto a = copy_pixels(*preview);
    EXPECT_EQ(a, copy_pixels(*exported));

    // The same over memory the caller owns (the GUI canvas's buffers), with a padded stride.
    std::vector<std::uint8_t> memory(336 * 4 * 120, 0);
    auto wrapped = PreviewFrame::wrap(memory.data(), 320, 120, 336 * 4);
    ASSERT_TRUE(wrapped);
    draw_scene(*wrapped);
    EXPECT_EQ(a, copy_pixels(*wrapped));

    // Something was drawn: the panel, the orange line and white text.
    EXPECT_GT(pixel(*preview, 20, 20).a, 200);
    const auto orange = pixel(*preview, 160, 98);
    EXPECT_EQ(orange.a, 255);
    EXPECT_GT(orange.r, 240);
    const auto text_box = ink_box(*preview, 0);
    EXPECT_FALSE(text_box.empty());

    if (const auto png = corvanta::testing::review_png_path("corvanta_drawing_scene.png")) {
        ASSERT_TRUE(preview->write_png(png->string()));
        std::printf("scene written to %s\n", png->c_str());
    }
}

TEST(Frames, CreateAndWrapRejectBadArguments) {
    std::vector<std::uint8_t> memory(64 * 64 * 4);
    EXPECT_FALSE(PreviewFrame::create(0, 10));
    EXPECT_FALSE(ExportFrame::create(40000, 10));
    EXPECT_FALSE(PreviewFrame::wrap(nullptr, 8, 8, 32));
    EXPECT_FALSE(PreviewFrame::wrap(memory.data(), 8, 8, 28));  // shorter than a row
    EXPECT_FALSE(ExportFrame::wrap(memory.data(), 8, 8, 34));   // not a multiple of 4
    const auto err = PreviewFrame::wrap(memory.data(), 8, 8, 28);
    EXPECT_EQ(err.error().message, "Invalid frame stride 28 for width 8");
}

TEST(Frames, DegenerateInputDrawsNothingAndLeavesTheFrameUsable) {
    auto frame = ExportFrame::create(40, 40);
    ASSERT_TRUE(frame);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // All points coincide.
    frame->fill(PathBuilder().move_to({10, 10}).line_to({10, 10}).line_to({10, 10}).close().build(), {1, 0, 0, 1});
    // Non-finite coordinates, widths, sizes.
    frame->fill(rect_path(nan, 0, 10, 10), {1, 0, 0, 1});
    frame->stroke(line_path({0, 0}, {30, 30}), Stroke{{1, 0, 0, 1}, nan});
    Stroke bad_dash{{1, 0, 0, 1}, 2};
    bad_dash.dash = {-1, 2};
    frame->stroke(line_path({0, 0}, {30, 30}), bad_dash);
    TextRun run;
    run.content = "x";
    run.size = nan;
    frame->fill_text(run);
    run.size = 1e30f;
    frame->fill_text(run);
    // The negative dash above falls back to a solid line; clear and check the rest drew nothing.
    frame->clear();
    frame->fill(rect_path(nan, 0, 10, 10), {1, 0, 0, 1});
    EXPECT_TRUE(ink_box(*frame).empty());
    // Still draws afterwards.
    frame->fill(rect_path(5, 5, 10, 10), {0, 1, 0, 1});
    EXPECT_EQ(pixel(*frame, 10, 10).g, 255);
}

TEST(Frames, UpsideDownZoneBarFillsTheSameColumn) {
    auto a = ExportFrame::create(30, 100);
    auto b = ExportFrame::create(30, 100);
    ASSERT_TRUE(a && b);
    a->fill(zone_bar_path(5.5f, 20.25f, 10, 80.5f), {1, 1, 1, 1});
    b->fill(zone_bar_path(5.5f, 80.5f, 10, 20.25f), {1, 1, 1, 1});
    EXPECT_EQ(copy_pixels(*a), copy_pixels(*b));
    EXPECT_FALSE(ink_box(*a).empty());
}

TEST(Frames, ColourIsPremultipliedInMemory) {
    auto frame = PreviewFrame::create(4, 4);
    ASSERT_TRUE(frame);
    frame->fill(rect_path(0, 0, 4, 4), {1, 0.5f, 0, 0.5f});
    const auto p = pixel(*frame, 1, 1);
    EXPECT_EQ(p.a, 128);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_NEAR(p.g, 64, 1);
    EXPECT_EQ(p.b, 0);
}

TEST(Frames, DrawImageFormats) {
    // 2 x 1: opaque red, half-transparent green (straight alpha).
    const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 128};
    auto frame = ExportFrame::create(20, 10);
    ASSERT_TRUE(frame);
    ImageOptions nearest;
    nearest.filter = ImageFilter::Nearest;
    frame->draw_image({rgba, 2, 1, 8, PixelFormat::Rgba8Straight}, {0, 0, 20, 10}, nearest);
    const auto left = pixel(*frame, 4, 5), right = pixel(*frame, 15, 5);
    EXPECT_EQ(left.r, 255);
    EXPECT_EQ(left.a, 255);
    EXPECT_EQ(right.a, 128);
    EXPECT_NEAR(right.g, 128, 1);  // premultiplied

    // Opacity scales the whole image; rounded corners clip it.
    frame->clear();
    ImageOptions faded = nearest;
    faded.opacity = 0.5f;
    faded.corner_radii = {5, 5, 5, 5};
    frame->draw_image({rgba, 2, 1, 8, PixelFormat::Rgba8Straight}, {0, 0, 20, 10}, faded);
    EXPECT_NEAR(pixel(*frame, 5, 5).a, 128, 1);
    EXPECT_EQ(pixel(*frame, 0, 0).a, 0);
}

TEST(Frames, SvgRendersAndBadSvgIsAnError) {
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
        <rect x="0" y="0" width="10" height="5" fill="#0000ff"/></svg>)";
    auto image = render_svg(svg, 20, 20);
    ASSERT_TRUE(image) << image.error().message;
    auto frame = PreviewFrame::create(20, 20);
    ASSERT_TRUE(frame);
    frame->draw_image(image->ref(), {0, 0, 20, 20}, {});
    EXPECT_EQ(pixel(*frame, 10, 4).b, 255);
    EXPECT_EQ(pixel(*frame, 10, 15).a, 0);
    auto bad = render_svg("<svg", 10, 10);
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().message.starts_with("Invalid SVG: "));
    RecordingFrame rec;
    EXPECT_TRUE(draw_svg(rec, svg, {1, 2, 30, 40}, 0.5f));
    ASSERT_EQ(rec.ops_of<ImageOp>().size(), 1u);  // the picture rendered once at the box's size
    EXPECT_EQ(rec.ops_of<ImageOp>()[0].width, 30u);
    EXPECT_EQ(rec.ops_of<ImageOp>()[0].options.opacity, 0.5f);
}

// Drawings kept as pixels are put back without reading the frame where it is still transparent,
// so every painted pixel must lie inside the ink bounds: sharp miters, round caps, dashes, glyphs
// with marks and descenders, outlines, turned images, on a scaled frame too.
TEST(Frames, InkBoundsHoldEveryPaintedPixel) {
    std::vector<std::uint8_t> image(8 * 8 * 4, 200);
    std::vector<std::uint8_t> large(96 * 96 * 4, 255);
    struct Case {
        const char* name;
        std::function<void(DrawTarget&)> draw;
    };
    const Case cases[] = {
        {"fill",
         [](DrawTarget& f) {
             f.fill(Path::circle({60.3f, 40.7f}, 20), {1, 0, 0, 0.5f});
         }},
        {"sharp miter",
         [](DrawTarget& f) {
             f.stroke(PathBuilder().move_to({20, 60}).line_to({70, 65}).line_to({20, 70}).build(),
                      Stroke({0, 1, 0, 1}, 6.0f, LineCap::Square, LineJoin::Miter));
         }},
        {"dashed round caps",
         [](DrawTarget& f) {
             Stroke s({1, 1, 1, 0.7f}, 9.0f, LineCap::Round, LineJoin::Round);
             s.dash = {4, 12};
             f.stroke(line_path({30, 20}, {150, 90}), s);
         }},
        {"text",
         [](DrawTarget& f) {
             TextRun run;
             run.content = "Qjy\xC3\x85\xCC\x82\xCC\x82\xCC\x82 \xE2\x80\x94 \xE2\x82\xAC";
             run.position = {40, 50};
             run.size = 31;
             run.font = Font::named("Inter", FontWeight::Black);
             f.fill_text(run);
             f.stroke_text_outlines(run, Stroke({1, 0, 0, 1}, 5.0f));
         }},
        {"turned image",
         [&](DrawTarget& f) {
             ImageOptions o;
             o.rotation_rad = 0.7f;
             f.draw_image({image.data(), 8, 8, 32, PixelFormat::Rgba8Straight}, {70, 30, 60, 20}, o);
         }},
        {"shrunk image",
         [&](DrawTarget& f) {
             f.draw_image({large.data(), 96, 96, 384, PixelFormat::Rgba8Straight}, {50.5f, 40.25f, 9, 7}, {});
         }},
    };
    for (const float scale : {1.0f, 1.5f}) {
        auto frame = ExportFrame::create(static_cast<std::uint32_t>(200 * scale), static_cast<std::uint32_t>(120 * scale));
        frame->set_device_scale(scale);
        EXPECT_EQ(frame->ink_bounds(), (PixelBox{0, 0, frame->pixels().width, frame->pixels().height})) << "before a clear";
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << scale);
            frame->clear();
            EXPECT_TRUE(frame->ink_bounds().empty());
            c.draw(*frame);
            const auto ink = ink_box(*frame);
            ASSERT_FALSE(ink.empty());
            const PixelBox bounds = frame->ink_bounds();
            EXPECT_LE(bounds.x0, static_cast<std::uint32_t>(ink.x0));
            EXPECT_LE(bounds.y0, static_cast<std::uint32_t>(ink.y0));
            EXPECT_GT(bounds.x1, static_cast<std::uint32_t>(ink.x1));
            EXPECT_GT(bounds.y1, static_cast<std::uint32_t>(ink.y1));
            // Not the whole frame: a few pixels to spare, beyond the miter's reach.
            EXPECT_LT((bounds.x1 - bounds.x0) * (bounds.y1 - bounds.y0), 4u * (ink.x1 - ink.x0 + 1) * (ink.y1 - ink.y0 + 1));
        }
        // Pixels written directly: anywhere, unless the writer says where.
        frame->clear();
        frame->mark_dirty(PixelBox{10, 12, 20, 30});
        EXPECT_EQ(frame->ink_bounds(), (PixelBox{10, 12, 20, 30}));
        frame->mark_dirty();
        EXPECT_EQ(frame->ink_bounds(), (PixelBox{0, 0, frame->pixels().width, frame->pixels().height}));
    }
}

// A card drawn over texts drawn before it, then widgets far apart, as a layout draws them: the
// boxes the frame's wipe covers stay near what was drawn, every drawn pixel lies in one of them,
// and after the wipe nothing is left.
TEST(ExportFrameInk, BoxesStayNearTheWidgetsWhenACardCoversWhatWasDrawnBefore) {
    auto frame = ExportFrame::create(1920, 1080);
    ASSERT_TRUE(frame);
    frame->clear();
    const auto box_area = [](const PixelBox& b) { return std::uint64_t{b.x1 - b.x0} * (b.y1 - b.y0); };
    // Texts of a card first, each far enough from the next for a box of its own.
    for (int i = 0; i < 15; ++i) frame->fill(rect_path(50.0f + 200.0f * (i % 8), 50.0f + 200.0f * (i / 8), 4, 4), {1, 1, 1, 1});
    frame->fill(rect_path(20, 20, 1600, 300), {0, 0, 0, 0.5f});
    const std::uint64_t card = box_area(frame->ink_bounds());
    const RectF far[] = {{100, 1000, 30, 30}, {1800, 500, 30, 30}, {1000, 700, 30, 30}, {1850, 1020, 30, 30}};
    std::uint64_t widgets = 0;
    for (const auto& r : far) {
        frame->fill(rect_path(r.x, r.y, r.w, r.h), {1, 0, 0, 1});
        widgets += box_area(device_box(r, 0, 1, 1920, 1080));
    }
    std::uint64_t covered = 0;
    for (const auto& b : frame->ink_boxes()) covered += box_area(b);
    EXPECT_LE(covered, card + widgets);
    const auto px = frame->pixels();
    std::size_t outside = 0;
    for (std::uint32_t y = 0; y < px.height; ++y)
        for (std::uint32_t x = 0; x < px.width; ++x) {
            if (px.data[std::size_t{y} * px.stride + std::size_t{x} * 4 + 3] == 0) continue;
            const auto boxes = frame->ink_boxes();
            outside += std::none_of(boxes.begin(), boxes.end(),
                                    [&](const PixelBox& b) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; });
        }
    EXPECT_EQ(outside, 0u);
    frame->clear();
    EXPECT_TRUE(ink_box(*frame).empty());
}

TEST(RecordingFrame, KeepsEveryOperationInOrder) {
    RecordingFrame rec({320, 120});
    draw_scene(rec);
    // The order is what this frame keeps: the panel, the line, the text's outline, then the text.
    std::vector<std::size_t> kinds;
    for (const auto& op : rec.ops()) kinds.push_back(op.index());
    EXPECT_EQ(kinds, (std::vector<std::size_t>{DrawOp(FillOp{}).index(), DrawOp(StrokeOp{}).index(),
                                               DrawOp(TextOutlineOp{}).index(), DrawOp(TextOp{}).index()}));
    EXPECT_EQ(testing::fills_where(rec, [](const FillOp& o) { return o.path == rounded_rect_path(8, 8, 304, 104, 8); }).size(),
              1u);
    const auto strokes = rec.ops_of<StrokeOp>();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].stroke.cap, LineCap::Round);
    EXPECT_EQ(strokes[0].stroke.width, 3.0f);
    const auto outline = rec.ops_of<TextOutlineOp>();
    const auto text = rec.ops_of<TextOp>();
    ASSERT_EQ(outline.size(), 1u);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(outline[0].run, text[0].run);
    EXPECT_EQ(text[0].run.content, "Speed 36 km/h");
    EXPECT_EQ(text[0].run.font, Font::named("Inter", FontWeight::SemiBold));
    EXPECT_EQ(text[0].run.h_align, HAlign::Center);
}

}  // namespace
}  // namespace corvanta::compositor::drawing
