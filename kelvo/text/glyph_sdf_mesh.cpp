/*
 * Meshes a glyph body by sampling a 3-D distance function on a cubic lattice and cutting the cells
 * where it changes sign. The distance function extrudes the 2-D field along z and subtracts the
 * inflation, which rounds the edges. Every lattice value is computed first; the cubes are then
 * split into tetrahedra whose crossing edges yield shared vertices and outward-facing triangles.
 * Lattice positions live in a unit cube and are converted to em only when a vertex is stored.
 */
#include "kelvo/text/glyph_sdf_mesh.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <unordered_map>

namespace kelvo::text {

// Keeps a pointer to the field, which must outlive this object. With depth 0.2 and inflation 0.1,
// half_depth is 0.1 and the flat faces end at z = 0.2, just inside the z_extent of 0.205. In x and
// y the box adds only 5% of the inflation, so the room for the rounded sides has to come from the
// field's own margin.
ExtrudedGlyphSdf::ExtrudedGlyphSdf(const GlyphSdf2d& f, float depth, float infl) : field(&f), inflation(infl) {
    half_depth = std::max(depth * 0.5f, 0.0001f);
    z_extent = 1.05f * infl + half_depth;
    box_origin = {f.origin.x - 0.05f * infl, f.origin.y - 0.05f * infl};
    box_size = {(f.columns - 1) * f.cell.x + 0.1f * infl, (f.rows - 1) * f.cell.y + 0.1f * infl};
}

Vec3 ExtrudedGlyphSdf::to_em(Vec3 q) const {
    return {box_origin.x + q.x * box_size.x, box_origin.y + q.y * box_size.y, (2 * q.z - 1) * z_extent};
}

float ExtrudedGlyphSdf::sample(Vec3 q) const {
    const auto& f = *field;
    const Vec3 p = to_em(q);
    // Points beyond the grid read its border value, because the box is slightly larger than the
    // field.
    const float gx = std::clamp((p.x - f.origin.x) / f.cell.x, 0.0f, static_cast<float>(f.columns - 1));
    const float gy = std::clamp((p.y - f.origin.y) / f.cell.y, 0.0f, static_cast<float>(f.rows - 1));
    const auto ix = static_cast<std::uint32_t>(std::floor(gx)), iy = static_cast<std::uint32_t>(std::floor(gy));
    // On the last column or row the neighbour is the sample itself, which keeps the lookup in
    // range; its weight is zero there.
    const auto ix1 = std::min(ix + 1, f.columns - 1), iy1 = std::min(iy + 1, f.rows - 1);
    const float fx = gx - ix, fy = gy - iy;
    auto v = [&](std::uint32_t x, std::uint32_t y) { return f.values[x + static_cast<std::size_t>(f.columns) * y]; };
    const float d2 = (v(ix, iy) * (1 - fx) + v(ix1, iy) * fx) * (1 - fy) + (v(ix, iy1) * (1 - fx) + v(ix1, iy1) * fx) * fy;
    const float dz = std::fabs(z_extent * (2 * q.z - 1)) - half_depth;
    // Past both the outline and the slab face the two distances combine as a right triangle, which
    // makes the rounded edge: d2 = 0.03 and dz = 0.04 give 0.05, exactly on the surface for an
    // inflation of 0.05. When both are negative, the larger one is the distance to the nearest
    // side.
    const float ox = std::max(d2, 0.0f), oz = std::max(dz, 0.0f);
    const float outside = std::sqrt(ox * ox + oz * oz);  // hypotf's overflow care costs a third of the mesher
    return std::min(std::max(d2, dz), 0.0f) + outside - inflation;
}

corvanta::Result<GlyphGeometry> mesh_glyph_sdf(const GlyphSdf2d& field, float depth, float inflation, float advance,
                                               std::uint32_t sdf_resolution) {
    const ExtrudedGlyphSdf sdf(field, depth, inflation);
    // Values and work grow with the cube of n: 256 per axis already means about 16.8 million
    // floats.
    const std::uint32_t n = std::clamp(sdf_resolution, 16u, 256u);
    const float step = 1.0f / static_cast<float>(n - 1);
    auto at = [&](std::uint32_t i, std::uint32_t j, std::uint32_t k) { return Vec3{i * step, j * step, k * step}; };
    std::vector<float> values(static_cast<std::size_t>(n) * n * n);
    auto id = [n](std::uint32_t i, std::uint32_t j, std::uint32_t k) {
        return static_cast<std::size_t>(i) + static_cast<std::size_t>(n) * (j + static_cast<std::size_t>(n) * k);
    };
    for (std::uint32_t k = 0; k < n; ++k) {
        for (std::uint32_t j = 0; j < n; ++j) {
            for (std::uint32_t i = 0; i < n; ++i) values[id(i, j, k)] = sdf.sample(at(i, j, k));
        }
    }

    GlyphGeometry g;
    g.advance = advance;
    std::vector<Vec3> cube_positions;
    std::unordered_map<std::uint64_t, std::uint32_t> edge_vertex;  // one vertex per crossed lattice edge
    // Sized by n squared because a surface crosses far fewer edges than the lattice holds.
    edge_vertex.reserve(static_cast<std::size_t>(n) * n * 8);
    auto vertex_on = [&](std::size_t a, std::size_t b, Vec3 pa, Vec3 pb) {
        // Ordering the ends gives an edge one key and one interpolation direction, whichever
        // tetrahedron asks for it.
        if (a > b) std::swap(a, b), std::swap(pa, pb);
        // Unique because b is below values.size(). With n at most 256 both ids fit in 24 bits, so
        // the key stays under 48.
        const std::uint64_t key = static_cast<std::uint64_t>(a) * values.size() + b;
        if (auto it = edge_vertex.find(key); it != edge_vertex.end()) return it->second;
        const float va = values[a], vb = values[b];
        // Linear zero crossing: va = -1 and vb = 3 give t = 0.25, a quarter of the way from a to
        // b.
        const float t = va == vb ? 0.5f : va / (va - vb);
        const Vec3 q{pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t, pa.z + (pb.z - pa.z) * t};
        const float s = sdf.sample(q), h = sdf.normal_step;
        // Forward differences towards growing distance, so the normal points out of the body. The
        // floor on the length prevents a division by zero where the field is flat.
        Vec3 nrm{sdf.sample({q.x + h, q.y, q.z}) - s, sdf.sample({q.x, q.y + h, q.z}) - s, sdf.sample({q.x, q.y, q.z + h}) - s};
        const float len = std::max(std::sqrt(nrm.x * nrm.x + nrm.y * nrm.y + nrm.z * nrm.z), 1e-6f);
        nrm = {nrm.x / len, nrm.y / len, nrm.z / len};
        const auto index = static_cast<std::uint32_t>(g.vertices.size());
        g.vertices.push_back(make_vertex(sdf.to_em(q), nrm, FaceSdf));
        edge_vertex.emplace(key, index);
        return index;
    };
    // Adds no vertices, so the references into g.vertices stay valid throughout.
    auto emit = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (a == b || b == c || a == c) return;
        // Face the triangle along the field's gradient (outwards), whatever order the case gave.
        const auto& pa = g.vertices[a].position;
        const auto& pb = g.vertices[b].position;
        const auto& pc = g.vertices[c].position;
        const float e1[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const float e2[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
        const float cr[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        float dot = 0;
        for (auto v : {a, b, c}) {
            for (int ax = 0; ax < 3; ++ax) dot += cr[ax] * g.vertices[v].normal[ax];
        }
        // A negative sum means the winding opposes the three vertex normals; swapping b and c
        // turns the triangle round.
        if (dot >= 0)
            g.indices.insert(g.indices.end(), {a, b, c});
        else
            g.indices.insert(g.indices.end(), {a, c, b});
    };

    // Six tetrahedra around the cube diagonal 0-6; every cube splits its faces the same way, so
    // neighbours share their crossing vertices.
    static constexpr int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    static constexpr int kTets[6][4] = {{0, 5, 1, 6}, {0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}};
    for (std::uint32_t k = 0; k + 1 < n; ++k) {
        for (std::uint32_t j = 0; j + 1 < n; ++j) {
            for (std::uint32_t i = 0; i + 1 < n; ++i) {
                std::size_t ids[8];
                int inside = 0;
                for (int c = 0; c < 8; ++c) {
                    ids[c] = id(i + kCorner[c][0], j + kCorner[c][1], k + kCorner[c][2]);
                    // A value of exactly zero counts as outside. The split per tetrahedron below
                    // has to use the same test.
                    inside += values[ids[c]] < 0.0f;
                }
                if (inside == 0 || inside == 8) continue;  // most cells: no crossing
                Vec3 pos[8];
                for (int c = 0; c < 8; ++c) pos[c] = at(i + kCorner[c][0], j + kCorner[c][1], k + kCorner[c][2]);
                for (const auto& tet : kTets) {
                    int in[4], out[4], n_in = 0, n_out = 0;
                    // Sorts the four corners by side. With all four on one side no branch below
                    // applies and nothing is emitted.
                    for (int c : tet) (values[ids[c]] < 0.0f ? in[n_in++] : out[n_out++]) = c;
                    auto v = [&](int a, int b) { return vertex_on(ids[a], ids[b], pos[a], pos[b]); };
                    // One corner is cut off by a triangle across its three edges. The case of
                    // three inside is the same with the lone outside corner.
                    if (n_in == 1) {
                        emit(v(in[0], out[0]), v(in[0], out[1]), v(in[0], out[2]));
                    } else if (n_in == 3) {
                        emit(v(out[0], in[0]), v(out[0], in[1]), v(out[0], in[2]));
                    } else if (n_in == 2) {
                        // Two against two cuts four edges. Listed this way, neighbouring vertices
                        // share a tetrahedron corner, so a, b, c, d runs round the quad and can be
                        // split along a-c.
                        const auto a = v(in[0], out[0]), b = v(in[0], out[1]), c = v(in[1], out[1]), d = v(in[1], out[0]);
                        emit(a, b, c);
                        emit(a, c, d);
                    }
                }
            }
        }
    }
    // Reached when no lattice cell changes sign, for example when every sample lies outside the
    // inflated body.
    if (g.vertices.empty() || g.indices.empty()) {
        return corvanta::fail(fmt::format(
            "SDF marching cubes produced empty mesh (glyph bounds collapsed? inflation={}, depth={})", inflation, depth));
    }
    // Runs once, after the last vertex has been added.
    fill_tangents(g.vertices);
    return g;
}

}  // namespace kelvo::text
