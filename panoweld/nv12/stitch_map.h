#pragma once
// Where each output pixel of a stitched view reads the two lens pictures. The map depends only on
// the stitch parameters (view, orientation, lens models), so a still view builds it once; a moving
// one builds it each frame from a coarse grid of exact points.
#include <cstdint>
#include <vector>

#include "panoweld/rig/stitch_params.h"

namespace panoweld::nv12 {

inline constexpr std::uint8_t kNoLens = 0xFF;

// One lens read: the texel left of and above the position (x0, y0, lens-local), the position's
// fractions past it in 1/256 and the weight of this read in 1/256.
struct Tap {
    std::int16_t x0 = 0, y0 = 0;
    std::uint8_t fx = 0, fy = 0;
    std::uint8_t lens = kNoLens;  // 0 (A), 1 (B) or kNoLens: video-range black
    std::uint8_t weight = 0;      // of this lens; the second read gets the rest
};
static_assert(sizeof(Tap) == 8);

// A lens position of one output point and the angle of its direction from the lens's axis.
struct LensHit {
    double x = 0, y = 0;  // lens-local pixels, centres at integer + 0.5
    double angle = 0;
    bool valid = false;
};
struct PointHits {
    LensHit a, b;
};

// The exact lens positions of the output position (u, v) (pixel centres at integer + 0.5).
PointHits exact_hits(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height, double u, double v);

// Weight of lens A from the two angles: smoothstep over the band (the band's middle: equal angles).
double lens_a_weight(double angle_a, double angle_b, double band);

struct StitchMap {
    std::uint32_t width = 0, height = 0;
    std::vector<Tap> first;   // per output pixel
    std::vector<Tap> second;  // per output pixel: the other lens where both contribute, else lens kNoLens
    std::vector<Tap> chroma_first, chroma_second;  // per 2 x 2 block, read at the block's centre

    // Exact at every pixel and block centre.
    static StitchMap exact(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height);
    // Exact on a grid every `step` pixels, interpolated between; a cell where a lens's coverage
    // changes or whose centre strays from the interpolation by more than `tolerance` pixels is
    // computed exactly.
    static StitchMap from_grid(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height,
                               std::uint32_t step = 16, double tolerance = 0.25);
};

// How far a map's luma reads are from another's (the exact one): the largest distance in lens
// pixels over the reads of a lens both make, and the pixels where only one of them reads a lens.
struct MapError {
    double max_px = 0;
    std::size_t coverage_mismatches = 0;
};
MapError compare_maps(const StitchMap& map, const StitchMap& exact);

}  // namespace panoweld::nv12
