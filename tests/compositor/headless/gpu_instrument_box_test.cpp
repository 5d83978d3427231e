// The GPU speedometers and elevation graphs are seen by what steps round them as reaching as high as
// they ink: on a small frame the voxel-luxe and pixel-glow speedometers raise their unit label above
// their rect (the pixel "MPH" 8.5 px at 960 x 540, 12.4 px at 720 x 1280); the voxel-luxe and
// retro-pixel elevation graphs stand their readout panel's label over the left of theirs (17.6 px at
// 720 x 1280), and the apex graph's panel fills a taller rect than the layout's other looks (26.6 px
// higher at 1080 lines). Nothing of them inks above the boxes their neighbours see, nor outside the
// box a click takes, at every shape, in both unit systems, at the sample and at the peak; and the
// cards see no room beside the elevation graphs where nothing of them inks, and all the speedometers
// ink, the voxel-luxe and pixel-glow floor reflection spreading past the rect's sides included.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/review_png.h"
#include "common/source_paths.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/instrument_room.h"
#include "compositor/renders/segment_renders.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
namespace plan = overlay::render_plan;
using layout::OverlayElement;
using layout::OverlayType;

// Below this coverage a pixel is glow or shadow, not text.
constexpr std::uint8_t kInkAlpha = 40;

// The first row holding ink; the picture's height when none does.
int ink_top(const ls::Picture& p) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.rgba[(std::size_t(y) * p.width + x) * 4 + 3] >= kInkAlpha) return y;
    return p.height;
}

// Ink pixels above row `above` that lie in none of `boxes` (a box's edges taken out to whole pixels):
// how many, and the first.
struct Strays {
    int count = 0;
    int x = -1, y = -1;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // their box, ends included
};
Strays inked_outside(const ls::Picture& p, int above, const std::vector<drawing::RectF>& boxes) {
    Strays s;
    for (int y = 0; y < std::min(above, p.height); ++y)
        for (int x = 0; x < p.width; ++x) {
            if (p.rgba[(std::size_t(y) * p.width + x) * 4 + 3] < kInkAlpha) continue;
            const bool in = std::any_of(boxes.begin(), boxes.end(), [&](const drawing::RectF& b) {
                return x >= int(std::floor(b.x)) && x < int(std::ceil(b.x + b.w)) && y >= int(std::floor(b.y)) &&
                       y < int(std::ceil(b.y + b.h));
            });
            if (in) continue;
            if (s.count++ == 0) s = {1, x, y, x, y, x, y};
            s.x0 = std::min(s.x0, x), s.y0 = std::min(s.y0, y), s.x1 = std::max(s.x1, x), s.y1 = std::max(s.y1, y);
        }
    return s;
}

std::string describe(const std::vector<drawing::RectF>& boxes) {
    std::string out;
    for (const auto& b : boxes) out += fmt::format("[{:.1f},{:.1f} {:.1f}x{:.1f}]", b.x, b.y, b.w, b.h);
    return out;
}

// Where the canvas's column and card neighbours see the element.
std::vector<drawing::RectF> seen_boxes(const overlay::OverlayCanvas& c, const OverlayElement& e,
                                       const drawing::DrawTarget& frame) {
    std::vector<drawing::RectF> seen;
    renders::add_canvas_neighbour(seen, c, e, frame);
    return seen;
}

constexpr std::uint8_t kGpuSpeedometerLooks[] = {7, 8, 9, 10};  // voxel_luxe, retro_pixel, apex, anime
constexpr ls::Shape kShapes[] = {{1920, 1080}, {960, 540}, {720, 1280}, {720, 720}};
constexpr const char* kShapeNames[] = {"1920x1080", "960x540", "720x1280", "720x720"};

// Drawn headless, as the export draws, with the GPU looks' assets and the canvas's routines.
class GpuInstrumentBoxTest : public ::testing::TestWithParam<std::tuple<std::uint8_t, std::size_t, ls::Values>> {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
    }
};

TEST_P(GpuInstrumentBoxTest, NothingInksAboveTheBoxItsNeighboursSee) {
    const auto& [look, shape_index, values] = GetParam();
    const ls::Shape shape = kShapes[shape_index];
    const ls::Ride& ride = ls::ride_of(ls::Layout::Cycling, values);
    int checked = 0;
    for (const auto& e : ls::every_element(ls::Layout::Cycling)) {
        auto canvas = ls::canvas_for({e}, look, ride, shape, false, ls::imperial(values));
        // As the editor shows the file at its size.
        canvas.set_file_frame(drawing::SizeF{float(shape.width), float(shape.height)});
        const auto& placed = canvas.layout.elements.front();
        const auto kind = plan::element_gpu_kind(canvas, placed, canvas.segment_state->theme.theme_type);
        if (kind != plan::kVoxelLuxeSpeedometer && !(e.overlay_type == OverlayType::ElevationGraph && kind != plan::kCanvas))
            continue;
        SCOPED_TRACE(layout::display_name(e.overlay_type));
        auto picture = ls::render(std::string(layout::display_name(e.overlay_type)), canvas, ride, shape);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        auto frame = drawing::PreviewFrame::create(shape.width, shape.height);
        ASSERT_TRUE(frame.has_value());
        const auto seen = seen_boxes(canvas, placed, *frame);
        const auto click = canvas.drawn_rect(placed, float(shape.width), float(shape.height));
        const auto rect = canvas.element_rect(placed, float(shape.width), float(shape.height), canvas.video_aspect_or_default());
        const int top = ink_top(*picture);
        ASSERT_LT(top, shape.height) << "draws nothing";
        // Every pixel of ink above the rect lies in a box its neighbours see, and in the click's.
        const auto strays = inked_outside(*picture, int(std::floor(rect.y)), seen);
        EXPECT_EQ(strays.count, 0) << "first at " << strays.x << "," << strays.y << "; ink from row " << top << ", laid out from "
                                   << rect.y << ", seen from " << describe(seen);
        const auto missed = inked_outside(*picture, int(std::floor(rect.y)), {click});
        EXPECT_EQ(missed.count, 0) << "first at " << missed.x << "," << missed.y << "; click box " << describe({click});
        if (std::getenv("INK_DUMP"))
            fmt::print("BOX {} {} {} {}: ink top {}, rect top {:.1f}, seen {}, click {}\n", ls::kLookNames[look],
                       kShapeNames[shape_index], ls::kValuesNames[std::size_t(values)], layout::display_name(e.overlay_type), top,
                       rect.y, describe(seen), describe({click}));
        if (corvanta::testing::review_png_dir()) {
            ASSERT_TRUE(corvanta::testing::write_review_png_over(
                fmt::format("gpu_box_{}_{}_{}_{}.png", ls::kLookNames[look], kShapeNames[shape_index],
                            ls::kValuesNames[std::size_t(values)], layout::display_name(e.overlay_type)),
                picture->rgba, shape.width, shape.height, {77, 87, 82}));
        }
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no GPU speedometer in the look";
}

// The box of the ink drawn, whole pixels; none when nothing is.
std::optional<drawing::RectF> ink_box(const ls::Picture& p) {
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.rgba[(std::size_t(y) * p.width + x) * 4 + 3] >= kInkAlpha)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
    if (x1 < 0) return std::nullopt;
    return drawing::RectF{float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
}

// A progress or result card on a small file steps clear of a GPU elevation graph where it inks:
// the boxes it sees reach past the left and right of the rect it is drawn in no further than the
// ink does (the readout panel's faint side glow is no ink).
TEST_P(GpuInstrumentBoxTest, TheCardsSeeNoRoomBesideTheGraphWithoutInk) {
    const auto& [look, shape_index, values] = GetParam();
    const ls::Shape shape = kShapes[shape_index];
    const drawing::SizeF size{float(shape.width), float(shape.height)};
    const ls::Ride& ride = ls::ride_of(ls::Layout::Cycling, values);
    const auto card = OverlayElement::create(OverlayType::SegmentResult);
    for (const auto& e : ls::every_element(ls::Layout::Cycling)) {
        auto canvas = ls::canvas_for({e}, look, ride, shape, false, ls::imperial(values));
        canvas.set_file_frame(size);
        const auto& placed = canvas.layout.elements.front();
        const auto kind = plan::element_gpu_kind(canvas, placed, canvas.segment_state->theme.theme_type);
        if (e.overlay_type != OverlayType::ElevationGraph || kind == plan::kCanvas) continue;
        auto picture = ls::render(std::string(layout::display_name(e.overlay_type)), canvas, ride, shape);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        const auto ink = ink_box(*picture);
        ASSERT_TRUE(ink) << "draws nothing";
        // Grown in its room on a small upright file, as it is drawn.
        const auto rect = canvas.element_rect(renders::canvas_instrument_placed(canvas, placed), size.w, size.h,
                                              canvas.video_aspect_or_default());
        const auto seen = renders::canvas_neighbours(canvas, card, size);
        ASSERT_FALSE(seen.empty()) << "the card sees nothing of it";
        // How far past the rect's left and right the boxes and the ink reach.
        const auto reach = [&](const drawing::RectF& b) {
            return std::array<float, 2>{rect.x - b.x, b.x + b.w - (rect.x + rect.w)};
        };
        const auto inked = reach(*ink);
        constexpr const char* kSides[] = {"left", "right"};
        for (const auto& b : seen) {
            const auto boxed = reach(b);
            for (std::size_t side = 0; side < 2; ++side)
                EXPECT_LE(boxed[side], std::fmax(inked[side], 0.0f) + 1.0f)
                    << "the card keeps " << boxed[side] << " px " << kSides[side] << " of the rect clear, the ink reaches "
                    << inked[side] << ": seen " << describe(seen) << ", ink " << describe({*ink}) << ", rect "
                    << describe({rect});
        }
    }
}

// A card beside a voxel-luxe or pixel-glow speedometer keeps clear of all it inks, the floor
// reflection below it too, which a wide value spreads past the rect's sides.
TEST_P(GpuInstrumentBoxTest, TheCardsSeeAllTheSpeedometerInks) {
    const auto& [look, shape_index, values] = GetParam();
    const ls::Shape shape = kShapes[shape_index];
    const drawing::SizeF size{float(shape.width), float(shape.height)};
    const ls::Ride& ride = ls::ride_of(ls::Layout::Cycling, values);
    const auto card = OverlayElement::create(OverlayType::SegmentResult);
    for (const auto& e : ls::every_element(ls::Layout::Cycling)) {
        auto canvas = ls::canvas_for({e}, look, ride, shape, false, ls::imperial(values));
        canvas.set_file_frame(size);
        const auto& placed = canvas.layout.elements.front();
        if (plan::element_gpu_kind(canvas, placed, canvas.segment_state->theme.theme_type) != plan::kVoxelLuxeSpeedometer)
            continue;
        auto picture = ls::render(std::string(layout::display_name(e.overlay_type)), canvas, ride, shape);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        const auto seen = renders::canvas_neighbours(canvas, card, size);
        const auto strays = inked_outside(*picture, shape.height, seen);
        EXPECT_EQ(strays.count, 0) << strays.count << " px of ink outside, in " << strays.x0 << "," << strays.y0 << " .. "
                                   << strays.x1 << "," << strays.y1 << "; ink " << describe({*ink_box(*picture)}) << ", seen "
                                   << describe(seen);
    }
}

INSTANTIATE_TEST_SUITE_P(CyclingLayout, GpuInstrumentBoxTest,
                         ::testing::Combine(::testing::ValuesIn(kGpuSpeedometerLooks),
                                            ::testing::Range<std::size_t>(0, std::size(kShapes)),
                                            ::testing::ValuesIn(ls::kEveryValues)),
                         [](const auto& info) {
                             return fmt::format("{}_{}_{}", ls::kLookNames[std::get<0>(info.param)],
                                                kShapeNames[std::get<1>(info.param)],
                                                ls::kValuesNames[std::size_t(std::get<2>(info.param))]);
                         });

}  // namespace
}  // namespace corvanta::compositor::headless
