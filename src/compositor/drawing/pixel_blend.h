#pragma once
// Premultiplied ARGB32 pixels put over others with Cairo's own rounding (pixman's): each
// destination channel times 255 - source alpha, divided by 255 as ((t + 128) * 257) >> 16, plus
// the source channel, saturated. For drawings kept as pixels and put back.
#include <cstddef>
#include <cstdint>

namespace corvanta::compositor::drawing {

// dst[i] = src[i] over dst[i].
void over_row(std::uint32_t* dst, const std::uint32_t* src, std::size_t n);
// dst[i] = src[i].
void copy_row(std::uint32_t* dst, const std::uint32_t* src, std::size_t n);
// dst[i] = colour.
void fill_row(std::uint32_t* dst, std::uint32_t colour, std::size_t n);
// dst[i] = colour over dst[i]; a transparent colour touches nothing, an opaque one reads nothing.
void over_constant(std::uint32_t* dst, std::uint32_t colour, std::size_t n);

// The same with a chosen instruction set; the functions above take the widest the build has. All
// give identical pixels. A path the build lacks falls back to the scalar one.
enum class BlendPath : std::uint8_t { Scalar, Sse2 };
[[nodiscard]] BlendPath widest_blend_path();
[[nodiscard]] bool blend_path_available(BlendPath path);
void over_row(std::uint32_t* dst, const std::uint32_t* src, std::size_t n, BlendPath path);
void fill_row(std::uint32_t* dst, std::uint32_t colour, std::size_t n, BlendPath path);
void over_constant(std::uint32_t* dst, std::uint32_t colour, std::size_t n, BlendPath path);

}  // namespace corvanta::compositor::drawing
