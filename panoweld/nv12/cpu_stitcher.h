#pragma once
// Stitches a view of two 8-bit 4:2:0 lens pictures into a video-range NV12 picture on the CPU: a
// view that holds still through its exact map of lens reads, kept until the view changes; a moving
// one through a grid of exact points built each frame, its reads made row by row.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/result.h"
#include "panoweld/nv12/nv12_stitcher.h"
#include "panoweld/nv12/stitch_map.h"

namespace panoweld::nv12 {

// One lens picture of L x L luma and L/2 x L/2 chroma; `uv_step` 2 for interleaved (NV12)
// chroma with v = u + 1, 1 for separate planes.
struct LensPicture {
    const std::uint8_t* y = nullptr;
    std::size_t y_stride = 0;
    const std::uint8_t* u = nullptr;
    const std::uint8_t* v = nullptr;
    std::size_t uv_stride = 0;
    std::size_t uv_step = 1;
    std::size_t v_stride = 0;  // separate planes whose strides differ; 0: uv_stride
};

// What the stitch reads, in the map's padded layout: both lenses' luma sharpened (16 times the
// value, so it stays an integer) and their chroma interleaved, where the map reads them.
struct StitchScratch {
    std::vector<std::int16_t> sharp;
    std::vector<std::uint8_t> uv;
};

// Writes the stitched picture of `map` (lens A, lens B): luma read bilinearly from the lens
// pictures sharpened once per texel (the same as sharpening each bilinear read against its four
// neighbours), chroma read once per 2 x 2 block; video-range black where no lens sees. Rows that
// do not fit the destination are left out. `vectors` false keeps to the scalar code (the vector
// code runs where the processor has AVX2 and gives the same bytes).
void stitch_with_map(const StitchMap& map, bool full_range, const std::array<LensPicture, 2>& lenses, Plane luma, Plane chroma,
                     StitchScratch& scratch, bool vectors = true);
// The same with the grid's reads, made row by row as the rows are stitched.
void stitch_with_grid(const StitchGrid& grid, bool full_range, const std::array<LensPicture, 2>& lenses, Plane luma, Plane chroma,
                      StitchScratch& scratch, bool vectors = true);

// A moving view's grid: exact points every 32 pixels, a cell halved (down to 8 pixels, then
// computed exactly) where the interpolation strays by more than 0.15 lens pixels at its checks:
// the reads stay within a quarter of a pixel of the exact ones over the views the editor allows;
// against the exact map's picture only edges move (mean luma difference under 0.05, at most 0.5 %
// of the values off by more than 1, none by more than 8).
inline constexpr std::uint32_t kGridStep = 32;
inline constexpr double kGridTolerance = 0.15;
// A wider picture of the same view spaces its exact points as many more pixels apart, so that its
// cells span the angles (and lens pixels) a 1920-wide picture's do: the same reads in lens pixels
// for a quarter of the points and half the runs a row.
inline std::uint32_t grid_step_for(std::uint32_t width) { return kGridStep * std::max(1u, width / 1920); }

class CpuNv12Stitcher {
public:
    // The same size rules as the GPU stitcher.
    static corvanta::Result<std::unique_ptr<CpuNv12Stitcher>> create(std::uint32_t lens_size, std::uint32_t width,
                                                                     std::uint32_t height);

    // A frame with the last frame's `params` is stitched through their exact map, built once for
    // them; a frame whose `params` changed goes through a grid built for it.
    void stitch_frame(const rig::StitchParams& params, bool full_range, const std::array<LensPicture, 2>& lenses, Plane luma,
                      Plane chroma);

    std::size_t map_builds() const { return map_builds_; }  // exact maps
    std::size_t grid_builds() const { return grid_builds_; }

private:
    CpuNv12Stitcher() = default;
    std::uint32_t L_ = 0, W_ = 0, H_ = 0;
    std::optional<rig::StitchParams> map_params_, last_params_;
    StitchMap map_;
    StitchGrid grid_;
    StitchScratch scratch_;
    std::size_t map_builds_ = 0, grid_builds_ = 0;
};

// "unsupported stitch size WxH from L" unless L and H are even, W a multiple of 4 and all within
// the stitchers' limits.
corvanta::Status check_stitch_size(std::uint32_t lens_size, std::uint32_t width, std::uint32_t height);

}  // namespace panoweld::nv12
