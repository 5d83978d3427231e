/*
 * Turns 2D profile segments into quads with flat normals, appended to the builder's vertex and
 * index lists. The slab and the raised line are built from push_quad calls alone, so each face has
 * four vertices of its own and edges stay sharp. Their depths fit together: the line's wall ends
 * at z 0.077, just in front of the slab's front face at 0.075.
 */
#include "kelvo/instruments/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace kelvo::instruments {
namespace {

constexpr float k_slab_back = -0.06f;
constexpr float k_slab_front = 0.075f;
constexpr float k_line_half_width = 0.011f;
constexpr float k_line_top = 0.115f;
constexpr float k_line_wall_bottom = 0.077f;

}  // namespace

Vec2 segment_normal(Vec2 a, Vec2 b) {
    // From (0, 0) to (3, 4) the length is 5 and the result is (-0.8, 0.6).
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    const float len = std::max(std::hypot(dx, dy), 1e-5f);
    // A degenerate segment has d = 0, so the normal is zero rather than a division by zero.
    return {-dy / len, dx / len};
}

void MeshBuilder::push_quad(const std::array<Vec3, 4>& corners, Vec3 normal) {
    // Taken before the corners are appended, so the indices count from this quad's first vertex:
    // with 8 vertices stored it adds 8, 9, 10 and 8, 10, 11.
    const auto s = static_cast<std::uint32_t>(vertices_.size());
    for (const auto& c : corners) {
        InstrumentVertex v;
        v.position = c;
        v.normal = normal;
        vertices_.push_back(v);
    }
    indices_.insert(indices_.end(), {s, s + 1, s + 2, s, s + 2, s + 3});
}

// Point a has to be the left end and b the right: only then does the top's normal point up and
// agree with the fixed -1 and +1 normals of the end walls.
void MeshBuilder::push_profile_slab(Vec2 a, Vec2 b, float floor_y, bool left_end, bool right_end) {
    const Vec2 n = segment_normal(a, b);
    const float zb = k_slab_back, zf = k_slab_front;
    push_quad({{{a[0], floor_y, zf}, {b[0], floor_y, zf}, {b[0], b[1], zf}, {a[0], a[1], zf}}}, {0, 0, 1});
    push_quad({{{a[0], a[1], zf}, {b[0], b[1], zf}, {b[0], b[1], zb}, {a[0], a[1], zb}}}, {n[0], n[1], 0});
    // An open end keeps its four corners, folded onto one point, so a slab's size never changes and
    // a moving window rewrites the mesh in place.
    const Vec3 fa{a[0], floor_y, zf}, fb{b[0], floor_y, zf};
    if (left_end)
        push_quad({{{a[0], floor_y, zb}, fa, {a[0], a[1], zf}, {a[0], a[1], zb}}}, {-1, 0, 0});
    else
        push_quad({{fa, fa, fa, fa}}, {-1, 0, 0});
    if (right_end)
        push_quad({{fb, {b[0], floor_y, zb}, {b[0], b[1], zb}, {b[0], b[1], zf}}}, {1, 0, 0});
    else
        push_quad({{fb, fb, fb, fb}}, {1, 0, 0});
}

void MeshBuilder::push_raised_line(Vec2 a, Vec2 b) {
    const Vec2 n = segment_normal(a, b);
    const Vec2 o{n[0] * k_line_half_width, n[1] * k_line_half_width};
    const float zt = k_line_top, zw = k_line_wall_bottom;
    push_quad({{{a[0] - o[0], a[1] - o[1], zt},
                {b[0] - o[0], b[1] - o[1], zt},
                {b[0] + o[0], b[1] + o[1], zt},
                {a[0] + o[0], a[1] + o[1], zt}}},
              {0, 0, 1});
    push_quad({{{a[0] + o[0], a[1] + o[1], zt},
                {b[0] + o[0], b[1] + o[1], zt},
                {b[0] + o[0], b[1] + o[1], zw},
                {a[0] + o[0], a[1] + o[1], zw}}},
              {n[0], n[1], 0});
}

}  // namespace kelvo::instruments
