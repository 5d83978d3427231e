#pragma once
// Premultiplied ARGB32 pixels put over others with Cairo's own rounding (pixman's): each
// destination channel times 255 - source alpha, divided by 255 as ((t + 128) * 257) >> 16, plus
// the source channel, saturated. For drawings kept as pixels and put back.
#include <cstddef>
#include <cstdint>

namespace corvanta::compositor::drawing {

// dst[i] = src[i] over dst[i].
void over_row(std::uint32_t* dst, const std::uint32_t* src, std::size_t n);
// dst[i] = colour.
void fill_row(std::uint32_t* dst, std::uint32_t colour, std::size_t n);
// dst[i] = colour over dst[i]; a transparent colour touches nothing, an opaque one reads nothing.
void over_constant(std::uint32_t* dst, std::uint32_t colour, std::size_t n);

}  // namespace corvanta::compositor::drawing
