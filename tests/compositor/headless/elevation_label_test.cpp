// The elevation graph's reading over its marker ("11376 ft") keeps a reader's gap from the profile's
// line, the rims of both included: 4 px at 1080 lines. At the foot of a steep valley the line
// climbs within a few pixels of the reading's ends, and its stroke and casing reach sideways
// into the reading's rim. Near the ride's start and end, where the marker stands at the plate's
// side, the reading keeps on its plate.
#include <algorithm>
#include <chrono>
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

// The cycling ride at its point i: the picture there.
ls::Ride at_point(std::size_t i) {
    const ls::Ride& from = ls::cycling_ride();
    ls::Ride r;
    r.track = from.track;
    r.sample = from.track.points[i];
    r.time = std::chrono::duration<double>(*r.sample.timestamp - *from.track.start_time).count();
    r.splits = from.splits;
    r.zones = from.zones;
    r.averaging = from.averaging;
    r.progress = float(double(i) / double(from.track.points.size() - 1));
    return r;
}

TEST(ElevationGraphReading, StaysOnItsPlateAtTheRidesEnds) {
    renders::register_readout_renders();
    const auto g = measures::element_of(ls::Layout::Cycling, layout::OverlayType::ElevationGraph);
    ASSERT_TRUE(g);
    const std::size_t last = ls::cycling_ride().track.points.size() - 1;
    for (const ls::Shape shape : ls::kShapes)
        for (const std::size_t point : {std::size_t(2), last - 2, last})
            for (const bool imperial : {true, false}) {
                const auto drawn =
                    measures::draw_element(*g, ls::look_named("gradient_ring"), at_point(point), shape, false, imperial);
                ASSERT_TRUE(drawn);
                const auto& ops = drawn->frame->ops();
                const int W = shape.width;
                const measures::OpInk* reading = nullptr;
                const measures::OpInk* plate = nullptr;
                for (const auto& op : ops) {
                    if (op.kind == K::Text && !op.underlay && op.run && !op.pixels.empty() && is_reading(op.run->content))
                        reading = &op;
                    if (op.kind == K::Fill && (!plate || op.pixels.size() > plate->pixels.size())) plate = &op;
                }
                const std::string what =
                    fmt::format("{}x{} point {} {}", shape.width, shape.height, point, imperial ? "imperial" : "metric");
                ASSERT_TRUE(reading && plate) << what;
                const auto on = measures::box_of(*plate, W);
                drawing::PixelBox ink{std::uint32_t(W), std::uint32_t(shape.height), 0, 0};
                for (const auto p : measures::rimmed(ops, *reading))
                    ink.add({p % std::uint32_t(W), p / std::uint32_t(W), p % std::uint32_t(W) + 1, p / std::uint32_t(W) + 1});
                // A reader's gap inside the plate's sides, the rim included.
                const int gap = measures::readers_gap(shape.width, shape.height);
                EXPECT_GE(int(ink.x0) - int(on.x0), gap)
                    << what << ": " << measures::describe(*reading, W) << " from x " << ink.x0 << " on a plate from x " << on.x0;
                EXPECT_GE(int(on.x1) - int(ink.x1), gap)
                    << what << ": " << measures::describe(*reading, W) << " to x " << ink.x1 << " on a plate to x " << on.x1;
                // Lifted over the plate: a reader's gap above its top edge.
                if (ink.y0 < on.y0) {
                    EXPECT_GE(int(on.y0) - int(ink.y1), gap) << what << ": " << measures::describe(*reading, W) << " down to y "
                                                             << ink.y1 << " over a plate from y " << on.y0;
                }
            }
}

}  // namespace
}  // namespace corvanta::compositor::headless::elevation_label
