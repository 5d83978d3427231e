/*
 * Converts between float and half by taking sign, exponent and mantissa apart as integers.
 * Narrowing rounds by hand from the bits cut off; widening is exact, since every half has a float
 * equal to it.
 */
#include "core/half_float.h"

#include <bit>
#include <cmath>

namespace corvanta {

std::uint16_t float_to_half(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t sign = (bits >> 16) & 0x8000u;
    const std::uint32_t abs = bits & 0x7FFFFFFFu;
    if (abs > 0x7F800000u) return static_cast<std::uint16_t>(sign | 0x7E00u | ((abs >> 13) & 0x3FFu));  // NaN
    if (abs >= 0x477FF000u) return static_cast<std::uint16_t>(sign | 0x7C00u);  // rounds past 65504: infinity
    if (abs < 0x38800000u) {
        // Subnormal half (or zero): shift the full mantissa, rounding to nearest even.
        if (abs < 0x33000000u) return static_cast<std::uint16_t>(sign);  // below half the smallest subnormal
        const std::uint32_t exp = abs >> 23;
        const std::uint32_t mant = (abs & 0x7FFFFFu) | 0x800000u;
        // Runs from 14 to 24 here. An input of 2^-24 has exponent field 103, so the shift is 23
        // and h becomes 1.
        const std::uint32_t shift = 126u - exp;  // the value in units of 2^-24
        std::uint32_t h = mant >> shift;
        const std::uint32_t rem = mant & ((1u << shift) - 1u);
        const std::uint32_t halfway = 1u << (shift - 1u);
        // A carry to 0x400 is already the smallest normal half.
        if (rem > halfway || (rem == halfway && (h & 1u))) ++h;
        return static_cast<std::uint16_t>(sign | h);
    }
    // For 1.0f, 0x3F800000 less 0x38000000 is 0x07800000, which shifts down to 0x3C00.
    std::uint32_t h = ((abs - 0x38000000u) >> 13);  // rebias exponent 127 -> 15
    const std::uint32_t rem = abs & 0x1FFFu;
    // A carry out of a full mantissa correctly raises the exponent.
    if (rem > 0x1000u || (rem == 0x1000u && (h & 1u))) ++h;
    return static_cast<std::uint16_t>(sign | h);
}

float half_to_float(std::uint16_t half) {
    const std::uint32_t sign = (half & 0x8000u) << 16;
    const std::uint32_t exp = (half >> 10) & 0x1Fu;
    const std::uint32_t mant = half & 0x3FFu;
    if (exp == 0) {
        const float v = std::ldexp(static_cast<float>(mant), -24);
        // Negating keeps the sign of a negative zero.
        return sign ? -v : v;
    }
    if (exp == 31) return std::bit_cast<float>(sign | 0x7F800000u | (mant << 13));
    return std::bit_cast<float>(sign | ((exp + 112u) << 23) | (mant << 13));
}

}  // namespace corvanta
