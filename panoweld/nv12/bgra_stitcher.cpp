/*
 * Stitches two BGRA lens images into one opaque BGRA output on the CPU. The listed tiles of both
 * lenses are first sharpened into padded 16-bit planes held in the scratch. Output rows are then
 * filled in parallel by blending one or two bilinear reads a pixel, whose positions and weights
 * come from a full map or a grid. CpuBgraStitcher picks between the two by whether the parameters
 * repeat. The scalar and SSE4.1 paths use the same integers up to the float step, so a change to
 * one has to be made in the other.
 */
#include "panoweld/nv12/bgra_stitcher.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <immintrin.h>
#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

#include "panoweld/nv12/cpu_stitcher.h"
#include "panoweld/nv12/nv12_stitcher.h"

namespace panoweld::nv12 {

namespace {

constexpr float kWeight = 1.0f / 255.0f;
// The 64 is the scale of the stored texels, and the 65536 comes from two interpolation steps in
// 256ths.
constexpr float kUnit = 1.0f / (64.0f * 65536.0f);  // a bilinear read of the sharpened texels
constexpr std::size_t kChannels = 4;

// Brightness weights (of 4096) of B, G and R: the shader's 0.0722, 0.7152, 0.2126.
constexpr int kLumaB = 296, kLumaG = 2929, kLumaR = 871;

// The weights add up to 4096, so white gives 255 * 4096 and a grey gives its own level times 4096.
inline std::int32_t luma_of(const std::uint8_t* p) { return kLumaB * p[0] + kLumaG * p[1] + kLumaR * p[2]; }

// Brightness of four texels at once: the same integers.
[[gnu::target("sse4.1")]] inline void luma4_sse(const std::uint8_t* p, std::int32_t* out) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The fourth weight is zero, which keeps alpha out of the brightness.
    const __m128i weights = _mm_setr_epi16(kLumaB, kLumaG, kLumaR, 0, kLumaB, kLumaG, kLumaR, 0);
    const __m128i a = _mm_madd_epi16(_mm_cvtepu8_epi16(px), weights);
    const __m128i b = _mm_madd_epi16(_mm_cvtepu8_epi16(_mm_srli_si128(px, 8)), weights);
    // The multiply-add leaves B+G and R as separate sums for each texel, and the horizontal add
    // joins them in texel order.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_hadd_epi32(a, b));
}

// 64 x 0.25 x (Y - around / 4), rounded, from brightness in 1/4096.
inline int sharpen_delta(const std::int32_t* c, std::ptrdiff_t lw) {
    // Adding 512 before the shift rounds to nearest. A texel of level 100 among neighbours of 96
    // gives (65536 + 512) >> 10 = 64, which is one level brighter. The result stays within ±4080,
    // so with 64 * 255 added it still fits 16 bits.
    return (4 * c[0] - c[-1] - c[1] - c[-lw] - c[lw] + 512) >> 10;
}

// Four sharpened texels: 64 c + delta per colour, a zero for the fourth channel.
[[gnu::target("sse4.1")]] inline void sharpen4_sse(const std::uint8_t* p, const std::int32_t* c, std::ptrdiff_t lw,
                                                   std::int16_t* o) {
    auto load = [](const std::int32_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    // The rows above and below are `lw` values away, so `c` must point inside the brightness
    // border and not at its edge.
    const __m128i around = _mm_add_epi32(_mm_add_epi32(load(c - 1), load(c + 1)), _mm_add_epi32(load(c - lw), load(c + lw)));
    const __m128i sum = _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(load(c), 2), around), _mm_set1_epi32(512));
    // The pack saturates, but these deltas are far inside the 16-bit range and pass unchanged.
    const __m128i delta = _mm_packs_epi32(_mm_srai_epi32(sum, 10), _mm_setzero_si128());  // four 16-bit deltas
    // Each delta is copied to its texel's three colours; the -1 entries write zero in the fourth
    // channel.
    const __m128i first = _mm_shuffle_epi8(delta, _mm_setr_epi8(0, 1, 0, 1, 0, 1, -1, -1, 2, 3, 2, 3, 2, 3, -1, -1));
    const __m128i second = _mm_shuffle_epi8(delta, _mm_setr_epi8(4, 5, 4, 5, 4, 5, -1, -1, 6, 7, 6, 7, 6, 7, -1, -1));
    const __m128i colours = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The shift by 6 multiplies by 64, and the mask clears the source's alpha.
    const __m128i lo = _mm_and_si128(_mm_slli_epi16(_mm_cvtepu8_epi16(px), 6), colours);
    const __m128i hi = _mm_and_si128(_mm_slli_epi16(_mm_cvtepu8_epi16(_mm_srli_si128(px, 8)), 6), colours);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_add_epi16(lo, first));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_add_epi16(hi, second));
}

bool has_sse41() {
    // The static value makes the processor query happen once, also when several threads ask first.
    static const bool yes = __builtin_cpu_supports("sse4.1");
    return yes;
}

// 64 x (c + 0.25 (Y - (Y left + Y right + Y up + Y down) / 4)) per colour c, the lens edges
// repeated: a bilinear read of it is the shader's read sharpened against its four neighbours.
// `simd`: four texels at a time where the processor has SSE4.1 (the same values).
void sharpen_tile(const BgraLens& lens, std::uint32_t L, std::uint32_t tile, std::int16_t* plane, bool simd) {
    const auto r = tile_range(tile, L);
    // `lw` is the width of a brightness row, with one extra texel on either side.
    const std::uint32_t w = r.x_end - r.x_begin, h = r.y_end - r.y_begin, lw = w + 2;
    // The tile's brightness with one texel around it (in 1/4096).
    std::array<std::int32_t, (kTileSide + 2) * (kTileSide + 2) + 4> luma;
    for (std::uint32_t j = 0; j < h + 2; ++j) {
        // Row 0 is the one above the tile. The sum is made signed before the 1 is taken off, so at
        // the top of the lens it gives -1 and clamps to 0 instead of wrapping.
        const auto y = static_cast<std::uint32_t>(std::clamp(int(r.y_begin + j) - 1, 0, int(L) - 1));
        const std::uint8_t* row = lens.bgra + std::size_t(y) * lens.stride;
        std::int32_t* out = luma.data() + j * lw;
        out[0] = luma_of(row + std::size_t(r.x_begin > 0 ? r.x_begin - 1 : 0) * 4);
        std::uint32_t i = 0;
        // Groups of four go through the vector code and the rest through the scalar loop: a width
        // of 10 is 8 and 2. No read passes the tile's own width.
        if (simd)
            for (; i + 4 <= w; i += 4) luma4_sse(row + std::size_t(r.x_begin + i) * 4, out + 1 + i);
        for (; i < w; ++i) out[1 + i] = luma_of(row + std::size_t(r.x_begin + i) * 4);
        // The right neighbour comes from the next tile's source texels, or repeats the last column
        // at the lens edge.
        out[w + 1] = luma_of(row + std::size_t(r.x_end < L ? r.x_end : L - 1) * 4);
    }
    const std::size_t pitch = padded_pitch(L);
    for (std::uint32_t j = 0; j < h; ++j) {
        const std::uint8_t* row = lens.bgra + std::size_t(r.y_begin + j) * lens.stride + std::size_t(r.x_begin) * 4;
        // The extra row and column step over the plane's border. A tile writes its own texels and
        // takes its neighbours from the source image, so tiles can run in any order or at once.
        std::int16_t* o = plane + ((std::size_t(r.y_begin + j) + 1) * pitch + r.x_begin + 1) * kChannels;
        const std::int32_t* c = luma.data() + (j + 1) * lw + 1;
        std::uint32_t i = 0;
        if (simd)
            for (; i + 4 <= w; i += 4) sharpen4_sse(row + std::size_t(i) * 4, c + i, lw, o + std::size_t(i) * kChannels);
        for (; i < w; ++i) {
            const int delta = sharpen_delta(c + i, lw);
            for (std::size_t ch = 0; ch < 3; ++ch)
                o[i * kChannels + ch] = static_cast<std::int16_t>(64 * row[i * 4 + ch] + delta);
            o[i * kChannels + 3] = 0;
        }
    }
}

// The one-texel border of a padded plane repeats the lens's edge texels.
void fill_border(std::int16_t* plane, std::uint32_t side) {
    const std::size_t pitch = padded_pitch(side), texel = kChannels * sizeof(std::int16_t);
    auto px = [&](std::size_t x, std::size_t y) { return plane + (y * pitch + x) * kChannels; };
    // The side columns go first, because the top and bottom copies take whole padded rows and pick
    // up the corners from them.
    for (std::size_t y = 1; y <= side; ++y) {
        std::memcpy(px(0, y), px(1, y), texel);
        std::memcpy(px(side + 1, y), px(side, y), texel);
    }
    std::memcpy(px(0, 0), px(0, 1), pitch * texel);
    std::memcpy(px(0, side + 1), px(0, side), pitch * texel);
}

// Points into the scratch, so it is good until that buffer is resized or written again.
struct Frame {
    const std::int16_t* sharp;
    std::size_t pitch;  // 16-bit values a padded row
};

Frame prepare_lenses(std::uint32_t L, const std::array<std::vector<std::uint32_t>, 2>& tiles,
                     const std::array<BgraLens, 2>& lenses, BgraScratch& scratch, bool vectors) {
    const bool simd = vectors && has_sse41();
    const std::size_t plane = padded_plane(L) * kChannels;
    // The size is settled before the parallel work takes pointers into the buffer. Tiles missing
    // from the lists are not refreshed, so reads must not depend on their texels.
    scratch.sharp.resize(2 * plane);
    const std::size_t first = tiles[0].size(), all = first + tiles[1].size();
    // One range covers both lenses' tiles, which shares the work evenly even when the lists
    // differ. With 5 and 3 tiles, index 6 is tile entry 1 of the second lens.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, all, 8), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            const std::size_t lens = i < first ? 0 : 1;
            sharpen_tile(lenses[lens], L, tiles[lens][i - lens * first], scratch.sharp.data() + lens * plane, simd);
        }
    });
    // The border copies finished texels, so it has to wait until the parallel loop is done.
    for (std::size_t lens = 0; lens < 2; ++lens) fill_border(scratch.sharp.data() + lens * plane, L);
    return Frame{scratch.sharp.data(), padded_pitch(L) * kChannels};
}

// Bilinear read with fractions in 256ths. With 6400 and 6464 on both rows, fx = 128 and fy = 0, it
// gives 421527552, which kUnit turns into 100.5.
inline int lerp2(int i00, int i10, int i01, int i11, int fx, int fy) {
    const int top = i00 * 256 + (i10 - i00) * fx, bottom = i01 * 256 + (i11 - i01) * fx;
    return top * 256 + (bottom - top) * fy;
}

inline std::uint8_t to_byte(float v) {
    // The clamp catches sharpening that went below 0 or above 255. The conversion follows the
    // processor's rounding mode, by default nearest with ties to even, so 100.5 becomes 100 just
    // as in the vector path.
    return static_cast<std::uint8_t>(_mm_cvtss_si32(_mm_set_ss(std::clamp(v, 0.0f, 255.0f))));
}

void row_scalar(const Frame& f, const Tap* first, const Tap* second, std::uint32_t W, std::uint8_t* out) {
    auto read = [&](const Tap& t, float(&v)[3]) {
        // The offset counts texels from the start of the first lens's plane, so a read of the
        // second lens must already include the first plane's size.
        const std::int16_t* p = f.sharp + std::size_t(t.offset) * kChannels;
        for (std::size_t c = 0; c < 3; ++c)
            v[c] = float(lerp2(p[c], p[kChannels + c], p[f.pitch + c], p[f.pitch + kChannels + c], t.fx, t.fy));
    };
    for (std::uint32_t x = 0; x < W; ++x, out += 4) {
        const Tap& a = first[x];
        out[3] = 255;
        // Pixels that no lens covers become opaque black.
        if (a.lens == kNoLens) {
            out[0] = out[1] = out[2] = 0;
            continue;
        }
        float v[3];
        read(a, v);
        // A first weight of 255 means that read stands alone, and the second entry is not looked
        // at, so it need not hold anything meaningful.
        if (a.weight != 255) {
            float v2[3];
            read(second[x], v2);
            // Weights are parts of 255: 153 and 102 mix the reads as 0.6 and 0.4.
            for (std::size_t c = 0; c < 3; ++c) v[c] = (v[c] * float(a.weight) + v2[c] * float(second[x].weight)) * kWeight;
        }
        for (std::size_t c = 0; c < 3; ++c) out[c] = to_byte(v[c] * kUnit);
    }
}

// One read's four channels: the left and right texels' channels paired for one multiply-add per
// row of the read, exactly the scalar code's integers.
[[gnu::target("sse4.1")]] inline __m128 read_sse(const Frame& f, const Tap& t) {
    const std::int16_t* p = f.sharp + std::size_t(t.offset) * kChannels;
    // Puts each channel of the left texel next to the same channel of the right one, as the
    // multiply-add needs them.
    const __m128i pairs = _mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    const __m128i top = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), pairs);
    const __m128i bottom = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + f.pitch)), pairs);
    // The low half holds 256 - fx for the left texel and the high half fx for the right. Their sum
    // equals the scalar i00 * 256 + (i10 - i00) * fx.
    const __m128i wx = _mm_set1_epi32(static_cast<int>((std::uint32_t(t.fx) << 16) | std::uint32_t(256 - t.fx)));
    const __m128i t32 = _mm_madd_epi16(top, wx), b32 = _mm_madd_epi16(bottom, wx);
    const __m128i v = _mm_add_epi32(_mm_slli_epi32(t32, 8), _mm_mullo_epi32(_mm_sub_epi32(b32, t32), _mm_set1_epi32(t.fy)));
    return _mm_cvtepi32_ps(v);
}

[[gnu::target("sse4.1")]] void row_sse(const Frame& f, const Tap* first, const Tap* second, std::uint32_t W, std::uint8_t* out) {
    const __m128 unit = _mm_set1_ps(kUnit), weight_unit = _mm_set1_ps(kWeight);
    for (std::uint32_t x = 0; x < W; ++x, out += 4) {
        const Tap& a = first[x];
        // On this little-endian processor the top byte lands last in memory, so the pixel starts
        // out as opaque black.
        std::uint32_t pixel = 0xFF000000u;
        if (a.lens != kNoLens) {
            __m128 v = read_sse(f, a);
            if (a.weight != 255) {
                const __m128 v2 = read_sse(f, second[x]);
                v = _mm_mul_ps(
                    _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(float(a.weight))), _mm_mul_ps(v2, _mm_set1_ps(float(second[x].weight)))),
                    weight_unit);
            }
            // The two saturating packs do the work of the scalar clamp: 300 ends as 255 and -5 as
            // 0. The mask then keeps the fourth channel from touching the alpha.
            const __m128i words = _mm_packs_epi32(_mm_cvtps_epi32(_mm_mul_ps(v, unit)), _mm_setzero_si128());
            pixel |= static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))) & 0x00FFFFFFu;
        }
        std::memcpy(out, &pixel, 4);
    }
}

// Every row: `reads(y)` gives its first and second reads (W each).
template <class Reads>
void stitch_rows(const Frame& f, std::uint32_t W, std::uint32_t H, BgraTarget out, bool vectors, const Reads& reads) {
    const bool simd = vectors && has_sse41();
    // Rows are written independently, but `reads` is called from several threads at once and must
    // allow that. The pointers it returns have to stay valid until the row is finished.
    tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, H, 8), [&](const tbb::blocked_range<std::uint32_t>& r) {
        for (std::uint32_t y = r.begin(); y != r.end(); ++y) {
            const auto [first, second] = reads(y);
            std::uint8_t* row = out.data + std::size_t(y) * out.stride;
            simd ? row_sse(f, first, second, W, row) : row_scalar(f, first, second, W, row);
        }
    });
}

struct RowReads {
    const Tap *first, *second;
};

}  // namespace

void stitch_bgra_with_map(const StitchMap& map, const std::array<BgraLens, 2>& lenses, BgraTarget out, BgraScratch& scratch,
                          bool vectors) {
    const Frame f = prepare_lenses(map.lens_size, map.luma_tiles, lenses, scratch, vectors);
    stitch_rows(f, map.width, map.height, out, vectors, [&](std::uint32_t y) {
        const std::size_t row = std::size_t(y) * map.width;
        // The map already holds the reads for every pixel, so a row is just two pointers into it.
        return RowReads{&map.first[row], &map.second[row]};
    });
}

void stitch_bgra_with_grid(const StitchGrid& grid, const std::array<BgraLens, 2>& lenses, BgraTarget out, BgraScratch& scratch,
                           bool vectors) {
    const Frame f = prepare_lenses(grid.lens_size, grid.luma_tiles, lenses, scratch, vectors);
    // Each thread makes a row's reads into its own small buffer, which stays in its cache.
    struct Rows {
        std::vector<Tap> taps;
    };
    // The buffers last for this one call, and a thread allocates at its first row and reuses the
    // space for later ones.
    tbb::enumerable_thread_specific<Rows> buffers;
    stitch_rows(f, grid.width, grid.height, out, vectors, [&](std::uint32_t y) {
        auto& t = buffers.local().taps;
        t.resize(std::size_t(grid.width) * 2);
        Tap* first = t.data();
        // One allocation serves both lists: first reads in the front half, second reads in the
        // back.
        Tap* second = first + grid.width;
        grid.luma_row(y, first, second, vectors, StitchGrid::Seconds::WhereRead);
        return RowReads{first, second};
    });
}

corvanta::Result<std::unique_ptr<CpuBgraStitcher>> CpuBgraStitcher::create(std::uint32_t L, std::uint32_t W, std::uint32_t H) {
    // Sizes are checked here once, and a bad one comes back as an error instead of a stitcher.
    if (L < 2 || L > kMaxLensSize || W < 2 || H < 2 || W > kMaxOutputSide || H > kMaxOutputSide)
        return corvanta::fail(fmt::format("unsupported stitch size {}x{} from {}", W, H, L));
    std::unique_ptr<CpuBgraStitcher> s(new CpuBgraStitcher());
    s->L_ = L;
    s->W_ = W;
    s->H_ = H;
    return s;
}

void CpuBgraStitcher::stitch_frame(const rig::StitchParams& params, const std::array<BgraLens, 2>& lenses, BgraTarget out) {
    // Comparing raw bytes means any difference counts as new parameters. An empty optional never
    // matches.
    auto same = [&](const std::optional<rig::StitchParams>& p) { return p && std::memcmp(&*p, &params, sizeof params) == 0; };
    // The exact map is built when the same parameters come twice in a row, so parameters that
    // change with every frame never pay for it. For P, P, P, Q, P the frames use the grid, a new
    // map, that map, the grid, and the map again.
    if (!same(map_params_) && same(last_params_)) {
        map_ = StitchMap::exact(params, W_, H_);
        // Stored after the map is built, so the parameters and the map always belong together.
        map_params_ = params;
        ++map_builds_;
    }
    if (same(map_params_)) {
        stitch_bgra_with_map(map_, lenses, out, scratch_);
        return;
    }
    // The grid already held is handed to the builder as its last argument, and the result then
    // takes its place.
    grid_ = StitchGrid::build(params, W_, H_, grid_step_for(W_), kGridTolerance, &grid_);
    // Remembering these parameters is what lets the next frame notice a repeat and move to the
    // exact map.
    last_params_ = params;
    ++grid_builds_;
    stitch_bgra_with_grid(grid_, lenses, out, scratch_);
}

}  // namespace panoweld::nv12
