/*
 * Builds the plane, box, sphere and cylinder as vertex and index lists, converts vertices to the
 * layout used for drawing, and measures a mesh's bounds. The builders append positions, normals
 * and face ids with the tangent left at zero, then call set_tangents last, because tangents are
 * derived from the finished normals. Indices are computed from the order in which vertices were
 * appended, so a change to one order needs the same change in the other.
 */
#include "kelvo/mesh/primitives.h"

#include <cmath>

namespace kelvo::mesh {
namespace {

// Generated shapes keep an unnormalised tangent when it collapses, unlike the import's fallback.
void set_tangents(PrimitiveMesh& m) {
    for (auto& v : m.vertices) {
        const auto& n = v.normal;
        // The tangent is the cross product of the y axis with the normal, or of the x axis when
        // the normal is almost vertical and the first product would shrink towards zero. (0, 0, 1)
        // gives (1, 0, 0); (0, 1, 0) takes the second form and gives (0, 0, 1).
        Vec3 t = std::fabs(n[1]) < 0.999f ? Vec3{n[2], 0.0f, -n[0]} : Vec3{0.0f, -n[2], n[1]};
        const float l = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        if (l > 1e-6f) t = {t[0] / l, t[1] / l, t[2] / l};
        v.tangent = {t[0], t[1], t[2], 1.0f};
    }
}

// Corners must run round the outline, because both triangles share the diagonal from corner 0 to
// corner 2. Each quad owns its four vertices, so adjoining box faces keep separate flat normals.
void push_quad(PrimitiveMesh& m, Vec3 n, std::array<Vec3, 4> corners) {
    // Taken before the corners are appended: a second quad starts at 4 and gets indices 4, 5, 6,
    // 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const auto& c : corners) m.vertices.push_back({c, n, 0.0f, 0.0f, {}});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

}  // namespace

// An imported vertex has no face id and a generated one no uv, so each conversion fills its gap
// with zeros.
GpuVertex to_gpu_vertex(const MeshVertex& v) { return {v.position, v.normal, 0.0f, 0.0f, v.tangent, v.uv, {0, 0}}; }
GpuVertex to_gpu_vertex(const PrimitiveVertex& v) { return {v.position, v.normal, v.face_id, 0.0f, v.tangent, {0, 0}, {0, 0}}; }

PrimitiveMesh plane_mesh(float w, float h) {
    PrimitiveMesh m;
    const float hw = w / 2, hh = h / 2;
    push_quad(m, {0, 0, 1}, {{{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}}});
    set_tangents(m);
    return m;
}

PrimitiveMesh box_mesh(float x, float y, float z) {
    PrimitiveMesh m;
    const float hx = x / 2, hy = y / 2, hz = z / 2;
    push_quad(m, {1, 0, 0}, {{{hx, -hy, -hz}, {hx, hy, -hz}, {hx, hy, hz}, {hx, -hy, hz}}});
    push_quad(m, {-1, 0, 0}, {{{-hx, -hy, hz}, {-hx, hy, hz}, {-hx, hy, -hz}, {-hx, -hy, -hz}}});
    push_quad(m, {0, 1, 0}, {{{-hx, hy, hz}, {hx, hy, hz}, {hx, hy, -hz}, {-hx, hy, -hz}}});
    push_quad(m, {0, -1, 0}, {{{-hx, -hy, -hz}, {hx, -hy, -hz}, {hx, -hy, hz}, {-hx, -hy, hz}}});
    push_quad(m, {0, 0, 1}, {{{-hx, -hy, hz}, {hx, -hy, hz}, {hx, hy, hz}, {-hx, hy, hz}}});
    push_quad(m, {0, 0, -1}, {{{hx, -hy, -hz}, {-hx, -hy, -hz}, {-hx, hy, -hz}, {hx, hy, -hz}}});
    set_tangents(m);
    return m;
}

PrimitiveMesh sphere_mesh(float radius, std::uint32_t rings, std::uint32_t segments) {
    const std::uint32_t R = std::max(rings, 2u), S = std::max(segments, 3u);
    constexpr float kPi = 3.1415927f;
    PrimitiveMesh m;
    // Both loops include their end value: the last column repeats the first at the seam, and each
    // pole is a whole row of coinciding points. Two rings and three segments make 3 * 4 = 12
    // vertices.
    for (std::uint32_t j = 0; j <= R; ++j) {
        const float theta = (static_cast<float>(j) / static_cast<float>(R)) * kPi;
        for (std::uint32_t k = 0; k <= S; ++k) {
            const float phi = ((static_cast<float>(k) / static_cast<float>(S)) * 2.0f) * kPi;
            const Vec3 d{std::cos(phi) * std::sin(theta), std::cos(theta), std::sin(phi) * std::sin(theta)};
            m.vertices.push_back({{radius * d[0], radius * d[1], radius * d[2]}, d, 0.0f, 0.0f, {}});
        }
    }
    const std::uint32_t a = S + 1;
    for (std::uint32_t j = 0; j < R; ++j)
        for (std::uint32_t k = 1; k <= S; ++k) {
            // k starts at 1 so that k - 1 cannot wrap below zero. With S = 3 the first cell gives
            // 0, 4, 1 and 1, 4, 5.
            const std::uint32_t v = a * j + k - 1;
            m.indices.insert(m.indices.end(), {v, v + a, a * j + k, a * j + k, v + a, a * (j + 1) + k});
        }
    set_tangents(m);
    return m;
}

PrimitiveMesh cylinder_mesh(float r, float h, std::uint32_t segments) {
    const std::uint32_t S = std::max(segments, 3u);
    // S + 1 points, the last back at the first one's place, so the side closes without wrapping an
    // index.
    const auto pts = circle_points(S, 0, S);
    PrimitiveMesh m;
    for (const auto& p : pts) {
        const Vec3 n{p[0], 0.0f, p[1]};
        m.vertices.push_back({{r * p[0], -h / 2, r * p[1]}, n, 1.0f, 0.0f, {}});
        m.vertices.push_back({{r * p[0], h / 2, r * p[1]}, n, 1.0f, 0.0f, {}});
    }
    // Even indices are the bottom rim and odd ones the top, as appended above.
    for (std::uint32_t j = 0; j < S; ++j)
        m.indices.insert(m.indices.end(), {2 * j, 2 * j + 2, 2 * j + 1, 2 * j + 1, 2 * j + 2, 2 * j + 3});
    // The side took two vertices for each of S + 1 points: with S = 3 the top centre is 8 and its
    // rim 9 to 12. The caps repeat the rim because their normals are vertical.
    const std::uint32_t c = 2 * (S + 1);
    m.vertices.push_back({{0, h / 2, 0}, {0, 1, 0}, 0.0f, 0.0f, {}});
    for (const auto& p : pts) m.vertices.push_back({{r * p[0], h / 2, r * p[1]}, {0, 1, 0}, 0.0f, 0.0f, {}});
    for (std::uint32_t k = 0; k < S; ++k) m.indices.insert(m.indices.end(), {c, c + 1 + k, c + 2 + k});
    // Skips the top centre and its S + 1 rim points, which gives 13 for S = 3.
    const std::uint32_t b = c + S + 2;
    m.vertices.push_back({{0, -h / 2, 0}, {0, -1, 0}, 0.0f, 0.0f, {}});
    for (const auto& p : pts) m.vertices.push_back({{r * p[0], -h / 2, r * p[1]}, {0, -1, 0}, 0.0f, 0.0f, {}});
    // The rim indices are swapped against the top cap because this cap faces the other way.
    for (std::uint32_t k = 0; k < S; ++k) m.indices.insert(m.indices.end(), {b, b + 2 + k, b + 1 + k});
    set_tangents(m);
    return m;
}

std::vector<Vec2> circle_points(std::uint32_t n, std::uint32_t first, std::uint32_t last) {
    std::vector<Vec2> out;
    // The counter is wider than last, so a last at the 32-bit maximum still ends the loop. Both
    // ends are included, and n must not be zero.
    for (std::uint64_t i = first; i <= last; ++i) {
        const float a = ((static_cast<float>(i) / static_cast<float>(n)) * 2.0f) * 3.1415927f;
        out.push_back({std::cos(a), std::sin(a)});
    }
    return out;
}

std::vector<Vec2> marker_ring_points(Vec2 centre, std::int32_t first, std::int32_t last) {
    std::vector<Vec2> out;
    for (std::int64_t i = first; i <= last; ++i) {
        // One step is 1/32 of a turn, so 0 to 32 closes the ring and index 8 lies 5.5 from the
        // centre along the second axis. Negative indices turn the other way.
        const float a = (static_cast<float>(i) * 0.03125f) * 6.2831855f;
        out.push_back({std::cos(a) * 5.5f + centre[0], std::sin(a) * 5.5f + centre[1]});
    }
    return out;
}

tl::expected<MeshBounds, MeshError> primitive_bounds(const PrimitiveMesh& mesh) {
    auto empty = [](const char* name) {
        MeshError e;
        e.kind = MeshError::Kind::EmptyAttribute;
        e.attributes = {name};
        return tl::unexpected(std::move(e));
    };
    // Vertices are tested first, so a mesh lacking both lists reports only "vertices".
    if (mesh.vertices.empty()) return empty("vertices");
    if (mesh.indices.empty()) return empty("indices");
    std::vector<Vec3> positions;
    positions.reserve(mesh.vertices.size());
    for (const auto& v : mesh.vertices) positions.push_back(v.position);
    return position_bounds(positions);
}

}  // namespace kelvo::mesh
