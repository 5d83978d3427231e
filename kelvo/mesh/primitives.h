#pragma once
// Built-in shapes and the 64-byte vertex every Kelvo mesh is drawn with.
#include <cstdint>
#include <vector>

#include "kelvo/mesh/mesh_data.h"

namespace kelvo::mesh {

struct PrimitiveVertex {
    Vec3 position;
    Vec3 normal;
    float face_id = 0.0f;  // 1 on a cylinder's side
    float reserved = 0.0f;
    Vec4 tangent;
};
static_assert(sizeof(PrimitiveVertex) == 48);

struct PrimitiveMesh {
    std::vector<PrimitiveVertex> vertices;
    std::vector<std::uint32_t> indices;
};

struct GpuVertex {
    Vec3 position;
    Vec3 normal;
    float face_id = 0.0f;
    float reserved0 = 0.0f;
    Vec4 tangent;
    Vec2 uv;
    float reserved1[2] = {0.0f, 0.0f};
};
static_assert(sizeof(GpuVertex) == 64);

GpuVertex to_gpu_vertex(const MeshVertex& v);
GpuVertex to_gpu_vertex(const PrimitiveVertex& v);

PrimitiveMesh plane_mesh(float width, float height);
PrimitiveMesh box_mesh(float x, float y, float z);
PrimitiveMesh sphere_mesh(float radius, std::uint32_t rings, std::uint32_t segments);
PrimitiveMesh cylinder_mesh(float radius, float height, std::uint32_t segments);

std::vector<Vec2> circle_points(std::uint32_t segments, std::uint32_t first, std::uint32_t last);
std::vector<Vec2> marker_ring_points(Vec2 centre, std::int32_t first, std::int32_t last);

// Bounds of a generated mesh's positions; a mesh without vertices or indices is refused.
tl::expected<MeshBounds, MeshError> primitive_bounds(const PrimitiveMesh& mesh);

}  // namespace kelvo::mesh
