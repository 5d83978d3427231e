/*
 * Cuts a track in place to its flagged points and brings what depended on the dropped ones up to
 * date. The kept points are copied out first, because `all` refers to the track's own samples and
 * is still read until they are replaced near the end. The new gaps are stored before the motion
 * pass, which reads them.
 */
#include "telemetry/track_cut.h"

#include <algorithm>

#include "telemetry/geo.h"

namespace corvanta::telemetry {

namespace {

const TelemetryPoint* first_fix(const std::vector<TelemetryPoint>& points) {
    const auto it = std::find_if(points.begin(), points.end(), [](const TelemetryPoint& p) { return p.is_fix(); });
    return it == points.end() ? nullptr : &*it;
}

}  // namespace

void keep_points(TelemetryTrack& track, const std::vector<bool>& kept) {
    const std::vector<TelemetryPoint>& all = track.points.vec();
    std::vector<TelemetryPoint> out;
    out.reserve(static_cast<std::size_t>(std::count(kept.begin(), kept.end(), true)));
    // Where each point's segment would begin among the points kept.
    std::vector<std::size_t> before(all.size() + 1, 0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        before[i] = out.size();
        if (kept[i]) out.push_back(all[i]);
    }
    before[all.size()] = out.size();
    const bool same_first = !all.empty() && kept[0];
    const TelemetryPoint* old_home = first_fix(all);
    // A track without a fix has no home to move, so it counts as unchanged.
    const bool same_home = !old_home || kept[static_cast<std::size_t>(old_home - all.data())];

    std::vector<std::size_t> gaps;
    for (const std::size_t g : track.gaps) {
        if (g >= all.size()) continue;
        // With flags 1 0 0 1 1, a gap at 2 moves to 1, the new index of old point 3.
        const std::size_t at = before[g];
        // A gap needs kept points on both sides, and two that fall on the same point become one.
        if (at > 0 && at < out.size() && (gaps.empty() || gaps.back() < at)) gaps.push_back(at);
    }
    if (!same_first && !out.empty() && out.front().distance_m) {
        // Copied out because the loop changes the first point too.
        const double from = *out.front().distance_m;
        for (TelemetryPoint& p : out)
            if (p.distance_m) *p.distance_m -= from;
    }
    if (!same_home)
        if (const TelemetryPoint* home = first_fix(out)) {
            const double lat = *home->latitude, lon = *home->longitude;
            for (TelemetryPoint& p : out)
                if (p.is_fix() && p.distance_home_m)
                    p.distance_home_m = haversine_distance_m(lat, lon, *p.latitude, *p.longitude);
        }

    const auto last_timed =
        std::find_if(out.rbegin(), out.rend(), [](const TelemetryPoint& p) { return p.timestamp.has_value(); });
    track.start_time = !out.empty() ? out.front().timestamp : std::nullopt;
    track.end_time = last_timed != out.rend() ? last_timed->timestamp : std::nullopt;
    track.total_distance_m = !out.empty() ? out.back().distance_m : std::nullopt;
    track.gaps = std::move(gaps);
    track.points = std::move(out);
    track.integrate_motion();
}

}  // namespace corvanta::telemetry
