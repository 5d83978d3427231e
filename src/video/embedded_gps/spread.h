#pragma once
// The fourth stage: how well the refined lag is known, measured from the match itself. The
// difference curve's curvature at the best lag, scaled by the residual the fit left, tells it
// where the residuals are independent; the lag's pull from each block of the clip (how the block's
// own difference slopes at the best lag) tells it where they are not (a camera's slow error, the
// smoothing) and where the clip holds few blocks (a short clip, a ride with gaps); a second valley
// nearly as deep widens it as far as it lies.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "video/embedded_gps/refinement.h"

namespace corvanta::video::embedded_gps::cross_correlation {

// Seconds of the clip's sparser recording per block: longer than the smoothing both are read
// through, so that the blocks' residuals are nearly independent of each other.
inline constexpr double kSpreadBlock = 10.0;
// Blocks a clip is cut into at least, where its length allows: a spread read from fewer tells
// itself too loosely.
inline constexpr double kLeastBlocks = 6.0;

// What the curvature at the best alone tells (its difference taken as the noise of its readings,
// no less than `least_unit`).
[[nodiscard]] double local_spread(const FineMatch& best, double least_unit = 1e-9);

// How well a difference curve over lags `centre` + (k - half) * step times its best lag `best`:
// each lag weighed by the likelihood its difference has against the best's, the root mean square
// of the lags about the best; never narrower than the curvature at the best tells.
[[nodiscard]] double curve_spread(const std::vector<FineMatch>& curve, double centre, double step, int half,
                                  const FineMatch& best, double least_unit = 1e-9);

// How many spreads of a normal error a Student's t of `dof` degrees of freedom needs to reach as
// far at 95 %, over the normal's 1.96.
[[nodiscard]] double few_blocks_widening(double dof);

// The spread of a lead moved by the sum of `pulls` (each block's share of the slope at the best)
// over `curvature` (the whole sum's there): the pulls' spread about their mean tells the whole
// pull's variance as k / (k - 1) of their sum of squares, widened as a Student's t of as many
// blocks (a spread estimated from a few blocks is itself uncertain). Unbounded without two.
[[nodiscard]] double pulls_spread(const std::vector<double>& pulls, double curvature);

// How many times the variance of a sum of `residuals` (in the order read) exceeds what as many
// independent ones would give: 1 + 2 of their autocorrelations summed over the lags while each
// pair of them stays positive (past that the estimates are noise). The readings count as
// independent as their number over it.
[[nodiscard]] double variance_inflation(const std::vector<double>& residuals);

// Seconds of a clip `span` seconds long per block: kSpreadBlock, shorter where the clip would hold
// fewer than kLeastBlocks of them, but no shorter than the smoothing reaches (three seconds).
[[nodiscard]] double block_seconds(double span);

// The spread of the best lead `lead` from its blocks: how far the blocks' pulls on the lead (each
// block's own sum of squares sloping there) vary, over the curvature of the whole sum there,
// widened as a Student's t of as many blocks as hold readings (a spread estimated from a few
// blocks is itself uncertain). `cost(lead, blocks, seconds)` reads one lead with its sums per
// block, each lead on the same samples. Unbounded without two blocks or where it is no valley.
template <typename Cost>
[[nodiscard]] double block_pull_spread(const Cost& cost, double lead, double span) {
    constexpr double h = 0.1;  // seconds either side of the best lead
    const double seconds = block_seconds(span);
    std::array<std::vector<double>, 3> blocks;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (!std::isfinite(cost(lead + (static_cast<double>(i) - 1) * h, &blocks[i], seconds).msd))
            return std::numeric_limits<double>::infinity();
    const std::size_t count = std::min({blocks[0].size(), blocks[1].size(), blocks[2].size()});
    double curvature = 0;
    std::vector<double> pulls;
    for (std::size_t b = 0; b < count; ++b) {
        if (!(blocks[1][b] > 0)) continue;
        curvature += (blocks[0][b] - 2 * blocks[1][b] + blocks[2][b]) / (h * h);
        pulls.push_back((blocks[2][b] - blocks[0][b]) / (2 * h));
    }
    return pulls_spread(pulls, curvature);
}

// A timing whose reading of the ride between its samples is one of two that lie `apart` seconds
// from each other, neither known truer (how the speed bends between the ride's samples is
// recorded by neither): each one's own error spreads about apart / sqrt(2), which the residual
// does not show (both fit their samples alike) and which adds to the measured spread in variance.
[[nodiscard]] inline double with_readings_apart(double spread, double apart) {
    return std::hypot(spread, apart / std::sqrt(2.0));
}

// block_pull_spread of the smoothed comparison at `best` (with `base` as refine_lag's).
[[nodiscard]] double block_spread(const FineReader& reader, double base, const FineMatch& best, double min_overlap);

}  // namespace corvanta::video::embedded_gps::cross_correlation
