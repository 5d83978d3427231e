// The mesh pass drawn headless on GL and read back from the pool's scene targets.
#include "kelvo/render/mesh_render_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <vector>

#include "common/headless_gl_test.h"
#include "common/review_png.h"
#include "kelvo/engine/engine.h"
#include "kelvo/environment/environment_map.h"
#include "kelvo/gl_fixture.h"

namespace kelvo::render {
namespace {

using scene::CuboidShape;
using scene::MeshPrimitive;
using scene::PlaneShape;
using scene::RenderableScene;
using scene::SceneCamera;
using scene::SceneLight;
using scene::SceneMaterial;
using scene::SceneMesh;
using scene::SceneNode;

// W is also the row stride of the arrays that read() returns.
constexpr std::uint32_t W = 256, H = 256;

// Without rotation the camera looks along -Z. With a 45 degree field of view, a plane 2.5 away is
// seen to 2.5 x tan(22.5) = 1.04 on either side of the centre.
SceneCamera camera_at(scene::Vec3 position, scene::Vec3 rotation_degrees = {0, 0, 0}) {
    SceneCamera c;
    c.id = "camera";
    c.transform.translation = position;
    c.transform.rotation_degrees = rotation_degrees;
    c.projection = scene::PerspectiveProjection{45.0f, 0.1f, 100.0f};
    return c;
}

SceneNode node(const char* id, scene::Vec3 translation = {0, 0, 0}, scene::Vec3 rotation = {0, 0, 0}) {
    SceneNode n;
    n.id = id;
    n.transform.translation = translation;
    n.transform.rotation_degrees = rotation;
    return n;
}

// Metallic and emissive are zero, so the colour read back comes from the base colour and the
// lighting alone.
SceneMesh shape(const char* id, const char* node_id, MeshPrimitive primitive, scene::Vec4 color, float roughness = 0.5f) {
    SceneMesh m;
    m.id = id;
    m.node = node_id;
    m.mesh = primitive;
    m.material = SceneMaterial{color, 0.0f, roughness, {0, 0, 0}};
    return m;
}

// A 1 x 1 x 1 red box at the origin seen from (0, 0, 3), lit by the default rig.
RenderableScene red_box_scene() {
    // No light is added, and a scene without lights gets the default three directional ones.
    RenderableScene s("red_box", camera_at({0, 0, 3}));
    s.nodes.push_back(node("box"));
    s.meshes.push_back(shape("box", "box", CuboidShape{{1, 1, 1}}, {1, 0, 0, 1}));
    return s;
}

// The red box above a grey floor, seen from above and in front.
RenderableScene box_over_floor(bool shadow_light) {
    // With shadow_light the sun is the scene's one light and replaces the default rig; without it
    // the default rig lights the scene.
    RenderableScene s("floor", camera_at({0, 4, 3}, {-50, 0, 0}));
    s.nodes.push_back(node("box"));
    // Turning the plane by -90 degrees about x lays it flat, facing up. It lies 1 below the
    // underside of the box, so the shadow falls across a gap.
    s.nodes.push_back(node("floor", {0, -1.5f, 0}, {-90, 0, 0}));
    s.meshes.push_back(shape("box", "box", CuboidShape{{1, 1, 1}}, {1, 0, 0, 1}));
    s.meshes.push_back(shape("floor", "floor", PlaneShape{{8, 8}}, {0.8f, 0.8f, 0.8f, 1}, 1.0f));
    if (shadow_light) {
        SceneLight l;
        l.id = "sun";
        scene::SceneShadowMap shadow;
        shadow.strength = 0.6f;
        // The direction points from the surface towards the light. Straight up, it puts the box's
        // shadow directly below it, over x and z from -0.5 to 0.5.
        l.light = scene::DirectionalLight{{0, 1, 0}, {1, 1, 1}, 4.0f, shadow};
        s.lights.push_back(l);
    }
    return s;
}

// Linear values as stored in the float target: they are not clamped, and the tests expect some
// above 1.
struct Pixel {
    float r, g, b, a;
};

// Runs one pass at a time through a real engine. The pass draws into named textures of the
// engine's pool, which read() fetches after a frame, so the usual order is prepare, frame, read.
class MeshPassRender : public corvanta::testing::HeadlessGlTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the engine and the target need its GL context.
        HeadlessGlTest::SetUp();
        auto e = KelvoEngine::create(gpu::Format::Rgba16Float);
        ASSERT_TRUE(e) << e.error().message;
        engine_ = std::move(*e);
        target_.emplace(testing::make_target(W, H));
    }

    // The colour format is the one the engine is created with, and the size is that of target_;
    // keep these in step.
    static MeshPassTargets targets() { return {gpu::Format::Rgba16Float, gpu::Format::Depth32Float, W, H, true}; }

    // Invalidating first makes a repeated call prepare again and replace the pool's targets.
    // Pixels drawn earlier are gone afterwards, so a test that relies on kept pixels must not call
    // this between frames.
    EngineStatus prepare(MeshRenderPass& pass) {
        const EffectSlot slots[] = {{true, &pass}};
        engine_->invalidate();
        return engine_->prepare(slots, {float(W), float(H)});
    }

    // The index goes to the pass as the frame index, by which it decides whether the previous
    // frame may serve for motion. A failed run ends this helper and marks the test as failed, but
    // does not stop the calling test.
    void frame(MeshRenderPass& pass, std::uint64_t index) {
        const EffectSlot slots[] = {{true, &pass}};
        FrameTarget f;
        f.resolution = {float(W), float(H)};
        f.viewport = {0, 0, float(W), float(H)};
        f.clear_color = std::array<double, 4>{0, 0, 0, 0};
        FrameTime t;
        t.frame_index = index;
        auto ran = engine_->run(slots, target_->view(), t, f);
        ASSERT_TRUE(ran) << ran.error().message;
    }

    // Every channel of a pool texture as floats, rows top first.
    std::vector<float> read(const char* name, GLenum format, int channels) {
        auto tex = engine_->pool().texture(name);
        // EXPECT is used because ASSERT cannot return from a function with a result. A missing
        // texture records a failure and gives an empty vector.
        EXPECT_TRUE(tex) << name;
        if (!tex) return {};
        std::vector<float> out(std::size_t(W) * H * channels);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The call reads by texture name without binding anything, converts the stored format to
        // float, and takes the size of the buffer in bytes. Rows arrive without padding, so pixel
        // (x, y) starts at (y x W + x) x channels.
        glGetTextureImage((*tex)->id(), 0, format, GL_FLOAT, GLsizei(out.size() * sizeof(float)), out.data());
        return out;
    }
    // Needs a four-channel read and a pixel inside the target. For example, pixel (1, 2) starts at
    // float (2 x 256 + 1) x 4 = 2052.
    Pixel color_at(const std::vector<float>& c, int x, int y) {
        const float* p = &c[(std::size_t(y) * W + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // The pixel a world point lands on, for the pass's camera.
    static std::pair<int, int> pixel_of(const RenderableScene& s, scene::Vec3 p) {
        const auto view = s.active_camera_view({0, 0, float(W), float(H)}).value();
        const auto& m = view.view_projection;
        float clip[4];
        // The matrix is stored column by column, so row r of the product uses elements r, 4 + r, 8
        // + r and 12 + r, the last one for w = 1.
        for (int r = 0; r < 4; ++r) clip[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        const float x = clip[0] / clip[3], y = clip[1] / clip[3];
        // Screen y runs downwards, hence the minus sign to match the rows of read(). The centre of
        // the view gives pixel (128, 128). The point must lie inside the view: x = 1 after the
        // division would give column 256, one past the last.
        return {int((x * 0.5f + 0.5f) * W), int((-y * 0.5f + 0.5f) * H)};
    }

    // Held by pointer so that a test can set this engine aside, with its pool, and let the helpers
    // work on another for a while.
    std::unique_ptr<KelvoEngine> engine_;
    std::optional<testing::Target> target_;
};

// The front face is 2.5 from the camera and reaches 0.5 / 1.04, about 48 %, of the way from the
// centre to the edge. The centre pixel is therefore well inside the box and the corners are well
// outside.
TEST_F(MeshPassRender, RedBoxIsLitOnATransparentBackground) {
    MeshRenderPass pass(red_box_scene(), targets());
    ASSERT_TRUE(prepare(pass));
    frame(pass, 0);
    const auto color = read("scene_color", GL_RGBA, 4);
    const auto depth = read("scene_depth", GL_DEPTH_COMPONENT, 1);

    const auto centre = color_at(color, W / 2, H / 2);
    EXPECT_FLOAT_EQ(centre.a, 1.0f);
    EXPECT_GT(centre.r, 1.0f) << "the key light reaches the front face";
    EXPECT_LT(centre.g, 0.05f);
    EXPECT_LT(centre.b, 0.05f);
    EXPECT_LT(depth[std::size_t(H / 2) * W + W / 2], 1.0f);
    for (auto [x, y] : {std::pair{0, 0}, {int(W) - 1, 0}, {0, int(H) - 1}, {int(W) - 1, int(H) - 1}}) {
        const auto c = color_at(color, x, y);
        EXPECT_EQ(c.r + c.g + c.b + c.a, 0.0f) << x << "," << y;
        // Depth 1 is the far end, the value left where no mesh was drawn.
        EXPECT_EQ(depth[std::size_t(y) * W + x], 1.0f) << x << "," << y;
    }
    EXPECT_EQ(pass.shadow_map_size(), 1u) << "the default rig casts no shadow";
    EXPECT_EQ(pass.stats().shadow_passes, 0u);
}

// Motion needs a previous frame whose index is exactly one lower. After any gap the pass has to
// start over with zero motion, even if the camera did move.
TEST_F(MeshPassRender, MotionFollowsTheCameraOnlyAcrossConsecutiveFrames) {
    struct Step {
        const char* what;
        std::uint64_t frame;
        float camera_x;
        bool moves;
    };
    // Index 2 follows 1, so the step from 0 to 0.2 shows. Index 5 does not follow 2, so the step
    // from 0.2 to 0.4 must not. Index 6 follows 5 with the camera still, which gives zero again.
    const Step steps[] = {
        {"first frame", 0, 0.0f, false},          {"static camera", 1, 0.0f, false},
        {"camera moved", 2, 0.2f, true},          {"moved again after a gap in frame indices", 5, 0.4f, false},
        {"static after the gap", 6, 0.4f, false},
    };
    // One pass serves all steps, so its camera history has to survive set_scene and prepare, both
    // of which run before each frame.
    MeshRenderPass pass(red_box_scene(), targets());
    ASSERT_TRUE(prepare(pass));
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        auto moved = red_box_scene();
        moved.cameras[0].transform.translation = {s.camera_x, 0, 3};
        pass.set_scene(moved);
        ASSERT_TRUE(prepare(pass));
        frame(pass, s.frame);
        const auto motion = read("scene_motion", GL_RG, 2);
        // Takes the largest size over both channels of the whole target, so a single moving pixel
        // fails the still steps.
        float largest = 0.0f;
        for (float v : motion) largest = std::max(largest, std::fabs(v));
        if (s.moves) {
            // The camera moved right, so the box moved left on screen: negative x at the centre.
            EXPECT_LT(motion[(std::size_t(H / 2) * W + W / 2) * 2], -0.01f);
            // Element 0 is the x motion of the top left pixel, which the box does not reach.
            EXPECT_EQ(motion[0], 0.0f) << "uncovered pixels keep zero motion";
        } else {
            EXPECT_EQ(largest, 0.0f);
        }
    }
}

// Compares a floor point under the box with one in full light. Using their ratio cancels whatever
// scales both alike.
TEST_F(MeshPassRender, ShadowedFloorMatchesTheSimpleModel) {
    // A = ambient x base, D = direct light x base; the shadow keeps 1 - strength of D.
    const float base = 0.8f, A = 0.16f * base, D = 4.0f * base;
    // With A = 0.128 and D = 3.2, strength 0.6 leaves 0.4 of D: (0.128 + 1.28) / 3.328 = 0.423.
    const float expected = (A + 0.4f * D) / (A + D);
    struct Case {
        const char* what;
        bool light_at_first_prepare;
    };
    // The second case starts with the default rig, which casts no shadow, so the shadow map must
    // be sized again when the sun arrives.
    for (const auto& c : {Case{"shadow light from the start", true}, Case{"shadow light added after the first prepare", false}}) {
        SCOPED_TRACE(c.what);
        MeshRenderPass pass(box_over_floor(c.light_at_first_prepare), targets());
        ASSERT_TRUE(prepare(pass));
        frame(pass, 0);
        if (!c.light_at_first_prepare) {
            EXPECT_FALSE(pass.shadow_sized_for_light());
            // Setting the scene alone is not enough in this sequence: the prepare that follows
            // sizes the shadow map for the new light.
            pass.set_scene(box_over_floor(true));
            ASSERT_TRUE(prepare(pass));
            frame(pass, 1);
        }
        EXPECT_TRUE(pass.shadow_sized_for_light());
        // The scene sets the shadow's strength and leaves its resolution at the default, for which
        // the pass reports 512.
        EXPECT_EQ(pass.shadow_map_size(), 512u);
        const auto scene = box_over_floor(true);
        const auto color = read("scene_color", GL_RGBA, 4);
        // This point lies under the box yet stays visible: the line from the camera at (0, 4, 3)
        // passes the height of the box's top at z = 1.28 and that of its underside at z = 0.79,
        // both in front of the face at z = 0.5.
        const auto [sx, sy] = pixel_of(scene, {0, -1.5f, 0.3f});
        // The same depth on the floor, but 2 to the side and so clear of the shadow, which ends at
        // x = 0.5.
        const auto [lx, ly] = pixel_of(scene, {2, -1.5f, 0.3f});
        const auto shadowed = color_at(color, sx, sy), lit = color_at(color, lx, ly);
        ASSERT_GT(lit.r, 1.0f);
        EXPECT_NEAR(shadowed.r / lit.r, expected, expected * 0.05f);

        if (c.light_at_first_prepare) {
            // Tone-mapped (x / (1 + x), then sRGB) for looking at.
            std::vector<std::uint8_t> rgba(color.size());
            for (std::size_t i = 0; i < color.size(); ++i) {
                // Every fourth value is alpha, which is coverage and not light, so it skips the
                // tone curve.
                const float v = (i % 4 == 3) ? color[i] : std::pow(color[i] / (1.0f + color[i]), 1.0f / 2.2f);
                rgba[i] = std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            }
            EXPECT_TRUE(corvanta::testing::write_review_png_over("mesh_pass_box_shadow.png", rgba, W, H, {24, 24, 28}));
        }
    }
}

// Checks the shader against the same lighting formula worked out here in double precision. A
// change to the constants or terms of the physical model has to be made in both places.
TEST_F(MeshPassRender, PhysicalModelFollowsTheHostControls) {
    MeshRenderPass pass(red_box_scene(), targets());
    // The 1 in the second vector selects the physical model; the pass is otherwise left at its
    // defaults, without an occlusion texture or an environment.
    pass.set_host_controls({{0, 0, 0, 0}, {1, 0, 0, 0}});
    ASSERT_TRUE(prepare(pass));
    frame(pass, 0);
    const auto centre = color_at(read("scene_color", GL_RGBA, 4), W / 2, H / 2);

    // CPU evaluation at the front face's centre: N = V = +Z, base red, metallic 0, roughness 0.5.
    using V3 = std::array<double, 3>;
    auto dot = [](V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    auto norm = [&](V3 a) {
        const double l = std::sqrt(dot(a, a));
        return V3{a[0] / l, a[1] / l, a[2] / l};
    };
    const V3 N{0, 0, 1}, V{0, 0, 1}, base{1, 0, 0};
    const double rough = 0.5, pi = 3.14159265;
    // The ambient term, 0.12 of the base colour, is added once, outside the loop over the lights.
    V3 color{base[0] * 0.12, 0, 0};
    // The scene has no lights of its own, so the pass uses this rig too.
    for (const auto& l : scene::default_three_point_lights()) {
        const auto& d = std::get<scene::DirectionalLight>(l.light);
        const V3 L = norm({d.direction[0], d.direction[1], d.direction[2]});
        const V3 Hh = norm({V[0] + L[0], V[1] + L[1], V[2] + L[2]});
        // The third light shines from behind, so nl clamps to 0 and it adds nothing to this face.
        // The floor of 0.001 on nv, as on the divisors below, keeps a grazing angle from dividing
        // by zero.
        const double nl = std::clamp(dot(N, L), 0.0, 1.0), nv = std::max(0.001, dot(N, V));
        const double nh = std::clamp(dot(N, Hh), 0.0, 1.0), vh = std::clamp(dot(V, Hh), 0.0, 1.0);
        // GGX distribution with alpha equal to roughness squared, so a2 = 0.5^4 = 0.0625. At nh =
        // 1, dd is also 0.0625 and Dg peaks at 1 / (pi x 0.0625) = 5.09.
        const double a2 = std::pow(rough, 4), dd = nh * nh * (a2 - 1) + 1;
        const double Dg = a2 / std::max(1e-5, pi * dd * dd);
        // Schlick's form of the geometry term for direct light: k = 1.5 x 1.5 / 8 = 0.28125. With
        // nv = 1 the view factor is 1, so only the light's factor lowers G.
        const double k = (rough + 1) * (rough + 1) / 8;
        const double G = nv / (nv * (1 - k) + k) * nl / std::max(0.001, nl * (1 - k) + k);
        for (int ch = 0; ch < 3; ++ch) {
            // Metallic 0 means a reflectance of 0.04 in all three channels, without tint. Green
            // and blue have no base colour, so the light they return is the highlight alone.
            const double F0 = 0.04, F = F0 + (1 - F0) * std::pow(1 - vh, 5);
            const double spec = Dg * G * F / std::max(0.001, 4 * nv * nl);
            // Only the part of the light that is not reflected, 1 - F, is left for the diffuse
            // term.
            const double diffuse = (1 - F) * base[ch] / pi;
            color[ch] += (diffuse + spec) * nl * d.color[ch] * d.intensity;
        }
    }
    // A fixed environment colour stands for the reflection; in red it adds 0.55 x 0.04 x 0.30 =
    // 0.0066. The sum x then passes through the shoulder x / (1 + 0.35 x), which maps 1 to 0.74
    // and stays below 1 / 0.35 = 2.86.
    const V3 env{0.55, 0.62, 0.72};
    for (int ch = 0; ch < 3; ++ch)
        color[ch] = (color[ch] + env[ch] * 0.04 * 0.30) / (1 + (color[ch] + env[ch] * 0.04 * 0.30) * 0.35);

    // The grain moves the base by up to 3.75 %.
    EXPECT_NEAR(centre.r, color[0], color[0] * 0.05);
    // Green and blue are small, so the relative tolerance alone would be very tight; the extra
    // 0.002 gives it a floor.
    EXPECT_NEAR(centre.g, color[1], color[1] * 0.05 + 0.002);
    EXPECT_NEAR(centre.b, color[2], color[2] * 0.05 + 0.002);
    EXPECT_LT(centre.r, 1.0f / 0.35f) << "the highlight shoulder bounds the output";
}

// The occlusion and the environment given while the pass is built reach the physical model: its
// ambient and reflection terms are scaled by the occlusion's red channel squared, and the
// reflection samples the given cube.
TEST_F(MeshPassRender, OcclusionAndLightingGivenAtBuildReachThePhysicalModel) {
    // A single texel gives the same occlusion wherever it is sampled. Green, blue and alpha stay
    // at 255 in both textures, so a difference between them can come from red alone.
    const auto one_texel = [](std::uint8_t red) -> std::shared_ptr<const gpu::Texture> {
        auto t = gpu::Texture::create_2d(1, 1, gpu::TextureFormat::Rgba8, "test_occlusion");
        EXPECT_TRUE(t);
        const std::uint8_t texel[4] = {red, 255, 255, 255};
        EXPECT_TRUE(t->upload(texel));
        return std::make_shared<const gpu::Texture>(std::move(*t));
    };
    environment::SkySettings bright;
    // Equal top and bottom colours remove the vertical gradient, and 40 is bright enough for a
    // weak reflection to show clearly.
    bright.top_color = bright.bottom_color = {40.0f, 40.0f, 40.0f};
    auto sky = environment::build_sky_environment(bright);
    ASSERT_TRUE(sky) << sky.error().message;

    // Takes the pass by value, so each measurement starts with a new pass, and prepare gives it
    // new targets. The variants cannot affect one another through earlier pixels.
    const auto centre_red = [&](MeshRenderPass pass) {
        pass.set_host_controls({{0, 0, 0, 0}, {1, 0, 0, 0}});
        EXPECT_TRUE(prepare(pass));
        frame(pass, 0);
        return color_at(read("scene_color", GL_RGBA, 4), W / 2, H / 2).r;
    };
    const float plain = centre_red(MeshRenderPass(red_box_scene(), targets()));
    const float white = centre_red(MeshRenderPass(red_box_scene(), targets()).with_occlusion(one_texel(255)));
    const float black = centre_red(MeshRenderPass(red_box_scene(), targets()).with_occlusion(one_texel(0)));
    const float lit = centre_red(MeshRenderPass(red_box_scene(), targets()).with_lighting(*sky));
    const float lit_black =
        centre_red(MeshRenderPass(red_box_scene(), targets()).with_lighting(*sky).with_occlusion(one_texel(0)));

    // Red 255 reads as 1, and 1 squared leaves the terms as they are, so a white texture must
    // equal having none.
    EXPECT_NEAR(white, plain, 1e-4f);
    // Occluded, the 0.12 x base ambient term leaves the face (about 0.12 before the shoulder).
    EXPECT_LT(black, plain - 0.05f);
    EXPECT_GT(black, 0.0f);  // the lights still reach it
    EXPECT_GT(lit, plain + 0.05f);  // the bright sky's reflection
    EXPECT_NEAR(lit_black, black, 0.01f);  // reflection is occluded too
}

// Overrides use positions in the scene's full mesh list. The hidden entry in front makes that
// position, 1, differ from the instance's own index, 0.
TEST_F(MeshPassRender, OverridesMoveTheVisibleEntryByItsScenePosition) {
    auto s = red_box_scene();
    // The hidden box is blue, three times as large and on the same node, so it would enclose the
    // red one and cover the centre if it were drawn.
    auto hidden = shape("hidden", "box", CuboidShape{{3, 3, 3}}, {0, 0, 1, 1});
    hidden.visible = false;
    s.meshes.insert(s.meshes.begin(), hidden);
    MeshRenderPass pass(s, targets());
    ASSERT_TRUE(prepare(pass));
    EXPECT_EQ(pass.mesh_indices(), (std::vector<std::uint64_t>{1}));

    // Entry 1 is the red box: shifting it right uncovers the centre.
    pass.set_instance_overrides({{1, {0.9f, 0, 0}, {1, 1, 1}, 0.0f, 1.0f}});
    frame(pass, 0);
    auto color = read("scene_color", GL_RGBA, 4);
    EXPECT_EQ(color_at(color, W / 2, H / 2).a, 0.0f);
    // The middle of the shifted front face: 0.9 / 1.04 is 0.87 of the way to the right edge, which
    // is column 239.
    const auto [x, y] = pixel_of(s, {0.9f, 0, 0.5f});
    EXPECT_GT(color_at(color, x, y).r, 1.0f);
    EXPECT_EQ(pass.instances()[0].model[12], 0.0f) << "overrides act on the GPU copy only";

    // Clearing the overrides puts the box back.
    pass.set_instance_overrides({});
    frame(pass, 1);
    color = read("scene_color", GL_RGBA, 4);
    EXPECT_GT(color_at(color, W / 2, H / 2).r, 1.0f);
}

// A pass whose targets keep their pixels draws again only the screen box of the meshes that moved,
// came or went: each frame's colour and motion equal a new pass drawing that frame whole; with a
// shadow light every mesh can shade another, and the whole pass is drawn.
TEST_F(MeshPassRender, KeptTargetsAreDrawnAgainOnlyWhereMeshesChanged) {
    // Mesh positions are 0 for the red box, 1 for the floor, 2 for the left box and 3 for the
    // right one; the overrides in the steps refer to these. The right box has alpha 0.6, so what
    // lies behind it matters when it is redrawn.
    const auto row = [](bool shadow) {
        auto s = box_over_floor(shadow);
        s.nodes.push_back(node("left", {-1.2f, 0, 0}));
        s.nodes.push_back(node("right", {1.2f, 0, 0.3f}));
        s.meshes.push_back(shape("left", "left", CuboidShape{{1, 1, 1}}, {0, 1, 0, 1}));
        s.meshes.push_back(shape("right", "right", CuboidShape{{1, 1, 1}}, {0, 0, 1, 0.6f}));
        return s;
    };
    using Overrides = std::vector<MeshInstanceOverride>;
    // The flag says whether a step adds one to the count of partial passes when no light casts a
    // shadow. The first frame has no pixels to keep. A step in which nothing moves still counts as
    // partial.
    const struct Step {
        const char* what;
        Overrides overrides;
        bool partial;
    } steps[] = {
        {"first frame", {}, false},
        {"the middle box moves over its neighbour", {{0, {0.7f, 0.2f, 0}, {1, 1, 1}, 0.0f, 1.0f}}, true},
        {"nothing moves", {{0, {0.7f, 0.2f, 0}, {1, 1, 1}, 0.0f, 1.0f}}, true},
        {"two boxes turn and dim", {{0, {0, 0, 0}, {1, 1, 1}, 0.4f, 1.0f}, {3, {0, 0.3f, 0}, {1, 1, 1}, 0.0f, 0.5f}}, true},
        {"back to the layout", {}, true},
    };
    for (bool shadow : {false, true}) {
        SCOPED_TRACE(shadow ? "shadow light" : "no shadow light");
        MeshRenderPass pass(row(shadow), targets());
        // Prepare runs once, before the loop: another one would replace the targets and with them
        // the kept pixels.
        pass.keep_unchanged_pixels(true);
        ASSERT_TRUE(prepare(pass));
        // The counter in the pass's stats adds up over the frames, so the expected value runs
        // along with it: 4 at the end without a shadow light, 0 with one.
        std::uint32_t partial = 0;
        std::uint64_t index = 0;
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            pass.set_instance_overrides(step.overrides);
            frame(pass, index++);
            if (step.partial && !shadow) ++partial;
            EXPECT_EQ(pass.stats().partial_passes, partial);
            const auto color = read("scene_color", GL_RGBA, 4);
            const auto motion = read("scene_motion", GL_RG, 2);
            // The same frame drawn whole by a pass of its own.
            auto engine = std::move(engine_);
            // The helpers work on engine_, so a second engine takes its place and the comparison
            // is drawn into a pool of its own. The first engine's targets must stay untouched,
            // since the next step builds on their pixels.
            auto e = KelvoEngine::create(gpu::Format::Rgba16Float);
            ASSERT_TRUE(e);
            engine_ = std::move(*e);
            MeshRenderPass whole(row(shadow), targets());
            ASSERT_TRUE(prepare(whole));
            whole.set_instance_overrides(step.overrides);
            // A new pass has no earlier frame, so its motion is zero. The kept pass must match
            // because the camera stands still and moving a mesh by an override adds no motion.
            frame(whole, 0);
            // The comparison is exact: a redrawn region must match a full draw bit for bit,
            // including at its edges and behind the translucent box.
            EXPECT_EQ(color, read("scene_color", GL_RGBA, 4));
            EXPECT_EQ(motion, read("scene_motion", GL_RG, 2));
            // Puts back the engine that holds the kept pixels before the next step.
            engine_ = std::move(engine);
        }
    }
}

using MeshPassNamesReused = corvanta::testing::WithReusedGlNames<MeshPassRender>;

// Targets made again under the old names are new targets all the same: the next run draws them
// whole.
TEST_F(MeshPassNamesReused, TargetsMadeAgainUnderTheOldNamesAreDrawnWhole) {
    MeshRenderPass pass(red_box_scene(), targets());
    pass.keep_unchanged_pixels(true);
    ASSERT_TRUE(prepare(pass));
    frame(pass, 0);
    const char* const names[] = {"scene_color", "scene_depth", "scene_motion"};
    std::array<gpu::GlName, 3> before{};
    // The names are noted because a pass that recognised its targets by GL name alone would take
    // the new textures for the old ones.
    for (std::size_t i = 0; i < 3; ++i) before[i] = (*engine_->pool().texture(names[i]))->id();
    const auto color = read("scene_color", GL_RGBA, 4);
    const auto depth = read("scene_depth", GL_DEPTH_COMPONENT, 1);
    // Makes sure that the picture used for comparison shows the box, so that two empty images
    // cannot pass as equal.
    ASSERT_GT(color_at(color, W / 2, H / 2).r, 1.0f);

    ASSERT_TRUE(prepare(pass));  // deletes the pool's targets and makes them again
    // The case arises only if the driver hands out the freed names again, for all three targets;
    // otherwise there is nothing to check and the test is skipped.
    for (std::size_t i = 0; i < 3; ++i) {
        const gpu::GlName now = (*engine_->pool().texture(names[i]))->id();
        if (now != before[i])
            GTEST_SKIP() << "the driver gave the new " << names[i] << " the name " << now << ", not the freed " << before[i];
    }
    // A new texture's pixels are undefined: marked, so any left undrawn show.
    const float mark[4] = {0.25f, 0.5f, 0.75f, 1.0f}, mark_depth = 0.5f;
    // The old names now belong to the new textures, as the loop above has confirmed, so these
    // calls mark the targets that the next frame draws into.
    glClearTexImage(before[0], 0, GL_RGBA, GL_FLOAT, mark);
    glClearTexImage(before[1], 0, GL_DEPTH_COMPONENT, GL_FLOAT, &mark_depth);
    glClearTexImage(before[2], 0, GL_RG, GL_FLOAT, mark);
    frame(pass, 1);
    EXPECT_EQ(pass.stats().partial_passes, 0u);
    EXPECT_EQ(read("scene_color", GL_RGBA, 4), color);
    EXPECT_EQ(read("scene_depth", GL_DEPTH_COMPONENT, 1), depth);
    const auto motion = read("scene_motion", GL_RG, 2);
    // The marks are positive, 0.25 and 0.5 in the two motion channels, so any pixel left undrawn
    // would raise the maximum above zero.
    EXPECT_EQ(*std::max_element(motion.begin(), motion.end()), 0.0f);
}

// With nothing to draw the pass makes no instance buffer and skips its main pass, but the frame
// must still succeed. Motion is cleared all the same, because the new target's pixels would
// otherwise be undefined.
TEST_F(MeshPassRender, AllInvisibleSceneOnlyClearsMotion) {
    auto s = red_box_scene();
    s.meshes[0].visible = false;
    MeshRenderPass pass(s, targets());
    ASSERT_TRUE(prepare(pass));
    EXPECT_FALSE(pass.has_instance_buffer());
    frame(pass, 0);
    EXPECT_EQ(pass.stats().main_passes, 0u);
    EXPECT_EQ(pass.stats().motion_clears, 1u);
    const auto motion = read("scene_motion", GL_RG, 2);
    EXPECT_EQ(*std::max_element(motion.begin(), motion.end()), 0.0f);
}

// A failed prepare reports its reason and leaves the lists of the last good one in place. Each
// case therefore prepares a valid scene first and then switches to the failing one.
TEST_F(MeshPassRender, PrepareFailuresCarryTheirTexts) {
    auto text = red_box_scene();
    text.meshes[0].mesh = MeshPrimitive{scene::TextShape{"42", std::nullopt, 0.1f, {}}};
    auto asset = red_box_scene();
    asset.meshes[0].mesh = scene::GltfAssetSource{"dial::mesh::0::primitive::0", std::nullopt, std::nullopt};
    auto invalid = red_box_scene();
    invalid.meshes[0].node = "missing";
    struct Case {
        const char* what;
        RenderableScene scene;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"text shape", text, "prepare failed: text primitives require font bytes; call beveled_text_mesh_from_bytes"},
        {"asset not uploaded", asset,
         "prepare failed: glTF mesh asset 'dial::mesh::0::primitive::0' is not uploaded; call "
         "MeshRenderPass::set_uploaded_mesh before prepare"},
        {"invalid scene", invalid, "prepare failed: Kelvo renderable scene is invalid:\n  - "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderPass pass(red_box_scene(), targets());
        ASSERT_TRUE(prepare(pass));
        pass.set_scene(c.scene);
        auto r = prepare(pass);
        ASSERT_FALSE(r);
        // Compares only as much as the expected text holds, because the invalid scene's message
        // goes on with its list of findings.
        EXPECT_EQ(r.error().to_string().substr(0, c.text.size()), c.text);
        EXPECT_EQ(pass.instances().size(), 1u) << "the last good lists stay";
    }

    // Once the asset is uploaded the same scene prepares and draws it.
    MeshRenderPass pass(asset, targets());
    // The same pass recovers from this failure: nothing but the uploaded mesh is added before the
    // next prepare.
    ASSERT_FALSE(prepare(pass));
    auto box = mesh::box_mesh(1, 1, 1);
    // The key must equal the asset id in the scene's mesh source. The uploaded box has the size of
    // the usual one, so the centre pixel can be checked in the same way.
    pass.set_uploaded_mesh("dial::mesh::0::primitive::0", mesh::upload_primitive_mesh("dial", box).value());
    ASSERT_TRUE(prepare(pass));
    frame(pass, 0);
    EXPECT_GT(color_at(read("scene_color", GL_RGBA, 4), W / 2, H / 2).r, 1.0f);
}

}  // namespace
}  // namespace kelvo::render
