#include "panoweld/nv12/cpu_stitcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace panoweld::nv12 {

namespace {

constexpr float kSharpen = 0.25f;
constexpr float kFraction = 1.0f / 256.0f;
constexpr float kWeight = 1.0f / 255.0f;

// Reads texels of one plane; `clamped` repeats the edge texels of an L x L (or L/2) picture.
struct Texels {
    const std::uint8_t* base;
    std::size_t stride, step;
    int last;  // the last column and row
    float at(int x, int y) const { return base[std::size_t(y) * stride + std::size_t(x) * step]; }
    float clamped(int x, int y) const { return at(std::clamp(x, 0, last), std::clamp(y, 0, last)); }
};

// Bilinear sample sharpened against its four neighbours one texel away, as 12 texels: the
// 2 x 2 of the sample and the two beside each of its sides.
template <bool Clamp>
float sharpened(const Texels& t, const Tap& tap) {
    const int x = tap.x0, y = tap.y0;
    auto I = [&](int dx, int dy) { return Clamp ? t.clamped(x + dx, y + dy) : t.at(x + dx, y + dy); };
    const float bx1 = tap.fx * kFraction, bx0 = 1.0f - bx1, by1 = tap.fy * kFraction, by0 = 1.0f - by1;
    const float i00 = I(0, 0), i10 = I(1, 0), i01 = I(0, 1), i11 = I(1, 1);
    const float col0 = by0 * i00 + by1 * i01, col1 = by0 * i10 + by1 * i11;
    const float row0 = bx0 * i00 + bx1 * i10, row1 = bx0 * i01 + bx1 * i11;
    const float left = by0 * I(-1, 0) + by1 * I(-1, 1), right = by0 * I(2, 0) + by1 * I(2, 1);
    const float top = bx0 * I(0, -1) + bx1 * I(1, -1), bottom = bx0 * I(0, 2) + bx1 * I(1, 2);
    const float c = bx0 * col0 + bx1 * col1;
    const float around = (bx0 * left + bx1 * col0) + (bx0 * col1 + bx1 * right) + (by0 * top + by1 * row0) + (by0 * row1 + by1 * bottom);
    return c + kSharpen * (c - around * 0.25f);
}

float bilinear(const Texels& t, const Tap& tap) {
    const int x = tap.x0, y = tap.y0;
    const float fx = tap.fx * kFraction, fy = tap.fy * kFraction;
    const bool inside = x >= 0 && y >= 0 && x < t.last && y < t.last;
    auto I = [&](int dx, int dy) { return inside ? t.at(x + dx, y + dy) : t.clamped(x + dx, y + dy); };
    const float top = I(0, 0) + (I(1, 0) - I(0, 0)) * fx, bottom = I(0, 1) + (I(1, 1) - I(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

float luma_of(const Texels& t, const Tap& tap) {
    const bool inside = tap.x0 >= 1 && tap.y0 >= 1 && tap.x0 + 2 <= t.last && tap.y0 + 2 <= t.last;
    return inside ? sharpened<false>(t, tap) : sharpened<true>(t, tap);
}

// Halves go to the even neighbour, as on the GPU.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lrint(std::clamp(v, 0.0f, 255.0f))); }

std::size_t rows_that_fit(const Plane& p, std::size_t rows, std::size_t width) {
    if (!p.data || p.stride < width || p.length < width) return 0;
    return std::min(rows, (p.length - width) / p.stride + 1);
}

}  // namespace

corvanta::Status check_stitch_size(std::uint32_t L, std::uint32_t W, std::uint32_t H) {
    if (L % 2 || H % 2 || W % 4 || L == 0 || W == 0 || H == 0 || L > kMaxLensSize || W > kMaxOutputSide || H > kMaxOutputSide)
        return corvanta::fail(fmt::format("unsupported stitch size {}x{} from {}", W, H, L));
    return corvanta::ok();
}

void stitch_with_map(const StitchMap& map, std::uint32_t L, bool full_range, const std::array<LensPicture, 2>& lenses, Plane luma,
                     Plane chroma) {
    const std::uint32_t W = map.width, H = map.height;
    const int last = static_cast<int>(L) - 1, chroma_last = static_cast<int>(L / 2) - 1;
    std::array<Texels, 2> y_planes, u_planes, v_planes;
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& p = lenses[i];
        y_planes[i] = {p.y, p.y_stride, 1, last};
        u_planes[i] = {p.u, p.uv_stride, p.uv_step, chroma_last};
        v_planes[i] = {p.v, p.uv_stride, p.uv_step, chroma_last};
    }
    // Full-range sources are squeezed into video range; video-range ones pass unchanged.
    const float y_scale = full_range ? 219.0f / 255.0f : 1.0f, y_offset = full_range ? 16.0f : 0.0f;
    const float c_scale = full_range ? 224.0f / 255.0f : 1.0f;
    const std::size_t luma_rows = rows_that_fit(luma, H, W), chroma_rows = rows_that_fit(chroma, H / 2, W);

    auto luma_row = [&](std::uint32_t y) {
        std::uint8_t* out = luma.data + std::size_t(y) * luma.stride;
        const Tap* first = &map.first[std::size_t(y) * W];
        const Tap* second = &map.second[std::size_t(y) * W];
        for (std::uint32_t x = 0; x < W; ++x) {
            const Tap& a = first[x];
            if (a.lens == kNoLens) {
                out[x] = 16;
                continue;
            }
            float v = luma_of(y_planes[a.lens], a);
            if (a.weight != 255) {
                const Tap& b = second[x];
                v = (v * a.weight + luma_of(y_planes[b.lens], b) * b.weight) * kWeight;
            }
            out[x] = to_byte(y_offset + v * y_scale);
        }
    };
    auto chroma_row = [&](std::uint32_t by) {
        std::uint8_t* out = chroma.data + std::size_t(by) * chroma.stride;
        const Tap* first = &map.chroma_first[std::size_t(by) * (W / 2)];
        const Tap* second = &map.chroma_second[std::size_t(by) * (W / 2)];
        for (std::uint32_t bx = 0; bx < W / 2; ++bx) {
            const Tap& a = first[bx];
            if (a.lens == kNoLens) {
                out[2 * bx] = out[2 * bx + 1] = 128;
                continue;
            }
            float u = bilinear(u_planes[a.lens], a), v = bilinear(v_planes[a.lens], a);
            if (a.weight != 255) {
                const Tap& b = second[bx];
                u = (u * a.weight + bilinear(u_planes[b.lens], b) * b.weight) * kWeight;
                v = (v * a.weight + bilinear(v_planes[b.lens], b) * b.weight) * kWeight;
            }
            out[2 * bx] = to_byte(128.0f + (u - 128.0f) * c_scale);
            out[2 * bx + 1] = to_byte(128.0f + (v - 128.0f) * c_scale);
        }
    };
    // A task takes whole 2 x 2 block rows: two luma rows and their chroma row.
    tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, H / 2, 4), [&](const tbb::blocked_range<std::uint32_t>& r) {
        for (std::uint32_t by = r.begin(); by != r.end(); ++by) {
            for (std::uint32_t y = 2 * by; y < 2 * by + 2; ++y)
                if (y < luma_rows) luma_row(y);
            if (by < chroma_rows) chroma_row(by);
        }
    });
}

corvanta::Result<std::unique_ptr<CpuNv12Stitcher>> CpuNv12Stitcher::create(std::uint32_t L, std::uint32_t W, std::uint32_t H) {
    if (auto size = check_stitch_size(L, W, H); !size) return tl::unexpected(size.error());
    std::unique_ptr<CpuNv12Stitcher> s(new CpuNv12Stitcher());
    s->L_ = L;
    s->W_ = W;
    s->H_ = H;
    return s;
}

void CpuNv12Stitcher::stitch_frame(const rig::StitchParams& params, bool full_range, const std::array<LensPicture, 2>& lenses,
                                   Plane luma, Plane chroma) {
    if (!map_params_ || std::memcmp(&*map_params_, &params, sizeof params) != 0) {
        map_ = StitchMap::from_grid(params, W_, H_);
        map_params_ = params;
        ++map_builds_;
    }
    stitch_with_map(map_, L_, full_range, lenses, luma, chroma);
}

}  // namespace panoweld::nv12
