/*
 * Makes each NV12 picture in two passes. The lens tiles that the reads touch are first sharpened
 * (luma) or interleaved (chroma) into padded planes in the scratch, then each output row is made
 * from bilinear reads of those planes, blended where a pixel has two reads. Both passes run in
 * parallel, and the second must start only after the first has returned, because the row code
 * reads the planes without a lock. The row code has a scalar and an AVX2 form that take the same
 * taps. The stitcher picks an exact map or a per-frame grid by comparing view parameters, and its
 * map, grid and scratch are overwritten from frame to frame, so it takes one frame at a time.
 */
#include "panoweld/nv12/cpu_stitcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <immintrin.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "panoweld/nv12/lens_reads.h"

namespace panoweld::nv12 {

namespace {

constexpr float kWeight = 1.0f / 255.0f;
// Undoes both scales at once, the 16 of the sharpened texels and the 65536 of lerp2. A flat area
// of 100 is stored as 20 * 100 - 400 = 1600, reads as 1600 * 65536 and comes back as 100.
constexpr float kSharpUnit = 1.0f / (16.0f * 65536.0f);  // a sharpened bilinear read's unit
constexpr int kNeutral = 128 * 65536;                    // neutral chroma in a bilinear read's unit
// Counted in elements, so 32 bytes behind the luma and 16 behind the chroma. One slack at the end
// of each buffer is enough, because a read past the first lens's plane lands in the second's.
constexpr std::size_t kSlack = 16;                       // the vector reads take 4 bytes past a texel

// The last row needs only `width` bytes, not a whole stride: with length 1000, stride 128 and
// width 100 the result is 900 / 128 + 1 = 8, and row 7 ends at byte 996. Refusing a stride below
// the width also keeps a zero stride out of the division for any nonzero width.
std::size_t rows_that_fit(const Plane& p, std::size_t rows, std::size_t width) {
    if (!p.data || p.stride < width || p.length < width) return 0;
    return std::min(rows, (p.length - width) / p.stride + 1);
}

[[gnu::target("avx2")]] inline __m256i widen16(const std::uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Sixteen inner texels (x - 1 ... x + 16 lie on the row) as sharpen_tile makes them.
[[gnu::target("avx2")]] inline void sharpen16_avx2(const std::uint8_t* row, const std::uint8_t* up, const std::uint8_t* down,
                                                   std::uint32_t x, std::int16_t* o) {
    const __m256i c = widen16(row + x);
    // Sixteen-bit lanes suffice: the result lies between -4 * 255 = -1020 and 20 * 255 = 5100.
    const __m256i around = _mm256_add_epi16(_mm256_add_epi16(widen16(row + x - 1), widen16(row + x + 1)),
                                            _mm256_add_epi16(widen16(up + x), widen16(down + x)));
    // 20 c as 16 c + 4 c, by shifts.
    const __m256i twenty = _mm256_add_epi16(_mm256_slli_epi16(c, 4), _mm256_slli_epi16(c, 2));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + x), _mm256_sub_epi16(twenty, around));
}

// 16 x (1.25 c - 0.0625 (left + right + up + down)), the lens edges repeated: a bilinear read of
// it is the bilinear read sharpened against its four neighbours one texel away. `simd`: sixteen
// texels at a time (the same values).
void sharpen_tile(const LensPicture& p, std::uint32_t L, std::uint32_t tile, std::int16_t* plane, bool simd) {
    const auto r = tile_range(tile, L);
    const std::uint32_t pitch = padded_pitch(L);
    for (std::uint32_t y = r.y_begin; y < r.y_end; ++y) {
        const std::uint8_t* row = p.y + std::size_t(y) * p.y_stride;
        // The first and last rows stand in for their missing neighbour. Only source texels are
        // read here, never another tile's output, so tiles can be sharpened in any order.
        const std::uint8_t* up = p.y + std::size_t(y > 0 ? y - 1 : 0) * p.y_stride;
        const std::uint8_t* down = p.y + std::size_t(y + 1 < L ? y + 1 : L - 1) * p.y_stride;
        // Points at texel 0 of the row inside the padded plane, one row down and one column in, so
        // that o[x] matches row[x].
        std::int16_t* o = plane + std::size_t(y + 1) * pitch + 1;
        // The clamped form for the two ends of a row. At x = 0 with a texel of 100, 120 to its
        // right and 100 above and below, it gives 2000 - (100 + 120 + 100 + 100) = 1580, which is
        // 16 times 98.75.
        auto at = [&](std::uint32_t x) {
            const int left = row[x > 0 ? x - 1 : 0], right = row[x + 1 < L ? x + 1 : L - 1];
            return static_cast<std::int16_t>(20 * row[x] - (left + right + up[x] + down[x]));
        };
        std::uint32_t x = r.x_begin;
        // The loops below read row[x - 1] without a clamp, so texel 0 has to be done first.
        if (x == 0) o[0] = at(0), ++x;
        // Stops before texel L - 1, whose right neighbour is off the row. In a tile spanning a row
        // of 64, x = 0 is done alone, three vector steps cover 1 to 48, the scalar loop 49 to 62,
        // and the last line does 63.
        const std::uint32_t inner_end = std::min(r.x_end, L - 1);
        if (simd)
            for (; x + 16 <= inner_end; x += 16) sharpen16_avx2(row, up, down, x, o);
        for (; x < inner_end; ++x) o[x] = static_cast<std::int16_t>(20 * row[x] - (row[x - 1] + row[x + 1] + up[x] + down[x]));
        // True only for a tile that reaches the right edge of the lens; elsewhere x is already at
        // x_end.
        if (x < r.x_end) o[x] = at(x);
    }
}

// Lens chroma into the padded interleaved plane (U, V pairs).
void copy_chroma_tile(const LensPicture& p, std::uint32_t C, std::uint32_t tile, std::uint8_t* plane) {
    const auto r = tile_range(tile, C);
    const std::uint32_t pitch = padded_pitch(C);
    for (std::uint32_t y = r.y_begin; y < r.y_end; ++y) {
        const std::uint8_t* u = p.u + std::size_t(y) * p.uv_stride;
        // A zero v_stride means that both chroma planes share uv_stride.
        const std::uint8_t* v = p.v + std::size_t(y) * (p.v_stride ? p.v_stride : p.uv_stride);
        std::uint8_t* o = plane + (std::size_t(y + 1) * pitch + 1) * 2;
        // Interleaved chroma is copied through `u` alone, which relies on v being u + 1. Any other
        // step is read as two separate planes.
        if (p.uv_step == 2) {
            std::memcpy(o + 2 * r.x_begin, u + 2 * r.x_begin, 2 * (r.x_end - r.x_begin));
        } else {
            for (std::uint32_t x = r.x_begin; x < r.x_end; ++x) {
                o[2 * x] = u[x];
                o[2 * x + 1] = v[x];
            }
        }
    }
}

// The one-texel border of a padded plane repeats the lens's edge texels: the part beside one
// tile, filled by the tile's own task after its texels (the corners from the side borders it has
// just filled). Reads touch the border only beside tiles they touch.
template <class T>
void fill_tile_border(T* plane, std::uint32_t side, std::size_t texel, const TileRange& r) {
    // The pitch counts texels, not elements; `texel` is the number of elements in one, 1 for luma
    // and 2 for a U, V pair.
    const std::size_t pitch = padded_pitch(side), bytes = texel * sizeof(T);
    // Takes padded coordinates, in which lens texel (x, y) sits at (x + 1, y + 1).
    auto px = [&](std::size_t x, std::size_t y) { return plane + (y * pitch + x) * texel; };
    for (std::size_t y = r.y_begin + 1; y <= r.y_end; ++y) {
        if (r.x_begin == 0) std::memcpy(px(0, y), px(1, y), bytes);
        if (r.x_end == side) std::memcpy(px(side + 1, y), px(side, y), bytes);
    }
    // The tile's columns of the top or bottom border, with the corner beside them.
    const std::size_t x0 = r.x_begin == 0 ? 0 : r.x_begin + 1, x1 = r.x_end == side ? side + 2 : r.x_end + 1;
    // Tiles share out the border without overlap, so their tasks never write the same element. If
    // a 64-texel side is split at 32, the left tile copies padded columns 0 to 32 and the right
    // one 33 to 65.
    if (r.y_begin == 0) std::memcpy(px(x0, 0), px(x0, 1), (x1 - x0) * bytes);
    if (r.y_end == side) std::memcpy(px(x0, side + 1), px(x0, side), (x1 - x0) * bytes);
}

using Frame = detail::LensPlanes;

// Bilinear read in 1/256 steps: the result carries 65536 times the texels' unit.
inline int lerp2(int i00, int i10, int i01, int i11, int fx, int fy) {
    // Stays within 32 bits: the largest sharpened texel gives 5100 * 65536, about 334 million.
    // With 100 and 200 side by side in both rows and fx = 64, top and bottom are 25600 + 6400 =
    // 32000, and the result is 32000 * 256 = 125 * 65536.
    const int top = i00 * 256 + (i10 - i00) * fx, bottom = i01 * 256 + (i11 - i01) * fx;
    return top * 256 + (bottom - top) * fy;
}

inline std::uint8_t to_byte(float v) {
    // Sharpening can overshoot the byte range, so the clamp comes before the narrowing. The
    // conversion follows the SSE rounding mode, by default ties to even: 16.5 gives 16 and 17.5
    // gives 18.
    return static_cast<std::uint8_t>(_mm_cvtss_si32(_mm_set_ss(std::clamp(v, 0.0f, 255.0f))));
}

// One row of W pixels from its reads.
void luma_row_scalar(const Frame& f, const Tap* first, const Tap* second, std::uint32_t W, std::uint32_t x_begin,
                     std::uint8_t* out) {
    // The offset alone selects the lens: both planes lie in one buffer, so an offset for the
    // second lens has to include the first plane's length. It names the upper left of the four
    // texels, and the padding lets the other three exist at the lens edges.
    auto read = [&](const Tap& t) {
        const std::int16_t* p = f.sharp + t.offset;
        return float(lerp2(p[0], p[1], p[f.luma_pitch], p[f.luma_pitch + 1], t.fx, t.fy));
    };
    for (std::uint32_t x = x_begin; x < W; ++x) {
        const Tap& a = first[x];
        if (a.lens == kNoLens) {
            // Video-range black is written directly, past the range scaling below.
            out[x] = 16;
            continue;
        }
        float v = read(a);
        // second[x] is looked at only when the first weight is below 255. Reads of 100 and 200
        // weighted 153 and 102 give (15300 + 20400) / 255 = 140.
        if (a.weight != 255) v = (v * a.weight + read(second[x]) * second[x].weight) * kWeight;
        // For a full-range source, white 255 becomes 16 + 219 = 235; for a video-range one the
        // offset is 0 and 235 stays 235.
        out[x] = to_byte(f.y_offset + v * f.y_scale);
    }
}

// One row of B blocks from their reads.
void chroma_row_scalar(const Frame& f, const Tap* first, const Tap* second, std::uint32_t B, std::uint32_t bx_begin,
                       std::uint8_t* out) {
    // Pitch and offsets count U, V pairs, hence the doubling to bytes here and in the read.
    const std::size_t below = std::size_t(f.chroma_pitch) * 2;
    auto read = [&](const Tap& t, float& u, float& v) {
        const std::uint8_t* p = f.uv + std::size_t(t.offset) * 2;
        // Horizontal neighbours of the same channel are two bytes apart. Taking neutral away
        // before blending and scaling makes the range scale work around 128 instead of around 0.
        u = float(lerp2(p[0], p[2], p[below], p[below + 2], t.fx, t.fy) - kNeutral);
        v = float(lerp2(p[1], p[3], p[below + 1], p[below + 3], t.fx, t.fy) - kNeutral);
    };
    for (std::uint32_t bx = bx_begin; bx < B; ++bx) {
        const Tap& a = first[bx];
        if (a.lens == kNoLens) {
            out[2 * bx] = out[2 * bx + 1] = 128;
            continue;
        }
        float u, v;
        read(a, u, v);
        if (a.weight != 255) {
            float ub, vb;
            read(second[bx], ub, vb);
            u = (u * a.weight + ub * second[bx].weight) * kWeight;
            v = (v * a.weight + vb * second[bx].weight) * kWeight;
        }
        // A full-range 255 gives 128 + 127 * 224 / 255 = 239.6, stored as 240, and a 0 gives 15.6,
        // stored as 16.
        out[2 * bx] = to_byte(128.0f + u * f.c_scale);
        out[2 * bx + 1] = to_byte(128.0f + v * f.c_scale);
    }
}

// Eight reads at once: the offsets and the (fx, fy, lens, weight) words of eight taps.
[[gnu::target("avx2")]] inline void load_taps(const Tap* t, __m256i& offsets, __m256i& meta) {
    // Depends on the layout of Tap: eight bytes, the 32-bit offset first, then fx, fy, lens and
    // weight from the low byte up. Each load takes four taps.
    const __m256 a = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t)));
    const __m256 b = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + 4)));
    // The shuffle works within 128-bit halves and yields the offsets in the order 0 1 4 5 2 3 6 7;
    // the permute swaps the middle pairs to restore 0 to 7. The next line does the same for the
    // other word of each tap.
    offsets = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88)), 0xD8);
    meta = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD)), 0xD8);
}

[[gnu::target("avx2")]] inline __m256 sharp_read8(const Frame& f, __m256i offsets, __m256i meta) {
    return detail::luma_read8(f, offsets, detail::byte_of<0>(meta), detail::byte_of<1>(meta));
}

// Rows of eight pixels at a time; the rest of the row in scalar code.
[[gnu::target("avx2")]] void luma_row_avx2(const Frame& f, const Tap* first, const Tap* second, std::uint32_t W,
                                           std::uint8_t* out) {
    const __m256i full = _mm256_set1_epi32(255), none = _mm256_set1_epi32(kNoLens);
    const __m256 unit = _mm256_set1_ps(kWeight);
    std::uint32_t x = 0;
    for (; x + 8 <= W; x += 8) {
        __m256i offsets, meta;
        load_taps(first + x, offsets, meta);
        // All eight offsets go into the read, those of kNoLens lanes included, so they too must
        // point into the planes.
        __m256 v = sharp_read8(f, offsets, meta);
        const __m256i weight = _mm256_srli_epi32(meta, 24);
        // Away from the seam all eight weights are 255 and the second reads are skipped
        // altogether.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(weight, full)) != -1) {
            __m256i offsets2, meta2;
            load_taps(second + x, offsets2, meta2);
            const __m256i weight2 = _mm256_srli_epi32(meta2, 24);
            // Lanes without a second read keep their first (their second offset is masked to a safe 0).
            const __m256i alone = _mm256_cmpeq_epi32(weight, full);
            const __m256 w2 = _mm256_cvtepi32_ps(_mm256_andnot_si256(alone, weight2));
            const __m256 v2 = sharp_read8(f, _mm256_andnot_si256(alone, offsets2), meta2);
            const __m256 mixed =
                _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(v, _mm256_cvtepi32_ps(weight)), _mm256_mul_ps(v2, w2)), unit);
            // Lanes with one read take v untouched, as the scalar code does. Sending them through
            // 255 * v * kWeight could round differently.
            v = _mm256_blendv_ps(mixed, v, _mm256_castsi256_ps(alone));
        }
        // The mask marks the lanes that no lens sees, from the lens byte of the first tap.
        detail::store_luma8(f, v, _mm256_cmpeq_epi32(detail::byte_of<2>(meta), none), out + x);
    }
    // Carries on where the eights stopped: 20 pixels make two vector steps and a scalar tail from
    // x = 16.
    luma_row_scalar(f, first, second, W, x, out);
}

[[gnu::target("avx2")]] inline void chroma_read8(const Frame& f, __m256i offsets, __m256i meta, __m256& u, __m256& v) {
    detail::chroma_read8(f, offsets, detail::byte_of<0>(meta), detail::byte_of<1>(meta), u, v);
}

[[gnu::target("avx2")]] void chroma_row_avx2(const Frame& f, const Tap* first, const Tap* second, std::uint32_t B,
                                             std::uint8_t* out) {
    const __m256i full = _mm256_set1_epi32(255), none = _mm256_set1_epi32(kNoLens);
    const __m256 unit = _mm256_set1_ps(kWeight);
    std::uint32_t bx = 0;
    for (; bx + 8 <= B; bx += 8) {
        __m256i offsets, meta;
        load_taps(first + bx, offsets, meta);
        __m256 u, v;
        chroma_read8(f, offsets, meta, u, v);
        const __m256i weight = _mm256_srli_epi32(meta, 24);
        // As in the luma row, one blended lane is enough to make the second reads for all eight.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(weight, full)) != -1) {
            __m256i offsets2, meta2;
            load_taps(second + bx, offsets2, meta2);
            const __m256i alone = _mm256_cmpeq_epi32(weight, full);
            const __m256 w = _mm256_cvtepi32_ps(weight);
            const __m256 w2 = _mm256_cvtepi32_ps(_mm256_andnot_si256(alone, _mm256_srli_epi32(meta2, 24)));
            __m256 u2, v2;
            // The second taps of unblended lanes may hold anything, so their offsets are zeroed
            // before the read and their results dropped by `keep`.
            chroma_read8(f, _mm256_andnot_si256(alone, offsets2), meta2, u2, v2);
            const __m256 keep = _mm256_castsi256_ps(alone);
            u = _mm256_blendv_ps(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(u, w), _mm256_mul_ps(u2, w2)), unit), u, keep);
            v = _mm256_blendv_ps(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(v, w), _mm256_mul_ps(v2, w2)), unit), v, keep);
        }
        // Eight blocks fill 16 bytes, a U and a V each.
        detail::store_chroma8(f, u, v, _mm256_cmpeq_epi32(detail::byte_of<2>(meta), none), out + 2 * bx);
    }
    chroma_row_scalar(f, first, second, B, bx, out);
}

}  // namespace

namespace detail {

// Does not ask the processor itself: `simd` may be true only where AVX2 exists, or the vector row
// stops on an illegal instruction. stitch_with_map settles that before it calls.
void read_luma(const LensPlanes& f, const Tap* first, const Tap* second, std::uint32_t n, std::uint8_t* out, bool simd) {
    simd ? luma_row_avx2(f, first, second, n, out) : luma_row_scalar(f, first, second, n, 0, out);
}

// `n` counts 2 x 2 blocks, so `out` receives 2 n bytes.
void read_chroma(const LensPlanes& f, const Tap* first, const Tap* second, std::uint32_t n, std::uint8_t* out, bool simd) {
    simd ? chroma_row_avx2(f, first, second, n, out) : chroma_row_scalar(f, first, second, n, 0, out);
}

}  // namespace detail

corvanta::Status check_stitch_size(std::uint32_t L, std::uint32_t W, std::uint32_t H) {
    // Zero passes the divisibility tests and needs its own. L is halved for the lens chroma and H
    // for the block rows, so both must be even; a width of 1922 is refused because it leaves 2
    // when divided by 4.
    if (L % 2 || H % 2 || W % 4 || L == 0 || W == 0 || H == 0 || L > kMaxLensSize || W > kMaxOutputSide || H > kMaxOutputSide)
        return corvanta::fail(fmt::format("unsupported stitch size {}x{} from {}", W, H, L));
    return corvanta::ok();
}

namespace {

// The lens texels the reads touch, sharpened luma and interleaved chroma, tile by tile; the frame
// the row code reads them through.
Frame prepare_lenses(std::uint32_t L, const std::array<std::vector<std::uint32_t>, 2>& luma_tiles,
                     const std::array<std::vector<std::uint32_t>, 2>& chroma_tiles, bool full_range,
                     const std::array<LensPicture, 2>& lenses, StitchScratch& scratch, bool vectors) {
    const bool simd = vectors && detail::has_avx2();
    const std::uint32_t C = L / 2;
    // At an unchanged size this clears nothing, so texels outside the current tiles keep values
    // from earlier frames. The tile lists must therefore name every tile that a read touches.
    scratch.sharp.resize(2 * padded_plane(L) + kSlack);
    // Two lenses, two bytes a texel.
    scratch.uv.resize(2 * 2 * padded_plane(C) + kSlack);
    const std::size_t la = luma_tiles[0].size(), lt = la + luma_tiles[1].size();
    const std::size_t ca = chroma_tiles[0].size(), ct = ca + chroma_tiles[1].size();
    // The four tile lists form one index range, so luma and chroma share the threads. With luma
    // lists of 5 and 3 tiles and chroma lists of 2 and 2, index 6 is the second lens's luma tile 6
    // - 5 = 1, and index 10 gives j = 2, the second lens's first chroma tile.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, lt + ct, 8), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            if (i < lt) {
                const std::size_t lens = i < la ? 0 : 1;
                const std::uint32_t tile = luma_tiles[lens][i - lens * la];
                std::int16_t* plane = scratch.sharp.data() + lens * padded_plane(L);
                sharpen_tile(lenses[lens], L, tile, plane, simd);
                // Has to follow the sharpening in the same task, because the border is copied from
                // the finished texels.
                fill_tile_border(plane, L, 1, tile_range(tile, L));
            } else {
                const std::size_t j = i - lt, lens = j < ca ? 0 : 1;
                const std::uint32_t tile = chroma_tiles[lens][j - lens * ca];
                std::uint8_t* plane = scratch.uv.data() + lens * 2 * padded_plane(C);
                copy_chroma_tile(lenses[lens], C, tile, plane);
                fill_tile_border(plane, C, 2, tile_range(tile, C));
            }
        }
    });
    // Full-range sources are squeezed into video range; video-range ones pass unchanged.
    return Frame{scratch.sharp.data(),
                 scratch.uv.data(),
                 padded_pitch(L),
                 padded_pitch(C),
                 (full_range ? 219.0f / 255.0f : 1.0f) * kSharpUnit,
                 full_range ? 16.0f : 0.0f,
                 (full_range ? 224.0f / 255.0f : 1.0f) / 65536.0f};
}

// Every 2 x 2 block row on every thread, a task taking whole block rows: `luma_row(y, out)` makes
// the bytes of output row y, `chroma_row(by, out)` those of chroma block row by.
template <class LumaRow, class ChromaRow>
void stitch_rows(std::uint32_t W, std::uint32_t H, Plane luma, Plane chroma, const LumaRow& luma_row,
                 const ChromaRow& chroma_row) {
    // A chroma row is W bytes long as well: W / 2 blocks of two bytes. Rows past these counts are
    // skipped and their destination bytes stay as they were.
    const std::size_t luma_rows = rows_that_fit(luma, H, W), chroma_rows = rows_that_fit(chroma, H / 2, W);
    tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, H / 2, 4), [&](const tbb::blocked_range<std::uint32_t>& r) {
        for (std::uint32_t by = r.begin(); by != r.end(); ++by) {
            for (std::uint32_t y = 2 * by; y < 2 * by + 2; ++y)
                if (y < luma_rows) luma_row(y, luma.data + std::size_t(y) * luma.stride);
            if (by < chroma_rows) chroma_row(by, chroma.data + std::size_t(by) * chroma.stride);
        }
    });
}

// Room for a row's first and second reads (`width` each) on this thread, kept from frame to frame
// and in its cache.
Tap* thread_row_taps(std::uint32_t width) {
    // Grows but never shrinks, and serves luma and chroma rows of every stitcher that runs on the
    // thread. It still holds the last row's taps, and a later call may move it, so a row must be
    // finished before the same thread asks again.
    thread_local std::vector<Tap> t;
    if (t.size() < std::size_t(width) * 2) t.resize(std::size_t(width) * 2);
    return t.data();
}

}  // namespace

void stitch_with_map(const StitchMap& map, bool full_range, const std::array<LensPicture, 2>& lenses, Plane luma, Plane chroma,
                     StitchScratch& scratch, bool vectors) {
    const std::uint32_t W = map.width;
    // Returns only when all its tiles are done, so the rows below can read the planes freely.
    const Frame f = prepare_lenses(map.lens_size, map.luma_tiles, map.chroma_tiles, full_range, lenses, scratch, vectors);
    const bool simd = vectors && detail::has_avx2();
    stitch_rows(
        W, map.height, luma, chroma,
        [&](std::uint32_t y, std::uint8_t* out) {
            // The map holds one tap per pixel, row after row; its chroma lists below are W / 2
            // taps to a row.
            const std::size_t at = std::size_t(y) * W;
            detail::read_luma(f, &map.first[at], &map.second[at], W, out, simd);
        },
        [&](std::uint32_t by, std::uint8_t* out) {
            const std::size_t at = std::size_t(by) * (W / 2);
            detail::read_chroma(f, &map.chroma_first[at], &map.chroma_second[at], W / 2, out, simd);
        });
}

void stitch_with_grid(const StitchGrid& grid, bool full_range, const std::array<LensPicture, 2>& lenses, Plane luma, Plane chroma,
                      StitchScratch& scratch, bool vectors) {
    const std::uint32_t W = grid.width;
    const Frame f = prepare_lenses(grid.lens_size, grid.luma_tiles, grid.chroma_tiles, full_range, lenses, scratch, vectors);
    stitch_rows(
        W, grid.height, luma, chroma,
        [&](std::uint32_t y, std::uint8_t* out) {
            Tap* t = thread_row_taps(W);
            grid.luma_bytes(y, f, t, t + W, out, vectors);
        },
        [&](std::uint32_t by, std::uint8_t* out) {
            Tap* t = thread_row_taps(W);
            // A chroma row has half as many taps, so its second reads start at W / 2 in the same
            // buffer.
            grid.chroma_bytes(by, f, t, t + W / 2, out, vectors);
        });
}

corvanta::Result<std::unique_ptr<CpuNv12Stitcher>> CpuNv12Stitcher::create(std::uint32_t L, std::uint32_t W, std::uint32_t H) {
    // A refused size returns before anything is allocated. The scratch, map and grid stay empty
    // until the first frame fills them.
    if (auto size = check_stitch_size(L, W, H); !size) return tl::unexpected(size.error());
    std::unique_ptr<CpuNv12Stitcher> s(new CpuNv12Stitcher());
    s->L_ = L;
    s->W_ = W;
    s->H_ = H;
    return s;
}

void CpuNv12Stitcher::stitch_frame(const rig::StitchParams& params, bool full_range, const std::array<LensPicture, 2>& lenses,
                                   Plane luma, Plane chroma) {
    // Compares raw bytes, so values that are equal but stored differently, such as 0.0 and -0.0,
    // count as a change; that costs a rebuild, not a wrong picture. `full_range` is left out
    // because the map holds only where to read, not how to scale.
    auto same = [&](const std::optional<rig::StitchParams>& p) { return p && std::memcmp(&*p, &params, sizeof params) == 0; };
    // For views A A A B A the frames go: grid, map built, map, grid, map. The last A needs no new
    // map, since a grid frame leaves map_ and map_params_ alone.
    if (!same(map_params_) && same(last_params_)) {
        // The view held still for a second frame: its exact map serves until it moves.
        map_ = StitchMap::exact(params, W_, H_);
        // Set only after the map is in place, so that the parameters never describe a map whose
        // build threw.
        map_params_ = params;
        ++map_builds_;
    }
    if (same(map_params_)) {
        stitch_with_map(map_, full_range, lenses, luma, chroma, scratch_);
        return;
    }
    // The step follows the output width in whole multiples of 1920: 32 for 1920 and for 2880, 64
    // for 3840.
    grid_ = StitchGrid::build(params, W_, H_, grid_step_for(W_), kGridTolerance, &grid_);
    // Only grid frames reach this line, so last_params_ is the view of the latest grid frame, not
    // of the latest frame.
    last_params_ = params;
    ++grid_builds_;
    stitch_with_grid(grid_, full_range, lenses, luma, chroma, scratch_);
}

}  // namespace panoweld::nv12
