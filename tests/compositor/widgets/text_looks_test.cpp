// The text-themed looks: the editorial and the race-broadcast readouts.
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/fitted_text.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/kept_layer_support.h"
#include "compositor/drawing/pixel_support.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/speedometer.h"
#include "compositor/widgets/text_runs.h"
#include "core/text_helpers.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using layout::OverlayType;
using testing::all_finite;
using testing::bounds;
using testing::fills_where;
using testing::line_at;
using testing::line_text;
using testing::outline_of;
using testing::run_of;
using testing::sorted_outlined_texts;
using testing::sorted_texts;
using testing::strokes_where;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

ElementStyleContext themed(const std::function<void(minimal_text::MinimalTextTheme&)>& edit) {
    minimal_text::MinimalTextTheme theme;
    edit(theme);
    ElementStyleContext c;
    c.text_theme = std::make_shared<const minimal_text::MinimalTextTheme>(std::move(theme));
    return c;
}

using Texts = std::vector<std::string>;

// The editorial progress line is in the accent; the rule under the label is not.
std::vector<StrokeOp> progress_lines(const RecordingFrame& f) {
    return strokes_where(f, [](const StrokeOp& s) { return s.stroke.colour == ElementStyleContext{}.accent_color; });
}
std::vector<StrokeOp> rules(const RecordingFrame& f) {
    return strokes_where(f, [](const StrokeOp& s) { return s.stroke.colour != ElementStyleContext{}.accent_color; });
}

// ---- editorial ----------------------------------------------------------------------------------

RecordingFrame editorial(OverlayType kind, std::string_view label, std::string_view value, std::string_view unit, float fraction,
                         RectF r = {0, 0, 200, 100}, const ElementStyleContext& ctx = {}) {
    RecordingFrame f;
    draw_metric_editorial(f, r, kind, label, value, unit, 1.0f, fraction, ctx);
    return f;
}

TEST(Editorial, RuleAndProgress) {
    EXPECT_TRUE(editorial(OverlayType::Power, "Power", "250", "W", 0.5f, {0, 0, 0.5f, 40}).ops().empty());
    struct Case {
        float fraction;
        bool progress;
        float end;
    };
    // L = 5, R = 195 for a 200-wide metric.
    for (const Case c :
         {Case{0.0f, false, 0}, Case{0.5f, true, 100}, Case{1.7f, true, 195}, Case{-0.2f, false, 0}, Case{kNaN, false, 0}}) {
        const auto f = editorial(OverlayType::Power, "Power", "250", "W", c.fraction);
        // The label is hidden in every built-in palette.
        EXPECT_EQ(sorted_texts(f), (Texts{"250", "W"})) << c.fraction;
        const auto rule = rules(f);
        ASSERT_EQ(rule.size(), 1u) << c.fraction;
        EXPECT_FLOAT_EQ(testing::first_point(rule[0].path).y, 20.5f);
        EXPECT_FLOAT_EQ(rule[0].stroke.width, 1.0f);  // 0.008 h clamped to 1..2.5
        EXPECT_EQ(rule[0].stroke.cap, LineCap::Square);
        // Opaque enough to take the dark casing over bright footage.
        EXPECT_NEAR(rule[0].stroke.colour.a, 0.8f, 1e-6f);
        const auto progress = progress_lines(f);
        ASSERT_EQ(progress.size(), c.progress ? 1u : 0u) << c.fraction;
        if (c.progress) {
            EXPECT_NEAR(testing::last_point(progress[0].path).x, c.end, 1e-3f);
            EXPECT_FLOAT_EQ(progress[0].stroke.width, 3.0f);  // whole rows about the rule's
        }
    }
}

TEST(Editorial, ValueSizeFromItsShapedWidth) {
    const Font light = Font::named("Barlow Condensed", FontWeight::Light);
    struct Case {
        const char* value;
        const char* unit;
        float room;  // the value's room: 0.68 w with a unit, 0.94 w without
    };
    for (const Case c : {Case{"250", "W", 136.0f}, Case{"1234567890", "km/h", 136.0f}, Case{"1234567890", "", 188.0f},
                         Case{"12345678901234567890", "km/h", 136.0f}}) {
        const auto f = editorial(OverlayType::Power, "Power", c.value, c.unit, 0.5f);
        const TextRun value = run_of(f, c.value);
        // The figures set apart by the value's spacing, which keeps its width as they shrink.
        const float spacing = value.tracking * float(std::string_view(c.value).size() - 1);
        const float natural = text_width(c.value, 61.0f, light) + spacing;
        // At 0.61 h when it fits its room, else shrunk to fit it, never below 0.27 h.
        const float expected = natural <= c.room ? 61.0f : std::fmax((c.room - spacing) * 61.0f / (natural - spacing), 27.0f);
        EXPECT_NEAR(value.size, expected, 1e-3f) << c.value;
        if (expected > 27.0f) {
            EXPECT_LE(text_width(c.value, value.size, light) + spacing, c.room + 1e-2f) << c.value;
        }
        EXPECT_EQ(value.font, light);
        EXPECT_EQ(value.v_align, VAlign::Top);
        EXPECT_FLOAT_EQ(value.position.y, 22.5f);
    }
}

TEST(Editorial, TrackedCapsUnitAndLabel) {
    const Font semibold = Font::named("Barlow Condensed", FontWeight::SemiBold);
    const float su = 15.0f;
    // The unit is one run of capitals spaced 0.13 of its size, or further where each letter's
    // outline and casing would meet the next's (both reaching 1.75 px, and 2 px between them), set
    // by the font's own advances and kerning, 0.035 w after the value as drawn.
    const auto f = editorial(OverlayType::Power, "Power", "250", "kph", 0.5f);
    ASSERT_EQ(sorted_texts(f), (Texts{"250", "KPH"}));
    const TextRun unit = run_of(f, "KPH");
    EXPECT_EQ(unit.font, semibold);
    EXPECT_NEAR(unit.tracking, std::fmax(0.13f * su, 2.0f * 1.75f + 2.0f), 1e-4f);
    EXPECT_NEAR(unit.position.x, 5.0f + readable_width(run_of(f, "250")) + 7.0f, 1e-3f);
    EXPECT_FLOAT_EQ(unit.position.y, 65.5f);
    // A long unit is pulled left so that it ends at R.
    const auto pulled = editorial(OverlayType::Power, "", "12345", "kilometres", 0.5f);
    TextRun long_unit = run_of(pulled, "KILOMETRES");
    const float end = long_unit.position.x + readable_width(long_unit);
    EXPECT_NEAR(end, 195.0f, 1e-3f);

    // Heart rate and cadence name themselves on the label line; "ß" becomes two capitals.
    const auto shown = themed([](auto& t) { t.show_label = true; });
    for (const auto& [kind, label, caps] :
         {std::tuple{OverlayType::HeartRate, "bpm", "HEART RATE"}, std::tuple{OverlayType::Cadence, "x", "CADENCE"},
          std::tuple{OverlayType::Elevation, "Straße", "STRASSE"}}) {
        const auto g = editorial(kind, label, "12", "", 0.5f, {0, 0, 200, 100}, shown);
        const TextRun run = run_of(g, caps);
        EXPECT_FLOAT_EQ(run.position.y, 1.2f) << caps;
        EXPECT_NEAR(run.tracking, 0.16f * 11.5f, 1e-4f) << caps;
    }
}

// Spaced capitals keep the font's advances: "MI" and "BPM" at the sizes a 1080-line frame draws
// them leave a gap of ink between every two letters, where a fixed step per capital ran them together.
TEST(Editorial, SpacedCapitalsNeverTouch) {
    const Font semibold = Font::named("Barlow Condensed", FontWeight::SemiBold);
    for (const char* word : {"MI", "BPM", "RPM", "W", "FT/S", "MPH", "KM/H"})
        for (const float size : {9.0f, 12.0f, 15.0f, 24.0f}) {
            auto frame = ExportFrame::create(200, 60);
            ASSERT_TRUE(frame);
            TextRun run = make_run(word, {4, 4}, {1, 1, 1, 1}, size, semibold, HAlign::Left, VAlign::Top);
            run.tracking = 0.13f * size;
            frame->fill_text(run);
            // Columns of ink, left to right: one more run of inked columns per letter ("/" may
            // lean over its neighbours' columns and is not counted).
            const auto px = frame->pixels();
            int runs = 0;
            bool inked = false;
            for (std::uint32_t x = 0; x < px.width; ++x) {
                bool any = false;
                for (std::uint32_t y = 0; y < px.height && !any; ++y) any = px.data[y * px.stride + 4 * x + 3] > 40;
                if (any && !inked) ++runs;
                inked = any;
            }
            const int letters = static_cast<int>(std::string_view(word).size()) -
                                (std::string_view(word).find('/') != std::string_view::npos ? 2 : 0);
            EXPECT_GE(runs, letters) << word << " at " << size;
        }
}

TEST(Editorial, ThemeFontsAndOutlines) {
    const auto named = themed([](auto& t) {
        t.number_font_family = "Orbitron";
        t.number_font_weight = 700;
    });
    EXPECT_EQ(run_of(editorial(OverlayType::Power, "", "250", "W", 0.5f, {0, 0, 200, 100}, named), "250").font,
              Font::named("Orbitron", FontWeight::Bold));

    struct Case {
        float width;
        bool enabled;
        bool outlined;
        float stroke;
    };
    for (const Case c :
         {Case{2.0f, true, true, 1.0f}, Case{0.1f, true, true, 0.5f}, Case{0.0f, true, false, 0}, Case{2.0f, false, false, 0}}) {
        const auto ctx = themed([&](auto& t) {
            t.outline_enabled = c.enabled;
            t.outline_width = c.width;
        });
        const auto f = editorial(OverlayType::Power, "", "25", "W", 0.5f, {0, 0, 200, 110}, ctx);
        EXPECT_EQ(sorted_outlined_texts(f), (c.outlined ? Texts{"25", "W"} : Texts{})) << c.width;
        if (c.outlined) {
            for (const char* text : {"25", "W"}) {
                EXPECT_FLOAT_EQ(outline_of(f, text).stroke.width, c.stroke) << text;
                EXPECT_EQ(outline_of(f, text).stroke.join, LineJoin::Round) << text;
            }
        }
    }
}

TEST(Editorial, SpeedGaugeLayout) {
    RecordingFrame f;
    speedometer::draw_speedometer(f, {0, 0, 400, 200}, "36", "km/h", 0.25f, 1.0f, style::SpeedometerStyle::Editorial, {}, false,
                                  std::nullopt, false, false);
    ASSERT_EQ(sorted_texts(f), (Texts{"36", "KM/H"}));
    const TextRun value = run_of(f, "36");
    EXPECT_FLOAT_EQ(value.size, 138.0f);
    EXPECT_FLOAT_EQ(value.position.y, 27.0f);
    const TextRun unit = run_of(f, "KM/H");
    EXPECT_FLOAT_EQ(unit.position.y, 173.2f);
    EXPECT_NEAR(unit.position.x, 14.8f, 1e-3f);
    // 0.018 h, or both rims and 2 px between the letters where that is wider.
    EXPECT_NEAR(unit.tracking, std::fmax(3.6f, 2.0f * 1.75f + 2.0f), 1e-3f);
    const auto rule = rules(f);
    ASSERT_EQ(rule.size(), 1u);
    EXPECT_NEAR(testing::last_point(rule[0].path).x, 386.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rule[0].stroke.width, 1.0f);  // 0.006 h to whole rows
}

// The rule is kept from frame to frame with its casing while the value and its progress change
// over it: each frame gives, to the byte, what a thread drawing it for the first time gives, over
// a varied backdrop and over nothing, at a fade, on a scaled frame, as a gauge and as a readout.
TEST(Editorial, KeptRuleGivesThePixelsOfDrawingAfresh) {
    struct Case {
        const char* name;
        OverlayType kind;
        bool backdrop;
        float opacity;
        float scale;
        bool fades = false;  // out, a tenth a frame: the kept rule in another colour each frame
    };
    const Case cases[] = {
        {"power over a backdrop", OverlayType::Power, true, 1.0f, 1.0f},
        {"power over nothing", OverlayType::Power, false, 1.0f, 1.0f},
        {"power fading", OverlayType::Power, true, 0.55f, 1.0f},
        {"gauge over a backdrop", OverlayType::SpeedGauge, true, 1.0f, 1.0f},
        {"gauge fading on a scaled frame", OverlayType::SpeedGauge, true, 0.7f, 1.5f},
        {"heart rate over nothing, scaled", OverlayType::HeartRate, false, 1.0f, 1.5f},
        {"power fading out over a backdrop", OverlayType::Power, true, 1.0f, 1.0f, true},
    };
    struct Step {
        const char* value;
        float fraction;
    };
    // The progress creeps, jumps, stands and is gone; the value changes under the rule.
    const Step steps[] = {{"212", 0.31f}, {"213", 0.3103f}, {"213", 0.3103f}, {"198", 0.52f},
                          {"7", kNaN},    {"240", 0.9f},    {"240", 0.0f},    {"231", 0.47f}};
    constexpr std::uint32_t w = 480, h = 270;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Legibility legibility = overlay_legibility({w * 1.0f, h * 1.0f}, 1.0f);
        const auto draw = [&](const Step& step, float opacity) {
            auto frame = ExportFrame::create(static_cast<std::uint32_t>(w * c.scale), static_cast<std::uint32_t>(h * c.scale));
            EXPECT_TRUE(frame);
            frame->set_device_scale(c.scale);
            frame->clear();
            if (c.backdrop) testing::paint_varied(*frame);
            draw_legibly(*frame, legibility, [&](DrawTarget& t) {
                draw_metric_editorial(t, {40.3f, 30.6f, 300, 150}, c.kind, "Power", step.value, "W", opacity, step.fraction, {});
            });
            return testing::copy_pixels(*frame);
        };
        testing::expect_each_step_as_drawn_afresh(steps, draw, c.opacity, c.fades, static_cast<std::uint32_t>(w * c.scale));
    }
}

// ---- race broadcast -----------------------------------------------------------------------------

RecordingFrame broadcast(OverlayType kind, std::string_view label, std::string_view value, std::string_view unit, float fraction,
                         RectF r = {0, 0, 120, 156}, const ElementStyleContext& ctx = {},
                         std::optional<std::string_view> secondary = std::nullopt) {
    RecordingFrame f;
    draw_metric_race_broadcast(f, r, kind, label, value, unit, secondary, 1.0f, fraction, ctx);
    return f;
}

// The card is the fill over the whole rectangle, under everything else.
std::vector<FillOp> cards(const RecordingFrame& f, RectF r) { return testing::fills_with_bounds(f, r); }
// The bar (or the grade ramp) along the foot of the card, below every text.
std::vector<FillOp> foot(const RecordingFrame& f, RectF r) {
    return testing::left_to_right(fills_where(f, [&](const FillOp& o) { return bounds(o.path).y > r.y + 0.75f * r.h; }));
}
const Rgba kTrack{1, 1, 1, 0.18f};
std::vector<FillOp> bar_fill(const RecordingFrame& f, RectF r) {
    auto out = foot(f, r);
    std::erase_if(out, [](const FillOp& o) { return o.colour == kTrack; });
    return out;
}
// The divider is a level line across the card.
std::vector<StrokeOp> dividers(const RecordingFrame& f) {
    return strokes_where(f, [](const StrokeOp& s) {
        const auto& p = s.path.points();
        return p.size() == 2 && p[0].y == p[1].y;
    });
}

TEST(RaceBroadcast, CompactAndFullCards) {
    EXPECT_TRUE(broadcast(OverlayType::Power, "Power", "250", "W", 0.5f, {0, 0, 0.5f, 40}).ops().empty());
    struct Case {
        RectF rect;
        bool divider;
        float label;
        float value;
    };
    for (const Case c : {Case{{0, 0, 100, 100}, false, 10.5f, 35.0f}, Case{{0, 0, 84, 110}, true, 13.42f, 42.9f}}) {
        const auto f = broadcast(OverlayType::Power, "Power", "2", "W", 0.5f, c.rect);
        EXPECT_EQ(dividers(f).size(), c.divider ? 1u : 0u) << c.rect.w;
        EXPECT_NEAR(run_of(f, "POWER").size, c.label, 1e-3f);
        EXPECT_NEAR(run_of(f, "2").size, c.value, 1e-3f);
    }
    const RectF r{0, 0, 120, 156};
    const auto full = broadcast(OverlayType::Power, "Power", "250", "W", 0.5f, r);
    const auto card = cards(full, r);
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(testing::draw_index(full, card[0]), 0);
    EXPECT_NEAR(card[0].colour.r, 7.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(card[0].colour.a, 0.88f);
}

TEST(RaceBroadcast, TabularValueAndSizes) {
    const Font font = Font::named("Barlow Condensed", FontWeight::SemiBold);
    const auto tabular_width = [&](const char* text, float size) {
        TextRun run = make_run(text, {0, 0}, {1, 1, 1, 1}, size, font, HAlign::Left);
        run.tabular = true;
        return readable_width(run);
    };
    // One run in the font's tabular figures, centred; shrunk to 0.85 w when wider, never below 12.
    for (const char* text : {"123456", "250", "-", "12345678901234567890"}) {
        const auto f = broadcast(OverlayType::Power, "", text, "W", 0.5f);
        const TextRun v = run_of(f, text);
        EXPECT_TRUE(v.tabular) << text;
        EXPECT_EQ(v.font, font);
        EXPECT_EQ(v.h_align, HAlign::Center);
        EXPECT_FLOAT_EQ(v.position.x, 60.0f);
        const float natural = std::fmax(tabular_width(text, 60.84f), 0.5f * 60.84f);
        const float size = natural <= 102.0f ? 60.84f : std::fmax(102.0f * 60.84f / natural, 12.0f);
        EXPECT_NEAR(v.size, size, 1e-3f) << text;
    }
    // Tabular: "111" as wide as "888".
    EXPECT_NEAR(tabular_width("111", 40.0f), tabular_width("888", 40.0f), 1e-3f);
}

TEST(RaceBroadcast, LabelsUnitSecondaryAndBar) {
    const auto hr = broadcast(OverlayType::HeartRate, "", "142", "bpm", 0.0f, {0, 0, 120, 156}, {}, "");
    EXPECT_EQ(sorted_texts(hr), (Texts{"142", "BPM", "HEART RATE"}));
    const RectF r{0, 0, 120, 156};
    const auto bar = foot(hr, r);
    ASSERT_EQ(bar.size(), 1u);  // the track: fraction 0 fills nothing
    EXPECT_EQ(bar[0].colour, kTrack);
    const RectF track = bounds(bar[0].path);
    EXPECT_NEAR(track.x, 9.0f, 1e-4f);
    EXPECT_NEAR(track.w, 102.0f, 1e-4f);
    EXPECT_NEAR(track.h, 7.02f, 1e-4f);
    const auto hidden = themed([](auto& t) { t.show_label = false; });
    EXPECT_EQ(sorted_texts(broadcast(OverlayType::HeartRate, "", "1", "", 0.0f, {0, 0, 120, 156}, hidden)), Texts{"1"});

    const auto second = broadcast(OverlayType::SpeedGauge, "Speed", "36", "km/h", 2.0f, {0, 0, 120, 156}, {}, "22 mph");
    const TextRun line = run_of(second, "22 MPH");
    EXPECT_NEAR(line.colour.a, 0.72f, 1e-6f);
    const auto filled = bar_fill(second, r);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_NEAR(bounds(filled[0].path).w, 102.0f, 1e-4f);  // fraction 2 fills the bar

    struct Case {
        Rgba accent;
        Rgba fill;
    };
    for (const Case c : {Case{{0, 0, 0, 0}, {242.0f / 255.0f, 195.0f / 255.0f, 19.0f / 255.0f, 1}},
                         Case{{0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}}, Case{{1, 0, 0, 1}, {1, 0, 0, 1}}}) {
        ElementStyleContext ctx;
        ctx.accent_color = c.accent;
        const auto half = broadcast(OverlayType::Power, "", "250", "W", 0.5f, r, ctx);
        const auto fills = bar_fill(half, r);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].colour, c.fill);
        EXPECT_NEAR(bounds(fills[0].path).w, 51.0f, 1e-4f);
        EXPECT_NEAR(bounds(fills[0].path).x, 9.0f, 1e-4f);
    }
}

TEST(RaceBroadcast, GradientRampAndPercent) {
    const RectF r{0, 0, 120, 156};
    const auto up = broadcast(OverlayType::Gradient, "Grade", "+4.5", "%", 0.5f);
    EXPECT_EQ(sorted_texts(up), (Texts{"%", "4.5", "GRADE"}));
    const auto slices = foot(up, r);
    ASSERT_EQ(slices.size(), 12u);  // the ramp is twelve slices, each in the colour of its grade
    EXPECT_EQ(slices.back().colour, broadcast_grade_colour(4.5f));
    EXPECT_EQ(slices.front().colour, broadcast_grade_colour(4.5f / 12.0f));
    // Rising to the right: the last slice's right top is the highest point.
    EXPECT_LT(bounds(slices.back().path).y, bounds(slices.front().path).y);
    // The value and its "%" centred as one group within the card's 0.85, the "%" after the value's
    // advance by room for both texts' casings (1.75 px each), 2 px and the outline's pixel, so that
    // their rims never touch.
    const TextRun percent = run_of(up, "%");
    const TextRun value = run_of(up, "4.5");
    EXPECT_LE(value.size, 60.84f + 1e-3f);
    EXPECT_GT(value.size, 0.9f * 60.84f);
    EXPECT_NEAR(percent.size, 0.53f * value.size, 1e-3f);
    const float cells = readable_width(value), pw = readable_width(percent);
    const float space = percent.position.x - (value.position.x + cells / 2.0f);
    EXPECT_GE(space, 2.0f * 1.75f + 2.0f + 1.0f);
    EXPECT_LE(cells + space + pw, 0.85f * 120.0f + 1e-3f);
    EXPECT_NEAR(value.position.x - cells / 2.0f, (120.0f - cells - space - pw) / 2.0f, 1e-3f);

    // -20 falls by the full 0.103 h, from as high as a climb's rises down onto the line a climb
    // starts from, every slice over the base (falling from that line it ran past the card's
    // foot); its last slice takes the first stop's colour.
    const auto down = foot(broadcast(OverlayType::Gradient, "Grade", "-20", "%", 0.5f), r);
    ASSERT_EQ(down.size(), 12u);
    EXPECT_EQ(down.back().colour, broadcast_grade_colour(-5.0f));
    const float base = 0.94f * 156.0f, line = base - 0.035f * 156.0f;
    EXPECT_NEAR(down.front().path.points()[1].y, line - 0.103f * 156.0f, 1e-3f);
    EXPECT_NEAR(down.back().path.points()[2].y, line, 1e-3f);
    for (const auto& slice : down) {
        EXPECT_NEAR(testing::last_point(slice.path).y, base, 1e-3f);
        for (const auto& p : slice.path.points()) EXPECT_LE(p.y, base + 1e-3f);
    }
    // A climb as steep keeps its rise from that line.
    const auto climb = foot(broadcast(OverlayType::Gradient, "Grade", "20", "%", 0.5f), r);
    ASSERT_EQ(climb.size(), 12u);
    EXPECT_NEAR(climb.front().path.points()[1].y, line, 1e-3f);
    EXPECT_NEAR(climb.back().path.points()[2].y, line - 0.103f * 156.0f, 1e-3f);

    // Not a number: the flat strip; the dashes are still drawn.
    for (const char* v : {"--", "4,5", "nan", "inf", "", "++4"}) {
        const auto flat = broadcast(OverlayType::Gradient, "Grade", v, "%", 0.5f);
        const auto strip = foot(flat, r);
        ASSERT_EQ(strip.size(), 1u) << v;
        EXPECT_NEAR(bounds(strip[0].path).y, 0.915f * 156.0f, 1e-3f);
        EXPECT_EQ(strip[0].colour, kTrack);
        EXPECT_TRUE(all_finite(flat));
    }

    struct Stop {
        float grade;
        Rgba colour;
    };
    for (const Stop c :
         {Stop{-10.0f, {58 / 255.0f, 175 / 255.0f, 228 / 255.0f, 1}}, Stop{0.0f, {111 / 255.0f, 170 / 255.0f, 51 / 255.0f, 1}},
          Stop{4.0f, {(183 + 242) / 510.0f, (186 + 195) / 510.0f, (43 + 29) / 510.0f, 1}},
          Stop{30.0f, {199 / 255.0f, 43 / 255.0f, 54 / 255.0f, 1}}}) {
        const Rgba got = broadcast_grade_colour(c.grade);
        EXPECT_NEAR(got.r, c.colour.r, 1e-5f) << c.grade;
        EXPECT_NEAR(got.g, c.colour.g, 1e-5f) << c.grade;
        EXPECT_NEAR(got.b, c.colour.b, 1e-5f) << c.grade;
    }
}

// Rendered: a long grade with its sign and "%" keeps its ink on the card, not past its edges.
TEST(RaceBroadcast, ALongGradeStaysOnItsCard) {
    for (const RectF card : {RectF{40, 10, 145, 250}, RectF{40, 10, 92, 156}, RectF{40, 10, 120, 120}}) {
        SCOPED_TRACE(::testing::Message() << card.w << "x" << card.h);
        auto f = ExportFrame::create(260, 280);
        ASSERT_TRUE(f);
        draw_metric_race_broadcast(*f, card, OverlayType::Gradient, "Grade", "-12.4", "%", std::nullopt, 1.0f, 0.5f, {});
        const auto px = f->pixels();
        int outside = 0;
        for (std::uint32_t y = 0; y < px.height; ++y)
            for (std::uint32_t x = 0; x < px.width; ++x) {
                const bool ink = px.data[y * px.stride + x * 4 + 3] > 0;
                const bool on_card = x >= card.x - 1 && x < card.x + card.w + 1 && y >= card.y - 1 && y < card.y + card.h + 1;
                outside += ink && !on_card;
            }
        EXPECT_EQ(outside, 0);
    }
}

// The distance home and the distance left stand side by side in the cycling layout, their cards
// small against a 720-line file. Where one must grow down to keep its value off its unit, its pair
// grows alike: on the pixels both cards end on the same row, and in each the value's casing keeps
// off the unit's.
TEST(RaceBroadcast, APairOfCardsGrowsDownAlike) {
    struct Case {
        SizeF file;
        const char* home;
        const char* left;
        const char* unit;
    };
    const Case cases[] = {
        {{720, 720}, "5.6", "10.0", "km"},
        {{720, 720}, "6.1", "7.0", "mi"},
        {{720, 1280}, "5.6", "10.0", "km"},
        {{720, 720}, "100.0", "6.2", "km"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.file.w << "x" << c.file.h << " " << c.home << " / " << c.left);
        struct Card {
            const char* label;
            const char* value;
            RectF rect;
            const char* pair_label;
            const char* pair_value;
        };
        const Card pair[] = {{"HOME", c.home, {156, 466.27f, 54, 70.13f}, "LEFT", c.left},
                             {"LEFT", c.left, {221.04f, 466.27f, 54, 70.13f}, "HOME", c.home}};
        int foot[2] = {};
        for (int i = 0; i < 2; ++i) {
            const auto& card = pair[i];
            const auto draw = [&](DrawTarget& target) {
                draw_legibly(target, overlay_legibility(c.file, 1.0f), [&](DrawTarget& t) {
                    draw_metric_race_broadcast(t, card.rect, OverlayType::DistanceHome, card.label, card.value, c.unit,
                                               std::nullopt, 1.0f, 0.5f, {}, PairedReading{card.pair_label, card.pair_value});
                });
            };
            auto f = PreviewFrame::create(std::uint32_t(c.file.w), std::uint32_t(c.file.h)).value();
            draw(f);
            foot[i] = testing::ink_box(f, 40).y1;
            RecordingFrame rec(c.file);
            draw(rec);
            const auto value = text::ink_box(run_of(rec, card.value)), unit = text::ink_box(run_of(rec, upper_full(c.unit)));
            ASSERT_TRUE(value && unit);
            EXPECT_GE(unit->y - (value->y + value->h), 2.0f * Casing{}.reach) << card.label;
        }
        EXPECT_EQ(foot[0], foot[1]);
    }
}

TEST(RaceBroadcast, OutlineScalesWithHeightAndFadesOnTheSecondaryLine) {
    const auto ctx = themed([](auto& t) {
        t.outline_enabled = true;
        t.outline_width = 2.0f;
    });
    const auto f = broadcast(OverlayType::SpeedGauge, "Speed", "3", "km/h", 0.5f, {0, 0, 120, 156}, ctx, "2 mph");
    ASSERT_EQ(sorted_outlined_texts(f), (Texts{"2 MPH", "3", "KM/H", "SPEED"}));
    const auto label = outline_of(f, "SPEED");
    EXPECT_FLOAT_EQ(label.stroke.width, 2.0f);
    EXPECT_FLOAT_EQ(outline_of(f, "3").stroke.width, 2.0f);
    EXPECT_NEAR(outline_of(f, "2 MPH").stroke.colour.a, label.stroke.colour.a * 0.72f, 1e-6f);
}

}  // namespace
}  // namespace corvanta::compositor::drawing
