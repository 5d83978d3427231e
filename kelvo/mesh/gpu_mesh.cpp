/*
 * Copies meshes from memory into GPU buffers. Mesh data and primitive meshes are first converted
 * vertex by vertex to GpuVertex, then both go through upload_gpu_mesh, which creates the buffers.
 * The result is shared and const, so several holders can use one mesh and its buffers live until
 * the last one releases it.
 */
#include "kelvo/mesh/gpu_mesh.h"

#include <string>

namespace kelvo::mesh {

// Indices are not compared with the vertex count here, so the caller must pass a list that fits. A
// failure of the second buffer releases the first as its local goes out of scope.
corvanta::Result<std::shared_ptr<const GpuMesh>> upload_gpu_mesh(std::string_view name, std::span<const GpuVertex> vertices,
                                                                 std::span<const std::uint32_t> indices,
                                                                 const MeshBounds& bounds) {
    const std::string base = "kelvo::mesh::" + std::string(name);
    auto vb = corvanta::gpu::Buffer::create(
        vertices.size_bytes(),
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(vertices.data()), vertices.size_bytes()),
        corvanta::gpu::BufferUsage::Static, base + "::vertices");
    if (!vb) return tl::unexpected(vb.error());
    auto ib = corvanta::gpu::Buffer::create(
        indices.size_bytes(),
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(indices.data()), indices.size_bytes()),
        corvanta::gpu::BufferUsage::Static, base + "::indices");
    if (!ib) return tl::unexpected(ib.error());
    auto mesh = std::make_shared<GpuMesh>();
    mesh->vertex_buffer = std::move(*vb);
    mesh->index_buffer = std::move(*ib);
    mesh->bounds = bounds;
    mesh->vertex_count = static_cast<std::uint32_t>(vertices.size());
    mesh->index_count = static_cast<std::uint32_t>(indices.size());
    return std::shared_ptr<const GpuMesh>(std::move(mesh));
}

// Takes the bounds stored in the mesh as they are, unlike upload_primitive_mesh, which derives
// them from the primitive.
corvanta::Result<std::shared_ptr<const GpuMesh>> upload_mesh_data(std::string_view name, const MeshData& mesh) {
    std::vector<GpuVertex> vertices;
    vertices.reserve(mesh.vertices.size());
    for (const auto& v : mesh.vertices) vertices.push_back(to_gpu_vertex(v));
    return upload_gpu_mesh(name, vertices, mesh.indices, mesh.bounds);
}

corvanta::Result<std::shared_ptr<const GpuMesh>> upload_primitive_mesh(std::string_view name, const PrimitiveMesh& mesh) {
    auto bounds = primitive_bounds(mesh);
    if (!bounds) return corvanta::fail(bounds.error().to_string());
    std::vector<GpuVertex> vertices;
    vertices.reserve(mesh.vertices.size());
    for (const auto& v : mesh.vertices) vertices.push_back(to_gpu_vertex(v));
    return upload_gpu_mesh(name, vertices, mesh.indices, *bounds);
}

}  // namespace kelvo::mesh
