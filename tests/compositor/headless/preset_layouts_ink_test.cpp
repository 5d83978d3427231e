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
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/review_png.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/headless/headless_renderer.h"
#include "compositor/headless/instrument_looks.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/presets/builtin_presets.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/instrument_room.h"
#include "core/text_probe.h"
#include "export_drawing.h"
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

// The same presets, and the cycling layout with every element a user can switch on, in every look
// on every file the preset tables lay out for (the 720p landscape file too), in both unit systems at
// a long day's peak: each shown element drawn alone by the export's renderer where it stands among
// the others, no two elements' ink (plates, marks, texts, GPU instruments alike) on the same pixel
// or side by side, where they read as one. In the heads-up corridor look (and the modern, apex,
// retro pixel and voxel luxe ones) the power zone card stood against the Timer at 720 x 1280 and
// 720 x 720: stepped along its row by its rect, its ink, grown past the rect, moved by less. At 540
// wide the apex and heads-up elevation profile, risen above the corners' instruments where they
// grew, stood on those a corner's column then stacked above them (the full dashboard's cadence
// over its power and heart rate, up to 9,301 px) or on the progress card. In the Race Broadcast
// preset, in every look, the grade profile's highest point stood against the foot of the Grade
// card at 1920 x 1080 and lay on it, and against the Cadence card's, at 960 x 540.
constexpr ls::Shape kApartFrames[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {1280, 720}, {960, 540},
                                      {720, 1280},    {720, 720},    {540, 960},  {540, 540}};
constexpr const char* kApartFrameNames[] = {"landscape",     "portrait",    "square",       "landscape_720p", "small",
                                            "portrait_720p", "square_720p", "portrait_540", "square_540"};
// The layouts: the eight presets, then the cycling layout.
constexpr std::size_t kCyclingLayout = 8;
std::string layout_name(std::size_t layout) {
    return layout == kCyclingLayout ? "cycling" : fmt::format("preset{}", layout + 1);
}

// Elements still on each other, each with why it stays so; its cases report as skipped. Found by
// this check and not yet mended: each wants its own change to where that element stands.
struct OpenApart {
    const char* layout;                   // as layout_name gives it
    std::vector<std::string_view> looks;  // as look_name gives them; none: every look
    std::vector<std::string_view> frames;
    std::pair<std::string_view, std::string_view> pair;  // either way round
    const char* why;
};
// clang-format off
const std::vector<OpenApart> kOpenApart = {
};
// clang-format on

const OpenApart* open_apart(const std::string& layout, const std::string& look, std::string_view frame, std::string_view a,
                            std::string_view b) {
    const auto among = [](const std::vector<std::string_view>& those, std::string_view x) {
        return those.empty() || std::find(those.begin(), those.end(), x) != those.end();
    };
    for (const auto& o : kOpenApart)
        if (layout == o.layout && among(o.looks, look) && among(o.frames, frame) &&
            ((o.pair.first == a && o.pair.second == b) || (o.pair.first == b && o.pair.second == a)))
            return &o;
    return nullptr;
}

struct Blind final : text_probe::Probe {
    void drawn(text_probe::DrawnText) override {}
};

// Each shown element of the layout drawn alone by the export's renderer at the ride's moment: a
// failure for each two whose ink meets or touches, the open ones' reasons in `met`. `picture` names
// the whole frame drawn for review.
void expect_inks_apart(std::size_t layout, std::size_t frame, bool imperial, std::uint8_t look, const ls::Ride& ride,
                       const std::string& picture, std::vector<std::string>& met) {
    const ls::Shape shape = kApartFrames[frame];
    std::optional<layout::LayoutPreset> preset;
    if (layout != kCyclingLayout) {
        preset = layout::preset::builtin::builtin_layout_presets().at(layout);
    } else {
        preset.emplace();
        preset->layout.elements = ls::shown_elements(ls::Layout::Cycling);
    }
    auto canvas = preset_canvas(*preset, nullptr, look, ride, shape, imperial);
    canvas.set_file_frame(drawing::SizeF{float(shape.width), float(shape.height)});
    RendererSettings settings;
    settings.output_width = settings.source_width = std::uint32_t(shape.width);
    settings.output_height = settings.source_height = std::uint32_t(shape.height);
    auto renderer = create_headless_renderer(settings, ls::drawing_inputs(canvas, ride));
    ASSERT_TRUE(renderer.has_value()) << renderer.error().message;
    SegmentStateRef segments;
    const auto inputs = ls::frame_inputs(canvas, ride, segments);
    const std::vector<layout::OverlayElement> elements(inputs.elements.begin(), inputs.elements.end());
    const int W = shape.width, H = shape.height;
    struct Ink {
        std::string name;
        std::vector<std::uint8_t> inked;
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;  // ends inclusive
    };
    std::vector<Ink> inks;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!(elements[i].opacity > 0.0f) || !elements[i].visible) continue;
        auto els = elements;
        for (std::size_t j = 0; j < els.size(); ++j)
            if (j != i) els[j].opacity = 0.0f;
        auto one_frame = inputs;
        one_frame.elements = els;
        Blind blind;
        const text_probe::Scope scope(blind);
        auto drawn = (*renderer)->render_frame_to_rgba(one_frame);
        ASSERT_TRUE(drawn.has_value()) << drawn.error().message;
        Ink ink{std::string(layout::display_name(elements[i].overlay_type)), std::vector<std::uint8_t>(std::size_t(W * H), 0)};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::size_t p = std::size_t(y) * std::size_t(W) + std::size_t(x);
                if (drawn->pixels[p * 4 + 3] < kInkAlpha) continue;
                ink.inked[p] = 1;
                ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y), ink.x1 = std::max(ink.x1, x), ink.y1 = std::max(ink.y1, y);
            }
        if (ink.x1 >= 0) inks.push_back(std::move(ink));
    }
    if (corvanta::testing::review_png_dir()) {
        auto drawn = ls::render("apart", canvas, ride, shape);
        ASSERT_TRUE(drawn.has_value());
        ASSERT_TRUE(corvanta::testing::write_review_png_over(picture, drawn->rgba, W, H, {77, 87, 82}));
    }
    for (std::size_t a = 0; a < inks.size(); ++a)
        for (std::size_t b = a + 1; b < inks.size(); ++b) {
            const Ink &p = inks[a], &q = inks[b];
            // Ink of `p` on or beside ink of `q`.
            int touching = 0, x0 = W, y0 = H, x1 = -1, y1 = -1;
            for (int y = std::max(p.y0, q.y0 - 1); y <= std::min(p.y1, q.y1 + 1); ++y)
                for (int x = std::max(p.x0, q.x0 - 1); x <= std::min(p.x1, q.x1 + 1); ++x) {
                    if (!p.inked[std::size_t(y) * std::size_t(W) + std::size_t(x)]) continue;
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            near = nx >= 0 && ny >= 0 && nx < W && ny < H && q.inked[std::size_t(ny) * std::size_t(W) + std::size_t(nx)];
                        }
                    if (!near) continue;
                    ++touching;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            if (touching == 0) continue;
            if (const auto* o = open_apart(layout_name(layout), look_name(look), kApartFrameNames[frame], p.name, q.name)) {
                met.push_back(fmt::format("{} on {}: {}", p.name, q.name, o->why));
                continue;
            }
            ADD_FAILURE() << layout_name(layout) << ": the " << p.name << " [" << p.x0 << "," << p.y0 << " .. " << p.x1 + 1 << ","
                          << p.y1 + 1 << "] and the " << q.name << " [" << q.x0 << "," << q.y0 << " .. " << q.x1 + 1 << ","
                          << q.y1 + 1 << "] meet at " << touching << " px in [" << x0 << "," << y0 << " .. " << x1 + 1 << ","
                          << y1 + 1 << "]";
        }
}

using ApartTest = DrawsAsExported<::testing::TestWithParam<std::tuple<std::size_t, std::size_t, bool, std::uint8_t>>>;

TEST_P(ApartTest, NoTwoElementsInkMeets) {
    const auto& [layout, frame, imperial, look] = GetParam();
    std::vector<std::string> met;
    expect_inks_apart(layout, frame, imperial, look, ls::peak_ride(),
                      fmt::format("apart_{}_{}_{}_{}.png", layout_name(layout), kApartFrameNames[frame],
                                  imperial ? "imperial" : "metric", look_name(look)),
                      met);
    if (!HasFailure() && !met.empty()) GTEST_SKIP() << "open: " << fmt::format("{}", fmt::join(met, "; "));
}

// Every preset as picked and in each look; the cycling layout, which has no look of its own, in each look.
std::vector<std::tuple<std::size_t, std::size_t, bool, std::uint8_t>> apart_cases() {
    std::vector<std::tuple<std::size_t, std::size_t, bool, std::uint8_t>> out;
    for (std::size_t layout = 0; layout <= kCyclingLayout; ++layout)
        for (std::size_t frame = 0; frame < std::size(kApartFrames); ++frame)
            for (const bool imperial : {false, true})
                for (std::uint8_t look = 0; look <= (layout == kCyclingLayout ? kAsPicked - 1 : kAsPicked); ++look)
                    out.emplace_back(layout, frame, imperial, look);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, ApartTest, ::testing::ValuesIn(apart_cases()), [](const auto& info) {
    return fmt::format("{}_{}_{}_{}", layout_name(std::get<0>(info.param)), kApartFrameNames[std::get<1>(info.param)],
                       std::get<2>(info.param) ? "imperial" : "metric", look_name(std::get<3>(info.param)));
});

// The Race Broadcast preset as the ride's marker passes under its cards, over the first and highest
// climb of the ride: the grade profile's line, its marker and its grade box keep clear of the
// cards' plates, grown for their raised texts, in every look on every file. Its grade box, held
// up to the top of the profile's box, lay on the cards' feet (and, drawn first, under them).
constexpr std::size_t kRaceBroadcast = 7;
constexpr float kUnderCards[] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f};

using ProfileUnderCardsTest = DrawsAsExported<::testing::TestWithParam<std::tuple<std::size_t, std::uint8_t>>>;

TEST_P(ProfileUnderCardsTest, TheProfileKeepsClearOfTheCardsAsItsMarkerPasses) {
    const auto& [frame, look] = GetParam();
    for (const float progress : kUnderCards) {
        SCOPED_TRACE(fmt::format("the marker {} of the way", progress));
        ls::Ride ride = ls::peak_ride();
        ride.progress = progress;
        std::vector<std::string> met;
        expect_inks_apart(kRaceBroadcast, frame, false, look, ride,
                          fmt::format("under_cards_{}_{}_{}.png", kApartFrameNames[frame], look_name(look), progress), met);
        EXPECT_TRUE(met.empty()) << fmt::format("{}", fmt::join(met, "; "));
    }
}

INSTANTIATE_TEST_SUITE_P(RaceBroadcast, ProfileUnderCardsTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kApartFrames)),
                                            ::testing::Range<std::uint8_t>(0, kAsPicked + 1)),
                         [](const auto& info) {
                             return fmt::format("{}_{}", kApartFrameNames[std::get<0>(info.param)],
                                                look_name(std::get<1>(info.param)));
                         });

// On a narrow file the apex and heads-up elevation profile rises above the corners' instruments it
// meets, which a corner's column stacks up from the foot: it stands a capital's height clear of
// each where stacked (risen above where they grew, it stood on the full dashboard's cadence stacked
// over its power and heart rate), and the preview places it and them where the file does.
struct RisenCase {
    std::size_t preset;  // index among the built-in presets
    const char* look;
    ls::Shape file;
};

using RisenProfileTest = DrawsAsExported<::testing::TestWithParam<RisenCase>>;

TEST_P(RisenProfileTest, StandsClearOfTheStackedCornersAlikeInThePreview) {
    const auto& [index, look, file] = GetParam();
    const auto preset = layout::preset::builtin::builtin_layout_presets().at(index);
    const ls::Ride& ride = ls::peak_ride();
    auto canvas = preset_canvas(preset, nullptr, ls::look_named(look), ride, file, true);
    const float W = float(file.width), H = float(file.height);
    canvas.set_file_frame(drawing::SizeF{W, H});
    const auto inputs = ls::drawing_inputs(canvas, ride);
    SegmentStateRef segments;
    const FrameInputs frame = ls::frame_inputs(canvas, ride, segments);
    const float gap = drawing::framed_legibility({0.0f, 0.0f, W, H}, {W, H}, 1.0f, 1.0f).least_cap_height;
    struct Placed {
        std::string name;
        drawing::RectF rect;
    };
    std::vector<Placed> instruments;
    std::optional<Placed> profile;
    for (const auto& e : frame.elements) {
        const auto kind = gpu_layer_kind(inputs, e);
        if (!renders::grows_in_room(e, kind)) continue;
        const std::string name(layout::display_name(e.overlay_type));
        const auto in_file = export_element_rect(inputs, frame, export_instrument_in_room(inputs, frame, e, W, H), W, H,
                                                 std::nullopt, instrument_rect_style(kind));
        const auto preview =
            canvas.element_rect(renders::canvas_instrument_placed(canvas, e), W, H, canvas.video_aspect_or_default());
        EXPECT_NEAR(preview.x, in_file.x, 0.5f) << name;
        EXPECT_NEAR(preview.y, in_file.y, 0.5f) << name;
        EXPECT_NEAR(preview.w, in_file.w, 0.5f) << name;
        EXPECT_NEAR(preview.h, in_file.h, 0.5f) << name;
        EXPECT_TRUE(in_file.x >= -0.5f && in_file.y >= -0.5f && in_file.x + in_file.w <= W + 0.5f &&
                    in_file.y + in_file.h <= H + 0.5f)
            << name << " past the frame";
        if (e.overlay_type == layout::OverlayType::ElevationGraph)
            profile = Placed{name, in_file};
        else
            instruments.push_back({name, in_file});
    }
    ASSERT_TRUE(profile.has_value());
    ASSERT_FALSE(instruments.empty());
    const auto& p = profile->rect;
    for (const auto& [name, r] : instruments) {
        const float apart = std::fmax(std::fmax(r.x - (p.x + p.w), p.x - (r.x + r.w)), std::fmax(r.y - (p.y + p.h), p.y - (r.y + r.h)));
        EXPECT_GE(apart, gap - 0.5f) << "the profile at " << p.x << "," << p.y << " " << p.w << "x" << p.h << " and the " << name
                                     << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

// The full dashboard (its cadence, power and heart rate one column), the segment focused and the
// speed & elevation presets (power and heart rate one column).
std::vector<RisenCase> risen_cases() {
    std::vector<RisenCase> out;
    for (const std::size_t preset : {0u, 2u, 4u})
        for (const char* look : {"apex", "anime"})
            for (const ls::Shape file : {ls::Shape{540, 540}, ls::Shape{540, 960}, ls::Shape{720, 720}, ls::Shape{720, 1280}})
                out.push_back({preset, look, file});
    return out;
}

INSTANTIATE_TEST_SUITE_P(NarrowFiles, RisenProfileTest, ::testing::ValuesIn(risen_cases()), [](const auto& info) {
    return fmt::format("preset{}_{}_{}x{}", info.param.preset + 1, info.param.look, info.param.file.width,
                       info.param.file.height);
});

// An element fitted clear of a neighbour it stood against stands clear of it on the file, and the
// preview draws it where the file does: the cyberpunk compass, its plate laid out edge to edge with
// the route map's, a step along its row at 1080 lines; the gradient ring's banner, grown against
// the compass at 960 x 540, a step along its own; the full dashboard's clock at 960 x 540, the apex
// cadence dial stacked up against its foot, a step up its column.
struct FittedCase {
    const char* name;
    std::size_t layout;  // a built-in preset's index, or kCyclingLayout
    const char* look;
    ls::Shape file;
    layout::OverlayType moved, beside;
};

using FittedTest = DrawsAsExported<::testing::TestWithParam<FittedCase>>;

TEST_P(FittedTest, StandsClearOfItsNeighbourAlikeInThePreview) {
    renders::register_readout_renders();
    const auto& [name, layout_index, look, file, moved, beside] = GetParam();
    const ls::Ride& ride = ls::peak_ride();
    std::optional<layout::LayoutPreset> preset;
    if (layout_index != kCyclingLayout) {
        preset = layout::preset::builtin::builtin_layout_presets().at(layout_index);
    } else {
        preset.emplace();
        preset->layout.elements = ls::shown_elements(ls::Layout::Cycling);
    }
    auto canvas = preset_canvas(*preset, nullptr, ls::look_named(look), ride, file, true);
    const int W = file.width, H = file.height;
    canvas.set_file_frame(drawing::SizeF{float(W), float(H)});
    RendererSettings settings;
    settings.output_width = settings.source_width = std::uint32_t(W);
    settings.output_height = settings.source_height = std::uint32_t(H);
    auto renderer = create_headless_renderer(settings, ls::drawing_inputs(canvas, ride));
    ASSERT_TRUE(renderer.has_value()) << renderer.error().message;
    SegmentStateRef segments;
    const auto inputs = ls::frame_inputs(canvas, ride, segments);
    const std::vector<layout::OverlayElement> elements(inputs.elements.begin(), inputs.elements.end());
    // The box of what the file draws of the element of that kind, drawn alone where it stands.
    const auto in_file = [&](layout::OverlayType kind) -> std::optional<drawing::RectF> {
        auto els = elements;
        bool found = false;
        for (auto& e : els) {
            if (e.overlay_type == kind && e.visible)
                found = true;
            else
                e.opacity = 0.0f;
        }
        if (!found) return std::nullopt;
        auto one_frame = inputs;
        one_frame.elements = els;
        Blind blind;
        const text_probe::Scope scope(blind);
        auto drawn = (*renderer)->render_frame_to_rgba(one_frame);
        if (!drawn) return std::nullopt;
        int x0 = W, y0 = H, x1 = -1, y1 = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (drawn->pixels[(std::size_t(y) * std::size_t(W) + std::size_t(x)) * 4 + 3] >= kInkAlpha)
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        if (x1 < 0) return std::nullopt;
        return drawing::RectF{float(x0), float(y0), float(x1 + 1 - x0), float(y1 + 1 - y0)};
    };
    const auto m = in_file(moved), b = in_file(beside);
    ASSERT_TRUE(m.has_value());
    ASSERT_TRUE(b.has_value());
    // Not a pixel's ink side by side: a whole empty pixel at least between the two boxes.
    const float apart =
        std::fmax(std::fmax(b->x - (m->x + m->w), m->x - (b->x + b->w)), std::fmax(b->y - (m->y + m->h), m->y - (b->y + b->h)));
    EXPECT_GE(apart, 1.0f) << "drawn at " << m->x << "," << m->y << " " << m->w << "x" << m->h << ", its neighbour at " << b->x
                           << "," << b->y << " " << b->w << "x" << b->h;
    const auto shown = std::find_if(canvas.layout.elements.begin(), canvas.layout.elements.end(),
                                    [&](const layout::OverlayElement& e) { return e.overlay_type == moved && e.visible; });
    ASSERT_NE(shown, canvas.layout.elements.end());
    const auto preview = canvas.drawn_ink(*shown, float(W), float(H));
    ASSERT_TRUE(preview.has_value());
    EXPECT_NEAR(preview->x, m->x, 1.0f);
    EXPECT_NEAR(preview->y, m->y, 1.0f);
    EXPECT_NEAR(preview->w, m->w, 1.0f);
    EXPECT_NEAR(preview->h, m->h, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Fitted, FittedTest,
                         ::testing::Values(FittedCase{"cycling_cyberpunk_compass_1920x1080", kCyclingLayout, "cyberpunk",
                                                      ls::kLandscape, layout::OverlayType::Compass, layout::OverlayType::MiniMap},
                                           FittedCase{"cycling_cyberpunk_compass_1080x1080", kCyclingLayout, "cyberpunk",
                                                      ls::kSquare, layout::OverlayType::Compass, layout::OverlayType::MiniMap},
                                           FittedCase{"cycling_gradient_ring_banner_960x540",
                                                      kCyclingLayout,
                                                      "gradient_ring",
                                                      {960, 540},
                                                      layout::OverlayType::SegmentBanner,
                                                      layout::OverlayType::Compass},
                                           FittedCase{"preset1_apex_clock_960x540",
                                                      0,
                                                      "apex",
                                                      {960, 540},
                                                      layout::OverlayType::Clock,
                                                      layout::OverlayType::Cadence}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::compositor::headless::preset_layouts
