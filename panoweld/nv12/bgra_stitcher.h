#pragma once
// Stitches a view of two BGRA lens pictures (the preview player's side-by-side frame) into an
// opaque BGRA picture on the CPU, reading them as the preview's fragment shader does: bilinear
// reads of texels whose brightness is sharpened against their four neighbours, the two lenses
// blended across the seam, black where no lens sees. The reads come from the same exact map or
// moving-view grid as the NV12 stitcher's luma.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/result.h"
#include "panoweld/nv12/stitch_map.h"

namespace panoweld::nv12 {

// One lens of L x L texels, 4 bytes each (B, G, R, unused).
struct BgraLens {
    const std::uint8_t* bgra = nullptr;
    std::size_t stride = 0;  // bytes per row
};

// The texels the reads touch, in the maps' padded layout: four 16-bit channels a texel (B, G, R
// and a zero), 64 times the sharpened value, so that it stays an integer.
struct BgraScratch {
    std::vector<std::int16_t> sharp;
};

// A destination of `height` rows of `stride` bytes, `width` BGRA pixels each.
struct BgraTarget {
    std::uint8_t* data = nullptr;
    std::size_t stride = 0;
};

// `vectors` false keeps to the scalar code (the vector code runs where the processor has SSE4.1
// and gives the same bytes).
void stitch_bgra_with_map(const StitchMap& map, const std::array<BgraLens, 2>& lenses, BgraTarget out, BgraScratch& scratch,
                          bool vectors = true);
void stitch_bgra_with_grid(const StitchGrid& grid, const std::array<BgraLens, 2>& lenses, BgraTarget out, BgraScratch& scratch,
                           bool vectors = true);

class CpuBgraStitcher {
public:
    // L, W and H at least 2, L at most kMaxLensSize, W and H at most kMaxOutputSide; else "unsupported
    // stitch size WxH from L".
    static corvanta::Result<std::unique_ptr<CpuBgraStitcher>> create(std::uint32_t lens_size, std::uint32_t width,
                                                                     std::uint32_t height);

    // As the NV12 stitcher: a view seen for a second frame in a row gets its exact map, kept until
    // the view moves; a moving view goes through a grid built for its frame. The lenses are the
    // L x L pictures that the parameters' lens rectangles cut from the frame.
    void stitch_frame(const rig::StitchParams& params, const std::array<BgraLens, 2>& lenses, BgraTarget out);

    std::uint32_t lens_size() const { return L_; }
    std::uint32_t width() const { return W_; }
    std::uint32_t height() const { return H_; }
    std::size_t map_builds() const { return map_builds_; }
    std::size_t grid_builds() const { return grid_builds_; }

private:
    CpuBgraStitcher() = default;
    std::uint32_t L_ = 0, W_ = 0, H_ = 0;
    std::optional<rig::StitchParams> map_params_, last_params_;
    StitchMap map_;
    StitchGrid grid_;
    BgraScratch scratch_;
    std::size_t map_builds_ = 0, grid_builds_ = 0;
};

}  // namespace panoweld::nv12
