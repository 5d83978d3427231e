// The race-broadcast grade card of the Full Dashboard and Race Broadcast presets draws its ramp
// along its foot. A steep descent's ramp fell from its top line past its base: at -12.4 % it
// reached 0.99 of the card's height, onto the rim, and from -15 % on it ran past the card's foot
// towards the card below; on the small upright and square files the ramp of any grade sat on the
// rim, and in the Race Broadcast preset at 540 x 960 and 540 x 540 a steep grade's ramp came
// within a pixel of its value. At every grade a ride reaches and past it, on every file shape and
// in either unit system, the ramp's ink, casing included, keeps a reader's gap inside the card's
// rim, from the card's texts and from every other element the preset draws.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "common/review_png.h"
#include "compositor/presets/builtin_presets.h"
#include "export_drawing.h"
#include "look_measures.h"
#include "preset_scenes.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;
using measures::OpInk;

// Below this coverage a pixel is glow or shadow, not a plate, mark or text.
constexpr std::uint8_t kInkAlpha = 40;

constexpr auto& kFiles = measures::kCardFiles;
// Descents and climbs as steep as rides reach and past them, the journeys' -12.4 % among them.
constexpr float kGrades[] = {-25.0f, -20.0f, -15.0f, -12.4f, -8.0f, -3.0f, 0.0f, 4.5f, 12.0f, 20.0f, 25.0f};

// The presets whose grade card is a race-broadcast one.
struct RampPreset {
    const char* name;
    std::size_t preset;
};
constexpr RampPreset kRampPresets[] = {{"FullDashboard", 0}, {"RaceBroadcast", 7}};

// The preset as the user gets it in race broadcast: with `alone` every element but the grade
// see-through, else the grade alone; laid out the same either way.
overlay::OverlayCanvas dashboard(std::size_t preset, bool alone, const ls::Ride& ride, ls::Shape shape, bool imperial) {
    return presets::race_broadcast_canvas(
        presets::preset_at(preset),
        [&](const layout::OverlayElement& e) { return (e.overlay_type == OverlayType::Gradient) == alone; }, ride, shape,
        imperial);
}

// The pixels clear between `pixels` and the nearest of `mask` (non-zero), diagonals counting as
// one; `most` + 1 when none stands nearer.
int clear_of(const std::vector<std::uint32_t>& pixels, const std::vector<std::uint8_t>& mask, int width, int height, int most) {
    int nearest = most + 2;
    for (const auto p : pixels) {
        const int px = int(p % std::uint32_t(width)), py = int(p / std::uint32_t(width));
        const int reach = nearest - 1;
        for (int y = std::max(0, py - reach); y <= std::min(height - 1, py + reach); ++y)
            for (int x = std::max(0, px - reach); x <= std::min(width - 1, px + reach); ++x)
                if (mask[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0)
                    nearest = std::min(nearest, std::max(std::abs(x - px), std::abs(y - py)));
    }
    return nearest - 1;
}

std::vector<std::uint8_t> mask_of(const std::vector<std::uint32_t>& pixels, std::size_t size) {
    std::vector<std::uint8_t> m(size, 0);
    for (const auto p : pixels) m[p] = 1;
    return m;
}

using Case = std::tuple<std::size_t, bool>;
using RampCase = std::tuple<std::size_t, std::size_t, bool>;
struct BroadcastGradeRampTest : DrawsAsExported<::testing::TestWithParam<RampCase>> {};

TEST_P(BroadcastGradeRampTest, TheRampKeepsInsideItsCardClearOfTheTextsAndNeighbours) {
    const auto& [which, file, imperial] = GetParam();
    const std::size_t preset = kRampPresets[which].preset;
    const ls::Shape shape = kFiles[file].shape;
    const int W = shape.width, H = shape.height;
    const std::size_t frame_px = std::size_t(W) * std::size_t(H);
    const int gap = measures::readers_gap(W, H);
    ls::Ride ride = ls::cycling_ride();

    // What every other element draws: the ramp keeps a reader's gap from its ink.
    const auto others = measures::draw_canvas(dashboard(preset, false, ride, shape, imperial), ride, shape);
    ASSERT_TRUE(others.has_value());
    std::vector<std::uint8_t> neighbours(frame_px, 0);
    for (std::size_t i = 0; i < frame_px; ++i) neighbours[i] = others->rgba[i * 4 + 3] >= kInkAlpha ? 1 : 0;

    for (const float grade : kGrades) {
        SCOPED_TRACE(fmt::format("{} {}x{} {}, grade {}", kRampPresets[which].name, W, H, imperial ? "imperial" : "metric", grade));
        ride.sample.gradient_pct = grade;
        const auto drawn = measures::draw_canvas(dashboard(preset, true, ride, shape, imperial), ride, shape);
        ASSERT_TRUE(drawn.has_value()) << "the grade card draws nothing";
        const auto& ops = drawn->frame->ops();
        // The card is its first fill and its rim the first stroke over it; the ramp is the twelve
        // slices filled after the last text, with the casing drawn under them.
        const auto drawn_over = [](OpInk::Kind kind) { return [kind](const OpInk& o) { return o.kind == kind && !o.underlay; }; };
        const auto plate = std::find_if(ops.begin(), ops.end(), drawn_over(OpInk::Kind::Fill));
        const auto rim = std::find_if(ops.begin(), ops.end(), drawn_over(OpInk::Kind::Stroke));
        ASSERT_TRUE(plate != ops.end() && rim != ops.end());
        std::size_t last_text = 0;
        for (std::size_t i = 0; i < ops.size(); ++i)
            if (ops[i].run) last_text = i;
        std::vector<std::uint32_t> ramp, texts;
        std::size_t slices = 0;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const OpInk& o = ops[i];
            const bool slice = i > last_text && o.kind == OpInk::Kind::Fill && !o.underlay;
            slices += slice ? 1 : 0;
            if (o.run || slice || o.underlay) {
                auto& into = o.run ? texts : ramp;
                into.insert(into.end(), o.pixels.begin(), o.pixels.end());
            }
        }
        ASSERT_EQ(slices, 12u) << "the ramp is twelve slices";

        if (corvanta::testing::review_png_dir()) {
            auto both = others->rgba;
            for (std::size_t i = 0; i < frame_px; ++i)
                if (drawn->rgba[i * 4 + 3] != 0)
                    for (int c = 0; c < 4; ++c) both[i * 4 + c] = drawn->rgba[i * 4 + c];
            EXPECT_TRUE(corvanta::testing::write_review_png_over(
                fmt::format("broadcast_grade_{}_{}_{}_{}.png", kRampPresets[which].name, kFiles[file].name, imperial ? "imperial" : "metric", grade), both, W,
                H, {90, 96, 92}));
        }

        OpInk slices_ink;
        slices_ink.pixels = ramp;
        const auto card = measures::box_of(*plate, W), ink = measures::box_of(slices_ink, W);
        EXPECT_TRUE(ink.x0 >= card.x0 && ink.y0 >= card.y0 && ink.x1 <= card.x1 && ink.y1 <= card.y1)
            << "the ramp's ink [" << ink.x0 << "," << ink.y0 << " .. " << ink.x1 << "," << ink.y1 << ") leaves its card ["
            << card.x0 << "," << card.y0 << " .. " << card.x1 << "," << card.y1 << "), at "
            << float(ink.y1 - card.y0) / float(card.y1 - card.y0) << " of its height";
        EXPECT_GE(clear_of(ramp, mask_of(rim->pixels, frame_px), W, H, gap), gap) << "from the card's rim";
        EXPECT_GE(clear_of(ramp, mask_of(texts, frame_px), W, H, gap), gap) << "from the card's texts";
        EXPECT_GE(clear_of(ramp, neighbours, W, H, gap), gap) << "from the other elements";
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, BroadcastGradeRampTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kRampPresets)),
                                            ::testing::Range<std::size_t>(0, std::size(kFiles)), ::testing::Bool()),
                         [](const auto& info) {
                             return fmt::format("{}_{}_{}", kRampPresets[std::get<0>(info.param)].name,
                                                kFiles[std::get<1>(info.param)].name,
                                                std::get<2>(info.param) ? "imperial" : "metric");
                         });

// The other race-broadcast cards of the Full Dashboard, of the Race Broadcast preset and of the
// cycling layout as the look sheet shows it draw a plain progress bar along their foot, the grade
// card a flat strip when its grade is no number. At 0.075 of the width from the sides and down to
// 0.963 of the height, on small cards, their texts raised to stay legible, the bar and its casing
// sat on the rim: the Elevation card's at 540 x 960 ran past it. They keep a reader's gap inside
// it, as the ramp does, and clear of the unit above them.
struct BarScene {
    const char* name;
    std::size_t preset;  // past the presets: the look sheet's cycling layout
};
constexpr BarScene kBarScenes[] = {{"Full Dashboard", 0}, {"Race Broadcast", 7}, {"look sheet", presets::kPresetCount}};

std::vector<layout::OverlayElement> shown_in(const BarScene& scene) {
    if (scene.preset >= presets::kPresetCount) return ls::shown_elements(ls::Layout::Cycling);
    std::vector<layout::OverlayElement> out;
    for (const auto& e : presets::preset_at(scene.preset).layout.elements)
        if (e.visible) out.push_back(e);
    return out;
}

// The scene in race broadcast with every element but those of `kind` see-through.
overlay::OverlayCanvas scene_canvas(const BarScene& scene, OverlayType kind, const ls::Ride& ride, ls::Shape shape, bool imperial) {
    const auto only = [kind](const layout::OverlayElement& e) { return e.overlay_type == kind; };
    if (scene.preset < presets::kPresetCount)
        return presets::race_broadcast_canvas(presets::preset_at(scene.preset), only, ride, shape, imperial);
    auto elements = ls::shown_elements(ls::Layout::Cycling);
    for (auto& e : elements)
        if (!only(e)) e.opacity = 0.0f;
    return ls::canvas_for(std::move(elements), ls::look_named("race_broadcast"), ride, shape, false, imperial);
}

bool broadcast_plate(const OpInk& o) {
    return std::abs(o.colour.r - 7.0f / 255.0f) < 1e-3f && std::abs(o.colour.g - 15.0f / 255.0f) < 1e-3f &&
           std::abs(o.colour.b - 20.0f / 255.0f) < 1e-3f;
}

struct BroadcastCardBarTest : DrawsAsExported<::testing::TestWithParam<Case>> {};

TEST_P(BroadcastCardBarTest, TheBarAndStripKeepInsideTheRimClearOfTheTexts) {
    const auto& [file, imperial] = GetParam();
    const ls::Shape shape = kFiles[file].shape;
    const int W = shape.width, H = shape.height;
    const std::size_t frame_px = std::size_t(W) * std::size_t(H);
    const int gap = measures::readers_gap(W, H);
    // The ride's moment, and the same with no grade, heart rate, power or cadence ("--").
    for (const bool missing : {false, true}) {
        ls::Ride ride = ls::cycling_ride();
        if (missing) {
            ride.sample.gradient_pct.reset();
            ride.sample.heart_rate_bpm.reset();
            ride.sample.power_w.reset();
            ride.sample.cadence_rpm.reset();
        }
        for (const auto& scene : kBarScenes) {
            bool bars = false, strip = false;
            for (const auto& e : shown_in(scene)) {
                SCOPED_TRACE(fmt::format("{}x{} {}, {} {}{}", W, H, imperial ? "imperial" : "metric", scene.name,
                                         layout::display_name(e.overlay_type), missing ? ", no data" : ""));
                const auto drawn = measures::draw_canvas(scene_canvas(scene, e.overlay_type, ride, shape, imperial), ride, shape);
                if (!drawn) continue;
                const auto& ops = drawn->frame->ops();
                // The card is its first fill and its rim the first stroke over it; the bar or strip is
                // what it fills after its last text, its casing drawn under it with the element's.
                const auto plate =
                    std::find_if(ops.begin(), ops.end(), [](const OpInk& o) { return o.kind == OpInk::Kind::Fill && !o.underlay; });
                if (plate == ops.end() || !broadcast_plate(*plate)) continue;
                const auto rim =
                    std::find_if(plate, ops.end(), [](const OpInk& o) { return o.kind == OpInk::Kind::Stroke && !o.underlay; });
                ASSERT_TRUE(rim != ops.end());
                std::size_t last_text = 0;
                for (std::size_t i = 0; i < ops.size(); ++i)
                    if (ops[i].run) last_text = i;
                OpInk bar;
                std::vector<std::uint32_t> texts;
                std::size_t fills = 0;
                for (std::size_t i = 0; i < ops.size(); ++i) {
                    const OpInk& o = ops[i];
                    if (o.run) texts.insert(texts.end(), o.pixels.begin(), o.pixels.end());
                    if (i > last_text && o.kind == OpInk::Kind::Fill && !o.underlay) {
                        ++fills;
                        bar.pixels.insert(bar.pixels.end(), o.pixels.begin(), o.pixels.end());
                    }
                }
                // The ramp is the other table's; the time-in-zones card draws no bar of this kind.
                if (bar.pixels.empty() || fills == 12) continue;
                ASSERT_LE(fills, 2u) << "a track and its filled part";
                (e.overlay_type == OverlayType::Gradient ? strip : bars) = true;
                const auto ink = measures::box_of(bar, W);
                std::vector<std::uint32_t> cased = bar.pixels;
                for (const auto& o : ops) {
                    if (!o.underlay) continue;
                    const auto b = measures::box_of(o, W);
                    if (b.x0 + 3 >= ink.x0 && b.y0 + 3 >= ink.y0 && b.x1 <= ink.x1 + 3 && b.y1 <= ink.y1 + 3)
                        cased.insert(cased.end(), o.pixels.begin(), o.pixels.end());
                }
                OpInk cased_ink;
                cased_ink.pixels = cased;
                const auto card = measures::box_of(*plate, W), box = measures::box_of(cased_ink, W);
                EXPECT_TRUE(box.x0 >= card.x0 && box.y0 >= card.y0 && box.x1 <= card.x1 && box.y1 <= card.y1)
                    << "the bar's ink [" << box.x0 << "," << box.y0 << " .. " << box.x1 << "," << box.y1 << ") leaves its card ["
                    << card.x0 << "," << card.y0 << " .. " << card.x1 << "," << card.y1 << ")";
                EXPECT_GE(clear_of(cased, mask_of(rim->pixels, frame_px), W, H, gap), gap) << "from the card's rim";
                EXPECT_GE(clear_of(cased, mask_of(texts, frame_px), W, H, gap), gap) << "from the card's texts";
            }
            EXPECT_TRUE(bars) << scene.name << ": no card with a bar measured";
            EXPECT_EQ(strip, missing) << scene.name << ": the grade's strip is measured with no grade, and only then";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RaceBroadcastCards, BroadcastCardBarTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kFiles)), ::testing::Bool()),
                         [](const auto& info) {
                             return fmt::format("{}_{}", kFiles[std::get<0>(info.param)].name,
                                                std::get<1>(info.param) ? "imperial" : "metric");
                         });

}  // namespace
}  // namespace corvanta::compositor::headless
