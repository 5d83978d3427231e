/*
 * Flattens one scene of an imported glTF document into a renderable scene with node and mesh
 * lists. The entry function picks the scene, then hands each root to a shared Converter, which
 * walks the tree below it and appends to the output. Parents are appended before their children,
 * and ids are built from the prefix and document indices. The first error ends the conversion and
 * the partly filled output is dropped; a finished scene must still pass its own validation.
 */
#include "kelvo/assets/gltf_scene.h"

#include <vector>

namespace kelvo::assets {
namespace {

using Kind = GltfImportError::Kind;

GltfImportError error(Kind kind, std::string text = {}, std::uint64_t index = 0) {
    GltfImportError e;
    e.kind = kind;
    e.text = std::move(text);
    e.index = index;
    return e;
}

struct Converter {
    const ImportedGltf& doc;
    const std::string& prefix;
    const std::string& scene_label;
    scene::RenderableScene& out;
    // Shared by all roots of the scene, so a node reached from two roots is refused just like one
    // reached twice below the same root. A cycle ends the same way. The initializer reads doc,
    // which must stay declared above it.
    std::vector<bool> visited = std::vector<bool>(doc.nodes.size(), false);

    // Node n and everything below it, depth first in pre-order. The walk keeps its own stack: a
    // chain of nodes thousands deep is a few hundred kilobytes of file, not a reason to overflow.
    tl::expected<void, GltfImportError> visit(std::size_t root) {
        struct Pending {
            std::size_t node;
            std::optional<std::string> parent;
        };
        std::vector<Pending> stack;
        stack.push_back({root, std::nullopt});
        while (!stack.empty()) {
            // Moved out before the pop, because the pushes below may reallocate the stack.
            Pending p = std::move(stack.back());
            stack.pop_back();
            auto id = add_node(p.node, std::move(p.parent));
            if (!id) return tl::unexpected(std::move(id.error()));
            const auto& children = doc.nodes[p.node].children;
            // Pushed in reverse so that the first child is popped first: children 4 and 7 go on as
            // 7, 4 and come off as 4, 7.
            for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back({*c, *id});
        }
        return {};
    }

    // Appends the node, then one mesh entry per primitive, and returns the node's id for its
    // children to use as parent.
    tl::expected<std::string, GltfImportError> add_node(std::size_t n, std::optional<std::string> parent) {
        if (n < visited.size() && visited[n])
            return tl::unexpected(
                error(Kind::Unsupported, "scene references glTF node " + std::to_string(n) + " more than once"));
        if (n >= doc.nodes.size()) return tl::unexpected(error(Kind::MissingNode, {}, n));
        visited[n] = true;
        const auto& node = doc.nodes[n];
        const std::string id = prefix + "::node::" + std::to_string(n);
        scene::SceneNode sn;
        sn.id = id;
        sn.name = node.name;
        sn.parent = std::move(parent);
        sn.matrix = node.matrix;
        out.nodes.push_back(std::move(sn));
        if (node.mesh) {
            const std::size_t m = *node.mesh;
            if (m >= doc.meshes.size()) return tl::unexpected(error(Kind::MissingMesh, {}, m));
            const auto& mesh = doc.meshes[m];
            for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
                const auto& prim = mesh.primitives[p];
                scene::SceneMesh entry;
                // With prefix "a", node 3 and mesh 1, the first primitive gets the id
                // "a::node::3::primitive::0" and the source key "a::mesh::1::primitive::0". Nodes
                // that share a mesh share source keys, while entry ids stay distinct.
                entry.id = id + "::primitive::" + std::to_string(p);
                entry.node = id;
                entry.name = mesh.name;
                entry.mesh = scene::GltfAssetSource{prefix + "::mesh::" + std::to_string(m) + "::primitive::" + std::to_string(p),
                                                    scene_label, node.name ? *node.name : id};
                const auto& mat = prim.material;
                entry.material =
                    scene::SceneMaterial{mat.base_color_factor, mat.metallic_factor, mat.roughness_factor, mat.emissive_factor};
                entry.bounds = prim.mesh.bounds;
                out.meshes.push_back(std::move(entry));
            }
        }
        return id;
    }
};

}  // namespace

tl::expected<scene::RenderableScene, GltfImportError> renderable_scene_from_gltf(const ImportedGltf& doc,
                                                                                 const std::string& id_prefix,
                                                                                 std::optional<std::size_t> scene_index,
                                                                                 scene::SceneCamera camera) {
    std::size_t index = 0;
    // An explicit index out of range is an error, but a bad default falls back to scene 0: with
    // two scenes, a requested 5 fails and a default of 5 gives 0.
    if (scene_index) {
        if (*scene_index >= doc.scenes.size()) return tl::unexpected(error(Kind::MissingScene, {}, *scene_index));
        index = *scene_index;
    } else {
        if (doc.scenes.empty()) return tl::unexpected(error(Kind::Unsupported, "glTF asset has no scenes"));
        index = doc.default_scene && *doc.default_scene < doc.scenes.size() ? *doc.default_scene : 0;
    }
    const auto& gs = doc.scenes[index];
    scene::RenderableScene out(id_prefix + "::scene::" + std::to_string(index), std::move(camera));
    out.name = gs.name;
    const std::string label = gs.name ? *gs.name : "scene_" + std::to_string(index);
    // Holds references to label and out, so both must outlive the walk.
    Converter conv{doc, id_prefix, label, out};
    for (std::size_t root : gs.nodes) {
        auto r = conv.visit(root);
        if (!r) return tl::unexpected(r.error());
    }
    if (auto valid = out.validate(); !valid) return tl::unexpected(GltfImportError::invalid_scene(valid.error()));
    return out;
}

}  // namespace kelvo::assets
