/*
 * Draws one metric, made of label, value and unit, in the minimal, modern and voxel luxe looks and
 * checks sizes, positions, colours and layering. Each case draws into a RecordingFrame and finds
 * its runs by their text, so most cases use texts that occur once unless copies are being counted.
 * Shadows, outlines and extruded sides repeat the same text, and draw order tells which copy lies
 * beneath. Expected numbers are worked out from the rectangle passed in, so changing a rectangle
 * means working them out again.
 */
#include "compositor/widgets/metric_looks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "compositor/drawing/fitted_text.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/text_runs.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using layout::OverlayType;
using testing::run_of;
using testing::texts;

// The theme is taken by value and moved into shared ownership, so the returned context stays valid
// after the caller's theme is gone.
ElementStyleContext with_theme(minimal_text::MinimalTextTheme theme) {
    ElementStyleContext c;
    c.text_theme = std::make_shared<const minimal_text::MinimalTextTheme>(std::move(theme));
    return c;
}

TEST(MinimalLook, ValueSizeShrinksWithLengthDownToTheFloor) {
    const RectF r{0, 0, 200, 100};
    struct Case {
        const char* value;
        float size;
    };
    // A short value keeps its size; longer ones shrink to their room, never below 18.
    float last = 1e9f;
    // The values must be listed from shortest to longest, because each size is compared with the
    // one before it.
    for (const char* value : {"36", "36.55", "1234567890"}) {
        RecordingFrame f;
        draw_metric_minimal(f, r, OverlayType::Cadence, "Cad", value, "km/h", std::nullopt, 1.0f, {});
        const TextRun v = run_of(f, value);
        EXPECT_LE(v.size, last) << value;
        EXPECT_GE(v.size, 18.0f) << value;
        // At the floor of 18 the text may be wider than its room, so the width is checked only
        // above it.
        if (v.size > 18.0f) {
            EXPECT_LE(text_width(value, v.size, v.font), 178.0f) << value;
        }
        last = v.size;
    }
    EXPECT_FLOAT_EQ(run_of(
                        [&] {
                            RecordingFrame f;
                            draw_metric_minimal(f, r, OverlayType::Cadence, "Cad", "36", "km/h", std::nullopt, 1.0f, {});
                            return f;
                        }(),
                        "36")
                        .size,
                    55.0f);
    // Ten digits must fall below 27.5 px, which shows that the value really shrank and did not
    // just stay within its limits.
    EXPECT_LT(last, 55.0f * 0.5f);
    // A clock value (no unit) may use the full inner width and is not floored through A.
    EXPECT_FLOAT_EQ(minimal_value_size(r, "12:00", ""), 55.0f);
    // The size scales down linearly: 55 px times the 178 px of room over the width measured at 55
    // px.
    EXPECT_NEAR(minimal_value_size(r, "12:00:00 PM", ""), 55.0f * 178.0f / text_width("12:00:00 PM", 55.0f), 0.01f);
}

TEST(MinimalLook, DefaultPaletteHidesTheLabelAndCentresTheValue) {
    RecordingFrame f;
    draw_metric_minimal(f, {10, 20, 200, 100}, OverlayType::SpeedGauge, "Speed", "36", "km/h", "22.4 mph", 0.5f, {});
    EXPECT_EQ(texts(f), (std::vector<std::string>{"36", "km/h", "22.4 mph"}));
    const TextRun value = run_of(f, "36");
    // The value is centred in the rectangle: 10 + 200 / 2 across and 20 + 100 / 2 down.
    EXPECT_FLOAT_EQ(value.position.x, 110.0f);
    EXPECT_FLOAT_EQ(value.position.y, 20.0f + 50.0f);
    // The unit's letters on the value's line, a word's space after its figures and at least 4 px
    // past both texts' casings (this palette draws no outline).
    const TextRun unit = run_of(f, "km/h");
    const auto figures = readable_ink(value);
    // An x rests on the line without reaching below it, unlike the slash in the unit, so its lower
    // edge can be compared with that of the figures even though the two sizes differ.
    const auto x = readable_ink(make_run("x", unit.position, {}, unit.size, unit.font, HAlign::Left));
    ASSERT_TRUE(figures && x);
    EXPECT_NEAR(x->y + x->h, figures->y + figures->h, 1e-3f);
    // The gap is the larger of a third of the unit's size and the fixed clearance, so small units
    // are still kept apart from the figures.
    EXPECT_NEAR(unit.position.x, figures->x + figures->w + std::fmax(unit.size / 3.0f, 2.0f * Casing{}.reach + 2.0f + 4.0f),
                1e-3f);
    // With no theme set, the unit takes its alpha straight from the opacity argument.
    EXPECT_NEAR(run_of(f, "km/h").colour.a, 0.5f, 1e-6f);
    EXPECT_TRUE(f.ops_of<TextOutlineOp>().empty());
}

TEST(MinimalLook, HighContrastWithLabelsDrawsUpperCasedLabelAndOutlinesFirst) {
    minimal_text::MinimalTextTheme theme;
    theme.preset_id = "high_contrast";
    theme.show_label = true;
    RecordingFrame f;
    draw_metric_minimal(f, {0, 0, 200, 440}, OverlayType::HeartRate, "Heart", "142", "bpm", std::nullopt, 0.5f,
                        with_theme(theme));
    // Sorted, because the order between different texts is not the point here; the order of each
    // outline and its fill is checked below.
    ASSERT_EQ(testing::sorted_texts(f), (std::vector<std::string>{"142", "HEART", "bpm"}));
    ASSERT_EQ(f.ops().size(), 6u);  // each text and its outline, nothing else
    for (const std::string text : {"HEART", "142", "bpm"}) {
        const TextOutlineOp outline = testing::outline_of(f, text);
        const TextRun fill = run_of(f, text);
        // The whole run must match, position, size and font included, or the outline would not sit
        // around its letters.
        EXPECT_EQ(outline.run, fill) << text;
        // The outline lies right under its own fill, not under every text.
        EXPECT_EQ(testing::draw_index(f, outline) + 1, testing::draw_index_of_text(f, text)) << text;
        EXPECT_FLOAT_EQ(outline.stroke.width, 4.0f);  // h / 220 * W = 2 * 2
        EXPECT_FLOAT_EQ(outline.stroke.colour.a, 0.5f);
        EXPECT_EQ(outline.stroke.cap, LineCap::Round);
    }
    EXPECT_EQ(run_of(f, "HEART").h_align, HAlign::Right);
    // With the label shown the value sits at 0.55 of the height, 242 px, and not at half of it as
    // in the default palette.
    EXPECT_NEAR(run_of(f, "142").position.y, 0.55f * 440.0f, 1e-3f);
}

TEST(MinimalLook, SecondaryLineNeedsAUnitAndLowElementsKeepATenthOfTheOutline) {
    RecordingFrame f;
    // The second line is dropped when the unit is empty, even though its text was passed.
    draw_metric_minimal(f, {0, 0, 200, 100}, OverlayType::SpeedGauge, "Speed", "36", "", "22 mph", 1.0f, {});
    EXPECT_EQ(texts(f), std::vector<std::string>{"36"});

    minimal_text::MinimalTextTheme theme;
    theme.preset_id = "high_contrast";
    RecordingFrame low;
    draw_metric_minimal(low, {0, 0, 100, 20}, OverlayType::Power, "", "", "", std::nullopt, 1.0f, with_theme(theme));
    // Empty texts still produce an outlined run. Without this check the loop below could pass
    // without testing anything.
    ASSERT_FALSE(low.ops_of<TextOutlineOp>().empty());
    // The height gives a factor of 20 / 220 = 0.09, which is raised to 0.1, so the base width of 2
    // becomes 0.2.
    for (const auto& o : low.ops_of<TextOutlineOp>()) EXPECT_FLOAT_EQ(o.stroke.width, 0.2f) << o.run.content;
}

TEST(MinimalLook, LabelPositionFollowsTheTable) {
    // 200 x 100, label "SPD" at 18 px, value "36" at 55 px, speed gauge tuning.
    const PointF p = minimal_label_position({0, 0, 200, 100}, 18.0f, "Spd", "36", 55.0f, minimal_tuning(OverlayType::SpeedGauge));
    // Measured in capitals, because the label is drawn in upper case even when passed as "Spd".
    const float label = text_width("SPD", 18.0f);
    const float lower = 7.0f + label;  // max(0.035 w, 6) + the label as drawn
    // Both limits include the label's width since the position is the label's right edge. The
    // upper one lets its left edge reach 70, which is 0.35 of the width.
    const float upper = std::max(lower, 70.0f + label);
    // The aspect ratio 2.0 gives (2 - 1.25) / 1.5 = 0.5, capped to 0.35, and adding 0.18 makes
    // 0.53.
    const float t = std::min(0.7f, std::max(0.0f, std::min(0.35f, std::max(0.0f, (2.0f - 1.25f) / 1.5f)) + 0.18f));
    // The right edge the label would have if its left edge lined up with that of the value.
    const float c = 100.0f - 0.5f * text_width("36", 55.0f) + label;
    // The label goes 53% of the way from the lower limit towards that point and is then held
    // between the limits.
    EXPECT_NEAR(p.x, std::min(upper, std::max(lower, lower + (c - lower) * t)), 1e-4f);
    EXPECT_NEAR(p.y, 100.0f * (0.0363636f + 0.044f), 1e-4f);
}

// The unit keeps a word's space after the value's figures as drawn, however wide they are.
TEST(MinimalLook, TheUnitKeepsAWordsSpaceAfterTheValue) {
    // The narrow rectangles matter most, since there the value and the unit compete for the same
    // width.
    for (const RectF r : {RectF{0, 0, 200, 100}, RectF{0, 0, 60, 40}, RectF{0, 0, 120, 40}})
        for (const char* value : {"1013", "11376", "7"}) {
            RecordingFrame f;
            draw_metric_minimal(f, r, OverlayType::Power, "", value, "watts", std::nullopt, 1.0f, {});
            const TextRun v = run_of(f, value), u = run_of(f, "watts");
            const auto ink = readable_ink(v);
            ASSERT_TRUE(ink);
            const float value_end = ink->x + ink->w;
            // Only a lower bound, as the gap may grow when the clearance between the texts needs
            // more than a third of the unit's size.
            EXPECT_GE(u.position.x - value_end, u.size / 3.0f - 1e-3f) << value << " in " << r.w << "x" << r.h;
        }
}

TEST(ModernLook, StacksLabelAndUnitAndFollowsBoldLabels) {
    RecordingFrame plain;
    ElementStyleContext ctx;
    draw_metric_modern(plain, {0, 0, 300, 100}, "Power", "250", "W", 1.0f, ctx.accent_color, ctx, false, false);
    // The label is turned into capitals and the unit into lower case, and the value is drawn last.
    EXPECT_EQ(texts(plain), (std::vector<std::string>{"POWER", "w", "250"}));
    const TextRun label = run_of(plain, "POWER");
    EXPECT_FLOAT_EQ(label.position.x, 84.0f);
    EXPECT_FLOAT_EQ(label.colour.a, 0.6f);
    EXPECT_EQ(label.font, Font{});
    EXPECT_EQ(run_of(plain, "w").colour, ctx.accent_color);
    EXPECT_FLOAT_EQ(run_of(plain, "250").size, 67.0f);

    RecordingFrame bold;
    draw_metric_modern(bold, {0, 0, 300, 100}, "Power", "250", "W", 0.5f, ctx.accent_color, ctx, true, false);
    // Turning bold labels on also gives each text a shadow, so every text appears twice.
    EXPECT_EQ(testing::sorted_texts(bold),
              (std::vector<std::string>{"250", "250", "POWER", "POWER", "w", "w"}));  // every text with its shadow
    const auto label_runs = testing::runs_of(bold, "POWER");
    ASSERT_EQ(label_runs.size(), 2u);
    const TextRun shadow = label_runs.front();  // beneath
    // The shadow's alpha is 0.45 of the opacity: 0.45 * 0.5 = 0.225.
    EXPECT_EQ(shadow.colour, (Rgba{0, 0, 0, 0.225f}));
    const TextRun bold_label = label_runs.back();
    EXPECT_EQ(bold_label.font, Font::named("Inter", FontWeight::Bold));
    // A bold label is stronger than a plain one: 0.85 of the opacity, against 0.6 above.
    EXPECT_FLOAT_EQ(bold_label.colour.a, 0.425f);

    ElementStyleContext semi;
    semi.font = Font::named("Orbitron", FontWeight::SemiBold);
    RecordingFrame kept;
    draw_metric_modern(kept, {0, 0, 300, 100}, "Cad", "90", "rpm", 1.0f, semi.accent_color, semi, true, false);
    // A weight chosen by the style is kept; the bold switch does not replace it.
    EXPECT_EQ(run_of(kept, "90").font.weight, FontWeight::SemiBold);
}

TEST(ModernLook, IconLabelsReplaceTheLabelText) {
    RecordingFrame f;
    draw_metric_modern(f, {0, 0, 300, 100}, "HR", "142", "bpm", 1.0f, {1, 0, 0, 1}, {}, false, true);
    // The label's text is gone and the single fill is the icon drawn in its place.
    EXPECT_EQ(texts(f), (std::vector<std::string>{"bpm", "142"}));
    EXPECT_EQ(f.ops_of<FillOp>().size(), 1u);
}

TEST(VoxelLuxeLook, ShrinksLongValuesAndExtrudesFourLayers) {
    RecordingFrame f;
    draw_metric_voxel_luxe(f, {0, 0, 300, 100}, "", "1234", "", 1.0f, std::nullopt);
    // The face is the outlined copy, on top; beneath it the dark readability shadow and four sides.
    const auto runs = testing::runs_of(f, "1234");
    ASSERT_EQ(runs.size(), 6u);
    const TextRun face = testing::outline_of(f, "1234").run;
    EXPECT_FLOAT_EQ(face.size, 58.0f);
    // Less or equal, because the face itself is among the runs.
    for (const auto& r : runs) EXPECT_LE(testing::draw_index(f, TextOp{r}), testing::draw_index(f, TextOp{face}));
    // The shadow is recognised by its green channel, as its text is the same as that of the other
    // copies.
    const auto shadow = std::find_if(runs.begin(), runs.end(), [](const TextRun& r) { return r.colour.g == 0.035f; });
    ASSERT_NE(shadow, runs.end());
    EXPECT_NEAR(shadow->colour.a, 0.26f * 0.45f, 1e-6f);  // minimalistic without controls
    EXPECT_LT(testing::draw_index(f, TextOp{*shadow}), testing::draw_index(f, TextOp{face}));

    RecordingFrame longer;
    draw_metric_voxel_luxe(longer, {0, 0, 300, 100}, "", "1234567890", "", 1.0f, std::nullopt);
    // The 348 equals ten characters at 0.6 of 58 px and 267 is 0.89 of the width, so the result is
    // about 44.5 px. Four characters come to about 139 px and keep the full size.
    EXPECT_NEAR(testing::outline_of(longer, "1234567890").run.size, 58.0f * 267.0f / 348.0f, 0.01f);

    // Four sides stepping down by 0.9 px and right 3/4 as far; the farthest the strongest, drawn first.
    RecordingFrame small;
    // Drawn at the origin, so the position of each side is its offset.
    draw_extruded_text(small, "8", 0, 0, 10, {1, 1, 1, 1}, {0, 0, 1, 1}, {0, 1, 1, 1}, 1.0f, true);
    const auto eights = testing::runs_of(small, "8");
    ASSERT_EQ(eights.size(), 5u);
    int nearer = testing::draw_index(small, TextOp{testing::outline_of(small, "8").run});  // the face
    // Walks outwards from the face. Side 4 lies at (2.7, 3.6) with alpha 0.5 and must have been
    // drawn before side 3, and so on up to the face.
    for (int k = 1; k <= 4; ++k) {
        const auto side = std::find_if(eights.begin(), eights.end(), [&](const TextRun& r) {
            return std::abs(r.position.x - 0.675f * k) < 1e-5f && std::abs(r.position.y - 0.9f * k) < 1e-5f;
        });
        ASSERT_NE(side, eights.end()) << k;
        EXPECT_NEAR(side->colour.a, 0.3f + 0.05f * k, 1e-6f) << k;
        const int at = testing::draw_index(small, TextOp{*side});
        EXPECT_LT(at, nearer) << k;  // back to front
        nearer = at;
    }

    RecordingFrame tiny;
    // A width of half a pixel leaves no room, so nothing is recorded.
    draw_metric_voxel_luxe(tiny, {0, 0, 0.5f, 100}, "BPM", "142", "", 1.0f, std::nullopt);
    EXPECT_TRUE(tiny.ops().empty());
}

TEST(VoxelLuxeLook, ControlsOverrideOnlyValidColoursAndReadabilityOffDropsTheShadow) {
    VoxelLuxeControls controls;
    controls.readability = style::VoxelLuxeAmount::Off;
    controls.number_color = "#00FF00";
    // A colour name is not accepted as a colour here, so the label keeps its default face colour
    // while the hex value replaces that of the number.
    controls.label_color = "orange";
    const auto colours = voxel_luxe_metric_colors(controls);
    EXPECT_EQ(colours.value_face, (Rgba{0, 1, 0, 1}));
    EXPECT_EQ(colours.label_face, VoxelLuxeMetricColors{}.label_face);

    RecordingFrame f;
    draw_metric_voxel_luxe(f, {0, 0, 300, 100}, "bpm", "142", "", 1.0f, controls);
    // Value and caption each as four sides and a face; with readability off no shadow copy.
    EXPECT_EQ(testing::runs_of(f, "142").size(), 5u);
    EXPECT_EQ(testing::runs_of(f, "BPM").size(), 5u);
    // The total also shows that the empty unit adds no run.
    EXPECT_EQ(f.ops_of<TextOp>().size(), 10u);
}

TEST(TextShadow, DrawsABlackCopyOffsetBySixPercent) {
    RecordingFrame f;
    // The run's alpha of 0.3 differs from the opacity of 0.5 on purpose: the shadow must follow
    // the opacity.
    TextRun run = make_run("Hi", {100, 50}, {1, 1, 1, 0.3f}, 20, Font{}, HAlign::Left);
    fill_text_with_shadow(f, run, 0.5f);
    const auto runs = testing::runs_of(f, "Hi");
    ASSERT_EQ(runs.size(), 2u);
    const TextRun& shadow = runs.front();  // drawn first, beneath the text
    // 6% of the 20 px size is 1.2 px, added to both coordinates.
    EXPECT_FLOAT_EQ(shadow.position.x, 101.2f);
    EXPECT_FLOAT_EQ(shadow.position.y, 51.2f);
    EXPECT_EQ(shadow.colour, (Rgba{0, 0, 0, 0.225f}));
    // The text on top is the run exactly as passed; the opacity is not applied to it a second
    // time.
    EXPECT_EQ(runs.back(), run);
}

}  // namespace
}  // namespace corvanta::compositor::drawing
