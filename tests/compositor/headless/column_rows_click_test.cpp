// Race broadcast's cards stand taller than the step a preset's corner column gives them, so at 16:9
// and on a 960 x 540 file the Full Dashboard's, Power Training's and Speed & Elevation's corner
// columns stand in rows side by side, and at 9:16, 1:1 and on a 540 x 540 file they step apart
// along their column. The editor's preview must show each card where the file
// draws it and a press on a card must take that card: each readout's ink on the preview's canvas
// stands where the file's does, the box a click takes holds the file's ink and meets no other
// readout's, and a press at the middle of what the file draws selects it. (Laid out far from where
// it was drawn, the clock's click box reached over the elevation beside it and took its presses;
// stepped along its column, a card's box still reached back over its laid-out place.)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/presets/builtin_presets.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "look_measures.h"
#include "preset_scenes.h"
#include "scenes.h"

namespace corvanta::compositor::headless::column_rows_click {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;

// Below this coverage a pixel is glow or shadow, not a plate, mark or text.
constexpr std::uint8_t kInkAlpha = 40;

constexpr std::size_t kPresets[] = {0, 3, 4};
constexpr const char* kPresetNames[] = {"full_dashboard", "power_training", "speed_elevation"};
constexpr ls::Shape kFrames[] = {ls::kLandscape, {960, 540}, ls::kPortrait, ls::kSquare, {540, 540}};
constexpr const char* kFrameNames[] = {"landscape", "small", "portrait", "square", "square_540"};

// The readouts the presets stack in their corners.
bool in_column(OverlayType t) {
    using enum OverlayType;
    return t == HeartRate || t == Power || t == Cadence || t == Elevation || t == Gradient || t == Clock ||
           t == NormalizedPower || t == TrainingStress;
}

// The preset's shown elements in race broadcast, `alone` the one drawing, the file shown at its size.
overlay::OverlayCanvas preset_canvas(const layout::LayoutPreset& preset, const layout::OverlayElement* alone,
                                     const ls::Ride& ride, ls::Shape shape, bool imperial) {
    return presets::race_broadcast_canvas(
        preset, [&](const layout::OverlayElement& e) { return !alone || e.id == alone->id; }, ride, shape, imperial);
}

struct Ink {
    int x0, y0, x1, y1;  // half-open
};

using ColumnRowsClick = ::testing::TestWithParam<std::tuple<std::size_t, std::size_t, bool>>;

TEST_P(ColumnRowsClick, EachCardIsPressedWhereTheFileDrawsIt) {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto& [preset_index, frame, imperial] = GetParam();
    const ls::Shape shape = kFrames[frame];
    const auto presets = layout::preset::builtin::builtin_layout_presets();
    const auto& preset = presets[kPresets[preset_index]];
    const ls::Ride& ride = ls::peak_ride();
    const float W = float(shape.width), H = float(shape.height);
    const auto whole = preset_canvas(preset, nullptr, ride, shape, imperial);
    struct Box {
        std::string name;
        drawing::RectF click;
    };
    std::vector<Box> boxes;
    for (const auto& e : preset.layout.elements) {
        if (!e.visible || !in_column(e.overlay_type)) continue;
        const std::string name(layout::display_name(e.overlay_type));
        SCOPED_TRACE(fmt::format("{}, the {}", preset.name, name));
        const auto drawn = measures::draw_canvas(preset_canvas(preset, &e, ride, shape, imperial), ride, shape);
        ASSERT_TRUE(drawn.has_value()) << "the file draws nothing";
        Ink file{shape.width, shape.height, -1, -1};
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < shape.width; ++x)
                if (drawn->rgba[(std::size_t(y) * std::size_t(shape.width) + std::size_t(x)) * 4 + 3] >= kInkAlpha)
                    file = {std::min(file.x0, x), std::min(file.y0, y), std::max(file.x1, x + 1), std::max(file.y1, y + 1)};
        ASSERT_GE(file.x1, 0) << "the file draws nothing";
        const auto& placed = *std::find_if(whole.layout.elements.begin(), whole.layout.elements.end(),
                                           [&](const layout::OverlayElement& x) { return x.id == e.id; });
        const auto preview = whole.drawn_ink(placed, W, H);
        ASSERT_TRUE(preview.has_value()) << "the preview draws nothing";
        // The preview's box also takes the glow the file's coverage leaves out: it stands round the
        // file's ink, a few pixels at most past it.
        EXPECT_TRUE(preview->x <= float(file.x0) + 1.0f && preview->y <= float(file.y0) + 1.0f &&
                    preview->x + preview->w >= float(file.x1) - 1.0f && preview->y + preview->h >= float(file.y1) - 1.0f &&
                    preview->x >= float(file.x0) - 6.0f && preview->y >= float(file.y0) - 6.0f &&
                    preview->x + preview->w <= float(file.x1) + 6.0f && preview->y + preview->h <= float(file.y1) + 6.0f)
            << "the file draws [" << file.x0 << "," << file.y0 << " .. " << file.x1 << "," << file.y1 << "], the preview ["
            << preview->x << "," << preview->y << " " << preview->w << "x" << preview->h << "]";
        const auto click = whole.drawn_rect(placed, W, H);
        EXPECT_TRUE(float(file.x0) >= std::floor(click.x) && float(file.y0) >= std::floor(click.y) &&
                    float(file.x1) <= std::ceil(click.x + click.w) && float(file.y1) <= std::ceil(click.y + click.h))
            << "the file draws [" << file.x0 << "," << file.y0 << " .. " << file.x1 << "," << file.y1
            << "] outside its click box [" << click.x << "," << click.y << " " << click.w << "x" << click.h << "]";
        const drawing::PointF middle{0.5f * float(file.x0 + file.x1), 0.5f * float(file.y0 + file.y1)};
        const auto pressed = whole.element_at(middle, {W, H});
        ASSERT_TRUE(pressed.has_value()) << "a press at its middle takes nothing";
        if (*pressed != e.id) {
            const auto& other = *std::find_if(whole.layout.elements.begin(), whole.layout.elements.end(),
                                              [&](const layout::OverlayElement& x) { return x.id == *pressed; });
            ADD_FAILURE() << "a press at its middle (" << middle.x << ", " << middle.y << ") takes the "
                          << layout::display_name(other.overlay_type);
        }
        boxes.push_back({name, click});
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const auto &a = boxes[i].click, &b = boxes[j].click;
            EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                << preset.name << ": the " << boxes[i].name << "'s click box [" << a.x << "," << a.y << " " << a.w << "x" << a.h
                << "] meets the " << boxes[j].name << "'s [" << b.x << "," << b.y << " " << b.w << "x" << b.h << "]";
        }
}

INSTANTIATE_TEST_SUITE_P(RaceBroadcastPresets, ColumnRowsClick,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kPresets)),
                                            ::testing::Range<std::size_t>(0, std::size(kFrames)), ::testing::Bool()),
                         [](const auto& info) {
                             return fmt::format("{}_{}_{}", kPresetNames[std::get<0>(info.param)],
                                                kFrameNames[std::get<1>(info.param)],
                                                std::get<2>(info.param) ? "imperial" : "metric");
                         });

}  // namespace
}  // namespace corvanta::compositor::headless::column_rows_click
