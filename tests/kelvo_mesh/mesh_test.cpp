#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "kelvo/mesh/primitives.h"

namespace kelvo::mesh {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

void expect_near(const float* got, std::initializer_list<float> want, float tol = 1e-5f) {
    int i = 0;
    for (float w : want) EXPECT_NEAR(got[i++], w, tol) << "component " << i - 1;
}

MeshAttributes triangle() {
    MeshAttributes a;
    a.positions = std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    a.normals = std::vector<Vec3>(3, Vec3{0, 0, 1});
    a.tangents = std::vector<Vec4>(3, Vec4{1, 0, 0, 1});
    a.tex_coords_0 = std::vector<Vec2>(3, Vec2{0, 0});
    a.indices = std::vector<std::uint32_t>{0, 1, 2};
    a.bounds = MeshBounds{{0, 0, 0}, {1, 1, 0}};
    return a;
}

TEST(KelvoMeshData, BuildChecksInOrder) {
    ASSERT_TRUE(triangle().build());
    struct Case {
        const char* name;
        void (*edit)(MeshAttributes&);
        std::string want;
    };
    const std::vector<Case> cases = {
        {"unsupported sorted and unique",
         [](MeshAttributes& a) {
             a.unsupported = {"WEIGHTS_0", "COLOR_0", "COLOR_0"};
         },
         "unsupported mesh attributes: COLOR_0, WEIGHTS_0"},
        {"missing tangents", [](MeshAttributes& a) { a.tangents.reset(); }, "missing required mesh attribute: tangents"},
        {"empty indices", [](MeshAttributes& a) { a.indices->clear(); }, "mesh attribute is empty: indices"},
        {"uv count", [](MeshAttributes& a) { a.tex_coords_0->pop_back(); },
         "mesh attribute length mismatch for tex_coords_0: expected 3, got 2"},
        {"infinite position fails the bounds first",
         [](MeshAttributes& a) {
             (*a.positions)[1][0] = kInf;
             a.bounds->max[0] = kInf;
         },
         "mesh bounds must be finite and min must be less than or equal to max"},
        {"NaN position", [](MeshAttributes& a) { (*a.positions)[2][1] = kNaN; }, "positions[2][1] must be finite"},
        {"zero normal",
         [](MeshAttributes& a) {
             (*a.normals)[1] = {0, 0, 0};
         },
         "normals[1] cannot be zero length"},
        {"tangent w", [](MeshAttributes& a) { (*a.tangents)[0][3] = kNaN; }, "tangents[0][3] must be finite"},
        {"index range", [](MeshAttributes& a) { (*a.indices)[2] = 3; },
         "mesh index 2 references vertex 3, but vertex count is 3"},
    };
    for (const auto& c : cases) {
        auto a = triangle();
        c.edit(a);
        auto r = std::move(a).build();
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().to_string(), c.want) << c.name;
    }
}

TEST(KelvoMeshData, GeneratedAttributes) {
    // Four vertices without indices: the fourth index closes no triangle and keeps the default normal.
    const std::vector<Vec3> quad{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    const auto idx = sequential_indices(quad.size());
    EXPECT_EQ(idx, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    const auto n = generated_normals(quad, idx);
    expect_near(n[0].data(), {0, 0, 1});
    expect_near(n[3].data(), {0, 0, 1});
    // Degenerate triangles and out-of-range indices add nothing.
    const auto flat = generated_normals({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2, 0, 1, 9});
    for (const auto& v : flat) expect_near(v.data(), {0, 0, 1});

    const auto t = fallback_tangents({{0, 0, 1}, {0, 1, 0}});
    expect_near(t[0].data(), {1, 0, 0, 1});
    expect_near(t[1].data(), {0, 0, 1, 1});

    std::vector<Vec4> given{{0, 0, 0, -1}, {1, 0, 0, kNaN}, {2, 0, 0, 0.5f}};
    EXPECT_EQ(repair_tangents(given, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}), 2u);
    expect_near(given[0].data(), {1, 0, 0, -1});
    expect_near(given[1].data(), {1, 0, 0, 1});
    expect_near(given[2].data(), {2, 0, 0, 0.5f});

    const auto b = position_bounds({{kNaN, 1, 0}, {2, kNaN, 0}, {-1, 3, 0}});
    expect_near(b.min.data(), {-1, 1, 0});
    expect_near(b.max.data(), {2, 3, 0});
}

TEST(KelvoMeshPrimitives, ShapesAndCounts) {
    const auto sphere = sphere_mesh(1, 0, 0);
    EXPECT_EQ(sphere.vertices.size(), 12u);
    EXPECT_EQ(sphere.indices.size(), 36u);
    expect_near(sphere.vertices[0].tangent.data(), {0, 0, 1, 1});
    expect_near(sphere.vertices[2 * 4].tangent.data(), {0, 0, -1, 1});

    const auto cyl = cylinder_mesh(1, 2, 2);
    EXPECT_EQ(cyl.vertices.size(), 18u);
    EXPECT_EQ(cyl.indices.size(), 36u);
    EXPECT_EQ(cyl.vertices[0].face_id, 1.0f);
    EXPECT_EQ(cyl.vertices.back().face_id, 0.0f);

    const auto box = box_mesh(2, 4, 6);
    ASSERT_EQ(box.vertices.size(), 24u);
    ASSERT_EQ(box.indices.size(), 36u);
    expect_near(box.vertices[8].position.data(), {-1, 2, 3});
    expect_near(box.vertices[10].position.data(), {1, 2, -3});
    // Every face is wound counter-clockwise seen from outside: the triangle normal agrees with the face normal.
    for (std::size_t t = 0; t < box.indices.size(); t += 3) {
        const auto& p0 = box.vertices[box.indices[t]].position;
        const auto& p1 = box.vertices[box.indices[t + 1]].position;
        const auto& p2 = box.vertices[box.indices[t + 2]].position;
        const Vec3 e1{p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]}, e2{p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        const Vec3 c{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        const auto& n = box.vertices[box.indices[t]].normal;
        EXPECT_GT(c[0] * n[0] + c[1] * n[1] + c[2] * n[2], 0.0f) << "triangle " << t / 3;
    }

    const auto plane = plane_mesh(0, 0);
    EXPECT_EQ(plane.vertices.size(), 4u);
    EXPECT_TRUE(primitive_bounds(plane));
    PrimitiveMesh no_indices = plane;
    no_indices.indices.clear();
    EXPECT_EQ(primitive_bounds(no_indices).error().to_string(), "mesh attribute is empty: indices");
    EXPECT_EQ(primitive_bounds(PrimitiveMesh{}).error().to_string(), "mesh attribute is empty: vertices");
}

TEST(KelvoMeshPrimitives, RingsAndGpuVertex) {
    const auto ring = marker_ring_points({10, 20}, 0, 32);
    ASSERT_EQ(ring.size(), 33u);
    expect_near(ring[0].data(), {15.5f, 20}, 1e-4f);
    expect_near(ring[8].data(), {10, 25.5f}, 1e-4f);
    expect_near(ring[16].data(), {4.5f, 20}, 1e-4f);
    expect_near(ring[32].data(), {15.5f, 20}, 1e-4f);
    EXPECT_TRUE(marker_ring_points({10, 20}, 5, 4).empty());
    expect_near(marker_ring_points({10, 20}, -8, -8)[0].data(), {10, 14.5f}, 1e-4f);
    EXPECT_EQ(circle_points(4, 0, 4).size(), 5u);

    const GpuVertex g = to_gpu_vertex(MeshVertex{{1, 2, 3}, {0, 0, 1}, {1, 0, 0, -1}, {0.25f, 0.75f}});
    expect_near(&g.position[0], {1, 2, 3, 0, 0, 1, 0, 0, 1, 0, 0, -1, 0.25f, 0.75f, 0, 0});
    const GpuVertex p = to_gpu_vertex(PrimitiveVertex{{1, 1, 1}, {0, 1, 0}, 1.0f, 0.0f, {0, 0, 1, 1}});
    EXPECT_EQ(p.face_id, 1.0f);
    EXPECT_EQ(p.uv, (Vec2{0, 0}));
}

}  // namespace
}  // namespace kelvo::mesh
