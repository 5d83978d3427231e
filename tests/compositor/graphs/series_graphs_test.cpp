/*
 * Draws the power, heart rate and speed graphs from tiny hand-made series and checks what comes
 * out. Most tests draw into a RecordingFrame and then query the recorded fills, strokes and texts;
 * small geometric predicates tell a baseline from a tick or a backdrop, since the operations carry
 * no names. One test renders real pixels instead and compares a run of frames with frames drawn
 * afresh. The argument structs hold plain pointers to the series, the context and the sample, so
 * these locals must outlive each draw call, and a change to a series is seen by the next draw
 * through the same arguments.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "compositor/widgets/widget_test_support.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/kept_layer_support.h"
#include "compositor/drawing/pixel_support.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/graphs/graph_paths.h"
#include "compositor/graphs/hr_graph.h"
#include "compositor/graphs/power_graph.h"
#include "compositor/graphs/speed_graph.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::bounds;
using testing::texts;

// The fill furthest left (the first column of a plot).
FillOp leftmost(const std::vector<FillOp>& fills) {
    // The list must not be empty, since the result of min_element is dereferenced at once. When
    // several fills start at the same x, the one drawn first is returned.
    return *std::min_element(fills.begin(), fills.end(),
                             [](const FillOp& a, const FillOp& b) { return bounds(a.path).x < bounds(b.path).x; });
}

// Both tests want exactly two points and compare coordinates without tolerance. A flat line of
// three or more points therefore counts as neither level nor upright.
bool level(const StrokeOp& s) { return s.path.points().size() == 2 && s.path.points()[0].y == s.path.points()[1].y; }
bool upright(const StrokeOp& s) { return s.path.points().size() == 2 && s.path.points()[0].x == s.path.points()[1].x; }

// True when the operation covers the whole rectangle: a backdrop or its rim.
bool covers(const DrawOp& op, RectF r) {
    // Stays null for operations other than fills and strokes, such as texts and images, which then
    // do not count as covering.
    const Path* p = nullptr;
    if (const auto* o = std::get_if<FillOp>(&op)) p = &o->path;
    if (const auto* o = std::get_if<StrokeOp>(&op)) p = &o->path;
    if (!p) return false;
    const RectF b = bounds(*p);
    // Compares bounding boxes with a thousandth of a pixel of slack, so a panel with rounded
    // corners still counts as covering the rectangle.
    return b.x <= r.x + 1e-3f && b.y <= r.y + 1e-3f && b.x + b.w >= r.x + r.w - 1e-3f && b.y + b.h >= r.y + r.h - 1e-3f;
}

// Height and watts of a point are given separately and nothing ties them together, so a test can
// put 212 W at height 0. Without an FTP the reference stays empty.
telemetry::PowerSparkline power_line(std::vector<telemetry::PowerSparkPoint> pts, std::optional<std::uint16_t> ftp) {
    telemetry::PowerSparkline s;
    s.points = std::move(pts);
    s.reference = ftp;
    return s;
}

TEST(PowerZones, SampleAtAndZoneBounds) {
    namespace z = power_graph::zones;
    // The last two points lie 0.00005 apart, which is the near-zero segment that interpolation
    // must not divide by.
    const std::vector<telemetry::PowerSparkPoint> pts{{0.0f, 0.0f, 200}, {0.5f, 1.0f, 301}, {0.50005f, 0.2f, 90}};
    // Halfway between 200 W and 301 W is 250.5 W; the expected 250 pins that it is not rounded up.
    // The rows below pin the ends: a place before the first point or NaN gives the first sample, a
    // place past the last point gives the last.
    EXPECT_EQ(z::sample_at(pts, 0.25f).watts, 250);
    EXPECT_EQ(z::sample_at(pts, -1.0f).watts, 200);
    EXPECT_EQ(z::sample_at(pts, std::nanf("")).watts, 200);
    EXPECT_EQ(z::sample_at(pts, 2.0f).watts, 90);
    EXPECT_EQ(z::sample_at(pts, 0.50002f).watts, 301);  // closer than 0.0001: the earlier point
    // An empty series gives a zero sample and must not read a first point.
    EXPECT_EQ(z::sample_at({}, 0.5f), (z::PowerSample{0, 0.0f}));
    struct Row {
        float percent;
        std::string_view name;
    };
    // A zone includes its lower bound: 54.99 % is still Recovery, 55 % is Endurance, and 150 %
    // already belongs to Sprint.
    for (const Row r : {Row{54.99f, "Recovery"}, Row{55.0f, "Endurance"}, Row{149.99f, "Anaerobic"}, Row{150.0f, "Sprint"}})
        EXPECT_EQ(z::POWER_ZONES[z::zone_for_percent(r.percent)].name, r.name) << r.percent;
}

// Takes the arguments by value and overwrites rectangle, series and context, so the caller's
// struct stays unchanged and can be reused with another style.
power_graph::PowerGraphArgs power_args(const telemetry::PowerSparkline* s, power_graph::PowerGraphArgs a,
                                       const ElementStyleContext& ctx) {
    a.rect = {0, 0, 300, 100};
    a.series = s;
    a.context = &ctx;
    return a;
}

TEST(PowerGraph, ModernColoursColumnsByZoneAndPrefersTheSampleReadout) {
    const auto line = power_line({{0.0f, 0.0f, 100}, {1.0f, 1.0f, 300}}, 250);
    const ElementStyleContext ctx;
    telemetry::TelemetryPoint sample;
    // The series gives 200 W at progress 0.5, so a readout of 312 W can come from the sample
    // alone.
    sample.power_w = 312;
    power_graph::PowerGraphArgs a;
    a.progress = 0.5f;
    // The opacity multiplies the column's own alpha of 0.35, giving the 0.175 expected below.
    a.opacity = 0.5f;
    a.sample = &sample;
    RecordingFrame f;
    power_graph::draw_power_graph(f, power_args(&line, a, ctx));
    const auto fills = f.ops_of<FillOp>();
    // leftmost dereferences its result, so the test has to stop here when nothing was filled.
    ASSERT_FALSE(fills.empty());
    // The first column, at 100 W of a 250 W FTP, in the recovery grey.
    EXPECT_EQ(leftmost(fills).colour, (Rgba{0.6f, 0.6f, 0.6f, 0.35f * 0.5f}));
    EXPECT_EQ(texts(f), std::vector<std::string>{"312W"});
    // Minimal draws exactly what modern draws.
    RecordingFrame g;
    a.style = style::PowerGraphStyle::Minimal;
    power_graph::draw_power_graph(g, power_args(&line, a, ctx));
    // Compares the whole lists of operations, so order, colours and geometry must agree as well as
    // the texts.
    EXPECT_EQ(f.ops(), g.ops());
}

TEST(PowerGraph, MessagesMarkerEdgesAndEditorialTicks) {
    const ElementStyleContext ctx;
    const auto one = power_line({{0.0f, 0.0f, 100}}, 250);
    struct Row {
        style::PowerGraphStyle style;
        const telemetry::PowerSparkline* series;
        std::string text;
    };
    using enum style::PowerGraphStyle;
    // A single point cannot make a line, so it gets a message as a missing series does. The
    // wording depends on the style: for one point, gradient fill says there is no power data while
    // editorial asks for telemetry.
    for (const auto& r : {Row{Modern, nullptr, "Load telemetry"}, Row{GradientFill, &one, "No power data"},
                          Row{Editorial, &one, "Load telemetry"}}) {
        power_graph::PowerGraphArgs a;
        a.style = r.style;
        a.dark_background = false;
        RecordingFrame f;
        power_graph::draw_power_graph(f, power_args(r.series, a, ctx));
        EXPECT_EQ(texts(f), std::vector<std::string>{r.text});
    }
    // The two heights differ on purpose of the counts below: a line from height 0 to height 1 is
    // neither level nor upright, so it cannot be mistaken for the baseline or a tick.
    const auto line = power_line({{0.0f, 0.0f, 100}, {1.0f, 1.0f, 300}}, std::nullopt);
    power_graph::PowerGraphArgs a;
    a.style = Editorial;
    a.progress = 0.0f;
    RecordingFrame f;
    power_graph::draw_power_graph(f, power_args(&line, a, ctx));
    // Baseline, 17 ticks, the power line; no marker at progress 0.
    const auto strokes = f.ops_of<StrokeOp>();
    EXPECT_EQ(std::count_if(strokes.begin(), strokes.end(), level), 1);
    EXPECT_EQ(std::count_if(strokes.begin(), strokes.end(), upright), 17);  // the scale has seventeen ticks
    EXPECT_EQ(std::count_if(strokes.begin(), strokes.end(), [](const StrokeOp& s) { return !level(s) && !upright(s); }), 1);
    EXPECT_TRUE(f.ops_of<FillOp>().empty());
    // Gradient fill without an FTP: no zone label even with the zone switched on.
    a.style = GradientFill;
    // At progress 1 the readout takes the last point, 300 W.
    a.progress = 1.0f;
    RecordingFrame g;
    power_graph::draw_power_graph(g, power_args(&line, a, ctx));
    // The list is compared whole, so a zone label would show up as an extra entry. Without an FTP
    // there is no percentage from which to pick a zone.
    EXPECT_EQ(texts(g), (std::vector<std::string>{"300W", "300W"}));  // shadow and text
}

// The editorial scale and line are kept from frame to frame with their casing while the playhead
// moves over them: each frame gives, to the byte, what a thread drawing it for the first time gives,
// over a varied backdrop and over nothing, at a fade, on a scaled frame, with spikes whose miters
// reach past the plot.
TEST(PowerGraph, EditorialKeptScaleGivesThePixelsOfDrawingAfresh) {
    // One setting for the run of frames. The rectangle is in logical units; the scale enlarges the
    // frame's pixel size and is also set as its device scale.
    struct Case {
        const char* name;
        bool backdrop;
        float opacity;
        float scale;
        RectF rect;
        bool fades = false;  // out, a tenth a frame: the kept scale in another colour each frame
    };
    // The corners lie at fractions of a pixel, so kept content has to reproduce the same
    // antialiased edges. At scale 1.5 the corner 5.5 falls on device pixel 8.25.
    const Case cases[] = {
        {"over a backdrop", true, 1.0f, 1.0f, {30.4f, 150.7f, 400, 90}},
        {"over nothing", false, 1.0f, 1.0f, {30.4f, 150.7f, 400, 90}},
        {"faded on a scaled frame", true, 0.6f, 1.5f, {12.0f, 40.2f, 300, 60}},
        {"small, over nothing, scaled", false, 1.0f, 1.5f, {5.5f, 5.5f, 160, 24}},
        {"fading out over a backdrop", true, 1.0f, 1.0f, {30.4f, 150.7f, 400, 90}, true},
    };
    // A ride with sharp spikes and drops, and a flat stretch.
    std::vector<telemetry::PowerSparkPoint> pts;
    // Each 17th point goes to the top and each 11th to the bottom; at 0, which is both, the top
    // wins. Spikes at 102 and 119 and drops at 99 and 110 also interrupt the flat stretch after
    // 90.
    for (int i = 0; i <= 120; ++i) {
        const float x = static_cast<float>(i) / 120.0f;
        const float y = i % 17 == 0 ? 1.0f : i % 11 == 0 ? 0.0f : i > 90 ? 0.4f : 0.3f + 0.2f * std::sin(0.7f * i);
        // Heights from 0 to 1 become 100 to 400 W, well within 16 bits; the flat stretch at 0.4 is
        // 220 W.
        pts.push_back({x, y, static_cast<std::uint16_t>(100 + 300 * y)});
    }
    const auto line = power_line(pts, 250);
    const ElementStyleContext ctx;
    // The playhead creeps, jumps, stands, goes back and leaves.
    const float steps[] = {0.31f, 0.3103f, 0.3103f, 0.52f, 0.0f, 0.9f, 0.12f, 1.0f};
    constexpr std::uint32_t w = 480, h = 270;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Derived from the logical size of 480 by 270 in all cases, also where the frame has 720
        // by 405 device pixels.
        const Legibility legibility = overlay_legibility({w * 1.0f, h * 1.0f}, 1.0f);
        // Each call builds its own frame, so anything carried over between steps must be held
        // outside the frame. Progress and opacity are the two inputs that vary; all others come
        // from the case.
        const auto draw = [&](float progress, float opacity) {
            auto frame = ExportFrame::create(static_cast<std::uint32_t>(w * c.scale), static_cast<std::uint32_t>(h * c.scale));
            EXPECT_TRUE(frame);
            frame->set_device_scale(c.scale);
            frame->clear();
            // Without the backdrop the graph is drawn onto the cleared frame, so differences in
            // its alpha are not hidden by opaque pixels beneath.
            if (c.backdrop) testing::paint_varied(*frame);
            power_graph::PowerGraphArgs a;
            a.style = style::PowerGraphStyle::Editorial;
            a.rect = c.rect;
            a.series = &line;
            a.context = &ctx;
            a.progress = progress;
            a.opacity = opacity;
            draw_legibly(*frame, legibility, [&](DrawTarget& t) { power_graph::draw_power_graph(t, a); });
            return testing::copy_pixels(*frame);
        };
        testing::expect_each_step_as_drawn_afresh(steps, draw, c.opacity, c.fades, static_cast<std::uint32_t>(w * c.scale));
    }
}

TEST(GraphPaths, PowerLineNeverRisesAboveThePlot) {
    // 5000 W is far above the 1400 W scale: unclamped, 5000 / 1400 of a 50 px plot would put the
    // point about 179 px above the bottom.
    const std::vector<telemetry::PowerSparkPoint> pts{{0.0f, 0.0f, 0}, {1.0f, 1.0f, 5000}};
    for (const std::uint16_t scale : {std::uint16_t{0}, std::uint16_t{1400}}) {
        // The plot starts at y 10 and is 50 high, so its bottom is 60 and its top 10. The scale of
        // 0 must give the same finite places, with no division by zero.
        const auto p = power_graph::line_path(pts, scale, 0, 100, 10, 50);
        EXPECT_EQ(p.points()[0].y, 60.0f);
        EXPECT_EQ(p.points()[1].y, 10.0f);
    }
}

// Two rising points, 120 and 180 bpm at heights 0.2 and 0.8. An empty maximum means there is no
// reference for percentages.
telemetry::HeartRateSparkline hr_line(std::optional<std::uint8_t> max_hr) {
    telemetry::HeartRateSparkline s;
    s.points = {{0.0f, 0.2f, 120}, {1.0f, 0.8f, 180}};
    s.reference = max_hr;
    return s;
}

TEST(HeartRateGraph, SampleAtExtendsTheLastSegmentAndClampsBpm) {
    telemetry::HeartRateSparkline s;
    // The slope is 150 bpm per 0.5 of the width. At 1.0 the extended segment reaches 100 + 2 * 150
    // = 400 bpm, which is held at 255, the limit of eight bits, while the height runs on to 2.0
    // unclamped.
    s.points = {{0.0f, 0.0f, 100}, {0.5f, 1.0f, 250}};
    EXPECT_EQ(hr_graph::sample_at(s, 0.25f).bpm, 175);
    EXPECT_EQ(hr_graph::sample_at(s, 1.0f).bpm, 255);
    EXPECT_FLOAT_EQ(hr_graph::sample_at(s, 1.0f).value, 2.0f);
    EXPECT_EQ(hr_graph::sample_at({}, 0.3f), (hr_graph::HrSample{0, 0.0f}));
}

TEST(HeartRateGraph, ZoneTextsAtNinetyPercent) {
    auto line = hr_line(190);
    // Both points hold 171 bpm, so any progress reads the same value; 171 / 190 is 90 %, right on
    // the lower bound of Z5.
    line.points = {{0.0f, 0.5f, 171}, {1.0f, 0.5f, 171}};
    const ElementStyleContext ctx;
    hr_graph::HrGraphArgs a;
    a.rect = {0, 0, 300, 100};
    a.series = &line;
    a.progress = 0.5f;
    a.context = &ctx;
    a.style = style::HrGraphStyle::GradientFill;
    RecordingFrame f;
    hr_graph::draw_hr_graph(f, a);
    const auto t = texts(f);
    EXPECT_NE(std::find(t.begin(), t.end(), "Z5 VO2max"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "90% MHR"), t.end());
    // A sample heart rate changes the readout, not the zone.
    telemetry::TelemetryPoint sample;
    // 150 of 190 bpm is about 79 %, which would be a lower zone. Z5 in the texts therefore shows
    // that the zone still follows the series.
    sample.heart_rate_bpm = 150;
    a.sample = &sample;
    a.style = style::HrGraphStyle::Modern;
    RecordingFrame g;
    hr_graph::draw_hr_graph(g, a);
    EXPECT_EQ(texts(g), (std::vector<std::string>{"150bpm", "Z5 VO2max"}));
}

TEST(HeartRateGraph, GradientBandWeightsAroundThePlayhead) {
    const auto line = hr_line(std::nullopt);
    const ElementStyleContext ctx;
    hr_graph::HrGraphArgs a;
    a.rect = {0, 0, 300, 100};
    a.series = &line;
    a.progress = 0.33f;
    a.context = &ctx;
    a.style = style::HrGraphStyle::GradientFill;
    a.dark_background = false;
    RecordingFrame f;
    hr_graph::draw_hr_graph(f, a);
    // The strongest layer of each band carries the band weight: past bands 0.2, the band under the
    // playhead between, bands ahead 0.45. Band k starts at L + k / 20 of the plot width.
    const auto band_weight = [&](int k) {
        // The plot begins 6 px in and is 288 px wide, so each of the 20 bands is 14.4 px wide and
        // band 6 starts at 92.4.
        const float x0 = 0.02f * 300 + 0.96f * 300 * static_cast<float>(k) / 20.0f;
        // Stays at -1 when no fill starts at the band's edge, so a band that was not drawn fails
        // the comparison.
        float weight = -1.0f;
        // Several layers may start at the same edge; the largest alpha among them is taken as the
        // weight.
        for (const auto& o : f.ops_of<FillOp>())
            if (std::fabs(bounds(o.path).x - x0) < 1e-2f) weight = std::max(weight, o.colour.a);
        return weight;
    };
    // The playhead at 0.33 has passed 0.6 of band 6, so its weight is 0.6 * 0.2 + 0.4 * 0.45 =
    // 0.3. Bands 0 and 7 lie wholly on either side and keep the plain weights.
    EXPECT_NEAR(band_weight(0), 0.2f, 1e-5f);
    EXPECT_NEAR(band_weight(6), 0.3f, 1e-5f);  // 0.33 in 0.30..0.35
    EXPECT_NEAR(band_weight(7), 0.45f, 1e-5f);
    // A one-point series draws only the backdrop.
    auto one = line;
    one.points.resize(1);
    a.series = &one;
    a.dark_background = true;
    RecordingFrame g;
    hr_graph::draw_hr_graph(g, a);
    // An empty recording would let the loop below pass without checking anything.
    ASSERT_FALSE(g.ops().empty());
    for (const auto& op : g.ops()) EXPECT_TRUE(covers(op, a.rect));
}

TEST(SpeedGraph, ValueAtRows) {
    const std::vector<telemetry::SparkPoint> pts{{0.2f, 0.5f}, {0.4f, 1.0f}, {0.40005f, 0.1f}};
    struct Row {
        float x;
        float y;
    };
    // Midway between 0.2 and 0.4 the value is 0.75. Outside the points the end values hold, unlike
    // the heart rate graph, which extends its last segment. The last row falls in the 0.00005 gap
    // and takes the earlier point.
    for (const Row r : {Row{0.3f, 0.75f}, Row{0.1f, 0.5f}, Row{0.9f, 0.1f}, Row{0.40002f, 1.0f}})
        EXPECT_NEAR(speed_graph::value_at(pts, r.x), r.y, 1e-5f) << r.x;
}

TEST(SpeedGraph, AverageLineOnlyWithAnAverageAndOneDotScale) {
    telemetry::SpeedSparkline s;
    s.points = {{0.0f, 0.5f}, {1.0f, 1.0f}};
    // The last point has height 1.0, so at progress 1 the speed is the full 10 m/s, shown as 10 *
    // 3.6 = 36.0 km/h.
    s.max_value = 10.0;
    const ElementStyleContext ctx;
    speed_graph::SpeedGraphArgs a;
    a.rect = {0, 0, 600, 60};
    a.series = &s;
    a.progress = 1.0f;
    a.context = &ctx;
    RecordingFrame f;
    speed_graph::draw_speed_graph(f, a);
    EXPECT_EQ(texts(f), std::vector<std::string>{"36.0 km/h"});
    // M = 200: the outer disc of the marker has radius 5.
    const auto discs = f.ops_of<FillOp>();
    ASSERT_EQ(discs.size(), 2u);  // the marker's outer disc and its core
    // The wider of the two discs is the outer one, whatever order they were drawn in.
    const auto outer = *std::max_element(discs.begin(), discs.end(),
                                         [](const FillOp& a, const FillOp& b) { return bounds(a.path).w < bounds(b.path).w; });
    EXPECT_NEAR(bounds(outer.path).w / 2.0f, 5.0f, 0.5f);
    // At progress 1 both discs sit at the plot's right end, x 570, which is 5 % of the 600 px
    // width in from the edge.
    for (const auto& d : discs) EXPECT_NEAR(testing::centre(bounds(d.path)).x, 570.0f, 0.5f);
    // The arguments already point at this series, so the next draw picks up the average without
    // further setup; 5 m/s is 18.0 km/h.
    s.average_mps = 5.0;
    RecordingFrame g;
    speed_graph::draw_speed_graph(g, a);
    const auto with_average = texts(g);
    EXPECT_NE(std::find(with_average.begin(), with_average.end(), "Avg 18.0 km/h"), with_average.end());
    // The dashed average line only with an average.
    const auto levels = [](const RecordingFrame& r) {
        // The speed line climbs from 0.5 to 1.0 and so is not counted as level.
        const auto strokes = r.ops_of<StrokeOp>();
        return std::count_if(strokes.begin(), strokes.end(), level);
    };
    EXPECT_EQ(levels(f), 0);
    // More than none is enough, whether the dashes are recorded as one stroke or as several.
    EXPECT_GT(levels(g), 0);
}

}  // namespace
}  // namespace corvanta::compositor::drawing

namespace corvanta::compositor::drawing {
namespace {

// Matches a whole text, not a part of one: "312" would not find "312W".
bool has_text(const RecordingFrame& f, const std::string& t) {
    const auto all = testing::texts(f);
    return std::find(all.begin(), all.end(), t) != all.end();
}

TEST(PowerGraphBlocks, CyberpunkZoneTextsFollowTheSeries) {
    // 212 of 250 W is 84.8 %, shown as 85 %. The sample's 312 W would be about 125 %, so Z3 proves
    // that zone and percentage come from the series while the readout comes from the sample.
    const auto line = power_line({{0.0f, 0.0f, 212}, {1.0f, 0.0f, 212}}, 250);
    const ElementStyleContext ctx;
    telemetry::TelemetryPoint sample;
    sample.power_w = 312;
    power_graph::PowerGraphArgs a;
    a.style = style::PowerGraphStyle::Cyberpunk;
    a.progress = 0.5f;
    a.sample = &sample;
    RecordingFrame f;
    power_graph::draw_power_graph(f, power_args(&line, a, ctx));
    EXPECT_TRUE(has_text(f, "Z3 TEMPO"));
    EXPECT_TRUE(has_text(f, "85% FTP"));
    EXPECT_TRUE(has_text(f, "312W"));
    // At the ride start only the outlines and the label.
    a.progress = 0.0f;
    RecordingFrame g;
    power_graph::draw_power_graph(g, power_args(&line, a, ctx));
    // The sample is still set here, yet at progress 0 its readout must not appear.
    EXPECT_EQ(testing::texts(g), std::vector<std::string>{"POWER"});
    EXPECT_TRUE(g.ops_of<FillOp>().size() == 1u);  // the dark panel
}

TEST(PowerGraphBlocks, LedCellsOfAColumnAtFtp) {
    // A flat series at exactly its FTP gives all columns the same value, so colour differences
    // within a column come from the height of the cell.
    const auto line = power_line({{0.0f, 0.0f, 200}, {1.0f, 0.0f, 200}}, 200);
    const ElementStyleContext ctx;
    power_graph::PowerGraphArgs a;
    a.style = style::PowerGraphStyle::SegmentedLed;
    a.scale = 200;
    RecordingFrame f;
    power_graph::draw_power_graph(f, power_args(&line, a, ctx));
    const auto fills = f.ops_of<FillOp>();
    ASSERT_EQ(fills.size(), 1u + 400u);  // the panel, then 40 columns of 10 cells
    // The first column's cells, bottom up.
    std::vector<FillOp> column = testing::fills_where(f, [&](const FillOp& o) {
        // The width limit of 150 px leaves out the panel. It is checked first, so the inner search
        // for the leftmost cell has at least this fill to find.
        const RectF b = bounds(o.path);
        return b.w < 0.5f * 300 &&
               std::fabs(
                   b.x -
                   bounds(leftmost(testing::fills_where(f, [](const FillOp& c) { return bounds(c.path).w < 0.5f * 300; })).path)
                       .x) < 1e-3f;
    });
    ASSERT_EQ(column.size(), 10u);
    // y grows downwards, so sorting by falling y puts the bottom cell at index 0.
    std::sort(column.begin(), column.end(), [](const FillOp& a, const FillOp& b) { return bounds(a.path).y > bounds(b.path).y; });
    namespace z = power_graph::zones;
    // Alpha is left out of the comparison; the test pins the hue of a cell, not how strongly it is
    // lit.
    auto rgb_of = [](Rgba c) { return std::tuple{c.r, c.g, c.b}; };
    for (int j = 0; j < 10; ++j) {
        // Cells 0 to 4 take the colour at index 3 of the zone table, cells 5 to 7 index 4 and
        // cells 8 and 9 index 5. The table counts from 0.
        const auto& expected = j < 5 ? z::POWER_ZONES[3] : (j < 8 ? z::POWER_ZONES[4] : z::POWER_ZONES[5]);
        EXPECT_EQ(rgb_of(column[j].colour), rgb_of(expected.colour)) << j;
    }
}

TEST(HeartRateBlocks, LedHasNoCyanColumnAtTheEndAndCyberpunkZones) {
    telemetry::HeartRateSparkline line;
    // 165 of 190 bpm is 86.8 %, which both looks show rounded as 87 %.
    line.points = {{0.0f, 0.5f, 165}, {1.0f, 0.5f, 165}};
    line.reference = 190;
    const ElementStyleContext ctx;
    hr_graph::HrGraphArgs a;
    a.rect = {0, 0, 300, 100};
    a.series = &line;
    a.context = &ctx;
    a.style = style::HrGraphStyle::SegmentedLed;
    a.progress = 1.0f;
    RecordingFrame f;
    hr_graph::draw_hr_graph(f, a);
    // At progress 1 no cell may have exactly this opaque cyan, so the end of the ride leaves no
    // highlighted column.
    for (const auto& op : f.ops_of<FillOp>()) EXPECT_NE(op.colour, (Rgba{0.4f, 1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(has_text(f, "87% MHR"));
    a.style = style::HrGraphStyle::Cyberpunk;
    RecordingFrame g;
    hr_graph::draw_hr_graph(g, a);
    EXPECT_TRUE(has_text(g, "Z4 THRESHOLD"));
    EXPECT_TRUE(has_text(g, "87% MHR"));
    // Without a series the cyberpunk look shows its panel alone.
    a.series = nullptr;
    RecordingFrame h;
    hr_graph::draw_hr_graph(h, a);
    ASSERT_FALSE(h.ops().empty());
    for (const auto& op : h.ops()) EXPECT_TRUE(covers(op, a.rect));
}

}  // namespace
}  // namespace corvanta::compositor::drawing
