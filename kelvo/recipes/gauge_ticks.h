#pragma once
// "Nice" major ticks for a gauge maximum.
#include <cstdint>
#include <vector>

namespace kelvo {

struct TickLayout {
    std::vector<float> ticks;  // 0 ... maximum, at most six
    std::uint8_t precision = 0;
};

[[nodiscard]] TickLayout tick_layout(float maximum);
// Smallest d in 0..3 with x * 10^d within tolerance of an integer, else 4.
[[nodiscard]] std::uint8_t decimals_of(double x);

}  // namespace kelvo
