/*
 * Compares the text form of each timeline path with an exact command sequence, so a moved vertex,
 * a changed drawing order or a lost closing command fails. No frame is needed, because the path
 * functions only build geometry from the numbers passed in.
 */
#include "compositor/drawing/timeline_shapes.h"

#include <gtest/gtest.h>

#include "path_support.h"

namespace corvanta::compositor::drawing {
namespace {

using testing::describe;

TEST(TimelineShapes, CommandSequences) {
    struct Case {
        const char* name;
        Path path;
        const char* expected;
    };
    // The diamond at (100, 50) with half size 4 starts at the top, y 46, and goes on to the right.
    // The chevrons span 21.5 plus and minus 2.5, and their tips point into the range: left for
    // End, right for Start.
    const Case cases[] = {
        {"diamond", diamond_path(100, 50, 4), "M 100 46 L 104 50 L 100 54 L 96 50 Z"},
        {"trapezoid", shot_trapezoid_path(10, 30, 70, 90, 79, 107), "M 10 107 L 30 79 L 70 79 L 90 107 Z"},
        {"trapezoid without swings is a rectangle", shot_trapezoid_path(10, 10, 90, 90, 79, 107),
         "M 10 107 L 10 79 L 90 79 L 90 107 Z"},
        {"collapsed triangle", disclosure_triangle_path(true, 30), "M 121 25 L 128 30 L 121 35 Z"},
        {"expanded triangle", disclosure_triangle_path(false, 30), "M 119 27 L 129 27 L 124 34 Z"},
        {"end chevron", range_handle_chevron_path(HandleSide::End, 200, 4, 21.5f, 2.5f, 2), "M 195 19 L 193 21.5 L 195 24"},
        {"start chevron", range_handle_chevron_path(HandleSide::Start, 100, 4, 21.5f, 2.5f, 2), "M 105 19 L 107 21.5 L 105 24"},
        {"cloud", cloud_path(0, 0, 12),
         "M 2.64 7.26 L 0.96 7.26 Q 0.12 5.16 3.48 3.9 Q 6 2.64 8.52 4.32 Q 11.04 5.58 10.2 7.26 Z"},
        {"slash", offline_slash_path(0, 0, 12), "M 1.8 10.2 L 10.2 1.8"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(c.path), c.expected) << c.name;
}

TEST(TimelineShapes, SpeedTrace) {
    // No points give an empty path, and a single point gives a move without a line.
    EXPECT_TRUE(speed_trace_path({}).empty());
    const PointF one[] = {{3, 4}};
    EXPECT_EQ(describe(speed_trace_path(one)), "M 3 4");
    const PointF three[] = {{0, 10}, {2, 8}, {4, 9}};
    EXPECT_EQ(describe(speed_trace_path(three)), "M 0 10 L 2 8 L 4 9");
}

}  // namespace
}  // namespace corvanta::compositor::drawing
