/*
 * Builds glyph vertices, gives them tangents, and unpacks indexed triangles into separate ones
 * placed around their own centroids.
 */
#include "kelvo/text/glyph_mesh.h"

#include <cmath>

namespace kelvo::text {

// The tangent is a placeholder until fill_tangents runs.
GlyphVertex make_vertex(Vec3 p, Vec3 n, int face_id) {
    return GlyphVertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {static_cast<float>(face_id), 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
}

void fill_tangents(std::vector<GlyphVertex>& vertices) {
    for (auto& v : vertices) {
        const float nx = v.normal[0], ny = v.normal[1], nz = v.normal[2];
        float t[3];
        if (std::fabs(ny) < 0.999f) {
            // Cross product of the y axis with the normal: (0, 0, 1) gives (1, 0, 0). It shrinks
            // towards zero as the normal nears the y axis, so the other branch crosses the x axis
            // with it instead.
            t[0] = nz, t[1] = 0.0f, t[2] = -nx;
        } else {
            t[0] = 0.0f, t[1] = -nz, t[2] = ny;
        }
        const float len = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        // A zero normal leaves a zero tangent instead of dividing by zero.
        if (len > 1e-6f) {
            for (float& c : t) c /= len;
        }
        v.tangent[0] = t[0], v.tangent[1] = t[1], v.tangent[2] = t[2], v.tangent[3] = 1.0f;
    }
}

SplitGeometry split_triangles(const std::vector<GlyphVertex>& vertices, const std::vector<std::uint32_t>& indices) {
    SplitGeometry out;
    const std::size_t triangles = indices.size() / 3;
    out.centroids.reserve(triangles);
    out.vertices.reserve(triangles * 3);
    // Output centroid t belongs to output vertices 3t to 3t + 2. A triangle with a bad index is
    // left out of both lists, so later ones move up; one or two leftover indices are ignored.
    for (std::size_t t = 0; t < triangles; ++t) {
        const GlyphVertex* corner[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            const auto index = indices[t * 3 + k];
            if (index >= vertices.size())
                valid = false;
            else
                corner[k] = &vertices[index];
        }
        if (!valid) continue;  // an index past the list would read outside it
        Vec3 c;
        for (const auto* v : corner) {
            c.x += v->position[0], c.y += v->position[1], c.z += v->position[2];
        }
        c.x /= 3.0f, c.y /= 3.0f, c.z /= 3.0f;
        out.centroids.push_back(c);
        for (const auto* v : corner) {
            GlyphVertex local = *v;
            local.position[0] -= c.x, local.position[1] -= c.y, local.position[2] -= c.z;
            out.vertices.push_back(local);
        }
        ++out.triangle_count;
    }
    return out;
}

}  // namespace kelvo::text
