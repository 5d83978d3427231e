/*
 * Tests the segment banner in its modern, gradient and cyberpunk looks by drawing into a recording
 * frame and inspecting the fills, strokes and texts collected there. Small helpers build an entry
 * and a configuration, draw one look at a fixed size and pick out the part under test, such as the
 * profile outline or the bars, by its geometry. Many expected positions are worked out from
 * fractions of the banner's width and height, so a change to the layout's proportions has to be
 * repeated here.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "common/log_capture.h"
#include "compositor/drawing/op_finders.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/segment_overlay/components/banner.h"
#include "compositor/segment_overlay/components/theme_dispatch.h"
#include "compositor/segment_overlay/fixtures.h"

namespace corvanta::compositor::segment_overlay::components::banner {
namespace {

using drawing::FillOp;
using drawing::RecordingFrame;
using drawing::StrokeOp;
using drawing::TextOp;

BannerConfig shown(bool distance = true, bool grade = true) {
    BannerConfig c;
    c.show_distance = distance;
    c.show_gradient = grade;
    return c;
}

// The default profile of three samples makes the modern look draw its profile and grade label;
// pass nullopt or an empty vector to get the banner without them.
SegmentOverlayEntry graded(float grade, std::optional<std::vector<float>> profile = std::vector<float>{0, 1, 2}) {
    auto e = test::segments::entry();
    e.average_grade = grade;
    e.gradient_profile = std::move(profile);
    return e;
}

std::vector<std::string> texts(const RecordingFrame& f) {
    std::vector<std::string> out;
    for (const auto& t : f.ops_of<TextOp>()) out.push_back(t.run.content);
    return out;
}

// The modern content strip of a 1000 x 100 banner: the profile's inner area.
constexpr float kIx = 695.0f + 0.06f * 260.0f;
// The strip is 260 x 52 at (695, 24). An inset of 6% at each side and 15% at top and bottom leaves
// x from 710.6 to 939.4 and y from 31.8 to 68.2.
constexpr float kIy = 24.0f + 0.15f * 52.0f;
constexpr float kIw = 0.88f * 260.0f;
constexpr float kIh = 0.7f * 52.0f;

RecordingFrame modern(const SegmentOverlayEntry& e, const BannerConfig& c = shown()) {
    RecordingFrame f;
    modern::draw_modern_banner(f, e, c, 0, 0, 1000, 100, 1.0f, true, {1, 0, 0, 1});
    return f;
}
// The profile outline: the one line drawn within the content strip.
std::vector<drawing::PointF> outline(const RecordingFrame& f) {
    const auto strokes = drawing::testing::strokes_inside(f, {kIx, kIy, kIw, kIh});
    // The ASSERT macros can't be used in a function that returns a value, so a wrong count is
    // recorded as a failure and an empty outline goes back. The callers that use fixed indices
    // check the size first.
    if (strokes.size() != 1u) {
        ADD_FAILURE() << strokes.size() << " lines in the content strip";
        return {};
    }
    const auto pts = strokes[0].path.points();
    return {pts.begin(), pts.end()};
}

// Same fills, strokes and texts in the same order.
bool same_drawing(const RecordingFrame& a, const RecordingFrame& b) {
    // Operations are compared kind by kind, so order counts within the fills, strokes and texts,
    // but not how the three kinds interleave. The four-iterator form of std::equal also returns
    // false when the counts differ.
    const auto fa = a.ops_of<FillOp>();
    const auto fb = b.ops_of<FillOp>();
    const auto sa = a.ops_of<StrokeOp>();
    const auto sb = b.ops_of<StrokeOp>();
    const auto ta = a.ops_of<TextOp>();
    const auto tb = b.ops_of<TextOp>();
    return std::equal(fa.begin(), fa.end(), fb.begin(), fb.end(),
                      [](auto& x, auto& y) { return x.path == y.path && x.colour == y.colour; }) &&
           std::equal(sa.begin(), sa.end(), sb.begin(), sb.end(),
                      [](auto& x, auto& y) { return x.path == y.path && x.stroke == y.stroke; }) &&
           std::equal(ta.begin(), ta.end(), tb.begin(), tb.end(), [](auto& x, auto& y) { return x.run == y.run; });
}

// Distance and average grade are joined by three spaces, and a part that is switched off leaves no
// separator behind. A grade of 0.1 is left out while 0.3 is shown, with its sign and one decimal.
TEST(BannerDetails, PartsJoinedAndSmallGradesLeftOut) {
    const struct {
        bool distance, grade;
        float a;
        const char* want;
    } cases[] = {
        {false, true, 0.3f, "0.3% avg"},    {false, true, 0.1f, ""},       {false, true, 6.43f, "6.4% avg"},
        {false, true, -6.43f, "-6.4% avg"}, {true, false, 6.0f, "1.0 km"}, {true, true, 6.0f, "1.0 km   6.0% avg"},
        {false, false, 6.0f, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(details_text(graded(c.a), shown(c.distance, c.grade), true), c.want) << c.a;
}

// The limit applies to the size of the grade before rounding: 0.6 gives 1%, while -0.5 draws
// nothing.
TEST(BannerGradeLabel, WholePercentOnlyAboveHalfAndOnlyWithAProfile) {
    const struct {
        float a;
        const char* label;  // nullptr: no label
    } cases[] = {{0.3f, nullptr}, {0.6f, "1%"}, {7.6f, "8%"}, {-3.2f, "-3%"}, {-0.5f, nullptr}};
    for (const auto& c : cases) {
        const auto all = texts(modern(graded(c.a)));
        std::vector<std::string> labels;
        // The details line ends in "avg", so a trailing percent sign singles out the label.
        std::copy_if(all.begin(), all.end(), std::back_inserter(labels), [](const std::string& t) { return t.ends_with('%'); });
        if (c.label)
            EXPECT_EQ(labels, (std::vector<std::string>{c.label, c.label})) << c.a;  // shadow, then the label
        else
            EXPECT_TRUE(labels.empty()) << c.a;
    }
    // With a profile this grade draws 8% twice; a missing or an empty profile leaves four texts
    // and no label.
    EXPECT_EQ(texts(modern(graded(7.6f, std::nullopt))).size(), 4u);
    EXPECT_EQ(texts(modern(graded(7.6f, std::vector<float>{}))).size(), 4u);
}

TEST(BannerProfileBox, DrawnOnlyWithAProfileAndTheNameTakesItsRoomWithout) {
    // The box: the one shape filled at the banner's right, from 0.695 W.
    const auto boxes = [](const RecordingFrame& f) {
        // Looking at the first point of each path is enough, since the banner's other fills begin
        // further left.
        std::size_t n = 0;
        for (const auto& op : f.ops_of<FillOp>())
            if (!op.path.points().empty() && op.path.points().front().x >= 690.0f) ++n;
        return n;
    };
    auto long_name = graded(6.0f);
    long_name.name = "Montée de l'Alpe d'Huez par les vingt-et-un lacets depuis Le Bourg-d'Oisans";
    EXPECT_GE(boxes(modern(long_name)), 1u);
    // Size times characters: larger, or less cut, or both.
    const auto room = [](const RecordingFrame& f) {
        // The last matching run wins when the name is drawn more than once. The prefix also
        // matches a name cut short, and it stops before the accented letter, which takes more than
        // one byte in UTF-8.
        float r = 0.0f;
        for (const auto& t : f.ops_of<TextOp>())
            if (t.run.content.starts_with("Mont")) r = t.run.size * float(t.run.content.size());
        return r;
    };
    const float with_box = room(modern(long_name));
    for (const auto& profile : {std::optional<std::vector<float>>{}, std::optional(std::vector<float>{})}) {
        auto e = long_name;
        e.gradient_profile = profile;
        const auto f = modern(e);
        EXPECT_EQ(boxes(f), 0u) << "an empty grey box";
        EXPECT_TRUE(f.ops_of<StrokeOp>().empty());
        EXPECT_GT(room(f), with_box) << "the long name takes the width the box would take";
    }
}

// Both looks share the table through function pointers. In the modern look NaN takes the same
// colour as -10, and a NaN channel would fail EXPECT_NEAR. The tolerance covers blended colours
// such as those at 2.5 and 7.5.
TEST(BannerGradeColour, RampsThroughFourStops) {
    const struct {
        Rgba (*fn)(float, float);
        float a;
        Rgba want;
    } cases[] = {
        {&gradient::grade_colour, 7.5f, {0.95f, 0.55f, 0.5f, 1}}, {&modern::grade_colour, 2.5f, {0.775f, 0.55f, 0.405f, 1}},
        {&modern::grade_colour, -10.0f, {0.3f, 0.69f, 0.43f, 1}}, {&modern::grade_colour, NAN, {0.3f, 0.69f, 0.43f, 1}},
        {&modern::grade_colour, 5.0f, {1.0f, 0.55f, 0.26f, 1}},   {&gradient::grade_colour, 40.0f, {0.95f, 0.45f, 0.45f, 1}},
    };
    for (const auto& c : cases) {
        const Rgba got = c.fn(c.a, 1.0f);
        EXPECT_NEAR(got.r, c.want.r, 1e-5f) << c.a;
        EXPECT_NEAR(got.g, c.want.g, 1e-5f) << c.a;
        EXPECT_NEAR(got.b, c.want.b, 1e-5f) << c.a;
    }
}

// Heights are measured from the lowest valid sample and use at most 0.85 of the inner height. The
// range counts as at least one unit, so 1.0 to 1.5 reaches 0.5 x 0.85 = 0.425. As y grows
// downwards, a taller point has a smaller y.
TEST(BannerProfile, PointsScaleToTheTrueRange) {
    // One sample sits at the inner bottom-left corner.
    auto one = outline(modern(graded(3.0f, std::vector<float>{4.0f})));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].x, kIx, 1e-3f);
    EXPECT_NEAR(one[0].y, kIy + kIh, 1e-3f);
    // A span of half a unit uses 0.425 of the inner height, not all of it.
    auto half = outline(modern(graded(3.0f, std::vector<float>{1.0f, 1.5f})));
    ASSERT_EQ(half.size(), 2u);
    EXPECT_NEAR(half[1].x, kIx + kIw, 1e-3f);
    EXPECT_NEAR(half[1].y, kIy + kIh - 0.425f * kIh, 1e-3f);
    // Samples that are not numbers take no part in the range and draw no broken points.
    auto holes = outline(modern(graded(3.0f, std::vector<float>{NAN, 2.0f, NAN, 4.0f})));
    ASSERT_EQ(holes.size(), 4u);
    for (const auto& p : holes) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // With NaN left out the range is 2 to 4, so the last sample stands at 0.85 and the second on
    // the floor. NaN samples still yield points, so the indices match the input.
    EXPECT_NEAR(holes[3].y, kIy + kIh - 0.85f * kIh, 1e-3f);
    EXPECT_NEAR(holes[1].y, kIy + kIh, 1e-3f);
    // Every sample NaN: a flat line on the floor.
    for (const auto& p : outline(modern(graded(3.0f, std::vector<float>{NAN, NAN})))) EXPECT_NEAR(p.y, kIy + kIh, 1e-3f);
}

// The inner width of 228.8 gives 229 columns with two points each, so 5000 samples must come down
// to 458 points or fewer. The two lone outliers would vanish if the reduction averaged its samples
// or took every nth one.
TEST(BannerProfile, LongProfilesReduceToColumnsAndKeepTheirPeaks) {
    std::vector<float> samples(5000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(static_cast<float>(i) * 0.01f);
    samples[2500] = 40.0f;
    samples[1234] = -30.0f;
    const auto pts = outline(modern(graded(3.0f, samples)));
    EXPECT_LE(pts.size(), 2 * static_cast<std::size_t>(std::ceil(kIw)));
    // Ordering by y puts the highest point on screen first, so lo is the spike of 40 and hi the
    // dip of -30.
    const auto [lo, hi] = std::minmax_element(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.y < b.y; });
    EXPECT_NEAR(lo->y, kIy + kIh - 0.85f * kIh, 1e-3f);  // the spike still reaches the top
    EXPECT_NEAR(hi->y, kIy + kIh, 1e-3f);                // and the dip the floor
    EXPECT_NEAR(pts.back().x, kIx + kIw, 1e-3f);

    // Short profiles come back as they are, NaN filled.
    const std::vector<float> shortp{1.0f, NAN, 3.0f};
    // Three samples already fit a width of 10, so nothing is merged, and the last argument takes
    // the place of the NaN.
    EXPECT_EQ(reduce_profile(shortp, 10.0f, -1.0f), (std::vector<float>{1.0f, -1.0f, 3.0f}));
}

// At 400 x 40 the inset of 6 leaves a panel of 388 x 28. The corner radii are 8 and 9, both below
// half the panel's height of 14, and the border is 0.5 wide.
TEST(BannerPanels, LowBannersKeepTheirMinimumRadiiAndThinBorders) {
    const drawing::RectF rect{0, 0, 400, 40};
    const float d = 6.0f;  // 0.015 x 400
    const auto palette = drawing::AccentPalette::from_accent({0.2f, 0.5f, 0.9f, 1});
    RecordingFrame g;
    gradient::draw_gradient_banner_background(g, rect, 1.0f, palette);
    RecordingFrame m;
    modern::draw_modern_banner_background(m, rect, 1.0f);
    const auto gs = g.ops_of<StrokeOp>();
    const auto ms = m.ops_of<StrokeOp>();
    ASSERT_EQ(gs.size(), 1u);  // each background has one border
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(gs[0].stroke.width, 0.5f);
    EXPECT_EQ(ms[0].stroke.width, 0.5f);
    EXPECT_EQ(gs[0].path, drawing::rounded_rect_clamped(d, d, 400 - 2 * d, 40 - 2 * d, 8.0f));
    EXPECT_EQ(ms[0].path, drawing::rounded_rect_clamped(d, d, 400 - 2 * d, 40 - 2 * d, 9.0f));
}

// The modern label multiplies the opacity by the accent's alpha, 0.8 x 0.5 = 0.4. The gradient
// label keeps the full 0.8 although its accent has an alpha of 0.3.
TEST(BannerLabel, ModernFadesWithTheAccentAlphaGradientIgnoresPaletteAlphas) {
    RecordingFrame m;
    modern::draw_modern_banner(m, graded(3.0f), shown(), 0, 0, 1000, 100, 0.8f, true, {1, 0, 0, 0.5f});
    EXPECT_FLOAT_EQ(drawing::testing::run_of(m, "SEGMENT").colour.a, 0.4f);

    auto palette = drawing::AccentPalette::from_accent({0.2f, 0.5f, 0.9f, 0.3f});
    RecordingFrame g;
    gradient::draw_gradient_banner(g, graded(3.0f), shown(), 0, 0, 1000, 100, 0.8f, true, palette);
    EXPECT_FLOAT_EQ(drawing::testing::run_of(g, "SEGMENT").colour.a, 0.8f);
    // The name has its glow copy and shadow before it in this look.
    EXPECT_EQ(texts(g), (std::vector<std::string>{"SEGMENT", "Col", "Col", "Col", "1.0 km   3.0% avg", "3%", "3%"}));
}

// Goes through the dispatcher, so the result depends on the look chosen for the theme and on the
// slide. Progress runs from 0, where nothing is drawn, to 1, where the banner rests in its
// rectangle.
TEST(BannerDispatch, MinimalAndRetroDrawTheModernLookAndTheSlideMovesTheBanner) {
    const auto e = graded(6.0f);
    const drawing::RectF rect{100, 200, 1000, 100};
    const auto draw = [&](ThemeType type, float progress) {
        RecordingFrame f;
        drawing::draw_segment_banner_theme(f, e, shown(), {}, rect, progress, 1.0f, true, type, {1, 0, 0, 1}, {0, 0, 1, 1},
                                           std::nullopt);
        return f;
    };
    const auto base = draw(ThemeType::Modern, 1.0f);
    // Without this check two empty frames would compare as equal and the next two lines would
    // prove nothing.
    ASSERT_FALSE(base.ops().empty());
    EXPECT_TRUE(same_drawing(draw(ThemeType::Minimal, 1.0f), base));
    EXPECT_TRUE(same_drawing(draw(ThemeType::RetroPixel, 1.0f), base));
    EXPECT_FALSE(same_drawing(draw(ThemeType::Gradient, 1.0f), base));
    // Half way in from the top: every text sits half a banner higher (to the rounding of a sum
    // taken about a different top).
    const auto moved = draw(ThemeType::Modern, 0.5f);
    // A label and its shadow share the same content, so each resting text looks for any moved run
    // with that content that has the same x and lies 50 higher, half of the banner's height of
    // 100.
    ASSERT_EQ(drawing::testing::sorted_texts(moved), drawing::testing::sorted_texts(base));
    for (const auto& t : base.ops_of<TextOp>()) {
        const auto runs = drawing::testing::runs_of(moved, t.run.content);
        EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [&](const drawing::TextRun& r) {
            return r.position.x == t.run.position.x && std::fabs(r.position.y - (t.run.position.y - 50.0f)) < 1e-3f;
        })) << t.run.content;
    }
    // The slide leaves x alone: 100 + 20 + 57.6 = 177.6, which is the rectangle's left edge, the
    // margin, then 6% of the 960 between both margins.
    EXPECT_FLOAT_EQ(drawing::testing::run_of(moved, "SEGMENT").position.x, 100 + 0.02f * 1000 + 0.06f * 960);
    EXPECT_TRUE(draw(ThemeType::Modern, 0.0f).ops().empty());
}

}  // namespace
}  // namespace corvanta::compositor::segment_overlay::components::banner

namespace corvanta::compositor::segment_overlay::components::banner::cyberpunk {
namespace {

using drawing::FillOp;
using drawing::RecordingFrame;
using drawing::StrokeOp;
using drawing::TextOp;

constexpr float kW = 1000.0f;
constexpr float kH = 130.0f;

RecordingFrame draw(const SegmentOverlayEntry& e, bool category = true, bool distance = true, bool grade = true) {
    BannerConfig c;
    c.show_climb_category = category;
    c.show_distance = distance;
    c.show_gradient = grade;
    RecordingFrame f;
    draw_cyberpunk_banner(f, e, c, 0, 0, kW, kH, 1.0f, true, std::nullopt);
    return f;
}
// There is no profile by default, so the bars follow the average grade unless a test passes
// samples.
SegmentOverlayEntry entry(float grade, std::uint8_t category = 0, std::optional<std::vector<float>> profile = std::nullopt) {
    auto e = test::segments::entry();
    e.average_grade = grade;
    e.climb_category = category;
    e.gradient_profile = std::move(profile);
    return e;
}
// The profile bars: fills whose top edge is above the baseline and are 0.0119 W wide.
std::vector<FillOp> bars(const RecordingFrame& f) {
    std::vector<FillOp> out;
    // A bar is recognised by its lowest point lying on the baseline, 0.892 x 130 = 115.96, and by
    // having some height. The sort at the end lets tests take front and back as the leftmost and
    // rightmost bar.
    for (const auto& op : f.ops_of<FillOp>()) {
        const auto pts = op.path.points();
        const auto [lo, hi] = std::minmax_element(pts.begin(), pts.end(), [](auto& p, auto& q) { return p.y < q.y; });
        if (std::fabs(hi->y - (0.723f + 0.169f) * kH) < 1e-3f && lo->y < hi->y) out.push_back(op);
    }
    return drawing::testing::left_to_right(std::move(out));
}
float height(const FillOp& op) {
    const auto pts = op.path.points();
    const auto [lo, hi] = std::minmax_element(pts.begin(), pts.end(), [](auto& p, auto& q) { return p.y < q.y; });
    return hi->y - lo->y;
}

// The grade needs the distance switched on as well as a size above 0.1. 0.12 passes and is shown
// as 0.1%, while 0.1 itself does not.
TEST(CyberpunkBanner, GradeTextOnlyWithDistanceAndAboveATenth) {
    const struct {
        float g;
        bool distance;
        const char* want;  // nullptr: no grade text
    } cases[] = {{0.12f, true, "0.1% avg"},
                 {0.1f, true, nullptr},
                 {-0.1f, true, nullptr},
                 {-3.0f, true, "-3.0% avg"},
                 {6.0f, false, nullptr}};
    for (const auto& c : cases) {
        const auto texts = draw(entry(c.g), true, c.distance).ops_of<TextOp>();
        const auto it = std::find_if(texts.begin(), texts.end(), [](auto& t) { return t.run.content.ends_with("avg"); });
        if (!c.want) {
            EXPECT_EQ(it, texts.end()) << c.g;
            continue;
        }
        ASSERT_NE(it, texts.end()) << c.g;
        EXPECT_EQ(it->run.content, c.want);
        // "1.0 km" is six characters: x = L + 0.45705 H + l / 2.
        const float l = 0.0381f * kW;
        EXPECT_NEAR(it->run.position.x, l + 0.45705f * kH + 0.5f * l, 1e-3f);
    }
}

// Stored categories run the opposite way to their tags: 1 is CAT 4 and 4 is CAT 1, with 5 for HC.
// 0, 6 and 255 draw no tag.
TEST(CyberpunkBanner, CategoryTagOnlyForKnownCategoriesWhenSwitchedOn) {
    const struct {
        std::uint8_t cat;
        bool on;
        const char* tag;
    } cases[] = {{1, true, "CAT 4"}, {4, true, "CAT 1"},   {5, true, "HC"},    {0, true, nullptr},
                 {6, true, nullptr}, {255, true, nullptr}, {5, false, nullptr}};
    for (const auto& c : cases) {
        const auto f = draw(entry(3.0f, c.cat), c.on);
        const auto texts = f.ops_of<TextOp>();
        const bool has = std::any_of(texts.begin(), texts.end(), [&](auto& t) { return c.tag && t.run.content == c.tag; });
        EXPECT_EQ(has, c.tag != nullptr) << int(c.cat);
        // The tag brings the one stroke in this banner, so the stroke count shows that its outline
        // appears and disappears with the text.
        EXPECT_EQ(f.ops_of<StrokeOp>().size(), c.tag ? 1u : 0u) << int(c.cat);
    }
}

// Repeats are not held back, so two frames give two events. A missing, an empty and a drawn
// profile have separate messages, and only the drawn one reports a length.
TEST(ModernBanner, OneDebugEventPerDrawnFrameAboutTheProfile) {
    const std::string target = "corvanta::compositor::segment_overlay::components::banner::modern";
    struct Case {
        std::optional<std::vector<float>> profile;
        std::string message;
        std::string length;  // "<missing>" where the event has no length
    } cases[] = {
        {std::nullopt, "GRADIENT DEBUG: Banner draw_gradient_profile - no gradient_profile data", "<missing>"},
        {std::vector<float>{}, "GRADIENT DEBUG: Banner draw_gradient_profile - profile is empty", "<missing>"},
        {std::vector<float>{0, 1, 2, 3, 4}, "GRADIENT DEBUG: Banner drawing gradient profile", "5"},
    };
    for (const auto& c : cases) {
        test::LogCapture logs;
        for (int frame = 0; frame < 2; ++frame) {
            RecordingFrame f;
            modern::draw_modern_banner(f, graded(3.0f, c.profile), shown(), 0, 0, 1000, 100, 1.0f, true, {1, 0, 0, 1});
        }
        const auto events = logs.starting_with("GRADIENT DEBUG:");
        ASSERT_EQ(events.size(), 2u) << c.message;  // every drawn frame
        for (const auto& e : events) {
            EXPECT_EQ(e.message, c.message);
            EXPECT_EQ(e.level, log::Level::Debug);
            EXPECT_EQ(e.target, target);
            EXPECT_EQ(e.field("segment_name"), "Col");
            EXPECT_EQ(e.field("profile_len"), c.length);
        }
    }
    // The gradient look makes the same checks silently.
    test::LogCapture logs;
    RecordingFrame f;
    gradient::draw_gradient_banner(f, graded(3.0f, std::nullopt), shown(), 0, 0, 1000, 100, 1.0f, true,
                                   drawing::AccentPalette::from_accent({0.2f, 0.5f, 0.9f, 1.0f}));
    EXPECT_TRUE(logs.starting_with("GRADIENT DEBUG:").empty());
}

// Bars stand 11.9 + 4.76 = 16.66 apart and fill the width left by two margins and the corner cut:
// (1000 - 76.2 - 14) / 16.66 = 54.6, so 54 whole bars. F is the height of the profile area, 21.97.
TEST(CyberpunkBanner, ProfileBarsAndTheRampWithoutOne) {
    const float F = 0.169f * kH;
    const float pitch = 0.0119f * kW + 0.00476f * kW;
    const auto expected_bars = static_cast<std::size_t>(std::floor((kW - 2 * 0.0381f * kW - 0.1077f * kH) / pitch));
    // One sample and a flat profile both stand every bar at 0.2 F.
    for (const auto& profile : {std::vector<float>{4.0f}, std::vector<float>{2.0f, 2.0f, 2.0f}}) {
        const auto b = bars(draw(entry(3.0f, 0, profile)));
        ASSERT_EQ(b.size(), expected_bars);
        for (const auto& op : b) EXPECT_NEAR(height(op), 0.2f * F, 1e-3f);
    }
    // -0.5 is orange, -0.51 cyan; a span under a unit keeps its true scale.
    const auto split = bars(draw(entry(3.0f, 0, std::vector<float>{-0.5f, -0.51f})));
    // The front bar is the -0.5 sample. It lies 0.01 above the minimum and the span counts as one
    // unit, so it stands at 0.01 x 0.8 + 0.2 = 0.208 F and not at full height.
    EXPECT_EQ(split.front().colour.r, 1.0f);
    EXPECT_NEAR(height(split.front()), (0.01f * 0.8f + 0.2f) * F, 1e-3f);
    // Not-a-number samples never make a broken bar.
    for (const auto& op : bars(draw(entry(3.0f, 0, std::vector<float>{NAN, 1.0f, NAN})))) EXPECT_TRUE(std::isfinite(height(op)));
    // Without a profile: -8 % gives cyan bars falling from 0.52 F.
    const auto down = bars(draw(entry(-8.0f)));
    ASSERT_EQ(down.size(), expected_bars);
    // The 0.52 agrees with 0.2 + 0.8 x 8 / 20, a ramp that is full at a grade of 20.
    EXPECT_NEAR(height(down.front()), 0.52f * F, 1e-3f);
    EXPECT_LT(height(down.back()), height(down.front()));
    EXPECT_EQ(down.front().colour.g, 0.83f);
    // Opaque from the first bar: faded in from 0.3 the profile sank into the card over sky and snow.
    EXPECT_NEAR(down.front().colour.a, 1.0f, 1e-6f);
    // 20 and 35 % share the full ramp; 0 % is a flat orange row.
    EXPECT_NEAR(height(bars(draw(entry(35.0f))).back()), height(bars(draw(entry(20.0f))).back()), 1e-4f);
    for (const auto& op : bars(draw(entry(0.0f)))) EXPECT_NEAR(height(op), 0.2f * F, 1e-3f);
}

// A strip too short for one dash draws nothing, and a negative width is treated the same way.
TEST(CyberpunkBanner, NarrowStripsDrawNoDashesOrBars) {
    RecordingFrame f;
    draw_dash_row(f, 0, 0, 0.019f * kW, kW, 1.0f, {1, 0, 0, 1});
    EXPECT_TRUE(f.ops().empty());
    draw_dash_row(f, 0, 0, -5.0f, kW, 1.0f, {1, 0, 0, 1});
    EXPECT_TRUE(f.ops().empty());
    // The frame is still empty after the calls above, so both operations counted next belong to
    // this call. Each dash has an alpha of 0.4 x 0.5 = 0.2.
    draw_dash_row(f, 0, 0, 0.04f * kW, kW, 0.5f, {1, 0, 0, 0.4f});
    // Two dashes fit, each at the row's colour times its opacity.
    ASSERT_EQ(f.ops().size(), 2u);
    const auto dashes = f.ops_of<FillOp>();
    ASSERT_EQ(dashes.size(), 2u);
    for (const auto& d : dashes) EXPECT_FLOAT_EQ(d.colour.a, 0.2f);
}

TEST(CyberpunkBackdrop, CutCornersAndAccentStrip) {
    RecordingFrame f;
    draw_cyberpunk_banner_backdrop(f, {10, 20, 420, 130}, 0.5f);
    const auto fills = f.ops_of<FillOp>();
    ASSERT_EQ(fills.size(), 3u);
    const float c = 0.1077f * 130;
    EXPECT_NEAR(c, 14.0f, 0.01f);
    // Shapes are told apart by their horizontal extent, so the test does not depend on the order
    // of the three fills.
    const auto width_of = [](const FillOp& o) {
        float x0 = 1e30f, x1 = -1e30f;
        for (const auto p : o.path.points()) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        return x1 - x0;
    };
    // The panel spans the banner; the accent strip is the narrowest fill, on its left edge.
    const auto panel =
        std::find_if(fills.begin(), fills.end(), [&](const FillOp& o) { return std::fabs(width_of(o) - 420) < 1e-3f; });
    ASSERT_NE(panel, fills.end());
    const auto accent = *std::min_element(fills.begin(), fills.end(),
                                          [&](const FillOp& a, const FillOp& b) { return width_of(a) < width_of(b); });
    const auto pts = panel->path.points();
    // Clockwise from the top left, with the top-right and bottom-left corners cut by 14: (416, 20)
    // to (430, 34) and (24, 150) to (10, 136).
    const std::vector<drawing::PointF> want{{10, 20},   {10 + 420 - c, 20}, {430, 20 + c},
                                            {430, 150}, {10 + c, 150},      {10, 150 - c}};
    ASSERT_EQ(pts.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(pts[i].x, want[i].x, 1e-3f) << i;
        EXPECT_NEAR(pts[i].y, want[i].y, 1e-3f) << i;
    }
    EXPECT_FLOAT_EQ(panel->colour.a, 0.25f);
    EXPECT_FLOAT_EQ(accent.colour.a, 0.35f);
    const auto strip = accent.path.points();
    EXPECT_NEAR(strip.front().x, 10.0f, 1e-3f);
    const auto [top, bottom] = std::minmax_element(strip.begin(), strip.end(), [](auto& p, auto& q) { return p.y < q.y; });
    // The strip is 130 - 14 = 116 high, so it does not stick out past the cut at the bottom left.
    EXPECT_NEAR(bottom->y - top->y, 130 - c, 1e-3f);  // stops where the cut begins
}

}  // namespace
}  // namespace corvanta::compositor::segment_overlay::components::banner::cyberpunk
