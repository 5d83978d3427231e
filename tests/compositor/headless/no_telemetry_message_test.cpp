// The "Load telemetry" the graphs show before a ride is loaded reads over any footage: drawn faint
// with no rim it stood about 2.3:1 over a grey picture.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "export_drawing.h"
#include "legibility_check.h"
#include "look_measures.h"
#include "scenes.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;

struct NoTelemetryMessage : DrawsAsExported<::testing::TestWithParam<const char*>> {};

// The elevation and power graphs with no series, at every shape: each message stands 3:1 or more off what sets it off, over dark, grey and bright footage.
TEST_P(NoTelemetryMessage, ReadsOverEveryFootage) {
    const auto look = ls::look_named(GetParam());
    ASSERT_LT(look, ls::kLookCount) << GetParam();
    const auto& ride = ls::ride_of(ls::Layout::Cycling);
    int messages = 0;
    for (const auto type : {OverlayType::ElevationGraph, OverlayType::PowerGraph})
        for (const ls::Shape shape :
             {ls::kLandscape, ls::kPortrait, ls::kSquare, ls::Shape{960, 540}, ls::Shape{720, 1280}, ls::Shape{720, 720}}) {
            SCOPED_TRACE(fmt::format("{} {} {}x{}", GetParam(), layout::stored_name(type), shape.width, shape.height));
            // The layout's graph, or the one Add Overlay places where the layout has none.
            auto graph = measures::element_of(ls::Layout::Cycling, type).value_or(layout::OverlayElement::create(type));
            graph.visible = true;
            auto canvas = ls::canvas_for({graph}, look, ride, shape);
            canvas.elevation_series.reset();
            canvas.power_series.reset();
            const auto seen = legibility::look_at(canvas, ride, shape);
            ASSERT_TRUE(seen) << seen.error().message;
            for (const auto& t : seen->texts) {
                if (t.content != "Load telemetry") continue;
                ++messages;
                for (const auto b : ls::kBackdrops) {
                    const auto contrast = legibility::edge_contrast(*seen, t, b);
                    EXPECT_GE(contrast.value_or(0.0), 3.0) << "\"Load telemetry\" at " << t.box.x0 << "," << t.box.y0 << " over "
                                                           << ls::kBackdropNames[std::size_t(b)];
                }
            }
        }
    EXPECT_GT(messages, 0) << "no \"Load telemetry\" drawn";
}

INSTANTIATE_TEST_SUITE_P(EveryLook, NoTelemetryMessage, ::testing::ValuesIn(ls::kLookNames),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace corvanta::compositor::headless
