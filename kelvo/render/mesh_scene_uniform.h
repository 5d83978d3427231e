#pragma once
// The mesh pass's per-frame scene block: camera, motion history, the shadow-casting light and the
// world-space lights, packed as the shaders read them (960 bytes).
#include <array>
#include <cstdint>
#include <optional>

#include "kelvo/scene/light_set.h"

namespace kelvo::render {

using scene::Mat4;
using scene::Vec3;
using scene::Vec4;

inline constexpr std::size_t kMaxMeshLights = 4;

struct MeshScene {
    Mat4 view_projection;
    Mat4 previous_view_projection;
    Vec4 camera_position_ibl;
    Mat4 shadow_view_projection;
    Vec4 shadow_params;  // strength, receiver bias, type (1 directional, 2 spot, 0 none), index
    Vec4 ambient_color;
    std::array<std::array<Vec4, 2>, kMaxMeshLights> directional;
    std::array<std::array<Vec4, 3>, kMaxMeshLights> spot;
    std::array<std::array<Vec4, 2>, kMaxMeshLights> point;
    std::array<std::array<Vec4, 4>, kMaxMeshLights> rect;
    Vec4 light_counts;
};
static_assert(sizeof(MeshScene) == 960);

// The previous frame's view-projection, kept only while frames follow one another in one viewport.
class CameraHistory {
public:
    Mat4 advance(const Mat4& view_projection, std::uint64_t frame_index, const std::array<float, 4>& viewport);
    void reset() {
        has_previous_ = false;
        previous_ = scene::identity_matrix();
    }

private:
    bool has_previous_ = false;
    std::uint64_t frame_ = 0;
    std::array<float, 4> viewport_{};
    Mat4 previous_ = scene::identity_matrix();
};

struct ShadowLight {
    int type = 0;  // 1 directional, 2 spot
    std::size_t index = 0;
    scene::SceneShadowMap settings;
};

std::optional<ShadowLight> select_shadow_light(const scene::SceneLightSet& lights);
Mat4 look_to(const Vec3& eye, const Vec3& direction);
Mat4 shadow_view_projection(const scene::SceneLightSet& lights, const std::optional<ShadowLight>& light);
// -R^-1 t of a view matrix; (0, 0, 10) when R is degenerate.
Vec3 camera_position(const Mat4& view);

MeshScene pack_mesh_scene(const Mat4& view, const Mat4& view_projection, const Mat4& previous_view_projection,
                          const scene::SceneLightSet& lights);

}  // namespace kelvo::render
