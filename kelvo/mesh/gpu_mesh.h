#pragma once
// A mesh uploaded into a vertex buffer of 64-byte vertices and a buffer of 32-bit indices.
#include <memory>
#include <span>
#include <string_view>

#include "core/result.h"
#include "gpu/resources.h"
#include "kelvo/mesh/primitives.h"

namespace kelvo::mesh {

struct GpuMesh {
    corvanta::gpu::Buffer vertex_buffer;
    corvanta::gpu::Buffer index_buffer;
    MeshBounds bounds;
    std::uint32_t vertex_count = 0;
    std::uint32_t index_count = 0;
};

// Buffers "kelvo::mesh::<name>::vertices" and "kelvo::mesh::<name>::indices".
corvanta::Result<std::shared_ptr<const GpuMesh>> upload_gpu_mesh(std::string_view name, std::span<const GpuVertex> vertices,
                                                                 std::span<const std::uint32_t> indices,
                                                                 const MeshBounds& bounds);
corvanta::Result<std::shared_ptr<const GpuMesh>> upload_mesh_data(std::string_view name, const MeshData& mesh);
// Fails with the mesh error text on an empty vertex or index list, before any buffer is made.
corvanta::Result<std::shared_ptr<const GpuMesh>> upload_primitive_mesh(std::string_view name, const PrimitiveMesh& mesh);

}  // namespace kelvo::mesh
