#pragma once
// World matrices of every node, computed once with parents before children. Building it is also
// where parent cycles are found.
#include <string>
#include <unordered_map>
#include <vector>

#include "kelvo/scene/scene.h"

namespace kelvo::scene {

class SceneWorldMatrixCache {
public:
    // Checks the nodes and computes every world matrix.
    static tl::expected<SceneWorldMatrixCache, SceneError> create(const RenderableScene& scene);
    // Checks the nodes and copies them with every node still dirty.
    static tl::expected<SceneWorldMatrixCache, SceneError> collect(const RenderableScene& scene);

    // Recomputes every dirty node; gives the ids in the order they were computed.
    tl::expected<std::vector<std::string>, SceneError> update_dirty();
    tl::expected<Mat4, SceneError> world_matrix(const std::string& node_id) const;

private:
    struct Entry {
        std::optional<std::string> parent;
        SceneTransform transform;
        Mat4 local;
        Mat4 world;
        bool dirty = true;
        bool visiting = false;  // on the parent chain being updated, to find cycles
    };
    using Entries = std::unordered_map<std::string, Entry>;
    tl::expected<void, SceneError> update_node(Entries::iterator it, std::vector<std::string>& order);

    Entries entries_;
};

}  // namespace kelvo::scene
