#include "compositor/headless/sdr_cpu_blend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <immintrin.h>
#include <iterator>
#include <thread>

#include "core/thread_setup.h"

namespace corvanta::compositor::headless {

namespace {

struct Rgb {
    float r, g, b;
};

struct Coefficients {
    float rv, gu, gv, bu;
    float kr, kg, kb;
    float ur, ug, ub;
    float vr, vg, vb;
};

Coefficients coefficients(ColorMatrix m) {
    const auto p = colour_params(m);
    return {p.to_rgb[0], p.to_rgb[1], p.to_rgb[2], p.to_rgb[3], p.luma[0],  p.luma[1], p.luma[2],
            p.u_row[0],  p.u_row[1],  p.u_row[2],  p.v_row[0],  p.v_row[1], p.v_row[2]};
}

float clamp01(float x) { return std::min(std::max(x, 0.0f), 1.0f); }

// Clamped to 0..1, times 255, rounded half away from zero.
std::uint8_t to_byte(float x) {
    const float v = clamp01(x) * 255.0f;
    float r = std::trunc(v);
    if (v - r >= 0.5f) r += 1.0f;
    return static_cast<std::uint8_t>(std::min(r, 255.0f));
}

Rgb to_rgb(const Coefficients& c, std::uint8_t y, std::uint8_t u, std::uint8_t v) {
    const float yf = (static_cast<float>(y) / 255.0f - 0.0627451f) * 1.164383f;
    const float cb = static_cast<float>(u) / 255.0f - 0.501961f;
    const float cr = static_cast<float>(v) / 255.0f - 0.501961f;
    return {clamp01(yf + c.rv * cr), clamp01(yf - c.gu * cb - c.gv * cr), clamp01(yf + c.bu * cb)};
}

Rgb blend(Rgb c, const std::uint8_t* px, bool bgra) {
    const std::uint8_t a = px[3];
    if (a == 0) return c;
    const float k = 1.0f - static_cast<float>(a) / 255.0f;
    const float r = static_cast<float>(px[bgra ? 2 : 0]) / 255.0f;
    const float g = static_cast<float>(px[1]) / 255.0f;
    const float b = static_cast<float>(px[bgra ? 0 : 2]) / 255.0f;
    return {clamp01(c.r * k + r), clamp01(c.g * k + g), clamp01(c.b * k + b)};
}

// True when any of the `pixels` overlay pixels from `p` has a non-zero alpha.
bool any_alpha(const std::uint8_t* p, std::size_t pixels) {
    std::size_t i = 0;
    std::uint64_t acc = 0;
    for (; i + 2 <= pixels; i += 2) {
        std::uint64_t w;
        std::memcpy(&w, p + 4 * i, 8);
        acc |= w;
        if ((i & 63) == 62 && (acc & 0xFF000000FF000000ull) != 0) return true;
    }
    for (; i < pixels; ++i) acc |= static_cast<std::uint64_t>(p[4 * i + 3]) << 24;
    return (acc & 0xFF000000FF000000ull) != 0;
}

struct BlendJob {
    const Coefficients* c;
    std::uint8_t* y;
    std::uint8_t* u;
    std::uint8_t* v;
    std::size_t y_stride, u_stride, v_stride, width;
    const std::uint8_t* px;
    bool bgra;
    bool full_height_chroma;
};

// Blends the chroma rows [cy0, cy1) and their two luma rows each, in place. Pixels with a zero
// alpha keep their luma and blocks with four zero alphas their chroma.
void blend_rows(const BlendJob& j, std::size_t cy0, std::size_t cy1) {
    const Coefficients& c = *j.c;
    const std::size_t row_bytes = j.width * 4;
    const std::size_t cw = j.width / 2;
    for (std::size_t cy = cy0; cy < cy1; ++cy) {
        const std::uint8_t* p0 = j.px + (2 * cy) * row_bytes;
        const std::uint8_t* p1 = p0 + row_bytes;
        if (!any_alpha(p0, 2 * j.width)) continue;
        if (j.full_height_chroma) {
            // 4:2:2: each row's own chroma, from its pixel pairs.
            for (std::size_t row = 2 * cy; row < 2 * cy + 2; ++row) {
                const std::uint8_t* pr = j.px + row * row_bytes;
                std::uint8_t* yr = j.y + row * j.y_stride;
                std::uint8_t* ur = j.u + row * j.u_stride;
                std::uint8_t* vr = j.v + row * j.v_stride;
                for (std::size_t cx = 0; cx < cw; ++cx) {
                    const std::size_t x = 2 * cx;
                    const std::uint8_t* q[2] = {pr + 4 * x, pr + 4 * x + 4};
                    if ((q[0][3] | q[1][3]) == 0) continue;
                    float r = 0, g = 0, b = 0;
                    for (int k = 0; k < 2; ++k) {
                        const Rgb rgb = blend(to_rgb(c, yr[x + k], ur[cx], vr[cx]), q[k], j.bgra);
                        r += rgb.r;
                        g += rgb.g;
                        b += rgb.b;
                        if (q[k][3] != 0)
                            yr[x + k] = to_byte((c.kr * rgb.r + c.kg * rgb.g + c.kb * rgb.b) * 0.858824f + 0.0627451f);
                    }
                    r *= 0.5f;
                    g *= 0.5f;
                    b *= 0.5f;
                    ur[cx] = to_byte((c.ur * r + c.ug * g + c.ub * b) * 0.878431f + 0.501961f);
                    vr[cx] = to_byte((c.vr * r + c.vg * g + c.vb * b) * 0.878431f + 0.501961f);
                }
            }
            continue;
        }
        std::uint8_t* y0 = j.y + (2 * cy) * j.y_stride;
        std::uint8_t* y1 = y0 + j.y_stride;
        std::uint8_t* ur = j.u + cy * j.u_stride;
        std::uint8_t* vr = j.v + cy * j.v_stride;
        for (std::size_t cx = 0; cx < cw; ++cx) {
            const std::size_t x = 2 * cx;
            const std::uint8_t* q[4] = {p0 + 4 * x, p0 + 4 * x + 4, p1 + 4 * x, p1 + 4 * x + 4};
            if ((q[0][3] | q[1][3] | q[2][3] | q[3][3]) == 0) continue;
            std::uint8_t* yp[4] = {y0 + x, y0 + x + 1, y1 + x, y1 + x + 1};
            const std::uint8_t u_in = ur[cx];
            const std::uint8_t v_in = vr[cx];
            float r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                const Rgb rgb = blend(to_rgb(c, *yp[k], u_in, v_in), q[k], j.bgra);
                r += rgb.r;
                g += rgb.g;
                b += rgb.b;
                if (q[k][3] != 0) *yp[k] = to_byte((c.kr * rgb.r + c.kg * rgb.g + c.kb * rgb.b) * 0.858824f + 0.0627451f);
            }
            r *= 0.25f;
            g *= 0.25f;
            b *= 0.25f;
            const float uf = (c.ur * r + c.ug * g + c.ub * b) * 0.878431f + 0.501961f;
            const float vf = (c.vr * r + c.vg * g + c.vb * b) * 0.878431f + 0.501961f;
            ur[cx] = to_byte(uf);
            vr[cx] = to_byte(vf);
        }
    }
}

// ---- the integer blend ---------------------------------------------------------------------
// RGB in units of 1/256 of an 8-bit step (0..kOne); luma and chroma weights in 1/65536.
constexpr std::int32_t kOne = 255 * 256;

// A table of 256 entries that is exactly (a x i + b) >> shift for every index i.
struct Line {
    std::int32_t a = 0, b = 0;
    int shift = 0;
    bool exact = false;
};

struct FixedTables {
    std::array<std::int32_t, 256> luma{};  // (Y - 16) x 1.164383
    std::array<std::int32_t, 256> r_from_v{}, g_from_u{}, g_from_v{}, b_from_u{};
    std::int64_t kr = 0, kg = 0, kb = 0;                          // x 0.858824 (limited range)
    std::int64_t ur = 0, ug = 0, ub = 0, vr = 0, vg = 0, vb = 0;  // x 0.878431
    // The tables as lines, for the vector code: a multiply costs less than a gather. Used only
    // where every table has one.
    Line luma_line, r_from_v_line, g_from_u_line, g_from_v_line, b_from_u_line;
    bool lines = false;
    // The luma weights fit unsigned 16 bits, as the 16-bit-lane code needs.
    bool word_weights = false;
};

std::int32_t fixed(double x) { return static_cast<std::int32_t>(std::lround(x * kOne)); }
std::int64_t weight(double x) { return std::llround(x * 65536.0); }

// The line through the table's rounded values, if one gives every entry: for each shift and each
// slope near the mean one, the offsets that keep every index within its entry's step.
Line fit_line(const std::array<std::int32_t, 256>& t) {
    for (int shift = 8; shift <= 16; ++shift) {
        const std::int64_t step = std::int64_t{1} << shift;
        const auto centre = static_cast<std::int64_t>(std::llround((t[255] - t[0]) * static_cast<double>(step) / 255.0));
        for (std::int64_t d = 0; d <= 64; ++d)
            for (const std::int64_t a : {centre - d, centre + d}) {
                std::int64_t lo = INT64_MIN, hi = INT64_MAX;
                for (std::int64_t i = 0; i < 256; ++i) {
                    lo = std::max(lo, t[i] * step - a * i);
                    hi = std::min(hi, (t[i] + 1) * step - 1 - a * i);
                }
                // Every a x i + b must stay inside 32 bits.
                const std::int64_t ends[] = {a, lo, a * 255 + lo};
                const bool fits =
                    std::all_of(std::begin(ends), std::end(ends), [](std::int64_t x) { return x > INT32_MIN && x < INT32_MAX; });
                if (lo <= hi && fits) return {static_cast<std::int32_t>(a), static_cast<std::int32_t>(lo), shift, true};
            }
    }
    return {};
}

FixedTables fixed_tables(ColorMatrix m) {
    const auto c = coefficients(m);
    FixedTables t;
    for (int i = 0; i < 256; ++i) {
        const double n = static_cast<double>(static_cast<float>(i) / 255.0f);
        t.luma[i] = fixed((n - 0.0627451) * 1.164383);
        const double d = n - 0.501961;
        t.r_from_v[i] = fixed(c.rv * d);
        t.g_from_u[i] = fixed(c.gu * d);
        t.g_from_v[i] = fixed(c.gv * d);
        t.b_from_u[i] = fixed(c.bu * d);
    }
    t.kr = weight(c.kr * 0.858824), t.kg = weight(c.kg * 0.858824), t.kb = weight(c.kb * 0.858824);
    t.ur = weight(c.ur * 0.878431), t.ug = weight(c.ug * 0.878431), t.ub = weight(c.ub * 0.878431);
    t.vr = weight(c.vr * 0.878431), t.vg = weight(c.vg * 0.878431), t.vb = weight(c.vb * 0.878431);
    t.luma_line = fit_line(t.luma);
    t.r_from_v_line = fit_line(t.r_from_v);
    t.g_from_u_line = fit_line(t.g_from_u);
    t.g_from_v_line = fit_line(t.g_from_v);
    t.b_from_u_line = fit_line(t.b_from_u);
    t.lines =
        t.luma_line.exact && t.r_from_v_line.exact && t.g_from_u_line.exact && t.g_from_v_line.exact && t.b_from_u_line.exact;
    const std::int64_t luma_weights[] = {t.kr, t.kg, t.kb};
    t.word_weights =
        std::all_of(std::begin(luma_weights), std::end(luma_weights), [](std::int64_t k) { return k >= 0 && k <= 0xFFFF; });
    return t;
}

const FixedTables& tables_for(ColorMatrix m) {
    static const FixedTables bt601 = fixed_tables(ColorMatrix::Bt601);
    static const FixedTables bt709 = fixed_tables(ColorMatrix::Bt709);
    switch (m) {
        case ColorMatrix::Bt601: return bt601;
        case ColorMatrix::Bt709: return bt709;
    }
    return bt709;
}

std::int32_t unit_clamp(std::int32_t x) { return x < 0 ? 0 : x > kOne ? kOne : x; }

// `value` in 1/2^shift of an 8-bit step, offset added, rounded half up, clamped to a byte.
std::uint8_t fixed_byte(std::int64_t value, std::int64_t offset, int shift) {
    const std::int64_t r = (value + (offset << shift) + (std::int64_t{1} << (shift - 1))) >> shift;
    return static_cast<std::uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
}

bool has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

bool has_avx512() {
    static const bool yes = has_avx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
    return yes;
}

bool has_avx512_vbmi() {
    static const bool yes = has_avx512() && __builtin_cpu_supports("avx512vbmi");
    return yes;
}

// The vector code a blend runs: none, eight pixels at a time, sixteen, or thirty-two in 16-bit lanes.
enum class Lanes : std::uint8_t { Scalar, Eight, Sixteen, ThirtyTwo };

Lanes lanes_for(BlendInstructions instructions) {
    if (instructions == BlendInstructions::Scalar || !has_avx2()) return Lanes::Scalar;
    if (instructions == BlendInstructions::Avx2 || !has_avx512()) return Lanes::Eight;
    return instructions == BlendInstructions::Best && has_avx512_vbmi() ? Lanes::ThirtyTwo : Lanes::Sixteen;
}

// Exact x / 255 for 0 <= x < 2^32, in each 32-bit lane.
[[gnu::target("avx2")]] inline __m256i div255_avx2(__m256i x) {
    const __m256i m = _mm256_set1_epi32(static_cast<int>(0x80808081u));
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, m), 39);
    const __m256i odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), m), 39);
    return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

// Table entries for eight indices: from the table's line where every table has one, else gathered.
[[gnu::target("avx2")]] inline __m256i lookup_avx2(const std::array<std::int32_t, 256>& table, const Line& line, bool lines,
                                                   __m256i index) {
    if (!lines) return _mm256_i32gather_epi32(table.data(), index, 4);
    return _mm256_sra_epi32(_mm256_add_epi32(_mm256_mullo_epi32(index, _mm256_set1_epi32(line.a)), _mm256_set1_epi32(line.b)),
                            _mm_cvtsi32_si128(line.shift));
}

// The same for four indices.
[[gnu::target("avx2")]] inline __m128i lookup4_avx2(const std::array<std::int32_t, 256>& table, const Line& line, bool lines,
                                                    __m128i index) {
    if (!lines) return _mm_i32gather_epi32(table.data(), index, 4);
    return _mm_sra_epi32(_mm_add_epi32(_mm_mullo_epi32(index, _mm_set1_epi32(line.a)), _mm_set1_epi32(line.b)),
                         _mm_cvtsi32_si128(line.shift));
}

[[gnu::target("avx2")]] inline __m256i unit_clamp_avx2(__m256i x) {
    return _mm256_min_epi32(_mm256_max_epi32(x, _mm256_setzero_si256()), _mm256_set1_epi32(kOne));
}

// Overlay channel `ink` over `under`, kept by `keep` / 255.
[[gnu::target("avx2")]] inline __m256i over_avx2(__m256i under, __m256i ink, __m256i keep) {
    const __m256i kept = div255_avx2(_mm256_add_epi32(_mm256_mullo_epi32(under, keep), _mm256_set1_epi32(127)));
    return unit_clamp_avx2(_mm256_add_epi32(_mm256_slli_epi32(ink, 8), kept));
}

// One row's eight pixels of four blocks: the pixels' RGB after the blend (the picture's own where
// the overlay is clear), and their new luma stored where the overlay is not clear.
struct RowRgb {
    __m256i r, g, b, a;
};

// Eight pixels' luma bytes from their RGB, in the low 8 bytes.
[[gnu::target("avx2")]] inline __m128i luma8_avx2(const FixedTables& t, __m256i r, __m256i g, __m256i b) {
    // Every term is positive and the sum stays below 2^32.
    __m256i luma = _mm256_mullo_epi32(r, _mm256_set1_epi32(static_cast<int>(t.kr)));
    luma = _mm256_add_epi32(luma, _mm256_mullo_epi32(g, _mm256_set1_epi32(static_cast<int>(t.kg))));
    luma = _mm256_add_epi32(luma, _mm256_mullo_epi32(b, _mm256_set1_epi32(static_cast<int>(t.kb))));
    luma = _mm256_add_epi32(luma, _mm256_set1_epi32(static_cast<int>((16u << 24) + (1u << 23))));
    luma = _mm256_min_epu32(_mm256_srli_epi32(luma, 24), _mm256_set1_epi32(0xFF));
    const __m128i l16 = _mm_packus_epi32(_mm256_castsi256_si128(luma), _mm256_extracti128_si256(luma, 1));
    return _mm_packus_epi16(l16, l16);
}

[[gnu::target("avx2")]] inline void blend_row8_avx2(const FixedTables& t, __m256i o, std::uint8_t* yrow, __m256i rv, __m256i guv,
                                                    __m256i bu, __m128i r_shift, __m128i b_shift, RowRgb& out) {
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m128i y8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(yrow));
    const __m256i l = lookup_avx2(t.luma, t.luma_line, t.lines, _mm256_cvtepu8_epi32(y8));
    __m256i r = unit_clamp_avx2(_mm256_add_epi32(l, rv));
    __m256i g = unit_clamp_avx2(_mm256_sub_epi32(l, guv));
    __m256i b = unit_clamp_avx2(_mm256_add_epi32(l, bu));
    const __m256i a = _mm256_srli_epi32(o, 24);
    const __m256i keep = _mm256_sub_epi32(byte, a);
    const __m256i inked = _mm256_cmpgt_epi32(a, _mm256_setzero_si256());
    r = _mm256_blendv_epi8(r, over_avx2(r, _mm256_and_si256(_mm256_srl_epi32(o, r_shift), byte), keep), inked);
    g = _mm256_blendv_epi8(g, over_avx2(g, _mm256_and_si256(_mm256_srli_epi32(o, 8), byte), keep), inked);
    b = _mm256_blendv_epi8(b, over_avx2(b, _mm256_and_si256(_mm256_srl_epi32(o, b_shift), byte), keep), inked);
    const __m128i l8 = luma8_avx2(t, r, g, b);
    const __m128i m16 = _mm_packs_epi32(_mm256_castsi256_si128(inked), _mm256_extracti128_si256(inked, 1));
    const __m128i m8 = _mm_packs_epi16(m16, m16);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(yrow), _mm_blendv_epi8(y8, l8, m8));
    out = {r, g, b, a};
}

// One overlay pixel over a whole run of blocks (a card's see-through plate), with no channel above
// its alpha: each channel's ink x 256 plus the kept part stays within 0..kOne, since the kept
// part is at most 256 x (255 - alpha), so the clamps and the clear-pixel masks fall away.
struct Plate {
    __m256i r, g, b, keep;
};

[[gnu::target("avx2")]] inline __m256i over_plate_avx2(__m256i under, __m256i ink, __m256i keep) {
    return _mm256_add_epi32(ink, div255_avx2(_mm256_add_epi32(_mm256_mullo_epi32(under, keep), _mm256_set1_epi32(127))));
}

[[gnu::target("avx2")]] inline void blend_row8_plate_avx2(const FixedTables& t, const Plate& p, std::uint8_t* yrow, __m256i rv,
                                                          __m256i guv, __m256i bu, RowRgb& out) {
    const __m256i l =
        lookup_avx2(t.luma, t.luma_line, t.lines, _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(yrow))));
    const __m256i r = over_plate_avx2(unit_clamp_avx2(_mm256_add_epi32(l, rv)), p.r, p.keep);
    const __m256i g = over_plate_avx2(unit_clamp_avx2(_mm256_sub_epi32(l, guv)), p.g, p.keep);
    const __m256i b = over_plate_avx2(unit_clamp_avx2(_mm256_add_epi32(l, bu)), p.b, p.keep);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(yrow), luma8_avx2(t, r, g, b));
    out = {r, g, b, _mm256_setzero_si256()};
}

// The four blocks' sums of a channel over both rows, in block order.
[[gnu::target("avx2")]] inline __m128i block_sums_avx2(__m256i top, __m256i bottom) {
    const __m256i s = _mm256_add_epi32(top, bottom);
    const __m256i h = _mm256_hadd_epi32(s, s);  // per half: pairs 0+1, 2+3, repeated
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(h, _mm256_setr_epi32(0, 1, 4, 5, 0, 1, 4, 5)));
}

// One chroma plane's four samples from the blocks' sums, in the low 4 bytes.
[[gnu::target("avx2")]] inline __m128i chroma4_avx2(__m128i rs, __m128i gs, __m128i bs, std::int64_t wr, std::int64_t wg,
                                                    std::int64_t wb) {
    __m256i c = _mm256_mul_epi32(_mm256_cvtepi32_epi64(rs), _mm256_set1_epi64x(wr));
    c = _mm256_add_epi64(c, _mm256_mul_epi32(_mm256_cvtepi32_epi64(gs), _mm256_set1_epi64x(wg)));
    c = _mm256_add_epi64(c, _mm256_mul_epi32(_mm256_cvtepi32_epi64(bs), _mm256_set1_epi64x(wb)));
    // The offset makes every sum positive, so a logical shift serves.
    c = _mm256_add_epi64(c, _mm256_set1_epi64x((std::int64_t{128} << 26) + (std::int64_t{1} << 25)));
    c = _mm256_srli_epi64(c, 26);
    __m128i c32 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(c, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
    c32 = _mm_min_epu32(c32, _mm_set1_epi32(255));
    const __m128i c16 = _mm_packus_epi32(c32, c32);
    return _mm_packus_epi16(c16, c16);
}

// The same stored; kept where a block is clear.
[[gnu::target("avx2")]] inline void store_chroma4_avx2(std::uint8_t* out, __m128i rs, __m128i gs, __m128i bs, std::int64_t wr,
                                                       std::int64_t wg, std::int64_t wb, __m128i inked) {
    const __m128i c8 = chroma4_avx2(rs, gs, bs, wr, wg, wb);
    std::uint32_t old = 0;
    std::memcpy(&old, out, 4);
    const __m128i m16 = _mm_packs_epi32(inked, inked);
    const __m128i m8 = _mm_packs_epi16(m16, m16);
    const auto merged =
        static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_blendv_epi8(_mm_cvtsi32_si128(static_cast<int>(old)), c8, m8)));
    std::memcpy(out, &merged, 4);
}

// Chroma blocks [cx0, cx0 + 4 n) of one chroma row, four at a time; the same integers as the
// scalar loop below.
[[gnu::target("avx2")]] void blend_blocks_avx2(const FixedTables& t, const std::uint8_t* p0, const std::uint8_t* p1,
                                               std::uint8_t* y0, std::uint8_t* y1, std::uint8_t* ur, std::uint8_t* vr, bool bgra,
                                               std::size_t cx0, std::size_t n) {
    const __m128i r_shift = _mm_cvtsi32_si128(bgra ? 16 : 0), b_shift = _mm_cvtsi32_si128(bgra ? 0 : 16);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i dup = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t cx = cx0 + 4 * i, x = 2 * cx;
        const __m256i o0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p0 + 4 * x));
        const __m256i o1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p1 + 4 * x));
        if (_mm256_testz_si256(_mm256_or_si256(o0, o1), alpha)) continue;
        std::uint32_t u4 = 0, v4 = 0;
        std::memcpy(&u4, ur + cx, 4);
        std::memcpy(&v4, vr + cx, 4);
        const __m128i ui = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(u4)));
        const __m128i vi = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(v4)));
        // Each block's value for both of its pixels.
        const __m256i rv =
            _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(lookup4_avx2(t.r_from_v, t.r_from_v_line, t.lines, vi)), dup);
        const __m256i guv = _mm256_permutevar8x32_epi32(
            _mm256_castsi128_si256(_mm_add_epi32(lookup4_avx2(t.g_from_u, t.g_from_u_line, t.lines, ui),
                                                 lookup4_avx2(t.g_from_v, t.g_from_v_line, t.lines, vi))),
            dup);
        const __m256i bu =
            _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(lookup4_avx2(t.b_from_u, t.b_from_u_line, t.lines, ui)), dup);
        RowRgb top, bottom;
        // All sixteen pixels one colour: a plate.
        const __m256i first = _mm256_permutevar8x32_epi32(o0, _mm256_setzero_si256());
        const auto one = static_cast<std::uint32_t>(_mm256_cvtsi256_si32(first));
        const std::uint32_t pa = one >> 24, pr = (one >> (bgra ? 16 : 0)) & 0xFF, pb = (one >> (bgra ? 0 : 16)) & 0xFF,
                            pg = (one >> 8) & 0xFF;
        if (pa != 0 && std::max({pr, pg, pb}) <= pa &&
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi32(o0, first), _mm256_cmpeq_epi32(o1, first))) == -1) {
            const Plate plate{_mm256_set1_epi32(static_cast<int>(pr << 8)), _mm256_set1_epi32(static_cast<int>(pg << 8)),
                              _mm256_set1_epi32(static_cast<int>(pb << 8)), _mm256_set1_epi32(static_cast<int>(255 - pa))};
            blend_row8_plate_avx2(t, plate, y0 + x, rv, guv, bu, top);
            blend_row8_plate_avx2(t, plate, y1 + x, rv, guv, bu, bottom);
            const __m128i rs = block_sums_avx2(top.r, bottom.r), gs = block_sums_avx2(top.g, bottom.g),
                          bs = block_sums_avx2(top.b, bottom.b);
            const auto u_out = static_cast<std::uint32_t>(_mm_cvtsi128_si32(chroma4_avx2(rs, gs, bs, t.ur, t.ug, t.ub)));
            const auto v_out = static_cast<std::uint32_t>(_mm_cvtsi128_si32(chroma4_avx2(rs, gs, bs, t.vr, t.vg, t.vb)));
            std::memcpy(ur + cx, &u_out, 4);
            std::memcpy(vr + cx, &v_out, 4);
            continue;
        }
        blend_row8_avx2(t, o0, y0 + x, rv, guv, bu, r_shift, b_shift, top);
        blend_row8_avx2(t, o1, y1 + x, rv, guv, bu, r_shift, b_shift, bottom);
        const __m128i rs = block_sums_avx2(top.r, bottom.r), gs = block_sums_avx2(top.g, bottom.g),
                      bs = block_sums_avx2(top.b, bottom.b);
        const __m128i inked = _mm_cmpgt_epi32(block_sums_avx2(top.a, bottom.a), _mm_setzero_si128());
        store_chroma4_avx2(ur + cx, rs, gs, bs, t.ur, t.ug, t.ub, inked);
        store_chroma4_avx2(vr + cx, rs, gs, bs, t.vr, t.vg, t.vb, inked);
    }
}

// ---- sixteen pixels at a time: the same integers as the eight-pixel code, in 512-bit vectors ----
#define CV_AVX512 [[gnu::target("avx2,avx512f,avx512bw,avx512vl,avx512dq")]]
// GCC 12's AVX-512 intrinsics start their results from a self-initialised "undefined" vector.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

CV_AVX512 inline __m512i div255_avx512(__m512i x) {
    const __m512i m = _mm512_set1_epi32(static_cast<int>(0x80808081u));
    const __m512i even = _mm512_srli_epi64(_mm512_mul_epu32(x, m), 39);
    const __m512i odd = _mm512_slli_epi64(_mm512_srli_epi64(_mm512_mul_epu32(_mm512_srli_epi64(x, 32), m), 39), 32);
    return _mm512_mask_blend_epi32(0xAAAA, even, odd);
}

CV_AVX512 inline __m512i lookup16_avx512(const std::array<std::int32_t, 256>& table, const Line& line, bool lines,
                                         __m512i index) {
    if (!lines) return _mm512_i32gather_epi32(index, table.data(), 4);
    return _mm512_sra_epi32(_mm512_add_epi32(_mm512_mullo_epi32(index, _mm512_set1_epi32(line.a)), _mm512_set1_epi32(line.b)),
                            _mm_cvtsi32_si128(line.shift));
}

CV_AVX512 inline __m512i unit_clamp_avx512(__m512i x) {
    return _mm512_min_epi32(_mm512_max_epi32(x, _mm512_setzero_si512()), _mm512_set1_epi32(kOne));
}

CV_AVX512 inline __m512i kept_avx512(__m512i under, __m512i keep) {
    return div255_avx512(_mm512_add_epi32(_mm512_mullo_epi32(under, keep), _mm512_set1_epi32(127)));
}

// Sixteen pixels' luma bytes from their RGB.
CV_AVX512 inline __m128i luma16_avx512(const FixedTables& t, __m512i r, __m512i g, __m512i b) {
    // Every term is positive and the sum stays below 2^32, so the shifted sum is a byte.
    __m512i luma = _mm512_mullo_epi32(r, _mm512_set1_epi32(static_cast<int>(t.kr)));
    luma = _mm512_add_epi32(luma, _mm512_mullo_epi32(g, _mm512_set1_epi32(static_cast<int>(t.kg))));
    luma = _mm512_add_epi32(luma, _mm512_mullo_epi32(b, _mm512_set1_epi32(static_cast<int>(t.kb))));
    luma = _mm512_add_epi32(luma, _mm512_set1_epi32(static_cast<int>((16u << 24) + (1u << 23))));
    return _mm512_cvtepi32_epi8(_mm512_srli_epi32(luma, 24));
}

struct RowRgb16 {
    __m512i r, g, b;
};

// Each block's conversion terms for both of its pixels.
struct BlockTerms16 {
    __m512i rv, guv, bu;
};

// Overlay channel `ink` over `under` where `inked`, kept by `keep` / 255; `under` elsewhere.
CV_AVX512 inline __m512i over_avx512(__m512i under, __m512i ink, __m512i keep, __mmask16 inked) {
    return _mm512_mask_mov_epi32(under, inked,
                                 unit_clamp_avx512(_mm512_add_epi32(_mm512_slli_epi32(ink, 8), kept_avx512(under, keep))));
}

CV_AVX512 inline void blend_row16_avx512(const FixedTables& t, __m512i o, std::uint8_t* yrow, const BlockTerms16& c,
                                         __m128i r_shift, __m128i b_shift, __mmask16 inked, RowRgb16& out) {
    const __m512i byte = _mm512_set1_epi32(0xFF);
    const __m512i l = lookup16_avx512(t.luma, t.luma_line, t.lines,
                                      _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(yrow))));
    const __m512i keep = _mm512_sub_epi32(byte, _mm512_srli_epi32(o, 24));
    out.r = over_avx512(unit_clamp_avx512(_mm512_add_epi32(l, c.rv)), _mm512_and_si512(_mm512_srl_epi32(o, r_shift), byte), keep,
                        inked);
    out.g =
        over_avx512(unit_clamp_avx512(_mm512_sub_epi32(l, c.guv)), _mm512_and_si512(_mm512_srli_epi32(o, 8), byte), keep, inked);
    out.b = over_avx512(unit_clamp_avx512(_mm512_add_epi32(l, c.bu)), _mm512_and_si512(_mm512_srl_epi32(o, b_shift), byte), keep,
                        inked);
    _mm_mask_storeu_epi8(yrow, inked, luma16_avx512(t, out.r, out.g, out.b));
}

// A plate over sixteen pixels (see Plate): no clamps after the "over", every luma stored.
CV_AVX512 inline void blend_row16_plate_avx512(const FixedTables& t, __m512i pr, __m512i pg, __m512i pb, __m512i keep,
                                               std::uint8_t* yrow, const BlockTerms16& c, RowRgb16& out) {
    const __m512i l = lookup16_avx512(t.luma, t.luma_line, t.lines,
                                      _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(yrow))));
    out.r = _mm512_add_epi32(pr, kept_avx512(unit_clamp_avx512(_mm512_add_epi32(l, c.rv)), keep));
    out.g = _mm512_add_epi32(pg, kept_avx512(unit_clamp_avx512(_mm512_sub_epi32(l, c.guv)), keep));
    out.b = _mm512_add_epi32(pb, kept_avx512(unit_clamp_avx512(_mm512_add_epi32(l, c.bu)), keep));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yrow), luma16_avx512(t, out.r, out.g, out.b));
}

// The eight blocks' sums of a channel over both rows, each in the low half of its block's 64 bits.
CV_AVX512 inline __m512i block_sums_avx512(__m512i top, __m512i bottom) {
    const __m512i s = _mm512_add_epi32(top, bottom);
    return _mm512_add_epi32(s, _mm512_srli_epi64(s, 32));
}

// One chroma plane's eight samples from the blocks' sums.
CV_AVX512 inline __m128i chroma8_avx512(__m512i rs, __m512i gs, __m512i bs, std::int64_t wr, std::int64_t wg, std::int64_t wb) {
    __m512i c = _mm512_mul_epi32(rs, _mm512_set1_epi64(wr));
    c = _mm512_add_epi64(c, _mm512_mul_epi32(gs, _mm512_set1_epi64(wg)));
    c = _mm512_add_epi64(c, _mm512_mul_epi32(bs, _mm512_set1_epi64(wb)));
    // The offset makes every sum positive, so a logical shift serves.
    c = _mm512_add_epi64(c, _mm512_set1_epi64((std::int64_t{128} << 26) + (std::int64_t{1} << 25)));
    return _mm512_cvtusepi64_epi8(_mm512_srli_epi64(c, 26));
}

// Eight blocks' values, each for both of its pixels.
CV_AVX512 inline __m512i both_pixels_avx512(__m256i x) {
    return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7), _mm512_castsi256_si512(x));
}

// Chroma blocks [cx0, cx0 + 8 n) of one chroma row, eight at a time.
CV_AVX512 void blend_blocks_avx512(const FixedTables& t, const std::uint8_t* p0, const std::uint8_t* p1, std::uint8_t* y0,
                                   std::uint8_t* y1, std::uint8_t* ur, std::uint8_t* vr, bool bgra, std::size_t cx0,
                                   std::size_t n) {
    const unsigned r_at = bgra ? 16 : 0, b_at = bgra ? 0 : 16;
    const __m128i r_shift = _mm_cvtsi32_si128(static_cast<int>(r_at)), b_shift = _mm_cvtsi32_si128(static_cast<int>(b_at));
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i block_alpha = _mm512_set1_epi64(static_cast<long long>(0xFF000000FF000000ull));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t cx = cx0 + 8 * i, x = 2 * cx;
        const __m512i o0 = _mm512_loadu_si512(p0 + 4 * x);
        const __m512i o1 = _mm512_loadu_si512(p1 + 4 * x);
        const __mmask16 inked0 = _mm512_test_epi32_mask(o0, alpha), inked1 = _mm512_test_epi32_mask(o1, alpha);
        if ((inked0 | inked1) == 0) continue;
        const __m256i ui = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ur + cx)));
        const __m256i vi = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(vr + cx)));
        const BlockTerms16 c{both_pixels_avx512(lookup_avx2(t.r_from_v, t.r_from_v_line, t.lines, vi)),
                             both_pixels_avx512(_mm256_add_epi32(lookup_avx2(t.g_from_u, t.g_from_u_line, t.lines, ui),
                                                                 lookup_avx2(t.g_from_v, t.g_from_v_line, t.lines, vi))),
                             both_pixels_avx512(lookup_avx2(t.b_from_u, t.b_from_u_line, t.lines, ui))};
        RowRgb16 top, bottom;
        // All thirty-two pixels one colour: a plate.
        std::uint32_t one = 0;
        std::memcpy(&one, p0 + 4 * x, 4);
        const std::uint32_t pa = one >> 24, pr = (one >> r_at) & 0xFF, pb = (one >> b_at) & 0xFF, pg = (one >> 8) & 0xFF;
        const __m512i first = _mm512_set1_epi32(static_cast<int>(one));
        if (pa != 0 && std::max({pr, pg, pb}) <= pa &&
            (_mm512_cmpeq_epi32_mask(o0, first) & _mm512_cmpeq_epi32_mask(o1, first)) == 0xFFFF) {
            const __m512i r = _mm512_set1_epi32(static_cast<int>(pr << 8)), g = _mm512_set1_epi32(static_cast<int>(pg << 8)),
                          b = _mm512_set1_epi32(static_cast<int>(pb << 8)), keep = _mm512_set1_epi32(static_cast<int>(255 - pa));
            blend_row16_plate_avx512(t, r, g, b, keep, y0 + x, c, top);
            blend_row16_plate_avx512(t, r, g, b, keep, y1 + x, c, bottom);
            const __m512i rs = block_sums_avx512(top.r, bottom.r), gs = block_sums_avx512(top.g, bottom.g),
                          bs = block_sums_avx512(top.b, bottom.b);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(ur + cx), chroma8_avx512(rs, gs, bs, t.ur, t.ug, t.ub));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(vr + cx), chroma8_avx512(rs, gs, bs, t.vr, t.vg, t.vb));
            continue;
        }
        blend_row16_avx512(t, o0, y0 + x, c, r_shift, b_shift, inked0, top);
        blend_row16_avx512(t, o1, y1 + x, c, r_shift, b_shift, inked1, bottom);
        const __m512i rs = block_sums_avx512(top.r, bottom.r), gs = block_sums_avx512(top.g, bottom.g),
                      bs = block_sums_avx512(top.b, bottom.b);
        // A block is blended where any of its four pixels is inked.
        const __mmask16 blocks = _mm512_test_epi64_mask(_mm512_or_si512(o0, o1), block_alpha);
        _mm_mask_storeu_epi8(ur + cx, blocks, chroma8_avx512(rs, gs, bs, t.ur, t.ug, t.ub));
        _mm_mask_storeu_epi8(vr + cx, blocks, chroma8_avx512(rs, gs, bs, t.vr, t.vg, t.vb));
    }
}
// ---- thirty-two pixels at a time in 16-bit lanes: the same integers once more ----
// RGB in 1/256 of a step (0..kOne) fits 16 bits, so the "over" and the luma sums run on twice the
// pixels an instruction: each product is taken as its high and low halves and recombined exactly.
// The YUV to RGB step stays in 32 bits, where its sums may leave 0..kOne; the pack to 16 bits
// saturates below 0 and the clamp above is one minimum. The pack lays each 128-bit lane out as
// four pixels of the first sixteen, then the same four places of the second sixteen; every
// channel is packed alike, and the stores put the pixels and blocks back in order.

CV_AVX512 inline __m512i pack_unit_avx512(__m512i first, __m512i second) {
    return _mm512_min_epu16(_mm512_packus_epi32(first, second), _mm512_set1_epi16(static_cast<short>(kOne)));
}

// Byte permutes across two vectors (AVX-512 VBMI) pick one channel of thirty-two pixels at once.
#define CV_AVX512_VBMI [[gnu::target("avx2,avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi")]]

// Where each 16-bit lane's byte comes from for each channel, in the pack's order: 16-bit lane j
// (in 128-bit lane k = j / 8) holds pixel 4k + j % 4 of the first sixteen for j % 8 < 4, else of
// the second sixteen.
struct PackIndex {
    alignas(64) std::uint8_t at[4][64];
};
constexpr PackIndex pack_index() {
    PackIndex p{};
    for (int c = 0; c < 4; ++c)
        for (int j = 0; j < 32; ++j) {
            const int k = j / 8, w = j % 8;
            const int pixel = w < 4 ? 4 * k + w : 16 + 4 * k + (w - 4);
            p.at[c][2 * j] = static_cast<std::uint8_t>(4 * pixel + c);
        }
    return p;
}
constexpr PackIndex kPackIndex = pack_index();

// One overlay channel (its byte `at` / 8 of each pixel) of thirty-two pixels, in the pack's order.
CV_AVX512_VBMI inline __m512i channel_words_avx512(__m512i first, __m512i second, int at) {
    return _mm512_maskz_permutex2var_epi8(0x5555555555555555ull, first, _mm512_load_si512(kPackIndex.at[at / 8]), second);
}

// (under x keep + 127) / 255 for under <= kOne, keep <= 255. With the product 65536 hi + 256 lh
// + ll, 65536 = 255 x 257 + 1 and 256 = 255 + 1: it is 257 hi + lh + (hi + lh + ll + 127) / 255,
// and that last quotient (0 to 3) is ((hi + lh + ll + 128) x 257) >> 16.
CV_AVX512 inline __m512i kept_words_avx512(__m512i under, __m512i keep) {
    const __m512i hi = _mm512_mulhi_epu16(under, keep), lo = _mm512_mullo_epi16(under, keep);
    const __m512i lh = _mm512_srli_epi16(lo, 8);
    const __m512i s = _mm512_add_epi16(_mm512_add_epi16(hi, lh),
                                       _mm512_add_epi16(_mm512_and_si512(lo, _mm512_set1_epi16(0xFF)), _mm512_set1_epi16(128)));
    const __m512i q = _mm512_mulhi_epu16(s, _mm512_set1_epi16(257));
    return _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(hi, _mm512_set1_epi16(257)), lh), q);
}

// Overlay channel `ink` over `under` where `inked`: ink x 256 plus the kept part, clamped to kOne
// (both terms are at most kOne, so a saturating add and a minimum clamp it).
CV_AVX512 inline __m512i over_words_avx512(__m512i under, __m512i ink, __m512i keep, __mmask32 inked) {
    const __m512i sum = _mm512_adds_epu16(_mm512_slli_epi16(ink, 8), kept_words_avx512(under, keep));
    return _mm512_mask_mov_epi16(under, inked, _mm512_min_epu16(sum, _mm512_set1_epi16(static_cast<short>(kOne))));
}

// Thirty-two pixels' luma bytes, in the pack's order: (kr r + kg g + kb b + (16 << 24) + 2^23) >> 24
// from the products' high halves and the carries out of their low halves (the offset's low half
// is zero); the high sum stays below 2^16 since the weights add up to less than one.
CV_AVX512 inline __m256i luma_words_avx512(const FixedTables& t, __m512i r, __m512i g, __m512i b) {
    const __m512i kr = _mm512_set1_epi16(static_cast<short>(t.kr)), kg = _mm512_set1_epi16(static_cast<short>(t.kg)),
                  kb = _mm512_set1_epi16(static_cast<short>(t.kb)), one = _mm512_set1_epi16(1);
    const __m512i lr = _mm512_mullo_epi16(r, kr), lg = _mm512_mullo_epi16(g, kg), lb = _mm512_mullo_epi16(b, kb);
    __m512i h = _mm512_add_epi16(_mm512_add_epi16(_mm512_mulhi_epu16(r, kr), _mm512_mulhi_epu16(g, kg)),
                                 _mm512_add_epi16(_mm512_mulhi_epu16(b, kb), _mm512_set1_epi16(0x1080)));
    const __m512i s1 = _mm512_add_epi16(lr, lg);
    h = _mm512_mask_add_epi16(h, _mm512_cmplt_epu16_mask(s1, lr), h, one);
    const __m512i s2 = _mm512_add_epi16(s1, lb);
    h = _mm512_mask_add_epi16(h, _mm512_cmplt_epu16_mask(s2, s1), h, one);
    return _mm512_cvtepi16_epi8(_mm512_srli_epi16(h, 8));
}

struct RowWords {
    __m512i r, g, b;
};

// Each block's conversion terms for both of its pixels, the first and second sixteen pixels.
struct BlockTerms32 {
    __m512i rv[2], guv[2], bu[2];
};

// `span`: the pixels of the row inside the blend's columns, the only luma read.
CV_AVX512_VBMI [[gnu::always_inline]] inline void blend_row32_avx512(const FixedTables& t, __m512i o_first, __m512i o_second, std::uint8_t* yrow,
                                         const BlockTerms32& c, int r_at, int b_at, __mmask32 inked_in_order, __mmask32 span,
                                         RowWords& out) {
    const __m256i y32 =
        span == ~__mmask32{0} ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yrow)) : _mm256_maskz_loadu_epi8(span, yrow);
    const __m512i l0 = lookup16_avx512(t.luma, t.luma_line, t.lines, _mm512_cvtepu8_epi32(_mm256_castsi256_si128(y32)));
    const __m512i l1 = lookup16_avx512(t.luma, t.luma_line, t.lines, _mm512_cvtepu8_epi32(_mm256_extracti128_si256(y32, 1)));
    const __m512i r = pack_unit_avx512(_mm512_add_epi32(l0, c.rv[0]), _mm512_add_epi32(l1, c.rv[1]));
    const __m512i g = pack_unit_avx512(_mm512_sub_epi32(l0, c.guv[0]), _mm512_sub_epi32(l1, c.guv[1]));
    const __m512i b = pack_unit_avx512(_mm512_add_epi32(l0, c.bu[0]), _mm512_add_epi32(l1, c.bu[1]));
    const __m512i a = channel_words_avx512(o_first, o_second, 24);
    const __m512i keep = _mm512_sub_epi16(_mm512_set1_epi16(255), a);
    const __mmask32 inked = _mm512_test_epi16_mask(a, a);
    out.r = over_words_avx512(r, channel_words_avx512(o_first, o_second, r_at), keep, inked);
    out.g = over_words_avx512(g, channel_words_avx512(o_first, o_second, 8), keep, inked);
    out.b = over_words_avx512(b, channel_words_avx512(o_first, o_second, b_at), keep, inked);
    // Four-pixel groups come as first, second, first, second...: back in order.
    const __m256i luma = _mm256_permutevar8x32_epi32(luma_words_avx512(t, out.r, out.g, out.b),
                                                     _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    _mm256_mask_storeu_epi8(yrow, inked_in_order, luma);
}

// A channel's sixteen block sums over both rows, in 32-bit lanes: adjacent pixels share a lane
// pair in the pack's order, so lane 4k + d holds block 2k + d for d < 2, else block 6 + 2k + d.
CV_AVX512 inline __m512i block_sums_words_avx512(__m512i top, __m512i bottom) {
    const __m512i low = _mm512_set1_epi32(0xFFFF);
    return _mm512_add_epi32(_mm512_add_epi32(_mm512_and_si512(top, low), _mm512_srli_epi32(top, 16)),
                            _mm512_add_epi32(_mm512_and_si512(bottom, low), _mm512_srli_epi32(bottom, 16)));
}

// One chroma plane's sixteen samples, in block order.
CV_AVX512 inline __m128i chroma16_avx512(__m512i rs, __m512i gs, __m512i bs, std::int64_t wr, std::int64_t wg,
                                         std::int64_t wb) {
    const __m128i even = chroma8_avx512(rs, gs, bs, wr, wg, wb);
    const __m128i odd = chroma8_avx512(_mm512_srli_epi64(rs, 32), _mm512_srli_epi64(gs, 32), _mm512_srli_epi64(bs, 32), wr, wg, wb);
    return _mm_shuffle_epi8(_mm_unpacklo_epi8(even, odd), _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15));
}

// Chroma blocks [cx0, cx1) of one chroma row, sixteen at a time. The last few are read through
// masks, nothing past cx1 read or written: their overlay beyond the blocks comes in clear, so
// nothing there is stored. Whole groups load without masks: a masked load that misses the cache
// waited longer in an export, where the picture and overlay are seldom in it.
CV_AVX512_VBMI void blend_blocks_words_avx512(const FixedTables& t, const std::uint8_t* p0, const std::uint8_t* p1, std::uint8_t* y0,
                                         std::uint8_t* y1, std::uint8_t* ur, std::uint8_t* vr, bool bgra, std::size_t cx0,
                                         std::size_t cx1) {
    const int r_at = bgra ? 16 : 0, b_at = bgra ? 0 : 16;
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i block_alpha = _mm512_set1_epi64(static_cast<long long>(0xFF000000FF000000ull));
    const __m512i first_dup = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    const __m512i second_dup = _mm512_setr_epi32(8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15);
    for (std::size_t cx = cx0; cx < cx1; cx += 16) {
        const std::size_t x = 2 * cx, left = std::min<std::size_t>(16, cx1 - cx);
        const auto block_span = static_cast<__mmask16>((1u << left) - 1);
        const auto span = static_cast<__mmask32>(left == 16 ? ~0u : (1u << (2 * left)) - 1);
        const auto span_first = static_cast<__mmask16>(span), span_second = static_cast<__mmask16>(span >> 16);
        const bool whole = left == 16;
        const __m512i o0a = whole ? _mm512_loadu_si512(p0 + 4 * x) : _mm512_maskz_loadu_epi32(span_first, p0 + 4 * x);
        const __m512i o0b = whole ? _mm512_loadu_si512(p0 + 4 * x + 64) : _mm512_maskz_loadu_epi32(span_second, p0 + 4 * x + 64);
        const __m512i o1a = whole ? _mm512_loadu_si512(p1 + 4 * x) : _mm512_maskz_loadu_epi32(span_first, p1 + 4 * x);
        const __m512i o1b = whole ? _mm512_loadu_si512(p1 + 4 * x + 64) : _mm512_maskz_loadu_epi32(span_second, p1 + 4 * x + 64);
        const auto inked0 = static_cast<__mmask32>(_mm512_test_epi32_mask(o0a, alpha) |
                                                   (static_cast<std::uint32_t>(_mm512_test_epi32_mask(o0b, alpha)) << 16));
        const auto inked1 = static_cast<__mmask32>(_mm512_test_epi32_mask(o1a, alpha) |
                                                   (static_cast<std::uint32_t>(_mm512_test_epi32_mask(o1b, alpha)) << 16));
        if ((inked0 | inked1) == 0) continue;
        const __m512i ui = _mm512_cvtepu8_epi32(whole ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(ur + cx))
                                                      : _mm_maskz_loadu_epi8(block_span, ur + cx));
        const __m512i vi = _mm512_cvtepu8_epi32(whole ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(vr + cx))
                                                      : _mm_maskz_loadu_epi8(block_span, vr + cx));
        const __m512i rv = lookup16_avx512(t.r_from_v, t.r_from_v_line, t.lines, vi);
        const __m512i guv = _mm512_add_epi32(lookup16_avx512(t.g_from_u, t.g_from_u_line, t.lines, ui),
                                             lookup16_avx512(t.g_from_v, t.g_from_v_line, t.lines, vi));
        const __m512i bu = lookup16_avx512(t.b_from_u, t.b_from_u_line, t.lines, ui);
        const BlockTerms32 c{{_mm512_permutexvar_epi32(first_dup, rv), _mm512_permutexvar_epi32(second_dup, rv)},
                             {_mm512_permutexvar_epi32(first_dup, guv), _mm512_permutexvar_epi32(second_dup, guv)},
                             {_mm512_permutexvar_epi32(first_dup, bu), _mm512_permutexvar_epi32(second_dup, bu)}};
        RowWords top, bottom;
        blend_row32_avx512(t, o0a, o0b, y0 + x, c, r_at, b_at, inked0, span, top);
        blend_row32_avx512(t, o1a, o1b, y1 + x, c, r_at, b_at, inked1, span, bottom);
        const __m512i rs = block_sums_words_avx512(top.r, bottom.r), gs = block_sums_words_avx512(top.g, bottom.g),
                      bs = block_sums_words_avx512(top.b, bottom.b);
        // A block is blended where any of its four pixels is inked.
        const auto blocks = static_cast<__mmask16>(
            _mm512_test_epi64_mask(_mm512_or_si512(o0a, o1a), block_alpha) |
            (static_cast<unsigned>(_mm512_test_epi64_mask(_mm512_or_si512(o0b, o1b), block_alpha)) << 8));
        _mm_mask_storeu_epi8(ur + cx, blocks, chroma16_avx512(rs, gs, bs, t.ur, t.ug, t.ub));
        _mm_mask_storeu_epi8(vr + cx, blocks, chroma16_avx512(rs, gs, bs, t.vr, t.vg, t.vb));
    }
}
#pragma GCC diagnostic pop
#undef CV_AVX512_VBMI
#undef CV_AVX512

// Asks for the cache lines of [from, from + bytes) ahead of their use.
inline void prefetch(const std::uint8_t* from, std::size_t bytes) {
    const auto end = reinterpret_cast<std::uintptr_t>(from) + bytes;
    for (auto a = reinterpret_cast<std::uintptr_t>(from) & ~std::uintptr_t{63}; a < end; a += 64)
        _mm_prefetch(reinterpret_cast<const char*>(a), _MM_HINT_T0);
}

// Chroma columns [cx0, cx1) of chroma rows [cy0, cy1).
// With `wipe` (the overlay's own memory), each pair of overlay rows is made transparent once blended.
void blend_rows_fixed(const FixedTables& t, const SdrPlaneRefs& p, std::size_t width, const std::uint8_t* px, bool bgra,
                      std::size_t cy0, std::size_t cy1, std::size_t cx0, std::size_t cx1, Lanes lanes,
                      std::uint8_t* wipe = nullptr) {
    const std::size_t row_bytes = width * 4;
    const int ri = bgra ? 2 : 0, bi = bgra ? 0 : 2;
    // Eight pixels of both rows at a time are tested for ink before any block is looked at.
    constexpr std::uint64_t kAlpha = 0xFF000000FF000000ull;
    const auto inked = [](const std::uint8_t* a, const std::uint8_t* b) {
        std::uint64_t w[8];
        std::memcpy(w, a, 32);
        std::memcpy(w + 4, b, 32);
        return ((w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) & kAlpha) != 0;
    };
    // The blocks of two overlay rows over two luma rows, into one chroma row.
    const auto blend_pair = [&](const std::uint8_t* p0, const std::uint8_t* p1, std::uint8_t* y0, std::uint8_t* y1,
                                std::uint8_t* ur, std::uint8_t* vr) {
        std::size_t first = cx0;
        if (lanes == Lanes::ThirtyTwo && t.word_weights) {
            blend_blocks_words_avx512(t, p0, p1, y0, y1, ur, vr, bgra, first, cx1);
            first = cx1;
        }
        if (lanes == Lanes::Sixteen || lanes == Lanes::ThirtyTwo) {
            const std::size_t n = (cx1 - first) / 8;
            blend_blocks_avx512(t, p0, p1, y0, y1, ur, vr, bgra, first, n);
            first += 8 * n;
        }
        if (lanes != Lanes::Scalar) {
            const std::size_t n = (cx1 - first) / 4;
            blend_blocks_avx2(t, p0, p1, y0, y1, ur, vr, bgra, first, n);
            first += 4 * n;
        }
        for (std::size_t cx = first; cx < cx1; ++cx) {
            const std::size_t x = 2 * cx;
            if ((cx - first) % 4 == 0 && cx + 4 <= cx1 && !inked(p0 + 4 * x, p1 + 4 * x)) {
                cx += 3;
                continue;
            }
            const std::uint8_t* q[4] = {p0 + 4 * x, p0 + 4 * x + 4, p1 + 4 * x, p1 + 4 * x + 4};
            if ((q[0][3] | q[1][3] | q[2][3] | q[3][3]) == 0) continue;
            std::uint8_t* yp[4] = {y0 + x, y0 + x + 1, y1 + x, y1 + x + 1};
            const std::int32_t rv = t.r_from_v[vr[cx]];
            const std::int32_t guv = t.g_from_u[ur[cx]] + t.g_from_v[vr[cx]];
            const std::int32_t bu = t.b_from_u[ur[cx]];
            std::int64_t rs = 0, gs = 0, bs = 0;
            for (int k = 0; k < 4; ++k) {
                const std::int32_t l = t.luma[*yp[k]];
                std::int32_t r = unit_clamp(l + rv), g = unit_clamp(l - guv), b = unit_clamp(l + bu);
                const std::int32_t a = q[k][3];
                if (a != 0) {
                    const std::int32_t keep = 255 - a;
                    r = unit_clamp(q[k][ri] * 256 + (r * keep + 127) / 255);
                    g = unit_clamp(q[k][1] * 256 + (g * keep + 127) / 255);
                    b = unit_clamp(q[k][bi] * 256 + (b * keep + 127) / 255);
                    *yp[k] = fixed_byte(t.kr * r + t.kg * g + t.kb * b, 16, 24);
                }
                rs += r, gs += g, bs += b;
            }
            // The four pixels' mean: 2 more bits of shift.
            ur[cx] = fixed_byte(t.ur * rs + t.ug * gs + t.ub * bs, 128, 26);
            vr[cx] = fixed_byte(t.vr * rs + t.vg * gs + t.vb * bs, 128, 26);
        }
    };
    // 4:2:2: each row is its own chroma row. It is blended as both rows of a pair over its own
    // luma, the second into a copy that is dropped: each chroma sample is then the mean of the
    // row's two pixels in the same integers as a 2 x 2 block's.
    thread_local std::vector<std::uint8_t> spare;
    if (p.full_height_chroma && spare.size() < width + 64) spare.assign(width + 64, 0);
    const auto blend_row = [&](std::size_t row) {
        const std::uint8_t* pr = px + row * row_bytes;
        std::uint8_t* yr = p.y + row * p.y_stride;
        std::memcpy(spare.data() + 2 * cx0, yr + 2 * cx0, 2 * (cx1 - cx0));
        blend_pair(pr, pr, yr, spare.data(), p.u + row * p.u_stride, p.v + row * p.v_stride);
    };
    for (std::size_t cy = cy0; cy < cy1; ++cy) {
        const std::uint8_t* p0 = px + (2 * cy) * row_bytes;
        const std::uint8_t* p1 = p0 + row_bytes;
        // The decoded picture comes from other cores and the overlay is larger than this core's
        // cache: a box's rows are short runs the hardware does not fetch ahead of, so each row's
        // first loads waited on memory. The next row's lines are asked for while this one blends.
        if (cy + 1 < cy1) {
            const std::size_t n = cy + 1, span = cx1 - cx0;
            prefetch(p0 + 2 * row_bytes + 8 * cx0, 8 * span);
            prefetch(p1 + 2 * row_bytes + 8 * cx0, 8 * span);
            prefetch(p.y + 2 * n * p.y_stride + 2 * cx0, 2 * span);
            prefetch(p.y + (2 * n + 1) * p.y_stride + 2 * cx0, 2 * span);
            const std::size_t c = p.full_height_chroma ? 2 * n : n;
            prefetch(p.u + c * p.u_stride + cx0, span);
            prefetch(p.v + c * p.v_stride + cx0, span);
        }
        if (p.full_height_chroma) {
            blend_row(2 * cy);
            blend_row(2 * cy + 1);
        } else {
            std::uint8_t* y0 = p.y + (2 * cy) * p.y_stride;
            blend_pair(p0, p1, y0, y0 + p.y_stride, p.u + cy * p.u_stride, p.v + cy * p.v_stride);
        }
        // Wiped while this core still holds the rows just read: a clear before the next drawing
        // would fetch them all again.
        if (wipe) {
            std::uint8_t* w0 = wipe + (2 * cy) * row_bytes + 8 * cx0;
            std::memset(w0, 0, 8 * (cx1 - cx0));
            std::memset(w0 + row_bytes, 0, 8 * (cx1 - cx0));
        }
    }
}

}  // namespace

Status blend_overlay_sdr_fixed(const SdrPlaneRefs& planes, std::size_t width, std::size_t height, const OverlayPixels& overlay,
                               ColorMatrix matrix, std::size_t first_row, std::size_t end_row, BlendInstructions instructions) {
    if (width == 0 || height == 0) return fail("invalid zero-sized SDR frame");
    if (width % 2 != 0 || height % 2 != 0)
        return fail(fmt::format("SDR CPU blend requires even dimensions, got {}x{}", width, height));
    if (overlay.width != width || overlay.height != height)
        return fail(
            fmt::format("overlay size {}x{} does not match frame size {}x{}", overlay.width, overlay.height, width, height));
    const std::size_t cw = width / 2, ch = height / 2;
    if (planes.y_stride < width || planes.u_stride < cw || planes.v_stride < cw)
        return fail(fmt::format("invalid SDR strides y={} u={} v={} for {}x{}", planes.y_stride, planes.u_stride, planes.v_stride,
                                width, height));
    const std::size_t chroma_rows = planes.full_height_chroma ? height : ch;
    const std::size_t y_need = width + planes.y_stride * (height - 1);
    const std::size_t u_need = cw + planes.u_stride * (chroma_rows - 1);
    const std::size_t v_need = cw + planes.v_stride * (chroma_rows - 1);
    if (!planes.y || !planes.u || !planes.v || planes.y_length < y_need || planes.u_length < u_need || planes.v_length < v_need)
        return fail(fmt::format("insufficient SDR plane data: y {}/{}, u {}/{}, v {}/{}", planes.y_length, y_need,
                                planes.u_length, u_need, planes.v_length, v_need));
    if (!overlay.data || overlay.length < width * height * 4)
        return fail(fmt::format("overlay holds {} bytes, needs {} for {}x{}", overlay.data ? overlay.length : 0,
                                width * height * 4, width, height));
    const std::size_t cy0 = std::min(ch, first_row / 2);
    const std::size_t cy1 = std::min(ch, end_row == SIZE_MAX ? ch : (end_row + 1) / 2);
    if (cy0 < cy1)
        blend_rows_fixed(tables_for(matrix), planes, width, overlay.data, overlay.order == OverlayByteOrder::Bgra, cy0, cy1, 0,
                         cw, lanes_for(instructions));
    return ok();
}

namespace {

Status blend_in_boxes(const SdrPlaneRefs& planes, std::size_t width, std::size_t height, const OverlayPixels& overlay,
                      ColorMatrix matrix, std::span<const OverlayBox> boxes, BlendInstructions instructions,
                      std::uint8_t* wipe) {
    // The checks of the whole-frame form, with nothing to blend.
    if (Status s = blend_overlay_sdr_fixed(planes, width, height, overlay, matrix, 0, 0); !s) return s;
    const std::size_t cw = width / 2, ch = height / 2;
    // In chroma units: a box's 2 x 2 blocks.
    struct Span {
        std::size_t x0, x1;
    };
    std::vector<OverlayBox> cboxes;
    for (const auto& b : boxes) {
        const OverlayBox c{std::min(cw, b.x0 / 2), std::min(ch, b.y0 / 2), std::min(cw, (b.x1 + 1) / 2),
                           std::min(ch, (b.y1 + 1) / 2)};
        if (c.x0 < c.x1 && c.y0 < c.y1) cboxes.push_back(c);
    }
    if (cboxes.empty()) return ok();
    const FixedTables& t = tables_for(matrix);
    const bool bgra = overlay.order == OverlayByteOrder::Bgra;
    const Lanes lanes = lanes_for(instructions);
    // Row bands where the same boxes are present; within one, the boxes' columns merged so that
    // overlapping boxes blend each block once.
    std::vector<std::size_t> edges;
    for (const auto& c : cboxes) edges.push_back(c.y0), edges.push_back(c.y1);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Span> spans;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const std::size_t y0 = edges[e], y1 = edges[e + 1];
        spans.clear();
        for (const auto& c : cboxes)
            if (c.y0 <= y0 && c.y1 >= y1) spans.push_back({c.x0, c.x1});
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
        for (std::size_t i = 0; i < spans.size();) {
            Span m = spans[i++];
            while (i < spans.size() && spans[i].x0 <= m.x1) m.x1 = std::max(m.x1, spans[i++].x1);
            blend_rows_fixed(t, planes, width, overlay.data, bgra, y0, y1, m.x0, m.x1, lanes, wipe);
        }
    }
    return ok();
}

}  // namespace

Status blend_overlay_sdr_fixed_in(const SdrPlaneRefs& planes, std::size_t width, std::size_t height, const OverlayPixels& overlay,
                                  ColorMatrix matrix, std::span<const OverlayBox> boxes, BlendInstructions instructions) {
    return blend_in_boxes(planes, width, height, overlay, matrix, boxes, instructions, nullptr);
}

Status blend_overlay_sdr_fixed_in_wiping(const SdrPlaneRefs& planes, std::size_t width, std::size_t height,
                                         std::uint8_t* pixels, const OverlayPixels& overlay, ColorMatrix matrix,
                                         std::span<const OverlayBox> boxes, BlendInstructions instructions) {
    if (!pixels || pixels != overlay.data) return fail("the overlay to wipe is not the overlay blended");
    return blend_in_boxes(planes, width, height, overlay, matrix, boxes, instructions, pixels);
}

Result<SdrPlanes> blend_overlay_sdr(std::vector<std::uint8_t> y, std::vector<std::uint8_t> u, std::vector<std::uint8_t> v,
                                    std::size_t y_stride, std::size_t u_stride, std::size_t v_stride, std::size_t width,
                                    std::size_t height, const OverlayPixels& overlay, ColorMatrix matrix,
                                    bool full_height_chroma) {
    if (width == 0 || height == 0) return fail("invalid zero-sized SDR frame");
    if (width % 2 != 0 || height % 2 != 0)
        return fail(fmt::format("SDR CPU blend requires even dimensions, got {}x{}", width, height));
    if (overlay.width != width || overlay.height != height)
        return fail(
            fmt::format("overlay size {}x{} does not match frame size {}x{}", overlay.width, overlay.height, width, height));
    const std::size_t cw = width / 2, ch = height / 2;
    if (y_stride < width || u_stride < cw || v_stride < cw)
        return fail(fmt::format("invalid SDR strides y={} u={} v={} for {}x{}", y_stride, u_stride, v_stride, width, height));
    const std::size_t chroma_rows = full_height_chroma ? height : ch;
    const std::size_t y_need = width + y_stride * (height - 1);
    const std::size_t u_need = cw + u_stride * (chroma_rows - 1);
    const std::size_t v_need = cw + v_stride * (chroma_rows - 1);
    if (y.size() < y_need || u.size() < u_need || v.size() < v_need)
        return fail(fmt::format("insufficient SDR plane data: y {}/{}, u {}/{}, v {}/{}", y.size(), y_need, u.size(), u_need,
                                v.size(), v_need));
    const std::size_t overlay_need = width * height * 4;
    if (!overlay.data || overlay.length < overlay_need)
        return fail(fmt::format("overlay holds {} bytes, needs {} for {}x{}", overlay.data ? overlay.length : 0, overlay_need,
                                width, height));

    const auto c = coefficients(matrix);
    const BlendJob job{&c,
                       y.data(),
                       u.data(),
                       v.data(),
                       y_stride,
                       u_stride,
                       v_stride,
                       width,
                       overlay.data,
                       overlay.order == OverlayByteOrder::Bgra,
                       full_height_chroma};
    // Row pairs are independent: a few bands in parallel for frames worth the threads.
    const std::size_t hw = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    const std::size_t bands = std::min<std::size_t>({4, hw, std::max<std::size_t>(1, ch / 64)});
    if (bands <= 1) {
        blend_rows(job, 0, ch);
    } else {
        std::vector<std::thread> workers;
        workers.reserve(bands - 1);
        const std::size_t step = (ch + bands - 1) / bands;
        for (std::size_t b = 1; b < bands; ++b) {
            const std::size_t lo = std::min(ch, b * step), hi = std::min(ch, (b + 1) * step);
            workers.emplace_back([&job, lo, hi] {
                prepare_current_thread("export-blend");
                blend_rows(job, lo, hi);
            });
        }
        blend_rows(job, 0, std::min(ch, step));
        for (auto& t : workers) t.join();
    }
    return SdrPlanes{std::move(y), std::move(u), std::move(v)};
}

}  // namespace corvanta::compositor::headless
