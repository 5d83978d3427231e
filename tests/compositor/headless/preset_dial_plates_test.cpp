// Presets that lay the speed dial out narrower than the default layouts do, on files where texts
// keep a least capital over their proportion. On a 720-wide upright file the heads-up corridor's
// scale figures stood on the speed and its unit (the "0" plate over the first digit of "28.3", the
// "80" plate over the "H" of "MPH"); on a 720 x 720 file the apex dial stood as laid out, its
// raised scale figures run into each other ("4060") and its speed cut to a few pixels over the
// unit. Raised, the corridor's scale figures stood at its picture's sides, their outer rims and
// the edge of the "0" and the last digit of "80" or "120" cut there, the metric "120" on the "H"
// of "KMH" at 720 x 720. Drawn as the export draws the whole preset (or the cycling layout), no
// text of the dial stands on another's letters, none runs off the frame or is cut at the dial's
// edge, and the speed and its unit keep the file's least capital; the preview places the dial
// where the file does; and no instrument of the foot row stands on another.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/review_png.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/headless/headless_renderer.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/presets/builtin_presets.h"
#include "compositor/renders/instrument_room.h"
#include "core/text_probe.h"
#include "export_drawing.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;

struct Case {
    std::string name;
    const char* preset;  // none: the look sheet's cycling layout, everything shown
    const char* look;
    ls::Shape file;
    bool imperial;
    double speed_mps;
    const char* value;
    const char* unit;
    std::vector<const char*> figures;  // the scale's
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// What gpu_layer_kind gives an element drawn on the canvas rather than by a GPU primitive.
constexpr std::uint8_t kDrawnOnCanvas = 9;

// A change of more than this (of 255, in any channel) between two drawings is a text's.
constexpr int kTextChange = 32;

// A letter's face: the corridor's are light (premultiplied red at or over the first: the warm white
// speed and unit, the orange figures) in dark rims; the apex dial's dark ink (opaque, red under the
// second) on its light face.
constexpr std::uint8_t kLightLetterRed = 160;
constexpr std::uint8_t kDarkLetterRed = 96;
bool letter_face(const char* look, const std::uint8_t* px) {
    return std::string_view(look) == "apex" ? px[3] > 200 && px[0] < kDarkLetterRed : px[0] >= kLightLetterRed;
}

struct Blind final : text_probe::Probe {
    void drawn(text_probe::DrawnText) override {}
};

// The case's preset (or the cycling layout) in its look on its file, as the export draws it.
struct Scene {
    ls::Ride ride = ls::cycling_ride();
    overlay::OverlayCanvas canvas{layout::OverlayLayout{}};
    std::unique_ptr<HeadlessRenderer> renderer;
    SegmentStateRef segments;
    FrameInputs inputs;
};

std::unique_ptr<Scene> scene_of(const Case& c) {
    const auto presets = layout::preset::builtin::builtin_layout_presets();
    const auto preset = std::find_if(presets.begin(), presets.end(),
                                     [&](const auto& p) { return c.preset && p.name == c.preset; });
    EXPECT_TRUE(!c.preset || preset != presets.end());
    if (c.preset && preset == presets.end()) return nullptr;
    auto s = std::make_unique<Scene>();
    s->ride.sample.speed_mps = c.speed_mps;
    std::vector<layout::OverlayElement> shown;
    if (c.preset) {
        for (const auto& e : preset->layout.elements)
            if (e.visible) shown.push_back(e);
    } else {
        shown = ls::shown_elements(ls::Layout::Cycling);
    }
    const auto look = ls::look_named(c.look);
    s->canvas = ls::canvas_for(std::move(shown), look, s->ride, c.file, false, c.imperial);
    if (c.preset && preset->styles) s->canvas.apply_styles(*preset->styles);
    s->canvas.apply_overlay_theme(look);
    s->canvas.set_units(c.imperial ? 1 : 0);
    s->canvas.set_file_frame(drawing::SizeF{float(c.file.width), float(c.file.height)});
    RendererSettings settings;
    settings.output_width = settings.source_width = std::uint32_t(c.file.width);
    settings.output_height = settings.source_height = std::uint32_t(c.file.height);
    auto renderer = create_headless_renderer(settings, ls::drawing_inputs(s->canvas, s->ride));
    EXPECT_TRUE(renderer.has_value()) << renderer.error().message;
    if (!renderer) return nullptr;
    s->renderer = std::move(*renderer);
    s->inputs = ls::frame_inputs(s->canvas, s->ride, s->segments);
    return s;
}

struct PresetDialPlates : DrawsAsExported<::testing::TestWithParam<Case>> {};

TEST_P(PresetDialPlates, DialTextsKeepOffEachOtherInsideTheDial) {
    const Case& c = GetParam();
    const auto scene = scene_of(c);
    ASSERT_TRUE(scene);
    auto& canvas = scene->canvas;
    const auto& ride = scene->ride;
    auto& renderer = scene->renderer;
    const auto& inputs = scene->inputs;
    std::vector<std::string> texts(c.figures.begin(), c.figures.end());
    texts.emplace_back(c.value);
    texts.emplace_back(c.unit);
    const auto is_dial_text = [&](std::string_view t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    // The frame drawn with none of the dial's texts but `kept`.
    const auto only = [&](const std::string& kept) {
        Blind probe;
        probe.hide = true;
        probe.picking = "all but " + kept;
        probe.picks = [&](std::string_view t) { return is_dial_text(t) && t != kept; };
        const text_probe::Scope scope(probe);
        auto drawn = renderer->render_frame_to_rgba(inputs);
        EXPECT_TRUE(drawn.has_value()) << drawn.error().message;
        return drawn ? std::move(drawn->pixels) : std::vector<std::uint8_t>{};
    };
    const auto none = only("");
    std::vector<std::vector<std::uint8_t>> alone;
    for (const auto& t : texts) alone.push_back(only(t));
    ASSERT_FALSE(none.empty());
    for (const auto& a : alone) ASSERT_FALSE(a.empty());
    if (corvanta::testing::review_png_dir()) {
        Blind probe;
        const text_probe::Scope scope(probe);
        const auto all = renderer->render_frame_to_rgba(inputs);
        ASSERT_TRUE(all.has_value());
        ASSERT_TRUE(corvanta::testing::write_review_png_over(fmt::format("preset_dial_plates_{}.png", c.name), all->pixels,
                                                             c.file.width, c.file.height, {128, 128, 128}));
    }
    // Only the dial's box: the other instruments draw their own "0".
    const auto dial = std::find_if(canvas.layout.elements.begin(), canvas.layout.elements.end(),
                                   [](const auto& e) { return e.overlay_type == layout::OverlayType::SpeedGauge; });
    ASSERT_NE(dial, canvas.layout.elements.end());
    const auto r = canvas.drawn_rect(*dial, float(c.file.width), float(c.file.height));
    const auto exported = ls::drawing_inputs(canvas, ride);
    const auto file = export_element_rect(
        exported, inputs, export_instrument_in_room(exported, inputs, *dial, float(c.file.width), float(c.file.height)),
        float(c.file.width), float(c.file.height));
    EXPECT_NEAR(r.x, file.x, 0.5f);
    EXPECT_NEAR(r.y, file.y, 0.5f);
    EXPECT_NEAR(r.w, file.w, 0.5f);
    EXPECT_NEAR(r.h, file.h, 0.5f);
    const int W = c.file.width, H = c.file.height;
    const int rx0 = std::max(int(r.x), 0), ry0 = std::max(int(r.y), 0);
    const int rx1 = std::min(int(r.x + r.w) + 1, W), ry1 = std::min(int(r.y + r.h) + 1, H);
    const auto changed = [&](const std::vector<std::uint8_t>& a, std::size_t p) {
        for (std::size_t k = 0; k < 4; ++k)
            if (std::abs(int(a[p * 4 + k]) - int(none[p * 4 + k])) > kTextChange) return true;
        return false;
    };
    // Each text's ink, its letters' face among it, over the dial's box.
    const int bw = rx1 - rx0, bh = ry1 - ry0;
    std::vector<std::vector<char>> ink(texts.size(), std::vector<char>(std::size_t(bw * bh))), face = ink;
    int beyond_frame = 0;
    // Ink in the dial's outermost pixels (where they lie inside the frame) is cut by its picture's edge.
    const auto at_dial_edge = [&](int x, int y) {
        const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
        return (x > 0 && cx < r.x + 1.0f) || (x < W - 1 && cx > r.x + r.w - 1.0f) || (y > 0 && cy < r.y + 1.0f) ||
               (y < H - 1 && cy > r.y + r.h - 1.0f);
    };
    std::vector<int> beyond_dial(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (int y = ry0; y < ry1; ++y)
            for (int x = rx0; x < rx1; ++x) {
                const auto p = std::size_t(y) * std::size_t(W) + std::size_t(x);
                const auto q = std::size_t((y - ry0) * bw + (x - rx0));
                ink[i][q] = changed(alone[i], p);
                face[i][q] = ink[i][q] && letter_face(c.look, &alone[i][p * 4]);
                // Ink on the frame's outermost pixels is cut there.
                if (ink[i][q] && (x == 0 || y == 0 || x == W - 1 || y == H - 1)) ++beyond_frame;
                if (ink[i][q] && at_dial_edge(x, y)) ++beyond_dial[i];
            }
    EXPECT_EQ(beyond_frame, 0) << "the dial's texts run off the frame";
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(beyond_dial[i], 0) << "\"" << texts[i] << "\" cut at the dial's edge";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_NE(std::count(ink[i].begin(), ink[i].end(), 1), 0) << "\"" << texts[i] << "\" not drawn in the dial";
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            // One's letters on the other's ink, or within a pixel of it, leave no clear pixel
            // between the two: they read as one ("4060"). Their rims alone may touch.
            int touching = 0;
            for (int y = 0; y < bh; ++y)
                for (int x = 0; x < bw; ++x) {
                    const auto near = [&](const std::vector<char>& m) {
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                const int nx = x + dx, ny = y + dy;
                                if (nx >= 0 && ny >= 0 && nx < bw && ny < bh && m[std::size_t(ny * bw + nx)]) return true;
                            }
                        return false;
                    };
                    const auto q = std::size_t(y * bw + x);
                    if ((face[i][q] && near(ink[j])) || (face[j][q] && near(ink[i]))) ++touching;
                }
            EXPECT_EQ(touching, 0) << "\"" << texts[i] << "\" and \"" << texts[j] << "\" run onto each other";
        }
    }
    // The speed and its unit read: their letters no shorter than the file's least capital.
    const float least = drawing::overlay_legibility({float(W), float(H)}, 1.0f).least_cap_height;
    for (const std::size_t i : {texts.size() - 2, texts.size() - 1}) {
        int top = bh, bottom = -1;
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
                if (face[i][std::size_t(y * bw + x)]) top = std::min(top, y), bottom = std::max(bottom, y);
        EXPECT_GE(std::max(bottom + 1 - top, 0), int(std::floor(least)))
            << "\"" << texts[i] << "\" drawn under the least capital of " << least << " px";
    }
}

// The GPU instruments anchored at the frame's foot (the row that grows on small files), each drawn
// alone where it stands among them all: no one's ink stands on another's or within a pixel of it.
// At 540 x 540 the power gauge of the power-training preset was moved over the right-hand corner,
// onto the cadence and heart rate and under the speed dial, and at 540 wide the corridor's "120"
// stood on the heart rate's plate.
TEST_P(PresetDialPlates, FootRowInstrumentsKeepOffEachOther) {
    const Case& c = GetParam();
    const auto scene = scene_of(c);
    ASSERT_TRUE(scene);
    const auto& inputs = scene->inputs;
    std::vector<layout::OverlayElement> elements(inputs.elements.begin(), inputs.elements.end());
    const auto drawing = ls::drawing_inputs(scene->canvas, scene->ride);
    std::vector<std::size_t> foot;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (renders::stands_at_foot(elements[i]) && gpu_layer_kind(drawing, elements[i]) != kDrawnOnCanvas) foot.push_back(i);
    ASSERT_GE(foot.size(), 2u);
    // The frame with only `kept` of the foot's elements drawn (none: SIZE_MAX); the rest stand
    // where they do, unseen.
    const auto drawn_with = [&](std::size_t kept) {
        auto els = elements;
        for (const auto i : foot)
            if (i != kept) els[i].opacity = 0.0f;
        auto frame = inputs;
        frame.elements = els;
        Blind probe;
        const text_probe::Scope scope(probe);
        auto drawn = scene->renderer->render_frame_to_rgba(frame);
        EXPECT_TRUE(drawn.has_value()) << drawn.error().message;
        return drawn ? std::move(drawn->pixels) : std::vector<std::uint8_t>{};
    };
    const auto none = drawn_with(SIZE_MAX);
    ASSERT_FALSE(none.empty());
    const int W = c.file.width, H = c.file.height;
    std::vector<std::vector<char>> ink;
    for (const auto i : foot) {
        const auto alone = drawn_with(i);
        ASSERT_EQ(alone.size(), none.size());
        auto& m = ink.emplace_back(std::size_t(W * H));
        for (std::size_t p = 0; p < m.size(); ++p)
            for (std::size_t k = 0; k < 4; ++k)
                if (std::abs(int(alone[p * 4 + k]) - int(none[p * 4 + k])) > kTextChange) m[p] = 1;
    }
    const auto name = [&](std::size_t a) { return std::string(layout::display_name(elements[foot[a]].overlay_type)); };
    for (std::size_t a = 0; a < foot.size(); ++a)
        for (std::size_t b = a + 1; b < foot.size(); ++b) {
            int touching = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    if (!ink[a][std::size_t(y * W + x)]) continue;
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            near = nx >= 0 && ny >= 0 && nx < W && ny < H && ink[b][std::size_t(ny * W + nx)];
                        }
                    touching += near;
                }
            EXPECT_EQ(touching, 0) << name(a) << " and " << name(b) << " stand on each other";
        }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, PresetDialPlates, ::testing::ValuesIn([] {
    std::vector<Case> out{
        {"power_training_corridor_upright_720_imperial", "Power Training", "anime", {720, 1280}, true, 12.66, "28.3", "MPH", {"0", "80"}},
        {"segment_focused_corridor_upright_720_imperial", "Segment Focused", "anime", {720, 1280}, true, 12.66, "28.3", "MPH", {"0", "80"}},
        {"power_training_corridor_square_720_imperial", "Power Training", "anime", {720, 720}, true, 29.06, "65.0", "MPH", {"0", "80"}},
        {"power_training_corridor_square_1080_imperial", "Power Training", "anime", {1080, 1080}, true, 29.06, "65.0", "MPH", {"0", "80"}},
        {"power_training_corridor_square_1080_metric", "Power Training", "anime", {1080, 1080}, false, 29.06, "104.6", "KMH", {"0", "120"}},
        {"cycling_corridor_upright_720_imperial", nullptr, "anime", {720, 1280}, true, 17.8, "39.8", "MPH", {"0", "80"}},
        {"cycling_corridor_upright_720_imperial_sprint", nullptr, "anime", {720, 1280}, true, 29.06, "65.0", "MPH", {"0", "80"}},
        {"cycling_corridor_square_720_imperial", nullptr, "anime", {720, 720}, true, 17.8, "39.8", "MPH", {"0", "80"}},
        {"power_training_corridor_square_720_metric", "Power Training", "anime", {720, 720}, false, 29.06, "104.6", "KMH", {"0", "120"}},
        {"power_training_corridor_square_540_imperial", "Power Training", "anime", {540, 540}, true, 29.06, "65.0", "MPH", {"0", "80"}},
        {"power_training_corridor_square_540_metric", "Power Training", "anime", {540, 540}, false, 29.06, "104.6", "KMH", {"0", "120"}},
        {"power_training_corridor_upright_540_metric", "Power Training", "anime", {540, 960}, false, 29.06, "104.6", "KMH", {"0", "120"}},
        {"cycling_corridor_square_720_metric", nullptr, "anime", {720, 720}, false, 17.8, "64.1", "KMH", {"0", "120"}}};
    // The apex dial at a ride's and a sprint's speed, in either unit system, on the square files.
    for (const int side : {540, 720, 1080}) {
        const ls::Shape square{side, side};
        const std::string at = "power_training_apex_square_" + std::to_string(side);
        out.push_back({at + "_imperial", "Power Training", "apex", square, true, 12.66, "28.3", "MPH", {"0", "20", "40", "60"}});
        out.push_back({at + "_imperial_sprint", "Power Training", "apex", square, true, 29.06, "65.0", "MPH", {"0", "20", "40", "60"}});
        out.push_back({at + "_metric", "Power Training", "apex", square, false, 29.06, "104.6", "KM/H", {"0", "30", "60", "90"}});
    }
    return out;
}()), [](const auto& info) { return info.param.name; });
// clang-format on

}  // namespace
}  // namespace corvanta::compositor::headless
