#include "compositor/drawing/pixel_blend.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvanta::compositor::drawing {

namespace {

std::uint32_t over_pixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t ia = 255 - (s >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t m = ((((d >> shift) & 0xff) * ia + 0x80) * 257) >> 16;
        out |= std::min<std::uint32_t>(((s >> shift) & 0xff) + m, 255) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// Four pixels: s over d.
__m128i over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_srli_epi32(s, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i ia = _mm_xor_si128(a, _mm_set1_epi32(-1));
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i k257 = _mm_set1_epi16(0x0101);
    const __m128i lo = _mm_mulhi_epu16(
        _mm_adds_epu16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(ia, zero)), half), k257);
    const __m128i hi = _mm_mulhi_epu16(
        _mm_adds_epu16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(ia, zero)), half), k257);
    return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}

bool all_zero(__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xffff; }
#endif

}  // namespace

void over_row(std::uint32_t* dst, const std::uint32_t* src, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (all_zero(s)) continue;  // the destination stays as it is
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // Nothing underneath (most of a card's area): the source is the result.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), all_zero(d) ? s : over4(s, d));
    }
#endif
    for (; i < n; ++i) dst[i] = dst[i] == 0 ? src[i] : over_pixel(src[i], dst[i]);
}

void fill_row(std::uint32_t* dst, std::uint32_t colour, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Spelled out: the compiler leaves this loop scalar at our optimisation level.
    const __m128i s = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
#endif
    for (; i < n; ++i) dst[i] = colour;
}

void over_constant(std::uint32_t* dst, std::uint32_t colour, std::size_t n) {
    if (colour == 0) return;
    if (colour >> 24 == 255) {
        fill_row(dst, colour, n);
        return;
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), all_zero(d) ? s : over4(s, d));
    }
#endif
    for (; i < n; ++i) dst[i] = dst[i] == 0 ? colour : over_pixel(colour, dst[i]);
}

}  // namespace corvanta::compositor::drawing
