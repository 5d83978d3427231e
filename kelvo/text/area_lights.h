#pragma once
// Rectangular area lights packed into the lighting uniform block, and the half-float conversion of the
// lookup tables behind them.
#include <array>
#include <cstdint>

namespace kelvo::text {

struct AreaLight {
    float position[3] = {0, 0, 0};
    float right[3] = {1, 0, 0};
    float up[3] = {0, 1, 0};
    float half_width = 0.5f;
    float half_height = 0.5f;
    float color[3] = {1, 1, 1};
    bool two_sided = false;
    bool enabled = false;
};

// 272 bytes: four 64-byte slots (slot i belongs to light i, zero when disabled) and the enabled count.
using LightingUniform = std::array<float, 68>;
LightingUniform pack_lighting_uniform(const std::array<AreaLight, 4>& lights);

}  // namespace kelvo::text
