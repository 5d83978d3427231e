/*
 * Compares each triangle's cross product with its three vertex normals and returns the indices of
 * the triangles that face the wrong way.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "kelvo/text/glyph_mesh.h"

namespace kelvo::text::testing {

// Triangles (by index) whose face direction disagrees with the sum of their vertex normals.
inline std::vector<std::size_t> misoriented_triangles(const std::vector<GlyphVertex>& vs, const std::vector<std::uint32_t>& is) {
    std::vector<std::size_t> bad;
    for (std::size_t t = 0; t + 2 < is.size(); t += 3) {
        const auto& a = vs[is[t]].position;
        const auto& b = vs[is[t + 1]].position;
        const auto& c = vs[is[t + 2]].position;
        const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double g[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        const double len = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
        const double l1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
        const double l2 = std::sqrt(e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2]);
        // len is l1 * l2 times the sine of the angle between the edges, so the first test skips
        // slivers at any scale. The second drops tiny faces, such as edges of 1e-7 at a right
        // angle, where len is 1e-14.
        if (len <= 1e-5 * l1 * l2 || len < 1e-12) continue;  // degenerate up to float rounding (poles, flat bands)
        double dot = 0;
        for (int k = 0; k < 3; ++k) {
            for (int ax = 0; ax < 3; ++ax) dot += g[ax] * vs[is[t + k]].normal[ax];
        }
        // Zero counts as bad too, as when the normals cancel out.
        if (dot <= 0) bad.push_back(t / 3);
    }
    return bad;
}

}  // namespace kelvo::text::testing
