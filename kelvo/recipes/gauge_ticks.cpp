/*
 * Chooses round gauge ticks by trying steps of 1, 2 and 5 times powers of ten near a fifth of the
 * maximum, and keeps the best-scored list that fits. The list starts at 0 and ends on the maximum
 * itself, even when that is no multiple of the step. The label precision then covers both the step
 * and the maximum.
 */
#include "kelvo/recipes/gauge_ticks.h"

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {
double tol(double x) { return std::fmax(1e-6 * std::fabs(x), 1e-4); }
}  // namespace

std::uint8_t decimals_of(double x) {
    for (std::uint8_t d = 0; d <= 3; ++d) {
        const double y = x * std::pow(10.0, d);
        if (std::fabs(y - std::round(y)) <= tol(y)) return d;
    }
    return 4;
}

TickLayout tick_layout(float maximum) {
    const double M = maximum;
    // Written as a negation so that NaN lands here too, along with zero, negatives and infinity;
    // the caller gets no ticks at all.
    if (!(std::isfinite(M) && M > 0.0)) return {};
    const int g = static_cast<int>(std::floor(std::log10(M / 5.0)));
    bool found = false;
    double best_score = 0.0, best_step = 0.0;
    std::vector<double> best;
    for (int e = g - 2; e <= g + 2; ++e) {
        for (double base : {1.0, 2.0, 5.0}) {
            const double s = base * std::pow(10.0, e);
            if (!std::isfinite(s) || s <= 0.0) continue;
            const double end = M - std::fmax(1e-5 * s, 1e-6 * M);
            std::vector<double> ticks{0.0};
            if (s >= end) {
                ticks.push_back(M);
            } else {
                if (8.0 * s < end) continue;
                for (int k = 1; k <= 7 && k * s < end; ++k) ticks.push_back(k * s);
                // A last multiple closer than 0.35 steps to the maximum gives way to it, so labels
                // do not crowd: 105 with step 20 gives 0, 20, 40, 60, 80, 105.
                if (M - ticks.back() < 0.35 * s)
                    ticks.back() = M;
                else
                    ticks.push_back(M);
                // More than five intervals disqualify a step whatever its score: for 60, step 10
                // needs six, so step 20 wins.
                if (ticks.size() - 1 > 5) continue;
            }
            const double r = M / s;
            const double penalty = r < 3.0 ? 10.0 * (3.0 - r) : r > 7.0 ? 10.0 * (r - 7.0) : 0.0;
            const double score = std::fabs(r - 5.0) + penalty;
            const bool tie = found && std::fabs(score - best_score) <= std::ldexp(1.0, -23);
            if (!found || (tie ? s > best_step : score < best_score)) {
                found = true;
                best_score = score;
                best_step = s;
                best = std::move(ticks);
            }
        }
    }
    TickLayout out;
    if (!found) {
        out.ticks = {0.0f, maximum};
        out.precision = decimals_of(M);
        return out;
    }
    for (double t : best) out.ticks.push_back(static_cast<float>(t));
    out.precision = std::max(decimals_of(best_step), decimals_of(M));
    return out;
}

}  // namespace kelvo
