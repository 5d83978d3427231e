// A preset that lays the speed dial out narrower than the default layouts do, on a 720-wide file
// where texts keep the narrow files' least capital: the heads-up corridor's scale figures stood on
// the speed and its unit (the "0" plate over the first digit of "28.3", the "80" plate over the
// "H" of "MPH"). Drawn as the export draws the whole preset, no scale figure's ink meets the
// speed's or the unit's.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "common/review_png.h"
#include "compositor/presets/builtin_presets.h"
#include "export_drawing.h"
#include "compositor/headless/headless_renderer.h"
#include "core/text_probe.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;

struct Case {
    std::string name;
    const char* preset;
    const char* look;
    ls::Shape file;
    bool imperial;
    double speed_mps;
    const char* value;
    const char* unit;
    std::vector<const char*> figures;  // the scale's ends
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A change of more than this (of 255, in any channel) between two drawings is a text's.
constexpr int kTextChange = 32;

// Premultiplied red at or over this is a letter's face: the warm white speed and unit, the orange
// figures; their rims are dark.
constexpr std::uint8_t kLetterRed = 160;

struct Blind final : text_probe::Probe {
    void drawn(text_probe::DrawnText) override {}
};

struct PresetDialPlates : DrawsAsExported<::testing::TestWithParam<Case>> {};

TEST_P(PresetDialPlates, ScaleFiguresKeepOffTheValueAndItsUnit) {
    const Case& c = GetParam();
    const auto presets = layout::preset::builtin::builtin_layout_presets();
    const auto preset = std::find_if(presets.begin(), presets.end(), [&](const auto& p) { return p.name == c.preset; });
    ASSERT_NE(preset, presets.end());
    ls::Ride ride = ls::cycling_ride();
    ride.sample.speed_mps = c.speed_mps;
    std::vector<layout::OverlayElement> shown;
    for (const auto& e : preset->layout.elements)
        if (e.visible) shown.push_back(e);
    const auto look = ls::look_named(c.look);
    auto canvas = ls::canvas_for(std::move(shown), look, ride, c.file, false, c.imperial);
    if (preset->styles) canvas.apply_styles(*preset->styles);
    canvas.apply_overlay_theme(look);
    canvas.set_units(c.imperial ? 1 : 0);
    canvas.set_file_frame(drawing::SizeF{float(c.file.width), float(c.file.height)});
    RendererSettings settings;
    settings.output_width = settings.source_width = std::uint32_t(c.file.width);
    settings.output_height = settings.source_height = std::uint32_t(c.file.height);
    auto renderer = create_headless_renderer(settings, ls::drawing_inputs(canvas, ride));
    ASSERT_TRUE(renderer.has_value()) << renderer.error().message;
    SegmentStateRef segments;
    const auto inputs = ls::frame_inputs(canvas, ride, segments);
    const auto is_figure = [&](std::string_view content) {
        return std::find(c.figures.begin(), c.figures.end(), content) != c.figures.end();
    };
    const auto is_reading = [&](std::string_view content) { return content == c.value || content == c.unit; };
    // The frame drawn leaving out the texts `picks` names.
    const auto leaving_out = [&](std::string picking, std::function<bool(std::string_view)> picks) {
        Blind probe;
        probe.hide = true;
        probe.picking = std::move(picking);
        probe.picks = std::move(picks);
        const text_probe::Scope scope(probe);
        auto drawn = (*renderer)->render_frame_to_rgba(inputs);
        EXPECT_TRUE(drawn.has_value()) << drawn.error().message;
        return drawn ? std::move(drawn->pixels) : std::vector<std::uint8_t>{};
    };
    const auto all = leaving_out("none", [](std::string_view) { return false; });
    const auto no_figures = leaving_out("figures", is_figure);
    const auto no_reading = leaving_out("reading", is_reading);
    const auto neither = leaving_out("figures and reading", [&](std::string_view t) { return is_figure(t) || is_reading(t); });
    ASSERT_FALSE(all.empty() || no_figures.empty() || no_reading.empty() || neither.empty());
    if (corvanta::testing::review_png_dir()) {
        ASSERT_TRUE(corvanta::testing::write_review_png_over(fmt::format("preset_dial_plates_{}.png", c.name), all, c.file.width,
                                                             c.file.height, {128, 128, 128}));
    }
    // Only the dial's box: the other instruments draw their own "0".
    const auto dial = std::find_if(canvas.layout.elements.begin(), canvas.layout.elements.end(),
                                   [](const auto& e) { return e.overlay_type == layout::OverlayType::SpeedGauge; });
    ASSERT_NE(dial, canvas.layout.elements.end());
    const auto r = canvas.drawn_rect(*dial, float(c.file.width), float(c.file.height));
    const int W = c.file.width;
    const int rx0 = std::max(int(r.x), 0), ry0 = std::max(int(r.y), 0);
    const int rx1 = std::min(int(r.x + r.w) + 1, W), ry1 = std::min(int(r.y + r.h) + 1, c.file.height);
    const auto changed = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t p) {
        for (std::size_t k = 0; k < 4; ++k)
            if (std::abs(int(a[p * 4 + k]) - int(b[p * 4 + k])) > kTextChange) return true;
        return false;
    };
    // The figures' ink drawn without the speed and unit, and theirs drawn without the figures: where
    // one's ink lies on the other's letters, it stands on them (their dark rims may touch).
    int figures = 0, reading = 0, shared = 0, x0 = W, y0 = c.file.height, x1 = -1, y1 = -1;
    for (int y = ry0; y < ry1; ++y)
        for (int x = rx0; x < rx1; ++x) {
            const auto p = std::size_t(y) * std::size_t(W) + std::size_t(x);
            const bool f = changed(no_reading, neither, p), v = changed(no_figures, neither, p);
            const bool f_face = f && no_reading[p * 4] >= kLetterRed, v_face = v && no_figures[p * 4] >= kLetterRed;
            figures += f, reading += v;
            if ((f && v_face) || (f_face && v)) ++shared, x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    ASSERT_GT(figures, 0) << "no scale figure drawn";
    ASSERT_GT(reading, 0) << "no \"" << c.value << " " << c.unit << "\" drawn";
    EXPECT_EQ(shared, 0) << "the scale figures' ink meets \"" << c.value << "\" or \"" << c.unit << "\" in [" << x0 << "," << y0
                         << " .. " << x1 + 1 << "," << y1 + 1 << "]";
}

INSTANTIATE_TEST_SUITE_P(Files, PresetDialPlates,
                         ::testing::Values(Case{"power_training_corridor_upright_720_imperial",
                                                "Power Training",
                                                "anime",
                                                {720, 1280},
                                                true,
                                                12.66,
                                                "28.3",
                                                "MPH",
                                                {"0", "80"}},
                                           Case{"segment_focused_corridor_upright_720_imperial",
                                                "Segment Focused",
                                                "anime",
                                                {720, 1280},
                                                true,
                                                12.66,
                                                "28.3",
                                                "MPH",
                                                {"0", "80"}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvanta::compositor::headless
