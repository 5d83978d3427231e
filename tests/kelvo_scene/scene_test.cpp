/*
 * Checks the scene model: validation, matrix composition, the active camera's view, cached world
 * matrices, the light set and the texts of import errors. Scene failures arrive as a SceneError
 * holding a list of diagnostics, which the helpers flatten to "path: message" strings so that both
 * content and order can be compared. Validation does not look for longer parent cycles; they come
 * to light when the camera view, the world cache or the light set follows the node hierarchy.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "kelvo/scene/import_errors.h"
#include "kelvo/scene/light_set.h"
#include "kelvo/scene/world_cache.h"

namespace kelvo::scene {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The default id is the one valid_scene relies on, and the camera sits 3 in front of the origin,
// which the view checks use.
SceneCamera camera(std::string id = "cam") {
    SceneCamera c;
    c.id = std::move(id);
    c.transform.translation = {0, 0, 3};
    c.projection = PerspectiveProjection{60.0f, 0.1f, 100.0f};
    return c;
}

SceneNode node(std::string id, std::optional<std::string> parent = std::nullopt) {
    SceneNode n;
    n.id = std::move(id);
    n.parent = std::move(parent);
    return n;
}

// The base that the cases edit. It has one camera, no nodes, meshes or lights, and passes
// validation, so a finding can come only from the edit.
RenderableScene valid_scene() { return RenderableScene("scene", camera()); }

// Leaves out the help text; the tests that care about help read it from the diagnostics directly.
std::vector<std::string> paths(const SceneError& e) {
    std::vector<std::string> out;
    for (const auto& d : e.diagnostics) out.push_back(d.path + ": " + d.message);
    return out;
}

// A valid scene gives an empty list, so a case can also state that nothing is wrong.
std::vector<std::string> findings(const RenderableScene& s) {
    auto r = s.validate();
    return r ? std::vector<std::string>{} : paths(r.error());
}

void expect_vec(const Vec3& got, const Vec3& want, float tol = 1e-5f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

// An id of nothing but spaces counts as missing. Without cameras there are two findings, one for
// the empty list and one for the active camera that cannot be found.
TEST(KelvoSceneValidate, FirstFindingsAndText) {
    RenderableScene s;
    s.id = "  ";
    s.active_camera = "main";
    auto r = s.validate();
    ASSERT_FALSE(r);
    EXPECT_EQ(paths(r.error()), (std::vector<std::string>{"id: scene id is required", "cameras: at least one camera is required",
                                                          "active_camera: active camera 'main' does not exist"}));
    // rfind with start position 0 can match only at the beginning, so this checks the prefix of
    // the text and ignores the later findings.
    EXPECT_EQ(r.error().to_string().rfind(
                  "Kelvo renderable scene is invalid:\n  - id: scene id is required. set a stable non-empty scene id\n", 0),
              0u);
    EXPECT_TRUE(valid_scene().validate());
}

// Each case edits a valid scene and lists every finding it must give, in order.
TEST(KelvoSceneValidate, FindingsTable) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*edit)(RenderableScene&);
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"duplicate nodes",
         [](RenderableScene& s) {
             // Each repeat is reported, not each id: three nodes named 'a' give two findings.
             s.nodes = {node("a"), node("a"), node("a")};
         },
         {"nodes: duplicate id 'a'", "nodes: duplicate id 'a'"}},
        {"blank node id (unicode space)",
         [](RenderableScene& s) { s.nodes = {node(" \u3000")}; },
         {"nodes: id is required", "nodes[0].id: id is required"}},
        {"self parent", [](RenderableScene& s) { s.nodes = {node("a", "a")}; }, {"nodes[0].parent: node cannot parent itself"}},
        {"missing parent",
         [](RenderableScene& s) { s.nodes = {node("a", "zz")}; },
         {"nodes[0].parent: parent node 'zz' does not exist"}},
        {"cycle passes validation",
         [](RenderableScene& s) {
             // Both parents exist and neither node is its own parent, so there is nothing for
             // validation to find. The cycle is reported when a world matrix is needed.
             s.nodes = {node("a", "b"), node("b", "a")};
         },
         {}},
        {"NaN matrix",
         [](RenderableScene& s) {
             s.nodes = {node("a")};
             Mat4 m = identity_matrix();
             // Element 13 is column 3, row 1, and the finding's path names it in that order as
             // matrix.3.1.
             m[3 * 4 + 1] = kNaN;
             s.nodes[0].matrix = m;
         },
         {"nodes[0].matrix.3.1: value must be finite"}},
        {"zero scale",
         [](RenderableScene& s) {
             s.nodes = {node("a")};
             // Two components are zero, yet the scale gives a single finding.
             s.nodes[0].transform.scale = {1, 0, 0};
         },
         {"nodes[0].transform.scale: scale components cannot be zero"}},
        {"near equals far",
         [](RenderableScene& s) {
             // The far plane must be strictly greater, so equal distances are refused.
             s.cameras[0].projection = PerspectiveProjection{45, 10, 10};
         },
         {"cameras[0].projection: far clip plane must be greater than near clip plane"}},
        {"near zero",
         [](RenderableScene& s) {
             s.cameras[0].projection = PerspectiveProjection{45, 0, 10};
         },
         {"cameras[0].projection.near: value must be greater than zero"}},
        {"camera node missing",
         [](RenderableScene& s) { s.cameras[0].node = "rig"; },
         {"cameras[0].node: node 'rig' does not exist"}},
        {"bevel 16 passes, 17 fails",
         [](RenderableScene& s) {
             s.nodes = {node("n")};
             // Sixteen segments is the largest count allowed. The first mesh keeps a copy of the
             // shape with 16, so the later edits to t affect only the second.
             TextShape t{"42", std::nullopt, 0.1f, {0.01f, 16}};
             SceneMesh ok;
             ok.id = "ok";
             ok.node = "n";
             ok.mesh = MeshPrimitive{t};
             SceneMesh bad = ok;
             bad.id = "bad";
             t.bevel.segments = 17;
             t.font = " ";
             bad.mesh = MeshPrimitive{t};
             s.meshes = {ok, bad};
         },
         {"meshes[1].mesh.font: font name cannot be empty", "meshes[1].mesh.bevel.segments: bevel segments must be 16 or less"}},
        {"mesh node, asset, material and bounds",
         [](RenderableScene& s) {
             SceneMesh m("m", "", " ");
             // Colour components of 2 are accepted, while a negative emissive value is not.
             m.material = SceneMaterial{{2, 2, 2, 1}, 0, 0.5f, {-0.5f, 0, 0}};
             // Only y has its minimum, 1, above its maximum, 0; x and z are in order and stay out
             // of the findings.
             m.bounds = MeshBounds{{0, 1, 0}, {1, 0, 1}};
             s.meshes = {m};
         },
         {"meshes[0].node: node reference is required", "meshes[0].mesh.asset: glTF asset id is required",
          "meshes[0].material.emissive.r: value cannot be negative",
          "meshes[0].bounds.y: bounds min must be less than or equal to max"}},
        {"spot cone",
         [](RenderableScene& s) {
             // Three ways to get the cone wrong: inner 40 above outer 30, an outer angle of
             // exactly 180, and an infinite one. The last gives only the finding about finite
             // values and not a second one about the limit.
             s.lights = {SceneLight{"s", {}, {}, {}, SpotLight{{0, 0, -1}, {1, 1, 1}, 1, 5, 40, 30, {}}, true},
                         SceneLight{"t", {}, {}, {}, SpotLight{{0, 0, -1}, {1, 1, 1}, 1, 5, 10, 180, {}}, true},
                         SceneLight{"u", {}, {}, {}, SpotLight{{0, 0, -1}, {1, 1, 1}, 1, 5, 10, kInf, {}}, true}};
         },
         {"lights[0].light: inner angle must be less than or equal to outer angle",
          "lights[1].light.outer_angle_degrees: outer angle must be less than 180 degrees",
          "lights[2].light.outer_angle_degrees: value must be finite"}},
        {"shadow limits",
         [](RenderableScene& s) {
             // The resolution limit is inclusive, so the first light with 4096 passes and all
             // findings belong to the second.
             SceneShadowMap ok;
             ok.resolution = 4096;
             SceneShadowMap bad;
             bad.resolution = 4097;
             bad.bias_clamp = kNaN;
             s.lights = {SceneLight{"a", {}, {}, {}, DirectionalLight{{0, 1, 0}, {1, 1, 1}, 1, ok}, true},
                         SceneLight{"b", {}, {}, {}, DirectionalLight{{0, 0, 0}, {1, 1, 1}, 1, bad}, true}};
         },
         {"lights[1].light.direction: direction cannot be zero",
          "lights[1].light.shadow.resolution: resolution must be 4096 or less",
          "lights[1].light.shadow.bias_clamp: value must be finite"}},
    };
    for (const auto& c : cases) {
        // Each case gets a new scene, so edits do not carry over to the next.
        auto s = valid_scene();
        c.edit(s);
        EXPECT_EQ(findings(s), c.want) << c.name;
    }
}

TEST(KelvoSceneMatrices, RotationOrderAndMatrixOverride) {
    SceneTransform t;
    t.rotation_degrees = {90, 90, 0};
    // X is applied before Y: 90 degrees about x takes (0, 1, 0) to (0, 0, 1), and 90 about y takes
    // that to (1, 0, 0). The other order would end at (0, 0, 1).
    expect_vec(transform_point(t.to_matrix(), {0, 1, 0}), {1, 0, 0});

    SceneNode n = node("a");
    n.transform.translation = {5, 5, 5};
    Mat4 m = identity_matrix();
    m[12] = 1;
    // An explicit matrix replaces the transform and is not combined with it, so the shift of 5 has
    // no effect.
    n.matrix = m;
    expect_vec(transform_point(n.local_matrix(), {0, 0, 0}), {1, 0, 0});

    Mat4 s = identity_matrix();
    s[0] = 2;
    s[13] = 3;
    auto inv = invert_matrix(s);
    ASSERT_TRUE(inv);
    // A round trip: s takes (1, 2, 3) to (2, 5, 3), and the inverse has to bring it back.
    expect_vec(transform_point(multiply(*inv, s), {1, 2, 3}), {1, 2, 3});
    Mat4 singular{};
    EXPECT_FALSE(invert_matrix(singular));
    // A value that is not finite must be refused like a singular matrix, not spread through the
    // result.
    s[5] = kNaN;
    EXPECT_FALSE(invert_matrix(s));
}

TEST(KelvoSceneCamera, ProjectionAspectAndFallbacks) {
    auto s = valid_scene();
    s.cameras[0].transform = {};
    s.cameras[0].projection = PerspectiveProjection{90, 1, 10};
    auto v = s.active_camera_view({0, 0, 100, 100});
    ASSERT_TRUE(v);
    // At 90 degrees the scale is 1 / tan(45) = 1. Depth runs from 0 to 1: with near 1 and far 10
    // both depth terms are 10 / (1 - 10) = -1.111, so z = -1 maps to 0 and z = -10 to 10 / 10 = 1.
    const Mat4 want = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.1111111f, -1, 0, 0, -1.1111111f, 0};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(v->projection[i], want[i], 1e-5f) << i;

    // A height of zero or a negative width has no usable ratio, so the aspect falls back to 1.
    for (SceneViewport vp : {SceneViewport{0, 0, 100, 0}, SceneViewport{0, 0, -50, 10}})
        EXPECT_FLOAT_EQ(s.active_camera_view(vp)->aspect, 1.0f);

    // A camera at (0, 0, 3) sees the origin at depth in front of it; a zero scale gives the identity view.
    s.cameras[0].transform.translation = {0, 0, 3};
    expect_vec(transform_point(s.active_camera_view({0, 0, 10, 10})->view, {0, 0, 0}), {0, 0, -3});
    // A zero scale cannot be inverted into a view. The call still succeeds, with the identity in
    // place of the view.
    s.cameras[0].transform.scale = {1, 0, 1};
    EXPECT_EQ(s.active_camera_view({0, 0, 10, 10})->view, identity_matrix());

    // An unknown active camera renders through the first camera.
    auto two = valid_scene();
    two.cameras.push_back(camera("second"));
    two.cameras[1].transform.translation = {0, 0, 7};
    two.active_camera = "second";
    expect_vec(transform_point(two.active_camera_view({0, 0, 1, 1})->view, {0, 0, 0}), {0, 0, -7});
    two.active_camera = "nobody";
    expect_vec(transform_point(two.active_camera_view({0, 0, 1, 1})->view, {0, 0, 0}), {0, 0, -3});
}

// The camera hangs on 'rig', so its view has to follow the chain of parents. A broken chain is an
// error, unlike an unknown active camera, which falls back to the first one.
TEST(KelvoSceneCamera, NodeChainFailures) {
    struct Case {
        std::vector<SceneNode> nodes;
        std::string message;
        std::string help;
    };
    const std::vector<Case> cases = {
        {{node("rig", "a"), node("a", "rig")}, "node hierarchy contains a cycle at 'rig'", "remove the cyclic parent reference"},
        {{node("rig", "gone")}, "node 'gone' does not exist", "add the node or update the camera reference"},
    };
    for (const auto& c : cases) {
        auto s = valid_scene();
        s.nodes = c.nodes;
        s.cameras[0].node = "rig";
        auto v = s.active_camera_view({0, 0, 1, 1});
        ASSERT_FALSE(v);
        ASSERT_EQ(v.error().diagnostics.size(), 1u);
        EXPECT_EQ(v.error().diagnostics[0].path, "nodes");
        EXPECT_EQ(v.error().diagnostics[0].message, c.message);
        EXPECT_EQ(v.error().diagnostics[0].help, c.help);
    }
    // With no camera at all there is nothing to fall back to, so the call fails.
    RenderableScene none;
    none.id = "x";
    auto no_camera = none.active_camera_view({});
    ASSERT_FALSE(no_camera);
    EXPECT_EQ(paths(no_camera.error()), std::vector<std::string>{"cameras: at least one camera is required"});
}

// Nodes may be listed in any order, but a parent's world matrix has to be ready before that of its
// child; the cache sorts this out itself.
TEST(KelvoSceneWorldCache, OrderCompositionAndFailures) {
    auto s = valid_scene();
    s.nodes = {node("x", "y"), node("y"), node("z", "x")};
    s.nodes[0].transform.scale = {2, 2, 2};
    s.nodes[1].transform.translation = {1, 0, 0};
    s.nodes[2].transform.translation = {0, 1, 0};
    auto cache = SceneWorldMatrixCache::create(s);
    ASSERT_TRUE(cache);
    // Works outwards from z: its origin lies at (0, 1, 0) in x, which scales it to (0, 2, 0), and
    // y then moves it to (1, 2, 0).
    expect_vec(transform_point(*cache->world_matrix("z"), {0, 0, 0}), {1, 2, 0});

    // Only x and y: the sorted dirty ids start at x, which needs y first.
    auto xy = valid_scene();
    xy.nodes = {node("x", "y"), node("y")};
    // collect gathers the nodes and leaves their matrices dirty, whereas create returns a cache
    // that can be read at once.
    auto c2 = SceneWorldMatrixCache::collect(xy);
    ASSERT_TRUE(c2);
    auto dirty = c2->world_matrix("x");
    // Reading a dirty matrix is an error; it is not worked out on demand, so update_dirty has to
    // run first.
    ASSERT_FALSE(dirty);
    EXPECT_EQ(dirty.error().diagnostics[0].message, "node 'x' world matrix is dirty");
    // The returned ids are in the order of calculation, with the parent y ahead of x. A second
    // call finds nothing left to do.
    EXPECT_EQ(*c2->update_dirty(), (std::vector<std::string>{"y", "x"}));
    EXPECT_TRUE(c2->update_dirty()->empty());
    auto err = c2->world_matrix("nope");
    ASSERT_FALSE(err);
    EXPECT_EQ(paths(err.error()), std::vector<std::string>{"nodes: node 'nope' does not exist"});

    struct Case {
        std::vector<SceneNode> nodes;
        std::vector<std::string> want;
    };
    // The cache refuses the cycle that validation lets through. Duplicates and missing parents are
    // collected together, so one call reports both.
    const std::vector<Case> cases = {
        {{node("a", "b"), node("b", "a")}, {"nodes: node hierarchy contains a cycle at 'a'"}},
        {{node("a"), node("a", "missing")}, {"nodes: duplicate id 'a'", "nodes[1].parent: parent node 'missing' does not exist"}},
        {{node("a", "a")}, {"nodes[0].parent: node cannot parent itself"}},
    };
    for (const auto& c : cases) {
        auto bad = valid_scene();
        bad.nodes = c.nodes;
        auto r = SceneWorldMatrixCache::create(bad);
        ASSERT_FALSE(r);
        EXPECT_EQ(paths(r.error()), c.want);
    }
}

TEST(KelvoSceneLightSet, DefaultsAndWorldPlacement) {
    auto s = valid_scene();
    // A scene without lights gets the default rig of three directional lights, with directions of
    // unit length.
    auto d = s.light_set();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->directional.size(), 3u);
    expect_vec(d->directional[0].direction, {0.4472136f, 0.7155418f, 0.5366563f});
    expect_vec(d->directional[1].direction, {-0.7683498f, -0.3292928f, 0.5488213f});
    expect_vec(d->directional[2].direction, {0, 0.19611615f, -0.9805807f});
    expect_vec(d->ambient, {0.16f, 0.17f, 0.2f});
    EXPECT_EQ(std::move(s).with_three_point_lights().lights.size(), 3u);

    auto off = valid_scene();
    // A disabled light is left out of the set but still counts as one of the scene's lights, so
    // neither call here brings in the default rig.
    off.lights = {SceneLight{"a", {}, {}, {}, PointLight{{1, 1, 1}, 1, 1}, false}};
    auto o = off.light_set();
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->directional.empty() && o->point.empty());
    EXPECT_EQ(std::move(off).with_three_point_lights().lights.size(), 1u);

    auto s2 = valid_scene();
    s2.nodes = {node("n")};
    s2.nodes[0].transform.translation = {1, 2, 3};
    SceneTransform rz;
    // Turning 90 degrees about z takes the panel's right from +x to +y and its up from +y to -x.
    rz.rotation_degrees = {0, 0, 90};
    SceneTransform up1;
    up1.translation = {0, 0, 1};
    SceneTransform squash;
    // This scale turns any direction into zero, which cannot be normalised.
    squash.scale = {0, 0, 0};
    s2.lights = {SceneLight{"rect", {}, {}, rz, RectAreaLight{{1, 1, 1}, 1, 2, 1, false}, true},
                 SceneLight{"spot", {}, "n", up1, SpotLight{{0, 0, -1}, {1, 1, 1}, 1, 5, 10, 20, {}}, true},
                 SceneLight{"dir", {}, {}, {}, DirectionalLight{{0, 0, 2}, {1, 1, 1}, 1, {}}, true},
                 SceneLight{"flat", {}, {}, squash, DirectionalLight{{0, 0, 2}, {1, 1, 1}, 1, {}}, true}};
    auto r = s2.light_set();
    ASSERT_TRUE(r);
    expect_vec(r->rect_area[0].right, {0, 1, 0});
    expect_vec(r->rect_area[0].up, {-1, 0, 0});
    // The light's own shift of (0, 0, 1) is added inside its node at (1, 2, 3), giving (1, 2, 4).
    expect_vec(r->spot[0].position, {1, 2, 4});
    // The given direction has length 2 and comes out with length 1.
    expect_vec(r->directional[0].direction, {0, 0, 1});
    // Here the transformed direction is zero, so the light keeps the direction it was given,
    // unscaled and with its length of 2.
    expect_vec(r->directional[1].direction, {0, 0, 2});

    // A missing light node fails, and so does a cycle no light uses.
    s2.lights[1].node = "ghost";
    ASSERT_FALSE(s2.light_set());
    // The help speaks of a reference in general; the camera's version of the same failure names
    // the camera.
    EXPECT_EQ(s2.light_set().error().diagnostics[0].help, "add the node or update the reference");
    // Removes the bad reference, so the cycle added next is the one remaining cause of failure.
    s2.lights[1].node.reset();
    s2.nodes.push_back(node("p", "q"));
    s2.nodes.push_back(node("q", "p"));
    EXPECT_FALSE(s2.light_set());
}

TEST(KelvoSceneImportErrors, Texts) {
    GltfImportError bin;
    // Buffer, mesh and primitive numbers that are not set print as 0, as this text and the next
    // two show.
    bin.kind = GltfImportError::Kind::MissingBinChunk;
    GltfImportError mode;
    mode.kind = GltfImportError::Kind::UnsupportedMode;
    mode.index = 2;
    mode.detail = "LINES (1)";
    GltfImportError attrs;
    attrs.kind = GltfImportError::Kind::UnsupportedAttributes;
    attrs.attributes = {"COLOR_1", "JOINTS_0"};
    GltfImportError data;
    data.kind = GltfImportError::Kind::MeshFailed;
    data.index = 1;
    data.primitive = 3;
    // The mesh error is nested, and its own text follows the mesh and primitive numbers of the
    // outer one.
    data.mesh_error = MeshError{MeshError::Kind::ZeroLength, {"NORMAL"}, 5};
    SceneError se;
    se.diagnostics.emplace_back("id", "scene id is required", "set a stable non-empty scene id");

    // The numbers in a MeshError change their meaning with its kind. For an index out of range 7,
    // 9, 4 are the index's place, the vertex it names and the vertex count; for a length mismatch
    // 4, 3 are expected and actual; for a value that is not finite 2, 1 are element and component.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {bin.to_string(), "glTF buffer 0 references BIN data, but the GLB has no BIN chunk"},
        {mode.to_string(), "mesh 2 primitive 0 uses unsupported mode LINES (1); only triangles are supported"},
        {attrs.to_string(), "mesh 0 primitive 0 uses unsupported attributes: COLOR_1, JOINTS_0"},
        {data.to_string(), "mesh 1 primitive 3 import failed: NORMAL[5] cannot be zero length"},
        {GltfImportError::unsupported_uri(1, "../x.bin").to_string(),
         "glTF buffer 1 uses unsupported uri '../x.bin'; use project-relative .bin or GLB BIN data"},
        {GltfImportError::unsupported_data("glTF asset has no scenes").to_string(),
         "unsupported glTF data: glTF asset has no scenes"},
        {GltfImportError::invalid_scene(se).to_string(),
         "imported glTF scene is invalid: Kelvo renderable scene is invalid:\n"
         "  - id: scene id is required. set a stable non-empty scene id\n"},
        {MeshError{MeshError::Kind::IndexOutOfRange, {}, 7, 9, 4}.to_string(),
         "mesh index 7 references vertex 9, but vertex count is 4"},
        {MeshError{MeshError::Kind::LengthMismatch, {"TEXCOORD_0"}, 4, 3}.to_string(),
         "mesh attribute length mismatch for TEXCOORD_0: expected 4, got 3"},
        {MeshError{MeshError::Kind::NotFinite, {"POSITION"}, 2, 1}.to_string(), "POSITION[2][1] must be finite"},
    };
    for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace kelvo::scene
