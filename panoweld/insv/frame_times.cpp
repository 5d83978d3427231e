/*
 * Builds a table of IMU times, one per kept exposure record, and maps video times through it. The
 * table and its rate belong together: the rate turns a video time into a fractional frame index,
 * which is then interpolated between table entries.
 */
#include "panoweld/insv/frame_times.h"

#include <cmath>

#include "core/numeric.h"

namespace panoweld::insv {

namespace {
constexpr double kRates[] = {23.976, 24, 25, 29.97, 30, 47.952, 48, 50, 59.94, 60, 100, 119.88, 120};
constexpr double kExposureShift = 0.0009;
}  // namespace

double nearest_frame_rate(double raw) {
    double best = kRates[0];
    for (double r : kRates)
        if (std::fabs(r - raw) < std::fabs(best - raw)) best = r;
    return best;
}

std::optional<FrameTimes> frame_times_from_exposures(const std::vector<std::pair<double, double>>& exposures) {
    std::vector<std::pair<double, double>> kept;
    kept.reserve(exposures.size());
    // Repeated or backward timestamps are dropped, so the time span that divides below is above
    // zero.
    for (const auto& e : exposures)
        if (kept.empty() || e.first > kept.back().first) kept.push_back(e);
    if (kept.size() < 2) return std::nullopt;
    const double t0 = kept.front().first;
    // 31 timestamps over one second span 30 intervals, so the raw rate is 30.
    const double raw = static_cast<double>(kept.size() - 1) / (kept.back().first - t0);
    FrameTimes ft;
    ft.fps = nearest_frame_rate(raw);
    ft.times.reserve(kept.size());
    for (const auto& [ti, ei] : kept) ft.times.push_back((ti - t0) - 0.5 * ei - kExposureShift);
    return ft;
}

double frame_time_at(const FrameTimes& frames, double t) {
    const auto& T = frames.times;
    const std::size_t n = T.size();
    if (n == 0) return t;
    const double k = t * frames.fps;
    // The index stops at n - 2 so that a next entry exists, but k is not clamped: times outside
    // the table continue along its first or last interval.
    const std::int64_t last = n >= 2 ? static_cast<std::int64_t>(n) - 2 : 0;
    const std::int64_t i = corvanta::clamp_to<std::int64_t>(corvanta::saturating_cast<std::int64_t>(std::floor(k)), 0, last);
    const auto iu = static_cast<std::size_t>(i);
    double step = 1.0 / frames.fps;
    if (iu + 1 < n) step = std::fmax(T[iu + 1] - T[iu], 0.0);
    return T[iu] + (k - static_cast<double>(i)) * step;
}

}  // namespace panoweld::insv
