#pragma once
// Checked triangle meshes with the fixed vertex attribute set, and the attributes generated when a
// model leaves them out.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kelvo/scene/import_errors.h"

namespace kelvo::mesh {

using scene::MeshBounds;
using scene::MeshError;
using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec4 tangent;
    Vec2 uv;
};

// Only MeshAttributes::build makes one, so every instance passed its checks.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    MeshBounds bounds;
};

struct MeshAttributes {
    std::vector<std::string> unsupported;
    std::optional<std::vector<Vec3>> positions;
    std::optional<std::vector<Vec3>> normals;
    std::optional<std::vector<Vec4>> tangents;
    std::optional<std::vector<Vec2>> tex_coords_0;
    std::optional<std::vector<std::uint32_t>> indices;
    std::optional<MeshBounds> bounds;

    tl::expected<MeshData, MeshError> build() &&;
};

std::vector<std::uint32_t> sequential_indices(std::size_t vertex_count);
// Area-weighted vertex normals; (0, 0, 1) where nothing contributes.
std::vector<Vec3> generated_normals(const std::vector<Vec3>& positions, const std::vector<std::uint32_t>& indices);
std::vector<Vec4> fallback_tangents(const std::vector<Vec3>& normals);
// Replaces non-finite or zero-length tangents; gives how many were replaced.
std::size_t repair_tangents(std::vector<Vec4>& tangents, const std::vector<Vec3>& normals);
// Per-axis bounds where a NaN never wins a comparison.
MeshBounds position_bounds(const std::vector<Vec3>& positions);

}  // namespace kelvo::mesh
