/*
 * Converts a planar YUV 4:2:0 picture, or a rectangle of it, to tightly packed RGBA bytes on the
 * CPU. For each output row the two nearest chroma rows are blended 3:1 into padded buffers, then
 * pixels are computed in integers, blending chroma 3:1 across as well. An AVX2 loop takes the
 * pixels in eights where the processor has it, and the scalar loop finishes the row or does all of
 * it. Both loops must give identical bytes, so a change to one belongs in the other.
 */
#include "compositor/voxel_luxe/scene_from_planes.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>

namespace corvanta::compositor::voxel_luxe {

namespace {

// The last row needs only its pixels, not a full stride: 1080 rows of 1920 bytes at stride 2048
// need 1079 * 2048 + 1920 = 2211712 bytes.
bool long_enough(std::size_t length, std::size_t stride, std::size_t row, std::size_t rows) {
    return stride >= row && (rows == 0 || length >= (rows - 1) * stride + row);
}

// Fixed point with 16 fraction bits over the 0..255 output scale; chroma comes in sixteenths.
constexpr int kShift = 16;

struct Coefficients {
    std::int32_t luma_gain, luma_offset;  // per luma byte
    std::int32_t vr, ug, vg, ub;          // per chroma sixteenth
    std::int32_t r0, g0, b0;              // the centred chroma's offsets, rounding included
};

// Scales the weights so that a pixel takes only integer multiplies, adds and a shift. Luma gain
// becomes 76309 and its offset -1220944, so luma 16 gives exactly 0, and luma 235 with neutral
// chroma gives 255.
Coefficients coefficients(const ChromaWeights& k) {
    // The compositor's constants: black at 0.0627451, gain 1.164383, chroma centre 0.501961.
    constexpr double kBlack = 0.0627451, kGain = 1.164383, kMid = 0.501961;
    constexpr double kOne = 255.0 * (1 << kShift);
    auto fixed = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
    // Two 3:1 blends weigh samples by 16 in total, so full chroma is 16 * 255 = 4080; one such
    // step is worth 4096 in fixed point.
    const double per_sixteenth = kOne / (16.0 * 255.0);
    // The final shift rounds down; adding half of one output step first makes it round to nearest.
    const std::int32_t half = 1 << (kShift - 1);
    Coefficients c;
    c.luma_gain = fixed(kGain * kOne / 255.0);
    c.luma_offset = fixed(-kBlack * kGain * kOne);
    c.vr = fixed(k.v_to_r * per_sixteenth);
    c.ug = fixed(k.u_to_g * per_sixteenth);
    c.vg = fixed(k.v_to_g * per_sixteenth);
    c.ub = fixed(k.u_to_b * per_sixteenth);
    c.r0 = fixed(-k.v_to_r * kMid * kOne) + half;
    // Positive, unlike red and blue, because the pixel loops subtract both green chroma terms.
    c.g0 = fixed((k.u_to_g + k.v_to_g) * kMid * kOne) + half;
    c.b0 = fixed(-k.u_to_b * kMid * kOne) + half;
    return c;
}

// The chroma samples between two rows (3:1), with the end samples repeated on both sides: the
// row a linear sampler reads at the full-size pixels' centres, once weighted 3:1 across too.
void chroma_half_row(const std::uint8_t* near, const std::uint8_t* far, std::size_t half_width, std::int32_t* padded) {
    // Sample x is stored at x + 1, so `padded` needs half_width + 2 entries. The repeated ends let
    // the first and last pixels read a neighbour without a branch.
    for (std::size_t x = 0; x < half_width; ++x) padded[x + 1] = 3 * near[x] + far[x];
    padded[0] = padded[1];
    padded[half_width + 1] = padded[half_width];
}

// Sixteenths of the chroma at pixel x from the padded half row.
inline std::int32_t chroma_at(const std::int32_t* padded, std::size_t x) {
    // Even pixels lean on the sample to the left, odd ones on the one to the right: x = 5 gives k
    // = 2, so three parts of sample 2 and one of sample 3.
    const std::size_t k = x / 2;
    return 3 * padded[k + 1] + (x % 2 == 0 ? padded[k] : padded[k + 2]);
}

inline std::uint8_t byte_of(std::int32_t fixed) {
    const std::int32_t v = fixed >> kShift;
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Starts at `from`, so it can finish a row the vector loop left off.
void pixels_scalar(const Coefficients& c, const std::uint8_t* y, const std::int32_t* hu, const std::int32_t* hv, std::size_t from,
                   std::size_t to, std::uint8_t* out) {
    for (std::size_t x = from; x < to; ++x) {
        const std::int32_t l = c.luma_gain * y[x] + c.luma_offset;
        const std::int32_t u = chroma_at(hu, x), v = chroma_at(hv, x);
        out[4 * x] = byte_of(l + c.vr * v + c.r0);
        out[4 * x + 1] = byte_of(l - c.ug * u - c.vg * v + c.g0);
        out[4 * x + 2] = byte_of(l + c.ub * u + c.b0);
        out[4 * x + 3] = 255;
    }
}

// chroma_at for pixels x to x + 7, with x even. Four samples serve eight pixels: the even and odd
// results are computed apart and then interleaved. It reads padded[x / 2] to padded[x / 2 + 5],
// which for the last full group ends at the right padding at the furthest.
[[gnu::target("avx2")]] inline __m256i chroma8(const std::int32_t* padded, std::size_t x) {
    const std::int32_t* at = padded + x / 2;
    const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i centre = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2));
    const __m128i thrice = _mm_add_epi32(centre, _mm_add_epi32(centre, centre));
    const __m128i even = _mm_add_epi32(thrice, left), odd = _mm_add_epi32(thrice, right);
    return _mm256_setr_m128i(_mm_unpacklo_epi32(even, odd), _mm_unpackhi_epi32(even, odd));
}

// Eight pixels at a time, the same integers as the scalar loop.
[[gnu::target("avx2")]] std::size_t pixels_avx2(const Coefficients& c, const std::uint8_t* y, const std::int32_t* hu,
                                                const std::int32_t* hv, std::size_t width, std::uint8_t* out) {
    const __m256i gain = _mm256_set1_epi32(c.luma_gain), offset = _mm256_set1_epi32(c.luma_offset);
    const __m256i vr = _mm256_set1_epi32(c.vr), ug = _mm256_set1_epi32(c.ug), vg = _mm256_set1_epi32(c.vg),
                  ub = _mm256_set1_epi32(c.ub);
    const __m256i r0 = _mm256_set1_epi32(c.r0), g0 = _mm256_set1_epi32(c.g0), b0 = _mm256_set1_epi32(c.b0);
    const __m256i opaque = _mm256_set1_epi32(255);
    // Per 128-bit half: R0-3 G0-3 B0-3 A0-3 to R0 G0 B0 A0 R1 ...
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6,
                                           10, 14, 3, 7, 11, 15);
    std::size_t x = 0;
    // Runs only while eight whole pixels remain and returns where it stopped: a width of 1918
    // stops at 1912 and leaves six to the scalar loop.
    for (; x + 8 <= width; x += 8) {
        const __m256i Y = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x)));
        const __m256i U = chroma8(hu, x);
        const __m256i V = chroma8(hv, x);
        const __m256i l = _mm256_add_epi32(_mm256_mullo_epi32(Y, gain), offset);
        const __m256i r = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(l, _mm256_mullo_epi32(V, vr)), r0), kShift);
        const __m256i g = _mm256_srai_epi32(
            _mm256_sub_epi32(_mm256_sub_epi32(_mm256_add_epi32(l, g0), _mm256_mullo_epi32(U, ug)), _mm256_mullo_epi32(V, vg)),
            kShift);
        const __m256i b = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(l, _mm256_mullo_epi32(U, ub)), b0), kShift);
        // The packs do the clamping of byte_of: negatives become 0 and values above 255 become
        // 255. After the shift by 16 no value exceeds 32767, so the second pack, which reads
        // signed 16-bit input, sees them correctly.
        const __m256i rg = _mm256_packus_epi32(r, g);
        const __m256i ba = _mm256_packus_epi32(b, opaque);
        const __m256i bytes = _mm256_shuffle_epi8(_mm256_packus_epi16(rg, ba), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), bytes);
    }
    return x;
}

// Must be true before pixels_avx2 is called, since its instructions fault on a processor without
// them. The answer is kept after the first call.
bool has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

}  // namespace

// The width is even once accepted, so the region is never moved and its local copy can be dropped.
bool yuv420_to_rgba(const Yuv420View& p, const ChromaWeights& k, std::vector<std::uint8_t>& rgba) {
    PixelRegion all{0, 0, p.width, p.height};
    return yuv420_region_to_rgba(p, k, all, rgba);
}

// `region` goes in as the wanted rectangle, ends exclusive, and comes out as the one converted,
// which may be clipped and start one column earlier. On false both it and `rgba` are untouched.
bool yuv420_region_to_rgba(const Yuv420View& p, const ChromaWeights& k, PixelRegion& region, std::vector<std::uint8_t>& rgba) {
    const std::size_t w = p.width, h = p.height;
    // Odd sizes are refused because the chroma planes are taken as exactly half the width and
    // height.
    if (w == 0 || h == 0 || w % 2 != 0 || h % 2 != 0 || !p.y || !p.u || !p.v) return false;
    const std::size_t cw = w / 2, ch = h / 2;
    if (!long_enough(p.y_length, p.y_stride, w, h) || !long_enough(p.u_length, p.u_stride, cw, ch) ||
        !long_enough(p.v_length, p.v_stride, cw, ch))
        return false;
    // The left edge is rounded down to even so that it starts on a chroma sample: columns 101 to
    // 200 become 100 to 200. The other edges may be odd.
    PixelRegion r{std::min<std::uint32_t>(region.x0, p.width) & ~1u, std::min(region.y0, p.height), std::min(region.x1, p.width),
                  std::min(region.y1, p.height)};
    if (r.x1 <= r.x0 || r.y1 <= r.y0) return false;
    const std::size_t x0 = r.x0, rw = r.x1 - r.x0;
    rgba.resize(rw * (r.y1 - r.y0) * 4);
    const Coefficients c = coefficients(k);
    const bool vector = has_avx2();
    std::vector<std::int32_t> half_u(cw + 2), half_v(cw + 2);
    for (std::size_t row = r.y0; row < r.y1; ++row) {
        const std::size_t near = row / 2;
        // Even rows lean on the chroma row above and odd rows on the one below: row 4 uses 2 and
        // 1, row 5 uses 2 and 3. At the top and bottom the near row stands in for the missing one.
        const std::size_t far = row % 2 == 0 ? (near == 0 ? 0 : near - 1) : (near + 1 < ch ? near + 1 : near);
        // The whole chroma width is blended even for a narrow region, so samples repeat only at
        // the picture's edges and a region matches the same pixels of a full conversion.
        chroma_half_row(p.u + near * p.u_stride, p.u + far * p.u_stride, cw, half_u.data());
        chroma_half_row(p.v + near * p.v_stride, p.v + far * p.v_stride, cw, half_v.data());
        // From an even column the chroma of pixel x0 + i is that of pixel i of rows shifted by x0 / 2.
        const std::uint8_t* yr = p.y + row * p.y_stride + x0;
        const std::int32_t* hu = half_u.data() + x0 / 2;
        const std::int32_t* hv = half_v.data() + x0 / 2;
        std::uint8_t* out = rgba.data() + (row - r.y0) * rw * 4;
        const std::size_t done = vector ? pixels_avx2(c, yr, hu, hv, rw, out) : 0;
        pixels_scalar(c, yr, hu, hv, done, rw, out);
    }
    region = r;
    return true;
}

}  // namespace corvanta::compositor::voxel_luxe
