#pragma once
// Vertex records shared by every glyph, block-digit and primitive mesh, and the CPU halves of their builders.
#include <cstdint>
#include <vector>

namespace kelvo::text {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

enum FaceId : int { FaceCap = 0, FaceWall = 1, FaceBevel = 2, FaceSdf = 3 };

// Layout of vertex slot 0 of the glyph pipelines: 48 bytes, no gaps.
struct GlyphVertex {
    float position[3];
    float normal[3];
    float face_id_pad[2];
    float tangent[4];
};
static_assert(sizeof(GlyphVertex) == 48);

GlyphVertex make_vertex(Vec3 position, Vec3 normal, int face_id);

struct GlyphGeometry {
    std::vector<GlyphVertex> vertices;
    std::vector<std::uint32_t> indices;
    float advance = 0.5f;
};

// Tangent from the normal against a fixed reference axis; w is always 1.
void fill_tangents(std::vector<GlyphVertex>& vertices);

// Triangle-by-triangle copy: three vertices per triangle, positions relative to the triangle's centroid.
struct SplitGeometry {
    std::vector<Vec3> centroids;
    std::vector<GlyphVertex> vertices;
    std::uint32_t triangle_count = 0;
};

SplitGeometry split_triangles(const std::vector<GlyphVertex>& vertices, const std::vector<std::uint32_t>& indices);

}  // namespace kelvo::text
