/*
 * Blends rows of 32-bit pixels, alpha in the top byte and colours premultiplied: a row or one
 * colour over the destination, with or without a coverage mask, plus plain fills and copies. The
 * public functions choose between a scalar loop and an SSE2 loop once per row, and the overloads
 * without a path take the widest one. The SSE2 loops work on blocks of four pixels and finish the
 * remaining zero to three one at a time. Source-over uses the same rounding in both forms, so a
 * pixel does not change with its place in a block; a change to one form must be made in the other.
 */
#include "compositor/drawing/pixel_blend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvanta::compositor::drawing {

namespace {

std::uint32_t over_pixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t ia = 255 - (s >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Divides by 255, rounded to nearest, without a division. A destination channel of 200
        // under a source alpha of 128 gives 200 * 127 = 25400, then (25528 * 257) >> 16 = 100.
        const std::uint32_t m = ((((d >> shift) & 0xff) * ia + 0x80) * 257) >> 16;
        // A channel larger than its own alpha could push the sum past 255; the limit keeps it from
        // carrying into the next channel.
        out |= std::min<std::uint32_t>(((s >> shift) & 0xff) + m, 255) << shift;
    }
    return out;
}

void over_row_scalar(std::uint32_t* dst, const std::uint32_t* src, std::size_t n) {
    // Over an empty pixel the formula gives the source unchanged, so the test saves work without
    // altering the result.
    for (std::size_t i = 0; i < n; ++i) dst[i] = dst[i] == 0 ? src[i] : over_pixel(src[i], dst[i]);
}

void over_constant_scalar(std::uint32_t* dst, std::uint32_t colour, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = dst[i] == 0 ? colour : over_pixel(colour, dst[i]);
}

// Moves the destination towards the colour, alpha included: at full coverage the colour replaces
// it. over_masked_row_scalar instead composites, so a translucent colour still shows the
// destination at full coverage.
void lerp_row_scalar(std::uint32_t* dst, std::uint32_t colour, const std::uint8_t* coverage, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (coverage[i] != 0) dst[i] = span_lerp(dst[i], colour, coverage[i]);
}

void over_masked_row_scalar(std::uint32_t* dst, std::uint32_t colour, const std::uint8_t* coverage, std::size_t n) {
    // The coverage scales the colour's alpha along with its channels, so over_pixel sees a fainter
    // premultiplied colour. The 0x80 is the same rounding term the SSE2 form uses.
    for (std::size_t i = 0; i < n; ++i)
        if (coverage[i] != 0) dst[i] = over_pixel(times_coverage(colour, coverage[i], 0x80), dst[i]);
}

#if defined(__SSE2__)
// Four pixels: s over d.
__m128i over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_srli_epi32(s, 24);
    // Spreads the alpha over the pixel's four bytes: 0x00000080 becomes 0x00008080, then
    // 0x80808080. Inverting all bits then gives 255 - alpha in each channel.
    a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i ia = _mm_xor_si128(a, _mm_set1_epi32(-1));
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i k257 = _mm_set1_epi16(0x0101);
    // Bytes are widened to 16-bit lanes for the product. The largest sum, 255 * 255 + 0x80 =
    // 65153, still fits, so nothing saturates, and the high half of a multiplication by 257 is
    // over_pixel's shift by 16.
    const __m128i lo =
        _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(ia, zero)), half), k257);
    const __m128i hi =
        _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(ia, zero)), half), k257);
    return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}

// True only when all four pixels are zero in every channel; a single non-zero one sends the block
// through the full blend.
bool all_zero(__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xffff; }

void over_row_sse2(std::uint32_t* dst, const std::uint32_t* src, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Blending would give the same: with alpha 0 a destination of 77 yields ((77 * 255 + 0x80)
        // * 257) >> 16 = 77. Skipping saves the load and the store.
        if (all_zero(s)) continue;  // the destination stays as it is
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // Nothing underneath (most of a card's area): the source is the result.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), all_zero(d) ? s : over4(s, d));
    }
    over_row_scalar(dst + i, src + i, n - i);
}

void fill_row_sse2(std::uint32_t* dst, std::uint32_t colour, std::size_t n) {
    std::size_t i = 0;
    // Spelled out: the compiler leaves this loop scalar at our optimisation level.
    const __m128i s = _mm_set1_epi32(static_cast<int>(colour));
    // Unaligned stores, so a row may start at any pixel. For 10 pixels two stores cover eight and
    // the loop below writes two.
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
    for (; i < n; ++i) dst[i] = colour;
}

void over_constant_sse2(std::uint32_t* dst, std::uint32_t colour, std::size_t n) {
    std::size_t i = 0;
    const __m128i s = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), all_zero(d) ? s : over4(s, d));
    }
    over_constant_scalar(dst + i, colour, n - i);
}

// span_lerp on four pixels, a channel in each 16-bit lane: the same sums as its packed form, which
// never carry from one channel into the next (a channel's two parts add up to at most 255).
void lerp_row_sse2(std::uint32_t* dst, std::uint32_t colour, const std::uint8_t* coverage, std::size_t n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    const __m128i c16 = _mm_unpacklo_epi8(c, zero);
    // One less than the 0x80 of the source-over functions, and the two are not interchangeable: a
    // product of 128 rounds to 0 here and to 1 there.
    const __m128i half = _mm_set1_epi16(0x7f);
    const auto times = [&](__m128i v, __m128i a) {
        // The sum peaks at 65152 and adding its high byte gives 65406, so the lanes never
        // overflow.
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, a), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint32_t four = 0;
        // Reads four coverage bytes as one integer, with no alignment needed, so that clear and
        // full blocks are each found by one comparison.
        std::memcpy(&four, coverage + i, sizeof four);
        if (four == 0) continue;  // a mask is mostly clear
        if (four == 0xffffffffu) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), c);
            continue;
        }
        __m128i m = _mm_cvtsi32_si128(static_cast<int>(four));
        // Coverages 10, 20, 30, 40 become 10 10 20 20 30 30 40 40 here, and four of each after the
        // next step.
        m = _mm_unpacklo_epi8(m, m);
        m = _mm_unpacklo_epi16(m, m);  // each pixel's coverage in its four channels
        // 255 - coverage, the destination's share. The two shares add up to 255, which keeps the
        // sums below within a byte.
        const __m128i rest = _mm_xor_si128(m, _mm_set1_epi32(-1));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = _mm_add_epi16(times(c16, _mm_unpacklo_epi8(m, zero)),
                                         times(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(rest, zero)));
        const __m128i hi = _mm_add_epi16(times(c16, _mm_unpackhi_epi8(m, zero)),
                                         times(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(rest, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
    lerp_row_scalar(dst + i, colour, coverage + i, n - i);
}

// over_masked_row on four pixels, with pixman's own steps: the colour times the coverage, then
// that over the destination, each product rounded as ((t + 0x80) * 257) >> 16.
void over_masked_row_sse2(std::uint32_t* dst, std::uint32_t colour, const std::uint8_t* coverage, std::size_t n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i k257 = _mm_set1_epi16(0x0101);
    const __m128i k255 = _mm_set1_epi16(0x00ff);
    const auto times = [&](__m128i v, __m128i a) { return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(v, a), half), k257); };
    // Copies lane 3 of each half, a pixel's alpha, over that pixel's four lanes.
    const auto alphas = [](__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xff), 0xff); };
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint32_t four = 0;
        std::memcpy(&four, coverage + i, sizeof four);
        // There is no matching shortcut for full coverage as in lerp_row_sse2: the colour may be
        // translucent, and the destination then still counts.
        if (four == 0) continue;  // a mask is mostly clear
        __m128i m = _mm_cvtsi32_si128(static_cast<int>(four));
        m = _mm_unpacklo_epi8(m, m);
        m = _mm_unpacklo_epi16(m, m);  // each pixel's coverage in its four channels
        const __m128i s_lo = times(c16, _mm_unpacklo_epi8(m, zero));
        const __m128i s_hi = times(c16, _mm_unpackhi_epi8(m, zero));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // Uses the alpha after coverage, not the colour's own: an opaque colour at coverage 128
        // has alpha 128 and leaves the destination 127 parts of 255. The exclusive or with 255 is
        // that subtraction.
        const __m128i d_lo = times(_mm_unpacklo_epi8(d, zero), _mm_xor_si128(alphas(s_lo), k255));
        const __m128i d_hi = times(_mm_unpackhi_epi8(d, zero), _mm_xor_si128(alphas(s_hi), k255));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_adds_epu8(_mm_packus_epi16(s_lo, s_hi), _mm_packus_epi16(d_lo, d_hi)));
    }
    over_masked_row_scalar(dst + i, colour, coverage + i, n - i);
}
#endif

// No 256-bit path: tried, on a Xeon AVX2 lowered the core's clock for a while after, and the
// Cairo drawing that followed lost far more than the blend gained.
constexpr BlendPath usable(BlendPath path) {
#if !defined(__SSE2__)
    // A request for SSE2 in a build without it falls back to the scalar loop, so callers may pass
    // either path.
    if (path == BlendPath::Sse2) path = BlendPath::Scalar;
#endif
    return path;
}

}  // namespace

BlendPath widest_blend_path() { return usable(BlendPath::Sse2); }

// A path counts as available when usable leaves it as it is; an unavailable one still draws, by
// the fallback.
bool blend_path_available(BlendPath path) { return usable(path) == path; }

void over_row(std::uint32_t* dst, const std::uint32_t* src, std::size_t n, BlendPath path) {
#if defined(__SSE2__)
    if (usable(path) == BlendPath::Sse2) return over_row_sse2(dst, src, n);
#endif
    over_row_scalar(dst, src, n);
}

void fill_row(std::uint32_t* dst, std::uint32_t colour, std::size_t n, BlendPath path) {
#if defined(__SSE2__)
    if (usable(path) == BlendPath::Sse2) return fill_row_sse2(dst, colour, n);
#endif
    std::fill_n(dst, n, colour);
}

void over_constant(std::uint32_t* dst, std::uint32_t colour, std::size_t n, BlendPath path) {
    if (colour == 0) return;
    // An opaque colour leaves nothing of the destination, so a plain fill gives the same pixels
    // without reading them.
    if (colour >> 24 == 255) return fill_row(dst, colour, n, path);
#if defined(__SSE2__)
    if (usable(path) == BlendPath::Sse2) return over_constant_sse2(dst, colour, n);
#endif
    over_constant_scalar(dst, colour, n);
}

void lerp_row(std::uint32_t* dst, std::uint32_t colour, const std::uint8_t* coverage, std::size_t n, BlendPath path) {
#if defined(__SSE2__)
    if (usable(path) == BlendPath::Sse2) return lerp_row_sse2(dst, colour, coverage, n);
#endif
    lerp_row_scalar(dst, colour, coverage, n);
}

void over_masked_row(std::uint32_t* dst, std::uint32_t colour, const std::uint8_t* coverage, std::size_t n, BlendPath path) {
    // Colour 0 scaled by any coverage stays 0 and would return the destination unchanged. An
    // opaque colour gets no shortcut, since the mask can still thin it.
    if (colour == 0) return;
#if defined(__SSE2__)
    if (usable(path) == BlendPath::Sse2) return over_masked_row_sse2(dst, colour, coverage, n);
#endif
    over_masked_row_scalar(dst, colour, coverage, n);
}

void over_row(std::uint32_t* dst, const std::uint32_t* src, std::size_t n) { over_row(dst, src, n, widest_blend_path()); }

void lerp_row(std::uint32_t* dst, std::uint32_t colour, const std::uint8_t* coverage, std::size_t n) {
    lerp_row(dst, colour, coverage, n, widest_blend_path());
}

void over_masked_row(std::uint32_t* dst, std::uint32_t colour, const std::uint8_t* coverage, std::size_t n) {
    over_masked_row(dst, colour, coverage, n, widest_blend_path());
}

void fill_row(std::uint32_t* dst, std::uint32_t colour, std::size_t n) { fill_row(dst, colour, n, widest_blend_path()); }

void over_constant(std::uint32_t* dst, std::uint32_t colour, std::size_t n) {
    over_constant(dst, colour, n, widest_blend_path());
}

// Most stretches between runs are a few pixels of anti-aliased edge: a call to memcpy costs more.
void copy_row(std::uint32_t* dst, const std::uint32_t* src, std::size_t n) {
    // The two rows must not overlap: beyond 16 pixels the copy is a memcpy.
    if (n > 16) {
        std::memcpy(dst, src, n * sizeof(std::uint32_t));
        return;
    }
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
}

}  // namespace corvanta::compositor::drawing
