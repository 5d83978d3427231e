/*
 * Plain values that carry resolved lights to the packing code, with no node references left to
 * follow.
 */
#pragma once
// World-space lights grouped by kind, as the mesh pass packs them.
#include <optional>
#include <vector>

#include "kelvo/scene/scene.h"

namespace kelvo::scene {

struct ResolvedDirectionalLight {
    Vec3 direction;  // towards the light
    Vec3 color;
    float intensity;
    // Having settings is not enough to cast: select_shadow_light also checks the enabled flag,
    // strength and intensity.
    std::optional<SceneShadowMap> shadow;
};
struct ResolvedSpotLight {
    Vec3 position;
    Vec3 direction;
    Vec3 color;
    float intensity;
    float range;
    float inner_angle_degrees;
    // Measured from the cone's axis; the shadow projection doubles it for its field of view.
    float outer_angle_degrees;
    std::optional<SceneShadowMap> shadow;
};
struct ResolvedPointLight {
    Vec3 position;
    Vec3 color;
    float intensity;
    float radius;
};
struct ResolvedRectAreaLight {
    Vec3 position;
    Vec3 right;
    Vec3 up;
    Vec3 color;
    float intensity;
    float width;
    float height;
    bool two_sided;
};

inline constexpr Vec3 kSceneAmbient{0.16f, 0.17f, 0.2f};

struct SceneLightSet {
    std::vector<ResolvedDirectionalLight> directional;
    std::vector<ResolvedSpotLight> spot;
    std::vector<ResolvedPointLight> point;
    std::vector<ResolvedRectAreaLight> rect_area;
    // light_set() leaves this default in place.
    Vec3 ambient = kSceneAmbient;
};

}  // namespace kelvo::scene
