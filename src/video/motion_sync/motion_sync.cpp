/*
 * Turns a ride's positions into turn rates on an even time grid, then slides the camera's smoothed
 * motion along it to find the offset where the two correlate best. ride_turn_grid goes from
 * positions to bearings to rates to cells, and leaves NaN where the ride says nothing. match_turns
 * scores whole-second steps through turn_correlation, refines around the best one, and lets
 * accepted decide against the best distant rival. Nothing is kept between calls, so a grid made
 * once can serve several searches.
 */
#include "video/motion_sync/motion_sync.h"

#include <cmath>
#include <limits>

#include "core/log.h"
#include "core/numeric.h"

namespace corvanta::video::motion_sync {

namespace {
constexpr std::string_view kTarget = "corvanta::video::motion_sync";
// Seconds per grid cell and also per motion sample. Both arrays share this step, which is why an
// offset becomes a plain index shift in turn_correlation.
constexpr double kCell = 0.1;
constexpr double kEarthRadius = 6371000.0;
// Metres per second. Below this a step gives no bearing, since position noise is then large
// against the distance covered and swings the direction.
constexpr double kMinSpeed = 3.0;
constexpr double kMaxGap = 3.0;
constexpr std::size_t kMinTurnSamples = 60;
constexpr double kMinOverlap = 60.0;
constexpr double kPi = 3.141592653589793;
constexpr double kAccept = 0.3;
constexpr double kMargin = 0.1;
constexpr double kRunnerUpDistance = 3.0;
// Without an expected offset the coarse search runs over the whole ride: bound it all the same.
constexpr double kMaxCoarseOffsets = 1e7;

// The values change with the stage: latitude and longitude in radians for positions, a bearing in
// radians for bearings, degrees per second for rates. The last two leave b at 0.
struct Sample {
    double t, a, b;  // time and one or two values
};

double rad(double deg) { return deg * kPi / 180.0; }

struct Candidate {
    double offset, score;
};

// Highest score, the later one among equals.
const Candidate* best_of(const std::vector<Candidate>& list) {
    // The result points into the list, so the list must not change while it is in use; match_turns
    // also derives the index of the best entry from it.
    const Candidate* best = nullptr;
    for (const auto& c : list)
        if (!best || c.score >= best->score) best = &c;
    return best;
}
}  // namespace

RideTurns ride_turn_grid(const telemetry::TelemetryTrack& ride) {
    RideTurns out;
    if (!ride.start_time) return out;
    std::vector<Sample> pos;
    for (const auto& p : ride.points) {
        if (!p.timestamp || !p.latitude || !p.longitude) continue;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*p.timestamp - *ride.start_time).count();
        pos.push_back({static_cast<double>(ms) / 1000.0, rad(*p.latitude), rad(*p.longitude)});
    }
    std::vector<Sample> bearings;
    for (std::size_t i = 1; i < pos.size(); ++i) {
        const auto& a = pos[i - 1];
        const auto& b = pos[i];
        const double dt = b.t - a.t;
        // Repeated or backward timestamps are passed over here, before dt divides the distance.
        if (!(dt > 0)) continue;
        const double dlat = b.a - a.a, dlon = b.b - a.b;
        const double h =
            std::sin(dlat / 2) * std::sin(dlat / 2) + std::cos(a.a) * std::cos(b.a) * std::sin(dlon / 2) * std::sin(dlon / 2);
        // Rounding can lift h just above 1 for nearly opposite points, where asin would return
        // NaN.
        const double dist = 2 * kEarthRadius * std::asin(std::sqrt(std::fmin(1.0, h)));
        if (dist / dt < kMinSpeed) continue;
        const double bearing = std::atan2(std::sin(dlon) * std::cos(b.a),
                                          std::cos(a.a) * std::sin(b.a) - std::sin(a.a) * std::cos(b.a) * std::cos(dlon));
        bearings.push_back({(a.t + b.t) / 2, bearing, 0});
    }
    std::vector<Sample> rates;
    for (std::size_t i = 1; i < bearings.size(); ++i) {
        const auto& a = bearings[i - 1];
        const auto& b = bearings[i];
        const double dt = b.t - a.t;
        if (dt > kMaxGap) continue;
        // Wraps the change into -180 to 180 degrees, so a turn through south stays small: from 170
        // to -170 the steps give -160, then 200, then 20, not -340.
        double d = std::fmod(b.a - a.a + kPi, 2 * kPi);
        if (d < 0) d += 2 * kPi;
        d -= kPi;
        rates.push_back({(a.t + b.t) / 2, d * 180.0 / kPi / dt, 0});
    }
    out.samples = rates.size();
    if (pos.empty()) return out;
    const double T = pos.back().t;
    // One cell for each 0.1 s up to the last position, counting cell 0: 12.34 s gives 123 + 1 =
    // 124 cells.
    const std::size_t cells = T >= 0 ? static_cast<std::size_t>(saturating_cast<std::int64_t>(std::trunc(T / kCell))) + 1 : 1;
    out.grid.assign(cells, std::numeric_limits<double>::quiet_NaN());
    const auto last = static_cast<std::int64_t>(cells) - 1;
    for (std::size_t i = 1; i < rates.size(); ++i) {
        const auto& a = rates[i - 1];
        const auto& b = rates[i];
        if (b.t - a.t > kMaxGap) continue;
        // Fills the cells between two rates by a straight line. Rates of 4 at 1.25 s and 14 at
        // 2.25 s cover cells 13 to 22, and cell 20 gets 4 + 0.75 * 10 = 11.5. The clamps drop what
        // lies before the start or past the end.
        const std::int64_t j0 = std::max<std::int64_t>(saturating_cast<std::int64_t>(std::ceil(a.t / kCell)), 0);
        const std::int64_t j1 = std::min(saturating_cast<std::int64_t>(std::floor(b.t / kCell)), last);
        for (std::int64_t j = j0; j <= j1; ++j)
            out.grid[static_cast<std::size_t>(j)] =
                b.t > a.t ? a.a + (static_cast<double>(j) * kCell - a.t) / (b.t - a.t) * (b.a - a.a) : a.a;
    }
    return out;
}

std::vector<double> smooth_motion(const std::vector<double>& motion) {
    const std::size_t n = motion.size();
    // Running totals: sums[i] covers the first i samples, so each window costs one subtraction
    // whatever its length.
    std::vector<double> sums(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) sums[i + 1] = sums[i] + motion[i];
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The window is cut at the ends and divided by its real count, so the edges are not drawn
        // towards zero: i = 0 averages 11 samples, i = 10 the full 21. Testing i first keeps the
        // unsigned subtraction from wrapping.
        const std::size_t lo = i >= 10 ? i - 10 : 0;
        const std::size_t hi = std::min(n, i + 11);
        out[i] = (sums[hi] - sums[lo]) / static_cast<double>(hi - lo);
    }
    return out;
}

std::optional<double> turn_correlation(const std::vector<double>& smoothed, const std::vector<double>& grid, double offset,
                                       std::size_t stride) {
    if (stride == 0) return std::nullopt;
    // Sample i is compared with cell i + shift, so 12.3 s means 123 cells; a negative offset
    // starts the recording before the ride. Rounding matters because the quotient can fall just
    // under the whole number.
    const std::int64_t shift = round_half_away_i64(offset / kCell);
    const auto glen = static_cast<std::int64_t>(grid.size());
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < smoothed.size(); i += stride) {
        const std::int64_t j = static_cast<std::int64_t>(i) + shift;
        if (j < 0 || j >= glen) continue;
        const double x = smoothed[i], y = grid[static_cast<std::size_t>(j)];
        if (std::isnan(x) || std::isnan(y)) continue;
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
        ++n;
    }
    // Only pairs with both values known count as overlap: 60 of them at stride 10, 600 at stride
    // 1. Having no pairs ends here too, before the divisions by n.
    if (static_cast<double>(stride) * kCell * static_cast<double>(n) < kMinOverlap) return std::nullopt;
    const double dn = static_cast<double>(n);
    const double vx = sxx - sx * sx / dn, vy = syy - sy * sy / dn;
    // Written as a negation so that NaN is turned away along with a flat signal.
    if (!(vx * vy > 0)) return std::nullopt;
    return (sxy - sx * sy / dn) / std::sqrt(vx * vy);
}

bool accepted(double correlation, double runner_up) { return correlation >= kAccept && correlation - runner_up >= kMargin; }

std::optional<TurnMatch> match_turns(const std::vector<double>& motion, const telemetry::TelemetryTrack& ride,
                                     std::optional<double> expected_offset, double half_width) {
    if (!ride.start_time) return std::nullopt;
    return match_turns(motion, ride_turn_grid(ride), expected_offset, half_width);
}

std::optional<TurnMatch> match_turns(const std::vector<double>& motion, const RideTurns& turns,
                                     std::optional<double> expected_offset, double half_width) {
    if (turns.samples < kMinTurnSamples || turns.grid.empty()) return std::nullopt;
    const auto smoothed = smooth_motion(motion);
    const double T = static_cast<double>(turns.grid.size() - 1) * kCell;
    double lo, hi;
    if (expected_offset) {
        lo = *expected_offset - half_width;
        hi = *expected_offset + half_width;
    } else {
        // Runs from a recording that ends as the ride starts to one that starts as the ride ends.
        // Placements with too little overlap give no score and never enter the list.
        lo = -(static_cast<double>(motion.size()) * kCell);
        hi = T;
    }
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi - lo > kMaxCoarseOffsets) return std::nullopt;

    std::vector<Candidate> coarse;
    for (double k = 0; lo + k <= hi; k += 1.0)
        if (auto s = turn_correlation(smoothed, turns.grid, lo + k, 10)) coarse.push_back({lo + k, *s});
    const Candidate* best_coarse = best_of(coarse);
    if (!best_coarse) return std::nullopt;

    std::vector<Candidate> fine;
    // Covers 1.5 s to each side, more than the 1 s coarse step, so a peak between two coarse
    // offsets is still reached. The result may therefore lie slightly outside lo to hi.
    for (int k = -15; k <= 15; ++k) {
        const double o = best_coarse->offset + k * kCell;
        if (auto s = turn_correlation(smoothed, turns.grid, o, 1)) fine.push_back({o, *s});
    }
    const Candidate* best = best_of(fine);
    if (!best) return std::nullopt;
    double offset = best->offset;
    const auto idx = static_cast<std::size_t>(best - fine.data());
    if (idx > 0 && idx + 1 < fine.size()) {
        const double sm = fine[idx - 1].score, s0 = best->score, sp = fine[idx + 1].score;
        const double d = sm - 2 * s0 + sp;
        // Moves to the top of a parabola through three scores: 0.50, 0.60 and 0.56 give d = -0.14
        // and a shift of about 0.02 s towards the higher side.
        if (d < 0) offset += (sm - sp) * 0.5 / d * kCell;
    }
    // Stays at minus infinity when no coarse placement lies more than 3 s away, as in a narrow
    // search; the margin then holds by itself and only the 0.3 threshold decides.
    double runner_up = -std::numeric_limits<double>::infinity();
    for (const auto& c : coarse)
        if (std::fabs(c.offset - offset) > kRunnerUpDistance && !std::isnan(c.score)) runner_up = std::fmax(runner_up, c.score);
    log::event(log::Level::Info, kTarget, "360 recording matched to the ride by its turns",
               {{"offset", fmt::format("{}", offset)},
                {"correlation", fmt::format("{}", best->score)},
                {"runner_up", fmt::format("{}", runner_up)}});
    if (accepted(best->score, runner_up)) return TurnMatch{offset, best->score};
    return std::nullopt;
}

}  // namespace corvanta::video::motion_sync
