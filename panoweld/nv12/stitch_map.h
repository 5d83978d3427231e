#pragma once
// Where each output pixel of a stitched view reads the two lens pictures. The map depends only on
// the stitch parameters (view, orientation, lens models), so a still view builds it once, exactly; a
// moving one computes exact points on a coarse grid each frame and makes each row's reads from them
// while it stitches.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "panoweld/rig/stitch_params.h"

namespace panoweld::nv12 {

inline constexpr std::uint8_t kNoLens = 0xFF;

// The padded lens planes the stitch reads: each lens's plane with a one-texel border repeating
// its edge, both lenses one after the other; a row holds `side + 2` texels.
inline std::uint32_t padded_pitch(std::uint32_t side) { return side + 2; }
inline std::size_t padded_plane(std::uint32_t side) { return std::size_t(side + 2) * (side + 2); }

// One lens read: the offset in the padded planes of the texel left of and above the position
// (lens * padded_plane + (y0 + 1) * pitch + x0 + 1, with x0 and y0 kept within -1 ... side - 1,
// where the border repeats the edge), the position's fractions past it in 1/256 and the weight of
// this read in 1/255.
struct Tap {
    std::uint32_t offset = 0;
    std::uint8_t fx = 0, fy = 0;
    std::uint8_t lens = kNoLens;  // 0 (A), 1 (B) or kNoLens: video-range black
    std::uint8_t weight = 255;    // of this lens; the second read gets the rest
};
static_assert(sizeof(Tap) == 8);

// A lens position of one output point and the angle of its direction from the lens's axis.
struct LensHit {
    double x = 0, y = 0;  // lens-local pixels, centres at integer + 0.5
    double angle = 0;
    bool valid = false;   // the lens sees the point
    bool finite = false;  // x and y hold the projection, also where the lens does not see it
};
struct PointHits {
    LensHit a, b;
};

// The exact lens positions of the output position (u, v) (pixel centres at integer + 0.5).
PointHits exact_hits(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height, double u, double v);

// Weight of lens A from the two angles: smoothstep over the band (the band's middle: equal angles).
double lens_a_weight(double angle_a, double angle_b, double band);

inline constexpr std::uint32_t kTileSide = 32;  // lens texels

// The texels of one lens tile, tiles counted row by row over a `side`-square lens.
struct TileRange {
    std::uint32_t x_begin, x_end, y_begin, y_end;
};
inline TileRange tile_range(std::uint32_t tile, std::uint32_t side) {
    const std::uint32_t per_row = (side + kTileSide - 1) / kTileSide;
    const std::uint32_t tx = tile % per_row, ty = tile / per_row;
    return {tx * kTileSide, std::min(side, tx * kTileSide + kTileSide), ty * kTileSide,
            std::min(side, ty * kTileSide + kTileSide)};
}

namespace detail {
struct LensPlanes;
}

// Exact lens positions every `step` output pixels and what each cell between four of them needs:
// per lens, its reads interpolated from the corners (also across the edge of what the lens sees,
// where its projection goes on smoothly) or the lens out of sight. A cell whose interpolation
// strays from the exact positions at its centre or the middles of its sides by more than the
// tolerance, or where a projection is not finite, is halved both ways and each quarter checked the
// same way, down to quarters of kMinQuarter pixels; one of those that still strays is computed
// exactly. Holds the lens tiles its reads touch.
struct StitchGrid {
    enum class Cell : std::uint8_t { Interpolated, OutOfSight, Exact, Split };
    static constexpr double kMinQuarter = 8;
    // A split cell's 3 x 3 exact points (row-major), each quarter's kinds (row-major) and, for a
    // quarter split again, its index in `quarters`.
    struct Quarters {
        std::array<PointHits, 9> nodes;
        std::array<std::array<Cell, 2>, 4> kinds;
        std::array<std::uint32_t, 4> children{};
    };
    rig::StitchParams params{};
    std::uint32_t width = 0, height = 0, lens_size = 0, step = 16;
    std::vector<std::uint32_t> x_nodes, y_nodes;  // pixel indices, the last on the last pixel
    // The exact points every half step, row-major (2 x_nodes.size() - 1 a row): the nodes at even
    // indices both ways, the cells' centres and the middles of their sides between them.
    std::vector<PointHits> halves;
    std::vector<std::array<Cell, 2>> cells;  // row-major, per lens
    // The cells are built in bands of `band_rows` cell rows; a band's split cells keep their
    // quarters in the band's list, and `quarters_of` gives a split cell's index in it.
    std::uint32_t band_rows = 1;
    std::vector<std::uint32_t> quarters_of;
    std::vector<std::vector<Quarters>> quarters;
    std::size_t split_cells = 0, exact_quarters = 0;
    // A row's run through an unsplit cell, per plane kind (0 luma, 1 chroma): the run's values
    // (per lens its read position, step, margin to the lens's largest angle and that margin's step,
    // then the seam ramp and its step) at the cell's top and their change down to its bottom, so a
    // row's run is a multiply-add per value.
    struct RunPlan {
        std::array<double, 16> at{}, down{};
    };
    std::array<std::vector<RunPlan>, 2> plans;               // per cell, row-major
    std::array<std::vector<std::uint32_t>, 2> cell_samples;  // per cell column its first sample, then the row's end
    std::array<double, 2> max_angle{};                       // the largest angle from each lens's axis it sees
    std::array<std::vector<std::uint32_t>, 2> luma_tiles, chroma_tiles;

    // `reuse`: an earlier grid whose storage the new one takes (left empty).
    static StitchGrid build(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height, std::uint32_t step = 16,
                            double tolerance = 0.25, StitchGrid* reuse = nullptr);
    // The reads of output row y (`width` of each) and of chroma block row `by` (`width / 2`), as a
    // map holds them. `vectors` false keeps to the scalar code (the same taps). `Seconds::WhereRead`
    // may leave a second read as it was where the first has the whole weight (the stitch never reads
    // it there).
    enum class Seconds : std::uint8_t { All, WhereRead };
    void luma_row(std::uint32_t y, Tap* first, Tap* second, bool vectors = true, Seconds seconds = Seconds::All) const;
    void chroma_row(std::uint32_t by, Tap* first, Tap* second, bool vectors = true, Seconds seconds = Seconds::All) const;
    // The stitched bytes of output row y (`width`) and of chroma block row `by` (`width / 2` U, V
    // pairs) from the lens planes: the bytes of the reads these rows hold, with `first` and
    // `second` (`width` each) as room for them. With vectors, a run that only one lens sees, well
    // inside it, goes from the grid to its bytes without reads held.
    void luma_bytes(std::uint32_t y, const detail::LensPlanes& planes, Tap* first, Tap* second, std::uint8_t* out,
                    bool vectors = true) const;
    void chroma_bytes(std::uint32_t by, const detail::LensPlanes& planes, Tap* first, Tap* second, std::uint8_t* out,
                      bool vectors = true) const;
};

struct StitchMap {
    std::uint32_t width = 0, height = 0;
    std::uint32_t lens_size = 0;
    std::vector<Tap> first;                        // per output pixel
    std::vector<Tap> second;                       // per output pixel: the other lens where both contribute, else lens kNoLens
    std::vector<Tap> chroma_first, chroma_second;  // per 2 x 2 block, read at the block's centre
    // Per lens, the kTileSide-square tiles of its luma (and of its chroma) that the reads touch,
    // row-major indices.
    std::array<std::vector<std::uint32_t>, 2> luma_tiles, chroma_tiles;

    // Exact at every pixel and block centre.
    static StitchMap exact(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height);
    // Every row of a grid's reads.
    static StitchMap from_grid(const StitchGrid& grid);
    static StitchMap from_grid(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height,
                               std::uint32_t step = 16, double tolerance = 0.25);
};

// How far a map's luma reads are from another's (the exact one): the largest distance in lens
// pixels over the reads of a lens both make, the largest difference of a lens's share (in 1/255)
// there, and the pixels where only one of them reads a lens.
struct MapError {
    double max_px = 0;
    int max_weight_step = 0;
    std::size_t coverage_mismatches = 0;
};
MapError compare_maps(const StitchMap& map, const StitchMap& exact);

}  // namespace panoweld::nv12
