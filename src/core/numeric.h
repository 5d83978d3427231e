#pragma once
// Float-to-integer conversions saturate and map NaN to 0: a plain static_cast of NaN or of an
// out-of-range value is undefined behaviour. Every conversion of that kind goes through here.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace corvanta {

template <std::integral T>
constexpr T saturating_cast(double v) noexcept {
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    // max() of 64-bit types is not representable as double; compare against 2^bits instead.
    constexpr double hi_excl = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    if (v <= lo) return std::numeric_limits<T>::min();
    if (v >= hi_excl) return std::numeric_limits<T>::max();
    return static_cast<T>(v);  // truncates toward zero
}

inline std::int32_t round_half_away_i32(double v) noexcept { return saturating_cast<std::int32_t>(std::round(v)); }
inline std::int64_t round_half_away_i64(double v) noexcept { return saturating_cast<std::int64_t>(std::round(v)); }
inline std::int32_t floor_sat_i32(double v) noexcept { return saturating_cast<std::int32_t>(std::floor(v)); }
inline std::int32_t ceil_sat_i32(double v) noexcept { return saturating_cast<std::int32_t>(std::ceil(v)); }
inline std::uint32_t count_sat_u32(double v) noexcept { return saturating_cast<std::uint32_t>(v); }

// double -> float with explicit overflow to infinity (a plain cast of an out-of-range double is UB).
inline float to_f32(double v) noexcept {
    constexpr double max_f = static_cast<double>(std::numeric_limits<float>::max());
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    if (v > max_f) {
        // values that still round to max float stay finite
        if (v < 0x1.ffffffp127) return std::numeric_limits<float>::max();
        return std::numeric_limits<float>::infinity();
    }
    if (v < -max_f) {
        if (v > -0x1.ffffffp127) return -std::numeric_limits<float>::max();
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(v);
}

// Clamp that is defined for every input: NaN stays NaN, and an empty interval (lo > hi) gives lo.
// Use it instead of std::clamp, which is undefined when lo > hi.
template <std::floating_point T>
constexpr T clamp_to(T v, T lo, T hi) noexcept {
    if (std::isnan(v)) return v;
    if (lo > hi) return lo;
    return v < lo ? lo : (v > hi ? hi : v);
}

template <std::integral T>
constexpr T clamp_to(T v, T lo, T hi) noexcept {
    if (lo > hi) return lo;
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace corvanta
