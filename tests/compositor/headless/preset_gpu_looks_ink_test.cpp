// Every built-in preset switched to a look whose instruments the GPU draws (voxel luxe, retro pixel,
// apex, anime), at 16:9, 9:16 and 1:1, in both unit systems, at a long day's peak: each shown element
// drawn alone by the export's renderer among the others (there but drawing nothing), no element's
// ink lies on another's texts. (The Full Dashboard's apex cadence dial stood over the power dial's
// value; in anime "POWER" stood under "RPM".) A text's pixels are those that change when the frame
// is drawn without its texts, so the GPU-drawn letters are seen as the 2-D ones are.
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
#include "compositor/canvas/render_plan.h"
#include "compositor/headless/headless_renderer.h"
#include "compositor/presets/builtin_presets.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "core/text_probe.h"
#include "preset_scenes.h"
#include "scenes.h"

namespace corvanta::compositor::headless::preset_gpu_looks {
namespace {

namespace ls = tools::look_sheet;

// Below this coverage a pixel is glow or shadow, not a plate, mark or text.
constexpr std::uint8_t kInkAlpha = 40;
// A change of more than this (of 255, in any channel) between the drawings with and without texts
// is a text's.
constexpr int kTextChange = 32;

constexpr std::uint8_t kGpuLooks[] = {7, 8, 9, 10};  // voxel_luxe, retro_pixel, apex, anime

// Elements still on each other, by preset and look, at one shape or more.
struct OpenLook {
    const char* preset;
    std::uint8_t look;
    std::vector<std::pair<std::string_view, std::string_view>> pairs;  // either way round
};
const std::vector<OpenLook> kOpenLooks = {};

bool open_in(std::string_view preset, std::uint8_t look, std::string_view a, std::string_view b) {
    for (const auto& o : kOpenLooks)
        if (preset == o.preset && look == o.look)
            for (const auto& [x, y] : o.pairs)
                if ((a == x && b == y) || (a == y && b == x)) return true;
    return false;
}

struct Blind final : text_probe::Probe {
    void drawn(text_probe::DrawnText) override {}
};

struct Drawn {
    std::string name;
    std::vector<std::uint8_t> inked;  // coverage kInkAlpha or more
    std::vector<std::uint8_t> text;   // a text's letters (or their rim) drawn there
};

// The preset's shown elements switched to the look, `alone` the one drawing.
overlay::OverlayCanvas preset_canvas(const layout::LayoutPreset& preset, const layout::OverlayElement* alone, std::uint8_t look,
                                     const ls::Ride& ride, ls::Shape shape, bool imperial) {
    return presets::look_canvas(
        preset, look, [&](const layout::OverlayElement& e) { return !alone || e.id == alone->id; }, ride, shape, imperial);
}

class PresetGpuLookTest : public ::testing::TestWithParam<std::tuple<std::size_t, std::uint8_t, std::size_t, bool>> {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

TEST_P(PresetGpuLookTest, NoElementsInkLiesOnAnothersTexts) {
    const auto& [index, look, shape_index, imperial] = GetParam();
    const ls::Shape shape = ls::kShapes[shape_index];
    const auto presets = layout::preset::builtin::builtin_layout_presets();
    const auto& preset = presets[index];
    const ls::Ride& ride = ls::peak_ride();
    const std::size_t n = std::size_t(shape.width) * std::size_t(shape.height);
    std::vector<Drawn> drawn;
    for (const auto& e : preset.layout.elements) {
        if (!e.visible) continue;
        const auto canvas = preset_canvas(preset, &e, look, ride, shape, imperial);
        RendererSettings settings;
        settings.output_width = settings.source_width = std::uint32_t(shape.width);
        settings.output_height = settings.source_height = std::uint32_t(shape.height);
        auto renderer = create_headless_renderer(settings, ls::drawing_inputs(canvas, ride));
        ASSERT_TRUE(renderer.has_value()) << renderer.error().message;
        SegmentStateRef segments;
        const auto inputs = ls::frame_inputs(canvas, ride, segments);
        auto with = (*renderer)->render_frame_to_rgba(inputs);
        ASSERT_TRUE(with.has_value()) << with.error().message;
        Blind blind;
        blind.hide = true;
        auto without = [&] {
            const text_probe::Scope scope(blind);
            return (*renderer)->render_frame_to_rgba(inputs);
        }();
        ASSERT_TRUE(without.has_value()) << without.error().message;
        Drawn one{std::string(layout::display_name(e.overlay_type)), std::vector<std::uint8_t>(n, 0),
                  std::vector<std::uint8_t>(n, 0)};
        for (std::size_t p = 0; p < n; ++p) {
            one.inked[p] = with->pixels[p * 4 + 3] >= kInkAlpha;
            for (std::size_t c = 0; c < 4 && !one.text[p]; ++c)
                one.text[p] = std::abs(int(with->pixels[p * 4 + c]) - int(without->pixels[p * 4 + c])) > kTextChange;
        }
        drawn.push_back(std::move(one));
    }
    if (corvanta::testing::review_png_dir()) {
        auto picture = ls::render("preset", preset_canvas(preset, nullptr, look, ride, shape, imperial), ride, shape);
        ASSERT_TRUE(picture.has_value());
        ASSERT_TRUE(corvanta::testing::write_review_png_over(
            fmt::format("preset{}_gpu_{}_{}_{}.png", index + 1, ls::kShapeNames[shape_index], imperial ? "imperial" : "metric",
                        ls::kLookNames[look]),
            picture->rgba, shape.width, shape.height, {77, 87, 82}));
    }
    const int W = shape.width;
    std::vector<std::string> met;
    for (const auto& a : drawn)
        for (const auto& b : drawn) {
            if (&a == &b) continue;
            int covered = 0, x0 = W, y0 = shape.height, x1 = -1, y1 = -1;
            for (std::size_t p = 0; p < n; ++p) {
                if (!a.inked[p] || !b.text[p]) continue;
                ++covered;
                const int x = int(p % std::size_t(W)), y = int(p / std::size_t(W));
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
            if (covered > 0 && open_in(preset.name, look, a.name, b.name)) {
                met.push_back(fmt::format("{} on {}", a.name, b.name));
                continue;
            }
            EXPECT_EQ(covered, 0) << preset.name << ": the " << a.name << "'s ink lies on the " << b.name << "'s texts at [" << x0
                                  << "," << y0 << " .. " << x1 + 1 << "," << y1 + 1 << "]";
        }
    if (!HasFailure() && !met.empty()) GTEST_SKIP() << "open: " << fmt::format("{}", fmt::join(met, "; "));
}

// The instruments that fill their rects (apex, anime): what the file draws of each lies in the box
// a click takes, where the editor's preview draws it too, and no two of those boxes meet, nor one
// of them a segment card's.
TEST_P(PresetGpuLookTest, TheClickBoxHoldsWhatTheFileDraws) {
    const auto& [index, look, shape_index, imperial] = GetParam();
    const ls::Shape shape = ls::kShapes[shape_index];
    const auto presets = layout::preset::builtin::builtin_layout_presets();
    const auto& preset = presets[index];
    const ls::Ride& ride = ls::peak_ride();
    const float W = float(shape.width), H = float(shape.height);
    struct Box {
        std::string name;
        drawing::RectF click;
    };
    std::vector<Box> boxes;
    for (const auto& e : preset.layout.elements) {
        if (!e.visible) continue;
        const auto canvas = preset_canvas(preset, &e, look, ride, shape, imperial);
        const auto& placed = *std::find_if(canvas.layout.elements.begin(), canvas.layout.elements.end(),
                                           [&](const auto& x) { return x.id == e.id; });
        const auto kind = overlay::render_plan::element_gpu_kind(canvas, placed, canvas.segment_state->theme.theme_type);
        if (kind != overlay::render_plan::kApexInstrument && kind != overlay::render_plan::kAnimeInstrument) continue;
        const std::string name(layout::display_name(e.overlay_type));
        auto picture = ls::render(name, canvas, ride, shape);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        int x0 = shape.width, y0 = shape.height, x1 = -1, y1 = -1;
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < shape.width; ++x)
                if (picture->rgba[(std::size_t(y) * std::size_t(shape.width) + std::size_t(x)) * 4 + 3] >= kInkAlpha)
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        ASSERT_GE(x1, 0) << "the " << name << " draws nothing";
        const auto click = canvas.drawn_rect(placed, W, H);
        EXPECT_TRUE(float(x0) >= std::floor(click.x) && float(y0) >= std::floor(click.y) &&
                    float(x1 + 1) <= std::ceil(click.x + click.w) && float(y1 + 1) <= std::ceil(click.y + click.h))
            << preset.name << ": the " << name << " draws [" << x0 << "," << y0 << " .. " << x1 + 1 << "," << y1 + 1
            << "] outside its click box [" << click.x << "," << click.y << " " << click.w << "x" << click.h << "]";
        boxes.push_back({name, click});
    }
    const auto meet = [](const drawing::RectF& a, const drawing::RectF& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(meet(boxes[i].click, boxes[j].click))
                << preset.name << ": the " << boxes[i].name << "'s click box meets the " << boxes[j].name << "'s";
    // Nor do they meet a segment card's: a press there took one for the other, and the result card's
    // figures stood under the anime elevation panel's.
    const auto whole = preset_canvas(preset, nullptr, look, ride, shape, imperial);
    for (const auto& card : whole.layout.elements) {
        using layout::OverlayType;
        const auto t = card.overlay_type;
        if (t != OverlayType::SegmentBanner && t != OverlayType::SegmentProgress && t != OverlayType::SegmentResult) continue;
        const auto click = whole.drawn_rect(card, W, H);
        for (const auto& b : boxes)
            EXPECT_FALSE(meet(b.click, click))
                << preset.name << ": the " << b.name << "'s click box [" << b.click.x << "," << b.click.y << " " << b.click.w
                << "x" << b.click.h << "] meets the " << layout::display_name(t) << "'s [" << click.x << "," << click.y << " "
                << click.w << "x" << click.h << "]";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPreset, PresetGpuLookTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 8), ::testing::ValuesIn(kGpuLooks),
                                            ::testing::Range<std::size_t>(0, std::size(ls::kShapes)), ::testing::Bool()),
                         [](const auto& info) {
                             return fmt::format("preset{}_{}_{}_{}", std::get<0>(info.param) + 1,
                                                ls::kLookNames[std::get<1>(info.param)], ls::kShapeNames[std::get<2>(info.param)],
                                                std::get<3>(info.param) ? "imperial" : "metric");
                         });

}  // namespace
}  // namespace corvanta::compositor::headless::preset_gpu_looks
