#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "compositor/drawing/path_support.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/graphs/compass.h"
#include "compositor/graphs/minimap.h"
#include "compositor/graphs/route_paths.h"
#include "compositor/widgets/widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::describe;
using testing::texts;

RouteProfile route_of(std::vector<overlay::RoutePoint> pts, std::vector<std::size_t> breaks = {}) {
    RouteProfile r;
    r.points = std::move(pts);
    r.breaks = std::move(breaks);
    return r;
}

const RouteProfile k_vee = route_of({{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.0f, 1.0f}});

TEST(RoutePaths, GapsOpenNewSubPaths) {
    const auto gapped = route_of(k_vee.points, {2});
    const RectF box{0, 0, 100, 100};
    EXPECT_EQ(describe(tilemap::route_path(gapped, box)), "M 0 0 L 50 50 M 100 0");
    EXPECT_EQ(describe(tilemap::travelled_route_path(k_vee, box, 0.6f)), "M 0 0 L 50 50");
    EXPECT_EQ(describe(minimap::travelled_route_path(k_vee, box, 0.6f)), "M 0 0 L 0 0 L 50 50 L 60 40");
    // Inside a gap the travelled line ends at the last point before it.
    EXPECT_EQ(describe(minimap::travelled_route_path(gapped, box, 0.6f)), "M 0 0 L 0 0 L 50 50 M 50 50");
    // Beyond the route nothing is added after the last point.
    EXPECT_EQ(describe(minimap::travelled_route_path(k_vee, box, 1.5f)), "M 0 0 L 0 0 L 50 50 L 100 0");
    auto late = k_vee;
    late.points[0].progress = 0.2f;
    EXPECT_TRUE(tilemap::travelled_route_path(late, box, 0.1f).empty());
}

// A long route's whole and travelled paths are kept by the drawing thread; a route changed in
// place, its breaks, its box or the progress still get the path of what they hold, and a route
// drawn again gets the same path.
TEST(RoutePaths, KeptWholePathsFollowTheRouteAndTheBox) {
    const auto zigzag = [](float lift) {
        std::vector<overlay::RoutePoint> pts;
        for (int i = 0; i < 200; ++i) pts.push_back({i / 199.0f, (i % 2) * 0.5f + lift, i / 199.0f});
        return pts;
    };
    const auto expected = [](const RouteProfile& r, const RectF& b) {
        PathBuilder p;
        for (std::size_t i = 0; i < r.points.size(); ++i) {
            const PointF at{b.x + r.points[i].x * b.w, b.y + r.points[i].y * b.h};
            if (i == 0 || std::binary_search(r.breaks.begin(), r.breaks.end(), i))
                p.move_to(at);
            else
                p.line_to(at);
        }
        return std::move(p).build();
    };
    RouteProfile route = route_of(zigzag(0.0f));
    const RectF box{10, 20, 300, 200}, other_box{10, 20, 300, 201};
    struct Step {
        const char* what;
        std::function<void(RouteProfile&)> change;
        RectF box;
        float progress = 0.4f;
    };
    const Step steps[] = {
        {"first", [](RouteProfile&) {}, box},
        {"again", [](RouteProfile&) {}, box},
        {"further along", [](RouteProfile&) {}, box, 0.61f},
        {"sought back", [](RouteProfile&) {}, box, 0.2f},
        {"one point moved in place", [](RouteProfile& r) { r.points[30].y += 0.01f; }, box, 0.2f},
        {"every point moved", [&](RouteProfile& r) { r.points = zigzag(0.25f); }, box},
        {"a break added", [](RouteProfile& r) { r.breaks = {50}; }, box},
        {"another box", [](RouteProfile&) {}, other_box},
        {"the first box again", [](RouteProfile&) {}, box},
        {"fewer points", [](RouteProfile& r) { r.points.resize(120); }, box},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(route);
        EXPECT_EQ(tilemap::route_path(route, step.box), expected(route, step.box));
        EXPECT_EQ(minimap::outline_path(route, step.box), expected(route, step.box));
        // As a frame draws them: the line's parts in its box, its shadow in one beside it between.
        const RectF beside{step.box.x + 2, step.box.y + 2, step.box.w, step.box.h};
        for (const RectF& b : {step.box, beside, step.box}) {
            const float p = step.progress;
            EXPECT_EQ(tilemap::travelled_route_path(route, b, p), tilemap::built_travelled_route_path(route, b, p));
            EXPECT_EQ(minimap::travelled_route_path(route, b, p), minimap::built_travelled_route_path(route, b, p));
        }
    }
}

minimap::MinimapArgs map_args(const RouteProfile* r, const ElementStyleContext& ctx) {
    minimap::MinimapArgs a;
    a.rect = {0, 0, 200, 200};
    a.route = r;
    a.context = &ctx;
    a.has_position = true;
    return a;
}

TEST(Minimap, MessagesAndTinyRects) {
    const ElementStyleContext ctx;
    const auto one = route_of({{0.5f, 0.5f, 0.0f}});
    struct Row {
        const RouteProfile* route;
        style::MiniMapStyle style;
        std::vector<std::string> texts;
        std::size_t fills;
    };
    using enum style::MiniMapStyle;
    for (const auto& r : {Row{nullptr, Modern, {"No data"}, 0}, Row{&one, Modern, {"No GPS"}, 0},
                          Row{nullptr, GradientFill, {"No data"}, 1}, Row{nullptr, Cyberpunk, {"No data"}, 1}}) {
        auto a = map_args(r.route, ctx);
        a.style = r.style;
        RecordingFrame f;
        minimap::draw_minimap(f, a);
        EXPECT_EQ(texts(f), r.texts);
        EXPECT_EQ(f.ops_of<FillOp>().size(), r.fills);
    }
    auto a = map_args(&k_vee, ctx);
    a.rect.h = 0.5f;
    RecordingFrame f;
    minimap::draw_minimap(f, a);
    EXPECT_TRUE(f.ops().empty());
}

TEST(Minimap, LedLightsAllFiftyAtTheEnd) {
    const ElementStyleContext ctx;
    auto a = map_args(&k_vee, ctx);
    a.style = style::MiniMapStyle::Led;
    a.progress = 1.0f;
    a.has_position = false;
    RecordingFrame f;
    minimap::draw_minimap(f, a);
    // A halo and a lamp for each LED; the element's casing, laid by the frame, sets them off over
    // bright footage, so the LEDs cast no shadows of their own.
    EXPECT_EQ(f.ops_of<FillOp>().size(), 100u);
    a.progress = 0.0f;
    RecordingFrame g;
    minimap::draw_minimap(g, a);
    const auto fills = g.ops_of<FillOp>();
    ASSERT_EQ(fills.size(), 2u + 49u);  // only the first LED is lit
    // The LEDs still to ride read over dark footage: a pale, nearly opaque green, no dark twin.
    for (std::size_t i = 2; i < fills.size(); ++i) {
        const auto& c = fills[i].colour;
        EXPECT_GE(0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b, 0.5f) << i;
        EXPECT_GE(c.a, 0.8f) << i;
        EXPECT_GT(c.g, c.r) << i;
    }
}

TEST(Minimap, ModernWidthsFollowTheRouteWidthAndTheGapStaysOpen) {
    const ElementStyleContext ctx;
    const auto gapped = route_of(k_vee.points, {2});
    auto a = map_args(&gapped, ctx);
    a.width_factor = 2.2f;
    a.progress = 1.0f;
    RecordingFrame f;
    minimap::draw_minimap(f, a);
    // Each line comes after its black drop shadow, one pixel wider: the route's two lines share the
    // 1.5 x 2.2 shadow, the travelled pair the 2 x 2.2 one.
    const auto shadows = testing::strokes_where(f, [](const StrokeOp& s) { return s.stroke.colour.r == 0.0f; });
    const auto lines = testing::strokes_where(f, [](const StrokeOp& s) { return s.stroke.colour.r != 0.0f; });
    const auto widths = [](const std::vector<StrokeOp>& strokes) {
        std::vector<float> out;
        for (const auto& s : strokes) out.push_back(s.stroke.width);
        std::sort(out.begin(), out.end());
        return out;
    };
    using ::testing::ElementsAre;
    using ::testing::FloatEq;
    EXPECT_THAT(widths(shadows), ElementsAre(FloatEq(4.3f), FloatEq(5.4f)));
    EXPECT_THAT(widths(lines), ElementsAre(FloatEq(3.3f), FloatEq(4.4f), FloatEq(8.8f), FloatEq(11.0f)));
    for (const auto& shadow : shadows) {
        const auto line = testing::strokes_where(
            f, [&](const StrokeOp& s) { return std::abs(s.stroke.width - (shadow.stroke.width - 1.0f)) < 1e-4f; });
        ASSERT_EQ(line.size(), 1u) << shadow.stroke.width;
        EXPECT_LT(testing::draw_index(f, shadow), testing::draw_index(f, line[0])) << shadow.stroke.width;
    }
    for (const auto& s : f.ops_of<StrokeOp>()) EXPECT_EQ(describe(s.path).find("L 190"), std::string::npos) << describe(s.path);
    // The white core of the dot stays opaque whatever the opacity, on top of the dot.
    a.opacity = 0.3f;
    RecordingFrame g;
    minimap::draw_minimap(g, a);
    const auto cores = testing::fills_coloured(g, {1, 1, 1, 1});
    ASSERT_EQ(cores.size(), 1u);
    const auto dot = testing::fills_centred_at(g, testing::centre(testing::bounds(cores[0].path)));
    ASSERT_GE(dot.size(), 2u);  // the dot's halo and disc beneath its core
    for (const auto& d : dot) EXPECT_LE(testing::draw_index(g, d), testing::draw_index(g, cores[0]));
}

TEST(Minimap, WideLowElementsKeepAPlotOfNoHeight) {
    const auto box = minimap::plot_box({0, 0, 1000, 50}, 0.05f);
    EXPECT_EQ(box.h, 0.0f);
    EXPECT_EQ(box.w, 900.0f);
}

TEST(Compass, HeadingTexts) {
    struct Row {
        double heading;
        const char* degrees;
        const char* point;
    };
    for (const Row r : {Row{359.6, "0°", "N"}, Row{22.5, "23°", "NE"}, Row{22.4, "22°", "N"}, Row{337.5, "338°", "N"},
                        Row{-90.0, "270°", "W"}, Row{std::nan(""), "0°", "N"}})
        EXPECT_EQ(heading_texts(true, r.heading), (HeadingTexts{r.degrees, r.point})) << r.heading;
    EXPECT_EQ(heading_texts(false, 10.0), (HeadingTexts{"--°", "—"}));
}

TEST(Compass, CardTurnsWithTheDisplayHeadingAndTheMarkerStays) {
    const ElementStyleContext ctx;
    for (const auto style : {style::CompassStyle::Modern, style::CompassStyle::GradientRing, style::CompassStyle::SegmentedLed,
                             style::CompassStyle::Cyberpunk}) {
        CompassArgs a;
        a.rect = {0, 0, 200, 100};
        a.context = &ctx;
        a.display_heading = 90.0;
        RecordingFrame f;
        draw_compass(f, style, a);
        const auto n = testing::run_of(f, "N");
        const auto e = testing::run_of(f, "E");
        // "E" at the top, "N" on the left of the 100-px card centred at (100, 50).
        EXPECT_NEAR(e.position.x, 100.0f, 0.01f) << static_cast<int>(style);
        EXPECT_LT(e.position.y, 50.0f);
        EXPECT_LT(n.position.x, 100.0f);
        EXPECT_NEAR(n.position.y, 50.0f, 0.01f);
        a.opacity = 0.0f;
        RecordingFrame none;
        draw_compass(none, style, a);
        EXPECT_TRUE(none.ops().empty());
    }
}

}  // namespace
}  // namespace corvanta::compositor::drawing
