/*
 * Checks block digit geometry on the CPU, with no GL context. Finished meshes are tested for
 * advance, winding, bounds, open counters and odd depths, and the two steps on bare outlines,
 * flattening a contour and insetting it, are tested on small hand-made shapes.
 */
#include "kelvo/text/block_digits.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "mesh_test_util.h"

namespace kelvo::text {
namespace {

// The point is inside when the three edge cross products do not differ in sign, so either winding
// works, which front and back caps need. A point on an edge counts as inside. For (0,0), (1,0),
// (0,1) and the point (0.25, 0.25) they are 0.25, 0.5 and 0.25.
bool inside_triangle(Vec2 p, const float* a, const float* b, const float* c) {
    auto side = [&](const float* u, const float* v) { return (v[0] - u[0]) * (p.y - u[1]) - (v[1] - u[1]) * (p.x - u[0]); };
    const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

TEST(KelvoBlockDigits, EveryCharacterBuildsWithItsAdvanceAndSoundWinding) {
    auto set = build_block_digit_set(0.54f);
    ASSERT_TRUE(set) << set.error().message;
    ASSERT_EQ(set->size(), 12u);
    for (const auto& [ch, g] : *set) {
        SCOPED_TRACE(std::string(1, ch));
        const float expected = ch == '1' ? 0.7544f : ch == '.' ? 0.28f : ch == ':' ? 0.3f : 0.92f;
        EXPECT_FLOAT_EQ(g.advance, expected);
        EXPECT_TRUE(testing::misoriented_triangles(g.vertices, g.indices).empty());
        for (const auto& v : g.vertices) {
            // The depth of 0.54 is split evenly about z = 0, hence the limit of 0.27.
            EXPECT_LE(std::fabs(v.position[2]), 0.27f + 1e-6f);
            EXPECT_EQ(v.tangent[3], 1.0f);
        }
    }
}

TEST(KelvoBlockDigits, ZeroKeepsItsBoundsAndItsCounterOpen) {
    auto g = build_block_digit_geometry('0', 0.54f);
    ASSERT_TRUE(g) << g.error().message;
    // The bounds start inside out, so the first vertex sets them and a mesh without vertices fails
    // the checks.
    float x0 = 9, x1 = -9, y0 = 9, y1 = -9, z0 = 9, z1 = -9;
    for (const auto& v : g->vertices) {
        x0 = std::min(x0, v.position[0]), x1 = std::max(x1, v.position[0]);
        y0 = std::min(y0, v.position[1]), y1 = std::max(y1, v.position[1]);
        z0 = std::min(z0, v.position[2]), z1 = std::max(z1, v.position[2]);
    }
    EXPECT_NEAR(x0, 0.02f, 1e-5f);
    EXPECT_NEAR(x1, 0.82f, 1e-5f);
    EXPECT_NEAR(y0, -0.5f, 1e-5f);
    EXPECT_NEAR(y1, 0.5f, 1e-5f);
    EXPECT_NEAR(z0, -0.27f, 1e-6f);
    EXPECT_NEAR(z1, 0.27f, 1e-6f);
    int counter_hits = 0, rim_hits = 0;
    for (std::size_t t = 0; t < g->indices.size(); t += 3) {
        const auto& a = g->vertices[g->indices[t]];
        // Side walls also cover points when seen along z, so caps alone are counted.
        if (a.face_id_pad[0] != float(FaceCap)) continue;
        const auto* b = g->vertices[g->indices[t + 1]].position;
        const auto* c = g->vertices[g->indices[t + 2]].position;
        counter_hits += inside_triangle({0.42f, 0.0f}, a.position, b, c);
        rim_hits += inside_triangle({0.12f, 0.0f}, a.position, b, c);
    }
    EXPECT_EQ(counter_hits, 0);
    // A probe on an edge shared by two triangles would be counted twice per cap, so it has to lie
    // off the seams.
    EXPECT_EQ(rim_hits, 2);  // front and back cap
}

TEST(KelvoBlockDigits, FlatDepthStillBuilds) {
    // NaN compares unequal to everything, so the check on z also shows that a NaN depth never
    // reaches the vertices.
    for (const float depth : {0.0f, -1.0f, NAN}) {
        auto g = build_block_digit_geometry('8', depth);
        ASSERT_TRUE(g) << depth;
        for (const auto& v : g->vertices) EXPECT_EQ(v.position[2], 0.0f);
    }
}

TEST(KelvoBlockDigits, UnsupportedCharacterIsWrapped) {
    // In ASCII '/' comes right before '0', so a range check that starts one too low would let it
    // through.
    auto g = build_block_digit_geometry('/', 0.5f);
    ASSERT_FALSE(g);
    EXPECT_EQ(g.error().message, "unsupported Voxel Luxe digit character '/': unsupported Voxel Luxe glyph '/'");
}

TEST(KelvoBlockDigits, QuadraticStepsAddEightPointsAndDuplicatesCollapse) {
    auto two = flatten_block_contour(block_glyph('2')->contours[0]);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->points.size(), 13u + 3u * 8u);

    // Five points go in. The second (1, 0) repeats its neighbour and the last (0, 0) repeats the
    // start, which leaves three.
    BlockContour repeated{{{PathCommand::MoveTo, 0, 0},
                           {PathCommand::LineTo, 1, 0},
                           {PathCommand::LineTo, 1, 0},
                           {PathCommand::LineTo, 0, 1},
                           {PathCommand::LineTo, 0, 0},
                           {PathCommand::Close}},
                          false};
    auto r = flatten_block_contour(repeated);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->points.size(), 3u);

    BlockContour two_points{{{PathCommand::MoveTo, 0, 0}, {PathCommand::LineTo, 1, 0}, {PathCommand::Close}}, false};
    EXPECT_FALSE(flatten_block_contour(two_points));
}

TEST(KelvoBlockDigits, InsetMovesIntoTheFilledArea) {
    struct Case {
        bool ccw;
        bool hole;
        float corner;  // where (0, 0) goes along the diagonal
    };
    // The corner travels 0.1 along its diagonal, so each coordinate changes by 0.0707 and the
    // edges move by that much, not by 0.1. A hole's corner goes the other way, since the filled
    // area lies outside it, and the winding makes no difference.
    const float d = 0.1f / std::sqrt(2.0f);
    const Case cases[] = {{true, false, d}, {false, false, d}, {true, true, -d}, {false, true, -d}};
    for (const auto& c : cases) {
        FlatContour sq{c.ccw ? Polyline{{0, 0}, {1, 0}, {1, 1}, {0, 1}} : Polyline{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, c.hole};
        const auto in = inset_contour(sq, 0.1f);
        ASSERT_EQ(in.points.size(), 4u);
        EXPECT_NEAR(in.points[0].x, c.corner, 1e-6f) << c.ccw << c.hole;
        EXPECT_NEAR(in.points[0].y, c.corner, 1e-6f) << c.ccw << c.hole;
        EXPECT_EQ(in.hole, c.hole);
    }
    FlatContour sq{{{0, 0}, {1, 0}, {1, 1}}, false};
    EXPECT_EQ(inset_contour(sq, 0.0f).points[1].x, 1.0f);
}

}  // namespace
}  // namespace kelvo::text
