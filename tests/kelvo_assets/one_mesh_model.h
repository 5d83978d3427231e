#pragma once
// The rest of a minimal glTF model around its accessors: one triangle-list primitive reading its
// positions from accessor 0, in one mesh, one node and one scene.
#include <tiny_gltf.h>

namespace kelvo::assets::testing {

inline void add_one_mesh_scene(tinygltf::Model& m) {
    tinygltf::Primitive prim;
    prim.attributes["POSITION"] = 0;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(prim);
    m.meshes.push_back(mesh);
    tinygltf::Node node;
    node.mesh = 0;
    m.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.asset.version = "2.0";
}

}  // namespace kelvo::assets::testing
