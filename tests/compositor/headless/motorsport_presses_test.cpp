// The motorsport layout in every look, at 16:9, 9:16, 1:1 and on a 960x540 file, in both unit
// systems: a press on any pixel an element draws selects that element, not a neighbour whose
// click box reaches over it. And the lap list of a landscape clip kept at 9:16 or 1:1 is sized
// for that file, as a clip of that shape sizes it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/source_paths.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayElement;
using layout::OverlayType;

// Below this coverage a pixel is glow or shadow, not text or panel.
constexpr std::uint8_t kInkAlpha = 40;

// Whole pixel coordinates, counted from the frame's top left; code that tests a press adds 0.5 to
// each to reach the pixel's centre.
struct Point {
    int x = 0, y = 0;
};

// Reads the fourth byte of each four-byte pixel, so the order of the colour bytes does not matter.
// `stride` is the byte length of a row and may exceed `width * 4`: at a stride of 3840, pixel (10,
// 2) is judged by byte 2 * 3840 + 10 * 4 + 3 = 7723. Points come out row by row, left to right,
// which is what makes the first one the topmost.
std::vector<Point> ink_of(const std::uint8_t* data, int width, int height, std::size_t stride) {
    std::vector<Point> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (data[std::size_t(y) * stride + std::size_t(x) * 4 + 3] >= kInkAlpha) out.push_back({x, y});
    return out;
}

// The pixels the element draws at its place among the others (there, drawing nothing), on a file of
// that shape shown at its size: a GPU element as the export's renderer draws it.
std::vector<Point> element_ink(const OverlayElement& element, const std::vector<OverlayElement>& layout, std::uint8_t look,
                               const ls::Ride& ride, ls::Shape shape, bool imperial) {
    // The element under test goes in first, ahead of its place in the layout, because `placed`
    // below is taken from the front of the canvas's elements.
    std::vector<OverlayElement> elements{element};
    for (auto other : layout) {
        // Already added above at its own opacity; a second copy would draw or hide it twice under
        // one id.
        if (other.id == element.id) continue;
        other.opacity = 0.0f;
        elements.push_back(std::move(other));
    }
    auto canvas = ls::canvas_for(std::move(elements), look, ride, shape, false, imperial);
    const int W = shape.width, H = shape.height;
    canvas.set_file_frame(drawing::SizeF{float(W), float(H)});
    const auto& placed = canvas.layout.elements.front();
    // Anything but `kCanvas` is drawn by the export's renderer; a `kCanvas` element goes through
    // the 2-D drawing further down.
    if (overlay::render_plan::element_gpu_kind(canvas, placed, canvas.segment_state->theme.theme_type) !=
        overlay::render_plan::kCanvas) {
        // EXPECT and an early return stand in for ASSERT, which gtest allows only in functions
        // returning void. On failure the empty ink also trips the caller's "draws nothing" check.
        auto picture = ls::render(std::string(layout::display_name(element.overlay_type)), canvas, ride, shape);
        EXPECT_TRUE(picture.has_value()) << (picture ? "" : picture.error().message);
        if (!picture) return {};
        // The rendered picture has its rows packed without padding, whereas the preview frame
        // below reports its own stride.
        return ink_of(picture->rgba.data(), W, H, std::size_t(W) * 4);
    }
    auto frame = drawing::PreviewFrame::create(W, H);
    EXPECT_TRUE(frame.has_value());
    if (!frame) return {};
    overlay::render_canvas_overlays(canvas, *frame, float(W), float(H), {}, std::nullopt);
    const auto px = frame->pixels();
    return ink_of(px.data, int(px.width), int(px.height), px.stride);
}

// Tests the pixel's centre against a box whose right and bottom edges are exclusive: a box from x
// = 10 with width 5 holds pixels 10 to 14, since 14.5 < 15 and 15.5 is not. Two boxes sharing an
// edge therefore never both claim a pixel.
bool inside(const drawing::RectF& r, Point p) {
    const float x = float(p.x) + 0.5f, y = float(p.y) + 0.5f;
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

using PressTest = ::testing::TestWithParam<std::tuple<std::uint8_t, std::size_t, bool>>;

// Test parameters carry an index into this array, and both the range and the test names are taken
// from it, so a shape added here is tested without further change.
constexpr ls::Shape kPressShapes[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}};

// Ink is found by drawing each element by itself, while the press is tried on one canvas holding
// the whole layout, so overlapping click boxes compete as they would on screen.
TEST_P(PressTest, APressOnWhatAnElementDrawsSelectsIt) {
    // These settings belong to the whole process and outlast this test; the final 1 makes `setenv`
    // replace a value already present.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    // As the editor does: the preview fits the lap list to its rows with the export's measure.
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto& [look, shape_index, imperial] = GetParam();
    const ls::Shape shape = kPressShapes[shape_index];
    const ls::Ride& ride = ls::ride_of(ls::Layout::Motorsport);
    const auto elements = ls::layout_of(ls::Layout::Motorsport).elements;
    auto canvas = ls::canvas_for(elements, look, ride, shape, false, imperial);
    const float W = float(shape.width), H = float(shape.height);
    canvas.set_file_frame(drawing::SizeF{W, H});
    std::vector<drawing::RectF> boxes;
    // `boxes` follows the canvas's element order and is indexed below alongside `elements`, so
    // both must keep the same order and length.
    for (const auto& e : canvas.layout.elements) boxes.push_back(canvas.drawn_rect(e, W, H));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto name = layout::display_name(elements[i].overlay_type);
        const auto ink = element_ink(elements[i], elements, look, ride, shape, imperial);
        EXPECT_FALSE(ink.empty()) << name << " draws nothing";
        // Presses that land on another element, by the name of the one taking them.
        std::map<std::string, std::pair<int, Point>> taken;
        // The hit test is asked only about pixels inside another element's box. A pixel in no
        // other box is passed over, since no neighbour's box reaches it.
        for (const Point p : ink) {
            bool contested = false;
            for (std::size_t j = 0; j < boxes.size() && !contested; ++j) contested = j != i && inside(boxes[j], p);
            if (!contested) continue;
            const auto hit = canvas.element_at({float(p.x) + 0.5f, float(p.y) + 0.5f}, {W, H});
            if (hit == elements[i].id) continue;
            // Stays "nothing" when the press yields no id found in the layout.
            std::string by = "nothing";
            for (const auto& e : elements)
                if (hit == e.id) by = std::string(layout::display_name(e.overlay_type));
            // Inserts a count of 0 with this point only when the name is new, so later pixels
            // raise the count and leave the first point alone: (4, 7), (5, 7), (4, 8) end as 3
            // pixels, first at (4, 7).
            auto [it, fresh] = taken.try_emplace(by, 0, p);
            ++it->second.first;
        }
        for (const auto& [by, count] : taken)
            ADD_FAILURE() << count.first << " pixels of " << name << " select " << by << ", the first at (" << count.second.x
                          << ", " << count.second.y << ")";
    }
}

// Runs each look at each shape in both unit systems. gtest needs the names built here to be unique
// and made of letters, digits and underscores, which binds the look names too.
INSTANTIATE_TEST_SUITE_P(EveryLook, PressTest,
                         ::testing::Combine(::testing::Range<std::uint8_t>(0, ls::kLookCount),
                                            ::testing::Range<std::size_t>(0, std::size(kPressShapes)), ::testing::Bool()),
                         [](const auto& info) {
                             const ls::Shape s = kPressShapes[std::get<1>(info.param)];
                             return fmt::format("{}_{}x{}_{}", ls::kLookNames[std::get<0>(info.param)], s.width, s.height,
                                                std::get<2>(info.param) ? "imperial" : "metric");
                         });

// Starts inside out, so the first point sets all four edges; the right and bottom ends are
// exclusive. With no ink it stays inside out, x0 = 1048576 and x1 = 0.
struct Bounds {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = 0, y1 = 0;
};

// A single pixel at (3, 5) gives 3, 5 to 4, 6.
Bounds bounds_of(const std::vector<Point>& ink) {
    Bounds b;
    for (const Point p : ink)
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y), b.x1 = std::max(b.x1, p.x + 1), b.y1 = std::max(b.y1, p.y + 1);
    return b;
}

// The lap list alone, drawn by the file's renderer at `shape`, from a clip of `clip` kept at the
// output aspect `choice` (0: the clip's own).
Bounds lap_list_in_file(std::uint8_t look, ls::Shape clip, std::uint8_t choice, ls::Shape shape) {
    const ls::Ride& ride = ls::ride_of(ls::Layout::Motorsport);
    std::vector<OverlayElement> list;
    for (const auto& e : ls::layout_of(ls::Layout::Motorsport).elements)
        if (e.overlay_type == OverlayType::LapTimes) list.push_back(e);
    auto canvas = ls::canvas_for(list, look, ride, shape);
    // The clip's size and the aspect choice replace what the canvas was built with, and the laps
    // are handed over after both.
    canvas.set_video_dimensions(std::uint32_t(clip.width), std::uint32_t(clip.height));
    canvas.set_aspect_ratio(choice);
    canvas.set_lap_state(ride.laps);
    auto picture = ls::render("lap list", canvas, ride, shape);
    EXPECT_TRUE(picture.has_value()) << (picture ? "" : picture.error().message);
    if (!picture) return {};
    return bounds_of(ink_of(picture->rgba.data(), shape.width, shape.height, std::size_t(shape.width) * 4));
}

TEST(KeptAtAnotherShape, TheLapListIsSizedForTheFile) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    struct Case {
        const char* name;
        std::uint8_t choice;
        ls::Shape shape;
    };
    for (const std::uint8_t look : {std::uint8_t(0), ls::look_named("cyberpunk")})
        for (const Case c : {Case{"9:16", 2, ls::kPortrait}, Case{"1:1", 3, ls::kSquare}}) {
            SCOPED_TRACE(fmt::format("{} at {}", ls::kLookNames[look], c.name));
            const Bounds kept = lap_list_in_file(look, ls::kLandscape, c.choice, c.shape);
            // The yardstick: a clip already of the file's shape, with choice 0, so no change of
            // aspect is involved.
            const Bounds own = lap_list_in_file(look, c.shape, 0, c.shape);
            // The four edge differences are summed, so a list shifted one pixel sideways moves two
            // edges and passes at 2, while one shifted a pixel both ways totals 4 and fails.
            EXPECT_LE(
                std::abs(kept.x0 - own.x0) + std::abs(kept.y0 - own.y0) + std::abs(kept.x1 - own.x1) + std::abs(kept.y1 - own.y1),
                2)
                << "kept [" << kept.x0 << "," << kept.y0 << " .. " << kept.x1 << "," << kept.y1 << "], a clip of that shape ["
                << own.x0 << "," << own.y0 << " .. " << own.x1 << "," << own.y1 << "]";
        }
}

// The lap list drawn at `shape` after its clip of `first`'s shape, measured there, gives way to one
// of `shape`'s.
Bounds lap_list_after_clip_of(std::uint8_t look, ls::Shape first, ls::Shape shape) {
    const ls::Ride& ride = ls::ride_of(ls::Layout::Motorsport);
    std::vector<OverlayElement> list;
    for (const auto& e : ls::layout_of(ls::Layout::Motorsport).elements)
        if (e.overlay_type == OverlayType::LapTimes) list.push_back(e);
    auto canvas = ls::canvas_for(list, look, ride, first);
    // Only the clip's size changes here; the laps are not handed over again, so the list has to be
    // refitted from this change or when it is drawn.
    canvas.set_video_dimensions(std::uint32_t(shape.width), std::uint32_t(shape.height));
    auto picture = ls::render("lap list", canvas, ride, shape);
    EXPECT_TRUE(picture.has_value()) << (picture ? "" : picture.error().message);
    if (!picture) return {};
    return bounds_of(ink_of(picture->rgba.data(), shape.width, shape.height, std::size_t(shape.width) * 4));
}

TEST(ClipOfAnotherShape, TheLapListIsSizedForTheNewClip) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    struct Case {
        const char* name;
        ls::Shape first, then;
    };
    for (const std::uint8_t look : {std::uint8_t(0), ls::look_named("cyberpunk")})
        for (const Case c :
             {Case{"16:9 then 9:16", ls::kLandscape, ls::kPortrait}, Case{"16:9 then 1:1", ls::kLandscape, ls::kSquare},
              Case{"9:16 then 16:9", ls::kPortrait, ls::kLandscape}}) {
            SCOPED_TRACE(fmt::format("{}, {}", ls::kLookNames[look], c.name));
            const Bounds after = lap_list_after_clip_of(look, c.first, c.then);
            // Goes through the same steps with both shapes equal, leaving the earlier clip's shape
            // as the sole difference between the two results.
            const Bounds own = lap_list_after_clip_of(look, c.then, c.then);
            EXPECT_LE(std::abs(after.x0 - own.x0) + std::abs(after.y0 - own.y0) + std::abs(after.x1 - own.x1) +
                          std::abs(after.y1 - own.y1),
                      2)
                << "after the other clip [" << after.x0 << "," << after.y0 << " .. " << after.x1 << "," << after.y1
                << "], a clip of that shape [" << own.x0 << "," << own.y0 << " .. " << own.x1 << "," << own.y1 << "]";
        }
}

}  // namespace
}  // namespace corvanta::compositor::headless
