#pragma once
// Premultiplied ARGB32 pixels put over others with Cairo's own rounding (pixman's): each
// destination channel times 255 - source alpha, divided by 255 as ((t + 128) * 257) >> 16, plus
// the source channel, saturated. For drawings kept as pixels and put back.
#include <cstddef>
#include <cstdint>

namespace corvanta::compositor::drawing {

// A premultiplied pixel's four channels times a / 255, rounded with `half`: pixman rounds with a
// half of 0x80, Cairo's own span fills with 0x7f.
[[nodiscard]] inline std::uint32_t times_coverage(std::uint32_t x, std::uint32_t a, std::uint32_t half) {
    constexpr std::uint32_t rb = 0x00ff00ff;
    const auto two = [&](std::uint32_t v) {
        const std::uint32_t t = (v & rb) * a + half * 0x00010001u;
        return ((t + ((t >> 8) & rb)) >> 8) & rb;
    };
    return two(x) | two(x >> 8) << 8;
}
// Colour `c` covering `coverage` of pixel `d` as Cairo fills spans itself (opaque paths). The sum
// does not saturate: on premultiplied pixels no channel passes its alpha, so none carries.
[[nodiscard]] inline std::uint32_t span_lerp(std::uint32_t d, std::uint32_t c, std::uint32_t coverage) {
    if (coverage == 255) return c;
    return times_coverage(c, coverage, 0x7f) + times_coverage(d, 255 - coverage, 0x7f);
}

// dst[i] = src[i] over dst[i].
void over_row(std::uint32_t* dst, const std::uint32_t* src, std::size_t n);
// dst[i] = src[i].
void copy_row(std::uint32_t* dst, const std::uint32_t* src, std::size_t n);
// dst[i] = colour.
void fill_row(std::uint32_t* dst, std::uint32_t colour, std::size_t n);
// dst[i] = colour over dst[i]; a transparent colour touches nothing, an opaque one reads nothing.
void over_constant(std::uint32_t* dst, std::uint32_t colour, std::size_t n);
// dst[i] = span_lerp(dst[i], colour, coverage[i]): an opaque colour laid through a mask.
void lerp_row(std::uint32_t* dst, std::uint32_t colour, const std::uint8_t* coverage, std::size_t n);
// dst[i] = (colour times coverage[i] / 255) over dst[i], rounded as pixman does: a see-through
// colour laid through a mask as Cairo lays it. No coverage touches nothing.
void over_masked_row(std::uint32_t* dst, std::uint32_t colour, const std::uint8_t* coverage, std::size_t n);

// The same with a chosen instruction set; the functions above take the widest the build has. All
// give identical pixels. A path the build lacks falls back to the scalar one.
enum class BlendPath : std::uint8_t { Scalar, Sse2 };
[[nodiscard]] BlendPath widest_blend_path();
[[nodiscard]] bool blend_path_available(BlendPath path);
void over_row(std::uint32_t* dst, const std::uint32_t* src, std::size_t n, BlendPath path);
void fill_row(std::uint32_t* dst, std::uint32_t colour, std::size_t n, BlendPath path);
void over_constant(std::uint32_t* dst, std::uint32_t colour, std::size_t n, BlendPath path);
void lerp_row(std::uint32_t* dst, std::uint32_t colour, const std::uint8_t* coverage, std::size_t n, BlendPath path);
void over_masked_row(std::uint32_t* dst, std::uint32_t colour, const std::uint8_t* coverage, std::size_t n, BlendPath path);

}  // namespace corvanta::compositor::drawing
