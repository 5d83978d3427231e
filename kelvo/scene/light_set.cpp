/*
 * Resolves a scene's lights into world space and sorts them by kind. A scene that lists no lights
 * gets the default three; otherwise each enabled light's transform is combined with its node's
 * world matrix, looked up in a cache built for the call. The first failed lookup ends the work and
 * returns its error instead of a partial set.
 */
#include "kelvo/scene/light_set.h"

#include <cmath>

#include "kelvo/scene/world_cache.h"

namespace kelvo::scene {
namespace {

// Leaves out the translation column, so moving a light does not bend its direction.
Vec3 rotate(const Mat4& m, const Vec3& d) {
    return {m[0] * d[0] + m[4] * d[1] + m[8] * d[2], m[1] * d[0] + m[5] * d[1] + m[9] * d[2],
            m[2] * d[0] + m[6] * d[1] + m[10] * d[2]};
}

// The rotated vector normalised, or `fallback` when it collapses.
Vec3 world_unit(const Mat4& m, const Vec3& d, const Vec3& fallback) {
    const Vec3 v = rotate(m, d);
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero scale or a NaN length fails this test, and the fallback is returned as given, without
    // normalising.
    if (len > 1e-6f) return {v[0] / len, v[1] / len, v[2] / len};
    return fallback;
}

}  // namespace

tl::expected<SceneLightSet, SceneError> RenderableScene::light_set() const {
    const RenderableScene& scene = *this;
    SceneLightSet set;
    // Only an empty list brings in the defaults; a scene whose lights are all disabled ends with
    // empty groups.
    if (scene.lights.empty()) {
        for (const auto& l : default_three_point_lights()) {
            const auto& d = std::get<DirectionalLight>(l.light);
            set.directional.push_back({d.direction, d.color, d.intensity, std::nullopt});
        }
        return set;
    }
    auto cache = SceneWorldMatrixCache::create(scene);
    if (!cache) return tl::unexpected(cache.error());
    for (const auto& l : scene.lights) {
        if (!l.enabled) continue;
        Mat4 w = l.transform.to_matrix();
        if (l.node) {
            auto node = cache->world_matrix(*l.node);
            if (!node) return tl::unexpected(node.error());
            // The node goes on the left, so the light's own transform applies first, within the
            // node's space.
            w = multiply(*node, w);
        }
        const Vec3 pos{w[12], w[13], w[14]};
        // Ranges, radii and sizes are copied as they are; scale in the matrix does not change
        // them.
        std::visit(
            [&](const auto& k) {
                using T = std::decay_t<decltype(k)>;
                if constexpr (std::is_same_v<T, DirectionalLight>) {
                    set.directional.push_back({world_unit(w, k.direction, k.direction), k.color, k.intensity, k.shadow});
                } else if constexpr (std::is_same_v<T, SpotLight>) {
                    set.spot.push_back({pos, world_unit(w, k.direction, k.direction), k.color, k.intensity, k.range,
                                        k.inner_angle_degrees, k.outer_angle_degrees, k.shadow});
                } else if constexpr (std::is_same_v<T, PointLight>) {
                    set.point.push_back({pos, k.color, k.intensity, k.radius});
                } else {
                    set.rect_area.push_back({pos, world_unit(w, {1, 0, 0}, {1, 0, 0}), world_unit(w, {0, 1, 0}, {0, 1, 0}),
                                             k.color, k.intensity, k.width, k.height, k.two_sided});
                }
            },
            l.light);
    }
    return set;
}

}  // namespace kelvo::scene
