/*
 * Declares plain value records and the functions that describe them to the JSON code. A variant
 * holds one alternative at a time, and a default-made one holds the first: an all-zero perspective
 * camera, or a directional light. Fields marked `defaulted` in the specs have their starting
 * values here; the others start at zero.
 */
#pragma once
// The scene's camera projections, lights and shadow settings as a document holds them (the camera
// and light layers). A light without shadow settings is written without a `shadow` key.
#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "kelvo/overlay_dsl/schema.h"

namespace kelvo::overlay_dsl {

using Vec3 = std::array<float, 3>;

// The defaulted comparison is exact on floats here and in the other records, so a NaN in any field
// makes a record unequal even to itself.
struct PerspectiveProjection {
    float fov_degrees = 0.0f;
    float near = 0.0f;
    float far = 0.0f;
    bool operator==(const PerspectiveProjection&) const = default;
};
struct OrthographicProjection {
    float height = 0.0f;
    float near = 0.0f;
    float far = 0.0f;
    bool operator==(const OrthographicProjection&) const = default;
};
using CameraProjection = std::variant<PerspectiveProjection, OrthographicProjection>;

// These initial values matter, because every key of this record may be missing from a document.
struct SceneShadowMap {
    bool enabled = true;
    std::uint32_t resolution = 512;
    float strength = 0.45f;
    float extent = 3.0f;
    float depth_range = 12.0f;
    std::int32_t bias_constant = 2;
    float bias_slope_scale = 1.5f;
    float bias_clamp = 0.0f;
    float receiver_bias = 0.0015f;
    bool operator==(const SceneShadowMap&) const = default;
};

struct DirectionalLight {
    // Points along +Z, while `SpotLight` starts along -Z, so the two can't share one constant.
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Vec3 color{};
    float intensity = 0.0f;
    // Empty means that no shadow settings were given, which differs from settings that are present
    // with `enabled` false.
    std::optional<SceneShadowMap> shadow;
    bool operator==(const DirectionalLight&) const = default;
};
struct SpotLight {
    Vec3 direction{0.0f, 0.0f, -1.0f};
    Vec3 color{};
    float intensity = 0.0f;
    float range = 0.0f;
    float inner_angle_degrees = 0.0f;
    float outer_angle_degrees = 0.0f;
    std::optional<SceneShadowMap> shadow;
    bool operator==(const SpotLight&) const = default;
};
struct PointLight {
    Vec3 color{};
    float intensity = 0.0f;
    float radius = 0.0f;
    bool operator==(const PointLight&) const = default;
};
struct RectAreaLight {
    Vec3 color{};
    float intensity = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool two_sided = false;
    bool operator==(const RectAreaLight&) const = default;
};
using LightKind = std::variant<DirectionalLight, SpotLight, PointLight, RectAreaLight>;

// Overloads are picked by pointer type, so a null pointer cast to the wanted type is enough to
// call one.
const json::RecordSpec<PerspectiveProjection>& record_spec(const PerspectiveProjection*);
const json::RecordSpec<OrthographicProjection>& record_spec(const OrthographicProjection*);
const json::TaggedSpec& tagged_spec(const CameraProjection*);
const json::RecordSpec<SceneShadowMap>& record_spec(const SceneShadowMap*);
const json::RecordSpec<DirectionalLight>& record_spec(const DirectionalLight*);
const json::RecordSpec<SpotLight>& record_spec(const SpotLight*);
const json::RecordSpec<PointLight>& record_spec(const PointLight*);
const json::RecordSpec<RectAreaLight>& record_spec(const RectAreaLight*);
const json::TaggedSpec& tagged_spec(const LightKind*);

}  // namespace kelvo::overlay_dsl
