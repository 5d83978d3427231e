/*
 * Builds box, sphere and cylinder meshes centred on the origin, with y as the axis of the round
 * ones. Each builder appends vertices with their normals, then indices computed from the known
 * vertex order, and fills the tangents last, once all vertices exist. Positions are duplicated
 * wherever a flat face needs its own normal or a circle closes, so the index arithmetic depends on
 * those extra vertices.
 */
#include "kelvo/text/mesh_primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvo::text {

PrimitiveMesh box_mesh(float width, float height, float depth) {
    const float a = width / 2, h = height / 2, d = depth / 2;
    struct Face {
        Vec3 normal;
        Vec3 corners[4];
    };
    // Four corners per face, counter-clockwise from outside. Corners are not shared between faces,
    // since each needs its own normal: 24 vertices and 36 indices in all.
    const Face faces[6] = {
        {{1, 0, 0}, {{a, -h, -d}, {a, h, -d}, {a, h, d}, {a, -h, d}}},
        {{-1, 0, 0}, {{-a, -h, d}, {-a, h, d}, {-a, h, -d}, {-a, -h, -d}}},
        {{0, 1, 0}, {{a, h, -d}, {-a, h, -d}, {-a, h, d}, {a, h, d}}},
        {{0, -1, 0}, {{a, -h, d}, {-a, -h, d}, {-a, -h, -d}, {a, -h, -d}}},
        {{0, 0, 1}, {{-a, -h, d}, {a, -h, d}, {a, h, d}, {-a, h, d}}},
        {{0, 0, -1}, {{a, -h, -d}, {-a, -h, -d}, {-a, h, -d}, {a, h, -d}}},
    };
    PrimitiveMesh m;
    for (const auto& f : faces) {
        const auto q = static_cast<std::uint32_t>(m.vertices.size());
        for (const auto& c : f.corners) m.vertices.push_back(make_vertex(c, f.normal, FaceCap));
        // Splits the quad along its first and third corners, which keeps the winding of the corner
        // list.
        m.indices.insert(m.indices.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
    }
    fill_tangents(m.vertices);
    return m;
}

PrimitiveMesh sphere_mesh(float radius, std::uint32_t stacks, std::uint32_t sectors) {
    // Fewer stacks or sectors could not enclose a volume; zero would also divide by zero below.
    stacks = std::max(stacks, 2u);
    sectors = std::max(sectors, 3u);
    const float pi = std::numbers::pi_v<float>;
    PrimitiveMesh m;
    for (std::uint32_t i = 0; i <= stacks; ++i) {
        const float phi = static_cast<float>(i) / stacks * pi;
        // Runs to sectors inclusive, so the last column repeats the position of the first and no
        // row has to wrap round.
        for (std::uint32_t j = 0; j <= sectors; ++j) {
            const float th = static_cast<float>(j) / sectors * 2 * pi;
            // The unit direction serves as the normal and, scaled by the radius, as the position.
            // Row 0 is the +y pole.
            const Vec3 u{std::cos(th) * std::sin(phi), std::cos(phi), std::sin(th) * std::sin(phi)};
            m.vertices.push_back(make_vertex({radius * u.x, radius * u.y, radius * u.z}, u, FaceCap));
        }
    }
    const std::uint32_t r = sectors + 1;
    for (std::uint32_t i = 0; i < stacks; ++i) {
        for (std::uint32_t j = 1; j <= sectors; ++j) {
            // With 3 sectors a row has r = 4 vertices, so i = 1, j = 1 gives a = 4, b = 5, below =
            // 8 and below_next = 9. In the pole rows one triangle of each quad collapses to no
            // area but is still emitted.
            const std::uint32_t a = r * i + j - 1, b = r * i + j, below = a + r, below_next = r * (i + 1) + j;
            // Counter-clockwise from outside: theta turns from +x towards +z, rows run downwards.
            m.indices.insert(m.indices.end(), {a, b, below, b, below_next, below});
        }
    }
    fill_tangents(m.vertices);
    return m;
}

PrimitiveMesh cylinder_mesh(float radius, float height, std::uint32_t segments) {
    segments = std::max(segments, 3u);
    const float e = height / 2;
    const float pi = std::numbers::pi_v<float>;
    std::vector<Vec2> circle;
    // One point more than segments, so that k + 1 stays valid for the last one.
    for (std::uint32_t k = 0; k <= segments; ++k) {
        const float a = 2 * pi * static_cast<float>(k) / segments;
        circle.push_back({std::cos(a), std::sin(a)});
    }
    PrimitiveMesh m;
    // Vertices go in pairs, bottom at even and top at odd indices; the side quads rely on this.
    for (const auto& c : circle) {
        m.vertices.push_back(make_vertex({radius * c.x, -e, radius * c.y}, {c.x, 0, c.y}, FaceCap));
        m.vertices.push_back(make_vertex({radius * c.x, e, radius * c.y}, {c.x, 0, c.y}, FaceCap));
    }
    for (std::uint32_t k = 0; k < segments; ++k) {
        const std::uint32_t b0 = 2 * k, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        m.indices.insert(m.indices.end(), {b0, t0, b1, t0, t1, b1});
    }
    // The caps repeat the rim with vertical normals, as the side's rim vertices point outwards.
    for (const bool top : {true, false}) {
        const float y = top ? e : -e;
        const Vec3 n{0, top ? 1.0f : -1.0f, 0};
        const auto centre = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back(make_vertex({0, y, 0}, n, FaceCap));
        for (const auto& c : circle) m.vertices.push_back(make_vertex({radius * c.x, y, radius * c.y}, n, FaceCap));
        for (std::uint32_t k = 0; k < segments; ++k) {
            const std::uint32_t rk = centre + 1 + k, rk1 = rk + 1;
            // Seen from outside, the rim runs in opposite directions on the two caps, so the top
            // takes its rim points in reverse.
            if (top)
                m.indices.insert(m.indices.end(), {centre, rk1, rk});
            else
                m.indices.insert(m.indices.end(), {centre, rk, rk1});
        }
    }
    fill_tangents(m.vertices);
    return m;
}

}  // namespace kelvo::text
