#pragma once
// Small indexed instrument meshes built from quads on the CPU: progress arcs, elevation slabs
// and raised route lines.
#include <array>
#include <cstdint>
#include <vector>

namespace kelvo::instruments {

using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;

// 48 bytes: position, normal, uv (always 0) and tangent (always (1, 0, 0, 1)).
struct InstrumentVertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 0, 0};
    std::array<float, 2> uv{0, 0};
    std::array<float, 4> tangent{1, 0, 0, 1};
    bool operator==(const InstrumentVertex&) const = default;
};
static_assert(sizeof(InstrumentVertex) == 48);

class MeshBuilder {
public:
    // Four corners in order; triangles (0, 1, 2) and (0, 2, 3).
    void push_quad(const std::array<Vec3, 4>& corners, Vec3 normal);
    // The slab under the profile segment a-b down to floor_y: front, top and the ends asked for. A
    // slab that a neighbour continues leaves that end open: a wall inside the solid shows through
    // as a light hairline where slabs are thinner than a pixel. Always 16 vertices.
    void push_profile_slab(Vec2 a, Vec2 b, float floor_y, bool left_end = true, bool right_end = true);
    // A bar 0.022 wide along a-b: its top and the wall on the left-hand side.
    void push_raised_line(Vec2 a, Vec2 b);

    void clear() {
        vertices_.clear();
        indices_.clear();
    }
    [[nodiscard]] const std::vector<InstrumentVertex>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return indices_; }

private:
    std::vector<InstrumentVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

// The left-hand normal of a-b in the XY plane; (0, 0) for a segment shorter than 1e-5.
Vec2 segment_normal(Vec2 a, Vec2 b);

}  // namespace kelvo::instruments
