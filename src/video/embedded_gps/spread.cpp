#include "video/embedded_gps/spread.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace corvanta::video::embedded_gps::cross_correlation {

double local_spread(const FineMatch& best, double least_unit) {
    const double unit = std::fmax(best.msd, least_unit), n = best.readings;
    return best.curvature > 0 && n > 0 ? 1.0 / std::sqrt(0.5 * n * best.curvature / unit)
                                       : std::numeric_limits<double>::infinity();
}

// The difference is a mean of whitened residuals, so the log-likelihood is -n/2 of it over the
// best's own (the residual's noise as it is, not as the model holds it). A second valley nearly as
// deep (the camera's samples on the bike's, a ramp read a little early) widens it as far as it
// lies, where the curvature at the best alone (a cusp where the samples fall on the bike's) would
// tell it surer than it is.
double curve_spread(const std::vector<FineMatch>& curve, double centre, double step, int half, const FineMatch& best,
                    double least_unit) {
    const double unit = std::fmax(best.msd, least_unit), n = best.readings;
    if (!(n > 0)) return std::numeric_limits<double>::infinity();
    const double local = local_spread(best, least_unit);
    double weight = 0, moment = 0;
    for (std::size_t k = 0; k < curve.size(); ++k) {
        if (!std::isfinite(curve[k].msd)) continue;
        const double lag = centre + (static_cast<double>(k) - half) * step;
        const double w = std::exp(-0.5 * n * std::fmax(0.0, curve[k].msd - best.msd) / unit);
        weight += w, moment += w * (lag - best.lag) * (lag - best.lag);
    }
    const double wide = weight > 0 ? std::sqrt(moment / weight) : std::numeric_limits<double>::infinity();
    return std::isfinite(local) ? std::fmax(local, wide) : local;
}

double few_blocks_widening(double dof) {
    // The t distribution's two-sided 95 % points for 1 to 10 degrees of freedom, then 15, 20, 30.
    constexpr std::array<double, 10> kFew{12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228};
    if (!(dof >= 1)) return std::numeric_limits<double>::infinity();
    double t = 0;
    if (dof <= 10) {
        t = kFew[static_cast<std::size_t>(std::floor(dof)) - 1];
    } else {
        // Past ten it falls as 1.96 + 2.4 / dof to within a percent.
        t = 1.96 + 2.4 / dof;
    }
    return t / 1.96;
}

double pulls_spread(const std::vector<double>& pulls, double curvature) {
    if (pulls.size() < 2 || !(curvature > 0)) return std::numeric_limits<double>::infinity();
    const double k = static_cast<double>(pulls.size());
    double mean = 0;
    for (const double g : pulls) mean += g;
    mean /= k;
    double squares = 0;
    for (const double g : pulls) squares += (g - mean) * (g - mean);
    return std::sqrt(squares * k / (k - 1)) / curvature * few_blocks_widening(k - 1);
}

double variance_inflation(const std::vector<double>& residuals) {
    const std::size_t n = residuals.size();
    if (n < 4) return 1.0;
    double mean = 0;
    for (const double r : residuals) mean += r;
    mean /= static_cast<double>(n);
    const auto autocovariance = [&](std::size_t k) {
        double sum = 0;
        for (std::size_t i = k; i < n; ++i) sum += (residuals[i] - mean) * (residuals[i - k] - mean);
        return sum / static_cast<double>(n);
    };
    const double g0 = autocovariance(0);
    if (!(g0 > 0)) return 1.0;
    double sum = 0;
    for (std::size_t k = 1; k + 1 < n / 2; k += 2) {
        const double pair = (autocovariance(k) + autocovariance(k + 1)) / g0;
        if (!(pair > 0)) break;
        sum += pair;
    }
    return 1.0 + 2.0 * sum;
}

double block_seconds(double span) { return std::clamp(span / kLeastBlocks, 3.0, kSpreadBlock); }

double block_spread(const FineReader& reader, double base, const FineMatch& best, double min_overlap) {
    const double lead = base - best.lag;
    const std::pair<double, double> leads{lead - 0.1, lead + 0.1};
    const auto cost = [&](double at, std::vector<double>* blocks, double seconds) {
        return reader.at(at, min_overlap, blocks, seconds, &leads);
    };
    return block_pull_spread(cost, lead, reader.sparse_span());
}

}  // namespace corvanta::video::embedded_gps::cross_correlation
