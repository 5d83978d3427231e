/*
 * Turns SVG text into placed icons and checks each stage: path data becomes commands in icon
 * units, commands become points on a square given by centre and side, a label selects an icon, and
 * the icon is filled with or without a shadow. Parser cases compare whole command lists, so an
 * extra or missing command fails as surely as a wrong one. Drawing cases use a RecordingFrame and
 * inspect the recorded operations. Parsed icons stay in a cache shared between calls, so its test
 * measures growth.
 */
#include "compositor/widgets/svg_icons/icons.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "compositor/drawing/op_finders.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/widgets/svg_icons/icon_path.h"

namespace corvanta::compositor::svg_icons {
namespace {

using namespace icon_command;
using drawing::PathVerb;
using drawing::PointF;

std::string svg(const std::string& d) { return "<svg viewBox=\"0 0 256 256\"><path d=\"" + d + "\"/></svg>"; }

// std::get throws when the command holds another type, so an unexpected command kind fails the
// test. The reference points into c, which must outlive it.
template <typename T>
const T& as(const IconCommand& c) {
    return std::get<T>(c);
}

TEST(IconPath, MapsTheIconBoxOntoTheSquare) {
    // Centre 300 and side 512 double the 256 box: 300 + (0 - 128) * 2 = 44 and 300 + (256 - 128) *
    // 2 = 556.
    const auto path = parse_path(svg("M 0 0 L 256 256"), 300, 300, 512);
    ASSERT_EQ(path.points().size(), 2u);
    EXPECT_EQ(path.points()[0], (PointF{44, 44}));
    EXPECT_EQ(path.points()[1], (PointF{556, 556}));
}

TEST(IconPath, ReadsTheSvgGrammarAndStopsAtTheFirstBadSegment) {
    struct Case {
        std::string text;
        std::vector<IconCommand> expected;
    };
    // Extra pairs after M are line segments, and after z the current point is back at the subpath
    // start, so l 5 0 ends at 15, 10. A minus sign or a second dot starts a new number. A bad
    // segment, including a number that overflows a double, ends parsing but keeps what came before
    // it.
    const Case cases[] = {
        {"<path d='M 10 10 h 20'/>", {MoveTo{{10, 10}}, LineTo{{30, 10}}}},
        {"<a d='M 1 1'/><path d=\"M 2 2\"/>", {MoveTo{{2, 2}}}},
        {svg("L 5 5"), {}},
        {svg("M 10 10 L 20 20 X 30 30"), {MoveTo{{10, 10}}, LineTo{{20, 20}}}},
        {svg("M 0 0 10 10"), {MoveTo{{0, 0}}, LineTo{{10, 10}}}},
        {svg("m 5 5 10 10"), {MoveTo{{5, 5}}, LineTo{{15, 15}}}},
        {svg("M 10 10 h 5 v 5 z l 5 0"), {MoveTo{{10, 10}}, LineTo{{15, 10}}, LineTo{{15, 15}}, Close{}, LineTo{{15, 10}}}},
        {svg("M10-5L0.5.5"), {MoveTo{{10, -5}}, LineTo{{0.5, 0.5}}}},
        {svg("M 0 0 Z 5 5"), {MoveTo{{0, 0}}, Close{}}},
        {svg("M 0 0 L 1e999 0"), {MoveTo{{0, 0}}}},
        {"no path here", {}},
        {"<path d=\"M 0 0", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_icon_commands(c.text), c.expected) << c.text;
}

TEST(IconPath, ReflectsSmoothControlPoints) {
    // T mirrors the last control point (10, 0) about the current point (10, 10), which gives (10,
    // 20).
    const auto q = parse_icon_commands(svg("M 0 0 Q 10 0 10 10 T 20 20"));
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(as<QuadTo>(q[2]).c, (IconPoint{10, 20}));
    // S mirrors only a cubic control point. After Q, or after an arc, its first control point is
    // the current point.
    const auto s = parse_icon_commands(svg("M 0 0 Q 10 0 10 10 S 30 30 40 40"));
    EXPECT_EQ(as<CubicTo>(s[2]).c1, (IconPoint{10, 10}));
    const auto after_arc = parse_icon_commands(svg("M 0 0 C 1 1 2 2 10 0 A 5 5 0 0 1 20 0 S 30 30 40 40"));
    EXPECT_EQ(as<CubicTo>(after_arc.back()).c1, (IconPoint{20, 0}));
}

TEST(IconPath, ConvertsArcsToQuarterTurnCubics) {
    // Radii too small: scaled up to 10, a half circle about (10, 0) in two pieces.
    const auto half = parse_icon_commands(svg("M 0 0 A 5 5 0 0 1 20 0"));
    ASSERT_EQ(half.size(), 3u);
    EXPECT_NEAR(as<CubicTo>(half[1]).p.x, 10.0, 1e-9);
    // Only the distance from the centre line is checked, so either half of the circle passes.
    EXPECT_NEAR(std::fabs(as<CubicTo>(half[1]).p.y), 10.0, 1e-9);
    EXPECT_NEAR(as<CubicTo>(half[2]).p.x, 20.0, 1e-9);

    // The sizes include the leading MoveTo. The third arc spans about 90.6 degrees, just enough to
    // need a second piece.
    EXPECT_EQ(parse_icon_commands(svg("M 10 0 A 10 10 0 0 1 0 10")).size(), 2u);     // a quarter turn: one piece
    EXPECT_EQ(parse_icon_commands(svg("M 10 0 A 10 10 0 1 0 0 10")).size(), 4u);     // three quarters: three pieces
    EXPECT_EQ(parse_icon_commands(svg("M 10 0 A 10 10 0 0 1 -0.1 10")).size(), 3u);  // a bit more: two pieces
    // An arc that ends where it starts adds nothing, and one with a zero radius becomes a straight
    // line.
    EXPECT_EQ(parse_icon_commands(svg("M 3 3 A 10 10 0 0 1 3 3")).size(), 1u);
    const auto flat = parse_icon_commands(svg("M 0 0 A 0 10 0 0 1 7 8"));
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_EQ(as<LineTo>(flat[1]).p, (IconPoint{7, 8}));
}

TEST(IconPath, ParsesEachTextOnceAndPlacesItAnew) {
    const std::string text = svg("M 0 0 L 128 128 L 0 128 Z");
    // The expected growth of one holds only while no earlier test has parsed this same text.
    const std::size_t before = icon_cache_size();
    const auto a = parse_path(text, 0, 0, 256);
    // A fresh string with equal content must hit the cache, so the lookup cannot depend on the
    // address.
    const auto b = parse_path(std::string(text), 100, 100, 128);
    EXPECT_EQ(icon_cache_size(), before + 1);
    EXPECT_EQ(a.points()[1], (PointF{0, 0}));
    EXPECT_EQ(b.points()[1], (PointF{100, 100}));
}

TEST(Icons, LabelRulesAreCaseSensitiveWithSuffixRules) {
    struct Case {
        const char* label;
        Icon icon;
    };
    // "Power" and "HR " fall back to the disc because case and trailing spaces count. "AVG HR"
    // follows its ending, while "AVG" alone has its own icon.
    const Case cases[] = {
        {"HR", Icon::Heartbeat},          {"AVG HR", Icon::Heartbeat},         {"3S HR", Icon::Heartbeat},
        {"POWER", Icon::LightningBolt},   {"Power", Icon::InformationDisc},    {"AVG POWER", Icon::LightningBolt},
        {"MAX PWR", Icon::LightningBolt}, {"GRADE", Icon::TrendArrow},         {"CAD", Icon::CircularArrows},
        {"AVG", Icon::Speedometer},       {"TRAINING STRESS", Icon::Dumbbell}, {"TIME OF DAY", Icon::Clock},
        {"ELEV", Icon::Mountains},        {"GAIN", Icon::Mountains},           {"REMAINING", Icon::Stopwatch},
        {"", Icon::InformationDisc},      {"HR ", Icon::InformationDisc},
    };
    for (const Case& c : cases) EXPECT_EQ(icon_kind_for_label(c.label), c.icon) << c.label;
}

TEST(Icons, EveryPictogramIsAStandaloneDocumentWithReadablePathData) {
    // The loop relies on InformationDisc being the last enumerator; an icon added after it would
    // not be visited.
    for (int i = 0; i <= static_cast<int>(Icon::InformationDisc); ++i) {
        const auto text = icon_svg(static_cast<Icon>(i));
        EXPECT_NE(text.find("viewBox=\"0 0 256 256\""), std::string_view::npos);
        // Centre 128 and side 256 leave the coordinates in viewBox units.
        const auto path = parse_path(text, 128, 128, 256);
        ASSERT_FALSE(path.empty()) << i;
        for (const PointF p : path.points()) {
            EXPECT_GE(p.x, -0.5f);
            EXPECT_LE(p.x, 256.5f);
            EXPECT_GE(p.y, -0.5f);
            EXPECT_LE(p.y, 256.5f);
        }
    }
}

TEST(Icons, FillIconDrawsTheShadowFirst) {
    drawing::RecordingFrame plain;
    fill_icon(plain, icon_for_label("HR"), 50, 50, 100, {1, 0, 0, 0.5f}, 0.5f, false);
    ASSERT_EQ(plain.ops_of<drawing::FillOp>().size(), 1u);  // the icon alone: no shadow asked for
    EXPECT_EQ(plain.ops_of<drawing::FillOp>()[0].colour, (drawing::Rgba{1, 0, 0, 0.5f}));

    drawing::RecordingFrame shadowed;
    fill_icon(shadowed, icon_for_label("HR"), 50, 50, 100, {1, 0, 0, 1}, 0.5f, true);
    // The shadow's alpha follows the opacity argument, 0.45 * 0.5 = 0.225, not the alpha of the
    // icon's colour.
    const auto is_shadow = [](const drawing::FillOp& o) { return o.colour == drawing::Rgba{0, 0, 0, 0.225f}; };
    const auto shadow = drawing::testing::fills_where(shadowed, is_shadow);
    const auto icon = drawing::testing::fills_where(shadowed, [&](const drawing::FillOp& o) { return !is_shadow(o); });
    ASSERT_EQ(shadow.size(), 1u);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(shadowed.ops().size(), 2u);
    EXPECT_LT(drawing::testing::draw_index(shadowed, shadow[0]), drawing::testing::draw_index(shadowed, icon[0]));
    // The shadow is shifted right and down by 6% of the icon's side of 100.
    EXPECT_NEAR(shadow[0].path.points()[0].x - icon[0].path.points()[0].x, 6.0f, 1e-4f);
    EXPECT_NEAR(shadow[0].path.points()[0].y - icon[0].path.points()[0].y, 6.0f, 1e-4f);
}

}  // namespace
}  // namespace corvanta::compositor::svg_icons
