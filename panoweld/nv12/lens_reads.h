#pragma once
// What the NV12 CPU stitch reads and how eight reads become output bytes: shared by the readers of
// a map's reads and by the grid, which makes the bytes of a plain run straight from its positions.
#include <cstdint>
#include <immintrin.h>

#include "panoweld/nv12/stitch_map.h"

namespace panoweld::nv12::detail {

// Both lenses' padded planes: luma sharpened (16 times the value) and chroma interleaved, with the
// scales from a bilinear read's unit to video-range bytes.
struct LensPlanes {
    const std::int16_t* sharp;
    const std::uint8_t* uv;
    std::uint32_t luma_pitch, chroma_pitch;
    float y_scale, y_offset, c_scale;
};

// Whether the processor runs the vector code (asked once).
inline bool has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// The bytes of `n` output pixels (luma) or `n` U, V pairs (chroma) from their reads; `simd` for the
// vector code (the same bytes).
void read_luma(const LensPlanes& f, const Tap* first, const Tap* second, std::uint32_t n, std::uint8_t* out, bool simd);
void read_chroma(const LensPlanes& f, const Tap* first, const Tap* second, std::uint32_t n, std::uint8_t* out, bool simd);

// Eight 32-bit words at byte offsets 2 * offsets (+ 2 * extra) from base: eight plain loads,
// which the processors this was measured on do faster than a gather.
[[gnu::target("avx2")]] inline void words8(const void* base, __m256i offsets, std::uint32_t extra, __m256i& a, __m256i& b) {
    alignas(32) std::uint32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), offsets);
    const auto* p = static_cast<const std::uint8_t*>(base);
    auto w = [&](std::uint32_t o) {
        std::int32_t v;
        __builtin_memcpy(&v, p + 2 * std::size_t(o), 4);
        return v;
    };
    a = _mm256_setr_epi32(w(at[0]), w(at[1]), w(at[2]), w(at[3]), w(at[4]), w(at[5]), w(at[6]), w(at[7]));
    b = _mm256_setr_epi32(w(at[0] + extra), w(at[1] + extra), w(at[2] + extra), w(at[3] + extra), w(at[4] + extra),
                          w(at[5] + extra), w(at[6] + extra), w(at[7] + extra));
}

// Bilinear reads in 1/256 steps, from the rows' values (256 times the texels' unit) to the read's
// (65536 times): 256 top + (bottom - top) fy.
[[gnu::target("avx2")]] inline __m256i lerp_down8(__m256i top, __m256i bottom, __m256i fy) {
    return _mm256_add_epi32(_mm256_slli_epi32(top, 8), _mm256_mullo_epi32(_mm256_sub_epi32(bottom, top), fy));
}

// Eight sharpened luma reads at padded offsets with their fractions.
[[gnu::target("avx2")]] inline __m256 luma_read8(const LensPlanes& f, __m256i offsets, __m256i fx, __m256i fy) {
    __m256i top, bottom;
    words8(f.sharp, offsets, f.luma_pitch, top, bottom);
    // Each word holds a texel and its right neighbour: one multiply-add of the pair by
    // (256 - fx, fx) gives the row's value, 256 left + (right - left) fx, exactly.
    const __m256i wx = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fx), _mm256_slli_epi32(fx, 16));
    const __m256i t = _mm256_madd_epi16(top, wx), b = _mm256_madd_epi16(bottom, wx);
    return _mm256_cvtepi32_ps(lerp_down8(t, b, fy));
}

template <int Byte>
[[gnu::target("avx2")]] inline __m256i byte_of(__m256i w) {
    return _mm256_and_si256(_mm256_srli_epi32(w, 8 * Byte), _mm256_set1_epi32(0xFF));
}

// Eight chroma reads at padded offsets with their fractions, less neutral grey.
[[gnu::target("avx2")]] inline void chroma_read8(const LensPlanes& f, __m256i offsets, __m256i fx, __m256i fy, __m256& u,
                                                 __m256& v) {
    const __m256i neutral = _mm256_set1_epi32(128 * 65536);
    __m256i top, bottom;
    words8(f.uv, offsets, f.chroma_pitch, top, bottom);
    // Each word holds U, V of a texel and of its right neighbour: the two U (or V) as 16-bit
    // values, multiplied and added by (256 - fx, fx) as in luma_read8.
    const __m256i u_pair = _mm256_setr_epi8(0, -1, 2, -1, 4, -1, 6, -1, 8, -1, 10, -1, 12, -1, 14, -1, 0, -1, 2, -1, 4, -1, 6, -1,
                                            8, -1, 10, -1, 12, -1, 14, -1);
    const __m256i v_pair = _mm256_add_epi8(u_pair, _mm256_set1_epi16(1));
    const __m256i wx = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fx), _mm256_slli_epi32(fx, 16));
    const __m256i ut = _mm256_madd_epi16(_mm256_shuffle_epi8(top, u_pair), wx);
    const __m256i ub = _mm256_madd_epi16(_mm256_shuffle_epi8(bottom, u_pair), wx);
    const __m256i vt = _mm256_madd_epi16(_mm256_shuffle_epi8(top, v_pair), wx);
    const __m256i vb = _mm256_madd_epi16(_mm256_shuffle_epi8(bottom, v_pair), wx);
    u = _mm256_cvtepi32_ps(_mm256_sub_epi32(lerp_down8(ut, ub, fy), neutral));
    v = _mm256_cvtepi32_ps(_mm256_sub_epi32(lerp_down8(vt, vb, fy), neutral));
}

// Eight luma values to bytes (halves to even, saturated), 16 where `no_lens`.
[[gnu::target("avx2")]] inline void store_luma8(const LensPlanes& f, __m256 v, __m256i no_lens, std::uint8_t* out) {
    __m256i bytes = _mm256_cvtps_epi32(_mm256_add_ps(_mm256_set1_ps(f.y_offset), _mm256_mul_ps(v, _mm256_set1_ps(f.y_scale))));
    bytes = _mm256_blendv_epi8(bytes, _mm256_set1_epi32(16), no_lens);
    const __m256i words = _mm256_packus_epi32(bytes, bytes);   // per lane: 4 words twice
    const __m256i packed = _mm256_packus_epi16(words, words);  // per lane: 4 bytes
    const __m256i ordered = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(ordered));
}

// Chroma bytes of eight blocks, clamped, 128 where `no_lens`.
[[gnu::target("avx2")]] inline __m256i chroma_bytes8(__m256 c, __m256 scale, __m256i no_lens) {
    const __m256i b = _mm256_cvtps_epi32(_mm256_add_ps(_mm256_set1_ps(128.0f), _mm256_mul_ps(c, scale)));
    const __m256i clamped = _mm256_min_epi32(_mm256_max_epi32(b, _mm256_setzero_si256()), _mm256_set1_epi32(255));
    return _mm256_blendv_epi8(clamped, _mm256_set1_epi32(128), no_lens);
}

// Eight blocks' U, V pairs.
[[gnu::target("avx2")]] inline void store_chroma8(const LensPlanes& f, __m256 u, __m256 v, __m256i no_lens, std::uint8_t* out) {
    const __m256 scale = _mm256_set1_ps(f.c_scale);
    // U in the low byte, V in the next: one 16-bit pair per block.
    const __m256i pairs =
        _mm256_or_si256(chroma_bytes8(u, scale, no_lens), _mm256_slli_epi32(chroma_bytes8(v, scale, no_lens), 8));
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(pairs, pairs), 0xD8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(words));
}

}  // namespace panoweld::nv12::detail
