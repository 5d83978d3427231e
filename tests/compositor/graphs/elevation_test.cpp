/*
 * Checks the elevation graph from its data to its drawing: sampling and cutting the line, thinning
 * its points, building paths, and the looks drawn from them. Small builders make lines with known
 * heights and gaps, and most drawing goes to a recording frame whose operations are then counted
 * or compared by outline, colour, width and text. One test renders real pixels, because it asks
 * which area stays empty. The expected numbers follow from the line's scale, the element's size
 * and the playhead.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/path_support.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/graphs/elevation_graph.h"
#include "compositor/graphs/elevation_profile.h"
#include "compositor/graphs/elevation_windowing.h"
#include "compositor/graphs/graph_paths.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/widgets/widget_test_support.h"

namespace corvanta::compositor::drawing::elevation {
namespace {

using drawing::testing::describe;

// Every stroke's outline, sorted: the pieces drawn, whatever their order.
std::vector<std::string> stroke_outlines(const RecordingFrame& f) {
    // Paths are compared as text, so the sort is alphabetical and not by position. Expected lists
    // have to be written in that order.
    std::vector<std::string> out;
    for (const auto& s : f.ops_of<StrokeOp>()) out.push_back(describe(s.path));
    std::sort(out.begin(), out.end());
    return out;
}
using telemetry::ElevationSparkline;
namespace win = windowing;

// Heights in the points are fractions between lo and hi, so with the defaults a y of 0.5 is 350 m.
// A break is the index of the first point after a gap.
ElevationSparkline line_of(std::vector<telemetry::SparkPoint> pts, std::vector<std::size_t> breaks = {}, double length = 50000.0,
                           double lo = 100.0, double hi = 600.0) {
    return ElevationSparkline{std::move(pts), std::move(breaks), lo, hi, length};
}

ElevationSparkline ramp(std::size_t n, double length = 50000.0) {
    std::vector<telemetry::SparkPoint> pts;
    for (std::size_t i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the last point at exactly 1. With n = 11 the points are 0.1
        // apart, which is 5 km of the default 50.
        const float x = static_cast<float>(i) / static_cast<float>(n - 1);
        pts.push_back({x, x});
    }
    return line_of(pts, {}, length);
}

TEST(ElevationWindowing, SampleAtInterpolatesAndTakesTheNearerSideOfAGap) {
    // The gap lies between 0.4 and 0.6. Inside it nothing is interpolated: 0.49 takes the left
    // height 0.4, and the midpoint 0.5 already takes the right height 1.0.
    const auto line = line_of({{0.0f, 0.0f}, {0.4f, 0.4f}, {0.6f, 1.0f}, {1.0f, 0.2f}}, {2});
    struct Row {
        float x;
        float y;
    };
    // The two ends behave differently. Before the first point its height is held, but past the
    // last one the final slope goes on: from 0.2 at x = 1, falling 2 per unit, x = 1.2 gives -0.2.
    for (const Row r : {Row{-1.0f, 0.0f}, Row{0.2f, 0.2f}, Row{0.4f, 0.4f}, Row{0.49f, 0.4f}, Row{0.5f, 1.0f}, Row{0.8f, 0.6f},
                        Row{1.2f, -0.2f}})
        EXPECT_NEAR(win::sample_at(line, r.x), r.y, 1e-5f) << r.x;
    EXPECT_EQ(win::sample_at(line_of({}), 0.5f), 0.0f);
    EXPECT_EQ(win::sample_at(line_of({{0.3f, 0.7f}}), 0.9f), 0.7f);
}

TEST(ElevationWindowing, WindowProfileRefusesWholeInvertedAndShortLines) {
    const auto line = ramp(11);
    // A window over the whole line yields no result, because there is nothing to cut. Callers have
    // to take the empty result as a normal outcome.
    EXPECT_FALSE(win::window_profile(line, 0.5f, 0.0f, 1.0f));
    EXPECT_FALSE(win::window_profile(line, 0.5f, 0.7f, 0.3f));
    EXPECT_FALSE(win::window_profile(ramp(1), 0.5f, 0.2f, 0.4f));
    // A window of zero width is still accepted. It gives two points at the same height, 100 + 0.5
    // * 500 = 350 m, with equal minimum and maximum, and its playhead is put in the middle.
    const auto flat = win::window_profile(line, 0.3f, 0.5f, 0.5f);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->line.points.size(), 2u);
    EXPECT_EQ(flat->playhead, 0.5f);
    EXPECT_NEAR(flat->line.min_value, 350.0, 1e-3);
    EXPECT_EQ(flat->line.min_value, flat->line.max_value);
}

TEST(ElevationWindowing, WindowKeepsGapsAndFitsAFlatStretchToFiftyMetres) {
    // A flat run at y 0.5 with one gap inside the window; the line spans 500 m of elevation.
    std::vector<telemetry::SparkPoint> pts;
    for (int i = 0; i <= 10; ++i) pts.push_back({static_cast<float>(i) / 10.0f, i < 5 ? 0.5f : 0.52f});
    // The extremes sit outside the window, so they must not influence the height range fitted to
    // it.
    pts.front().y = 0.0f;
    pts.back().y = 1.0f;
    const auto line = line_of(pts, {5});
    const auto w = win::window_profile_at(line, 0.5f, 0.25f, 0.75f, 1000.0);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->line.points.size(), 2u + 5u);  // 0.3 .. 0.7 plus the two ends
    // The cut's left end takes index 0, followed by the points at 0.3 and 0.4. Source point 5, the
    // first after the gap, therefore becomes index 3.
    EXPECT_EQ(w->line.breaks, std::vector<std::size_t>{3});
    // The window really climbs from 0.5 to 0.52, which is 10 m of the line's 500. The range is
    // widened to 50 m so that small bumps do not fill the graph.
    EXPECT_NEAR(w->line.max_value - w->line.min_value, 50.0, 1e-3);
    EXPECT_NEAR(w->playhead, 0.5f, 1e-6f);
    // The length of the cut is the one passed in, not one worked out from the source line.
    EXPECT_EQ(w->line.distance_scale, 1000.0);
    // No source point inside: exactly the two ends.
    EXPECT_EQ(win::window_profile_at(ramp(3), 0.1f, 0.1f, 0.2f, 10.0)->line.points.size(), 2u);
}

TEST(ElevationWindowing, DownsampleSizesRadiiAndGaps) {
    // Short lines come back unchanged, as the 30 points below do too, while 100 points are thinned
    // to 56 with both ends kept.
    EXPECT_EQ(win::downsample_profile(ramp(7)).points, ramp(7).points);
    const auto d100 = win::downsample_profile(ramp(100));
    ASSERT_EQ(d100.points.size(), 56u);
    EXPECT_EQ(d100.points.front().x, 0.0f);
    EXPECT_EQ(d100.points.back().x, 1.0f);
    EXPECT_EQ(win::downsample_profile(ramp(30)).points.size(), 30u);
    auto gapped = ramp(100);
    gapped.breaks = {50};
    const auto d = win::downsample_profile(gapped);
    ASSERT_EQ(d.breaks.size(), 1u);
    // Thinning renumbers the points, so the break is checked by position: it must still mark the
    // first point at or after the far side of the gap, with the point before it on the near side.
    EXPECT_GE(d.points[d.breaks[0]].x, gapped.points[50].x);
    EXPECT_LT(d.points[d.breaks[0] - 1].x, gapped.points[50].x);
}

TEST(GraphPaths, GradientFillSliceAndDegenerateInputs) {
    const auto line = ramp(3);
    // Two steps sample the line at 0, 0.5 and 1. Screen y grows downwards, so height 0 lies at 100
    // and height 1 at 0.
    EXPECT_EQ(describe(gradient_fill_path(line, 0, 100, 0, 100, 0.0f, 1.0f, 2, 1.0f, 0.5f)),
              "M 0 100 L 0 100 L 50 50 L 100 0 L 100 100 Z");
    // A large gain pushes every height to the top or the bottom.
    EXPECT_EQ(describe(gradient_fill_path(line, 0, 100, 0, 100, 0.0f, 1.0f, 2, 100.0f, 0.4f)),
              "M 0 100 L 0 100 L 50 0 L 100 0 L 100 100 Z");
    // A negative step count adds no samples and leaves just the base line, closed.
    EXPECT_EQ(describe(gradient_fill_path(line, 0, 100, 0, 100, 0.0f, 1.0f, -1, 1.0f, 0.5f)), "M 0 100 L 100 100 Z");
    // An empty profile gives an empty line path, but the area path still closes along its base, so
    // the two cannot be tested for emptiness in the same way.
    EXPECT_TRUE(profile_line_path({}, 0, 10, 0, 10).empty());
    EXPECT_EQ(describe(profile_area_path({}, 0, 0, 10, 10)), "M 0 10 L 10 10 Z");
}

TEST(ElevationProfile, ScaledHeightExaggeratesAboutThePivot) {
    // The distance from the pivot is multiplied, then the result is held within 0 to 1: 0.5 + 0.1
    // * 2 = 0.7, while 0.9 would become 1.3 and stops at 1. A NaN height turns into 0, so it
    // cannot reach a path.
    EXPECT_FLOAT_EQ(scaled_height(0.6f, 0.5f, 2.0f), 0.7f);
    EXPECT_FLOAT_EQ(scaled_height(0.9f, 0.5f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(scaled_height(std::nanf(""), 0.5f, 1.0f), 0.0f);
}

TEST(ElevationProfile, SplitAtAGapLeavesNoPieceThroughIt) {
    const auto line = line_of({{0.0f, 0.0f}, {0.2f, 0.0f}, {0.4f, 0.0f}, {0.6f, 0.0f}, {1.0f, 0.0f}}, {3});
    RecordingFrame f;
    profile_path(f, line, {0, 0, 100, 100}, {1, 1, 1, 1}, 2.0f, 1.0f, 0.0f, ProfileSplit{0.5f, {1, 0, 0, 1}});
    // The split at 0.5 falls inside the gap between 0.4 and 0.6. No point is made up there: the
    // first colour ends at 40 and the second starts at 60.
    EXPECT_EQ(stroke_outlines(f), (std::vector<std::string>{"M 0 100 L 20 100 L 40 100", "M 60 100 L 100 100"}));
    // Without a gap the split point joins both parts.
    RecordingFrame g;
    profile_path(g, line_of(line.points), {0, 0, 100, 100}, {1, 1, 1, 1}, 2.0f, 1.0f, 0.0f, ProfileSplit{0.5f, {1, 0, 0, 1}});
    // Here the line is continuous, so a point is interpolated at the split and shared by both
    // strokes, which leaves no hole between the colours.
    EXPECT_EQ(stroke_outlines(g),
              (std::vector<std::string>{"M 0 100 L 20 100 L 40 100 L 50 100", "M 50 100 L 60 100 L 100 100"}));
}

TEST(ElevationProfile, MarkerLabelsInTheRiderUnits) {
    const auto line = ramp(3);
    telemetry::TelemetryPoint sample;
    // 1234.4 m is 4049.9 ft, so the expected 4050 shows that feet are rounded after the conversion
    // and not cut off.
    sample.elevation_m = 1234.4;
    for (const auto& [imperial, label] : {std::pair{false, "1234 m"}, std::pair{true, "4050 ft"}}) {
        RecordingFrame f;
        draw_gradient_fill_marker(f, {0, 0, 100, 100}, line, {0, 0, 100, 100}, 0.5f, sample, 1.0f, {}, imperial, 1.0f, 0.5f);
        EXPECT_EQ(drawing::testing::texts(f), std::vector<std::string>{label});
    }
    // At a playhead of 0 neither the marker nor its label is drawn.
    RecordingFrame none;
    draw_gradient_fill_marker(none, {0, 0, 100, 100}, line, {0, 0, 100, 100}, 0.0f, sample, 1.0f, {}, false, 1.0f, 0.5f);
    EXPECT_TRUE(none.ops().empty());
}

// The arguments keep plain pointers to the line and the context, so both must outlive the returned
// value. A temporary must not be passed for either.
ElevationGraphArgs args_for(const ElevationSparkline* line, float progress, const ElementStyleContext& ctx) {
    ElevationGraphArgs a;
    a.rect = {0, 0, 400, 100};
    a.profile = line;
    a.progress = progress;
    a.context = &ctx;
    return a;
}

TEST(ElevationGraph, ViewWindowAroundThePlayhead) {
    const auto line = ramp(501);  // 50 km
    const ElementStyleContext ctx;
    struct Row {
        style::ElevationViewRange range;
        bool imperial;
        float progress;
        float start;
        float end;
        float playhead;
    };
    using enum style::ElevationViewRange;
    // Of 50 km, 1 km is 0.02, so the window runs from 0.5 - 0.25 * 0.02 to 0.515. Near the ends it
    // slides instead of shrinking: 5 km at 0.01 would start at -0.015, so it starts at 0 and the
    // playhead lands at 0.01 / 0.1 = 0.1. In imperial units the 1 km setting means one mile,
    // 0.0321869 of the line.
    const Row rows[] = {
        {Window1km, false, 0.5f, 0.495f, 0.515f, 0.25f},
        {Window5km, false, 0.01f, 0.0f, 0.1f, 0.1f},
        {Window5km, false, 0.99f, 0.9f, 1.0f, 0.9f},
        {Window1km, true, 0.5f, 0.5f - 0.25f * 0.0321869f, 0.5f + 0.75f * 0.0321869f, 0.25f},
    };
    for (const auto& r : rows) {
        auto a = args_for(&line, r.progress, ctx);
        a.view_range = r.range;
        a.imperial = r.imperial;
        const auto shown = shown_profile(a);
        // A cut line is a new one held by the result. When the whole ride fits, as in the last
        // case, nothing is owned and the caller's line is used.
        ASSERT_TRUE(shown.owned);
        EXPECT_NEAR(shown.progress, r.playhead, 1e-4f);
        EXPECT_NEAR(shown.line->distance_scale, (r.end - r.start) * 50000.0, 1.0);
    }
    // A 8 km ride fits a 10 km window whole.
    const auto short_ride = ramp(11, 8000.0);
    auto a = args_for(&short_ride, 0.5f, ctx);
    a.view_range = Window10km;
    EXPECT_FALSE(shown_profile(a).owned);
}

TEST(ElevationGraph, TrimWithoutARangeShowsNoDataAndTinyRectsDrawNothing) {
    const auto line = ramp(11);
    const ElementStyleContext ctx;
    layout::OverlayElement e;
    // Trimming is asked for but the arguments carry no usable range. The graph then shows its
    // message instead of quietly drawing the whole ride.
    e.style.elevation_trim_to_clip = true;
    auto a = args_for(&line, 0.5f, ctx);
    a.element = &e;
    RecordingFrame f;
    draw_elevation_graph(f, a);
    EXPECT_EQ(drawing::testing::texts(f), std::vector<std::string>{"No elevation data"});

    // These two styles record no operations through this call, not even a message.
    for (const auto style : {style::ElevationGraphStyle::Apex, style::ElevationGraphStyle::Anime}) {
        RecordingFrame g;
        auto b = args_for(&line, 0.5f, ctx);
        b.style = style;
        draw_elevation_graph(g, b);
        EXPECT_TRUE(g.ops().empty());
    }
    RecordingFrame tiny;
    auto c = args_for(&line, 0.5f, ctx);
    // A width below one pixel ends the drawing before anything is recorded.
    c.rect = {0, 0, 0.5f, 100};
    draw_elevation_graph(tiny, c);
    EXPECT_TRUE(tiny.ops().empty());
}

TEST(ElevationGraph, GradientFillBandsFadeBehindThePlayhead) {
    const auto line = ramp(11);
    const ElementStyleContext ctx;
    // At progress 0 the whole profile lies ahead and has weight 0.4; at 1 it has been passed and
    // has 0.2. With the opacity of 0.5 the recorded alphas are 0.2 and 0.1.
    for (const auto& [progress, alpha] : {std::pair{0.0f, 0.4f}, std::pair{1.0f, 0.2f}}) {
        auto a = args_for(&line, progress, ctx);
        a.style = style::ElevationGraphStyle::GradientFill;
        a.opacity = 0.5f;
        a.dark_background = false;
        RecordingFrame f;
        draw_elevation_graph(f, a);
        // Every band carries the weight of its side of the playhead; none the other side's.
        const auto fills = f.ops_of<FillOp>();
        const auto weighted = [&](float w) {
            return std::count_if(fills.begin(), fills.end(),
                                 [&](const FillOp& o) { return std::fabs(o.colour.a - w * 0.5f) < 1e-6f; });
        };
        EXPECT_GE(weighted(alpha), 20) << progress;
        // 0.6 - alpha turns 0.4 into 0.2 and back, so this looks for the weight of the other side.
        EXPECT_EQ(weighted(0.6f - alpha), 0) << progress;
    }
}

TEST(ElevationGraph, ModernMessagesAndMarker) {
    const ElementStyleContext ctx;
    RecordingFrame none;
    // A missing profile has its own message, different from the one for a line without usable
    // data.
    draw_elevation_graph(none, args_for(nullptr, 0.5f, ctx));
    EXPECT_EQ(drawing::testing::texts(none), std::vector<std::string>{"Load telemetry"});

    const auto line = ramp(11);
    RecordingFrame f;
    draw_elevation_graph(f, args_for(&line, 1.0f, ctx));
    // The marker, a white core on an accent disc, sits on the plot's right edge: 400 - 0.05 * 400.
    const auto core = drawing::testing::fills_coloured(f, {1, 1, 1, 1});
    ASSERT_EQ(core.size(), 1u);
    const PointF c = drawing::testing::centre(drawing::testing::bounds(core[0].path));
    EXPECT_NEAR(c.x, 380.0f, 1e-3f);
    // The disc and its core must share one centre, so exactly two fills are found there.
    EXPECT_EQ(drawing::testing::fills_centred_at(f, c).size(), 2u);
    // A wide, low element keeps a plot height of 0 rather than a negative one.
    RecordingFrame flat;
    auto a = args_for(&line, 0.5f, ctx);
    a.rect = {0, 0, 2000, 50};
    draw_elevation_graph(flat, a);
    for (const auto& s : flat.ops_of<StrokeOp>())
        for (const auto& p : s.path.points()) EXPECT_TRUE(std::isfinite(p.y));
}

}  // namespace
}  // namespace corvanta::compositor::drawing::elevation

namespace corvanta::compositor::drawing::elevation {
namespace {

// Like the graph arguments, the look stores pointers to the line and the context, which must live
// until the drawing is done. The sample stays unset, so a test of the reading has to supply one.
ElevationLook look_of(const telemetry::ElevationSparkline* line, float w, float h, float playhead,
                      const ElementStyleContext& ctx) {
    ElevationLook l;
    l.rect = {0, 0, w, h};
    l.line = line;
    l.playhead = playhead;
    l.context = &ctx;
    l.dark_background = false;
    return l;
}

std::size_t fills(const RecordingFrame& f) { return f.ops_of<FillOp>().size(); }

TEST(ElevationLooks, RaceBroadcastColumnsAndGradeColours) {
    const auto line = ramp(101);
    const ElementStyleContext ctx;
    // The number of columns depends on the width, while the five other fills stay the same. That
    // keeps the sum valid for both sizes.
    for (const auto& [w, columns] : {std::pair{2800.0f, 32u}, std::pair{300.0f, 12u}}) {
        RecordingFrame f;
        draw_race_broadcast(f, look_of(&line, w, 200, 0.5f, ctx));
        // Columns, three playhead discs, the callout's pointer and box.
        EXPECT_EQ(fills(f), columns + 3u + 2u) << w;
    }
    const Rgba mid = grade_colour(1.5f), a = grade_colour(0.0f), b = grade_colour(3.0f);
    // Grade colours are blended between fixed stops: 1.5 % lies halfway between the stops at 0 and
    // 3 %. Outside -5 to 15 % the end colours are held.
    EXPECT_NEAR(mid.r, (a.r + b.r) / 2.0f, 1e-6f);
    EXPECT_EQ(grade_colour(-7.0f), grade_colour(-5.0f));
    EXPECT_EQ(grade_colour(20.0f), grade_colour(15.0f));
    telemetry::TelemetryPoint sample;
    sample.gradient_pct = 6.04;
    auto l = look_of(&line, 300, 200, 0.5f, ctx);
    l.sample = &sample;
    RecordingFrame f;
    draw_race_broadcast(f, l);
    EXPECT_EQ(testing::run_of(f, "6.0%").font.weight, FontWeight::SemiBold);
    auto zero = line;
    // The points are still there, but a line without length is treated as having no data.
    zero.distance_scale = 0.0;
    RecordingFrame g;
    draw_race_broadcast(g, look_of(&zero, 300, 200, 0.5f, ctx));
    EXPECT_EQ(drawing::testing::texts(g), std::vector<std::string>{"No elevation data"});
}

TEST(ElevationLooks, CyberpunkBarsByPlayhead) {
    const auto line = ramp(11);
    const ElementStyleContext ctx;
    // h 100: bar 5 wide, pitch 8.5; 0.94 w / 8.5 = 20 bars at w = 180.85.
    RecordingFrame f;
    draw_cyberpunk(f, look_of(&line, 181, 100, 0.5f, ctx));
    // The fills are sorted by position, so the indices below count bars from the left whatever the
    // order of drawing.
    const auto bars = drawing::testing::left_to_right(f.ops_of<FillOp>());
    ASSERT_EQ(bars.size(), 20u);  // the count is the behaviour: as many as the width holds
    // Left of the playhead in the grade's colours, the last one in the accent; past it unlit.
    EXPECT_EQ(bars[9].colour, (Rgba{0.722f, 0.714f, 0.69f, 1.0f}));
    // With 20 bars and the playhead at 0.5, bar 0.5 * 20 = 10 is the one at the playhead. Bar 9
    // has been passed and bar 11 is still ahead.
    EXPECT_EQ(bars[10].colour, (Rgba{0.769f, 0.314f, 0.188f, 1.0f}));
    EXPECT_EQ(bars[11].colour, (Rgba{1, 1, 1, 0.15f}));
    // A single point is too short for a profile, so the panel writes its message and its title
    // instead of bars.
    const auto one = ramp(1);
    RecordingFrame g;
    draw_cyberpunk(g, look_of(&one, 181, 100, 0.5f, ctx));
    EXPECT_EQ(testing::texts(g), (std::vector<std::string>{"NO DATA", "ELEVATION"}));
}

TEST(ElevationLooks, LedElevationTextInBothUnits) {
    const auto line = ramp(11);
    const ElementStyleContext ctx;
    telemetry::TelemetryPoint sample;
    sample.elevation_m = 1234.5;
    // Metres show 1234 for 1234.5, so the half is not rounded up. The feet come from the unrounded
    // value: 1234.5 * 3.28084 = 4050.2.
    for (const auto& [imperial, text] : {std::pair{false, "1234m"}, std::pair{true, "4050ft"}}) {
        auto l = look_of(&line, 300, 100, 0.5f, ctx);
        l.sample = &sample;
        l.imperial = imperial;
        RecordingFrame f;
        draw_segmented_led(f, l);
        EXPECT_EQ(testing::texts(f), (std::vector<std::string>{"ELEV", text}));
    }
}

// A panel as wide as an upright frame cannot grow for its texts: the reading stays whole and the
// title shortens or gives way rather than being drawn over it.
TEST(ElevationLooks, APanelAsWideAsAnUprightFrameKeepsItsTitleOffTheReading) {
    const auto line = ramp(11);
    const ElementStyleContext ctx;
    telemetry::TelemetryPoint sample;
    sample.elevation_m = 1234.0;
    // Gives the horizontal extent of a text from its anchor and alignment: a right-aligned run at
    // 200 with a width of 60 covers 140 to 200. A text that cannot be laid out counts as having no
    // width.
    const auto span = [](const TextRun& run) {
        const auto laid = text::layout_text(run);
        const float w = laid ? laid->width : 0.0f;
        const float left = run.h_align == HAlign::Left    ? run.position.x
                           : run.h_align == HAlign::Right ? run.position.x - w
                                                          : run.position.x - 0.5f * w;
        return std::pair{left, left + w};
    };
    using Draw = void (*)(DrawTarget&, const ElevationLook&);
    const struct {
        const char* look;
        Draw draw;
        float height;
        std::vector<std::string> texts;  // what stays of the title and the reading
    } cases[] = {
        {"cyberpunk", draw_cyberpunk, 400, {"1234", "m", "ELEVATION"}},
        {"cyberpunk", draw_cyberpunk, 1300, {"1234", "m", "ELEV"}},
        {"cyberpunk", draw_cyberpunk, 1600, {"1234", "m", "ELEV"}},
        {"led", draw_segmented_led, 400, {"ELEV", "1234m"}},
        {"led", draw_segmented_led, 1600, {"1234m"}},
    };
    for (const auto& c : cases) {
        auto l = look_of(&line, 1080, c.height, 0.5f, ctx);
        // Keeps the panel's bottom edge at 1900 in the 1920 high frame, so a taller panel grows
        // upwards.
        l.rect.y = 1900.0f - c.height;
        l.sample = &sample;
        RecordingFrame f({1080, 1920});
        draw_legibly(f, overlay_legibility({1080, 1920}, 1.0f), [&](DrawTarget& t) { c.draw(t, l); });
        // The list is compared in drawing order, which differs between the looks: one draws the
        // reading first, the other the title. At 1600 the second look drops its title altogether.
        EXPECT_EQ(testing::texts(f), c.texts) << c.look << " " << c.height;
        const auto runs = f.ops_of<TextOp>();
        for (std::size_t i = 0; i < runs.size(); ++i)
            for (std::size_t j = i + 1; j < runs.size(); ++j) {
                const auto [a0, a1] = span(runs[i].run);
                const auto [b0, b1] = span(runs[j].run);
                // Only horizontal extents are compared, and edges may touch. Two texts above one
                // another would also count as a clash, so the texts have to stand side by side.
                EXPECT_TRUE(a1 <= b0 || b1 <= a0)
                    << c.look << " " << c.height << ": " << runs[i].run.content << " over " << runs[j].run.content;
            }
    }
}

TEST(ElevationLooks, RetroPixelAndVoxelLuxeGeometry) {
    const auto line = ramp(11);
    const ElementStyleContext ctx;
    RecordingFrame f;
    draw_retro_pixel(f, look_of(&line, 300, 100, 0.0f, ctx), {});
    EXPECT_EQ(fills(f), 50u * 3u);  // shadow, column and cap of 50 columns; no block at 0
    RecordingFrame g;
    draw_voxel_luxe(g, look_of(&line, 400, 100, 0.5f, ctx), {});
    const auto strokes = g.ops_of<StrokeOp>();
    ASSERT_EQ(strokes.size(), 1u + 3u * 2u);
    const auto has_width = [&](float w) {
        return std::any_of(strokes.begin(), strokes.end(), [&](const StrokeOp& s) { return s.stroke.width == w; });
    };
    // The exact widths are compared with ==, which works because these values have exact float
    // forms.
    for (const float w : {12.25f, 6.125f, 3.5f}) EXPECT_TRUE(has_width(w)) << w;
    // The marker: three discs about one centre, the smallest fill drawn.
    const auto fills_g = g.ops_of<FillOp>();
    const auto core = *std::min_element(fills_g.begin(), fills_g.end(), [](const FillOp& a, const FillOp& b) {
        return drawing::testing::bounds(a.path).w < drawing::testing::bounds(b.path).w;
    });
    // The marker is found through its smallest disc, then the other discs by their common centre.
    // This does not depend on when the marker is drawn.
    const auto discs = drawing::testing::fills_centred_at(g, drawing::testing::centre(drawing::testing::bounds(core.path)));
    ASSERT_EQ(discs.size(), 3u);
    std::vector<float> radii;
    for (const auto& d : discs) radii.push_back(drawing::testing::bounds(d.path).w / 2);
    std::sort(radii.begin(), radii.end());
    EXPECT_NEAR(radii.back() - radii.front(), 7.75f - 2.6f, 0.01f);
    layout::OverlayElement e;
    // A colour that cannot be parsed falls back to the default for that part.
    e.style.voxel_luxe_rim_color = "not a colour";
    EXPECT_EQ(voxel_luxe_colors(&e).rim, VoxelLuxeElevationColors{}.rim);
}

// Both looks carry their value as a GPU readout in the element's top-left 56 % x 44 %: the
// profile, its line and the rider's marker keep out of it even where the route starts at its top.
TEST(ElevationLooks, RetroPixelAndVoxelLuxeKeepTheirGraphUnderTheReadout) {
    std::vector<telemetry::SparkPoint> pts;
    // The route falls from full height to 0, so its highest part lies on the left, just where the
    // readout sits. A playhead of 0.1 puts the marker there too.
    for (int i = 0; i <= 40; ++i) pts.push_back({i / 40.0f, 1.0f - i / 40.0f});
    const auto line = line_of(pts);
    const ElementStyleContext ctx;
    constexpr int W = 600, H = 200;
    for (const bool retro : {true, false}) {
        SCOPED_TRACE(retro ? "retro pixel" : "voxel luxe");
        auto frame = ExportFrame::create(W, H);
        ASSERT_TRUE(frame);
        const auto look = look_of(&line, W, H, 0.1f, ctx);
        if (retro)
            draw_retro_pixel(*frame, look, {});
        else
            draw_voxel_luxe(*frame, look, {});
        const auto px = frame->pixels();
        int inside = 0, anywhere = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Rows are stride bytes apart and a pixel takes four bytes, the last of them read
                // as its alpha. The limit of 128 skips soft edges and faint fills.
                const bool solid = px.data[std::size_t(y) * px.stride + std::size_t(x) * 4 + 3] > 128;
                anywhere += solid;
                // For this frame the readout area is x below 336 and y below 88.
                inside += solid && x < 0.56 * W && y < 0.44 * H;
            }
        // Without this check a frame left empty would pass the next one.
        EXPECT_GT(anywhere, 1000) << "the graph is drawn";
        EXPECT_EQ(inside, 0);
    }
}

TEST(ElevationLooks, MinimalOutlineAddsToLineAndDot) {
    const auto line = ramp(11);
    ElementStyleContext ctx;
    auto graph = std::make_shared<minimal_text::MinimalElevationGraphStyle>();
    graph->outline_enabled = true;
    graph->outline_width = 2.0f;
    // The context shares the style object, so setting the outline width to 0 further down reaches
    // the second drawing without assigning it again.
    ctx.minimal_elevation_graph = graph;
    RecordingFrame f;
    draw_minimal(f, look_of(&line, 400, 440, 0.5f, ctx));
    const auto strokes = f.ops_of<StrokeOp>();
    ASSERT_EQ(strokes.size(), 2u);  // the line and its outline
    const auto [thin, wide] = std::minmax_element(
        strokes.begin(), strokes.end(), [](const StrokeOp& a, const StrokeOp& b) { return a.stroke.width < b.stroke.width; });
    // The outline adds 4 on each side of the line, twice the configured width of 2 at this element
    // size.
    EXPECT_FLOAT_EQ(wide->stroke.width - thin->stroke.width, 8.0f);
    EXPECT_EQ(wide->path, thin->path);
    // A lower index means drawn earlier. If the wider stroke came second, it would cover the line.
    EXPECT_LT(drawing::testing::draw_index(f, *wide), drawing::testing::draw_index(f, *thin));  // the outline beneath
    graph->outline_width = 0.0f;
    RecordingFrame g;
    draw_minimal(g, look_of(&line, 400, 440, 0.5f, ctx));
    // A width of 0 removes the outline stroke even though the outline is still enabled.
    EXPECT_EQ(g.ops_of<StrokeOp>().size(), 1u);
}

}  // namespace
}  // namespace corvanta::compositor::drawing::elevation
