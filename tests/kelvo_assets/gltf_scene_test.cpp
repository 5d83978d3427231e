/*
 * Converts hand-built ImportedGltf documents into renderable scenes, with no glTF bytes involved,
 * and checks ids, labels, order and error texts. A shared valid document serves as the base, which
 * the failure cases then damage one at a time. The last test builds its own document to show that
 * a very deep node chain converts and that a cycle in it ends in an error.
 */
#include "kelvo/assets/gltf_scene.h"

#include <gtest/gtest.h>

namespace kelvo::assets {
namespace {

ImportedPrimitive primitive(std::size_t m, std::size_t p) {
    ImportedPrimitive out;
    out.mesh_index = m;
    out.primitive_index = p;
    // Only the bounds and a colour are filled in; the mesh has no vertices, and the conversion
    // still succeeds without them.
    out.mesh.bounds = {{-1, -1, -1}, {1, 1, 1}};
    out.material.base_color_factor = {1, 0, 0, 1};
    return out;
}

// Node 0 "Dial" (mesh 0 of three primitives) with child 1 (unnamed, no mesh); one unnamed scene.
ImportedGltf document() {
    ImportedGltf d;
    d.scenes.push_back({0, std::nullopt, {0}});
    d.nodes.push_back({0, "Dial", 0, {1}, scene::identity_matrix()});
    d.nodes.push_back({1, std::nullopt, std::nullopt, {}, scene::identity_matrix()});
    d.meshes.push_back({0, "Face", {primitive(0, 0), primitive(0, 1), primitive(0, 2)}});
    return d;
}

scene::SceneCamera camera() {
    scene::SceneCamera c;
    c.id = "cam";
    return c;
}

TEST(KelvoGltfScene, IdsLabelsAndOrder) {
    // No scene number is passed, and the result's id shows that scene 0 was taken. The given
    // prefix heads the generated ids.
    auto s = renderable_scene_from_gltf(document(), "apex", std::nullopt, camera());
    ASSERT_TRUE(s) << s.error().to_string();
    EXPECT_EQ(s->id, "apex::scene::0");
    EXPECT_FALSE(s->name);
    ASSERT_EQ(s->nodes.size(), 2u);
    EXPECT_EQ(s->nodes[1].parent, "apex::node::0");
    // One scene mesh per primitive: node 0 contributes three, and its child without a mesh none.
    ASSERT_EQ(s->meshes.size(), 3u);
    EXPECT_EQ(s->meshes[2].id, "apex::node::0::primitive::2");
    EXPECT_EQ(s->meshes[2].node, "apex::node::0");
    EXPECT_EQ(s->meshes[2].name, "Face");
    const auto& src = std::get<scene::GltfAssetSource>(s->meshes[1].mesh);
    // The asset name is keyed by mesh and primitive, while the scene mesh's own id is keyed by
    // node and primitive. The unnamed scene appears here as scene_0 although the scene's name
    // itself stays empty.
    EXPECT_EQ(src.asset, "apex::mesh::0::primitive::1");
    EXPECT_EQ(src.source_asset, "scene_0");
    EXPECT_EQ(src.source_node, "Dial");
    EXPECT_EQ(s->meshes[0].material->base_color, (scene::Vec4{1, 0, 0, 1}));

    // Another prefix keeps the ids of two conversions of the same document apart.
    auto other = renderable_scene_from_gltf(document(), "b", std::nullopt, camera());
    EXPECT_EQ(other->meshes[0].id, "b::node::0::primitive::0");
}

TEST(KelvoGltfScene, Failures) {
    struct Case {
        const char* name;
        void (*edit)(ImportedGltf&);
        // Empty leaves the choice to the converter. The first two cases differ only in this field
        // and get different messages: no scenes at all, or the requested one missing.
        std::optional<std::size_t> scene;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"no scenes", [](ImportedGltf& d) { d.scenes.clear(); }, std::nullopt, "unsupported glTF data: glTF asset has no scenes"},
        {"no scenes, one asked", [](ImportedGltf& d) { d.scenes.clear(); }, 0, "glTF scene 0 does not exist"},
        {"root twice",
         [](ImportedGltf& d) {
             d.scenes[0].nodes = {0, 0};
         },
         std::nullopt, "unsupported glTF data: scene references glTF node 0 more than once"},
        {"child of two",
         [](ImportedGltf& d) {
             // Node 1 is already the child of node 0, so naming it as a root as well makes it
             // reachable twice.
             d.scenes[0].nodes = {0, 1};
         },
         std::nullopt, "unsupported glTF data: scene references glTF node 1 more than once"},
        {"missing node", [](ImportedGltf& d) { d.nodes[0].children = {7}; }, std::nullopt, "glTF node 7 does not exist"},
        {"missing mesh", [](ImportedGltf& d) { d.nodes[1].mesh = 4; }, std::nullopt, "glTF mesh 4 does not exist"},
        {"invalid scene", [](ImportedGltf& d) { d.meshes[0].primitives[0].material.metallic_factor = -1; }, std::nullopt,
         "imported glTF scene is invalid: Kelvo renderable scene is invalid:\n"
         "  - meshes[0].material.metallic: value cannot be negative. use zero or a positive value\n"},
    };
    for (const auto& c : cases) {
        auto d = document();
        c.edit(d);
        auto r = renderable_scene_from_gltf(d, "p", c.scene, camera());
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().to_string(), c.want) << c.name;
    }
}

}  // namespace
}  // namespace kelvo::assets

namespace kelvo::assets {
namespace {

// A chain of nodes each the only child of the one before, deeper than any call stack takes
// recursively, with pre-order parents and the chain's sibling order kept.
TEST(KelvoGltfScene, DeepNodeChainConverts) {
    // Far above the 16384 nodes that import_gltf_bytes accepts; a document built by hand does not
    // pass that limit, so the converter has to cope with the depth itself.
    constexpr std::size_t kDepth = 200000;
    ImportedGltf d;
    d.scenes.push_back({0, std::nullopt, {0}});
    for (std::size_t i = 0; i < kDepth; ++i) d.nodes.push_back({i, std::nullopt, std::nullopt, {}, scene::identity_matrix()});
    // Stops one short of the end, so the last node of the chain has no child.
    for (std::size_t i = 0; i + 1 < kDepth; ++i) d.nodes[i].children = {i + 1};
    // Node 0 also has a second child after the chain: pre-order puts it last.
    d.nodes.push_back({kDepth, std::nullopt, std::nullopt, {}, scene::identity_matrix()});
    d.nodes[0].children.push_back(kDepth);
    auto s = renderable_scene_from_gltf(d, "deep", std::nullopt, camera());
    ASSERT_TRUE(s) << s.error().to_string();
    ASSERT_EQ(s->nodes.size(), kDepth + 1);
    // Pre-order walks the chain first, so positions equal node numbers: entry 199999 has parent
    // 199998, and the extra child of node 0 lands at 200000.
    EXPECT_EQ(s->nodes[kDepth - 1].parent, "deep::node::" + std::to_string(kDepth - 2));
    EXPECT_EQ(s->nodes[kDepth].id, "deep::node::" + std::to_string(kDepth));
    EXPECT_EQ(s->nodes[kDepth].parent, "deep::node::0");

    // A cycle deep in the chain is still the repeated-node error, not a hang.
    d.nodes[kDepth - 1].children = {5};
    // Node 5 is an ancestor of the chain's last node, so the walk meets it again after 200000
    // nodes.
    auto cyclic = renderable_scene_from_gltf(d, "deep", std::nullopt, camera());
    ASSERT_FALSE(cyclic);
    EXPECT_EQ(cyclic.error().to_string(), "unsupported glTF data: scene references glTF node 5 more than once");
}

}  // namespace
}  // namespace kelvo::assets
