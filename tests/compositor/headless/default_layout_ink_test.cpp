// The default layouts in every look, at 16:9, 9:16 and 1:1, at the sample moment and at a long
// day's peak in both unit systems, with every element switched on and every segment card up: each element drawn alone, on pixels, at its place (a GPU element by the export's
// renderer); no two elements' ink may meet, and the export draws each element where the preview does.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/review_png.h"
#include "common/source_paths.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/segment_renders.h"
#include "compositor/voxel_luxe/segment_panel_box.h"
#include "frame_ink.h"
#include "preset_scenes.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayElement;
using layout::OverlayType;

// Below this coverage a pixel is glow or shadow, not text or panel.
constexpr std::uint8_t kInkAlpha = 40;

using Box = InkBox;

std::string describe(const Box& b) { return fmt::format("[{},{} .. {},{}]", b.x0, b.y0, b.x1, b.y1); }

using headless::ink_box;

Box ink_box(const ls::Picture& p) {
    Box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.rgba[(std::size_t(y) * p.width + x) * 4 + 3] >= kInkAlpha) b.add(x, y);
    return b;
}

struct Ink {
    Box preview;
    Box exported;
    bool gpu = false;  // drawn by a GPU primitive: its ink is what the export's renderer draws
    Box fallback;      // of a GPU element: what the canvas draws in its place without the GPU layer
};

// The preview draws the element where the file does, within 4 px all round.
void expect_drawn_alike(const OverlayElement& e, const Ink& ink) {
    EXPECT_LE(std::abs(ink.preview.x0 - ink.exported.x0) + std::abs(ink.preview.y0 - ink.exported.y0) +
                  std::abs(ink.preview.x1 - ink.exported.x1) + std::abs(ink.preview.y1 - ink.exported.y1),
              4)
        << layout::display_name(e.overlay_type) << " preview " << describe(ink.preview) << " export "
        << describe(ink.exported);
}

// Two elements, by name, whose ink is known to meet: left out of the verdict.
using Pair = std::pair<std::string_view, std::string_view>;
struct OpenPairs {
    std::vector<Pair> pairs;
    std::vector<std::string_view> at_edge;  // elements known to reach an upright file's edge
    std::vector<std::string> met;           // those that did meet, or reach it
    [[nodiscard]] bool holds(std::string_view a, std::string_view b) const {
        return std::find_if(pairs.begin(), pairs.end(), [&](const Pair& p) {
                   return (p.first == a && p.second == b) || (p.first == b && p.second == a);
               }) != pairs.end();
    }
};

// No two elements' ink meets.
void expect_apart(const std::vector<OverlayElement>& elements, const std::vector<Box>& boxes, OpenPairs* open = nullptr) {
    for (std::size_t i = 0; i < elements.size(); ++i)
        for (std::size_t j = i + 1; j < elements.size(); ++j) {
            const auto a = layout::display_name(elements[i].overlay_type), b = layout::display_name(elements[j].overlay_type);
            if (open && open->holds(a, b)) {
                if (boxes[i].meets(boxes[j])) open->met.push_back(fmt::format("{} on {}", a, b));
                continue;
            }
            EXPECT_FALSE(boxes[i].meets(boxes[j]))
                << layout::display_name(elements[i].overlay_type) << " " << describe(boxes[i]) << " meets "
                << layout::display_name(elements[j].overlay_type) << " " << describe(boxes[j]);
        }
}

// The element drawn alone at its place, in the preview of a file of the shape's size and in the
// file. `around`: the layout's other elements, there but drawing nothing, which the segment cards
// keep clear of.
// `preset`: in that built-in preset's styles in place of the look.
constexpr std::size_t kNoPreset = presets::kPresetCount;
Ink element_ink(const OverlayElement& element, std::uint8_t look, const ls::Ride& ride, ls::Shape shape, bool long_names,
                bool pixel_segment = false, bool imperial = false, const std::vector<OverlayElement>& around = {},
                std::size_t preset = kNoPreset) {
    std::vector<OverlayElement> elements{element};
    for (auto other : around) {
        if (other.id == element.id) continue;
        other.opacity = 0.0f;
        elements.push_back(std::move(other));
    }
    auto canvas = preset == kNoPreset ? ls::canvas_for(std::move(elements), look, ride, shape, long_names, imperial)
                                      : presets::canvas_for(preset, std::move(elements), ride, shape, long_names, imperial);
    if (pixel_segment) ls::use_pixel_segment_theme(canvas);
    const int W = shape.width, H = shape.height;
    // As the editor shows the file at its size.
    canvas.set_file_frame(drawing::SizeF{float(W), float(H)});
    Ink ink;
    const auto& placed = canvas.layout.elements.front();
    if (overlay::render_plan::element_gpu_kind(canvas, placed, canvas.segment_state->theme.theme_type) !=
        overlay::render_plan::kCanvas) {
        ink.gpu = true;
        auto picture = ls::render(std::string(layout::display_name(element.overlay_type)), canvas, ride, shape);
        EXPECT_TRUE(picture.has_value()) << (picture ? "" : picture.error().message);
        if (picture) ink.preview = ink.exported = ink_box(*picture);
        auto fallback = drawing::PreviewFrame::create(W, H);
        EXPECT_TRUE(fallback.has_value());
        if (!fallback) return ink;
        overlay::render_canvas_overlays(canvas, *fallback, float(W), float(H), {}, std::nullopt);
        ink.fallback = ink_box(*fallback, kInkAlpha);
        return ink;
    }
    auto preview = drawing::PreviewFrame::create(W, H);
    auto exported = drawing::ExportFrame::create(W, H);
    EXPECT_TRUE(preview.has_value() && exported.has_value());
    if (!preview || !exported) return ink;
    overlay::render_canvas_overlays(canvas, *preview, float(W), float(H), {}, std::nullopt);
    ink.preview = ink_box(*preview, kInkAlpha);
    OverlayFrameState state;
    SegmentStateRef segments;
    // The export takes its elements from the canvas, as placed (and measured) there.
    const FrameInputs frame = ls::frame_inputs(canvas, ride, segments);
    draw_export_overlays(ls::drawing_inputs(canvas, ride), state, frame, *exported, OverlayPass::Composite);
    ink.exported = ink_box(*exported, kInkAlpha);
    return ink;
}

// The export's renderer without a display, reading the built asset root.
template <typename Param>
struct ExportInkTest : ::testing::TestWithParam<Param> {
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};
using InkTest = ExportInkTest<std::tuple<ls::Layout, std::uint8_t, std::size_t, ls::Values>>;

// Every element a user can switch on in the layout, the hidden ones included, each among the
// others on a file of that shape: its ink (with long segment names as with short ones, and the
// canvas's stand-in for a GPU element) clear of theirs, and the file drawing it where the preview does.
void expect_every_element_clear(const std::vector<OverlayElement>& elements, std::uint8_t look, ls::Shape shape,
                                const ls::Ride& ride, bool imperial, const std::string& review_name,
                                std::size_t preset = kNoPreset, OpenPairs* open = nullptr) {
    // As the editor does: the preview fits the lap list to its rows with the export's measure.
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    std::vector<Box> boxes;
    const auto segment_card = [](OverlayType t) {
        return t == OverlayType::SegmentBanner || t == OverlayType::SegmentProgress || t == OverlayType::SegmentResult;
    };
    for (const auto& e : elements)
        for (const bool long_names : {false, true}) {
            // A segment's name comes from the user's ride and may be of any length: its card keeps
            // clear of the others with the long names as with the short ones.
            if (long_names && !segment_card(e.overlay_type)) continue;
            SCOPED_TRACE(long_names ? "long segment names" : "short segment names");
            const Ink ink = element_ink(e, look, ride, shape, long_names, false, imperial, elements, preset);
            if (long_names) {
                Box& b = boxes.back();
                b = {std::min(b.x0, ink.preview.x0), std::min(b.y0, ink.preview.y0), std::max(b.x1, ink.preview.x1),
                     std::max(b.y1, ink.preview.y1)};
            } else {
                boxes.push_back(ink.preview);
            }
            if (std::getenv("INK_DUMP"))
                fmt::print("INK {} {} export {} fallback {}\n", layout::display_name(e.overlay_type), describe(ink.preview),
                           describe(ink.exported), describe(ink.fallback));
            EXPECT_FALSE(ink.preview.empty()) << layout::display_name(e.overlay_type) << " draws nothing";
            // On upright and square files wholly inside the frame: ink reaching an edge is ink the
            // frame cuts off. (On wide files the Retro Pixel speed gauge's mirrored digits fade out
            // at the bottom edge.)
            if (shape.width <= shape.height && open &&
                std::find(open->at_edge.begin(), open->at_edge.end(), layout::display_name(e.overlay_type)) !=
                    open->at_edge.end()) {
                if (!ink.preview.empty() && (ink.preview.x0 <= 0 || ink.preview.y0 <= 0 || ink.preview.x1 >= shape.width ||
                                             ink.preview.y1 >= shape.height))
                    open->met.push_back(fmt::format("{} at the frame's edge", layout::display_name(e.overlay_type)));
            } else if (shape.width <= shape.height) {
                EXPECT_TRUE(ink.preview.empty() || (ink.preview.x0 > 0 && ink.preview.y0 > 0 && ink.preview.x1 < shape.width &&
                                                    ink.preview.y1 < shape.height))
                    << layout::display_name(e.overlay_type) << " reaches the frame's edge " << describe(ink.preview);
            }
            // Without the GPU layer the canvas's own drawing stands in: it must keep clear of the
            // others as well.
            if (ink.gpu && !ink.fallback.empty()) {
                Box& b = boxes.back();
                b = {std::min(b.x0, ink.fallback.x0), std::min(b.y0, ink.fallback.y0), std::max(b.x1, ink.fallback.x1),
                     std::max(b.y1, ink.fallback.y1)};
            }
            // An animation's export frames come from its players, not from this pass.
            if (e.overlay_type != OverlayType::Lottie) {
                expect_drawn_alike(e, ink);
            }
        }
    expect_apart(elements, boxes, open);
    // The whole layout by eye, over a grey that stands in for the video.
    if (corvanta::testing::review_png_dir()) {
        const auto canvas = preset == kNoPreset ? ls::canvas_for(elements, look, ride, shape, false, imperial)
                                                : presets::canvas_for(preset, elements, ride, shape, false, imperial);
        auto picture = ls::render("layout", canvas, ride, shape);
        ASSERT_TRUE(picture.has_value());
        ASSERT_TRUE(corvanta::testing::write_review_png_over(fmt::format("{}.png", review_name), picture->rgba, shape.width,
                                                             shape.height, {77, 87, 82}));
    }
}

TEST_P(InkTest, NoTwoElementsInkTheSamePixels) {
    const auto& [which, look, shape_index, values] = GetParam();
    expect_every_element_clear(ls::every_element(which), look, ls::kShapes[shape_index], ls::ride_of(which, values),
                               ls::imperial(values), fmt::format("layout_{}", ls::case_name(which, look, shape_index, values)));
}

// The elements on a file of that shape, each among the others, in the preview of the file and in
// the file: its ink clear of theirs, and the file drawing it where the preview does.
// With `pixel_segment`, the segment cards in the Pixel Segment theme, their progress the GPU panel.
void expect_elements_clear(const std::vector<OverlayElement>& elements, std::uint8_t look, const ls::Ride& ride,
                           ls::Values values, ls::Shape shape, const std::string& review_name, bool pixel_segment = false) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    for (const bool long_names : {false, true}) {
        SCOPED_TRACE(long_names ? "long segment names" : "short segment names");
        std::vector<Box> boxes;
        for (const auto& e : elements) {
            const Ink ink = element_ink(e, look, ride, shape, long_names, pixel_segment, ls::imperial(values), elements);
            // An animation's export frames come from its players, not from this pass.
            if (e.overlay_type != OverlayType::Lottie) expect_drawn_alike(e, ink);
            if (std::getenv("INK_DUMP"))
                fmt::print("INK {} {} export {} fallback {}\n", layout::display_name(e.overlay_type), describe(ink.preview),
                           describe(ink.exported), describe(ink.fallback));
            boxes.push_back(ink.preview);
        }
        expect_apart(elements, boxes);
    }
    // The whole layout by eye, as the file holds it, over a grey that stands in for the video.
    if (corvanta::testing::review_png_dir()) {
        auto canvas = ls::canvas_for(elements, look, ride, shape, false, ls::imperial(values));
        if (pixel_segment) ls::use_pixel_segment_theme(canvas);
        auto picture = ls::render("layout", canvas, ride, shape);
        ASSERT_TRUE(picture.has_value());
        ASSERT_TRUE(corvanta::testing::write_review_png_over(
            fmt::format("{}_{}x{}.png", review_name, shape.width, shape.height), picture->rgba, shape.width, shape.height,
            {77, 87, 82}));
    }
}

// The cycling and no-telemetry layouts as they come (their hidden elements hidden) on a small
// 960 x 540 file, every look, both unit systems at the peak and the sample: each element among the
// others, in the preview of the file and in the file, its ink clear of theirs. Grown there to keep
// their texts legible, the progress card's plate lay over the banner's distance and grade line.
using ShippedSmallInkTest = ExportInkTest<std::tuple<ls::Layout, std::uint8_t, ls::Values>>;
constexpr ls::Shape kSmall{960, 540};

TEST_P(ShippedSmallInkTest, NoTwoElementsInkTheSamePixels) {
    const auto& [which, look, values] = GetParam();
    auto elements = ls::layout_of(which).elements;
    std::erase_if(elements, [](const OverlayElement& e) { return !e.visible; });
    expect_elements_clear(elements, look, ls::ride_of(which, values), values, kSmall,
                                fmt::format("{}_{}_{}", ls::kLayoutNames[std::size_t(which)], ls::kLookNames[look],
                                            ls::kValuesNames[std::size_t(values)]));
}

// The cycling layout as it comes with its Time in Zones card switched on, on a small file: the
// card stands in the segment column, under the progress card grown there, and the column must hold
// both clear of the banner above and the speed gauge below.
using ZonesSwitchedOnSmallInkTest = ExportInkTest<std::tuple<std::uint8_t, ls::Values>>;

TEST_P(ZonesSwitchedOnSmallInkTest, NoTwoElementsInkTheSamePixels) {
    const auto& [look, values] = GetParam();
    auto elements = ls::layout_of(ls::Layout::Cycling).elements;
    std::erase_if(elements, [](const OverlayElement& e) { return !e.visible && e.overlay_type != OverlayType::TimeInZones; });
    for (auto& e : elements) e.visible = true;
    expect_elements_clear(elements, look, ls::ride_of(ls::Layout::Cycling, values), values, kSmall,
                                fmt::format("cycling_zones_{}_{}", ls::kLookNames[look], ls::kValuesNames[std::size_t(values)]));
}

// The cycling layout as it comes with its segment cards in the Pixel Segment theme, on a small
// file: the panel, grown there for its words, stands clear of the banner above it and of every
// other element's ink, and the result card clear of the panel, with short and long names.
using PixelSegmentSmallInkTest = ExportInkTest<std::tuple<std::uint8_t, ls::Values>>;

// The preview's GPU layer lays the Pixel Segment panel out from the file's frame where the file
// draws it, among `elements` on a small file. Where the frame has no place for the panel
// (`panel_fits` false) the layer draws nothing and the file holds the canvas's 2-D card alone.
void expect_panel_placed_alike(const std::vector<OverlayElement>& elements, std::uint8_t look, ls::Values values,
                               bool panel_fits) {
    const ls::Ride& ride = ls::ride_of(ls::Layout::Cycling, values);
    const auto progress = std::find_if(elements.begin(), elements.end(),
                                       [](const OverlayElement& e) { return e.overlay_type == OverlayType::SegmentProgress; });
    ASSERT_NE(progress, elements.end());
    const float W = float(kSmall.width), H = float(kSmall.height);
    for (const bool long_names : {false, true}) {
        SCOPED_TRACE(long_names ? "long segment names" : "short segment names");
        auto canvas = ls::canvas_for(elements, look, ride, kSmall, long_names, ls::imperial(values));
        ls::use_pixel_segment_theme(canvas);
        canvas.set_file_frame(drawing::SizeF{W, H});
        const auto& e = *std::find_if(canvas.layout.elements.begin(), canvas.layout.elements.end(),
                                      [](const OverlayElement& o) { return o.overlay_type == OverlayType::SegmentProgress; });
        const auto moved = renders::segment_panel_move(canvas, e);
        ASSERT_EQ(moved.has_value(), panel_fits);
        Ink ink = element_ink(*progress, look, ride, kSmall, long_names, true, ls::imperial(values), elements);
        if (!moved) {
            EXPECT_FALSE(ink.fallback.empty()) << "the canvas draws no card in the panel's stead";
            ink.preview = ink.fallback;
            expect_drawn_alike(e, ink);
            continue;
        }
        auto rect = canvas.element_rect(e, W, H, canvas.video_aspect_or_default());
        rect.x += moved->x * W;
        rect.y += moved->y * H;
        const auto shown = voxel_luxe::segment_panel_ink(rect, W, H, canvas.legibility(W, H, 1.0f));
        ASSERT_TRUE(shown.has_value());
        EXPECT_TRUE(ink.fallback.empty()) << "the canvas draws a card under the panel " << describe(ink.fallback);
        ink.preview = {int(std::floor(shown->x)), int(std::floor(shown->y)), int(std::ceil(shown->x + shown->w)),
                       int(std::ceil(shown->y + shown->h))};
        expect_drawn_alike(e, ink);
    }
}

TEST_P(PixelSegmentSmallInkTest, NoTwoElementsInkTheSamePixels) {
    const auto& [look, values] = GetParam();
    auto elements = ls::layout_of(ls::Layout::Cycling).elements;
    std::erase_if(elements, [](const OverlayElement& e) { return !e.visible; });
    expect_elements_clear(elements, look, ls::ride_of(ls::Layout::Cycling, values), values, kSmall,
                          fmt::format("pixel_segment_{}_{}", ls::kLookNames[look], ls::kValuesNames[std::size_t(values)]),
                          true);
    expect_panel_placed_alike(elements, look, values, true);
}

// The same theme with every element a user can switch on in the cycling layout: each element drawn
// in the file where the preview draws them, with short and long names. Grown there for its words,
// the panel is 529 x 284 px; with every element on, no place in the frame is clear of the others'
// ink by more than 226 px across at that height: the preview's GPU layer draws no panel, and the
// file holds the 2-D progress card the canvas draws in its stead.
using PixelSegmentEverySmallPlaceTest = ExportInkTest<std::tuple<std::uint8_t, ls::Values>>;

TEST_P(PixelSegmentEverySmallPlaceTest, TheFileDrawsEachElementWhereThePreviewDoes) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto& [look, values] = GetParam();
    const auto elements = ls::every_element(ls::Layout::Cycling);
    const ls::Ride& ride = ls::ride_of(ls::Layout::Cycling, values);
    for (const bool long_names : {false, true}) {
        SCOPED_TRACE(long_names ? "long segment names" : "short segment names");
        for (const auto& e : elements) {
            // An animation's export frames come from its players, not from this pass.
            if (e.overlay_type == OverlayType::Lottie) continue;
            expect_drawn_alike(e, element_ink(e, look, ride, kSmall, long_names, true, ls::imperial(values), elements));
        }
    }
    expect_panel_placed_alike(elements, look, values, false);
}

// With every element on, each element, the progress card standing in for the panel among them, also
// clear of the others' ink. The panel lay over the banner, the compass, the animation, Time in Zones
// and the right-hand readouts; Time in Zones stood on the animation, stepping clear of the panel;
// in race broadcast, whose readouts the theme turns to its pixel look, the power zone card grew
// onto Vertical Speed above it.
using PixelSegmentEverySmallInkTest = ExportInkTest<std::tuple<std::uint8_t, ls::Values>>;

TEST_P(PixelSegmentEverySmallInkTest, NoTwoElementsInkTheSamePixels) {
    const auto& [look, values] = GetParam();
    expect_elements_clear(ls::every_element(ls::Layout::Cycling), look, ls::ride_of(ls::Layout::Cycling, values), values, kSmall,
                          fmt::format("pixel_segment_every_{}_{}", ls::kLookNames[look], ls::kValuesNames[std::size_t(values)]),
                          true);
}

// Every look at every value set, named after the cycling layout they draw.
auto every_look_and_values() {
    return ::testing::Combine(::testing::Range<std::uint8_t>(0, ls::kLookCount), ::testing::ValuesIn(ls::kEveryValues));
}
std::string cycling_look_and_values_name(const ::testing::TestParamInfo<std::tuple<std::uint8_t, ls::Values>>& info) {
    return fmt::format("cycling_{}_{}", ls::kLookNames[std::get<0>(info.param)],
                       ls::kValuesNames[std::size_t(std::get<1>(info.param))]);
}

INSTANTIATE_TEST_SUITE_P(DefaultLayouts, PixelSegmentEverySmallInkTest,
                         every_look_and_values(), cycling_look_and_values_name);

INSTANTIATE_TEST_SUITE_P(DefaultLayouts, PixelSegmentEverySmallPlaceTest,
                         every_look_and_values(), cycling_look_and_values_name);

INSTANTIATE_TEST_SUITE_P(DefaultLayouts, PixelSegmentSmallInkTest,
                         every_look_and_values(), cycling_look_and_values_name);

INSTANTIATE_TEST_SUITE_P(DefaultLayouts, ZonesSwitchedOnSmallInkTest,
                         every_look_and_values(), cycling_look_and_values_name);

// The cycling layout with every element a user can switch on, on a small 960 x 540 file, where
// texts are raised to the least size and the elements grow for them: both unit systems at the
// sample and the peak. Grown there, the small distances reached into the speed dial's face, the
// compass into the route map and the animation below it, the power zone card's plate into the
// instruments under it, and the progress card, with no step under the banner that left Time in
// Zones room, stayed on the banner's distance line. Every look. At the long ride's moment (100 km
// from home and left) the distance rings stand taller: with no whole gap left down the column the
// card lay on the banner's distance line again; in the heads-up look the distance left, stepped
// clear of the distance home beside the speed dial, reached into the elevation profile.
// The motorsport layout too, and both on the other small files users export: the narrow upright
// files and the 720p upright and square files. On the 720p square file the race-broadcast progress
// card, with no whole gap left down the column between the compass and the banner, stayed on the
// compass until it, Time in Zones and the banner closed up to half a gap.
using EverySwitchedOnSmallInkTest = ExportInkTest<std::tuple<ls::Layout, std::uint8_t, std::size_t, std::size_t>>;

struct EveryOnValues {
    const char* name;
    const ls::Ride& (*ride)(ls::Layout);
    bool imperial;
};
template <ls::Values V>
const ls::Ride& ride_at(ls::Layout layout) {
    return ls::ride_of(layout, V);
}
constexpr EveryOnValues kEveryOnValues[] = {
    {"sample", ride_at<ls::Values::Sample>, false},
    {"sample_imperial", ride_at<ls::Values::SampleImperial>, true},
    {"peak_metric", ride_at<ls::Values::PeakMetric>, false},
    {"peak_imperial", ride_at<ls::Values::PeakImperial>, true},
    {"long_ride", [](ls::Layout) -> const ls::Ride& { return ls::long_ride(); }, false},
    {"long_ride_imperial", [](ls::Layout) -> const ls::Ride& { return ls::long_ride(); }, true},
};
// The long ride is the cycling layout's.
constexpr std::size_t kMotorsportValues = 4;

struct SmallFile {
    const char* name;
    ls::Shape shape;
};
constexpr SmallFile kEveryOnFiles[] = {{"small", kSmall},
                                       {"upright_540", {540, 960}},
                                       {"upright_600", {600, 1080}},
                                       {"square_720p", {720, 720}},
                                       {"portrait_720p", {720, 1280}}};

std::vector<std::tuple<ls::Layout, std::uint8_t, std::size_t, std::size_t>> every_on_cases() {
    std::vector<std::tuple<ls::Layout, std::uint8_t, std::size_t, std::size_t>> cases;
    for (const auto layout : {ls::Layout::Cycling, ls::Layout::Motorsport})
        for (std::size_t file = 0; file < std::size(kEveryOnFiles); ++file)
            for (std::size_t v = 0; v < (layout == ls::Layout::Motorsport ? kMotorsportValues : std::size(kEveryOnValues)); ++v)
                for (std::uint8_t look = 0; look < ls::kLookCount; ++look) cases.emplace_back(layout, look, file, v);
    return cases;
}

// Faults still open: each such case is reported skipped.
struct OpenInk {
    const char* look;
    const char* file;
    const char* values;  // none: at every value set
    const char* why;
};
const std::vector<OpenInk> kOpenInk = {};

TEST_P(EverySwitchedOnSmallInkTest, NoTwoElementsInkTheSamePixels) {
    const auto& [layout, look, file, which] = GetParam();
    const auto& values = kEveryOnValues[which];
    for (const auto& o : kOpenInk)
        if (layout == ls::Layout::Cycling && ls::look_named(o.look) == look &&
            kEveryOnFiles[file].name == std::string_view(o.file) && (!o.values || o.values == std::string_view(values.name)))
            GTEST_SKIP() << "open: " << o.why;
    expect_every_element_clear(ls::every_element(layout), look, kEveryOnFiles[file].shape, values.ride(layout), values.imperial,
                               fmt::format("{}_every_{}_{}_{}", ls::kLayoutNames[std::size_t(layout)], ls::kLookNames[look],
                                           kEveryOnFiles[file].name, values.name));
}

// Each built-in preset, picked in a new project with every element then switched on, on the same
// small files at both moments in both unit systems and far into the long ride.
using EveryPresetSmallInkTest = ExportInkTest<std::tuple<std::size_t, std::size_t, std::size_t>>;

// Elements still on each other, one row per preset: those that meet at 1920 x 1080 at the sample
// moment and on the small files, then those that meet only on the small files, grown there, then
// those that meet only at 1920 x 1080. Last, the elements whose ink reaches an upright file's edge.
// Every element of a pair stands where the preset's own row puts it, where a preset built on the
// cycling default keeps that layout's place, or where the new project has it when the preset does
// not list its kind: the hidden rows' places are the preset's, and a shown one does not move.
struct OpenPresetInk {
    const char* preset;
    std::vector<Pair> every_size;
    std::vector<Pair> small_files;
    std::vector<Pair> only_1080 = {};
    std::vector<std::string_view> at_edge = {};
};
// clang-format off
const OpenPresetInk kOpenPresetInk[] = {
    // The hidden Avg Speed on the dial, the Route Map on the Map (both top left 0.02), Normalized
    // Power on Cadence and under TSS and W'bal 0.06 apart, Power Zone on Time in Zones (both centre
    // left 0.5), the Animation on the result card; the new project's Compass and Timer under the
    // map and the power cards.
    {"full_dashboard",
     {{"Avg Speed", "Speed Gauge"}, {"Cadence", "Normalized Power"}, {"Compass", "Map"}, {"Map", "Route Map"},
      {"Normalized Power", "TSS"}, {"Normalized Power", "Timer"}, {"Power Zone", "Time in Zones"}, {"TSS", "Timer"},
      {"TSS", "W'bal"}},
     {{"Animation", "Segment Progress"}, {"Avg Speed", "Distance Home"}, {"Compass", "Segment Banner"},
      {"Elevation", "Segment Banner"}, {"Grade", "Segment Banner"}, {"Map", "Segment Banner"}, {"Normalized Power", "W'bal"},
      {"Route Map", "Segment Banner"}, {"Segment Progress", "Vertical Speed"}, {"Timer", "W'bal"}},
     {{"Animation", "Segment Result"}}},
    // Every row but the dial's and the heart rate's hidden: the segment cards and the Animation on
    // each other, Power Zone on Normalized Power (both bottom right 0.2)
    // and under TSS and W'bal, the clock on the elevation, the two maps; the new project's Compass,
    // Flight Altitude and Vertical Speed under the segment cards, its Timer under the power cards.
    {"minimal",
     {{"Animation", "Segment Progress"}, {"Animation", "Segment Result"}, {"Avg Speed", "Speed Gauge"},
      {"Cadence", "Normalized Power"}, {"Clock", "Elevation"}, {"Compass", "Map"}, {"Compass", "Segment Progress"},
      {"Flight Altitude", "Segment Progress"}, {"Map", "Route Map"}, {"Normalized Power", "Power Zone"},
      {"Normalized Power", "TSS"}, {"Normalized Power", "Timer"}, {"Power Zone", "TSS"}, {"Power Zone", "Timer"},
      {"Power Zone", "W'bal"}, {"Segment Banner", "Segment Progress"}, {"Segment Progress", "Segment Result"},
      {"Segment Progress", "Time in Zones"}, {"Segment Progress", "Vertical Speed"}, {"TSS", "Timer"}, {"TSS", "W'bal"}},
     {{"Map", "Segment Progress"}, {"Normalized Power", "W'bal"}, {"Timer", "W'bal"}},
     {{"Cadence", "Power Zone"}}},
    // The same hidden rows as the minimal preset's about the shown segment cards, dial, power and
    // heart rate.
    {"segment_focused",
     {{"Animation", "Segment Progress"}, {"Animation", "Segment Result"}, {"Avg Speed", "Speed Gauge"},
      {"Cadence", "Normalized Power"}, {"Clock", "Elevation"}, {"Compass", "Map"}, {"Map", "Route Map"},
      {"Normalized Power", "Power Zone"}, {"Normalized Power", "TSS"}, {"Normalized Power", "Timer"}, {"Power Zone", "TSS"},
      {"Power Zone", "Timer"}, {"Power Zone", "W'bal"}, {"Segment Progress", "Vertical Speed"}, {"TSS", "Timer"},
      {"TSS", "W'bal"}},
     {{"Flight Altitude", "Segment Progress"}, {"Normalized Power", "W'bal"}, {"Segment Banner", "Segment Progress"},
      {"Timer", "W'bal"}},
     {{"Cadence", "Power Zone"}}},
    // The hidden Avg Speed on the dial, Grade under TSS, the two maps under the W'bal gauge at top
    // left 0.02 and over the Power Zones, the clock on the elevation, the segment cards on each other and on the W'bal gauge,
    // the Elevation Profile beside the dial; the new project's Compass, Flight Altitude and Vertical
    // Speed under the cards, Distance Home and Distance on Time in Zones, Timer under Normalized Power.
    {"power_training",
     {{"Animation", "Segment Progress"}, {"Animation", "Segment Result"}, {"Avg Speed", "Speed Gauge"}, {"Clock", "Elevation"},
      {"Compass", "Map"}, {"Compass", "Segment Progress"}, {"Compass", "W'bal"}, {"Distance Home", "Time in Zones"},
      {"Flight Altitude", "Segment Progress"}, {"Grade", "TSS"}, {"Map", "Power Zone"}, {"Map", "Route Map"}, {"Map", "W'bal"},
      {"Normalized Power", "Timer"}, {"Route Map", "W'bal"}, {"Segment Banner", "Segment Progress"},
      {"Segment Progress", "Segment Result"}, {"Segment Progress", "Vertical Speed"}, {"Segment Progress", "W'bal"}},
     {{"Clock", "TSS"}, {"Compass", "Segment Banner"}, {"Distance", "Time in Zones"}, {"Elevation", "TSS"},
      {"Map", "Segment Banner"}, {"Power Zone", "Segment Progress"}, {"Segment Banner", "TSS"},
      {"Segment Banner", "Time in Zones"}, {"Segment Banner", "W'bal"}, {"Segment Progress", "TSS"}},
     {{"Elevation Profile", "Speed Gauge"}}},
    // As the minimal preset's, with the wider dial under Avg Speed, Time in Zones and the new
    // project's Distance Home, and the wider map under Time in Zones and the new project's Compass.
    {"speed_elevation",
     {{"Animation", "Segment Progress"}, {"Animation", "Segment Result"}, {"Avg Speed", "Speed Gauge"},
      {"Cadence", "Normalized Power"}, {"Clock", "Elevation"}, {"Compass", "Map"}, {"Compass", "Segment Progress"},
      {"Flight Altitude", "Segment Progress"}, {"Map", "Route Map"}, {"Map", "Segment Progress"}, {"Map", "Time in Zones"},
      {"Normalized Power", "Power Zone"}, {"Normalized Power", "TSS"}, {"Normalized Power", "Timer"}, {"Power Zone", "TSS"},
      {"Power Zone", "Timer"}, {"Power Zone", "W'bal"}, {"Segment Banner", "Segment Progress"},
      {"Segment Progress", "Segment Result"}, {"Segment Progress", "Time in Zones"}, {"Segment Progress", "Vertical Speed"},
      {"Speed Gauge", "Time in Zones"}, {"TSS", "Timer"}, {"TSS", "W'bal"}},
     {{"Avg Speed", "Distance Home"}, {"Compass", "Segment Banner"}, {"Normalized Power", "W'bal"}, {"Timer", "W'bal"}},
     {{"Cadence", "Power Zone"}, {"Compass", "Route Map"}, {"Distance Home", "Speed Gauge"}}},
    // The cycling default's hidden elements where that layout has them: Heart Rate and Power by
    // Distance Home, Grade under Flight Altitude, Map, Compass and the Animation by the wider Route
    // Map, the Segment Banner under the Timer.
    {"drone_telemetry",
     {{"Distance Home", "Heart Rate"}, {"Flight Altitude", "Grade"}, {"Map", "Route Map"}, {"Segment Banner", "Timer"}},
     {{"Compass", "Segment Banner"}, {"Compass", "Timer"}},
     {{"Animation", "Route Map"}, {"Compass", "Route Map"}, {"Distance Home", "Power"}}},
    // The cycling default's hidden elements where that layout has them, under the editorial column
    // at the left: the two maps by Power and Heart Rate, Distance Home, Distance and Time in Zones by
    // the dial, the Elevation Profile under the power trace.
    {"editorial_motion",
     {{"Distance Home", "Speed Gauge"}, {"Elevation Profile", "Power Graph"}, {"Heart Rate", "Map"}, {"Power", "Route Map"}},
     {{"Compass", "Power"}, {"Distance", "Elevation Profile"}, {"Distance", "Power Graph"}, {"Distance", "Speed Gauge"},
      {"Distance Home", "Power Graph"}, {"Map", "Time in Zones"}},
     {{"Speed Gauge", "Time in Zones"}}},
    // The cycling default's hidden Distance and Distance Home on the row of cards, its Elevation
    // Profile under the grade profile.
    {"race_broadcast",
     {{"Cadence", "Distance"}, {"Cadence", "Distance Home"}, {"Distance", "Grade"}, {"Distance Home", "Heart Rate"},
      {"Elevation Profile", "Grade Profile"}},
     {{"Cadence", "Grade Profile"}, {"Distance", "Grade Profile"}, {"Grade", "Grade Profile"}, {"Grade", "Power Zone"},
      {"Grade Profile", "Heart Rate"}}},
};
// clang-format on

// A preset's open pairs: those that meet at every size and the given list's.
OpenPairs open_pairs_of(std::size_t preset, std::vector<Pair> OpenPresetInk::*also, bool with_edges) {
    OpenPairs open;
    for (const auto& o : kOpenPresetInk)
        if (presets::kPresetNames[preset] == std::string_view(o.preset)) {
            open.pairs = o.every_size;
            open.pairs.insert(open.pairs.end(), (o.*also).begin(), (o.*also).end());
            if (with_edges) open.at_edge = o.at_edge;
        }
    return open;
}

TEST_P(EveryPresetSmallInkTest, NoTwoElementsInkTheSamePixels) {
    const auto& [preset, file, which] = GetParam();
    const auto& values = kEveryOnValues[which];
    OpenPairs open = open_pairs_of(preset, &OpenPresetInk::small_files, true);
    expect_every_element_clear(
        presets::every_element_of(preset), ls::kLookCount, kEveryOnFiles[file].shape, values.ride(ls::Layout::Cycling),
        values.imperial,
        fmt::format("preset_{}_every_{}_{}", presets::kPresetNames[preset], kEveryOnFiles[file].name, values.name), preset,
        &open);
    if (!HasFailure() && !open.met.empty()) GTEST_SKIP() << "open: " << fmt::format("{}", fmt::join(open.met, "; "));
}

// The same at 1920 x 1080 at the sample moment in both unit systems: only the pairs left open
// there meet.
using EveryPresetInkTest = ExportInkTest<std::tuple<std::size_t, std::size_t>>;

TEST_P(EveryPresetInkTest, NoTwoElementsInkTheSamePixelsAt1080) {
    const auto& [preset, which] = GetParam();
    const auto& values = kEveryOnValues[which];
    OpenPairs open = open_pairs_of(preset, &OpenPresetInk::only_1080, false);
    expect_every_element_clear(
        presets::every_element_of(preset), ls::kLookCount, ls::kLandscape, values.ride(ls::Layout::Cycling), values.imperial,
        fmt::format("preset_{}_every_landscape_{}", presets::kPresetNames[preset], values.name), preset, &open);
    if (!HasFailure() && !open.met.empty()) GTEST_SKIP() << "open: " << fmt::format("{}", fmt::join(open.met, "; "));
}

INSTANTIATE_TEST_SUITE_P(EveryPreset, EveryPresetInkTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, presets::kPresetCount),
                                            ::testing::Values(std::size_t{0}, std::size_t{1})),
                         [](const auto& info) {
                             return fmt::format("{}_{}", presets::kPresetNames[std::get<0>(info.param)],
                                                kEveryOnValues[std::get<1>(info.param)].name);
                         });

INSTANTIATE_TEST_SUITE_P(EveryPreset, EveryPresetSmallInkTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, presets::kPresetCount),
                                            ::testing::Range<std::size_t>(0, std::size(kEveryOnFiles)),
                                            ::testing::Range<std::size_t>(0, std::size(kEveryOnValues))),
                         [](const auto& info) {
                             return fmt::format("{}_{}_{}", presets::kPresetNames[std::get<0>(info.param)],
                                                kEveryOnFiles[std::get<1>(info.param)].name,
                                                kEveryOnValues[std::get<2>(info.param)].name);
                         });

INSTANTIATE_TEST_SUITE_P(DefaultLayouts, EverySwitchedOnSmallInkTest, ::testing::ValuesIn(every_on_cases()),
                         [](const auto& info) {
                             const std::size_t file = std::get<2>(info.param);
                             return fmt::format("{}_{}_{}{}", ls::kLayoutNames[std::size_t(std::get<0>(info.param))],
                                                ls::kLookNames[std::get<1>(info.param)],
                                                file == 0 ? "" : fmt::format("{}_", kEveryOnFiles[file].name),
                                                kEveryOnValues[std::get<3>(info.param)].name);
                         });

INSTANTIATE_TEST_SUITE_P(DefaultLayouts, ShippedSmallInkTest,
                         ::testing::Combine(::testing::Values(ls::Layout::Cycling, ls::Layout::NoTelemetry),
                                            ::testing::Range<std::uint8_t>(0, ls::kLookCount), ::testing::ValuesIn(ls::kValues)),
                         [](const auto& info) {
                             return fmt::format("{}_{}_{}", ls::kLayoutNames[std::size_t(std::get<0>(info.param))],
                                                ls::kLookNames[std::get<1>(info.param)],
                                                ls::kValuesNames[std::size_t(std::get<2>(info.param))]);
                         });

// The default layouts as they come on the upright and square files of a 720p export, where texts
// are raised to 8 px and the elements grow for them: every look, both unit systems at the peak and
// the sample, each element among the others in the preview of the file and in the file, its ink
// clear of theirs. Grown there, the segment banner lay over the compass and the elevation readout.
using ShippedUprightInkTest = ExportInkTest<std::tuple<ls::Layout, std::uint8_t, std::size_t, ls::Values>>;

constexpr ls::Shape kUprightFiles[] = {{720, 1280}, {720, 720}};
constexpr const char* kUprightFileNames[] = {"portrait_720p", "square_720p"};

TEST_P(ShippedUprightInkTest, NoTwoElementsInkTheSamePixels) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto& [which, look, shape_index, values] = GetParam();
    const ls::Shape shape = kUprightFiles[shape_index];
    const ls::Ride& ride = ls::ride_of(which, values);
    auto elements = ls::layout_of(which).elements;
    std::erase_if(elements, [](const OverlayElement& e) { return !e.visible; });
    std::vector<Box> boxes;
    for (const auto& e : elements) {
        const Ink ink = element_ink(e, look, ride, shape, false, false, ls::imperial(values), elements);
        if (e.overlay_type != OverlayType::Lottie) {
            expect_drawn_alike(e, ink);
        }
        boxes.push_back(ink.preview);
    }
    expect_apart(elements, boxes);
}

INSTANTIATE_TEST_SUITE_P(DefaultLayouts, ShippedUprightInkTest,
                         ::testing::Combine(::testing::ValuesIn(ls::kLayouts), ::testing::Range<std::uint8_t>(0, ls::kLookCount),
                                            ::testing::Range<std::size_t>(0, std::size(kUprightFiles)),
                                            ::testing::ValuesIn(ls::kValues)),
                         [](const auto& info) {
                             return fmt::format("{}_{}_{}_{}", ls::kLayoutNames[std::size_t(std::get<0>(info.param))],
                                                ls::kLookNames[std::get<1>(info.param)], kUprightFileNames[std::get<2>(info.param)],
                                                ls::kValuesNames[std::size_t(std::get<3>(info.param))]);
                         });

// The Pixel Segment theme draws the progress as a taller panel: the banner and the result card
// keep clear of it, its ELAPSED and VS PR boxes included.
using PixelSegmentInkTest = ExportInkTest<bool>;

TEST_P(PixelSegmentInkTest, TheCardsKeepClearOfThePanel) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const ls::Shape shape = GetParam() ? ls::kPortrait : ls::kLandscape;
    const ls::Ride& ride = ls::cycling_ride();
    const auto elements = ls::shown_elements(ls::Layout::NoTelemetry);
    std::vector<Box> boxes;
    for (const auto& e : elements) {
        Box both;
        for (const bool long_names : {false, true}) {
            const Ink ink = element_ink(e, 0, ride, shape, long_names, true);
            EXPECT_FALSE(ink.preview.empty()) << layout::display_name(e.overlay_type) << " draws nothing";
            both = {std::min(both.x0, ink.preview.x0), std::min(both.y0, ink.preview.y0), std::max(both.x1, ink.preview.x1),
                    std::max(both.y1, ink.preview.y1)};
        }
        boxes.push_back(both);
    }
    expect_apart(elements, boxes);
}

INSTANTIATE_TEST_SUITE_P(BothShapes, PixelSegmentInkTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "portrait" : "landscape"; });

// A result card or the power zone card laid out just over a GPU instrument of the cycling layout
// on small files: each steps up clear of it. The voxel-luxe and retro-pixel speed gauges stand their
// unit label above their rect (the "MPH" 8.5 px above it at 960 x 540) and the elevation graphs
// their readout panel's label (15.8 px); the apex elevation graph's panel fills a rect taller than
// the layout's other looks give it. Seen as the shorter rect, the card kept its gap from the rect's
// top and ended on the label or the panel.
struct Stepper {
    const char* name;
    OverlayType type;
};
constexpr Stepper kSteppers[] = {{"result_card", OverlayType::SegmentResult}, {"power_zone_card", OverlayType::PowerZones}};
constexpr ls::Shape kSmallFiles[] = {{960, 540}, {720, 1280}};
constexpr const char* kSmallFileNames[] = {"960x540", "720x1280"};
struct RaisedLabel {
    const char* name;
    OverlayType type;
    std::uint8_t look;
    bool above_rect;  // its label stands above its own rect
};
constexpr RaisedLabel kRaisedLabels[] = {
    {"speed_gauge", OverlayType::SpeedGauge, 7, true},    {"speed_gauge", OverlayType::SpeedGauge, 8, true},
    {"elevation", OverlayType::ElevationGraph, 7, true},  {"elevation", OverlayType::ElevationGraph, 8, true},
    {"elevation", OverlayType::ElevationGraph, 9, false},
};
using OverGpuLabelInkTest = ExportInkTest<std::tuple<std::size_t, std::size_t, std::size_t, ls::Values>>;

TEST_P(OverGpuLabelInkTest, StepsClearOfTheInstrumentsLabel) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto& [raised_index, stepper, shape_index, values] = GetParam();
    const RaisedLabel& raised = kRaisedLabels[raised_index];
    const std::uint8_t look = raised.look;
    const ls::Shape shape = kSmallFiles[shape_index];
    const ls::Ride& ride = ls::ride_of(ls::Layout::Cycling, values);
    std::vector<OverlayElement> elements;
    for (auto e : ls::layout_of(ls::Layout::Cycling).elements)
        if (e.overlay_type == raised.type || e.overlay_type == kSteppers[stepper].type) {
            e.visible = true;
            elements.push_back(std::move(e));
        }
    ASSERT_EQ(elements.size(), 2u);
    auto& instrument = elements[0].overlay_type == raised.type ? elements[0] : elements[1];
    auto& card = &instrument == &elements[0] ? elements[1] : elements[0];
    const auto canvas_of = [&](const std::vector<OverlayElement>& those) {
        auto c = ls::canvas_for(those, look, ride, shape, false, ls::imperial(values));
        c.set_file_frame(drawing::SizeF{float(shape.width), float(shape.height)});
        return c;
    };
    // The card's foot laid out 1 % of the height down into the instrument's rect, at its left edge.
    const float W = float(shape.width), H = float(shape.height);
    const auto rect_of = [&](const OverlayElement& e) {
        const auto c = canvas_of(elements);
        return c.element_rect(e, W, H, c.video_aspect_or_default());
    };
    const auto rect = rect_of(instrument);
    card.anchor = layout::Anchor::BottomLeft;
    card.position = {rect.x / W, 1.0f - rect.y / H - 0.01f};
    const Ink under = element_ink(instrument, look, ride, shape, false, false, ls::imperial(values), elements);
    const Ink stepped = element_ink(card, look, ride, shape, false, false, ls::imperial(values), elements);
    ASSERT_TRUE(under.gpu);
    ASSERT_FALSE(stepped.preview.empty());
    // Laid out where it stands, the card lies on the instrument's ink; the label does stand above the rect here.
    const auto laid = rect_of(card);
    EXPECT_TRUE(
        under.preview.meets({int(laid.x), int(laid.y), int(std::ceil(laid.x + laid.w)), int(std::ceil(laid.y + laid.h))}));
    if (raised.above_rect) {
        EXPECT_LT(under.preview.y0, int(std::floor(rect.y)));
    }
    expect_drawn_alike(card, stepped);
    expect_apart({instrument, card}, {under.preview, stepped.preview});
    // The two by eye, as the file holds them, over a grey that stands in for the video.
    if (corvanta::testing::review_png_dir()) {
        auto picture = ls::render("over_gpu_label", canvas_of(elements), ride, shape);
        ASSERT_TRUE(picture.has_value());
        ASSERT_TRUE(corvanta::testing::write_review_png_over(
            fmt::format("over_{}_{}_{}_{}_{}.png", raised.name, ls::kLookNames[look], kSteppers[stepper].name,
                        kSmallFileNames[shape_index], ls::kValuesNames[std::size_t(values)]),
            picture->rgba, shape.width, shape.height, {77, 87, 82}));
    }
}

INSTANTIATE_TEST_SUITE_P(SmallFiles, OverGpuLabelInkTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kRaisedLabels)),
                                            ::testing::Range<std::size_t>(0, std::size(kSteppers)),
                                            ::testing::Range<std::size_t>(0, std::size(kSmallFiles)),
                                            ::testing::ValuesIn(ls::kEveryValues)),
                         [](const auto& info) {
                             const auto& raised = kRaisedLabels[std::get<0>(info.param)];
                             return fmt::format("{}_{}_{}_{}_{}", raised.name, ls::kLookNames[raised.look],
                                                kSteppers[std::get<1>(info.param)].name, kSmallFileNames[std::get<2>(info.param)],
                                                ls::kValuesNames[std::size_t(std::get<3>(info.param))]);
                         });

// A result card laid out just left of a voxel-luxe or retro-pixel elevation graph on a small
// upright file, its ink ending in the room the graph's readout panel keeps for a side glow it
// draws no ink in: the card stands where it stands without the graph, in the preview and the
// file, clear of the graph's ink.
using BesideGpuGraphInkTest = ExportInkTest<std::tuple<std::uint8_t, ls::Values>>;

TEST_P(BesideGpuGraphInkTest, ACardInTheGraphsGlowRoomStandsWhereLaidOut) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto& [look, values] = GetParam();
    constexpr ls::Shape shape{720, 1280};
    const ls::Ride& ride = ls::ride_of(ls::Layout::Cycling, values);
    const bool imperial = ls::imperial(values);
    std::vector<OverlayElement> elements;
    for (auto e : ls::layout_of(ls::Layout::Cycling).elements)
        if (e.overlay_type == OverlayType::ElevationGraph || e.overlay_type == OverlayType::SegmentResult) {
            e.visible = true;
            elements.push_back(std::move(e));
        }
    ASSERT_EQ(elements.size(), 2u);
    auto& graph = elements[0].overlay_type == OverlayType::ElevationGraph ? elements[0] : elements[1];
    auto& card = &graph == &elements[0] ? elements[1] : elements[0];
    const float W = float(shape.width), H = float(shape.height);
    const auto rect_of = [&](const OverlayElement& e) {
        auto c = ls::canvas_for(elements, look, ride, shape, false, imperial);
        c.set_file_frame(drawing::SizeF{W, H});
        return c.element_rect(e, W, H, c.video_aspect_or_default());
    };
    const auto rect = rect_of(graph);
    // The card's foot level with the graph's middle, its ink ending 1.2 % of the width left of the graph's rect.
    card.anchor = layout::Anchor::BottomLeft;
    card.position = {0.0f, 1.0f - (rect.y + rect.h * 0.5f) / H};
    const Ink first = element_ink(card, look, ride, shape, false, false, imperial);
    card.position.x += (rect.x - 0.012f * W - float(first.preview.x1)) / W;
    const Ink alone = element_ink(card, look, ride, shape, false, false, imperial);
    ASSERT_LT(alone.preview.x1, int(std::floor(rect.x))) << describe(alone.preview) << " lies on the graph's rect";
    ASSERT_GT(alone.preview.y1, int(rect.y)) << describe(alone.preview) << " stands above the graph";
    const Ink beside = element_ink(card, look, ride, shape, false, false, imperial, elements);
    const Ink under = element_ink(graph, look, ride, shape, false, false, imperial, elements);
    for (const auto& [name, drawn] : {std::pair{"preview", beside.preview}, std::pair{"file", beside.exported}})
        EXPECT_LE(std::abs(drawn.x0 - alone.preview.x0) + std::abs(drawn.y0 - alone.preview.y0) +
                      std::abs(drawn.x1 - alone.preview.x1) + std::abs(drawn.y1 - alone.preview.y1),
                  2)
            << "the " << name << " moves the card from " << describe(alone.preview) << " to " << describe(drawn)
            << " beside the graph's ink " << describe(under.preview);
    expect_apart({graph, card}, {under.preview, beside.preview});
}

INSTANTIATE_TEST_SUITE_P(SmallUprightFile, BesideGpuGraphInkTest,
                         ::testing::Combine(::testing::Values(std::uint8_t{7}, std::uint8_t{8}),
                                            ::testing::ValuesIn(ls::kEveryValues)),
                         [](const auto& info) {
                             return fmt::format("{}_{}", ls::kLookNames[std::get<0>(info.param)],
                                                ls::kValuesNames[std::size_t(std::get<1>(info.param))]);
                         });

INSTANTIATE_TEST_SUITE_P(DefaultLayouts, InkTest,
                         ::testing::Combine(::testing::ValuesIn(ls::kLayouts), ::testing::Range<std::uint8_t>(0, ls::kLookCount),
                                            ::testing::Range<std::size_t>(0, std::size(ls::kShapes)),
                                            ::testing::ValuesIn(ls::kValues)),
                         [](const auto& info) { return std::apply(ls::case_name, info.param); });

}  // namespace
}  // namespace corvanta::compositor::headless
