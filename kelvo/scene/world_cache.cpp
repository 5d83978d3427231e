/*
 * Computes the world matrix of each scene node once and keeps it for lookup by id. Creation first
 * collects the nodes into entries while checking ids, transforms and parents, then update_dirty
 * resolves each dirty entry by recursing up its parent chain. The `dirty` flag marks a world
 * matrix that may not be read yet; `visiting` marks nodes on the current recursion path and
 * exposes cycles. world_matrix refuses dirty entries, so update_dirty has to succeed before they
 * are read.
 */
#include "kelvo/scene/world_cache.h"

#include <algorithm>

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

// A cycle passes collect, which looks at direct parents only, and surfaces as an error from
// update_dirty.
tl::expected<SceneWorldMatrixCache, SceneError> SceneWorldMatrixCache::create(const RenderableScene& scene) {
    auto cache = collect(scene);
    if (!cache) return cache;
    auto updated = cache->update_dirty();
    if (!updated) return tl::unexpected(updated.error());
    return cache;
}

tl::expected<SceneWorldMatrixCache, SceneError> SceneWorldMatrixCache::collect(const RenderableScene& scene) {
    SceneWorldMatrixCache cache;
    cache.entries_.reserve(scene.nodes.size());
    Findings out;
    for (std::size_t i = 0; i < scene.nodes.size(); ++i) {
        const auto& n = scene.nodes[i];
        const std::string p = "nodes[" + std::to_string(i) + "]";
        const bool blank = is_blank(n.id);
        if (blank) out.emplace_back(p + ".id", "id is required", "set a stable non-empty id");
        if (!transform_is_valid(n.transform)) validate_transform(out, p + ".transform", n.transform);
        if (n.matrix) validate_matrix(out, p + ".matrix", *n.matrix);
        // A blank node gets no entry.
        if (blank) continue;
        // The first node with an id keeps the entry; a repeat is only reported. The local matrix
        // is computed here once, from `matrix` if set, otherwise from the transform.
        if (!cache.entries_.try_emplace(n.id, Entry{n.parent, n.transform, n.local_matrix(), identity_matrix()}).second)
            out.emplace_back("nodes", "duplicate id '" + n.id + "'", "make ids unique within this collection");
    }
    // Needs a second pass, since a parent may be listed after its child and has no entry until the
    // first loop ends.
    for (std::size_t i = 0; i < scene.nodes.size(); ++i) {
        const auto& n = scene.nodes[i];
        if (!n.parent) continue;
        if (*n.parent == n.id)
            out.emplace_back("nodes[" + std::to_string(i) + "].parent", "node cannot parent itself",
                             "remove the parent or choose a different node id");
        else if (!cache.entries_.count(*n.parent))
            out.emplace_back("nodes[" + std::to_string(i) + "].parent", "parent node '" + *n.parent + "' does not exist",
                             "add the parent node or update the parent reference");
    }
    if (!out.empty()) return tl::unexpected(SceneError{std::move(out)});
    return cache;
}

tl::expected<std::vector<std::string>, SceneError> SceneWorldMatrixCache::update_dirty() {
    // Dirty nodes are taken in id order, parents first where a parent is dirty too.
    std::vector<Entries::iterator> dirty;
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.dirty) dirty.push_back(it);
    // Sorting by id makes the returned order independent of how the container iterates.
    std::sort(dirty.begin(), dirty.end(), [](const auto& a, const auto& b) { return a->first < b->first; });
    std::vector<std::string> order;
    order.reserve(dirty.size());
    for (auto it : dirty) {
        // An earlier node may have resolved this one as its parent: if "a" has parent "b",
        // handling "a" yields the order b, a, and "b" is then skipped.
        if (!it->second.dirty) continue;
        auto r = update_node(it, order);
        if (!r) {
            // A failed recursion leaves `visiting` set along its path; without this reset the next
            // call would report a false cycle. Nodes finished before the failure stay clean.
            for (auto& [_, e] : entries_) e.visiting = false;
            return tl::unexpected(r.error());
        }
    }
    return order;
}

tl::expected<void, SceneError> SceneWorldMatrixCache::update_node(Entries::iterator it, std::vector<std::string>& order) {
    Entry& e = it->second;
    // A clean node is not recomputed even if its parent has just changed, so descendants must be
    // dirty too.
    if (!e.dirty) return {};
    if (e.visiting)
        return finding("nodes", "node hierarchy contains a cycle at '" + it->first + "'", "remove the cyclic parent reference");
    e.visiting = true;
    Mat4 world = e.local;
    if (e.parent) {
        auto pit = entries_.find(*e.parent);
        if (pit == entries_.end()) return missing(*e.parent);
        if (pit->second.dirty) {
            auto r = update_node(pit, order);
            if (!r) return r;
        }
        // The parent goes on the left because multiply applies its second argument first: local,
        // then parent.
        world = multiply(pit->second.world, e.local);
    }
    e.world = world;
    e.dirty = false;
    e.visiting = false;
    // Appended after the parent's own call, so parents precede children.
    order.push_back(it->first);
    return {};
}

tl::expected<Mat4, SceneError> SceneWorldMatrixCache::world_matrix(const std::string& node_id) const {
    auto it = entries_.find(node_id);
    if (it == entries_.end()) return missing(node_id);
    if (it->second.dirty)
        return finding("nodes", "node '" + node_id + "' world matrix is dirty",
                       "call SceneWorldMatrixCache::update_dirty before reading it");
    return it->second.world;
}

}  // namespace kelvo::scene
