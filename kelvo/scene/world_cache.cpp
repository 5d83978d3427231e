#include "kelvo/scene/world_cache.h"

#include "kelvo/scene/validate.h"

namespace kelvo::scene {
namespace {

tl::unexpected<SceneError> finding(std::string path, std::string message, std::string help) {
    SceneError e;
    e.diagnostics.emplace_back(std::move(path), std::move(message), std::move(help));
    return tl::unexpected<SceneError>(std::move(e));
}

tl::unexpected<SceneError> missing(const std::string& id) {
    return finding("nodes", "node '" + id + "' does not exist", "add the node or update the reference");
}

}  // namespace

tl::expected<SceneWorldMatrixCache, SceneError> SceneWorldMatrixCache::create(const RenderableScene& scene) {
    auto cache = collect(scene);
    if (!cache) return cache;
    auto updated = cache->update_dirty();
    if (!updated) return tl::unexpected(updated.error());
    return cache;
}

tl::expected<SceneWorldMatrixCache, SceneError> SceneWorldMatrixCache::collect(const RenderableScene& scene) {
    SceneWorldMatrixCache cache;
    Findings out;
    for (std::size_t i = 0; i < scene.nodes.size(); ++i) {
        const auto& n = scene.nodes[i];
        const std::string p = "nodes[" + std::to_string(i) + "]";
        const bool blank = is_blank(n.id);
        if (blank) out.emplace_back(p + ".id", "id is required", "set a stable non-empty id");
        validate_transform(out, p + ".transform", n.transform);
        if (n.matrix) validate_matrix(out, p + ".matrix", *n.matrix);
        if (blank) continue;
        if (cache.entries_.count(n.id)) {
            out.emplace_back("nodes", "duplicate id '" + n.id + "'", "make ids unique within this collection");
            continue;
        }
        cache.entries_.emplace(n.id, Entry{n.parent, n.transform, n.local_matrix(), identity_matrix()});
    }
    for (std::size_t i = 0; i < scene.nodes.size(); ++i) {
        const auto& n = scene.nodes[i];
        if (!n.parent) continue;
        const std::string p = "nodes[" + std::to_string(i) + "].parent";
        if (*n.parent == n.id)
            out.emplace_back(p, "node cannot parent itself", "remove the parent or choose a different node id");
        else if (!cache.entries_.count(*n.parent))
            out.emplace_back(p, "parent node '" + *n.parent + "' does not exist",
                             "add the parent node or update the parent reference");
    }
    if (!out.empty()) return tl::unexpected(SceneError{std::move(out)});
    for (const auto& [id, _] : cache.entries_) cache.dirty_.insert(id);
    return cache;
}

tl::expected<std::vector<std::string>, SceneError> SceneWorldMatrixCache::update_dirty() {
    const std::vector<std::string> ids(dirty_.begin(), dirty_.end());
    std::set<std::string> visiting, done;
    std::vector<std::string> order;
    for (const auto& id : ids) {
        if (!dirty_.count(id)) continue;
        auto r = update_node(id, visiting, done, order);
        if (!r) return tl::unexpected(r.error());
    }
    return order;
}

tl::expected<void, SceneError> SceneWorldMatrixCache::update_node(const std::string& id,
                                                                  std::set<std::string>& visiting,
                                                                  std::set<std::string>& done,
                                                                  std::vector<std::string>& order) {
    if (done.count(id)) return {};
    auto it = entries_.find(id);
    if (it == entries_.end()) return missing(id);
    if (!visiting.insert(id).second)
        return finding("nodes", "node hierarchy contains a cycle at '" + id + "'", "remove the cyclic parent reference");
    Mat4 world = it->second.local;
    if (it->second.parent) {
        const std::string& parent = *it->second.parent;
        auto pit = entries_.find(parent);
        if (pit == entries_.end()) return missing(parent);
        if (dirty_.count(parent)) {
            auto r = update_node(parent, visiting, done, order);
            if (!r) return r;
        }
        world = multiply(pit->second.world, it->second.local);
    }
    it->second.world = world;
    dirty_.erase(id);
    visiting.erase(id);
    done.insert(id);
    order.push_back(id);
    return {};
}

tl::expected<Mat4, SceneError> SceneWorldMatrixCache::world_matrix(const std::string& node_id) const {
    if (dirty_.count(node_id))
        return finding("nodes", "node '" + node_id + "' world matrix is dirty",
                       "call SceneWorldMatrixCache::update_dirty before reading it");
    auto it = entries_.find(node_id);
    if (it == entries_.end()) return missing(node_id);
    return it->second.world;
}

}  // namespace kelvo::scene
