/*
 * Bakes the glyph meshes of a laid-out value into a box-shaped grid of signed distances stored as
 * half floats. Settings are clamped first, then the triangles are placed, moved by the root
 * transform and enclosed in a grid box. For each cell centre the nearest triangle gives the
 * distance, and the parity of surface crossings along one fixed ray gives the sign. One bake finds
 * both through a bounding-volume tree and runs z slices in parallel; the other tests the whole
 * triangle list on one thread. Both share the preparation, ray and distance code, so a change
 * there affects both.
 */
#include "kelvo/flame/sdf_bake.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <limits>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "core/half_float.h"
#include "kelvo/scene/scene.h"

namespace kelvo::flame {

namespace {

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

struct Tri {
    Vec3 a, b, c;
};

// No component is zero, so the reciprocals taken in ray_hits stay finite. The vector is not unit
// length: hit values are multiples of it, not distances, and serve only for ordering and merging
// crossings.
constexpr Vec3 k_ray{1.0f, 0.421f, 0.137f};

// Möller-Trumbore test: u and v are barycentric coordinates and d is the position along k_ray. The
// slight slack at the edges keeps a ray from slipping between two neighbouring triangles, at the
// price that both may report the same crossing; odd_crossings merges those. The negated
// comparisons also reject NaN.
bool ray_hit(const Vec3& o, const Tri& t, float& out) {
    const Vec3 e1 = sub(t.b, t.a), e2 = sub(t.c, t.a);
    const Vec3 p = cross(k_ray, e2);
    const float det = dot(e1, p);
    if (!(std::fabs(det) >= 1e-7f)) return false;
    const float inv = 1.0f / det;
    const Vec3 tv = sub(o, t.a);
    const float u = dot(tv, p) * inv;
    if (!(u >= -1e-6f && u <= 1.000001f)) return false;
    const Vec3 q = cross(tv, e1);
    const float v = dot(k_ray, q) * inv;
    if (!(v >= -1e-6f && u + v <= 1.000001f)) return false;
    const float d = dot(e2, q) * inv;
    // Only crossings ahead of the origin count, since parity is defined for a one-way ray.
    if (!(d > 1e-6f)) return false;
    out = d;
    return true;
}

// Tells whether the ray left a closed surface, by counting distinct crossings. Sorting brings
// duplicates from shared edges together, and a hit within 1e-4 of the last counted one is dropped.
// Hits 0.5, 0.50005 and 1.2 count as two, so the point is outside; without merging, three would
// make it inside. The caller's vector is left sorted.
bool odd_crossings(std::vector<float>& hits) {
    std::sort(hits.begin(), hits.end());
    std::size_t count = 0;
    float last = 0.0f;
    for (float h : hits) {
        if (count != 0 && h - last <= 1e-4f) continue;
        ++count;
        last = h;
    }
    return count % 2 == 1;
}

struct Grid {
    Vec3 min{}, max{};
    std::array<std::uint32_t, 3> res{};
    // Samples sit at cell centres, never on the box faces: with min 0, max 1 and 4 cells on an
    // axis they fall at 0.125, 0.375, 0.625 and 0.875.
    [[nodiscard]] Vec3 centre(std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
        const std::array<std::uint32_t, 3> idx{x, y, z};
        Vec3 p{};
        for (std::size_t a = 0; a < 3; ++a)
            p[a] = min[a] + (static_cast<float>(idx[a]) + 0.5f) / static_cast<float>(res[a]) * (max[a] - min[a]);
        return p;
    }
};

struct Prepared {
    std::vector<Tri> tris;
    Grid grid;
};

// Gathers the world-space triangles and the grid that both bakes work on. It fails on the first
// instance whose mesh is missing or adds no usable triangle, so a successful result holds at least
// one triangle, which Bvh depends on.
tl::expected<Prepared, VoxelLuxeValueSdfError> collect(const SdfValueLayout& layout, const SdfMeshSource& source,
                                                       const VoxelLuxeSdfBakeSettings& raw, float aspect) {
    using K = VoxelLuxeValueSdfError::Kind;
    const auto settings = clamp_settings(raw);
    Prepared out;
    bool any_value = false;
    for (const auto& inst : layout.instances) {
        // Secondary instances take no part in the bake. A layout that is empty or holds nothing
        // else ends as NoValueGlyphs.
        if (inst.secondary) continue;
        any_value = true;
        const SdfMesh* mesh = nullptr;
        for (const auto& m : source.meshes)
            if (m.mesh_index == inst.mesh_index) {
                mesh = &m;
                break;
            }
        if (!mesh) return tl::unexpected(VoxelLuxeValueSdfError{K::MissingMesh, inst.mesh_index});
        const std::size_t before = out.tris.size();
        for (const auto& prim : mesh->primitives) {
            const auto n = prim.positions.size();
            auto place = [&](std::uint32_t i) {
                const Vec3& p = prim.positions[i];
                return Vec3{p[0] * inst.scale[0] + inst.translation[0], p[1] * inst.scale[1] + inst.translation[1],
                            p[2] * inst.scale[2] + inst.translation[2]};
            };
            for (const auto& t : prim.triangles) {
                if (t[0] >= n || t[1] >= n || t[2] >= n) continue;  // outside the vertex list: skipped
                Tri tri{place(t[0]), place(t[1]), place(t[2])};
                const Vec3 cr = cross(sub(tri.b, tri.a), sub(tri.c, tri.a));
                // The squared cross product is four times the squared area, so triangles of area
                // up to about 5e-7 are dropped, measured before the root transform scales them.
                // Slivers like these would give the distance code near-zero divisors.
                if (dot(cr, cr) > 1e-12f) out.tris.push_back(tri);
            }
        }
        if (out.tris.size() == before) return tl::unexpected(VoxelLuxeValueSdfError{K::MeshWithoutTriangles, inst.mesh_index});
    }
    if (!any_value) return tl::unexpected(VoxelLuxeValueSdfError{K::NoValueGlyphs, 0});
    if (out.tris.empty()) return tl::unexpected(VoxelLuxeValueSdfError{K::NoTriangles, 0});

    // The root transform comes from the layout's stated bounds, but the grid box is measured from
    // the transformed vertices, because the rotation changes the extents on each axis.
    const auto root = value_root_transform(layout.bounds_min, layout.bounds_max, aspect);
    Vec3 lo{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::infinity()};
    Vec3 hi{-lo[0], -lo[1], -lo[2]};
    for (auto& t : out.tris) {
        for (Vec3* v : {&t.a, &t.b, &t.c}) {
            *v = transform_point(root, *v);
            for (std::size_t a = 0; a < 3; ++a) {
                lo[a] = std::fmin(lo[a], (*v)[a]);
                hi[a] = std::fmax(hi[a], (*v)[a]);
            }
        }
    }
    // The margin widens the box on every side but the top: there the digits end and the plume
    // begins, so the flame rises straight out of them instead of from a margin's height above.
    for (std::size_t a = 0; a < 3; ++a) {
        lo[a] -= settings.margin;
        if (a != 1) hi[a] += settings.margin;
        // A flat axis, possible when the margin is 0, would give cells without thickness, so it is
        // widened by 0.5 on both sides.
        if (hi[a] - lo[a] < 1e-5f) {
            lo[a] -= 0.5f;
            hi[a] += 0.5f;
        }
    }
    // Headroom is a fraction of the box height after the margin: a box from -1 to 1 with headroom
    // 0.5 ends at 2. The resolution stays the same, so the cells become taller.
    if (settings.headroom > 0.0f) hi[1] += settings.headroom * std::fmax(hi[1] - lo[1], 1e-5f);
    out.grid = {lo, hi, settings.resolution};
    return out;
}

// ---- bounding-volume hierarchy ----

struct Box {
    Vec3 lo{}, hi{};
};

struct Node {
    Box box;
    std::uint32_t first = 0;  // leaf: first triangle; inner: right child (left is the next node)
    std::uint32_t count = 0;  // 0 for an inner node
};

// Tree over the triangles that answers nearest-distance and ray queries. Nodes are stored in
// depth-first order and leaves name ranges of order_, not of the triangle list. The list must not
// be empty, since build reads its first entry at once. After construction the queries only read,
// so threads can share one tree.
class Bvh {
public:
    explicit Bvh(const std::vector<Tri>& tris) : tris_(tris) {
        order_.resize(tris.size());
        for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
        centroid_.resize(tris.size());
        for (std::size_t i = 0; i < tris.size(); ++i)
            for (std::size_t a = 0; a < 3; ++a) centroid_[i][a] = (tris[i].a[a] + tris[i].b[a] + tris[i].c[a]) / 3.0f;
        nodes_.reserve(2 * tris.size());
        build(0, static_cast<std::uint32_t>(tris.size()));
    }

    // Returns the squared distance to the closest triangle. A box's distance is a lower bound for
    // everything in it, so a subtree farther than the best found so far can be dropped without
    // changing the answer.
    [[nodiscard]] float nearest_squared(const Vec3& p) const {
        float best = std::numeric_limits<float>::infinity();
        // Each inner node removes one entry and adds two, so the stack grows by at most one per
        // level. Splitting at the median halves the count each time, which keeps the depth of a
        // 32-bit count well below 64.
        std::uint32_t stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = nodes_[stack[--top]];
            // The test is made on leaving the stack, not on entering it, because best may have
            // shrunk in between.
            if (box_distance_squared(n.box, p) > best) continue;
            if (n.count > 0) {
                for (std::uint32_t i = n.first; i < n.first + n.count; ++i) {
                    const Tri& t = tris_[order_[i]];
                    best = std::fmin(best, triangle_distance_squared(p, t.a, t.b, t.c));
                }
                continue;
            }
            const std::uint32_t left = static_cast<std::uint32_t>(&n - nodes_.data()) + 1, right = n.first;
            const float dl = box_distance_squared(nodes_[left].box, p), dr = box_distance_squared(nodes_[right].box, p);
            // Nearer child last, so it is visited first.
            if (dl < dr) {
                stack[top++] = right;
                stack[top++] = left;
            } else {
                stack[top++] = left;
                stack[top++] = right;
            }
        }
        return best;
    }

    // Appends the crossings ahead of o without clearing hits first. Unlike the distance query it
    // cannot stop early: one lost crossing would flip the parity and with it the sign.
    void ray_hits(const Vec3& o, std::vector<float>& hits) const {
        const Vec3 inv{1.0f / k_ray[0], 1.0f / k_ray[1], 1.0f / k_ray[2]};
        std::uint32_t stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const std::uint32_t index = stack[--top];
            const Node& n = nodes_[index];
            if (!ray_box(n.box, o, inv)) continue;
            if (n.count > 0) {
                for (std::uint32_t i = n.first; i < n.first + n.count; ++i) {
                    float t = 0.0f;
                    if (ray_hit(o, tris_[order_[i]], t)) hits.push_back(t);
                }
                continue;
            }
            stack[top++] = index + 1;
            stack[top++] = n.first;
        }
    }

private:
    static float box_distance_squared(const Box& b, const Vec3& p) {
        float d = 0.0f;
        for (std::size_t a = 0; a < 3; ++a) {
            const float v = p[a] < b.lo[a] ? b.lo[a] - p[a] : (p[a] > b.hi[a] ? p[a] - b.hi[a] : 0.0f);
            d += v * v;
        }
        return d;
    }
    // Slab test: the ray's intervals between each pair of planes are intersected, and the box is
    // hit if something remains. Starting t0 at 0 rejects boxes wholly behind the origin.
    static bool ray_box(const Box& b, const Vec3& o, const Vec3& inv) {
        float t0 = 0.0f, t1 = std::numeric_limits<float>::infinity();
        for (std::size_t a = 0; a < 3; ++a) {
            float n = (b.lo[a] - o[a]) * inv[a], f = (b.hi[a] - o[a]) * inv[a];
            if (n > f) std::swap(n, f);
            t0 = std::fmax(t0, n);
            t1 = std::fmin(t1, f);
        }
        return t0 <= t1;
    }

    // The triangle's box, widened so that the ray test's tolerances never reach past it.
    Box tri_box(const Tri& t) const {
        Box b{t.a, t.a};
        for (const Vec3* v : {&t.b, &t.c})
            for (std::size_t a = 0; a < 3; ++a) {
                b.lo[a] = std::fmin(b.lo[a], (*v)[a]);
                b.hi[a] = std::fmax(b.hi[a], (*v)[a]);
            }
        float extent = 0.0f;
        for (std::size_t a = 0; a < 3; ++a) extent = std::fmax(extent, b.hi[a] - b.lo[a]);
        // An extent of 0.5 gives a pad of 0.00051. The wider box only lowers the distance bound,
        // so pruning in nearest_squared stays correct.
        const float pad = 1e-3f * extent + 1e-5f;
        for (std::size_t a = 0; a < 3; ++a) {
            b.lo[a] -= pad;
            b.hi[a] += pad;
        }
        return b;
    }

    // Builds the subtree for a range of order_ and returns its node index. The node is appended
    // before its children, and it is reached by index throughout, since a reference could dangle
    // once the recursion appends more nodes.
    std::uint32_t build(std::uint32_t first, std::uint32_t count) {
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back({});
        Box box = tri_box(tris_[order_[first]]);
        Box cbox{centroid_[order_[first]], centroid_[order_[first]]};
        for (std::uint32_t i = first; i < first + count; ++i) {
            const Box tb = tri_box(tris_[order_[i]]);
            for (std::size_t a = 0; a < 3; ++a) {
                box.lo[a] = std::fmin(box.lo[a], tb.lo[a]);
                box.hi[a] = std::fmax(box.hi[a], tb.hi[a]);
                cbox.lo[a] = std::fmin(cbox.lo[a], centroid_[order_[i]][a]);
                cbox.hi[a] = std::fmax(cbox.hi[a], centroid_[order_[i]][a]);
            }
        }
        nodes_[index].box = box;
        std::size_t axis = 0;
        for (std::size_t a = 1; a < 3; ++a)
            if (cbox.hi[a] - cbox.lo[a] > cbox.hi[axis] - cbox.lo[axis]) axis = a;
        // Four or fewer triangles make a leaf. So do triangles whose centroids all coincide,
        // whatever their number, because no axis separates them.
        if (count <= 4 || !(cbox.hi[axis] - cbox.lo[axis] > 0.0f)) {
            nodes_[index].first = first;
            nodes_[index].count = count;
            return index;
        }
        // Only the halves matter, not a full sort, so nth_element is enough. Nine triangles split
        // into 4 and 5; the 4 become a leaf and the 5 split again into 2 and 3.
        const std::uint32_t mid = first + count / 2;
        std::nth_element(order_.begin() + first, order_.begin() + mid, order_.begin() + first + count,
                         [&](std::uint32_t l, std::uint32_t r) { return centroid_[l][axis] < centroid_[r][axis]; });
        // The left half must be built first: its root then lands at index + 1, where both queries
        // look for it. Only the right child's index is stored.
        build(first, mid - first);
        const std::uint32_t right = build(mid, first + count - mid);
        nodes_[index].first = right;
        nodes_[index].count = 0;
        return index;
    }

    // Held by reference, so the triangle vector must outlive the tree and stay unchanged.
    const std::vector<Tri>& tris_;
    std::vector<std::uint32_t> order_;
    std::vector<Vec3> centroid_;
    std::vector<Node> nodes_;
};

// Allocates all samples up front, with x varying fastest, then y, then z. The bakes then write in
// place and never resize.
VoxelLuxeSdfVolume empty_volume(const Grid& g) {
    VoxelLuxeSdfVolume v;
    v.min = g.min;
    v.max = g.max;
    v.resolution = g.res;
    v.samples.assign(std::size_t{g.res[0]} * g.res[1] * g.res[2], 0);
    return v;
}

// Negative inside the glyphs, positive outside.
float signed_distance(float d2, bool inside) {
    const float d = std::sqrt(d2);
    return inside ? -d : d;
}

}  // namespace

std::string VoxelLuxeValueSdfError::message() const {
    switch (kind) {
        case Kind::NoValueGlyphs: return "Voxel Luxe value layout has no non-unit glyph instances";
        case Kind::MissingMesh: return fmt::format("Voxel Luxe value glyph references missing mesh {}", mesh_index);
        case Kind::MeshWithoutTriangles: return fmt::format("Voxel Luxe value glyph mesh {} produced no triangles", mesh_index);
        case Kind::NoTriangles: return "Voxel Luxe value glyph layout produced no SDF triangles";
    }
    return {};
}

// Brings settings into the range the bake can use: resolutions of 4 to 160, 160 and 96 cells, a
// margin of at least 0 and headroom of 0 to 4. A resolution of {2, 200, 64} becomes {4, 160, 64}.
// NaN or infinity is replaced by a default instead of being clamped.
VoxelLuxeSdfBakeSettings clamp_settings(const VoxelLuxeSdfBakeSettings& s) {
    VoxelLuxeSdfBakeSettings out;
    auto res = [](std::uint32_t v, std::uint32_t hi) { return v < 5 ? 4u : std::min(v, hi); };
    out.resolution = {res(s.resolution[0], 160), res(s.resolution[1], 160), res(s.resolution[2], 96)};
    out.margin = !std::isfinite(s.margin) ? 0.08f : std::max(s.margin, 0.0f);
    out.headroom = !std::isfinite(s.headroom) ? 0.0f : std::clamp(s.headroom, 0.0f, 4.0f);
    return out;
}

// The matrix is column-major, with the translation in elements 12 to 14. The result is divided by
// w unless w is near zero or not finite, in which case the undivided point is returned.
Vec3 transform_point(const std::array<float, 16>& m, const Vec3& p) {
    const float x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    const float y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    const float z = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
    const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
    if (std::isfinite(w) && std::fabs(w) > 1e-8f) return {x / w, y / w, z / w};
    return {x, y, z};
}

std::array<float, 16> value_root_transform(const Vec3& bmin, const Vec3& bmax, float aspect) {
    const float w = bmax[0] - bmin[0], h = bmax[1] - bmin[1];
    // The smaller of a width fit and a height fit wins, so the value fits both ways. The floors
    // 5.56 and 2.35 stop short values from being enlarged: at aspect 1, a width of 4 and height of
    // 1 give min(1.8 / 5.56, 1.56 / 2.35), about 0.32, while a width of 10 gives 0.18.
    const float s = std::fmin(std::fmax(aspect, 0.25f) * 2.0f * 0.9f / std::fmax(w, 5.56f), 1.56f / std::fmax(h, 2.35f));
    scene::SceneTransform t;
    // Only y is recentred here; x relies on the layout already being centred on 0.
    t.translation = {0.0f, -(bmin[1] + bmax[1]) / 2.0f * s + 0.08f, 0.0f};
    t.rotation_degrees = {7.0f, -9.0f, 0.0f};
    t.scale = {s, s, s};
    return t.to_matrix();
}

// Finds the closest point by region: each corner and edge is ruled out in turn, and what remains
// projects onto the face. The order matters, as later tests assume the earlier ones failed. For
// corners (0,0,0), (1,0,0), (0,1,0) and p = (0.5,-1,0), d1 is 0.5 and d3 is -0.5, so edge ab is
// chosen at t = 0.5 and the result is 1.
float triangle_distance_squared(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
    auto d2 = [&](const Vec3& q) {
        const Vec3 d = sub(p, q);
        return dot(d, d);
    };
    auto along = [](const Vec3& o, const Vec3& e, float t) { return Vec3{o[0] + e[0] * t, o[1] + e[1] * t, o[2] + e[2] * t}; };
    const float d1 = dot(ab, ap), d2v = dot(ac, ap);
    if (d1 <= 0.0f && d2v <= 0.0f) return d2(a);
    const Vec3 bp = sub(p, b);
    const float d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return d2(b);
    const float vc = d1 * d4 - d3 * d2v;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return d2(along(a, ab, d1 / (d1 - d3)));
    const Vec3 cp = sub(p, c);
    const float d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return d2(c);
    const float vb = d5 * d2v - d1 * d6;
    if (vb <= 0.0f && d2v >= 0.0f && d6 <= 0.0f) return d2(along(a, ac, d2v / (d2v - d6)));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return d2(along(b, sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom, w = vc * denom;
    return d2(Vec3{a[0] + ab[0] * v + ac[0] * w, a[1] + ab[1] * v + ac[1] * w, a[2] + ab[2] * v + ac[2] * w});
}

SdfBakeResult bake_value_sdf(const SdfValueLayout& layout, const SdfMeshSource& source, const VoxelLuxeSdfBakeSettings& settings,
                             float aspect) {
    auto prepared = collect(layout, source, settings, aspect);
    if (!prepared) return tl::unexpected(prepared.error());
    const Grid& g = prepared->grid;
    // The tree refers to the triangles inside prepared, which therefore has to live until the loop
    // is done.
    const Bvh bvh(prepared->tris);
    auto volume = empty_volume(g);
    // Each task owns a range of z slices and its own hits buffer. No two tasks write the same
    // sample, so no lock is needed.
    tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, g.res[2]), [&](const tbb::blocked_range<std::uint32_t>& zs) {
        std::vector<float> hits;
        for (std::uint32_t z = zs.begin(); z != zs.end(); ++z)
            for (std::uint32_t y = 0; y < g.res[1]; ++y)
                for (std::uint32_t x = 0; x < g.res[0]; ++x) {
                    const Vec3 p = g.centre(x, y, z);
                    hits.clear();
                    bvh.ray_hits(p, hits);
                    volume.samples[x + std::size_t{g.res[0]} * (y + std::size_t{g.res[1]} * z)] =
                        corvanta::float_to_half(signed_distance(bvh.nearest_squared(p), odd_crossings(hits)));
                }
    });
    return volume;
}

// Takes the same input and fills the same layout as bake_value_sdf, but its cost grows with cells
// times triangles.
SdfBakeResult bake_value_sdf_brute_force(const SdfValueLayout& layout, const SdfMeshSource& source,
                                         const VoxelLuxeSdfBakeSettings& settings, float aspect) {
    auto prepared = collect(layout, source, settings, aspect);
    if (!prepared) return tl::unexpected(prepared.error());
    const Grid& g = prepared->grid;
    auto volume = empty_volume(g);
    std::vector<float> hits;
    for (std::uint32_t z = 0; z < g.res[2]; ++z)
        for (std::uint32_t y = 0; y < g.res[1]; ++y)
            for (std::uint32_t x = 0; x < g.res[0]; ++x) {
                const Vec3 p = g.centre(x, y, z);
                float best = std::numeric_limits<float>::infinity();
                // The buffer is reused from cell to cell, and leftovers from the previous one
                // would corrupt the parity.
                hits.clear();
                for (const auto& t : prepared->tris) {
                    best = std::fmin(best, triangle_distance_squared(p, t.a, t.b, t.c));
                    float h = 0.0f;
                    if (ray_hit(p, t, h)) hits.push_back(h);
                }
                volume.samples[x + std::size_t{g.res[0]} * (y + std::size_t{g.res[1]} * z)] =
                    corvanta::float_to_half(signed_distance(best, odd_crossings(hits)));
            }
    return volume;
}

}  // namespace kelvo::flame
