/*
 * Compares the exact points and verbs of the segment shapes and of the banner's elevation profile,
 * without drawing anything. The paths come from plain functions, and `pts` copies their points for
 * comparison.
 */
#include <gtest/gtest.h>
#include <vector>

#include "compositor/drawing/segment_shapes.h"
#include "compositor/segment_overlay/components/banner_paths.h"

namespace corvanta::compositor::drawing {
namespace {

std::vector<PointF> pts(const Path& p) { return {p.points().begin(), p.points().end()}; }

TEST(SegmentShapes, ChamferAndMarkers) {
    // Two opposite corners are cut by 10, the top right and the bottom left; the other two stay
    // square.
    EXPECT_EQ(pts(chamfered_rect_path(0, 0, 100, 40, 10)),
              (std::vector<PointF>{{0, 0}, {90, 0}, {100, 10}, {100, 40}, {10, 40}, {0, 30}}));
    // The base lies 3 from the centre and the tip only 1.5, so the tip is at 20 - 1.5 = 18.5. The
    // downward marker mirrors this.
    EXPECT_EQ(pts(marker_triangle_up_path(50, 20, 3)), (std::vector<PointF>{{47, 23}, {53, 23}, {50, 18.5f}}));
    EXPECT_EQ(pts(marker_triangle_down_path(50, 20, 3)), (std::vector<PointF>{{47, 17}, {53, 17}, {50, 21.5f}}));
    EXPECT_EQ(chamfered_rect_path(0, 0, 100, 40, 10).verbs().back(), PathVerb::Close);
}

TEST(SegmentShapes, RoundedTriangleUpPassesItsCornerOffsets) {
    const auto p = rounded_triangle_up_path({0, 10}, {5, 0}, {10, 10}, 1);
    const std::vector<PathVerb> verbs{PathVerb::MoveTo, PathVerb::QuadTo, PathVerb::LineTo, PathVerb::QuadTo,
                                      PathVerb::LineTo, PathVerb::QuadTo, PathVerb::LineTo, PathVerb::Close};
    EXPECT_EQ(std::vector<PathVerb>(p.verbs().begin(), p.verbs().end()), verbs);
    const auto q = pts(p);
    // move, (control, end), line, (control, end), line, (control, end), line
    const std::vector<PointF> ends{q[0], q[2], q[3], q[5], q[6], q[8], q[9]};
    for (auto [got, want] : {std::pair{ends[0], PointF{1, 10}},
                             {ends[1], {0.3f, 9.3f}},
                             {ends[2], {4.5f, 1}},
                             {ends[3], {5.5f, 1}},
                             {ends[4], {9.7f, 9.3f}},
                             {ends[5], {9, 10}},
                             {ends[6], {1, 10}}}) {
        EXPECT_FLOAT_EQ(got.x, want.x);
        EXPECT_FLOAT_EQ(got.y, want.y);
    }
}

TEST(SegmentShapes, BottomRoundedRectKeepsASquareTop) {
    const auto plain = pts(bottom_rounded_rect_path(0, 0, 20, 10, 0));
    EXPECT_EQ(plain.front(), (PointF{0, 0}));
    EXPECT_EQ(plain[1], (PointF{20, 0}));
    // At radius 0 each point, curve controls included, must fall on a corner of the rectangle.
    for (const auto& p : plain) EXPECT_TRUE((p.x == 0 || p.x == 20) && (p.y == 0 || p.y == 10)) << p.x << "," << p.y;
}

TEST(BannerProfile, PlacesSamplesAndAreaCloses) {
    const float values[] = {100, 110, 105};
    namespace b = segment_overlay::components::banner;
    // The largest sample rises 85 of the 100 units, leaving headroom above. 105 is half way up the
    // range: 100 - 42.5 = 57.5.
    EXPECT_EQ(pts(b::profile_line_path(values, 100, 10, 0, 0, 100, 50)), (std::vector<PointF>{{0, 100}, {50, 15}, {100, 57.5f}}));
    const float flat[] = {3, 3, 3};
    const auto area = pts(b::profile_path(flat, 3, 1, 0, 0, 100, 40, 50));
    for (const auto& p : area) EXPECT_EQ(p.y, 40.0f);  // on the bottom edge: a zero-height outline
    // No samples give an empty path.
    EXPECT_TRUE(b::profile_line_path({}, 0, 1, 0, 0, 10, 1).empty());
}

}  // namespace
}  // namespace corvanta::compositor::drawing
