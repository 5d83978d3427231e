#include "kelvo/text/glyph_mesh.h"

#include <gtest/gtest.h>

#include "kelvo/text/mesh_primitives.h"
#include "mesh_test_util.h"

namespace kelvo::text {
namespace {

TEST(KelvoGlyphMesh, TangentFollowsTheReferenceAxis) {
    struct Case {
        Vec3 normal;
        float tangent[3];
    };
    const Case cases[] = {
        {{0, 1, 0}, {0, 0, 1}},  // near the y axis: reference x
        {{0, -1, 0}, {0, 0, -1}}, {{0, 0, 1}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, -1}}, {{0, 0, 0}, {0, 0, 0}},  // left unnormalised
    };
    for (const auto& c : cases) {
        std::vector<GlyphVertex> vs{make_vertex({}, c.normal, FaceWall)};
        fill_tangents(vs);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(vs[0].tangent[k], c.tangent[k], 1e-6f) << k;
        EXPECT_EQ(vs[0].tangent[3], 1.0f);
        EXPECT_EQ(vs[0].face_id_pad[0], 1.0f);
        EXPECT_EQ(vs[0].face_id_pad[1], 0.0f);
    }
}

TEST(KelvoGlyphMesh, SplitIgnoresATrailingPartialTriangleAndKeepsPositions) {
    std::vector<GlyphVertex> vs;
    for (int i = 0; i < 5; ++i) vs.push_back(make_vertex({float(i), float(i * i), 1.0f - i}, {0, 0, 1}, FaceCap));
    const std::vector<std::uint32_t> is{0, 1, 2, 2, 3, 4, 4};
    const auto split = split_triangles(vs, is);
    ASSERT_EQ(split.triangle_count, 2u);
    ASSERT_EQ(split.vertices.size(), 6u);
    ASSERT_EQ(split.centroids.size(), 2u);
    for (std::size_t k = 0; k < 6; ++k) {
        const auto& orig = vs[is[k]].position;
        const auto& c = split.centroids[k / 3];
        EXPECT_NEAR(split.vertices[k].position[0] + c.x, orig[0], 1e-5f);
        EXPECT_NEAR(split.vertices[k].position[1] + c.y, orig[1], 1e-5f);
        EXPECT_NEAR(split.vertices[k].position[2] + c.z, orig[2], 1e-5f);
    }
}

TEST(KelvoGlyphMesh, SplitSkipsTrianglesWithIndicesPastTheList) {
    std::vector<GlyphVertex> vs(3, make_vertex({}, {0, 0, 1}, FaceCap));
    EXPECT_EQ(split_triangles(vs, {0, 1, 2, 0, 1, 7}).triangle_count, 1u);
}

TEST(KelvoPrimitives, CountsClampsAndOutwardWinding) {
    struct Case {
        const char* name;
        PrimitiveMesh mesh;
        std::size_t vertices;
        std::size_t indices;
    };
    const Case cases[] = {
        {"box", box_mesh(1, 2, 3), 24, 36},
        {"sphere clamped", sphere_mesh(1, 1, 2), 12, 36},
        {"sphere", sphere_mesh(0.5f, 8, 12), 9 * 13, 8 * 12 * 6},
        {"cylinder clamped", cylinder_mesh(1, 2, 2), 18, 36},
        {"cylinder", cylinder_mesh(0.3f, 1, 16), 4 * 17 + 2, 16 * 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh.vertices.size(), c.vertices);
        EXPECT_EQ(c.mesh.indices.size(), c.indices);
        EXPECT_TRUE(testing::misoriented_triangles(c.mesh.vertices, c.mesh.indices).empty());
        for (const auto& v : c.mesh.vertices) EXPECT_EQ(v.tangent[3], 1.0f);
    }
}

}  // namespace
}  // namespace kelvo::text
