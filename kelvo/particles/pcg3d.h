#pragma once
// The PCG-3D mixer (Jarzynski and Olano, 2020); the curl-noise shader carries a copy that gives the
// same bits.
#include <array>
#include <cstdint>

namespace kelvo::rand {

[[nodiscard]] constexpr std::array<std::uint32_t, 3> pcg3d(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    x = x * 1664525u + 1013904223u;
    y = y * 1664525u + 1013904223u;
    z = z * 1664525u + 1013904223u;
    x += y * z;
    y += z * x;
    z += x * y;
    x ^= x >> 16;
    y ^= y >> 16;
    z ^= z >> 16;
    x += y * z;
    y += z * x;
    z += x * y;
    return {x, y, z};
}

// (h >> 8) / 2^24: a float in [0, 1), exact.
[[nodiscard]] constexpr float unit(std::uint32_t h) { return static_cast<float>(h >> 8) / 16777216.0f; }

}  // namespace kelvo::rand
