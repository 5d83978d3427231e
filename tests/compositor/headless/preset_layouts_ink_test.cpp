// Every built-in preset applied to a new project at 16:9, 9:16, 1:1, on a small 960 x 540 frame, on
// the 720p upright and square files and on 540 wide upright and square ones, in both unit systems, at a long day's peak, as picked and
// then in each look a user may switch to: each shown element drawn as the export draws it among the
// others (there but drawing nothing), no element's ink (its plate, marks or texts) lies on
// another's texts. (The Full Dashboard's clock panel covered the foot of the elevation's "2277 ft"
// at 16:9; its readout column, 0.06 apart, ran together in the taller looks.)
#include <algorithm>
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
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_plan.h"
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

// The three shapes, a small landscape file, the upright and square files of a 720p export and the
// "Original" files of a 540 x 960 and a 540 x 540 clip.
constexpr ls::Shape kFrames[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540},
                                 {720, 1280},    {720, 720},    {540, 960},  {540, 540}};
constexpr const char* kFrameNames[] = {"landscape",     "portrait",    "square",      "small",
                                       "portrait_720p", "square_720p", "portrait_540", "square_540"};

// Readouts still on each other in a look a user switches to, by preset and look, at one shape or
// more: none now.
struct OpenLook {
    const char* preset;
    const char* look;
    std::vector<std::pair<std::string_view, std::string_view>> pairs;  // either way round
};
const std::vector<OpenLook> kOpenLooks;

bool open_in(std::string_view preset, std::string_view look, std::string_view a, std::string_view b) {
    for (const auto& o : kOpenLooks)
        if (preset == o.preset && look == o.look)
            for (const auto& [x, y] : o.pairs)
                if ((a == x && b == y) || (a == y && b == x)) return true;
    return false;
}

struct Drawn {
    std::string name;
    std::vector<std::uint8_t> inked;  // a pixel's coverage is kInkAlpha or more
    std::vector<const measures::OpInk*> texts;
    measures::ElementDrawing drawing;
};

// The preset as picked: the modern look with the preset's own styles over it. Each look after it
// is what a user gets on switching to that look.
constexpr std::uint8_t kAsPicked = ls::kLookCount;

std::string look_name(std::uint8_t look) { return look == kAsPicked ? "as_picked" : ls::kLookNames[look]; }

// The preset's shown elements on a canvas in that look, `alone` the one drawing.
overlay::OverlayCanvas preset_canvas(const layout::LayoutPreset& preset, const layout::OverlayElement* alone, std::uint8_t look,
                                     const ls::Ride& ride, ls::Shape shape, bool imperial) {
    std::vector<layout::OverlayElement> shown;
    for (auto e : preset.layout.elements) {
        if (!e.visible) continue;
        if (alone && e.id != alone->id) e.opacity = 0.0f;
        shown.push_back(std::move(e));
    }
    auto canvas = ls::canvas_for(std::move(shown), look == kAsPicked ? 0 : look, ride, shape, false, imperial);
    if (preset.styles) canvas.apply_styles(*preset.styles);
    if (look != kAsPicked) canvas.apply_overlay_theme(look);
    canvas.set_units(imperial ? 1 : 0);
    return canvas;
}

using PresetTest = ::testing::TestWithParam<std::tuple<std::size_t, std::size_t, bool, std::uint8_t>>;

TEST_P(PresetTest, NoElementsInkLiesOnAnothersTexts) {
    // As the editor does: lists fit themselves to their rows with the export's measure.
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto& [index, frame, imperial, look] = GetParam();
    const ls::Shape shape = kFrames[frame];
    const auto presets = layout::preset::builtin::builtin_layout_presets();
    const auto& preset = presets[index];
    const ls::Ride& ride = ls::peak_ride();
    const std::size_t n = std::size_t(shape.width) * std::size_t(shape.height);
    std::vector<Drawn> drawn;
    for (const auto& e : preset.layout.elements) {
        if (!e.visible) continue;
        const auto canvas = preset_canvas(preset, &e, look, ride, shape, imperial);
        auto d = measures::draw_canvas(canvas, ride, shape);
        if (!d) {
            // The export's renderer draws it in this look, not the 2-D drawing.
            const auto placed = std::find_if(canvas.layout.elements.begin(), canvas.layout.elements.end(),
                                             [&](const layout::OverlayElement& x) { return x.id == e.id; });
            EXPECT_TRUE(placed != canvas.layout.elements.end() &&
                        overlay::render_plan::element_gpu_kind(canvas, *placed, canvas.segment_state->theme.theme_type) !=
                            overlay::render_plan::kCanvas)
                << preset.name << ": the " << layout::display_name(e.overlay_type) << " draws nothing";
            continue;
        }
        Drawn one{std::string(layout::display_name(e.overlay_type)), std::vector<std::uint8_t>(n, 0), {}, std::move(*d)};
        drawing::PixelBox box{~0u, ~0u, 0, 0};
        for (std::size_t p = 0; p < n; ++p) {
            one.inked[p] = one.drawing.rgba[p * 4 + 3] >= kInkAlpha;
            if (!one.inked[p]) continue;
            const auto x = std::uint32_t(p % std::size_t(shape.width)), y = std::uint32_t(p / std::size_t(shape.width));
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
        }
        if (std::getenv("PRESET_INK_DUMP"))
            fmt::print("{} {} {} {}: {} ink [{},{} .. {},{}]\n", preset.name, kFrameNames[frame],
                       imperial ? "imperial" : "metric", look_name(look), one.name, box.x0, box.y0, box.x1, box.y1);
        drawn.push_back(std::move(one));
    }
    // The whole preset by eye, over a grey that stands in for the video.
    if (corvanta::testing::review_png_dir()) {
        auto picture = ls::render("preset", preset_canvas(preset, nullptr, look, ride, shape, imperial), ride, shape);
        ASSERT_TRUE(picture.has_value());
        ASSERT_TRUE(corvanta::testing::write_review_png_over(fmt::format("preset{}_{}_{}_{}.png", index + 1, kFrameNames[frame],
                                                                         imperial ? "imperial" : "metric", look_name(look)),
                                                             picture->rgba, shape.width, shape.height, {77, 87, 82}));
    }
    for (auto& d : drawn)
        for (const auto& op : d.drawing.frame->ops())
            if (op.kind == K::Text && !op.underlay && op.run && !op.core.empty()) d.texts.push_back(&op);
    std::vector<std::string> met;
    for (const auto& a : drawn)
        for (const auto& b : drawn) {
            if (&a == &b) continue;
            for (const auto* t : b.texts) {
                const auto covered =
                    std::count_if(t->core.begin(), t->core.end(), [&](std::uint32_t p) { return a.inked[p] != 0; });
                if (std::getenv("PRESET_INK_DUMP") && covered > 0)
                    fmt::print("{} {} {} {}: {} on {} {} ({} px)\n", preset.name, kFrameNames[frame],
                               imperial ? "imperial" : "metric", look_name(look), a.name, b.name,
                               measures::describe(*t, shape.width), covered);
                if (covered > 0 && open_in(preset.name, look_name(look), a.name, b.name)) {
                    met.push_back(fmt::format("{} on {}", a.name, b.name));
                    continue;
                }
                EXPECT_EQ(covered, 0) << preset.name << ": the " << a.name << "'s ink lies on the " << b.name << "'s "
                                      << measures::describe(*t, shape.width);
            }
        }
    if (!HasFailure() && !met.empty()) GTEST_SKIP() << "open: " << fmt::format("{}", fmt::join(met, "; "));
}

INSTANTIATE_TEST_SUITE_P(EveryPreset, PresetTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 8),
                                            ::testing::Range<std::size_t>(0, std::size(kFrames)), ::testing::Bool(),
                                            ::testing::Range<std::uint8_t>(0, kAsPicked + 1)),
                         [](const auto& info) {
                             return fmt::format(
                                 "preset{}_{}_{}_{}", std::get<0>(info.param) + 1, kFrameNames[std::get<1>(info.param)],
                                 std::get<2>(info.param) ? "imperial" : "metric", look_name(std::get<3>(info.param)));
                         });

}  // namespace
}  // namespace corvanta::compositor::headless::preset_layouts
