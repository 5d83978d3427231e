// The elevation graph's reading over its marker ("11376 ft") keeps a reader's gap from the profile's
// line, the rims of both included: 4 px at 1080 lines. At the foot of a steep valley the line
// climbs within a few pixels of the reading's ends, and its stroke and casing reach sideways
// into the reading's rim.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/renders/canvas_registration.h"
#include "look_measures.h"
#include "scenes.h"

namespace corvanta::compositor::headless::elevation_label {
namespace {

namespace ls = tools::look_sheet;
using K = measures::OpInk::Kind;

bool is_reading(const std::string& t) {
    return !t.empty() && (t[0] == '-' || (t[0] >= '0' && t[0] <= '9')) && (t.ends_with(" ft") || t.ends_with(" m"));
}

TEST(ElevationGraphReading, KeepsAReadersGapFromTheLine) {
    renders::register_readout_renders();
    const auto g = measures::element_of(ls::Layout::Cycling, layout::OverlayType::ElevationGraph);
    ASSERT_TRUE(g);
    int readings = 0;
    for (const ls::Shape shape : ls::kShapes) {
        const auto W = std::uint32_t(shape.width);
        const int least_gap = measures::readers_gap(shape.width, shape.height);
        measures::each_cycling_drawing(*g, shape, [&](const std::string& what, const auto& drawn) {
            if (!drawn) return;  // a look whose graph the GPU draws
            const auto& ops = drawn->frame->ops();
            const measures::OpInk* reading = nullptr;
            for (const auto& op : ops)
                if (op.kind == K::Text && !op.underlay && op.run && !op.pixels.empty() && is_reading(op.run->content))
                    reading = &op;
            if (!reading) return;
            ++readings;
            // The profile's line, its casing included: every stroke.
            std::vector<std::uint32_t> line;
            for (const auto& op : ops)
                if (op.kind == K::Stroke) line.insert(line.end(), op.pixels.begin(), op.pixels.end());
            ASSERT_FALSE(line.empty()) << what;
            const int clear = measures::clear_between(measures::rimmed(ops, *reading), line, W);
            EXPECT_GE(clear, least_gap) << what << ": " << measures::describe(*reading, shape.width) << " stands " << clear
                                        << " px from the line, rims included";
        });
    }
    EXPECT_GT(readings, 0) << "no look drew the graph's reading";
}

}  // namespace
}  // namespace corvanta::compositor::headless::elevation_label
