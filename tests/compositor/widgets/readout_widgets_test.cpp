/*
 * Checks the readouts that show a value as text: metrics, speedometer, kilojoules, averages and
 * the clock. Most tests draw into a RecordingFrame and then look up text runs, fills and strokes
 * by content, colour or bounds; where a width matters, the recorded run is laid out again with
 * text::layout_text. Lit segments are counted by their exact colour, which holds because those
 * draws use opacity 1. The clock takes its zone as a function, so the expected times do not depend
 * on the machine. One clock test compares the pixels of real frames instead, because it concerns
 * what is kept from one frame to the next.
 */
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/pixel_support.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/widgets/average_metric.h"
#include "compositor/widgets/clock.h"
#include "compositor/widgets/kilojoules.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/speedometer.h"
#include "compositor/widgets/widget_fonts.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using layout::OverlayType;
using style::MetricStyle;
using style::SpeedometerStyle;
using testing::run_of;
using testing::runs_of;
using testing::sorted_texts;
using testing::strokes_where;
using testing::texts;

// Draws one metric at opacity 1 and level 0.5 with the default context, so two recordings differ
// just by what the caller passes. In draw_metric the opacity comes before the level;
// draw_speedometer takes them the other way round.
RecordingFrame metric(MetricStyle style, OverlayType kind, const char* label, const char* value, const char* unit,
                      RectF r = {0, 0, 300, 100}) {
    RecordingFrame f;
    draw_metric(f, r, kind, label, value, unit, {1, 0.7f, 0.2f, 1}, 1.0f, 0.5f, style, {}, true, false, false, std::nullopt);
    return f;
}

TEST(DrawMetric, ApexAndAnimeDrawWhatModernDraws) {
    const auto modern = metric(MetricStyle::Modern, OverlayType::Power, "POWER", "250", "W");
    // The unit goes in as "W" and is drawn as "w". The list is in byte order: digits, then
    // capitals, then small letters.
    EXPECT_EQ(sorted_texts(modern), (std::vector<std::string>{"250", "POWER", "w"}));
    // The same texts and outlines as modern (sizes may shrink to fit the instrument's rectangle).
    for (const auto s : {MetricStyle::Apex, MetricStyle::Anime}) {
        const auto look = metric(s, OverlayType::Power, "POWER", "250", "W");
        EXPECT_EQ(sorted_texts(look), sorted_texts(modern)) << static_cast<int>(s);
        EXPECT_EQ(testing::sorted_outlined_texts(look), testing::sorted_outlined_texts(modern)) << static_cast<int>(s);
        // Equal texts and outlines could still hide an extra shape, such as part of an instrument;
        // the operation count rules that out.
        EXPECT_EQ(look.ops().size(), modern.ops().size()) << static_cast<int>(s);  // and nothing else
    }
}

// In place of their instruments the Apex and Anime looks draw the modern rows inside the
// element's rectangle, whose shape follows the instrument: long texts shrink. The modern look's
// own long value shrinks to end inside the rectangle too (it ran on onto the readout beside).
TEST(DrawMetric, ApexAndAnimeKeepTheirTextsInsideTheRectangle) {
    // A square starting away from the origin: its right edge is 100 + 193 = 293, and a value that
    // fits is set at 0.67 * 193 = 129.31. Limits measured from 0 instead of r.x would fail here.
    const RectF r{100, 50, 193, 193};
    const auto modern = metric(MetricStyle::Modern, OverlayType::RideDuration, "ELAPSED", "1:23:45", "", r);
    ASSERT_FALSE(modern.ops_of<TextOp>().empty());
    const auto& long_value = run_of(modern, "1:23:45");
    EXPECT_LT(long_value.size, 0.67f * r.h) << "the modern look's long value shrinks";
    // The run holds just a position, a size and an alignment; its real left edge and width come
    // from laying it out.
    const auto laid_value = text::layout_text(long_value);
    ASSERT_TRUE(laid_value);
    EXPECT_LE(laid_value->left + laid_value->width, r.x + r.w) << "the modern look's long value ends inside the rectangle";
    EXPECT_FLOAT_EQ(run_of(metric(MetricStyle::Modern, OverlayType::Power, "W", "7", "", r), "7").size, 0.67f * r.h)
        << "a short value fits as it is";
    for (const auto s : {MetricStyle::Apex, MetricStyle::Anime}) {
        const auto f = metric(s, OverlayType::RideDuration, "ELAPSED", "1:23:45", "", r);
        const auto runs = f.ops_of<TextOp>();
        // Three runs are expected even though the unit is empty, and each has to lie between x =
        // 100 and x = 293.
        ASSERT_EQ(runs.size(), 3u);
        for (const auto& op : runs) {
            const auto laid = text::layout_text(op.run);
            ASSERT_TRUE(laid);
            EXPECT_GE(laid->left, r.x) << op.run.content;
            EXPECT_LE(laid->left + laid->width, r.x + r.w) << op.run.content;
        }
        EXPECT_LT(run_of(f, "1:23:45").size, 0.67f * r.h) << "the long value shrinks";
        // A short value fits as it is.
        EXPECT_FLOAT_EQ(run_of(metric(s, OverlayType::Power, "W", "7", "", r), "7").size, 0.67f * r.h);
    }
}

// Both sides of the split matter: a heart rate with a value must leave the recording empty, and
// one with a blank value must not, or the element would vanish.
TEST(DrawMetric, VoxelAndRetroLeaveGpuKindsToTheGpuReadout) {
    for (const auto s : {MetricStyle::VoxelLuxe, MetricStyle::RetroPixel}) {
        EXPECT_TRUE(metric(s, OverlayType::HeartRate, "HR", "142", "bpm").ops().empty());
        // A blank value forms no readout: the caller's label is shown above the value.
        const auto blank = metric(s, OverlayType::HeartRate, "hr", "  ", "bpm");
        EXPECT_FALSE(blank.ops().empty());
    }
    // Retro pixel: a kind with its own label shows it upper-cased; the voxel look keeps the case.
    const auto retro = metric(MetricStyle::RetroPixel, OverlayType::Temperature, "Temp", "21", "°C");
    // Label and value each appear twice, once as the shadow. The unit is not among the texts.
    EXPECT_EQ(sorted_texts(retro), (std::vector<std::string>{"21", "21", "TEMP", "TEMP"}));
    const auto lap = metric(MetricStyle::RetroPixel, OverlayType::LapCounter, "lap", "3 / 12", "");
    EXPECT_EQ(runs_of(lap, "LAP").size(), 2u);  // the label and its shadow
    EXPECT_TRUE(runs_of(lap, "lap").empty());
}

// Twelve characters in a 100 px box bring the value down to size 12, where the shadow lies 2 px to
// the right. At size 35 it lies 4 px away, so the offset grows with the size but is not a fixed
// share of it.
TEST(DrawMetric, RetroPixelSizesAndShadowOffsets) {
    const auto f = metric(MetricStyle::RetroPixel, OverlayType::LapCounter, "", "123456789012", "", {0, 0, 100, 40});
    // The value over its shadow, which is drawn first and offset to the right.
    const auto runs = runs_of(f, "123456789012");
    ASSERT_EQ(runs.size(), 2u);
    // Relies on runs_of giving the runs in drawing order: the shadow is first and the value last,
    // on top.
    const TextRun& shadow = runs.front();
    const TextRun& value = runs.back();
    EXPECT_FLOAT_EQ(value.size, 12.0f);
    EXPECT_FLOAT_EQ(shadow.position.x - value.position.x, 2.0f);
    EXPECT_EQ(value.font, Font::named("Press Start 2P"));
    // The shadow fades with the value, at 0.85 of its alpha.
    EXPECT_EQ(shadow.colour.a, 0.85f * value.colour.a);

    RecordingFrame big;
    draw_retro_pixel_text(big, "8", {0, 0}, 35, {1, 1, 1, 1}, {0, 0, 0, 1}, 1.0f);
    const auto big_runs = runs_of(big, "8");
    ASSERT_EQ(big_runs.size(), 2u);
    EXPECT_EQ(big_runs.front().colour.r, 0.0f);  // the black shadow beneath
    // The text is placed at x = 0, so the shadow's x is the offset itself.
    EXPECT_FLOAT_EQ(big_runs.front().position.x, 4.0f);
    // A box half a pixel wide has no room for text and yields no operations at all.
    EXPECT_TRUE(metric(MetricStyle::RetroPixel, OverlayType::LapCounter, "", "1", "", {0, 0, 0.5f, 40}).ops().empty());
}

TEST(DrawMetric, EveryTwoDimensionalLookDrawsTheValue) {
    for (const auto s : {MetricStyle::Modern, MetricStyle::GradientRing, MetricStyle::SegmentedLed, MetricStyle::Cyberpunk,
                         MetricStyle::Minimal, MetricStyle::Editorial, MetricStyle::RaceBroadcast}) {
        const auto f = metric(s, OverlayType::Cadence, "CAD", "90", "rpm");
        const auto all = texts(f);
        // The race-broadcast look sets the value glyph by glyph.
        const bool whole = std::find(all.begin(), all.end(), "90") != all.end();
        // "9" is the first glyph of "90", which is what a look that places its digits one by one
        // records.
        const bool split = std::find(all.begin(), all.end(), "9") != all.end();
        EXPECT_TRUE(whole || split) << static_cast<int>(s);
    }
}

TEST(Speedometer, EveryTwoDimensionalLookDrawsTheValue) {
    for (const auto s :
         {SpeedometerStyle::Modern, SpeedometerStyle::GradientRing, SpeedometerStyle::SegmentedLed, SpeedometerStyle::Cyberpunk,
          SpeedometerStyle::Minimal, SpeedometerStyle::Editorial, SpeedometerStyle::RaceBroadcast}) {
        RecordingFrame f;
        // Here the level (0.5) comes before the opacity (1.0), the reverse of draw_metric.
        // Swapping them compiles without complaint, as both are floats.
        speedometer::draw_speedometer(f, {0, 0, 300, 200}, "36", "km/h", 0.5f, 1.0f, s, {}, true, "22 mph", false, false);
        const auto all = texts(f);
        const bool whole = std::find(all.begin(), all.end(), "36") != all.end();
        const bool split = std::find(all.begin(), all.end(), "3") != all.end();
        EXPECT_TRUE(whole || split) << static_cast<int>(s);
    }
}

// Feeds levels that are not numbers or lie outside 0 to 1, together with an unknown palette, to
// looks that turn the level or the palette into geometry and colour. Two things are asked of each:
// at opacity 1 something is drawn and its coordinates are finite, and at opacity 0 nothing is
// recorded, whatever the level.
TEST(ReadoutLooks, BadInputsDrawFiniteGeometryOrNothing) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float fractions[] = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 2.0f, -1.0f};
    ElementStyleContext unknown_palette;
    unknown_palette.palette_id = "no-such-palette";
    const MetricStyle metric_looks[] = {MetricStyle::GradientRing, MetricStyle::Cyberpunk, MetricStyle::Editorial,
                                        MetricStyle::RaceBroadcast};
    const SpeedometerStyle gauge_looks[] = {SpeedometerStyle::GradientRing, SpeedometerStyle::SegmentedLed,
                                            SpeedometerStyle::Cyberpunk, SpeedometerStyle::Editorial,
                                            SpeedometerStyle::RaceBroadcast};
    for (const float fraction : fractions) {
        for (const auto look : metric_looks) {
            for (const auto kind : {OverlayType::HeartRate, OverlayType::Gradient}) {
                RecordingFrame f;
                // Ten digits in a 200 px box, with label and unit empty, add a tight fit and
                // missing texts to the bad level.
                draw_metric(f, {0, 0, 200, 100}, kind, "", "1234567890", "", {1, 1, 1, 1}, 1.0f, fraction, look, unknown_palette,
                            true, true, true, std::nullopt);
                EXPECT_FALSE(f.ops().empty()) << static_cast<int>(look);
                EXPECT_TRUE(testing::all_finite(f)) << static_cast<int>(look) << " " << fraction;
                RecordingFrame hidden;
                draw_metric(hidden, {0, 0, 200, 100}, kind, "HR", "1", "bpm", {1, 1, 1, 1}, 0.0f, fraction, look, unknown_palette,
                            true, true, true, std::nullopt);
                EXPECT_TRUE(hidden.ops().empty()) << static_cast<int>(look);
            }
        }
        for (const auto look : gauge_looks) {
            RecordingFrame f;
            // "--" is the value of a speedometer without a reading, here without a unit or a
            // second speed as well.
            speedometer::draw_speedometer(f, {0, 0, 200, 100}, "--", "", fraction, 1.0f, look, unknown_palette, true, "", true,
                                          true);
            EXPECT_FALSE(f.ops().empty()) << static_cast<int>(look);
            EXPECT_TRUE(testing::all_finite(f)) << static_cast<int>(look) << " " << fraction;
            RecordingFrame hidden;
            speedometer::draw_speedometer(hidden, {0, 0, 200, 100}, "36", "km/h", fraction, 0.0f, look, unknown_palette, true,
                                          "22 mph", true, true);
            EXPECT_TRUE(hidden.ops().empty()) << static_cast<int>(look);
        }
    }
}

// The level lights tenths rounded up, after being held to 0 to 1: 0.01 * 10 = 0.1 lights one
// segment, 0.95 * 10 = 9.5 lights ten, 1.7 stays at ten and -0.5 at none.
TEST(SegmentedLed, LitCountGeometryAndFonts) {
    const auto lit_count = [](float level) {
        RecordingFrame f;
        draw_metric_segmented_led(f, {0, 0, 300, 100}, "CAD", "90", "rpm", {0, 1, 0, 1}, 1.0f, level, {}, false, false);
        int n = 0;
        // Pure green is the metric's colour, so a fill counts as lit when it matches exactly; the
        // card and the unlit segments have other colours. The bool adds 0 or 1.
        for (const auto& fill : f.ops_of<FillOp>()) n += fill.colour == Rgba{0, 1, 0, 1};
        return n;
    };
    EXPECT_EQ(lit_count(0.0f), 0);
    EXPECT_EQ(lit_count(0.01f), 1);
    EXPECT_EQ(lit_count(0.95f), 10);
    EXPECT_EQ(lit_count(1.7f), 10);
    EXPECT_EQ(lit_count(-0.5f), 0);

    RecordingFrame f;
    ElementStyleContext ctx;
    ctx.font = Font::named("Orbitron", FontWeight::Normal);
    // Called directly at opacity 0, this look still records its shapes and texts with alpha 0,
    // whereas draw_metric records nothing for the looks tested above. The skip at opacity 0
    // therefore cannot be taken for granted here.
    draw_metric_segmented_led(f, {0, 0, 300, 100}, "CAD", "90", "rpm", {0, 1, 0, 1}, 0.0f, 0.5f, ctx, true, false);
    const auto fills = f.ops_of<FillOp>();
    ASSERT_EQ(fills.size(), 11u);  // the card and ten segments
    // The card is 300 px wide, so a limit of 150 keeps the segments and drops the card.
    const auto segments = testing::fills_where(f, [](const FillOp& o) { return testing::bounds(o.path).w < 150; });
    ASSERT_EQ(segments.size(), 10u);
    // Takes the leftmost segment by position, so the check does not depend on the order in which
    // the segments are drawn.
    const auto first = *std::min_element(segments.begin(), segments.end(), [](const FillOp& a, const FillOp& b) {
        return testing::bounds(a.path).x < testing::bounds(b.path).x;
    });
    EXPECT_NEAR(first.path.points()[0].x, 21.3f + 3.0f, 1e-3f);  // first segment at x + 21.3, corner radius 3
    // The context asks for the normal weight; the value is set bold all the same, while the unit
    // follows the context.
    EXPECT_EQ(run_of(f, "90").font.weight, FontWeight::Bold);
    EXPECT_EQ(run_of(f, "rpm").font.weight, FontWeight::Normal);
    EXPECT_FLOAT_EQ(run_of(f, "rpm").colour.a, 0.0f);  // drawn even at opacity 0
}

// A readout too narrow for its label and value side by side stands the value, whole and at its
// right edge, on a row under the label, the cells under both at the height they have beside a
// shared row; the card grows down to hold them. A wide readout keeps one row.
TEST(SegmentedLed, AValueTheTopRowCannotHoldTakesARowUnderItsLabel) {
    // The colour of the icon label's fills, which is how the icon is told apart from the card and
    // the cells.
    const Rgba ink{0.9f, 0.95f, 0.9f, 1.0f};
    struct Drawn {
        RectF card, label, cells;
        TextRun value;
        float unit_y;
    };
    // Draws one readout and gathers what the checks compare. It depends on drawing order: the
    // first fill is the card and the last one belongs to the cells, so a fill added before or
    // after them would shift both boxes.
    const auto draw = [&](float width, bool icons, const char* unit) {
        RecordingFrame f;
        const RectF r{10, 20, width, 100};
        draw_metric_segmented_led(f, r, "ELAPSED", "1:06:40", unit, {0, 1, 0, 1}, 1.0f, 0.5f, {}, false, icons);
        Drawn d{};
        const auto fills = f.ops_of<FillOp>();
        d.card = testing::bounds(fills.front().path);
        d.cells = testing::bounds(fills.back().path);
        const float em = text::cap_height_em(Font{});
        if (icons) {
            // Grows a box around the icon's fills. The start values lie far outside the drawing,
            // so the first fill replaces all four.
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (const auto& o : fills)
                if (o.colour == ink) {
                    const auto b = testing::bounds(o.path);
                    x0 = std::min(x0, b.x), y0 = std::min(y0, b.y), x1 = std::max(x1, b.x + b.w), y1 = std::max(y1, b.y + b.h);
                }
            d.label = {x0, y0, x1 - x0, y1 - y0};
        } else {
            const auto l = run_of(f, "ELAPSED");
            const auto laid = text::layout_text(l);
            // The run's y is the middle of its capitals, so the box reaches half a cap height up
            // and down from it.
            d.label = {laid->left, l.position.y - 0.5f * em * l.size, laid->width, em * l.size};
        }
        d.value = run_of(f, "1:06:40");
        // Without a unit there is no run to look up; the 0 is a filler that is not compared later.
        d.unit_y = std::string_view(unit).empty() ? 0.0f : run_of(f, unit).position.y;
        return d;
    };
    const float em = text::cap_height_em(Font{});
    for (const bool icons : {false, true})
        for (const char* unit : {"", "h"}) {
            SCOPED_TRACE(::testing::Message() << (icons ? "icon" : "text") << " label, unit \"" << unit << "\"");
            // The same texts at two widths: 300 px holds label and value side by side, 90 px does
            // not. The wide drawing serves as the measure for the narrow one.
            const Drawn wide = draw(300, icons, unit), narrow = draw(90, icons, unit);
            EXPECT_NEAR(wide.value.position.y, wide.label.y + 0.5f * wide.label.h, 1.0f);  // one row
            EXPECT_FLOAT_EQ(wide.card.h, 100.0f);

            const auto laid = text::layout_text(narrow.value);
            ASSERT_TRUE(laid);
            // Its right edge kept: 0.04 of the card's width from its side, 5 px at least.
            EXPECT_FLOAT_EQ(laid->left + laid->width, 10.0f + 90.0f - std::max(0.04f * 90.0f, 5.0f));
            EXPECT_GE(laid->left, 10.0f);
            const float value_top = narrow.value.position.y - 0.5f * em * narrow.value.size;
            const float value_bottom = narrow.value.position.y + 0.5f * em * narrow.value.size;
            // At least 2 px stay free between label and value, and between value and cells below.
            EXPECT_GE(value_top, narrow.label.y + narrow.label.h + 2.0f);
            EXPECT_GE(narrow.cells.y, value_bottom + 2.0f);
            EXPECT_NEAR(narrow.cells.h, wide.cells.h, 1e-3f);
            // The distance the cells move down is also what the card gains in height and what the
            // unit moves by, so the lower part shifts as one block and is not squeezed.
            const float drop = narrow.cells.y - wide.cells.y;
            EXPECT_GT(drop, 0.0f);
            EXPECT_NEAR(narrow.card.h, 100.0f + drop, 1e-3f);
            // True for a unit that is not empty: an empty string starts with its terminating zero.
            if (*unit) {
                EXPECT_NEAR(narrow.unit_y, wide.unit_y + drop, 1e-3f);
            }
        }
    // Without a label the value has nothing to run into and keeps the top row.
    RecordingFrame f;
    // The same 90 px width that forced a second row above. The value now stays 25 px below the top
    // at 20, and the card keeps its height of 100.
    draw_metric_segmented_led(f, {10, 20, 90, 100}, "", "1:06:40", "h", {0, 1, 0, 1}, 1.0f, 0.5f, {}, false, false);
    EXPECT_FLOAT_EQ(run_of(f, "1:06:40").position.y, 20.0f + 25.0f);
    EXPECT_FLOAT_EQ(testing::bounds(f.ops_of<FillOp>().front().path).h, 100.0f);
}

// A small readout of a tall export, its texts raised to the least readable size: a long value
// clear of its label, and every text on the card.
TEST(SegmentedLed, RaisedTextsKeepApartAndOnTheCard) {
    // The limits come from the card as drawn, not from this rectangle, since the card may grow to
    // hold the raised texts.
    const RectF r{100, 200, 65, 27};
    for (const char* value : {"5.6", "100.0"}) {
        SCOPED_TRACE(value);
        RecordingFrame f;
        Legibility tall;
        tall.least_cap_height = 9.0f;
        // The readout has to draw into t, the target that draw_legibly hands over; drawing
        // straight into f would bypass the least cap height of 9. The raised runs are then read
        // back from f.
        draw_legibly(f, tall, [&](DrawTarget& t) {
            draw_metric_segmented_led(t, r, "HOME", value, "km", {0, 1, 0, 1}, 1.0f, 0.5f, {}, false, false);
        });
        const auto card = testing::bounds(f.ops_of<FillOp>().front().path);
        // Gives the box of a text as drawn, from its laid-out width and cap height, and checks on
        // the way that its capitals are at least 9 px high, less a small rounding margin.
        const auto box = [&](const char* content) {
            const auto run = run_of(f, content);
            const auto laid = text::layout_text(run);
            const float half = 0.5f * text::cap_height_em(run.font) * run.size;
            EXPECT_GE(2.0f * half, 9.0f - 1e-3f) << content;
            return RectF{laid->left, run.position.y - half, laid->width, 2.0f * half};
        };
        const RectF label = box("HOME"), v = box(value), unit = box("km");
        for (const RectF& t : {label, v, unit}) {
            EXPECT_GE(t.x, card.x);
            EXPECT_LE(t.x + t.w, card.x + card.w);
            EXPECT_GE(t.y, card.y);
            EXPECT_LE(t.y + t.h, card.y + card.h);
        }
        // Either arrangement will do: the value 2 px to the right of the label, or 2 px below it.
        // The test does not fix which of them a given value gets.
        const bool apart = label.x + label.w + 2.0f <= v.x || label.y + label.h + 2.0f <= v.y;
        EXPECT_TRUE(apart) << "label ends at " << label.x + label.w << ", " << label.y + label.h << "; value starts at " << v.x
                           << ", " << v.y;
    }
}

// These four looks leave the recording empty even at opacity 1 with a full set of texts. Minimal
// goes through the same call and does draw, second speed included, which shows that the arguments
// are good.
TEST(Speedometer, DispatchDrawsNothingForTheGpuLooks) {
    for (const auto s : {SpeedometerStyle::VoxelLuxe, SpeedometerStyle::PixelGlow, SpeedometerStyle::ApexChronograph,
                         SpeedometerStyle::FlightCorridor}) {
        RecordingFrame f;
        speedometer::draw_speedometer(f, {0, 0, 200, 200}, "36", "km/h", 0.5f, 1.0f, s, {}, true, "22 mph", false, false);
        EXPECT_TRUE(f.ops().empty());
    }
    RecordingFrame minimal;
    speedometer::draw_speedometer(minimal, {0, 0, 200, 100}, "36", "km/h", 0.5f, 1.0f, SpeedometerStyle::Minimal, {}, true,
                                  "22 mph", false, false);
    EXPECT_EQ(sorted_texts(minimal), (std::vector<std::string>{"22 mph", "36", "km/h"}));
}

// Two conditions together select tabular figures: the unit is exactly "Mach" and the value is long
// enough. "0.082" passes; "0.08" is a character too short, "123.4" has another unit, and "Mach "
// with a space at its end does not match.
TEST(Speedometer, LongMachReadingsTakeTabularFigures) {
    RecordingFrame f;
    draw_monospaced_value(f, "0.082", "Mach", 100, 50, TextAlign::Left, {1, 1, 1, 1}, 10, Font{}, 1.0f, Backing::None);
    // One centred run in the font's tabular figures, so its digits do not jump.
    const auto mach = runs_of(f, "0.082");
    ASSERT_EQ(mach.size(), 1u);
    EXPECT_TRUE(mach[0].tabular);
    // The run is centred on x = 100 even though the call asks for TextAlign::Left.
    EXPECT_EQ(mach[0].h_align, HAlign::Center);
    EXPECT_FLOAT_EQ(mach[0].position.x, 100);

    for (const auto& [value, unit] : {std::pair{"0.08", "Mach"}, {"123.4", "mph"}, {"--", "MACH"}, {"0.082", "Mach "}}) {
        RecordingFrame one;
        draw_monospaced_value(one, value, unit, 100, 50, TextAlign::Centre, {1, 1, 1, 1}, 10, Font{}, 1.0f, Backing::None);
        // Not a Mach reading: the value as one centred run.
        const auto runs = runs_of(one, value);
        ASSERT_EQ(runs.size(), 1u) << value << unit;
        EXPECT_EQ(runs[0].h_align, HAlign::Center);
        EXPECT_FALSE(runs[0].tabular) << value << unit;
        EXPECT_EQ(one.ops_of<TextOp>().size(), 1u) << value << unit;
    }
}

TEST(Speedometer, ModernLookRingAndTexts) {
    RecordingFrame f;
    ElementStyleContext ctx;
    ctx.accent_color = {1, 0, 0, 0.3f};
    // Level 1 and opacity 0.8. The accent's own alpha of 0.3 must not show: the level arc is
    // expected at 0.8.
    speedometer::draw_modern(f, {0, 0, 300, 150}, "36", "km/h", 1.0f, 0.8f, ctx, "22 mph", false);
    // The level arc in the accent at the look's opacity, over the track.
    const auto is_level = [](const StrokeOp& s) { return s.stroke.colour == Rgba{1, 0, 0, 0.8f}; };
    const auto level = strokes_where(f, is_level);
    const auto track = strokes_where(f, [&](const StrokeOp& s) { return !is_level(s); });
    ASSERT_EQ(level.size(), 1u);
    ASSERT_EQ(track.size(), 1u);
    // The sizes hang on 69, which is 0.46 of the 150 px height: the stroke is 0.22 * 69 = 15.18
    // wide and the speed is set at 0.65 * 69 = 44.85.
    EXPECT_NEAR(track[0].stroke.width, 15.18f, 1e-3f);
    // The track has to come first, or it would cover the level arc.
    EXPECT_LT(testing::draw_index(f, track[0]), testing::draw_index(f, level[0]));
    EXPECT_EQ(sorted_texts(f), (std::vector<std::string>{"22 mph", "36", "km/h"}));
    EXPECT_NEAR(run_of(f, "36").size, 0.65f * 69.0f, 1e-3f);
    EXPECT_NEAR(run_of(f, "km/h").colour.a, 0.75f * 0.8f, 1e-6f);

    RecordingFrame empty;
    speedometer::draw_modern(empty, {0, 0, 300, 150}, "0.085", "Mach", 0.0f, 1.0f, ctx, std::nullopt, false);
    EXPECT_EQ(empty.ops_of<StrokeOp>().size(), 1u);  // the track alone at level 0
    // The longer Mach reading gets a smaller size: 0.396 * 69 - 2 = 25.32 against 44.85 for "36".
    EXPECT_NEAR(run_of(empty, "0.085").size, 0.396f * 69.0f - 2.0f, 1e-3f);
}

// The placeholder depends on the value before rounding: 0.4 rounds to 0 but is a real reading and
// shows "0", while exactly 0 and a missing value show "--". Halves round up and thousands are
// grouped, so 4999.5 becomes "5,000".
TEST(Kilojoules, ValueFractionAndPlaceholder) {
    const auto draw = [](std::optional<float> kj) {
        RecordingFrame f;
        draw_kilojoules(f, {0, 0, 300, 100}, kj, 1.0f, MetricStyle::SegmentedLed, {}, true, false, false, {});
        return f;
    };
    // The value is the largest text on the card.
    const auto value = [](const RecordingFrame& f) {
        const auto runs = f.ops_of<TextOp>();
        // max_element on an empty list gives the end iterator, which must not be dereferenced.
        if (runs.empty()) return std::string("(no text)");
        return std::max_element(runs.begin(), runs.end(),
                                [](const TextOp& a, const TextOp& b) { return a.run.size < b.run.size; })
            ->run.content;
    };
    const std::pair<std::optional<float>, const char*> cases[] = {
        {4999.5f, "5,000"}, {0.4f, "0"}, {0.0f, "--"}, {std::nullopt, "--"}, {12345.4f, "12,345"}};
    for (const auto& [kj, want] : cases) EXPECT_EQ(value(draw(kj)), want) << kj.value_or(-1.0f);
    RecordingFrame none;
    draw_kilojoules(none, {0, 0, 300, 100}, 100.0f, 0.0f, MetricStyle::Modern, {}, true, false, false, {});
    EXPECT_TRUE(none.ops().empty());
}

// Builds an available reading. The delta comes before the fraction here, while the reading itself
// takes the fraction first; both are plain numbers, so a mix-up would compile.
AverageMetricReading avg(double value, double delta, float fraction) {
    return {OverlayType::AverageSpeed, "AVG", "Avg Speed", true, value, "km/h", fraction, delta};
}

// Finds a delta by its leading sign. The placeholder "--" would match too, so this suits readings
// that have a value.
bool has_signed_text(const RecordingFrame& f) {
    const auto all = texts(f);
    return std::any_of(all.begin(), all.end(), [](const std::string& t) { return t.starts_with('+') || t.starts_with('-'); });
}

TEST(AverageMetric, ValueAndDeltaTexts) {
    EXPECT_EQ(format_average_value(true, 23.46, false), "23");
    EXPECT_EQ(format_average_value(true, 23.46, true), "23.5");
    EXPECT_EQ(format_average_value(false, 23.46, true), "--");
    EXPECT_EQ(format_average_delta(0.06), "+0.1");
    EXPECT_EQ(format_average_delta(-1.26), "-1.3");

    // 0.05 itself still counts as nothing, in both directions; 0.06 below is shown as "+0.1".
    for (const double hidden : {0.05, -0.05}) {
        RecordingFrame f;
        draw_average_metric(f, {0, 0, 300, 100}, avg(30, hidden, 0.5f), 1.0f, MetricStyle::Modern, {}, {}, std::nullopt);
        EXPECT_FALSE(has_signed_text(f)) << hidden;  // a delta that rounds to nothing is left out
    }
    RecordingFrame shown;
    draw_average_metric(shown, {0, 0, 300, 100}, avg(30, 0.06, 0.5f), 1.0f, MetricStyle::Modern, {}, {}, std::nullopt);
    EXPECT_EQ(runs_of(shown, "+0.1").size(), 1u);
    {
        // The delta stands a word's space after the figures as drawn, never nearer than laid out by
        // their estimated width: wide digits ("30") reach past the estimate.
        const auto value_ink = readable_ink(run_of(shown, "30"));
        ASSERT_TRUE(value_ink);
        // The estimate by hand: the value starts at 105, two figures take 0.52 of the size 67
        // each, and a gap of 0.12 * 67 follows, which gives 105 + 69.68 + 8.04 = 182.72.
        const float laid_out = 105.0f + 0.52f * 2 * 67 + 0.12f * 67;
        const float after_ink = value_ink->x + value_ink->w + word_space(18.0f, default_font());
        const float x = run_of(shown, "+0.1").position.x;
        EXPECT_GE(x, laid_out);
        EXPECT_GE(x, after_ink);
        // The delta sits at the larger of the two positions and may be at most about a pixel
        // beyond the ink's one.
        EXPECT_LE(x, std::max(laid_out, after_ink + 1.0f) + 0.01f);
    }
    RecordingFrame off;
    AverageMetricOptions no_delta;
    // Uses a delta of -1.26, large enough to be shown, so its absence can come just from the
    // option.
    no_delta.show_delta = false;
    draw_average_metric(off, {0, 0, 300, 100}, avg(30, -1.26, 0.5f), 1.0f, MetricStyle::Modern, {}, no_delta, std::nullopt);
    EXPECT_FALSE(has_signed_text(off));
}

// Tenths round up here as well, and a full tenth must not spill over: 0.1 lights one segment
// although the nearest float lies slightly above a tenth, and 0.11 lights two. 1.5 stops at ten.
TEST(AverageMetric, LedSegmentsRingAndCyberpunkFollowTheFraction) {
    const auto lit_led = [](float fraction) {
        RecordingFrame f;
        draw_average_metric(f, {0, 0, 300, 100}, avg(30, 0, fraction), 1.0f, MetricStyle::SegmentedLed, {}, {}, std::nullopt);
        int n = 0;
        for (const auto& fill : f.ops_of<FillOp>()) n += fill.colour == Rgba{1.0f, 0.62f, 0.11f, 1.0f};
        return n;
    };
    EXPECT_EQ(lit_led(0.05f), 1);
    EXPECT_EQ(lit_led(0.1f), 1);
    EXPECT_EQ(lit_led(0.11f), 2);
    EXPECT_EQ(lit_led(0.0f), 0);
    EXPECT_EQ(lit_led(1.5f), 10);

    RecordingFrame ring;
    draw_average_metric(ring, {0, 0, 300, 100}, avg(30, 0, 0.0f), 1.0f, MetricStyle::GradientRing, {}, {}, std::nullopt);
    EXPECT_EQ(ring.ops_of<StrokeOp>().size(), 1u);  // the track only

    RecordingFrame narrow;
    // At 4 px wide the bar still keeps one segment rather than none.
    draw_average_metric(narrow, {0, 0, 4, 100}, avg(30, 0, 1.0f), 1.0f, MetricStyle::Cyberpunk, {}, {}, std::nullopt);
    EXPECT_EQ(narrow.ops_of<FillOp>().size(), 1u + 1u);  // background, one segment lit (no unlit one under it)
    // This look takes the long label "Avg Speed" in capitals, not the short "AVG".
    EXPECT_EQ(run_of(narrow, "AVG SPEED").content, "AVG SPEED");
    RecordingFrame zero;
    draw_average_metric(zero, {0, 0, 300, 100}, avg(30, 0, 1.0f), 0.0f, MetricStyle::Cyberpunk, {}, {}, std::nullopt);
    EXPECT_TRUE(zero.ops().empty());
}

TEST(AverageMetric, RetroPixelIsDrawnAsVoxelLuxe) {
    RecordingFrame voxel, retro;
    draw_average_metric(voxel, {0, 0, 300, 100}, avg(30, 0, 0.5f), 1.0f, MetricStyle::VoxelLuxe, {}, {}, std::nullopt);
    draw_average_metric(retro, {0, 0, 300, 100}, avg(30, 0, 0.5f), 1.0f, MetricStyle::RetroPixel, {}, {}, std::nullopt);
    EXPECT_EQ(texts(voxel), texts(retro));
    // The caption joins the short label with the unit, in capitals and without its slash.
    EXPECT_FALSE(runs_of(voxel, "AVG KMH").empty());  // the caption
    // Speedometer looks have their own names; these two pairs must stay matched so that an average
    // can follow the speedometer's look.
    EXPECT_EQ(metric_style_for_speedometer(SpeedometerStyle::PixelGlow), MetricStyle::RetroPixel);
    EXPECT_EQ(metric_style_for_speedometer(SpeedometerStyle::ApexChronograph), MetricStyle::Apex);
}

std::chrono::seconds utc_plus_two(telemetry::UtcTime) { return std::chrono::hours(2); }
std::chrono::seconds utc(telemetry::UtcTime) { return std::chrono::seconds(0); }

telemetry::UtcTime at(int h, int m, int s) {
    using namespace std::chrono;
    // The extra 400 ms put each instant between two seconds, so code that counts the fraction
    // gives itself away.
    return sys_days{year{2024} / 6 / 1} + hours(h) + minutes(m) + seconds(s) + milliseconds(400);
}

// 23:30 UTC plus two hours passes midnight and gives 01:30. The 24-hour form pads the hour; the
// 12-hour form does not, and it writes the first hour of the day as 12.
TEST(Clock, FormatsInTheInjectedZone) {
    EXPECT_EQ(format_clock_time(at(14, 5, 7), true, utc), "14:05");
    EXPECT_EQ(format_clock_time(at(14, 5, 7), false, utc), "2:05 PM");
    EXPECT_EQ(format_clock_time(at(0, 30, 0), false, utc), "12:30 AM");
    EXPECT_EQ(format_clock_time(at(23, 30, 0), true, utc_plus_two), "01:30");

    RecordingFrame cyber;
    draw_clock(cyber, {0, 0, 300, 100}, at(14, 5, 7), 1.0f, MetricStyle::Cyberpunk, false, {}, true, false, false, std::nullopt,
               utc);
    // The Cyberpunk look splits the time into hour and minute and a separate ":07", and leaves out
    // AM or PM even in 12-hour form.
    EXPECT_EQ(texts(cyber), (std::vector<std::string>{"2:05", ":07", "TIME OF DAY"}));

    // The plain look draws the formatted time itself.
    RecordingFrame modern;
    draw_clock(modern, {0, 0, 300, 100}, at(23, 30, 0), 1.0f, MetricStyle::Modern, false, {}, true, false, false, std::nullopt,
               utc_plus_two);
    EXPECT_EQ(texts(modern), (std::vector<std::string>{"1:30 AM"}));
}

// Walks the styles by number up to Anime, so a style placed after it in the enumeration would not
// be covered.
TEST(Clock, PlaceholderInEveryStyleAndNothingAtOpacityZero) {
    for (int s = 0; s <= static_cast<int>(MetricStyle::Anime); ++s) {
        RecordingFrame f;
        draw_clock(f, {0, 0, 200, 100}, std::nullopt, 1.0f, static_cast<MetricStyle>(s), true, {}, true, false, false,
                   std::nullopt, utc);
        EXPECT_EQ(texts(f), std::vector<std::string>{"--:--"}) << s;
        // The placeholder is dimmed to the same alpha in each style, although the opacity is 1.
        EXPECT_FLOAT_EQ(run_of(f, "--:--").colour.a, 0.475f);
    }
    RecordingFrame none;
    draw_clock(none, {0, 0, 200, 100}, std::nullopt, 0.0f, MetricStyle::Modern, true, {}, true, false, false, std::nullopt, utc);
    EXPECT_TRUE(none.ops().empty());
}

// Drawn frame after frame, the modern clock's panel is kept and put back: every frame must hold what
// drawing it afresh gives (a thread of its own keeps nothing), as the time changes, as it fades
// and comes back, and over another element's ink, casings included.
TEST(Clock, AKeptPanelGivesThePixelsOfDrawingItAfresh) {
    struct Step {
        int minute;
        float opacity;
        bool backdrop;
    };
    // The order is the test, because what one step leaves behind meets the next: first drawing,
    // unchanged repeat, new minute, fade and its repeat, a backdrop coming and going, and full
    // opacity after a fade.
    const Step steps[] = {{30, 1, false},    {30, 1, false}, {31, 1, false}, {31, 0.6f, false}, {31, 0.6f, false},
                          {32, 1, true},     {32, 1, true},  {33, 1, false}, {33, 0.3f, true},  {34, 1, false}};
    const auto draw = [](const Step& s) {
        // Each call makes a new frame, so whatever is kept between steps lives outside the frame,
        // with the thread.
        auto frame = ExportFrame::create(400, 200);
        EXPECT_TRUE(frame);
        frame->clear();
        draw_legibly(*frame, overlay_legibility({400, 200}, 1.0f), [&](DrawTarget& f) {
            // The band covers y 60 to 90, across the clock's rectangle, and is drawn before it.
            // Putting the panel back must blend over this ink, not replace it.
            if (s.backdrop) f.fill(rect_path(0, 60, 400, 30), {0.8f, 0.2f, 0.1f, 0.7f});
            // The position falls between whole pixels, so a panel put back at a rounded place
            // would differ.
            draw_clock(f, {40.5f, 30.25f, 300, 100}, at(10, s.minute, 0), s.opacity, MetricStyle::Modern, true, {}, true, false,
                       false, std::nullopt, utc);
        });
        return testing::copy_pixels(*frame);
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << "minute " << s.minute << ", opacity " << s.opacity << ", backdrop " << s.backdrop);
        std::vector<std::uint8_t> afresh;
        // Joined at once: afresh is complete before it is compared, and the two drawings do not
        // overlap in time.
        std::thread([&] { afresh = draw(s); }).join();
        // Compares the whole buffers exactly, with no tolerance. The draw on this thread is the
        // one that can use the kept panel.
        EXPECT_TRUE(draw(s) == afresh);
    }
}

// Ten segments stand for sixty seconds, six to each, rounded up: 7 / 6 = 1.17 lights two and 55 /
// 6 = 9.17 lights ten. The 400 ms that at() adds are dropped: 6.4 / 6 would light two, but second
// 6 has to light one.
TEST(Clock, SecondsLightLedSegmentsAndTheRing) {
    const auto lit = [](int second) {
        RecordingFrame f;
        draw_clock(f, {0, 0, 300, 100}, at(10, 0, second), 1.0f, MetricStyle::SegmentedLed, true, {}, true, false, false,
                   std::nullopt, utc);
        int n = 0;
        for (const auto& fill : f.ops_of<FillOp>()) n += fill.colour == Rgba{0.4f, 0.75f, 0.95f, 1.0f};
        return n;
    };
    EXPECT_EQ(lit(0), 0);
    EXPECT_EQ(lit(1), 1);
    EXPECT_EQ(lit(6), 1);
    EXPECT_EQ(lit(7), 2);
    EXPECT_EQ(lit(54), 9);
    EXPECT_EQ(lit(55), 10);

    RecordingFrame ring;
    draw_clock(ring, {0, 0, 300, 100}, at(10, 0, 0), 1.0f, MetricStyle::GradientRing, true, {}, true, false, false, std::nullopt,
               utc);
    // At second 0 a single stroke is expected, so no arc for the elapsed seconds is added.
    EXPECT_EQ(ring.ops_of<StrokeOp>().size(), 1u);
}

}  // namespace
}  // namespace corvanta::compositor::drawing
