#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <optional>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "panoweld/nv12/lens_reads.h"
#include "panoweld/nv12/map_parts.h"
#include "panoweld/nv12/stitch_map.h"

namespace panoweld::nv12 {

namespace {

using Cell = StitchGrid::Cell;
// A lens is out of sight of a quad when every corner lies beyond its largest angle by 2 degrees
// more than the corners' angles spread: inside, the angle cannot come back within sight.
constexpr double kSightMargin = 0.035;

// The grid's bands, one task each: enough to keep every core busy on a frame's few dozen cell rows
// (a band's cells, their kinds, marks and plans cost about the same, wherever the view looks).
constexpr std::size_t kGridTasks = 64;

void place_nodes(std::vector<std::uint32_t>& nodes, std::uint32_t size, std::uint32_t step) {
    nodes.clear();
    for (std::uint32_t i = 0;; i += step) {
        nodes.push_back(std::min(i, size - 1));
        if (i >= size - 1) break;
    }
    if (nodes.size() < 2) nodes.push_back(nodes.back());
}

// The cell of a pixel-index position along one axis and the fraction across it.
std::pair<std::size_t, double> locate(const std::vector<std::uint32_t>& nodes, std::uint32_t step, double x) {
    const std::size_t cells = nodes.size() - 1;
    std::size_t i = std::min(static_cast<std::size_t>(std::max(0.0, x) / step), cells - 1);
    while (i + 1 < cells && x >= nodes[i + 1]) ++i;
    const double span = double(nodes[i + 1]) - double(nodes[i]);
    return {i, span > 0 ? (x - nodes[i]) / span : 0.0};
}

// The first sample index at or past pixel-index position `x` of samples x_first + k * x_step.
std::uint32_t first_sample_at(double x, double x_first, double x_step, std::uint32_t count) {
    const double k = std::ceil((x - x_first) / x_step);
    return static_cast<std::uint32_t>(std::clamp(k, 0.0, double(count)));
}

std::array<double, 2> max_angles(const rig::StitchParams& p) {
    return {std::acos(std::clamp(double(p.lens_a.b[3]), -1.0, 1.0)), std::acos(std::clamp(double(p.lens_b.b[3]), -1.0, 1.0))};
}

const LensHit& hit_of(const PointHits& h, int lens) { return lens ? h.b : h.a; }

// Where a plane's samples sit, per plane kind (0 luma, 1 chroma): luma ones on pixel centres,
// chroma ones between each pair of them, rows as columns (sample k at pixel-index position
// x_first + k * x_step). `scale` takes lens-local positions to the plane's texels; the plane's
// rows of samples and its lens side are the picture's divided by `subsampling`.
struct PlaneSamples {
    double x_first, x_step, scale;
    std::uint32_t subsampling;
};
constexpr std::array<PlaneSamples, 2> kPlaneSamples{{{0.0, 1.0, 1.0, 1}, {0.5, 2.0, 0.5, 2}}};

// Along one run of samples in a cell, each lens's read position (padded texels of the plane,
// scaled), its margin to the largest angle the lens sees, and the seam weight's ramp, as
// value + step * k in floats: the scalar and the vector code compute the same taps.
struct Line {
    float px = 0, dpx = 0, py = 0, dpy = 0, sight = 0, dsight = 0;
};
struct Run {
    std::array<Line, 2> lens;
    float ramp = 0, dramp = 0;  // (angle B - angle A + band / 2) / band
    float unused[2] = {0, 0};
    std::array<bool, 2> on{false, false};
};
using RunPlan = StitchGrid::RunPlan;
static_assert(offsetof(Run, lens) == 0 && offsetof(Run, on) == sizeof(float) * std::tuple_size_v<decltype(RunPlan::at)>,
              "a plan's values are the run's floats in order");

// A run's floats from its plan on the row `ty` of the way down its quad.
[[gnu::target("avx2")]] void evaluate_avx2(const RunPlan& p, double ty, float* out) {
    const __m256d t = _mm256_set1_pd(ty);
    for (int q = 0; q < 16; q += 4) {
        const __m256d v = _mm256_add_pd(_mm256_loadu_pd(&p.at[q]), _mm256_mul_pd(_mm256_loadu_pd(&p.down[q]), t));
        _mm_storeu_ps(out + q, _mm256_cvtpd_ps(v));
    }
}

void evaluate_scalar(const RunPlan& p, double ty, float* out) {
    for (int q = 0; q < 16; ++q) out[q] = static_cast<float>(p.at[q] + p.down[q] * ty);
}

struct GridPlane {
    float side;  // texels a row
    std::int32_t side_i, pitch, plane;
};

inline Tap tap_at(float px, float py, std::uint8_t lens, int weight, const GridPlane& pl) {
    px = std::min(std::max(px, 0.0f), pl.side);
    py = std::min(std::max(py, 0.0f), pl.side);
    int x0 = static_cast<int>(px), y0 = static_cast<int>(py);
    int fx = static_cast<int>((px - float(x0)) * 256.0f + 0.5f), fy = static_cast<int>((py - float(y0)) * 256.0f + 0.5f);
    if (fx == 256) fx = 0, ++x0;
    if (fy == 256) fy = 0, ++y0;
    if (x0 > pl.side_i) x0 = pl.side_i, fx = 0;
    if (y0 > pl.side_i) y0 = pl.side_i, fy = 0;
    Tap t;
    t.offset = static_cast<std::uint32_t>(lens * pl.plane + y0 * pl.pitch + x0);
    t.fx = static_cast<std::uint8_t>(fx);
    t.fy = static_cast<std::uint8_t>(fy);
    t.lens = lens;
    t.weight = static_cast<std::uint8_t>(weight);
    return t;
}

void run_scalar(const Run& r, const GridPlane& pl, std::uint32_t k_begin, std::uint32_t k_end, Tap* first, Tap* second) {
    const float low = 0.5f, high = pl.side + 0.5f;
    for (std::uint32_t k = k_begin; k < k_end; ++k) {
        const float kf = float(k);
        std::array<bool, 2> in{false, false};
        std::array<float, 2> px{}, py{};
        for (int lens = 0; lens < 2; ++lens) {
            if (!r.on[lens]) continue;
            const Line& l = r.lens[lens];
            px[lens] = l.px + l.dpx * kf;
            py[lens] = l.py + l.dpy * kf;
            const float sight = l.sight + l.dsight * kf;
            in[lens] = sight >= 0.0f && px[lens] >= low && px[lens] < high && py[lens] >= low && py[lens] < high;
        }
        second[k] = Tap{};
        if (in[0] && in[1]) {
            const float t = std::min(std::max(r.ramp + r.dramp * kf, 0.0f), 1.0f);
            const int wa = static_cast<int>(t * t * (3.0f - 2.0f * t) * 255.0f + 0.5f);
            if (wa >= 255) {
                first[k] = tap_at(px[0], py[0], 0, 255, pl);
            } else if (wa <= 0) {
                first[k] = tap_at(px[1], py[1], 1, 255, pl);
            } else {
                first[k] = tap_at(px[0], py[0], 0, wa, pl);
                second[k] = tap_at(px[1], py[1], 1, 255 - wa, pl);
            }
        } else if (in[0] || in[1]) {
            const std::uint8_t lens = in[0] ? 0 : 1;
            first[k] = tap_at(px[lens], py[lens], lens, 255, pl);
        } else {
            first[k] = Tap{};
        }
    }
}

// One axis of eight positions: the texel left of (or above) each and the fraction past it.
[[gnu::target("avx2")]] inline void axis8(__m256 p, const GridPlane& pl, __m256i& i0, __m256i& f) {
    const __m256i side_i = _mm256_set1_epi32(pl.side_i);
    p = _mm256_min_ps(_mm256_max_ps(p, _mm256_setzero_ps()), _mm256_set1_ps(pl.side));
    i0 = _mm256_cvttps_epi32(p);
    f = _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(p, _mm256_cvtepi32_ps(i0)), _mm256_set1_ps(256.0f)), _mm256_set1_ps(0.5f)));
    const __m256i wrap = _mm256_cmpeq_epi32(f, _mm256_set1_epi32(256));
    f = _mm256_andnot_si256(wrap, f);
    i0 = _mm256_sub_epi32(i0, wrap);
    const __m256i past = _mm256_cmpgt_epi32(i0, side_i);
    i0 = _mm256_blendv_epi8(i0, side_i, past);
    f = _mm256_andnot_si256(past, f);
}

// axis8 of positions within 0 ... side - 1 (nothing to clamp) on a plane of at most
// kExactSide texels a row: for such a float p both p * 256 + 0.5 and (p - trunc p) * 256 + 0.5
// are exact, so one truncation gives the texel and the fraction, carried over to the next texel
// where it rounds to 256.
constexpr float kExactSide = 16384;
[[gnu::target("avx2")]] inline void axis8_inside(__m256 p, __m256i& i0, __m256i& f) {
    const __m256i q = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(p, _mm256_set1_ps(256.0f)), _mm256_set1_ps(0.5f)));
    i0 = _mm256_srli_epi32(q, 8);
    f = _mm256_and_si256(q, _mm256_set1_epi32(0xFF));
}

// Eight taps' offsets and (fx | fy << 8) words from eight positions, as tap_at makes them.
[[gnu::target("avx2")]] inline void taps8(__m256 px, __m256 py, const GridPlane& pl, __m256i lens, __m256i& offset,
                                          __m256i& fxy) {
    __m256i x0, y0, fx, fy;
    axis8(px, pl, x0, fx);
    axis8(py, pl, y0, fy);
    offset = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(lens, _mm256_set1_epi32(pl.plane)),
                                               _mm256_mullo_epi32(y0, _mm256_set1_epi32(pl.pitch))),
                              x0);
    fxy = _mm256_or_si256(fx, _mm256_slli_epi32(fy, 8));
}

[[gnu::target("avx2")]] inline void store_taps(Tap* out, __m256i offset, __m256i meta) {
    const __m256i lo = _mm256_unpacklo_epi32(offset, meta), hi = _mm256_unpackhi_epi32(offset, meta);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4), _mm256_permute2x128_si256(lo, hi, 0x31));
}

// Sample k of a run lies well within what the lens sees and within its plane, away from the
// clamps (its float value is computed as the vector code computes it; a run is linear, so both
// ends inside put every sample inside, the margins covering the rounding).
inline bool well_inside(const Line& l, const GridPlane& pl, std::uint32_t k) {
    constexpr float margin = 1.0f / 64, sight_margin = 1e-4f;
    const float kf = float(k), px = l.px + l.dpx * kf, py = l.py + l.dpy * kf;
    return l.sight + l.dsight * kf >= sight_margin && px >= 0.5f + margin && px <= pl.side - margin && py >= 0.5f + margin &&
           py <= pl.side - margin;
}

// Samples k ... k + 7 of a run of one lens whose every sample is well inside: their padded
// offsets and fractions (run_avx2's without its clamps and masks).
[[gnu::target("avx2")]] inline void inside_reads8(const Line& l, int lens, const GridPlane& pl, std::uint32_t k, __m256i& off,
                                                  __m256i& fx, __m256i& fy) {
    const __m256 kf = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(int(k)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    __m256i x0, y0;
    axis8_inside(_mm256_add_ps(_mm256_set1_ps(l.px), _mm256_mul_ps(_mm256_set1_ps(l.dpx), kf)), x0, fx);
    axis8_inside(_mm256_add_ps(_mm256_set1_ps(l.py), _mm256_mul_ps(_mm256_set1_ps(l.dpy), kf)), y0, fy);
    off = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_set1_epi32(lens * pl.plane), _mm256_mullo_epi32(y0, _mm256_set1_epi32(pl.pitch))), x0);
}

// Whole groups of eight samples of a run of one lens whose every sample is well inside; returns
// where the scalar code takes over.
[[gnu::target("avx2")]] inline std::uint32_t inside_run_avx2(const Line& l, int lens, const GridPlane& pl, std::uint32_t k,
                                                             std::uint32_t k_end, Tap* first, Tap* second, bool all_seconds) {
    const __m256i none_meta = _mm256_set1_epi32(int(0xFF00'0000u | (std::uint32_t(kNoLens) << 16)));
    const __m256i meta_of_lens = _mm256_set1_epi32(int(0xFF00'0000u | (std::uint32_t(lens) << 16)));
    for (; k + 8 <= k_end; k += 8) {
        __m256i off, fx, fy;
        inside_reads8(l, lens, pl, k, off, fx, fy);
        store_taps(first + k, off, _mm256_or_si256(_mm256_or_si256(fx, _mm256_slli_epi32(fy, 8)), meta_of_lens));
        if (all_seconds) store_taps(second + k, _mm256_setzero_si256(), none_meta);
    }
    return k;
}

// Whole groups of eight samples; returns where the scalar code takes over.
// `all_seconds` false leaves a second read alone where the first has the whole weight (nothing
// reads it there).
[[gnu::target("avx2")]] std::uint32_t run_avx2(const Run& r, const GridPlane& pl, std::uint32_t k_begin, std::uint32_t k_end,
                                               Tap* first, Tap* second, bool all_seconds) {
    const __m256 low = _mm256_set1_ps(0.5f), high = _mm256_set1_ps(pl.side + 0.5f), zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i none_meta = _mm256_set1_epi32(int(0xFF00'0000u | (std::uint32_t(kNoLens) << 16)));
    std::uint32_t k = k_begin;
    if (r.on[0] != r.on[1]) {
        // One lens in sight: no seam weight and no second read.
        const int lens = r.on[0] ? 0 : 1;
        const Line& l = r.lens[lens];
        const __m256i meta_of_lens = _mm256_set1_epi32(int(0xFF00'0000u | (std::uint32_t(lens) << 16)));
        if (k_end > k_begin && pl.side <= kExactSide && well_inside(l, pl, k_begin) && well_inside(l, pl, k_end - 1))
            return inside_run_avx2(l, lens, pl, k_begin, k_end, first, second, all_seconds);
        for (; k + 8 <= k_end; k += 8) {
            const __m256 kf = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(int(k)), lanes));
            const __m256 px = _mm256_add_ps(_mm256_set1_ps(l.px), _mm256_mul_ps(_mm256_set1_ps(l.dpx), kf));
            const __m256 py = _mm256_add_ps(_mm256_set1_ps(l.py), _mm256_mul_ps(_mm256_set1_ps(l.dpy), kf));
            const __m256 sight = _mm256_add_ps(_mm256_set1_ps(l.sight), _mm256_mul_ps(_mm256_set1_ps(l.dsight), kf));
            __m256 m = _mm256_cmp_ps(sight, zero, _CMP_GE_OQ);
            m = _mm256_and_ps(m, _mm256_cmp_ps(px, low, _CMP_GE_OQ));
            m = _mm256_and_ps(m, _mm256_cmp_ps(px, high, _CMP_LT_OQ));
            m = _mm256_and_ps(m, _mm256_cmp_ps(py, low, _CMP_GE_OQ));
            m = _mm256_and_ps(m, _mm256_cmp_ps(py, high, _CMP_LT_OQ));
            const __m256i in = _mm256_castps_si256(m);
            __m256i off, fxy;
            taps8(px, py, pl, _mm256_set1_epi32(lens), off, fxy);
            store_taps(first + k, _mm256_and_si256(off, in),
                       _mm256_blendv_epi8(none_meta, _mm256_or_si256(fxy, meta_of_lens), in));
            if (all_seconds) store_taps(second + k, _mm256_setzero_si256(), none_meta);
        }
        return k;
    }
    for (; k + 8 <= k_end; k += 8) {
        const __m256 kf = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(int(k)), lanes));
        __m256 px[2] = {zero, zero}, py[2] = {zero, zero};
        __m256i in[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
        for (int lens = 0; lens < 2; ++lens) {
            if (!r.on[lens]) continue;
            const Line& l = r.lens[lens];
            px[lens] = _mm256_add_ps(_mm256_set1_ps(l.px), _mm256_mul_ps(_mm256_set1_ps(l.dpx), kf));
            py[lens] = _mm256_add_ps(_mm256_set1_ps(l.py), _mm256_mul_ps(_mm256_set1_ps(l.dpy), kf));
            const __m256 sight = _mm256_add_ps(_mm256_set1_ps(l.sight), _mm256_mul_ps(_mm256_set1_ps(l.dsight), kf));
            __m256 m = _mm256_cmp_ps(sight, zero, _CMP_GE_OQ);
            m = _mm256_and_ps(m, _mm256_cmp_ps(px[lens], low, _CMP_GE_OQ));
            m = _mm256_and_ps(m, _mm256_cmp_ps(px[lens], high, _CMP_LT_OQ));
            m = _mm256_and_ps(m, _mm256_cmp_ps(py[lens], low, _CMP_GE_OQ));
            m = _mm256_and_ps(m, _mm256_cmp_ps(py[lens], high, _CMP_LT_OQ));
            in[lens] = _mm256_castps_si256(m);
        }
        const __m256i both = _mm256_and_si256(in[0], in[1]);
        const __m256 t = _mm256_min_ps(
            _mm256_max_ps(_mm256_add_ps(_mm256_set1_ps(r.ramp), _mm256_mul_ps(_mm256_set1_ps(r.dramp), kf)), zero), one);
        const __m256 w =
            _mm256_mul_ps(_mm256_mul_ps(t, t), _mm256_sub_ps(_mm256_set1_ps(3.0f), _mm256_mul_ps(_mm256_set1_ps(2.0f), t)));
        const __m256i wa = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(w, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f)));
        const __m256i a_none = _mm256_cmpgt_epi32(_mm256_set1_epi32(1), wa);   // wa <= 0
        const __m256i a_all = _mm256_cmpgt_epi32(wa, _mm256_set1_epi32(254));  // wa >= 255
        // First read from B: only B sees, or both and A's weight is nothing.
        const __m256i from_b =
            _mm256_and_si256(in[1], _mm256_or_si256(_mm256_andnot_si256(in[0], in[1]), _mm256_and_si256(both, a_none)));
        const __m256i from_a = _mm256_andnot_si256(from_b, in[0]);
        const __m256i mixed = _mm256_andnot_si256(_mm256_or_si256(a_none, a_all), both);
        __m256i off_a, fxy_a, off_b, fxy_b;
        taps8(px[0], py[0], pl, _mm256_setzero_si256(), off_a, fxy_a);
        taps8(px[1], py[1], pl, _mm256_set1_epi32(1), off_b, fxy_b);
        const __m256i seen = _mm256_or_si256(from_a, from_b);
        __m256i off1 = _mm256_and_si256(_mm256_blendv_epi8(off_a, off_b, from_b), seen);
        const __m256i weight1 = _mm256_blendv_epi8(_mm256_set1_epi32(255), wa, mixed);
        __m256i meta1 = _mm256_or_si256(_mm256_and_si256(_mm256_blendv_epi8(fxy_a, fxy_b, from_b), seen),
                                        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(from_b, _mm256_set1_epi32(1)), 16),
                                                        _mm256_slli_epi32(weight1, 24)));
        meta1 = _mm256_blendv_epi8(none_meta, meta1, seen);
        const __m256i meta2 =
            _mm256_blendv_epi8(none_meta,
                               _mm256_or_si256(_mm256_or_si256(fxy_b, _mm256_set1_epi32(1 << 16)),
                                               _mm256_slli_epi32(_mm256_sub_epi32(_mm256_set1_epi32(255), wa), 24)),
                               mixed);
        store_taps(first + k, off1, meta1);
        store_taps(second + k, _mm256_and_si256(off_b, mixed), meta2);
    }
    return k;
}

// Four corners of a (quarter) cell, the pixel-index positions of its sides and its kinds.
struct Quad {
    const PointHits *p00, *p10, *p01, *p11;
    double x0, x1, y0, y1;
    std::array<Cell, 2> kinds;
};

struct RowContext {
    const StitchGrid& g;
    const detail::TapMaker& maker;
    GridPlane pl;
    double band;
    bool simd;
    bool all_seconds;
};

// The plan of runs through a quad whose first sample lies `ts` of the way across it, each next one
// `dt` further: per value, at the quad's top and its change down to the bottom.
RunPlan plan_quad(const Quad& q, double ts, double dt, double scale, const std::array<double, 2>& max_angle, double band) {
    RunPlan p;
    std::array<double, 2> angle{}, angle_down{}, dangle{}, dangle_down{};
    auto put = [&](int slot, double at, double down) { p.at[slot] = at, p.down[slot] = down; };
    for (int lens = 0; lens < 2; ++lens) {
        if (q.kinds[lens] != Cell::Interpolated) continue;
        const LensHit &tl = hit_of(*q.p00, lens), &tr = hit_of(*q.p10, lens), &bl = hit_of(*q.p01, lens),
                      &br = hit_of(*q.p11, lens);
        // left + (right - left) * t with left and right each linear down the quad.
        auto edge = [&](double LensHit::*f, double& at, double& down, double& step, double& step_down) {
            const double across = tr.*f - tl.*f, bend = (br.*f - tr.*f) - (bl.*f - tl.*f);
            at = tl.*f + across * ts;
            down = (bl.*f - tl.*f) + bend * ts;
            step = across * dt;
            step_down = bend * dt;
        };
        double x, x_down, dx, dx_down, y, y_down, dy, dy_down;
        edge(&LensHit::x, x, x_down, dx, dx_down);
        edge(&LensHit::y, y, y_down, dy, dy_down);
        edge(&LensHit::angle, angle[lens], angle_down[lens], dangle[lens], dangle_down[lens]);
        // Lens-local position to padded plane texels: scaled, less half a texel, plus the border's
        // one; the value at the run's first sample and the step per sample.
        const int at = 6 * lens;
        put(at + 0, x * scale + 0.5, x_down * scale);
        put(at + 1, dx * scale, dx_down * scale);
        put(at + 2, y * scale + 0.5, y_down * scale);
        put(at + 3, dy * scale, dy_down * scale);
        put(at + 4, max_angle[lens] - angle[lens], -angle_down[lens]);
        put(at + 5, -dangle[lens], -dangle_down[lens]);
    }
    if (q.kinds[0] == Cell::Interpolated && q.kinds[1] == Cell::Interpolated) {
        // Without a band the ramp's slot holds angle B - angle A: its sign picks the lens.
        const double over = band > 0 ? 1.0 / band : 1.0, half = band > 0 ? 0.5 : 0.0;
        put(12, (angle[1] - angle[0]) * over + half, (angle_down[1] - angle_down[0]) * over);
        put(13, band > 0 ? (dangle[1] - dangle[0]) * over : 0.0, band > 0 ? (dangle_down[1] - dangle_down[0]) * over : 0.0);
    }
    return p;
}

// Samples k_begin ... k_end - 1 of a row through a quad's plan, `ty` of the way down it.
void planned_run(const RowContext& c, const RunPlan& p, const std::array<Cell, 2>& kinds, double ty, std::uint32_t k_begin,
                 std::uint32_t k_end, Tap* first, Tap* second) {
    Run r;
    float v[16];
    c.simd ? evaluate_avx2(p, ty, v) : evaluate_scalar(p, ty, v);
    std::memcpy(static_cast<void*>(&r), v, sizeof v);
    r.on = {kinds[0] == Cell::Interpolated, kinds[1] == Cell::Interpolated};
    if (r.on[0] && r.on[1] && !(c.band > 0)) r.ramp = r.ramp >= 0 ? 1.0f : 0.0f;
    // The run counts its samples from 0.
    const std::uint32_t n = k_end - k_begin;
    const std::uint32_t done = c.simd ? run_avx2(r, c.pl, 0, n, first + k_begin, second + k_begin, c.all_seconds) : 0;
    run_scalar(r, c.pl, done, n, first + k_begin, second + k_begin);
}

// The line of a run of `n` samples through a cell that only one lens sees, where each sample is
// well inside it (its values as evaluate_avx2 makes them), or false.
[[gnu::target("avx2")]] bool inside_line(const RowContext& c, const RunPlan& p, const std::array<Cell, 2>& kinds, double ty,
                                         std::uint32_t n, Line& l, int& lens) {
    const bool a = kinds[0] == Cell::Interpolated, b = kinds[1] == Cell::Interpolated;
    if (a == b || n % 8 != 0 || kinds[0] == Cell::Split || c.pl.side > kExactSide) return false;
    lens = a ? 0 : 1;
    const int at = 6 * lens;
    const __m256d t = _mm256_set1_pd(ty);
    float v[4];
    _mm_storeu_ps(v, _mm256_cvtpd_ps(_mm256_add_pd(_mm256_loadu_pd(&p.at[at]), _mm256_mul_pd(_mm256_loadu_pd(&p.down[at]), t))));
    l = Line{v[0],
             v[1],
             v[2],
             v[3],
             static_cast<float>(p.at[at + 4] + p.down[at + 4] * ty),
             static_cast<float>(p.at[at + 5] + p.down[at + 5] * ty)};
    return well_inside(l, c.pl, 0) && well_inside(l, c.pl, n - 1);
}

// Where a row's bytes go when the grid makes them (plane kind 0: luma bytes, 1: chroma U, V pairs).
struct Bytes {
    const detail::LensPlanes* planes = nullptr;
    std::uint8_t* out = nullptr;
};

// The bytes of a run that inside_line accepted, in groups of eight: its reads as
// inside_reads8 makes them, read as the readers of reads do.
[[gnu::target("avx2")]] void inside_bytes_avx2(const Line& l, int lens, const GridPlane& pl, int plane, std::uint32_t n,
                                               const detail::LensPlanes& f, std::uint8_t* out) {
    const __m256i seen = _mm256_setzero_si256();
    for (std::uint32_t k = 0; k + 8 <= n; k += 8) {
        __m256i off, fx, fy;
        inside_reads8(l, lens, pl, k, off, fx, fy);
        if (plane == 0) {
            detail::store_luma8(f, detail::luma_read8(f, off, fx, fy), seen, out + k);
        } else {
            __m256 u, v;
            detail::chroma_read8(f, off, fx, fy, u, v);
            detail::store_chroma8(f, u, v, seen, out + 2 * k);
        }
    }
}

// Samples k_begin ... k_end - 1 of a row (positions x_first + k * x_step on row position y) inside
// one quad.
void quad_run(const RowContext& c, const Quad& q, double y, double x_first, double x_step, std::uint32_t k_begin,
              std::uint32_t k_end, Tap* first, Tap* second) {
    if (q.kinds[0] == Cell::Exact) {
        for (std::uint32_t k = k_begin; k < k_end; ++k)
            detail::make_taps(exact_hits(c.g.params, c.g.width, c.g.height, x_first + k * x_step + 0.5, y + 0.5), c.band, c.maker,
                              first[k], second[k]);
        return;
    }
    const double ty = q.y1 > q.y0 ? (y - q.y0) / (q.y1 - q.y0) : 0.0;
    const double inv_span = q.x1 > q.x0 ? 1.0 / (q.x1 - q.x0) : 0.0;
    const double ts = (x_first + k_begin * x_step - q.x0) * inv_span, dt = x_step * inv_span;
    planned_run(c, plan_quad(q, ts, dt, c.maker.scale, c.g.max_angle, c.band), q.kinds, ty, k_begin, k_end, first, second);
}

// Samples k ... end - 1 of a row inside split cell `index` (sides x0, x1, y0, y1), quarter by quarter.
void split_run(const RowContext& c, const std::vector<StitchGrid::Quarters>& band, std::uint32_t index, double x0, double x1,
               double y0, double y1, double y, double x_first, double x_step, std::uint32_t k, std::uint32_t end, Tap* first,
               Tap* second) {
    const auto& q = band[index];
    const double xm = 0.5 * (x0 + x1), ym = 0.5 * (y0 + y1);
    const int row = y < ym ? 0 : 1;
    const std::uint32_t mid = std::max(k, first_sample_at(xm, x_first, x_step, end));
    for (int col = 0; col < 2; ++col) {
        const std::uint32_t b = col ? mid : k, e = col ? end : mid;
        if (b >= e) continue;
        const double qx0 = col ? xm : x0, qx1 = col ? x1 : xm, qy0 = row ? ym : y0, qy1 = row ? y1 : ym;
        const auto kinds = q.kinds[row * 2 + col];
        if (kinds[0] == Cell::Split) {
            split_run(c, band, q.children[row * 2 + col], qx0, qx1, qy0, qy1, y, x_first, x_step, b, e, first, second);
            continue;
        }
        const PointHits* n = q.nodes.data() + row * 3 + col;
        quad_run(c, Quad{n, n + 1, n + 3, n + 4, qx0, qx1, qy0, qy1, kinds}, y, x_first, x_step, b, e, first, second);
    }
}

// One row's walk over its cells: where its samples sit, its cell row and where its reads and
// bytes go.
struct RowWalk {
    const RowContext& c;
    int plane;  // 0 (luma) or 1 (chroma): the cells' plans of these samples
    double y, x_first, x_step;
    std::size_t j;  // the cell row
    double ty;      // the way down it
    Tap *first, *second;
    Bytes bytes;
};

// A cell's samples k ... end - 1 through their reads.
void cell_reads(const RowWalk& w, std::size_t i, std::uint32_t k, std::uint32_t end) {
    const StitchGrid& g = w.c.g;
    const std::size_t cx = g.x_nodes.size() - 1;
    const auto kinds = g.cells[w.j * cx + i];
    if (kinds[0] != Cell::Split) {
        planned_run(w.c, g.plans[w.plane][w.j * cx + i], kinds, w.ty, k, end, w.first, w.second);
    } else {
        split_run(w.c, g.quarters[w.j / g.band_rows], g.quarters_of[w.j * cx + i], g.x_nodes[i], g.x_nodes[i + 1], g.y_nodes[w.j],
                  g.y_nodes[w.j + 1], w.y, w.x_first, w.x_step, k, end, w.first, w.second);
    }
}

// The bytes of samples k ... end - 1 from their reads.
void read_bytes(const RowWalk& w, std::uint32_t k, std::uint32_t end) {
    if (!w.bytes.out || end <= k) return;
    w.plane ? detail::read_chroma(*w.bytes.planes, w.first + k, w.second + k, end - k, w.bytes.out + 2 * k, w.c.simd)
            : detail::read_luma(*w.bytes.planes, w.first + k, w.second + k, end - k, w.bytes.out + k, w.c.simd);
}

void walk_cells(const RowWalk& w) {
    const auto& begins = w.c.g.cell_samples[w.plane];
    const std::size_t cx = begins.size() - 1;
    for (std::size_t i = 0; i < cx; ++i)
        if (begins[i] < begins[i + 1]) cell_reads(w, i, begins[i], begins[i + 1]);
    read_bytes(w, 0, begins[cx]);
}

// walk_cells with the vector code: a run inside_line accepts goes straight from its line to its
// reads, or to its bytes where the walk makes them.
[[gnu::target("avx2")]] void walk_cells_avx2(const RowWalk& w) {
    const auto& begins = w.c.g.cell_samples[w.plane];
    const std::size_t cx = begins.size() - 1;
    const RunPlan* plans = w.c.g.plans[w.plane].data() + w.j * cx;
    const auto* kinds = w.c.g.cells.data() + w.j * cx;
    std::uint32_t pending = 0;  // samples from here on have reads but no bytes yet
    for (std::size_t i = 0; i < cx; ++i) {
        const std::uint32_t k = begins[i], end = begins[i + 1];
        if (end <= k) continue;
        Line l;
        int lens = 0;
        if (!inside_line(w.c, plans[i], kinds[i], w.ty, end - k, l, lens)) {
            cell_reads(w, i, k, end);
        } else if (w.bytes.out) {
            read_bytes(w, pending, k);
            inside_bytes_avx2(l, lens, w.c.pl, w.plane, end - k, *w.bytes.planes, w.bytes.out + (w.plane ? 2 : 1) * k);
            pending = end;
        } else {
            // The run counts its samples from 0.
            inside_run_avx2(l, lens, w.c.pl, 0, end - k, w.first + k, w.second + k, w.c.all_seconds);
        }
    }
    read_bytes(w, pending, begins[cx]);
}

// Row `row` of a plane's samples (0 luma, 1 chroma), cell by cell. With `bytes.out`, the row's
// bytes instead, made from the reads (or, with vectors, straight from a plain run's line).
void grid_row(const StitchGrid& g, int plane, std::uint32_t row, Tap* first, Tap* second, bool vectors, bool all_seconds,
              Bytes bytes = {}) {
    const PlaneSamples& s = kPlaneSamples[plane];
    const double y = s.x_first + row * s.x_step;
    const detail::TapMaker maker{s.scale, g.lens_size / s.subsampling, 0, {nullptr, nullptr}};
    const auto [j, ty] = locate(g.y_nodes, g.step, y);
    const RowContext c{g,
                       maker,
                       GridPlane{float(maker.side), std::int32_t(maker.side), std::int32_t(padded_pitch(maker.side)),
                                 std::int32_t(padded_plane(maker.side))},
                       g.params.c2[3],
                       vectors && detail::has_avx2(),
                       all_seconds};
    const RowWalk w{c, plane, y, s.x_first, s.x_step, j, ty, first, second, bytes};
    c.simd ? walk_cells_avx2(w) : walk_cells(w);
}

// Where each cell column's samples begin (and, last, the row's end) for samples at x_first +
// k * x_step.
void place_cell_samples(std::vector<std::uint32_t>& begins, const std::vector<std::uint32_t>& x_nodes, double x_first,
                        double x_step, std::uint32_t count) {
    const std::size_t cx = x_nodes.size() - 1;
    begins.assign(cx + 1, 0);
    std::uint32_t k = 0;
    for (std::size_t i = 0; i < cx; ++i) {
        const std::uint32_t end = i + 1 < cx ? first_sample_at(x_nodes[i + 1], x_first, x_step, count) : count;
        begins[i] = k;
        k = std::max(k, std::min(end, count));
    }
    begins[cx] = k;
}

// Kinds of a quad's lenses, or nothing where its interpolation strays: `hit(u, v)` gives the exact
// points of pixel-index positions, `known` (or null) those of the checks, computed beforehand.
// `smooth` (per lens): its curvature between the nodes keeps the interpolation well within the
// tolerance, so only a lens that sees part of the quad is checked.
template <class Hit>
std::optional<std::array<Cell, 2>> quad_kinds(const std::array<const PointHits*, 4>& corners, double x0, double x1, double y0,
                                              double y1, const std::array<double, 2>& max_angle, double tolerance, const Hit& hit,
                                              std::array<bool, 2> smooth, const std::array<PointHits, 5>* known,
                                              std::optional<std::array<PointHits, 5>>& checks_out) {
    if (known) checks_out = *known;
    std::array<Cell, 2> kinds{Cell::Interpolated, Cell::Interpolated};
    std::array<bool, 2> check{false, false};
    for (int lens = 0; lens < 2; ++lens) {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        bool finite = true;
        for (const PointHits* p : corners) {
            low = std::min(low, hit_of(*p, lens).angle);
            high = std::max(high, hit_of(*p, lens).angle);
            finite = finite && hit_of(*p, lens).finite;
        }
        const bool out = low > max_angle[lens] + kSightMargin + (high - low);
        if (out) {
            kinds[lens] = Cell::OutOfSight;
            continue;
        }
        if (!finite) return std::nullopt;
        check[lens] = !smooth[lens];
    }
    if (!check[0] && !check[1]) return kinds;
    // The centre and the middles of the top, bottom, left and right sides.
    const double xm = 0.5 * (x0 + x1), ym = 0.5 * (y0 + y1);
    const std::array<std::array<double, 4>, 5> at{
        {{xm, ym, 0.5, 0.5}, {xm, y0, 0.5, 0}, {xm, y1, 0.5, 1}, {x0, ym, 0, 0.5}, {x1, ym, 1, 0.5}}};
    std::array<PointHits, 5> checks;
    bool strays = false;
    for (std::size_t n = 0; n < at.size(); ++n) {
        checks[n] = known ? (*known)[n] : hit(at[n][0], at[n][1]);
        for (int lens = 0; lens < 2 && !strays; ++lens) {
            if (!check[lens]) continue;
            const LensHit& want = hit_of(checks[n], lens);
            const double tx = at[n][2], ty = at[n][3];
            auto bilerp = [&](double LensHit::*f) {
                const double top =
                    hit_of(*corners[0], lens).*f + (hit_of(*corners[1], lens).*f - hit_of(*corners[0], lens).*f) * tx;
                const double bottom =
                    hit_of(*corners[2], lens).*f + (hit_of(*corners[3], lens).*f - hit_of(*corners[2], lens).*f) * tx;
                return top + (bottom - top) * ty;
            };
            const double dx = bilerp(&LensHit::x) - want.x, dy = bilerp(&LensHit::y) - want.y;
            strays = !want.finite || !(dx * dx + dy * dy <= tolerance * tolerance);
        }
    }
    checks_out = checks;
    if (strays) return std::nullopt;
    return kinds;
}

// |a - 2 m + b| in lens pixels, or infinite where a projection is not finite.
float second_difference(const LensHit& a, const LensHit& m, const LensHit& b) {
    if (!(a.finite && m.finite && b.finite)) return std::numeric_limits<float>::infinity();
    const double dx = a.x - 2 * m.x + b.x, dy = a.y - 2 * m.y + b.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

StitchGrid StitchGrid::build(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height, std::uint32_t step,
                             double tolerance, StitchGrid* reuse) {
    StitchGrid g = reuse ? std::move(*reuse) : StitchGrid{};
    g.params = params;
    g.width = width;
    g.height = height;
    g.lens_size = static_cast<std::uint32_t>(std::max(0.0f, params.lens_a.rect[2]));
    g.step = std::max(1u, step);
    place_nodes(g.x_nodes, width, g.step);
    place_nodes(g.y_nodes, height, g.step);
    const std::size_t nx = g.x_nodes.size(), ny = g.y_nodes.size(), cx = nx - 1, cy = ny - 1;
    g.cells.resize(cx * cy);
    g.quarters_of.assign(cx * cy, 0);
    g.band_rows = static_cast<std::uint32_t>((cy + kGridTasks - 1) / kGridTasks);
    const std::size_t bands = (cy + g.band_rows - 1) / g.band_rows;
    g.quarters.resize(bands);
    const auto max_angle = max_angles(params);
    g.max_angle = max_angle;
    for (int plane = 0; plane < 2; ++plane) {
        const PlaneSamples& s = kPlaneSamples[plane];
        place_cell_samples(g.cell_samples[plane], g.x_nodes, s.x_first, s.x_step, width / s.subsampling);
    }
    for (auto& plans : g.plans) plans.resize(cx * cy);
    auto hit = [&](double u, double v) { return exact_hits(params, width, height, u + 0.5, v + 0.5); };
    detail::Marks marks(g.lens_size);
    const detail::TapMaker luma = marks.luma_maker(g.lens_size), chroma = marks.chroma_maker(g.lens_size);

    // The lens tiles the reads can touch: an interpolated read lies within its corners' box (one
    // texel more each side for the bilinear read's neighbours and the rounding); an exact quarter's
    // reads are made here once to mark theirs.
    auto mark_quad = [&](const std::array<const PointHits*, 4>& corners, const std::array<Cell, 2>& kinds, double x0, double x1,
                         double y0, double y1) {
        if (kinds[0] == Cell::Exact) {
            const double band = params.c2[3];
            Tap a, b;
            for (std::uint32_t y = first_sample_at(y0, 0, 1, height); y < first_sample_at(y1, 0, 1, height); ++y)
                for (std::uint32_t x = first_sample_at(x0, 0, 1, width); x < first_sample_at(x1, 0, 1, width); ++x)
                    detail::make_taps(exact_hits(params, width, height, x + 0.5, y + 0.5), band, luma, a, b);
            for (std::uint32_t by = first_sample_at(y0, 0.5, 2, height / 2); by < first_sample_at(y1, 0.5, 2, height / 2); ++by)
                for (std::uint32_t bx = first_sample_at(x0, 0.5, 2, width / 2); bx < first_sample_at(x1, 0.5, 2, width / 2); ++bx)
                    detail::make_taps(exact_hits(params, width, height, 2.0 * bx + 1, 2.0 * by + 1), band, chroma, a, b);
            return;
        }
        for (int lens = 0; lens < 2; ++lens) {
            if (kinds[lens] != Cell::Interpolated) continue;
            double lo_x = std::numeric_limits<double>::infinity(), hi_x = -lo_x, lo_y = lo_x, hi_y = -lo_x;
            for (const PointHits* p : corners) {
                const LensHit& h = hit_of(*p, lens);
                lo_x = std::min(lo_x, h.x), hi_x = std::max(hi_x, h.x), lo_y = std::min(lo_y, h.y), hi_y = std::max(hi_y, h.y);
            }
            for (const detail::TapMaker* m : {&luma, &chroma}) {
                auto texel = [&](double v, int extra) {
                    return static_cast<int>(std::clamp(std::floor(v * m->scale - 0.5) + extra, -1.0, double(m->side)));
                };
                const int tx0 = texel(lo_x, -1), tx1 = texel(hi_x, 2), ty0 = texel(lo_y, -1), ty1 = texel(hi_y, 2);
                const int tile = int(kTileSide), last = int(m->side) - 1;
                for (int ty = std::max(0, ty0) / tile; ty <= std::clamp(ty1, 0, last) / tile; ++ty)
                    for (int tx = std::max(0, tx0) / tile; tx <= std::clamp(tx1, 0, last) / tile; ++tx)
                        m->mark(tx * tile, ty * tile, static_cast<std::uint8_t>(lens));
            }
        }
    };

    // The exact points, then one task per band of cell rows for all of the band's work (a pass for
    // each step would wake every thread for slivers of work). Nearly every cell's interpolation is
    // checked at its centre and the middles of its sides, so those points are computed with the
    // nodes, as a lattice of half steps: one even pass over every thread instead of a few points
    // at a time inside the bands.
    const std::size_t fx = 2 * cx + 1, fy = 2 * cy + 1;
    auto half_position = [](const std::vector<std::uint32_t>& nodes, std::size_t k) {
        return k % 2 ? 0.5 * (double(nodes[k / 2]) + double(nodes[k / 2 + 1])) : double(nodes[k / 2]);
    };
    g.halves.resize(fx * fy);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, fy, 2), [&](const tbb::blocked_range<std::size_t>& range) {
        for (std::size_t j = range.begin(); j != range.end(); ++j) {
            const double v = half_position(g.y_nodes, j);
            for (std::size_t i = 0; i < fx; ++i) g.halves[j * fx + i] = hit(half_position(g.x_nodes, i), v);
        }
    });
    // A cell's checks: its centre, the middles of its top, bottom, left and right sides.
    auto checks_of = [&](std::size_t i, std::size_t j) {
        auto at = [&](std::size_t ii, std::size_t jj) -> const PointHits& { return g.halves[jj * fx + ii]; };
        return std::array<PointHits, 5>{at(2 * i + 1, 2 * j + 1), at(2 * i + 1, 2 * j), at(2 * i + 1, 2 * j + 2),
                                        at(2 * i, 2 * j + 1), at(2 * i + 2, 2 * j + 1)};
    };
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, bands, 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t band = range.begin(); band != range.end(); ++band) {
                const std::size_t j0 = band * g.band_rows, j1 = std::min(cy, j0 + g.band_rows);
                auto node = [&](std::size_t i, std::size_t j) -> const PointHits& { return g.halves[2 * j * fx + 2 * i]; };

                // The bilinear error of a quadratic is at most an eighth of its second differences
                // across the cell (|f(i-1) - 2 f(i) + f(i+1)|, each way): per node and lens.
                std::vector<std::array<float, 4>> bend((j1 - j0 + 1) * nx);  // lens A x, y; lens B x, y
                for (std::size_t j = j0; j <= j1; ++j) {
                    const std::size_t jm = std::clamp<std::size_t>(j, 1, ny - 2);
                    for (std::size_t i = 0; i < nx; ++i) {
                        const std::size_t im = std::clamp<std::size_t>(i, 1, nx - 2);
                        for (int lens = 0; lens < 2; ++lens) {
                            auto at = [&](std::size_t ii, std::size_t jj) -> const LensHit& {
                                return hit_of(node(ii, jj), lens);
                            };
                            auto& b = bend[(j - j0) * nx + i];
                            b[2 * lens] = nx >= 3 ? second_difference(at(im - 1, j), at(im, j), at(im + 1, j))
                                                  : std::numeric_limits<float>::infinity();
                            b[2 * lens + 1] = ny >= 3 ? second_difference(at(i, jm - 1), at(i, jm), at(i, jm + 1))
                                                      : std::numeric_limits<float>::infinity();
                        }
                    }
                }

                // Split cells level by level: each quarter that strays is split again while it is
                // larger than the smallest quarter, else computed exactly.
                struct Pending {
                    std::uint32_t index;
                    std::array<PointHits, 4> corners;
                    double x0, x1, y0, y1;
                    std::optional<std::array<PointHits, 5>> checks;  // centre, top, bottom, left, right
                };
                auto& quarters = g.quarters[band];
                quarters.clear();
                std::uint32_t allocated = 0;  // quarter indices given out in the band
                auto split_quarters = [&](Pending p) {
                    // Depth first within the band; the quarters' list grows as they split.
                    std::vector<Pending> work{std::move(p)};
                    while (!work.empty()) {
                        Pending w = std::move(work.back());
                        work.pop_back();
                        const double xm = 0.5 * (w.x0 + w.x1), ym = 0.5 * (w.y0 + w.y1);
                        StitchGrid::Quarters q;
                        const auto& c = w.corners;
                        if (w.checks) {
                            const auto& k = *w.checks;
                            q.nodes = {c[0], k[1], c[1], k[3], k[0], k[4], c[2], k[2], c[3]};
                        } else {
                            q.nodes = {c[0],          hit(xm, w.y0), c[1],          hit(w.x0, ym), hit(xm, ym),
                                       hit(w.x1, ym), c[2],          hit(xm, w.y1), c[3]};
                        }
                        // The quarters' curvature from the 3 x 3 points, as the cells' from the nodes.
                        auto n3 = [&](int r, int col, int lens) -> const LensHit& { return hit_of(q.nodes[r * 3 + col], lens); };
                        std::array<std::array<float, 3>, 2> along_rows{}, along_cols{};
                        for (int lens = 0; lens < 2; ++lens)
                            for (int m = 0; m < 3; ++m) {
                                along_rows[lens][m] = second_difference(n3(m, 0, lens), n3(m, 1, lens), n3(m, 2, lens));
                                along_cols[lens][m] = second_difference(n3(0, m, lens), n3(1, m, lens), n3(2, m, lens));
                            }
                        const std::array<double, 3> xs{w.x0, xm, w.x1}, ys{w.y0, ym, w.y1};
                        const Cell stray = (w.x1 - w.x0) / 2 > StitchGrid::kMinQuarter ? Cell::Split : Cell::Exact;
                        std::array<std::optional<std::array<PointHits, 5>>, 4> checked;
                        for (int row = 0; row < 2; ++row)
                            for (int col = 0; col < 2; ++col) {
                                const PointHits* n = q.nodes.data() + row * 3 + col;
                                std::array<bool, 2> smooth{};
                                for (int lens = 0; lens < 2; ++lens) {
                                    const float bx = std::max(along_rows[lens][row], along_rows[lens][row + 1]);
                                    const float by = std::max(along_cols[lens][col], along_cols[lens][col + 1]);
                                    smooth[lens] = (bx + by) / 8 <= tolerance / 2;
                                }
                                const auto kinds =
                                    quad_kinds({n, n + 1, n + 3, n + 4}, xs[col], xs[col + 1], ys[row], ys[row + 1], max_angle,
                                               tolerance, hit, smooth, nullptr, checked[row * 2 + col]);
                                q.kinds[row * 2 + col] = kinds ? *kinds : std::array<Cell, 2>{stray, stray};
                            }
                        for (int row = 0; row < 2; ++row)
                            for (int col = 0; col < 2; ++col) {
                                if (q.kinds[row * 2 + col][0] != Cell::Split) continue;
                                const std::uint32_t index = allocated++;
                                q.children[row * 2 + col] = index;
                                const PointHits* n = q.nodes.data() + row * 3 + col;
                                work.push_back({index,
                                                {n[0], n[1], n[3], n[4]},
                                                col ? xm : w.x0,
                                                col ? w.x1 : xm,
                                                row ? ym : w.y0,
                                                row ? w.y1 : ym,
                                                checked[row * 2 + col]});
                            }
                        if (quarters.size() < allocated) quarters.resize(allocated);
                        quarters[w.index] = q;
                    }
                };

                // Per cell: its lenses' kinds, or split where its interpolation strays.
                for (std::size_t j = j0; j < j1; ++j)
                    for (std::size_t i = 0; i < cx; ++i) {
                        const std::array<const PointHits*, 4> corners{&node(i, j), &node(i + 1, j), &node(i, j + 1),
                                                                      &node(i + 1, j + 1)};
                        std::array<bool, 2> smooth{};
                        for (int lens = 0; lens < 2; ++lens) {
                            float bx = 0, by = 0;
                            for (std::size_t n :
                                 {(j - j0) * nx + i, (j - j0) * nx + i + 1, (j + 1 - j0) * nx + i, (j + 1 - j0) * nx + i + 1}) {
                                bx = std::max(bx, bend[n][2 * lens]);
                                by = std::max(by, bend[n][2 * lens + 1]);
                            }
                            // Half the tolerance: room for what a quadratic leaves out.
                            smooth[lens] = (bx + by) / 8 <= tolerance / 2;
                        }
                        std::optional<std::array<PointHits, 5>> checked;
                        const double x0 = g.x_nodes[i], x1 = g.x_nodes[i + 1], y0 = g.y_nodes[j], y1 = g.y_nodes[j + 1];
                        const auto known = checks_of(i, j);
                        const auto kinds =
                            quad_kinds(corners, x0, x1, y0, y1, max_angle, tolerance, hit, smooth, &known, checked);
                        auto& cell = g.cells[j * cx + i];
                        cell = kinds ? *kinds : std::array<Cell, 2>{Cell::Split, Cell::Split};
                        // The last row and column of cells also hold the last pixel.
                        const double x_end = i + 1 < cx ? x1 : width, y_end = j + 1 < cy ? y1 : height;
                        if (cell[0] != Cell::Split) {
                            mark_quad(corners, cell, x0, x_end, y0, y_end);
                            const Quad q{corners[0], corners[1], corners[2], corners[3], x0, x1, y0, y1, cell};
                            const double inv_span = x1 > x0 ? 1.0 / (x1 - x0) : 0.0;
                            for (int plane = 0; plane < 2; ++plane) {
                                const PlaneSamples& s = kPlaneSamples[plane];
                                const double ts = (s.x_first + g.cell_samples[plane][i] * s.x_step - x0) * inv_span;
                                g.plans[plane][j * cx + i] =
                                    plan_quad(q, ts, s.x_step * inv_span, s.scale, max_angle, params.c2[3]);
                            }
                            continue;
                        }
                        const std::uint32_t index = allocated++;
                        g.quarters_of[j * cx + i] = index;
                        split_quarters({index, {*corners[0], *corners[1], *corners[2], *corners[3]}, x0, x1, y0, y1, checked});
                        // A split cell's quarters: sides x0 ... x1, y0 ... y1; pixels to x_end, y_end.
                        auto mark_split = [&](auto& self, std::uint32_t at, double qx0, double qx1, double qy0, double qy1,
                                              double qx_end, double qy_end) -> void {
                            const auto& q = quarters[at];
                            const double xm = 0.5 * (qx0 + qx1), ym = 0.5 * (qy0 + qy1);
                            for (int row = 0; row < 2; ++row)
                                for (int col = 0; col < 2; ++col) {
                                    const double a0 = col ? xm : qx0, a1 = col ? qx1 : xm, b0 = row ? ym : qy0,
                                                 b1 = row ? qy1 : ym;
                                    const double a_end = col ? qx_end : xm, b_end = row ? qy_end : ym;
                                    const auto k = q.kinds[row * 2 + col];
                                    if (k[0] == Cell::Split) {
                                        self(self, q.children[row * 2 + col], a0, a1, b0, b1, a_end, b_end);
                                        continue;
                                    }
                                    const PointHits* n = q.nodes.data() + row * 3 + col;
                                    mark_quad({n, n + 1, n + 3, n + 4}, k, a0, a_end, b0, b_end);
                                }
                        };
                        mark_split(mark_split, index, x0, x1, y0, y1, x_end, y_end);
                    }
            }
        },
        tbb::simple_partitioner());
    marks.list(g.luma_tiles, g.chroma_tiles);
    g.split_cells = static_cast<std::size_t>(
        std::count_if(g.cells.begin(), g.cells.end(), [](const auto& k) { return k[0] == Cell::Split; }));
    g.exact_quarters = 0;
    for (const auto& band : g.quarters)
        for (const auto& q : band)
            for (const auto& k : q.kinds) g.exact_quarters += k[0] == Cell::Exact ? 1 : 0;
    return g;
}

void StitchGrid::luma_row(std::uint32_t y, Tap* first, Tap* second, bool vectors, Seconds seconds) const {
    grid_row(*this, 0, y, first, second, vectors, seconds == Seconds::All);
}

void StitchGrid::luma_bytes(std::uint32_t y, const detail::LensPlanes& planes, Tap* first, Tap* second, std::uint8_t* out,
                            bool vectors) const {
    grid_row(*this, 0, y, first, second, vectors, false, Bytes{&planes, out});
}

void StitchGrid::chroma_bytes(std::uint32_t by, const detail::LensPlanes& planes, Tap* first, Tap* second, std::uint8_t* out,
                              bool vectors) const {
    grid_row(*this, 1, by, first, second, vectors, false, Bytes{&planes, out});
}

void StitchGrid::chroma_row(std::uint32_t by, Tap* first, Tap* second, bool vectors, Seconds seconds) const {
    grid_row(*this, 1, by, first, second, vectors, seconds == Seconds::All);
}

}  // namespace panoweld::nv12
