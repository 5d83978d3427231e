#pragma once
// The in-memory 3-D scene every 3-D look builds and the mesh pass draws. Records refer to each other
// by id texts only. Matrices are column-major and act on column vectors.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"
#include "kelvo/overlay_dsl/scene_records.h"

namespace kelvo::scene {

using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;
using Mat4 = std::array<float, 16>;  // element (col, row) at col * 4 + row

using overlay_dsl::CameraProjection;
using overlay_dsl::DirectionalLight;
using overlay_dsl::LightKind;
using overlay_dsl::OrthographicProjection;
using overlay_dsl::PerspectiveProjection;
using overlay_dsl::PointLight;
using overlay_dsl::RectAreaLight;
using overlay_dsl::SceneShadowMap;
using overlay_dsl::SpotLight;

inline constexpr float kDegToRad = 0.017453292f;

Mat4 identity_matrix();
Mat4 multiply(const Mat4& a, const Mat4& b);  // applies b first
Vec3 transform_point(const Mat4& m, const Vec3& p);

struct SceneTransform {
    Vec3 translation{0.0f, 0.0f, 0.0f};
    Vec3 rotation_degrees{0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f, 1.0f, 1.0f};
    // translation * Rz * Ry * Rx * scale
    Mat4 to_matrix() const;
    bool operator==(const SceneTransform&) const = default;
};

struct SceneNode {
    std::string id;
    std::optional<std::string> name{};
    std::optional<std::string> parent{};
    std::optional<Mat4> matrix{};  // when set, replaces `transform`
    SceneTransform transform{};
    bool visible = true;
    Mat4 local_matrix() const { return matrix ? *matrix : transform.to_matrix(); }
};

struct SceneCamera {
    std::string id;
    std::optional<std::string> name;
    std::optional<std::string> node;
    SceneTransform transform;
    CameraProjection projection = PerspectiveProjection{45.0f, 0.1f, 100.0f};
};

struct GltfAssetSource {
    std::string asset;
    std::optional<std::string> source_asset;
    std::optional<std::string> source_node;
};
struct CuboidShape {
    Vec3 size{1.0f, 1.0f, 1.0f};
};
struct SphereShape {
    float radius = 0.5f;
};
struct CylinderShape {
    float radius = 0.5f;
    float height = 1.0f;
};
struct PlaneShape {
    std::array<float, 2> size{1.0f, 1.0f};
};
struct TextBevel {
    float width = 0.0f;
    std::uint32_t segments = 0;
};
struct TextShape {
    std::string text;
    std::optional<std::string> font;
    float depth = 0.1f;
    TextBevel bevel;
};
using MeshPrimitive = std::variant<CuboidShape, SphereShape, CylinderShape, PlaneShape, TextShape>;
using SceneMeshSource = std::variant<GltfAssetSource, MeshPrimitive>;

struct SceneMaterial {
    Vec4 base_color{1.0f, 1.0f, 1.0f, 1.0f};
    float metallic = 0.0f;
    float roughness = 0.5f;
    Vec3 emissive{0.0f, 0.0f, 0.0f};
};
struct MeshBounds {
    Vec3 min{};
    Vec3 max{};
};

struct SceneMesh {
    std::string id;
    std::optional<std::string> name;
    std::string node;
    SceneMeshSource mesh;
    std::optional<SceneMaterial> material;
    std::optional<MeshBounds> bounds;
    bool visible = true;

    SceneMesh() = default;
    // A glTF-backed mesh with no material or bounds yet.
    SceneMesh(std::string_view id, std::string_view node, std::string_view asset);
};

struct SceneLight {
    std::string id;
    std::optional<std::string> name;
    std::optional<std::string> node;
    SceneTransform transform;
    LightKind light;
    bool enabled = true;
};

// One finding: where, what, and what to change.
struct SceneDiagnostic {
    std::string path;
    std::string message;
    std::string help;
    SceneDiagnostic(std::string p, std::string m, std::string h)
        : path(std::move(p)), message(std::move(m)), help(std::move(h)) {}
};

struct SceneError {
    std::vector<SceneDiagnostic> diagnostics;  // never empty
    std::string to_string() const;
};

struct SceneViewport {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

struct SceneLightSet;  // light_set.h

struct SceneCameraView {
    Mat4 view;
    Mat4 projection;
    Mat4 view_projection;
    Mat4 inverse_view_projection;
    float aspect = 1.0f;
};

std::optional<Mat4> invert_matrix(const Mat4& m);

struct RenderableScene {
    std::string id;
    std::optional<std::string> name;
    std::vector<SceneNode> nodes;
    std::vector<SceneCamera> cameras;
    std::vector<SceneMesh> meshes;
    std::vector<SceneLight> lights;
    std::optional<std::string> active_camera;

    RenderableScene() = default;
    RenderableScene(std::string_view scene_id, SceneCamera camera);

    // Adds the key, fill and rim lights when the scene declares no light at all.
    RenderableScene with_three_point_lights() &&;

    tl::expected<Mat4, SceneError> node_world_matrix(std::string_view node_id, std::vector<std::string>& visiting) const;
    tl::expected<SceneCameraView, SceneError> active_camera_view(const SceneViewport& viewport) const;
    tl::expected<void, SceneError> validate() const;
    // World-space lights; defined in light_set.cpp.
    tl::expected<SceneLightSet, SceneError> light_set() const;
};

// The three lights a scene without lights is drawn with.
std::vector<SceneLight> default_three_point_lights();

// True when nothing but Unicode white space is left.
bool is_blank(std::string_view text);

}  // namespace kelvo::scene
