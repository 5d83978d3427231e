// Instrument meshes from quads: index order, the slab and raised-line faces.
#include "kelvo/instruments/mesh_builder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kelvo::instruments {
namespace {

// Copies a run of positions out so that a whole face compares in a single EXPECT_EQ. Nothing here
// checks the range, so callers assert the vertex count first.
std::vector<Vec3> positions(const MeshBuilder& b, std::size_t first, std::size_t count) {
    std::vector<Vec3> out;
    for (std::size_t i = first; i < first + count; ++i) out.push_back(b.vertices()[i].position);
    return out;
}

TEST(MeshBuilder, QuadsAppendFourVerticesAndTwoTriangles) {
    MeshBuilder b;
    b.push_quad({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, {0, 0, 1});
    EXPECT_EQ(b.vertices().size(), 4u);
    EXPECT_EQ(b.indices(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    b.push_quad({{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}}, {0, 1, 0});
    EXPECT_EQ(b.vertices().size(), 8u);
    // The second quad repeats the first one's pattern, shifted by the four vertices already
    // stored: 0 1 2 0 2 3 becomes 4 5 6 4 6 7.
    EXPECT_EQ(b.indices(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    for (const auto& v : b.vertices()) {
        EXPECT_EQ(v.uv, (std::array<float, 2>{0, 0}));
        EXPECT_EQ(v.tangent, (std::array<float, 4>{1, 0, 0, 1}));
    }
    // Vertex 5 is the second corner of the second quad, so it must carry that quad's normal and
    // not the first one's.
    EXPECT_EQ(b.vertices()[5].normal, (Vec3{0, 1, 0}));
    EXPECT_EQ(b.vertices()[5].position, (Vec3{1, 0, 1}));
}

TEST(MeshBuilder, ProfileSlabHasFrontTopAndBothEnds) {
    MeshBuilder b;
    // This filler quad makes the slab start at vertex 4 and index 6. Slab indices counted from
    // zero instead of from the existing vertices would fail the check on indices()[6].
    b.push_quad({{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}}}, {0, 0, 1});
    b.push_profile_slab({0, 1}, {2, 1}, -1);
    ASSERT_EQ(b.vertices().size(), 4u + 16u);
    ASSERT_EQ(b.indices().size(), 6u + 24u);
    EXPECT_EQ(b.indices()[6], 4u);
    struct Face {
        const char* what;
        std::vector<Vec3> corners;
        Vec3 normal;
    };
    // Faces are listed in push order with four vertices each, so face f starts at vertex 4 + 4 *
    // f. The -0.0f in the top normal equals 0.0f under ==, so the sign of that zero is not tested.
    const Face faces[] = {
        {"front", {{0, -1, 0.075f}, {2, -1, 0.075f}, {2, 1, 0.075f}, {0, 1, 0.075f}}, {0, 0, 1}},
        {"top", {{0, 1, 0.075f}, {2, 1, 0.075f}, {2, 1, -0.06f}, {0, 1, -0.06f}}, {-0.0f, 1, 0}},
        {"left end", {{0, -1, -0.06f}, {0, -1, 0.075f}, {0, 1, 0.075f}, {0, 1, -0.06f}}, {-1, 0, 0}},
        {"right end", {{2, -1, 0.075f}, {2, -1, -0.06f}, {2, 1, -0.06f}, {2, 1, 0.075f}}, {1, 0, 0}},
    };
    for (std::size_t f = 0; f < 4; ++f) {
        SCOPED_TRACE(faces[f].what);
        EXPECT_EQ(positions(b, 4 + 4 * f, 4), faces[f].corners);
        EXPECT_EQ(b.vertices()[4 + 4 * f].normal, faces[f].normal);
    }
}

// An end a neighbour continues folds onto its front floor corner: no area, the slab's size unchanged.
TEST(MeshBuilder, ProfileSlabFoldsTheEndsLeftOpen) {
    struct Case {
        bool left, right;
    };
    // Both ends closed is left out because the test above covers it through the default arguments.
    for (const auto c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message() << "left " << c.left << ", right " << c.right);
        MeshBuilder b;
        b.push_profile_slab({0, 1}, {2, 1}, -1, c.left, c.right);
        ASSERT_EQ(b.vertices().size(), 16u);
        ASSERT_EQ(b.indices().size(), 24u);
        // No quad precedes the slab here, so front and top take vertices 0 to 7, the left end 8 to
        // 11 and the right end 12 to 15.
        const auto left = positions(b, 8, 4), right = positions(b, 12, 4);
        if (c.left)
            EXPECT_EQ(left, (std::vector<Vec3>{{0, -1, -0.06f}, {0, -1, 0.075f}, {0, 1, 0.075f}, {0, 1, -0.06f}}));
        else
            EXPECT_EQ(left, (std::vector<Vec3>(4, Vec3{0, -1, 0.075f})));
        if (c.right)
            EXPECT_EQ(right, (std::vector<Vec3>{{2, -1, 0.075f}, {2, -1, -0.06f}, {2, 1, -0.06f}, {2, 1, 0.075f}}));
        else
            EXPECT_EQ(right, (std::vector<Vec3>(4, Vec3{2, -1, 0.075f})));
    }
}

TEST(MeshBuilder, RaisedLineTopAndWall) {
    MeshBuilder b;
    b.push_raised_line({0, 0}, {1, 0});
    // Two quads: the top, 0.011 to either side of the segment, and a single wall on the +y side.
    ASSERT_EQ(b.vertices().size(), 8u);
    ASSERT_EQ(b.indices().size(), 12u);
    EXPECT_EQ(positions(b, 0, 4),
              (std::vector<Vec3>{{0, -0.011f, 0.115f}, {1, -0.011f, 0.115f}, {1, 0.011f, 0.115f}, {0, 0.011f, 0.115f}}));
    EXPECT_EQ(b.vertices()[0].normal, (Vec3{0, 0, 1}));
    // The wall drops from the top's edge at z 0.115 to 0.077, which is 0.002 in front of the
    // slab's front face at 0.075.
    EXPECT_EQ(positions(b, 4, 4),
              (std::vector<Vec3>{{0, 0.011f, 0.115f}, {1, 0.011f, 0.115f}, {1, 0.011f, 0.077f}, {0, 0.011f, 0.077f}}));
    EXPECT_EQ(b.vertices()[4].normal, (Vec3{-0.0f, 1, 0}));
}

TEST(MeshBuilder, DegenerateSegmentsGetAZeroNormal) {
    for (Vec2 p : {Vec2{0.5f, 0.5f}, Vec2{1e6f, -3.0f}}) {
        const Vec2 n = segment_normal(p, p);
        // A segment from p to p has no length to divide by. A NaN would fail here, since NaN
        // equals nothing.
        EXPECT_EQ(n[0], 0.0f);
        EXPECT_EQ(n[1], 0.0f);
        MeshBuilder b;
        b.push_profile_slab(p, p, 0.0f);
        b.push_raised_line(p, p);
        for (const auto& v : b.vertices())
            for (float c : v.position) EXPECT_TRUE(std::isfinite(c));
        EXPECT_EQ(b.vertices()[4].normal, (Vec3{0, 0, 0})) << "the slab top";
    }
    // A tiny but real segment still gets a unit normal.
    const Vec2 n = segment_normal({0, 0}, {0, 1e-3f});
    // The normal is the direction turned a quarter turn to the left, so a segment running along +y
    // gives -x.
    EXPECT_FLOAT_EQ(n[0], -1.0f);
}

}  // namespace
}  // namespace kelvo::instruments
