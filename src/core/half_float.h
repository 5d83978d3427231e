#pragma once
// IEEE binary16 conversions for half-float textures: round to nearest even, overflow gives
// infinity, NaN stays NaN.
#include <cstdint>

namespace corvanta {

[[nodiscard]] std::uint16_t float_to_half(float value);
[[nodiscard]] float half_to_float(std::uint16_t half);

}  // namespace corvanta
