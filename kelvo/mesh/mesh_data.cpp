/*
 * Validates loosely collected mesh attributes into a MeshData and supplies helpers that fill in
 * what a source lacks. The helpers tolerate bad input by skipping it or substituting a default,
 * whereas build() rejects it with an error naming the first problem. Generated normals can feed
 * the tangent helpers, and all of their results can be set as attributes before build() runs.
 */
#include "kelvo/mesh/mesh_data.h"

#include <algorithm>
#include <cmath>

namespace kelvo::mesh {
namespace {

using Kind = MeshError::Kind;

// The numbers depend on the kind: LengthMismatch carries the expected and actual lengths,
// NotFinite the element and its component, IndexOutOfRange the place in the list, the index and
// the vertex count.
tl::unexpected<MeshError> fail(Kind kind, std::string name = {}, std::uint64_t a = 0, std::uint64_t b = 0, std::uint64_t c = 0) {
    MeshError e;
    e.kind = kind;
    if (!name.empty()) e.attributes = {std::move(name)};
    e.a = a;
    e.b = b;
    e.c = c;
    return tl::unexpected(std::move(e));
}

template <std::size_t N>
std::optional<std::size_t> first_non_finite(const std::array<float, N>& v) {
    for (std::size_t k = 0; k < N; ++k)
        if (!std::isfinite(v[k])) return k;
    return std::nullopt;
}

float len2(float x, float y, float z) { return x * x + y * y + z * z; }

}  // namespace

// Consumes the attributes: on success the index list is moved out. The order of checks matters,
// since presence is tested before any optional is dereferenced, and equal lengths before the loops
// index every array up to n.
tl::expected<MeshData, MeshError> MeshAttributes::build() && {
    // std::unique removes only neighbouring duplicates, hence the sort: b, a, b is reported as a,
    // b.
    std::sort(unsupported.begin(), unsupported.end());
    unsupported.erase(std::unique(unsupported.begin(), unsupported.end()), unsupported.end());
    if (!unsupported.empty()) {
        MeshError e;
        e.kind = Kind::UnsupportedAttributes;
        e.attributes = unsupported;
        return tl::unexpected(std::move(e));
    }
    if (!positions) return fail(Kind::MissingAttribute, "positions");
    if (!normals) return fail(Kind::MissingAttribute, "normals");
    if (!tangents) return fail(Kind::MissingAttribute, "tangents");
    if (!tex_coords_0) return fail(Kind::MissingAttribute, "tex_coords_0");
    if (!indices) return fail(Kind::MissingAttribute, "indices");
    if (!bounds) return fail(Kind::MissingAttribute, "bounds");
    if (positions->empty()) return fail(Kind::EmptyAttribute, "positions");
    if (indices->empty()) return fail(Kind::EmptyAttribute, "indices");
    const std::size_t n = positions->size();
    if (normals->size() != n) return fail(Kind::LengthMismatch, "normals", n, normals->size());
    if (tangents->size() != n) return fail(Kind::LengthMismatch, "tangents", n, tangents->size());
    if (tex_coords_0->size() != n) return fail(Kind::LengthMismatch, "tex_coords_0", n, tex_coords_0->size());
    // Equal minimum and maximum are allowed, so a flat mesh passes.
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(bounds->min[a]) || !std::isfinite(bounds->max[a]) || bounds->min[a] > bounds->max[a])
            return fail(Kind::InvalidBounds);
    for (std::size_t i = 0; i < n; ++i)
        if (auto k = first_non_finite((*positions)[i])) return fail(Kind::NotFinite, "positions", i, *k);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& v = (*normals)[i];
        if (auto k = first_non_finite(v)) return fail(Kind::NotFinite, "normals", i, *k);
        // The limit applies to the squared length, so it corresponds to a length of 1e-6; a normal
        // of length 1e-7 squares to 1e-14 and is refused.
        if (!(len2(v[0], v[1], v[2]) > 1e-12f)) return fail(Kind::ZeroLength, "normals", i);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto& v = (*tangents)[i];
        if (auto k = first_non_finite(v)) return fail(Kind::NotFinite, "tangents", i, *k);
        if (!(len2(v[0], v[1], v[2]) > 1e-12f)) return fail(Kind::ZeroLength, "tangents", i);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (auto k = first_non_finite((*tex_coords_0)[i])) return fail(Kind::NotFinite, "tex_coords_0", i, *k);
    // With 4 vertices, an index of 4 at place 7 is reported as 7, 4, 4.
    for (std::size_t i = 0; i < indices->size(); ++i)
        if ((*indices)[i] >= n) return fail(Kind::IndexOutOfRange, {}, i, (*indices)[i], n);
    MeshData out;
    out.vertices.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.vertices.push_back({(*positions)[i], (*normals)[i], (*tangents)[i], (*tex_coords_0)[i]});
    out.indices = std::move(*indices);
    out.bounds = *bounds;
    return out;
}

std::vector<std::uint32_t> sequential_indices(std::size_t vertex_count) {
    const auto n = static_cast<std::uint32_t>(vertex_count);
    std::vector<std::uint32_t> out(n);
    for (std::uint32_t i = 0; i < n; ++i) out[i] = i;
    return out;
}

// Sums the face normals at each vertex and normalises the sum. The cross product is left unscaled:
// its length is twice the triangle's area, so larger faces weigh more.
std::vector<Vec3> generated_normals(const std::vector<Vec3>& p, const std::vector<std::uint32_t>& indices) {
    std::vector<Vec3> sum(p.size(), Vec3{0, 0, 0});
    // Written as t + 2 < size so that a trailing incomplete triangle is ignored and a short list
    // cannot wrap below zero.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        // The indices may not have been through build() yet, so a triangle with a bad one is
        // dropped whole.
        if (i0 >= p.size() || i1 >= p.size() || i2 >= p.size()) continue;
        const Vec3 e1{p[i1][0] - p[i0][0], p[i1][1] - p[i0][1], p[i1][2] - p[i0][2]};
        const Vec3 e2{p[i2][0] - p[i0][0], p[i2][1] - p[i0][1], p[i2][2] - p[i0][2]};
        const Vec3 f{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        // The negated comparison also drops a NaN cross product, which would otherwise spoil the
        // sums of all three vertices.
        if (!(len2(f[0], f[1], f[2]) > 1e-12f)) continue;
        for (auto i : {i0, i1, i2})
            for (int a = 0; a < 3; ++a) sum[i][a] += f[a];
    }
    for (auto& s : sum) {
        const float l2 = len2(s[0], s[1], s[2]);
        if (l2 > 1e-12f) {
            const float l = std::sqrt(l2);
            s = {s[0] / l, s[1] / l, s[2] / l};
        } else {
            // Vertices without a usable face, or whose faces cancel out, still get a unit normal,
            // which build() accepts.
            s = {0, 0, 1};
        }
    }
    return sum;
}

std::vector<Vec4> fallback_tangents(const std::vector<Vec3>& normals) {
    std::vector<Vec4> out;
    out.reserve(normals.size());
    for (const auto& n : normals) {
        // This is the cross product of the Y axis with the normal, or of the X axis when the
        // normal lies nearly along Y and the first product would vanish. Normal (0, 0, 1) gives
        // (1, 0, 0), and (0, 1, 0) gives (0, 0, 1).
        Vec3 t = std::fabs(n[1]) < 0.999f ? Vec3{n[2], 0.0f, -n[0]} : Vec3{0.0f, -n[2], n[1]};
        const float l2 = len2(t[0], t[1], t[2]);
        if (l2 > 1e-12f) {
            const float l = std::sqrt(l2);
            t = {t[0] / l, t[1] / l, t[2] / l};
        } else {
            t = {1, 0, 0};
        }
        out.push_back({t[0], t[1], t[2], 1.0f});
    }
    return out;
}

// Replaces only tangents that are not finite or nearly zero in xyz, leaves the others untouched
// and returns how many it replaced.
std::size_t repair_tangents(std::vector<Vec4>& tangents, const std::vector<Vec3>& normals) {
    const auto fallback = fallback_tangents(normals);
    std::size_t replaced = 0;
    for (std::size_t i = 0; i < tangents.size(); ++i) {
        auto& t = tangents[i];
        const bool finite = std::isfinite(t[0]) && std::isfinite(t[1]) && std::isfinite(t[2]) && std::isfinite(t[3]);
        if (finite && len2(t[0], t[1], t[2]) > 1e-12f) continue;
        const Vec4 f = i < fallback.size() ? fallback[i] : Vec4{1, 0, 0, 1};
        // Keeps the sign of a usable w, so mirrored texture coordinates stay mirrored: -0.5
        // becomes -1, while 0, NaN and infinity become 1.
        const float w = std::isfinite(t[3]) && t[3] != 0.0f ? (t[3] > 0 ? 1.0f : -1.0f) : 1.0f;
        t = {f[0], f[1], f[2], w};
        ++replaced;
    }
    return replaced;
}

MeshBounds position_bounds(const std::vector<Vec3>& positions) {
    MeshBounds b;
    if (positions.empty()) return b;
    b.min = positions.front();
    b.max = positions.front();
    for (const auto& p : positions)
        for (int a = 0; a < 3; ++a) {
            // NaN fails every comparison, so a NaN taken from the first position would stick; the
            // tests below let the first real number replace it. An axis holding nothing but NaN
            // keeps it, and build() then rejects the bounds.
            if (std::isnan(p[a])) continue;
            if (std::isnan(b.min[a]) || p[a] < b.min[a]) b.min[a] = p[a];
            if (std::isnan(b.max[a]) || p[a] > b.max[a]) b.max[a] = p[a];
        }
    return b;
}

}  // namespace kelvo::mesh
