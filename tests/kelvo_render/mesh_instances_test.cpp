/*
 * Checks the CPU side of mesh instancing: packing a model matrix and a material into a
 * MeshInstance, changing instances through overrides, and building overrides for named nodes and
 * for chronograph hands. An override addresses a mesh by its position in the scene's mesh list,
 * while the instance list can leave meshes out, so a parallel list of positions joins the two.
 * Both builders return overrides in the form that apply_overrides takes.
 */
#include "kelvo/render/mesh_instances.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace kelvo::render {
namespace {

// Radians per degree: an override's rotation_z is in radians, while the tables here are written in
// degrees.
constexpr float kDeg = 0.017453292f;

TEST(KelvoMeshInstances, NormalMatrixAndMaterial) {
    Mat4 m = scene::identity_matrix();
    m[0] = 2;  // scale x by 2: the normal matrix scales x by 1/2
    m[12] = 5;
    auto n = normal_matrix(m);
    EXPECT_FLOAT_EQ(n[0], 0.5f);
    EXPECT_FLOAT_EQ(n[5], 1.0f);
    EXPECT_EQ(n[12], 0.0f) << "no translation in the normal matrix";
    EXPECT_EQ(n[15], 1.0f);

    Mat4 flat = scene::identity_matrix();
    flat[5] = 0;  // degenerate: keeps the model's own columns
    EXPECT_EQ(normal_matrix(flat)[5], 0.0f);
    EXPECT_EQ(normal_matrix(flat)[0], 1.0f);

    const auto plain = make_instance(m, std::nullopt);
    EXPECT_EQ(plain.color, (Vec4{1, 1, 1, 1}));
    EXPECT_EQ(plain.material, (Vec4{0, 0.5f, 0, 0}));
    // The material vector packs metallic in x and roughness in y; the emissive colour travels in a
    // vector of its own.
    const auto red = make_instance(m, scene::SceneMaterial{{1, 0, 0, 1}, 0.3f, 0.7f, {0.1f, 0, 0}});
    EXPECT_EQ(red.material, (Vec4{0.3f, 0.7f, 0, 0}));
    EXPECT_EQ(red.emissive, (Vec4{0.1f, 0, 0, 0}));
}

TEST(KelvoMeshInstances, OverridesMatchScenePositions) {
    // Entry 0 is invisible, so the only instance belongs to scene position 1.
    std::vector<MeshInstance> inst{
        make_instance(scene::identity_matrix(), scene::SceneMaterial{{1, 1, 1, 1}, 0, 0.5f, {1, 1, 1}})};
    const std::vector<std::uint64_t> positions{1};
    auto copy = inst;
    // The first override names position 0, which has no instance, so its shift of 9 is dropped.
    // The second matches but is the identity.
    apply_overrides(copy, positions, {{0, {9, 9, 9}, {1, 1, 1}, 0, 1}, {1, {0, 0, 0}, {1, 1, 1}, 0, 1}});
    EXPECT_EQ(std::memcmp(&copy[0], &inst[0], sizeof(MeshInstance)), 0) << "no match and identity leave it unchanged";

    // Both overrides match position 1 and accumulate: x becomes 1 + 1 = 2. The second shift is not
    // turned or doubled by the first one's rotation and scale, or x would stay 1.
    apply_overrides(copy, positions, {{1, {1, 2, 3}, {2, 2, 2}, 90 * kDeg, 0.5f}, {1, {1, 0, 0}, {1, 1, 1}, 0, 1}});
    // Rotated about its own z by 90 degrees: x axis now points along +y, scaled by 2.
    EXPECT_NEAR(copy[0].model[0], 0.0f, 1e-6f);
    EXPECT_NEAR(copy[0].model[1], 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(copy[0].model[12], 2.0f);
    EXPECT_FLOAT_EQ(copy[0].model[14], 3.0f);
    EXPECT_FLOAT_EQ(copy[0].color[0], 0.5f);
    EXPECT_FLOAT_EQ(copy[0].color[3], 1.0f) << "alpha is not dimmed";
    EXPECT_FLOAT_EQ(copy[0].emissive[1], 0.5f);
    // The normal matrix takes the inverse scale, so the turned x axis has length 1/2 here where
    // the model's has 2.
    EXPECT_NEAR(copy[0].normal[1], 0.5f, 1e-6f);
}

TEST(KelvoMeshInstances, NamedNodesAndChronographHands) {
    scene::RenderableScene s;
    scene::SceneNode marker;
    marker.id = "n0";
    marker.name = "Live_marker";
    scene::SceneNode unnamed;
    unnamed.id = "n1";
    s.nodes = {marker, unnamed};
    // The third mesh refers to a node that is not in the scene; it must be passed over, not
    // reported.
    s.meshes = {scene::SceneMesh("a", "n0", "x"), scene::SceneMesh("b", "n1", "x"), scene::SceneMesh("c", "ghost", "x")};
    auto found = collect_matching_nodes(s, "Live_marker", {0, 1, 0}, {0, 0, 0});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].mesh_index, 0u);
    EXPECT_EQ(found[0].scale, (Vec3{0, 0, 0}));
    // Names are compared with regard to case.
    EXPECT_TRUE(collect_matching_nodes(s, "live_marker", {}, {1, 1, 1}).empty());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::optional<float> reading;
        float maximum;
        float degrees;
        float scale;
    };
    // The hand sweeps from 220 degrees at zero down to 30 at the maximum: 30 of 60 gives 220 - 190
    // x 0.5 = 125. A maximum that is zero, negative or not finite acts as 60. Readings outside the
    // range stop at its ends, and a missing or NaN reading hides the hand with scale 0.
    const std::vector<Case> cases = {
        {30, 0, 125, 1}, {30, -1, 125, 1}, {30, nan, 125, 1},          {30, INFINITY, 125, 1},
        {90, 60, 30, 1}, {-5, 60, 220, 1}, {std::nullopt, 60, 220, 0}, {nan, 60, 220, 0},
    };
    for (const auto& c : cases) {
        auto o = chronograph_needle_overrides({3, 7}, c.reading, c.maximum);
        ASSERT_EQ(o.size(), 2u);
        EXPECT_EQ(o[1].mesh_index, 7u);
        EXPECT_NEAR(o[0].rotation_z, c.degrees * kDeg, 1e-5f) << c.degrees;
        EXPECT_EQ(o[0].scale[2], c.scale);
    }
    EXPECT_TRUE(chronograph_needle_overrides({}, 10.0f, 60).empty());
}

}  // namespace
}  // namespace kelvo::render
