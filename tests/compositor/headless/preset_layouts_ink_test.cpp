// Every built-in preset applied to a new project at 16:9, 9:16, 1:1, on a small 960 x 540 frame and
// on the 720p upright and square files, in both unit systems, at a long day's peak: each shown element drawn alone as the export
// draws it, no element's ink (its plate, marks or texts) lies on another's texts. (The Full
// Dashboard's clock panel covered the foot of the elevation's "2277 ft" at 16:9.)
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "common/review_png.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/presets/builtin_presets.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "look_measures.h"
#include "scenes.h"

namespace corvanta::compositor::headless::preset_layouts {
namespace {

namespace ls = tools::look_sheet;
using K = measures::OpInk::Kind;

// Below this coverage a pixel is glow or shadow, not a plate, mark or text.
constexpr std::uint8_t kInkAlpha = 40;

// The three shapes, a small landscape file and the upright and square files of a 720p export.
constexpr ls::Shape kFrames[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}, {720, 1280}, {720, 720}};
constexpr const char* kFrameNames[] = {"landscape", "portrait", "square", "small", "portrait_720p", "square_720p"};

struct Drawn {
    std::string name;
    std::vector<std::uint8_t> inked;  // a pixel's coverage is kInkAlpha or more
    std::vector<const measures::OpInk*> texts;
    measures::ElementDrawing drawing;
};

using PresetTest = ::testing::TestWithParam<std::tuple<std::size_t, std::size_t, bool>>;

TEST_P(PresetTest, NoElementsInkLiesOnAnothersTexts) {
    // As the editor does: lists fit themselves to their rows with the export's measure.
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto& [index, frame, imperial] = GetParam();
    const ls::Shape shape = kFrames[frame];
    const auto presets = layout::preset::builtin::builtin_layout_presets();
    const auto& preset = presets[index];
    const ls::Ride& ride = ls::peak_ride();
    const std::size_t n = std::size_t(shape.width) * std::size_t(shape.height);
    std::vector<Drawn> drawn;
    for (const auto& e : preset.layout.elements) {
        if (!e.visible) continue;
        auto canvas = ls::canvas_for({e}, 0, ride, shape, false, imperial);
        if (preset.styles) canvas.apply_styles(*preset.styles);
        auto d = measures::draw_canvas(canvas, ride, shape);
        if (!d) continue;
        Drawn one{std::string(layout::display_name(e.overlay_type)), std::vector<std::uint8_t>(n, 0), {}, std::move(*d)};
        drawing::PixelBox box{~0u, ~0u, 0, 0};
        for (std::size_t p = 0; p < n; ++p) {
            one.inked[p] = one.drawing.rgba[p * 4 + 3] >= kInkAlpha;
            if (!one.inked[p]) continue;
            const auto x = std::uint32_t(p % std::size_t(shape.width)), y = std::uint32_t(p / std::size_t(shape.width));
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
        }
        if (std::getenv("PRESET_INK_DUMP"))
            fmt::print("{} {} {}: {} ink [{},{} .. {},{}]\n", preset.name, kFrameNames[frame], imperial ? "imperial" : "metric",
                       one.name, box.x0, box.y0, box.x1, box.y1);
        drawn.push_back(std::move(one));
    }
    ASSERT_FALSE(drawn.empty()) << preset.name << " draws nothing";
    // The whole preset by eye, over a grey that stands in for the video.
    if (corvanta::testing::review_png_dir()) {
        std::vector<layout::OverlayElement> shown;
        for (const auto& e : preset.layout.elements)
            if (e.visible) shown.push_back(e);
        auto canvas = ls::canvas_for(shown, 0, ride, shape, false, imperial);
        if (preset.styles) canvas.apply_styles(*preset.styles);
        auto picture = ls::render("preset", canvas, ride, shape);
        ASSERT_TRUE(picture.has_value());
        ASSERT_TRUE(corvanta::testing::write_review_png_over(
            fmt::format("preset{}_{}_{}.png", index + 1, kFrameNames[frame], imperial ? "imperial" : "metric"), picture->rgba,
            shape.width, shape.height, {77, 87, 82}));
    }
    for (auto& d : drawn)
        for (const auto& op : d.drawing.frame->ops())
            if (op.kind == K::Text && !op.underlay && op.run && !op.core.empty()) d.texts.push_back(&op);
    for (const auto& a : drawn)
        for (const auto& b : drawn) {
            if (&a == &b) continue;
            for (const auto* t : b.texts) {
                const auto covered =
                    std::count_if(t->core.begin(), t->core.end(), [&](std::uint32_t p) { return a.inked[p] != 0; });
                if (std::getenv("PRESET_INK_DUMP") && covered > 0)
                    fmt::print("{} {} {}: {} on {} {} ({} px)\n", preset.name, kFrameNames[frame], imperial ? "imperial" : "metric",
                               a.name, b.name, measures::describe(*t, shape.width), covered);
                EXPECT_EQ(covered, 0) << preset.name << ": the " << a.name << "'s ink lies on the " << b.name << "'s "
                                      << measures::describe(*t, shape.width);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    EveryPreset, PresetTest,
    ::testing::Combine(::testing::Range<std::size_t>(0, 8), ::testing::Range<std::size_t>(0, std::size(kFrames)), ::testing::Bool()),
    [](const auto& info) {
        return fmt::format("preset{}_{}_{}", std::get<0>(info.param) + 1, kFrameNames[std::get<1>(info.param)],
                           std::get<2>(info.param) ? "imperial" : "metric");
    });

}  // namespace
}  // namespace corvanta::compositor::headless::preset_layouts
