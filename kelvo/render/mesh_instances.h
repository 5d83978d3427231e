#pragma once
// Per-draw instance records of the mesh pass and the live overrides that move single meshes (gauge
// needles, chronograph hands) without preparing the scene again.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kelvo/scene/scene.h"

namespace kelvo::render {

using scene::Mat4;
using scene::Vec3;
using scene::Vec4;

// 176 bytes: eleven vec4, the layout of instance buffer slot 1.
struct MeshInstance {
    Mat4 model;
    Mat4 normal;
    Vec4 color{1, 1, 1, 1};
    Vec4 material{0, 0.5f, 0, 0};  // metallic, roughness
    Vec4 emissive{0, 0, 0, 0};
};
static_assert(sizeof(MeshInstance) == 176);

struct MeshInstanceOverride {
    std::uint64_t mesh_index = 0;  // position in the scene's mesh list, invisible entries counted
    Vec3 translation{0, 0, 0};
    Vec3 scale{1, 1, 1};
    float rotation_z = 0.0f;
    float brightness = 1.0f;
};

// Inverse-transpose columns of the upper 3x3, or the model's own columns when it is degenerate.
Mat4 normal_matrix(const Mat4& model);
MeshInstance make_instance(const Mat4& world, const std::optional<scene::SceneMaterial>& material);

// `mesh_indices[i]` is the scene position of `instances[i]`. Overrides apply in list order.
void apply_overrides(std::vector<MeshInstance>& instances, const std::vector<std::uint64_t>& mesh_indices,
                     const std::vector<MeshInstanceOverride>& overrides);

std::vector<MeshInstanceOverride> collect_matching_nodes(const scene::RenderableScene& scene, std::string_view node_name,
                                                         Vec3 translation, Vec3 scale);
std::vector<MeshInstanceOverride> chronograph_needle_overrides(const std::vector<std::uint64_t>& positions,
                                                               std::optional<float> reading, float dial_maximum);

}  // namespace kelvo::render
