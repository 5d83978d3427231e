#include "telemetry/nearest_fix.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "telemetry/geo.h"
#include "telemetry/time_math.h"

namespace corvanta::telemetry {

namespace {

constexpr std::uint32_t kBlockFixes = 64;
// How far (chord on the unit sphere) beyond the nearest fix by chord another may lie and still be
// weighed by its haversine. About 0.6 m on the Earth: far more than the rounding of either measure,
// even near the antipode where the haversine loses digits, so the fix the plain scan picks is
// always among those weighed.
constexpr double kChordSlack = 1e-7;

double chord(double ax, double ay, double az, double bx, double by, double bz) noexcept {
    const double dx = ax - bx, dy = ay - by, dz = az - bz;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

NearestFixFinder::NearestFixFinder(const TelemetryTrack& track) : track_(track) {
    const auto& points = track.points;
    units_.reserve(points.size());
    index_.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i];
        if (!p.is_fix()) continue;
        const double phi = *p.latitude * geo::deg_to_rad;
        const double lambda = *p.longitude * geo::deg_to_rad;
        const double c = std::cos(phi);
        const Unit u{c * std::cos(lambda), c * std::sin(lambda), std::sin(phi)};
        if (!std::isfinite(u.x) || !std::isfinite(u.y) || !std::isfinite(u.z)) scan_only_ = true;
        units_.push_back(u);
        index_.push_back(static_cast<std::uint32_t>(i));
    }
    if (scan_only_) return;
    for (std::uint32_t b = 0; b < units_.size(); b += kBlockFixes) {
        const std::uint32_t e = std::min<std::uint32_t>(b + kBlockFixes, static_cast<std::uint32_t>(units_.size()));
        Unit c{0, 0, 0};
        for (std::uint32_t k = b; k < e; ++k) c.x += units_[k].x, c.y += units_[k].y, c.z += units_[k].z;
        const double n = e - b;
        c = {c.x / n, c.y / n, c.z / n};
        double r = 0;
        for (std::uint32_t k = b; k < e; ++k) r = std::max(r, chord(units_[k].x, units_[k].y, units_[k].z, c.x, c.y, c.z));
        blocks_.push_back({c, r * (1 + 1e-12) + 1e-15, b, e});
    }
}

std::optional<NearestPoint> NearestFixFinder::nearest(double latitude, double longitude) const {
    const auto& points = track_.points;
    if (!track_.start_time || points.empty() || units_.empty()) return std::nullopt;
    const double phi = latitude * geo::deg_to_rad;
    const double lambda = longitude * geo::deg_to_rad;
    const double c = std::cos(phi);
    const double qx = c * std::cos(lambda), qy = c * std::sin(lambda), qz = std::sin(phi);
    // A position or fixes the sphere cannot hold (not finite): the plain scan decides.
    if (scan_only_ || !std::isfinite(qx) || !std::isfinite(qy) || !std::isfinite(qz))
        return track_.nearest_point_index(latitude, longitude);

    // The nearest possible fix of each block; the block that may hold the nearest sets the bar.
    thread_local std::vector<double> bound;
    bound.resize(blocks_.size());
    std::size_t first = 0;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const Block& k = blocks_[b];
        bound[b] = std::fmax(0.0, chord(qx, qy, qz, k.centre.x, k.centre.y, k.centre.z) - k.radius);
        if (bound[b] < bound[first]) first = b;
    }
    double best_chord = std::numeric_limits<double>::infinity();
    for (std::uint32_t k = blocks_[first].begin; k < blocks_[first].end; ++k)
        best_chord = std::fmin(best_chord, chord(qx, qy, qz, units_[k].x, units_[k].y, units_[k].z));
    const double bar = best_chord + kChordSlack;

    // The fixes as near as the bar are compared as the scan does: by haversine, the first of equals winning.
    std::optional<std::size_t> best;
    double best_d = std::numeric_limits<double>::infinity();
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        if (bound[b] > bar) continue;
        for (std::uint32_t k = blocks_[b].begin; k < blocks_[b].end; ++k) {
            if (chord(qx, qy, qz, units_[k].x, units_[k].y, units_[k].z) > bar) continue;
            const auto& p = points[index_[k]];
            const double d = haversine_distance_m(latitude, longitude, *p.latitude, *p.longitude);
            // Rounding past the antipode: the scan's own order of visits decides.
            if (std::isnan(d)) return track_.nearest_point_index(latitude, longitude);
            if (!best || d < best_d) {
                best = index_[k];
                best_d = d;
            }
        }
    }
    if (!best || !points[*best].timestamp) return std::nullopt;
    return NearestPoint{*best, seconds_between_ms(*track_.start_time, *points[*best].timestamp)};
}

}  // namespace corvanta::telemetry
