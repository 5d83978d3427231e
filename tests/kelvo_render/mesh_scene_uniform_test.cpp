/*
 * Checks the values that the mesh pass computes on the CPU for its scene uniform: the previous
 * camera matrix used for motion, the light that casts the shadow with its matrix, and the packed
 * camera and light data. CameraHistory keeps state, so the order of its calls matters, while the
 * other functions are called with their inputs alone. The light picked by select_shadow_light is
 * what shadow_view_projection builds its matrix from.
 */
#include "kelvo/render/mesh_scene_uniform.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvo::render {
namespace {

// Matrices are stored column by column, so the translation sits in elements 12 to 14.
Mat4 translated(float x, float y, float z) {
    Mat4 m = scene::identity_matrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

scene::SceneShadowMap shadow(float strength) {
    scene::SceneShadowMap s;
    s.strength = strength;
    return s;
}

// advance returns the matrix to use as the previous one and stores the current one. It returns the
// current matrix itself, which means no motion, unless the index is one higher and the viewport is
// the same.
TEST(KelvoMeshSceneUniform, MotionHistory) {
    CameraHistory h;
    const Mat4 a = translated(1, 0, 0), b = translated(2, 0, 0);
    const std::array<float, 4> vp{0, 0, 256, 256};
    EXPECT_EQ(h.advance(a, 10, vp), a) << "first frame: zero motion";
    EXPECT_EQ(h.advance(b, 11, vp), a) << "the next frame sees the previous matrix";
    EXPECT_EQ(h.advance(a, 13, vp), a) << "a skipped frame index";
    // Index 14 does follow 13, so the changed viewport alone breaks the history here.
    EXPECT_EQ(h.advance(b, 14, {0, 0, 128, 128}), b) << "a new viewport";
    h.reset();
    EXPECT_EQ(h.advance(a, 15, {0, 0, 128, 128}), a) << "after reset";
    CameraHistory wrap;
    wrap.advance(a, ~std::uint64_t{0}, vp);
    EXPECT_EQ(wrap.advance(b, 0, vp), b) << "the all-ones index never counts as previous";
}

TEST(KelvoMeshSceneUniform, ShadowSelectionAndCameras) {
    scene::SceneLightSet lights;
    lights.directional = {{{0, 1, 0}, {1, 1, 1}, 2, shadow(0)},     // strength 0: skipped
                          {{0, 1, 0}, {1, 1, 1}, 0, shadow(0.5f)},  // intensity 0: skipped
                          {{0, 1, 0}, {1, 1, 1}, 1, std::nullopt}};
    lights.spot = {{{0, 3, 0}, {0, -1, 0}, {1, 1, 1}, 1, 10, 10, 100, shadow(0.8f)}};
    auto pick = select_shadow_light(lights);
    ASSERT_TRUE(pick);
    // Type 2 is a spot light and type 1 a directional one; the index counts within the light's own
    // list.
    EXPECT_EQ(pick->type, 2);
    EXPECT_EQ(pick->index, 0u);
    // A 175-degree frustum (outer 100 is clamped), looking straight down from (0, 3, 0).
    const Mat4 spot = shadow_view_projection(lights, pick);
    // The focal factor is 1 / tan(87.5 degrees) = 0.044. World x is at right angles to the view
    // direction, so the first column has just this length.
    const float f = 1.0f / std::tan(175.0f * scene::kDegToRad * 0.5f);
    EXPECT_NEAR(spot[0] * spot[0] + spot[1] * spot[1] + spot[2] * spot[2], f * f, 1e-6f);

    // Now a directional and a spot light both qualify, and the directional one is chosen.
    lights.directional[0].shadow->strength = 0.6f;
    lights.directional[0].shadow->extent = 0;
    pick = select_shadow_light(lights);
    ASSERT_EQ(pick->type, 1);
    // The origin lies in the middle of the box's depth; the box is 0.01 wide for extent 0.
    const Mat4 dir = shadow_view_projection(lights, pick);
    const Vec3 o = scene::transform_point(dir, {0, 0, 0});
    EXPECT_NEAR(o[2], 0.5f, 1e-5f);
    EXPECT_NEAR(scene::transform_point(dir, {0, 0, 0.01f})[0], 1.0f, 1e-4f);  // right axis is +z when looking down
    EXPECT_NEAR(scene::transform_point(dir, {0.01f, 0, 0})[1], 1.0f, 1e-4f);
    for (float v : dir) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(shadow_view_projection(lights, std::nullopt), scene::identity_matrix());

    const MeshScene packed = pack_mesh_scene(translated(0, 0, -3), scene::identity_matrix(), scene::identity_matrix(), lights);
    EXPECT_EQ(packed.shadow_params, (Vec4{0.6f, 0.0015f, 1, 0}));
    // The view moves the world by -3 along z, so the camera itself is at +3.
    EXPECT_EQ(packed.camera_position_ibl, (Vec4{0, 0, 3, 0}));
    EXPECT_EQ(packed.light_counts, (Vec4{3, 1, 0, 0}));
    // Colour is stored multiplied by intensity: 1 x 2 = 2.
    EXPECT_EQ(packed.directional[0][1], (Vec4{2, 2, 2, 0}));
    // The cone is packed as cosines, outer angle before inner. The outer angle keeps its 100
    // degrees here; the limit of 175 applies to the whole frustum of the shadow matrix.
    EXPECT_NEAR(packed.spot[0][1][3], std::cos(100 * scene::kDegToRad), 1e-6f);
    EXPECT_NEAR(packed.spot[0][2][3], std::cos(10 * scene::kDegToRad), 1e-6f);
}

TEST(KelvoMeshSceneUniform, CountsCapAndDegenerateCamera) {
    scene::SceneLightSet lights;
    // Six lights go in and the first four are kept, so x = 3 in the last slot shows that the order
    // is kept as well.
    for (int i = 0; i < 6; ++i) lights.point.push_back({{float(i), 0, 0}, {1, 0, 0}, 3, 2});
    const MeshScene s = pack_mesh_scene(scene::identity_matrix(), scene::identity_matrix(), scene::identity_matrix(), lights);
    EXPECT_EQ(s.light_counts[2], 4.0f);
    EXPECT_EQ(s.point[3][0], (Vec4{3, 0, 0, 2}));
    EXPECT_EQ(s.point[3][1], (Vec4{3, 0, 0, 3}));
    EXPECT_EQ(s.shadow_params, (Vec4{0, 0, 0, 0}));
    // An all-zero view has no inverse, so the position falls back to (0, 0, 10).
    Mat4 flat{};
    EXPECT_EQ(camera_position(flat), (Vec3{0, 0, 10}));
    // Looking straight down still gives a usable frame.
    const Mat4 down = look_to({0, 5, 0}, {0, -1, 0});
    EXPECT_NEAR(scene::transform_point(down, {0, 0, 0})[2], -5.0f, 1e-5f);
}

}  // namespace
}  // namespace kelvo::render
