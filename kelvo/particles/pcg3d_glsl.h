#pragma once
// The GLSL copy of pcg3d and unit (`pcg3d(uvec3)`, `unit_of(uint)`), shared by every shader that
// hashes like the CPU does.
#include <string_view>

namespace kelvo {

[[nodiscard]] constexpr std::string_view pcg3d_glsl() {
    return R"glsl(
uvec3 pcg3d(uvec3 v) {
    v = v * 1664525u + 1013904223u;
    v.x += v.y * v.z;
    v.y += v.z * v.x;
    v.z += v.x * v.y;
    v ^= v >> 16u;
    v.x += v.y * v.z;
    v.y += v.z * v.x;
    v.z += v.x * v.y;
    return v;
}
float unit_of(uint h) { return float(h >> 8u) / 16777216.0; }
)glsl";
}

}  // namespace kelvo
