/*
 * Draws the G-force and lean-angle gauges into a RecordingFrame and compares the recorded texts,
 * colours and positions with values worked out by hand; one test renders real pixels instead. The
 * gauges give their marks no names, so helpers find them by appearance: the narrowest fill is the
 * dot, and strokes in the accent colour are the needle or the lean arc. That depends on the
 * accent, warning and danger colours from colours() staying distinct. Angles are screen angles
 * with y growing downwards, so an upright lean is -90 degrees and a lean to the right adds to it.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/widgets/g_force.h"
#include "compositor/widgets/lean_angle.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::bounds;
using testing::last_point;
using testing::run_of;
using testing::sorted_texts;
using testing::strokes_where;
using testing::texts;

bool has_text(const RecordingFrame& f, const std::string& t) {
    const auto all = texts(f);
    return std::find(all.begin(), all.end(), t) != all.end();
}
// Alpha is left out so that a translucent stroke, such as the needle's glow, still counts as the
// accent colour.
bool same_rgb(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Pure blue, yellow and red differ in whole channels. The pixel test needs the accent to have no
// red, because it tells needle from white text by the red byte.
ElementStyleContext colours() {
    ElementStyleContext s;
    s.accent_color = {0, 0, 1, 1};
    s.warning = {1, 1, 0, 1};
    s.danger = {1, 0, 0, 1};
    return s;
}

using GForceFn = void (*)(DrawTarget&, const RectF&, const GForceReading&, float, float, const ElementStyleContext&);
const GForceFn kLooks[] = {draw_g_force_modern, draw_g_force_segmented_led, draw_g_force_cyberpunk, draw_g_force_minimal};

// The smallest filled disc: the dot of every look.
FillOp dot_of(const RecordingFrame& f) {
    // Width alone decides, so a look that gains a fill narrower than its dot would make this
    // return the wrong shape. The frame must hold at least one fill.
    const auto fills = f.ops_of<FillOp>();
    return *std::min_element(fills.begin(), fills.end(),
                             [](const FillOp& a, const FillOp& b) { return bounds(a.path).w < bounds(b.path).w; });
}

// Uses the middle of the bounding box, so the number and spacing of the points along a disc's
// outline do not shift the result.
PointF centre_of(const Path& p) {
    const RectF b = bounds(p);
    return {b.x + b.w / 2, b.y + b.h / 2};
}

TEST(GForce, ReadingTextDotAndLevel) {
    const ElementStyleContext s = colours();
    // The value is the length of the vector: sqrt(0.09 + 0.16) = 0.5. The signs show only in where
    // the dot goes.
    const GForceReading r{true, 0.3f, -0.4f};
    EXPECT_EQ(g_force_value_text(r), "0.5 g");
    EXPECT_EQ(g_force_value_text({true, 3.0f, 0.0f}), "3.0 g");
    EXPECT_EQ(g_force_value_text({true, kNaNf, 0.0f}), "--");
    const PointF dot = g_force_dot({100, 100}, 40, r, 1.5f);
    EXPECT_GT(dot.x, 100);
    EXPECT_GT(dot.y, 100);  // braking is drawn below the centre
    EXPECT_EQ(g_force_dot({100, 100}, 40, {true, 3.0f, 0.0f}, 1.5f).x, 140.0f);
    // A reading beyond the scale on both axes sits on the corner of the square, not the circle.
    const PointF corner = g_force_dot({0, 0}, 10, {true, 5.0f, 5.0f}, 1.0f);
    // Each axis is clamped on its own, so this dot lies about 14.1 px from the centre of a dial of
    // radius 10. Positive longitudinal g goes up, hence the negative y.
    EXPECT_EQ(corner.x, 10.0f);
    EXPECT_EQ(corner.y, -10.0f);

    // Full scale is 1 g here, so the reading equals the ratio. A band owns its lower edge: 0.69 is
    // still accent, 0.7 is already warning and 0.9 already danger.
    const std::pair<float, Rgba> levels[] = {{0.69f, s.accent_color}, {0.7f, s.warning}, {0.9f, s.danger}, {2.0f, s.danger}};
    for (const auto& [ratio, want] : levels) EXPECT_EQ(g_force_level_colour({true, ratio * 1.0f, 0}, 1.0f, s), want) << ratio;
}

TEST(GForce, LedCountAndColour) {
    const ElementStyleContext s = colours();
    struct Case {
        GForceReading r;
        int lit;
        Rgba colour;
    };
    // The lit count is the share of full scale times 36, rounded down and capped: 0.5 / 1.5 gives
    // 12, 1.05 / 1.5 gives 25.2 and so 25, and 3 g stops at 36. The last case has large numbers
    // but is marked invalid, so nothing lights.
    const Case cases[] = {
        {{true, 0.3f, -0.4f}, 12, s.accent_color},
        {{true, 3.0f, 0.0f}, 36, s.danger},
        {{true, 1.05f, 0.0f}, 25, s.warning},
        {{false, 1.0f, 1.0f}, 0, s.accent_color},
    };
    for (const auto& c : cases) {
        const auto leds = g_force_leds(c.r, 1.5f, s);
        EXPECT_EQ(leds.lit, c.lit) << c.r.lateral;
        EXPECT_EQ(leds.colour, c.colour) << c.r.lateral;
    }
    RecordingFrame f;
    draw_g_force_segmented_led(f, {0, 0, 200, 200}, {true, 0.3f, -0.4f}, 1.5f, 1.0f, s);
    // Thirty-six LEDs round the dial, LED 0 at the top and LED 9 at the right, lit clockwise; an
    // unlit one is a dim lamp on a dark shade.
    const auto fills = [&](int i) {
        // Subtracting a quarter turn moves LED 0 from the right to the top. For i = 9 the two
        // terms cancel, the angle is 0 and the LED sits at the right.
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 36.0f - std::numbers::pi_v<float> / 2;
        return testing::fills_centred_at(f, {100 + 80 * std::cos(a), 100 + 80 * std::sin(a)});
    };
    // The last fill at a spot is the one painted on top, which is the lamp and not its shade.
    const auto led = [&](int i) {
        const auto at = fills(i);
        return at.empty() ? FillOp{} : at.back();
    };
    for (int i = 0; i < 36; ++i) {
        const auto at = fills(i);
        // This has to be an ASSERT: back() and front() below must not run on an empty list.
        // Indices 0 to 11 are the twelve lit LEDs of the 0.5 g reading.
        ASSERT_EQ(at.size(), i < 12 ? 1u : 2u) << i;
        EXPECT_EQ(at.back().colour, i < 12 ? s.accent_color : (Rgba{1, 1, 1, 0.1f})) << i;
        if (i >= 12) {
            EXPECT_EQ(at.front().colour, (Rgba{0, 0, 0, 0.45f})) << i;
        }
    }
    EXPECT_NEAR(centre_of(led(0).path).y, 100 - 80, 1e-3f);
    EXPECT_NEAR(centre_of(led(9).path).x, 100 + 80, 1e-3f);
}

TEST(GForce, EveryLookDrawsTheEmptyLookAndNothingAtZeroOpacity) {
    const ElementStyleContext s = colours();
    for (const auto look : kLooks) {
        // The second reading carries plausible numbers with the flag off, which shows that the
        // flag and not the values decides on the placeholder.
        for (const GForceReading r : {GForceReading{}, GForceReading{false, 0.5f, 0.5f}}) {
            RecordingFrame f;
            look(f, {0, 0, 200, 200}, r, 1.5f, 1.0f, s);
            const auto t = texts(f);
            EXPECT_NE(std::find(t.begin(), t.end(), "--"), t.end());
            for (const auto& fill : f.ops_of<FillOp>()) EXPECT_NE(fill.colour, s.accent_color);
        }
        RecordingFrame hidden;
        // The reading is valid, so an empty frame can come only from the zero opacity.
        look(hidden, {0, 0, 200, 200}, {true, 0.3f, 0.2f}, 1.5f, 0.0f, s);
        EXPECT_TRUE(hidden.ops().empty());
    }
}

TEST(GForce, LooksPlaceTheDotAndColourTheText) {
    const ElementStyleContext s = colours();
    RecordingFrame modern;
    draw_g_force_modern(modern, {0, 0, 200, 200}, {true, 3.0f, 0.0f}, 1.5f, 1.0f, s);
    EXPECT_NEAR(centre_of(dot_of(modern).path).x, 100 + 80, 1e-3f);  // on the full-scale edge
    // The reading is twice full scale, so the dot turns to danger while the value text keeps its
    // translucent white.
    EXPECT_EQ(dot_of(modern).colour, s.danger);
    EXPECT_EQ(run_of(modern, "3.0 g").colour, (Rgba{1, 1, 1, 0.82f}));
    EXPECT_TRUE(has_text(modern, "G-FORCE"));
    // At scale 1 the 1 g ring is the full-scale ring: two rings of the largest radius, one at half.
    RecordingFrame one;
    draw_g_force_modern(one, {0, 0, 200, 200}, {}, 1.0f, 1.0f, s);
    // A stroke of two points is a straight line, so asking for more keeps the rings and drops
    // straight lines.
    const auto rings = strokes_where(one, [](const StrokeOp& st) { return st.path.points().size() > 2; });
    ASSERT_EQ(rings.size(), 3u);
    std::vector<float> radii;
    for (const auto& r : rings) radii.push_back(bounds(r.path).w / 2);
    // Sorting frees the checks from the drawing order: index 0 is the half-size ring, and 1 and 2
    // are the pair that coincide.
    std::sort(radii.begin(), radii.end());
    EXPECT_FLOAT_EQ(radii[1], radii[2]);
    EXPECT_NEAR(radii[0], radii[2] / 2, 1e-3f);

    RecordingFrame cyber;
    draw_g_force_cyberpunk(cyber, {0, 0, 200, 200}, {true, 0.9f, 0.0f}, 1.0f, 1.0f, s);
    EXPECT_EQ(dot_of(cyber).colour, s.danger);
    EXPECT_EQ(run_of(cyber, "0.9 g").colour, s.accent_color);
    RecordingFrame cyber_warn;
    // 0.8 lies between 0.7 and 0.9, where g_force_level_colour answers with the warning colour.
    // The accent here shows that this look has a colour rule of its own.
    draw_g_force_cyberpunk(cyber_warn, {0, 0, 200, 200}, {true, 0.8f, 0.0f}, 1.0f, 1.0f, s);
    EXPECT_EQ(dot_of(cyber_warn).colour, s.accent_color);  // no warning band

    RecordingFrame minimal;
    draw_g_force_minimal(minimal, {0, 0, 200, 200}, {true, 0.7f, 0.0f}, 1.0f, 1.0f, s);
    EXPECT_EQ(dot_of(minimal).colour, s.warning);
    EXPECT_EQ(sorted_texts(minimal), (std::vector<std::string>{"0.7 g"}));  // no title
}

TEST(LeanAngle, TextsRoundTiesToEvenAndNameTheSide) {
    struct Case {
        std::optional<double> lean;
        const char* angle;
        const char* side;
    };
    // Ties go to the even number, so 2.5 prints as 2 and both 0.5 and -0.5 print as 0 with CENTER,
    // while 0.51 already counts as 1 with a side. The sign never reaches the angle text; it
    // becomes L or R. NaN reads the same as no value.
    const Case cases[] = {
        {-35.4, "35\u00B0", "L"},    {72.0, "72\u00B0", "R"},  {2.5, "2\u00B0", "R"},  {0.5, "0\u00B0", "CENTER"},
        {-0.5, "0\u00B0", "CENTER"}, {-0.51, "1\u00B0", "L"},  {0.51, "1\u00B0", "R"}, {std::nullopt, "--\u00B0", "--"},
        {kNaN, "--\u00B0", "--"},    {-34.6, "35\u00B0", "L"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lean_angle::angle_text(c.lean), c.angle);
        EXPECT_EQ(lean_angle::side_text(c.lean), c.side);
    }
}

// The lean strokes are in the accent: the needle (and its glow) a straight line, the lean arc a curve.
std::vector<StrokeOp> accent_strokes(const RecordingFrame& f, bool straight) {
    // Two points mean a straight stroke; the lean arc has more. The same test therefore splits
    // needles from arcs, depending on the flag.
    return strokes_where(f, [&](const StrokeOp& st) {
        return same_rgb(st.stroke.colour, colours().accent_color) && (st.path.points().size() == 2) == straight;
    });
}
// The tip of the needle drawn on top.
PointF needle_tip(const RecordingFrame& f) {
    const auto needles = accent_strokes(f, true);
    // An ASSERT would not compile in a function that returns a value, so the failure is recorded
    // here and a default point is returned to let the test go on.
    EXPECT_FALSE(needles.empty()) << "no needle";
    return needles.empty() ? PointF{} : last_point(needles.back().path);
}
Path lean_arc(const RecordingFrame& f) {
    const auto arcs = accent_strokes(f, false);
    EXPECT_EQ(arcs.size(), 1u) << "one lean arc";
    return arcs.empty() ? Path{} : arcs.front().path;
}

// Converts radians to degrees with 180 / pi. 0 points right, -90 straight up, and angles grow
// clockwise.
float screen_deg(PointF c, PointF p) { return std::atan2(p.y - c.y, p.x - c.x) * 57.29578f; }

TEST(LeanAngle, NeedleAndArcFollowTheClampedLean) {
    const ElementStyleContext s = colours();
    // Cyberpunk 300 x 120: S = 120, centre (150, 72), angle text below it at 72 + 16.8, 24 px.
    RecordingFrame cyber;
    lean_angle::draw_cyberpunk(cyber, {0, 0, 300, 120}, -35.4, 1.0f, s);
    // -90 - 35.4 = -125.4: a negative lean tips the needle to the left of upright.
    EXPECT_NEAR(screen_deg({150, 72}, needle_tip(cyber)), -125.4f, 1e-3f);
    EXPECT_NEAR(std::hypot(needle_tip(cyber).x - 150, needle_tip(cyber).y - 72), 0.95f * 43.2f, 1e-3f);
    EXPECT_FLOAT_EQ(run_of(cyber, "35\u00B0").position.y, 88.8f);
    EXPECT_FLOAT_EQ(run_of(cyber, "35\u00B0").size, 24.0f);

    RecordingFrame over;
    lean_angle::draw_cyberpunk(over, {0, 0, 300, 120}, 72.0, 1.0f, s);
    // A lean of 72 is held at 60 for the needle, and -90 + 60 = -30.
    EXPECT_NEAR(screen_deg({150, 72}, needle_tip(over)), -30.0f, 1e-3f);

    RecordingFrame modern;
    lean_angle::draw_lean_angle_modern(modern, {0, 0, 200, 200}, 75.0, std::nullopt, 1.0f, s, false);
    const PointF C{100, 120};
    EXPECT_NEAR(screen_deg(C, last_point(lean_arc(modern))), -30.0f, 1e-3f);
    EXPECT_NEAR(screen_deg(C, needle_tip(modern)), -30.0f, 1e-3f);
    // The text keeps the true 75 although needle and arc stop at 60, and a missing maximum still
    // gets its line.
    EXPECT_EQ(sorted_texts(modern), (std::vector<std::string>{"75\u00B0", "LEAN ANGLE", "MAX --\u00B0", "R"}));

    RecordingFrame minimal;
    lean_angle::draw_minimal(minimal, {0, 0, 200, 200}, -34.6, 1.0f, s);
    const auto arc = lean_arc(minimal);
    // For a left lean the arc starts at the lean, -90 - 34.6 = -124.6, and ends upright. For the
    // right lean above, the lean is the last point instead, so a check must pick the end that
    // suits the side.
    EXPECT_NEAR(screen_deg({100, 116}, testing::first_point(arc)), -124.6f, 1e-3f);
    EXPECT_NEAR(screen_deg({100, 116}, last_point(arc)), -90.0f, 1e-3f);
}

// The needle is whole: it runs from the pivot it turns about, at every lean and in both looks.
TEST(LeanAngle, TheNeedleStartsAtItsPivot) {
    const ElementStyleContext s = colours();
    for (const double lean : {-60.0, -35.0, 0.0, 35.0, 60.0}) {
        RecordingFrame cyber, modern;
        lean_angle::draw_cyberpunk(cyber, {0, 0, 300, 120}, lean, 1.0f, s);
        lean_angle::draw_lean_angle_modern(modern, {0, 0, 200, 200}, lean, 40.0, 1.0f, s, false);
        for (const auto& [f, c] : {std::pair{&cyber, PointF{150, 72}}, std::pair{&modern, PointF{100, 120}}}) {
            const auto needles = accent_strokes(*f, true);
            // Without this the loop below would pass on a frame with no needle at all.
            ASSERT_FALSE(needles.empty()) << lean;
            for (const auto& n : needles) {
                EXPECT_NEAR(testing::first_point(n.path).x, c.x, 1e-3f) << lean;
                EXPECT_NEAR(testing::first_point(n.path).y, c.y, 1e-3f) << lean;
            }
        }
    }
}

// Rendered: the needle (blue here) leaves no ink inside the white value's own ink box, at any lean.
TEST(LeanAngle, TheNeedleNeverStrikesThroughTheValue) {
    const ElementStyleContext s = colours();
    constexpr int W = 250, H = 250;
    for (const bool cyber : {false, true})
        for (const double lean : {-60.0, -35.0, -12.0, 0.0, 8.0, 35.0, 60.0}) {
            SCOPED_TRACE(::testing::Message() << (cyber ? "cyberpunk " : "modern ") << lean);
            auto f = ExportFrame::create(W, H);
            ASSERT_TRUE(f);
            if (cyber)
                lean_angle::draw_cyberpunk(*f, {0, 0, W, H}, lean, 1.0f, s);
            else
                lean_angle::draw_lean_angle_modern(*f, {0, 0, W, H}, lean, std::nullopt, 1.0f, s, true);
            const auto px = f->pixels();
            const auto at = [&](int x, int y) {
                // Rows are stepped by the stride, which may be more than four bytes times the
                // width.
                return px.data + std::size_t(y) * px.stride + std::size_t(x) * 4;
            };  // B, G, R, A
            // The box starts inside out. If no white pixel is found, x0 stays 250 and x1 stays -1,
            // which the ASSERT_LE below catches.
            int x0 = W, y0 = H, x1 = -1, y1 = -1;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (at(x, y)[0] > 180 && at(x, y)[1] > 180 && at(x, y)[2] > 180)
                        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            ASSERT_LE(x0, x1) << "no value drawn";
            int needle = 0;
            // Counts pixels with strong blue and little red, which white text cannot match.
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) needle += at(x, y)[0] > 120 && at(x, y)[2] < 60;
            EXPECT_EQ(needle, 0) << "value ink box " << x0 << "," << y0 << " to " << x1 << "," << y1;
        }
}

TEST(LeanAngle, MaximumTicksAndLine) {
    const ElementStyleContext s = colours();
    // Ticks are short straight strokes: the centre tick at -90 degrees, the maximum's pair either side.
    const PointF C{100, 120};
    // Works only on a frame drawn without a lean, since a needle would also be a two-point stroke.
    // Rounding to thousandths lets the lists be compared exactly.
    const auto tick_angles = [&](const RecordingFrame& f) {
        std::vector<float> out;
        for (const auto& st : strokes_where(f, [](const StrokeOp& t) { return t.path.points().size() == 2; }))
            out.push_back(std::round(screen_deg(C, last_point(st.path)) * 1000.0f) / 1000.0f);
        std::sort(out.begin(), out.end());
        return out;
    };
    struct Case {
        std::optional<double> max;
        std::vector<float> ticks;
        const char* line;
    };
    // A maximum of 80 is held at 60 for its ticks, giving -90 - 60 and -90 + 60, but is printed as
    // 80. A maximum of 0 prints its line yet adds no pair beside the centre tick.
    const Case cases[] = {{80.0, {-150.0f, -90.0f, -30.0f}, "MAX 80\u00B0"},
                          {0.0, {-90.0f}, "MAX 0\u00B0"},
                          {std::nullopt, {-90.0f}, "MAX --\u00B0"}};
    for (const auto& c : cases) {
        RecordingFrame f;
        lean_angle::draw_lean_angle_modern(f, {0, 0, 200, 200}, std::nullopt, c.max, 1.0f, s, true);
        EXPECT_EQ(tick_angles(f), c.ticks) << c.line;
        EXPECT_TRUE(has_text(f, c.line)) << c.line;
    }
}

TEST(LeanAngle, NothingAtZeroOpacityAndNoNeedleWithoutAngle) {
    const ElementStyleContext s = colours();
    for (const auto look : {style::LeanAngleStyle::Modern, style::LeanAngleStyle::Minimal, style::LeanAngleStyle::Cyberpunk}) {
        RecordingFrame hidden;
        lean_angle::draw_lean_angle(hidden, {0, 0, 200, 200}, 10.0, 20.0, 0.0f, look, s, true);
        EXPECT_TRUE(hidden.ops().empty());
        RecordingFrame none;
        lean_angle::draw_lean_angle(none, {0, 0, 200, 200}, kNaN, std::nullopt, 1.0f, look, s, false);
        EXPECT_TRUE(none.ops_of<FillOp>().empty());
        // The dial's own strokes may remain, but none may have the accent colour that marks a
        // lean.
        for (const auto& st : none.ops_of<StrokeOp>()) EXPECT_NE(st.stroke.colour, s.accent_color);
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
