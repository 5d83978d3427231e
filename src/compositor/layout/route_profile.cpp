/*
 * Turns recorded positions into a route polyline in a unit square, with progress along the
 * distance, and derives turned or cut copies from it. Building splits the recording into runs
 * where positions are missing or a gap is given, normalises and smooths the runs, then thins the
 * result to the point limit. Breaks hold the index of the first point of each later run, in
 * ascending order, and nothing may be joined or interpolated across them. Lookups by fraction also
 * need progress that does not fall along the list.
 */
#include "compositor/layout/route_profile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "compositor/layout/route_mapping.h"
#include "core/numeric.h"

namespace corvanta::compositor::overlay {

namespace route_resample {

// Runs a centripetal Catmull-Rom curve through the points, giving factor steps per segment: 5
// points at factor 3 become 13. The given points remain on the curve, apart from rounding. Two
// points or fewer come back unchanged.
std::vector<RoutePoint> resample_route(std::vector<RoutePoint> points, float aspect, unsigned factor) {
    if (points.size() <= 2) return points;
    // With factor 0 the inner loop would not run and just the first point would be left.
    if (factor == 0) factor = 1;
    // The aspect stretches x for measuring distances alone; the resulting points stay in the unit
    // square's own coordinates.
    const double sx = std::fmax(static_cast<double>(aspect), 1e-6);
    const std::size_t n = points.size();
    std::vector<RoutePoint> out;
    out.reserve(factor * (n - 1) + 1);
    out.push_back(points.front());

    struct P {
        double x, y;
    };
    const auto at = [&](std::size_t i) { return P{points[i].x, points[i].y}; };
    // The knot step is the square root of the distance, the centripetal choice, which keeps the
    // curve from forming loops or cusps between unevenly spaced points.
    const auto knot = [&](P a, P b) {
        const double dx = (b.x - a.x) * sx;
        const double dy = b.y - a.y;
        // The floor keeps repeated points from giving a knot step of zero, which lerp would divide
        // by.
        const double d = std::sqrt(std::fmax(dx * dx + dy * dy, 1e-12));
        return std::sqrt(d);
    };
    // Also used with t outside ta..tb, where it extends the line instead of blending.
    const auto lerp = [](P a, P b, double ta, double tb, double t) {
        const double span = tb - ta;
        return P{((tb - t) * a.x + (t - ta) * b.x) / span, ((tb - t) * a.y + (t - ta) * b.y) / span};
    };

    for (std::size_t i = 0; i + 1 < n; ++i) {
        const P p1 = at(i);
        const P p2 = at(i + 1);
        // The first and last segments lack an outer neighbour, so the inner one is mirrored: 0.2
        // followed by 0.3 gives 0.1 before it.
        const P p0 = i > 0 ? at(i - 1) : P{2 * p1.x - p2.x, 2 * p1.y - p2.y};
        const P p3 = i + 2 < n ? at(i + 2) : P{2 * p2.x - p1.x, 2 * p2.y - p1.y};
        const double t0 = 0.0;
        const double t1 = t0 + knot(p0, p1);
        const double t2 = t1 + knot(p1, p2);
        const double t3 = t2 + knot(p2, p3);
        // Starts at 1 because the segment's start is already in the list, as the first point or as
        // the end of the segment before.
        for (unsigned k = 1; k <= factor; ++k) {
            const double f = static_cast<double>(k) / factor;
            const double t = t1 + (t2 - t1) * f;
            // Three lines, then two blends, then one give the curve point; at f = 1 this lands on
            // p2.
            const P a1 = lerp(p0, p1, t0, t1, t);
            const P a2 = lerp(p1, p2, t1, t2, t);
            const P a3 = lerp(p2, p3, t2, t3, t);
            const P b1 = lerp(a1, a2, t0, t2, t);
            const P b2 = lerp(a2, a3, t1, t3, t);
            const P c = lerp(b1, b2, t1, t2, t);
            // Progress is interpolated linearly rather than along the curve, so it cannot
            // overshoot its neighbours and keeps its order.
            const float pr = points[i].progress + static_cast<float>(f) * (points[i + 1].progress - points[i].progress);
            out.push_back({to_f32(c.x), to_f32(c.y), pr});
        }
    }
    return out;
}

}  // namespace route_resample

namespace profiles {

namespace {

struct Taken {
    double lat, lon, dist;
};

// Splits points into runs at ascending break indices.
std::vector<std::pair<std::size_t, std::size_t>> runs_of(std::size_t count, const std::vector<std::size_t>& breaks) {
    // Runs are half-open: 10 points with breaks 4 and 7 give 0..4, 4..7 and 7..10, the end index
    // excluded.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t start = 0;
    for (std::size_t b : breaks) {
        // A zero, repeated or too large break would make an empty or invalid run.
        if (b <= start || b >= count) continue;
        runs.emplace_back(start, b);
        start = b;
    }
    runs.emplace_back(start, count);
    return runs;
}

// Keeps at most kMaxRoutePoints, sharing the budget between runs by length and keeping every
// run's first and last point.
void thin_out(std::vector<RoutePoint>& points, std::vector<std::size_t>& breaks) {
    // Runs are served in order, and what an earlier run leaves over is shared out again among the
    // rest. If the limit is reached, the runs still waiting are dropped.
    const auto runs = runs_of(points.size(), breaks);
    std::vector<RoutePoint> out;
    out.reserve(kMaxRoutePoints);
    std::vector<std::size_t> new_breaks;
    for (std::size_t m = 0; m < runs.size() && out.size() < kMaxRoutePoints; ++m) {
        // Breaks are counted anew, since thinning moves the places where runs begin.
        if (!out.empty()) new_breaks.push_back(out.size());
        const std::size_t r = kMaxRoutePoints - out.size();
        const auto [begin, end] = runs[m];
        const std::size_t n = end - begin;
        std::size_t s = 0;
        std::size_t t = 0;
        // s counts the points in this and the later runs; t sets aside up to two points for each
        // later run, so that both of its ends can stay.
        for (std::size_t j = m; j < runs.size(); ++j) s += runs[j].second - runs[j].first;
        for (std::size_t j = m + 1; j < runs.size(); ++j) t += std::min<std::size_t>(runs[j].second - runs[j].first, 2);
        s = std::max<std::size_t>(s, 1);
        // With 100 places left and 400 points to come, a run of 300 gets a share of 75.
        auto share = static_cast<std::size_t>(
            std::max(0.0, std::round(static_cast<double>(n) * static_cast<double>(r) / static_cast<double>(s))));
        share = std::min(std::max(share, std::min<std::size_t>(n, 2)), n);
        const std::size_t room = t > r ? 0 : r - t;
        // When later runs claim everything that is left, this run still gets one place, which goes
        // to its first point.
        const std::size_t q = std::min(share, std::max<std::size_t>(room, 1));
        if (q >= n) {
            out.insert(out.end(), points.begin() + static_cast<std::ptrdiff_t>(begin),
                       points.begin() + static_cast<std::ptrdiff_t>(end));
        } else if (q == 1) {
            out.push_back(points[begin]);
        } else {
            // Picks evenly spaced indices rounded to the nearest, both ends included: 4 out of 9
            // points are 0, 3, 5 and 8. The branch above handles q = 1, which would divide by zero
            // here.
            for (std::size_t j = 0; j < q; ++j) out.push_back(points[begin + (j * (n - 1) + (q - 1) / 2) / (q - 1)]);
        }
    }
    points = std::move(out);
    breaks = std::move(new_breaks);
}

// The binary search relies on the breaks being ascending.
bool is_break(const std::vector<std::size_t>& breaks, std::size_t i) {
    return std::binary_search(breaks.begin(), breaks.end(), i);
}

struct Box {
    float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
};

// An empty list would give an inverted, infinite box, so both callers return before this when they
// have no points.
Box box_of(const std::vector<RoutePoint>& pts) {
    Box b{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()};
    for (const auto& p : pts) {
        b.min_x = std::fmin(b.min_x, p.x);
        b.max_x = std::fmax(b.max_x, p.x);
        b.min_y = std::fmin(b.min_y, p.y);
        b.max_y = std::fmax(b.max_y, p.y);
    }
    return b;
}

// Fits x and y to their own box (0.5 on an axis without extent).
void renormalise(std::vector<RoutePoint>& pts, const Box& b) {
    // Extents are taken before the loop because the points are overwritten in place.
    const float xr = b.max_x - b.min_x;
    const float yr = b.max_y - b.min_y;
    for (auto& p : pts) {
        p.x = xr > 1e-6f ? (p.x - b.min_x) / xr : 0.5f;
        p.y = yr > 1e-6f ? (p.y - b.min_y) / yr : 0.5f;
    }
}

}  // namespace

// Returns no profile when fewer than two points have both coordinates. Gaps are indices into the
// recorded points, in ascending order, each marking the point before which the route is cut.
std::optional<RouteProfile> RouteProfile::build(std::span<const telemetry::TelemetryPoint> points,
                                                std::span<const std::size_t> gaps) {
    std::vector<Taken> taken;
    std::vector<std::size_t> breaks;
    std::size_t gap = 0;
    bool broken = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A gap that falls on a point without a position stays pending in broken until the next
        // point that has one.
        while (gap < gaps.size() && gaps[gap] <= i) {
            ++gap;
            broken = true;
        }
        const auto& p = points[i];
        if (!p.latitude || !p.longitude) {
            // Missing positions before the first fix separate nothing, so they leave no break.
            if (!taken.empty()) broken = true;
            continue;
        }
        // The size before the push is the new run's first index in taken. With six points, no
        // position at 2 and a gap at 5, the breaks are 2 and 4.
        if (broken && !taken.empty()) breaks.push_back(taken.size());
        taken.push_back({*p.latitude, *p.longitude, p.distance_m.value_or(0.0)});
        broken = false;
    }
    if (taken.size() < 2) return std::nullopt;

    constexpr double inf = std::numeric_limits<double>::infinity();
    double lat_lo = inf, lat_hi = -inf, lon_lo = inf, lon_hi = -inf;
    for (const auto& t : taken) {
        if (t.lat < lat_lo) lat_lo = t.lat;
        if (t.lat > lat_hi) lat_hi = t.lat;
        if (t.lon < lon_lo) lon_lo = t.lon;
        if (t.lon > lon_hi) lon_hi = t.lon;
    }
    RouteProfile r;
    const double lat_range = lat_hi - lat_lo;
    const double lon_range = lon_hi - lon_lo;
    // The padding of 5 percent on both sides makes the window 1.1 times the range, so the route
    // spans about 0.045 to 0.955 of an axis.
    r.min_lat = lat_lo - 0.05 * lat_range;
    r.max_lat = lat_hi + 0.05 * lat_range;
    r.min_lon = lon_lo - 0.05 * lon_range;
    r.max_lon = lon_hi + 0.05 * lon_range;
    const double wlat = r.max_lat - r.min_lat;
    const double wlon = r.max_lon - r.min_lon;
    // A degree of longitude shrinks with the cosine of the latitude: a window equally wide and
    // high in degrees has aspect 0.5 around 60 degrees north. Without a latitude extent the aspect
    // is 1.
    r.aspect = wlat > 1e-10 ? to_f32(std::cos((lat_lo + lat_hi) / 2.0 * M_PI / 180.0) * wlon / wlat) : 1.0f;
    r.total_distance_m = taken.back().dist;

    std::vector<RoutePoint> mapped;
    mapped.reserve(taken.size());
    const RouteFrame frame{r.min_lat, wlat, r.min_lon, wlon, r.total_distance_m};
    for (const auto& t : taken) mapped.push_back(normalize_route_point({t.lat, t.lon, t.dist}, frame));

    const std::size_t n = mapped.size();
    const std::size_t e = breaks.size();
    // Sets two points aside per break before sharing out the rest as smoothing steps.
    const std::size_t budget = 2 * e <= kMaxRoutePoints ? kMaxRoutePoints - 2 * e : 0;
    // A budget of 10000 over 2000 segments gives 5 steps each, and short routes stop at 16. There
    // are at least two points here, so n - 1 is not zero.
    const unsigned factor = n - 1 <= budget ? static_cast<unsigned>(std::min<std::size_t>(budget / (n - 1), 16)) : 1u;

    // Breaks can be handed over as they are because no index moves: either there are none, or the
    // two points come back without resampling.
    if (n == 2 || breaks.empty()) {
        r.points = route_resample::resample_route(std::move(mapped), r.aspect, factor);
        r.breaks = std::move(breaks);
    } else {
        for (const auto& [begin, end] : runs_of(n, breaks)) {
            std::vector<RoutePoint> run(mapped.begin() + static_cast<std::ptrdiff_t>(begin),
                                        mapped.begin() + static_cast<std::ptrdiff_t>(end));
            // Smoothing the runs separately keeps the curve from bending towards points on the far
            // side of a gap.
            auto smooth = route_resample::resample_route(std::move(run), r.aspect, factor);
            if (smooth.empty()) continue;
            // Resampling lengthens the runs, so the break is recorded at its place in the new
            // list.
            if (!r.points.empty()) r.breaks.push_back(r.points.size());
            r.points.insert(r.points.end(), smooth.begin(), smooth.end());
        }
    }
    if (r.points.size() > kMaxRoutePoints) thin_out(r.points, r.breaks);
    return r;
}

// Returns a turned copy refitted to the unit square, so the padding from build is gone afterwards.
// Progress, breaks and distance are kept, and the geographic bounds still describe the unturned
// route.
RouteProfile RouteProfile::rotated(float degrees) const {
    if (std::fabs(degrees) < 0.001f || points.empty()) return *this;
    RouteProfile out = *this;
    const float a = std::fmax(aspect, 1e-6f);
    const float c = std::cos(degrees * 0.017453292f);
    // Because y points south, a positive angle turns the route clockwise on screen.
    const float s = std::sin(degrees * 0.017453292f);
    // Turned in ground proportions: x stretched by the aspect about the centre.
    for (auto& p : out.points) p = rotate_route_point({p.x * a, p.y, p.progress}, a / 2.0f, 0.5f, c, s);
    const Box b = box_of(out.points);
    renormalise(out.points, b);
    const float xr = b.max_x - b.min_x;
    const float yr = b.max_y - b.min_y;
    // A route that fills a box of aspect 2 has aspect 0.5 after 90 degrees.
    out.aspect = yr > 1e-6f ? xr / yr : 1.0f;
    return out;
}

// Cuts out the part between two progress fractions and refits it to its own box, with progress
// running from 0 to 1 again. An empty or reversed range gives none.
std::optional<RouteProfile> RouteProfile::sub_path(float start, float end) const {
    start = clamp_to(start, 0.0f, 1.0f);
    end = clamp_to(end, 0.0f, 1.0f);
    if (start >= end) return std::nullopt;

    RouteProfile out;
    auto& pts = out.points;
    if (!points.empty()) {
        // The cut rarely falls on a stored point, so the end places are looked up and given
        // exactly the requested progress.
        const auto p = point_at_fraction(start);
        pts.push_back({p->first, p->second, start});
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float pr = points[i].progress;
        // Strict on both sides, because the points at start and end are added separately.
        if (!(pr > start && pr < end)) continue;
        if (is_break(breaks, i) && !pts.empty()) out.breaks.push_back(pts.size());
        pts.push_back(points[i]);
    }
    if (const auto p = point_at_fraction(end)) {
        // Counts the points before the end, which makes v the first index at or after it.
        const auto v = static_cast<std::size_t>(
            std::count_if(points.begin(), points.end(), [&](const RoutePoint& q) { return q.progress < end; }));
        // An end inside a gap snaps to the nearer side. With a gap from 0.4 to 0.6, an end of 0.55
        // snaps across to 0.6 and needs a break before it; 0.45 stays on the near side and needs
        // none. Ties must go the same way as in point_at_fraction.
        if (v > 0 && v < points.size() && is_break(breaks, v) && end - points[v - 1].progress > points[v].progress - end)
            out.breaks.push_back(pts.size());
        pts.push_back({p->first, p->second, end});
    }
    if (pts.size() < 2) return std::nullopt;

    const Box b = box_of(pts);
    const SubPathBox part{b.min_x, b.min_y, start, b.max_x - b.min_x, b.max_y - b.min_y, end - start};
    for (auto& p : pts) p = renormalize_sub_path_point(p, part);

    const double lat_range = max_lat - min_lat;
    const double lon_range = max_lon - min_lon;
    // y grows southwards, so the smallest y gives the northern bound.
    out.max_lat = max_lat - lat_range * b.min_y;
    out.min_lat = max_lat - lat_range * b.max_y;
    out.min_lon = min_lon + lon_range * b.min_x;
    out.max_lon = min_lon + lon_range * b.max_x;
    // Half the progress of a 40 km route counts as 20 km.
    out.total_distance_m = total_distance_m * (end - start);
    const float xr = b.max_x - b.min_x;
    const float yr = b.max_y - b.min_y;
    // A part 0.5 wide and 0.25 high, cut from a route of aspect 2, has aspect 4.
    out.aspect = yr > 1e-6f ? std::fmax(aspect, 1e-6f) * xr / yr : 1.0f;
    return out;
}

std::optional<std::pair<float, float>> RouteProfile::point_at_fraction(float fraction) const {
    if (points.empty()) return std::nullopt;
    fraction = clamp_to(fraction, 0.0f, 1.0f);
    if (points.size() == 1) return std::pair{points[0].x, points[0].y};
    // Finds the first point whose progress is not below the fraction; that point and the one
    // before it enclose the place.
    auto it =
        std::lower_bound(points.begin(), points.end(), fraction, [](const RoutePoint& p, float f) { return p.progress < f; });
    const std::size_t lo = it == points.end() ? points.size() - 1 : static_cast<std::size_t>(it - points.begin());
    if (lo == 0) return std::pair{points[0].x, points[0].y};
    const RoutePoint& a = points[lo - 1];
    const RoutePoint& b = points[lo];
    // There is no route inside a gap, so the nearer side is taken, the earlier one on a tie.
    // sub_path repeats this choice to place its breaks.
    if (is_break(breaks, lo)) {
        const RoutePoint& nearer = (fraction - a.progress) <= (b.progress - fraction) ? a : b;
        return std::pair{nearer.x, nearer.y};
    }
    // Avoids dividing by a progress step near zero, as when the rider stands still.
    if (std::fabs(b.progress - a.progress) < 1e-4f) return std::pair{a.x, a.y};
    const float u = (fraction - a.progress) / (b.progress - a.progress);
    return std::pair{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
}

// Gives the progress of the place on the route nearest to a position, which may lie outside the
// bounds. Non-finite coordinates and an empty route give none.
std::optional<float> RouteProfile::locate(double latitude, double longitude) const {
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || points.empty()) return std::nullopt;
    const double lon_range = max_lon - min_lon;
    const double lat_range = max_lat - min_lat;
    if (std::fabs(lon_range) <= 1e-10 && std::fabs(lat_range) <= 1e-10) return points.front().progress;
    if (points.size() == 1) return clamp_to(points.front().progress, 0.0f, 1.0f);

    // Distances are compared with x stretched by the aspect, so that both axes have the same
    // ground scale.
    const double a = std::fmax(static_cast<double>(aspect), 1e-6);
    const double qx = std::fabs(lon_range) > 1e-10 ? (longitude - min_lon) / lon_range * a : 0.5 * a;
    const double qy = std::fabs(lat_range) > 1e-10 ? 1.0 - (latitude - min_lat) / lat_range : 0.5;
    const auto dist2 = [&](double x, double y) { return (x - qx) * (x - qx) + (y - qy) * (y - qy); };

    double best = dist2(points[0].x * a, points[0].y);
    double best_progress = points[0].progress;
    // A segment whose box lies farther than some vertex cannot hold the nearest place: it is passed
    // by without its projection. The box is taken a little larger and the vertex a little farther
    // than they are, so rounding never passes one that would have been nearer. Every eighth vertex
    // gives the first bound.
    double bound = best;
    for (std::size_t i = 8; i < points.size(); i += 8) bound = std::min(bound, dist2(points[i].x * a, points[i].y));
    // The allowance grows with the size of the coordinates, as their rounding errors do.
    const double slack = 1e-9 * (1.0 + a + std::fabs(qx) + std::fabs(qy));
    // How far q lies outside lo..hi, less the allowance: for 0.2..0.5 and q = 0.8 just under 0.3,
    // and 0 inside.
    const auto beyond = [&](double lo, double hi, double q) {
        const double out = std::max(lo - q, q - hi) - slack;
        return out > 0.0 ? out : 0.0;
    };
    // Moves forward together with i, which spares a search of the ascending breaks per segment.
    auto next_break = breaks.begin();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const RoutePoint& pa = points[i - 1];
        const RoutePoint& pb = points[i];
        while (next_break != breaks.end() && *next_break < i) ++next_break;
        double d = 0.0;
        double pr = 0.0;
        // No segment crosses a gap, so just the new run's first point is tried; the point before
        // it was covered earlier.
        if (next_break != breaks.end() && *next_break == i) {
            d = dist2(pb.x * a, pb.y);
            pr = pb.progress;
        } else {
            const double ax = pa.x * a, ay = pa.y, bx = pb.x * a, by = pb.y;
            const double ox = beyond(std::min(ax, bx), std::max(ax, bx), qx);
            const double oy = beyond(std::min(ay, by), std::max(ay, by), qy);
            // bound serves for skipping alone and has no progress of its own. The segments that
            // touch its vertex pass this test, so best still reaches that distance.
            if (ox * ox + oy * oy > std::min(best, bound) * (1.0 + 1e-9)) continue;
            const double len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
            // Projects the position onto the segment, then holds the foot between its ends; a
            // segment of almost no length counts as its first point.
            double u = len2 <= 1e-12 ? 0.0 : ((qx - ax) * (bx - ax) + (qy - ay) * (by - ay)) / len2;
            u = clamp_to(u, 0.0, 1.0);
            d = dist2(ax + (bx - ax) * u, ay + (by - ay) * u);
            pr = pa.progress + (pb.progress - pa.progress) * u;
        }
        // The strict comparison keeps the earlier place when two are equally near, as on a road
        // ridden out and back.
        if (d < best) {
            best = d;
            best_progress = pr;
        }
    }
    return clamp_to(static_cast<float>(best_progress), 0.0f, 1.0f);
}

}  // namespace profiles

}  // namespace corvanta::compositor::overlay
