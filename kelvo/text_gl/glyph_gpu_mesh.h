#pragma once
// Glyph, block-digit and split meshes uploaded for drawing.
#include <cstdint>
#include <map>
#include <vector>

#include "core/result.h"
#include "gpu/resources.h"
#include "kelvo/text/glyph_extrude.h"
#include "kelvo/text/glyph_mesh.h"

namespace kelvo::text {

struct SplitMesh {
    std::vector<Vec3> centroids;
    corvanta::gpu::Buffer vertex_buffer;  // three vertices per triangle, relative to its centroid
    std::uint32_t triangle_count = 0;
};

struct GlyphMesh {
    SplitMesh split;
    corvanta::gpu::Buffer vertex_buffer;
    corvanta::gpu::Buffer index_buffer;  // counter-clockwise front faces
    std::uint32_t index_count = 0;
    float advance = 0.5f;
};

corvanta::Result<SplitMesh> upload_split_triangles(const std::vector<GlyphVertex>& vertices,
                                                   const std::vector<std::uint32_t>& indices);

// Uploads a finished mesh with its split copy; the CPU lists are not kept.
corvanta::Result<GlyphMesh> upload_glyph_mesh(const GlyphGeometry& geometry, const char* vertex_label, const char* index_label);

// Bevel 0.03 em in three segments; a mesher failure is logged and a plain straight extrusion is tried.
corvanta::Result<GlyphMesh> build_glyph_gpu_mesh(FT_Face face, char32_t character, float depth, float inflation,
                                                 std::uint32_t sdf_resolution);

// The twelve block digits, or the first failure (nothing partial).
corvanta::Result<std::map<char, GlyphMesh>> build_block_digit_meshes(float depth);

}  // namespace kelvo::text
