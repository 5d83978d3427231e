#include "video/embedded_gps/label.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "video/embedded_gps/cross_correlation.h"

namespace corvanta::video::embedded_gps::cross_correlation {

namespace {

// Where a curve turns between swings of at least `swing`: the sample each swing starts from, then
// the one the last swing reaches; nothing where it never swings that far.
std::vector<std::size_t> swing_ends(const std::vector<double>& v, double swing) {
    std::vector<std::size_t> out;
    std::size_t low = 0, high = 0;
    int direction = 0;  // +1 rising from `low`, -1 falling from `high`
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (direction >= 0 && v[i] > v[high]) high = i;
        if (direction <= 0 && v[i] < v[low]) low = i;
        if (direction >= 0 && v[high] - v[i] >= swing) {
            out.push_back(high), direction = -1, low = i;
        } else if (direction <= 0 && v[i] - v[low] >= swing) {
            out.push_back(low), direction = 1, high = i;
        }
    }
    if (direction != 0) out.push_back(direction > 0 ? high : low);
    return out;
}

std::size_t swings_of(const std::vector<double>& v, double swing) {
    const std::size_t ends = swing_ends(v, swing).size();
    return ends > 0 ? ends - 1 : 0;
}

// Events of so many swings: the turns between them, a single swing one.
std::size_t events_of_swings(std::size_t swings) { return swings >= 2 ? swings - 1 : swings; }

// The swings of `a` over which `b` moves the same way by at least `follows`.
std::size_t followed_swings(const std::vector<double>& a, const std::vector<double>& b, double swing, double follows) {
    const std::vector<std::size_t> ends = swing_ends(a, swing);
    std::size_t followed = 0;
    for (std::size_t k = 1; k < ends.size(); ++k) {
        const double rise = a[ends[k]] - a[ends[k - 1]];
        followed += (b[ends[k]] - b[ends[k - 1]]) * (rise > 0 ? 1.0 : -1.0) >= follows;
    }
    return followed;
}

}  // namespace

std::size_t events_of(const std::vector<double>& v, double swing) { return events_of_swings(swings_of(v, swing)); }

std::size_t shared_events(const std::vector<double>& a, const std::vector<double>& b, double swing, double follows) {
    if (a.size() != b.size()) return 0;
    const std::size_t followed = std::max(followed_swings(a, b, swing, follows), followed_swings(b, a, swing, follows));
    return events_of_swings(std::min({followed, swings_of(a, swing), swings_of(b, swing)}));
}

namespace {

// How far the best place must stand above the best place apart from it (the ratio of their
// errors) to score the threshold, by the events the clip holds and the places searched. Among the
// places of a long ride a clip of one event (a stop and a start, a dip in the pace) has
// look-alikes: of two rides, the best and the next-best place of one event's clip differ by a
// ratio of 100 now and then, of two events' by 20, of four by 9, of seven by 4 (the ratio of two
// look-alikes falls off as a power whose exponent grows with the square root of the events). A
// search of a few places where the clocks bound it holds fewer look-alikes; a short ride searched
// whole does not: that the clip's look-alikes were not recorded proves nothing of its place.
double ratio_needed(std::size_t events, double places) {
    const double share = std::clamp(std::log1p(places) / std::log1p(kManyPlaces), 0.3, 1.0);
    return std::exp(share * 5.0 / std::sqrt(static_cast<double>(std::max<std::size_t>(events, 1))));
}

// Nor below this ratio: a cruise as steady as GPS can tell matches every such cruise as closely as
// the noise allows, a few times better than the next one at most.
constexpr double kLeastRatio = 6.0;
// Readings left free by a match's fit from which how close it comes counts whole: its mean squared
// difference is then known within about a quarter (the root of two over them).
constexpr double kCloseReadings = 30;
// The camera's noise is read from its own samples, less surely than the bike's from a long stretch
// of the ride (the bends of two rides' speeds differ too): a quarter of it counts.
constexpr double kCameraNoiseShare = 0.25;

// What the camera's noise adds to the difference of a true match, (m/s)^2 as read: from the second
// differences of its samples, less the speed's own bends as the bike's samples over the matched
// stretch show them where the camera samples as seldom (`floor`: what the bike's noise leaves).
double camera_floor(const Search& s, double floor) {
    if (s.camera_dense) return s.camera_kept * s.clip_roughness / 1.5;
    return std::fmax(0.0, s.camera_kept * (s.clip_roughness - s.ride_roughness) / 1.5 + floor);
}

// How much closer the best of `counted` places would come than the best of the `held` ones a
// short ride holds. Near no difference at all, a place's difference over k free readings falls
// below e with a chance growing as e^(k/2), so the best of N places lies (N/n)^(2/k) closer than
// the best of n: a match on a few readings of a short ride stands out from its few places far
// more than it would among the places of a long one, and is weighed as it would be there.
double competition_closer(double held, double counted, double free) {
    if (!(held < counted)) return 1.0;
    return std::pow(counted / std::fmax(held, 1.0), 2.0 / std::fmax(free, 1.0));
}

}  // namespace

double standing_clear(const Search& s, double floor, Relief relief, double told) {
    if (!s.apart || s.matches.empty()) return std::numeric_limits<double>::infinity();
    const FineMatch& chosen = s.matches[s.chosen];
    const double best = effective_error(chosen);
    double other = effective_error(*s.apart);
    if (!std::isfinite(best) || !std::isfinite(other)) return std::numeric_limits<double>::infinity();
    // The clip run backwards was searched along the same places: the best of both is the best of
    // twice as many.
    other /= competition_closer(s.places_held * (s.chance ? 2.0 : 1.0), s.places, chosen.readings - chosen.fitted);
    const double ratio = other / std::fmax(best, 1e-3);
    // Readings where both stand are left out of the difference, so a clip that mostly stands is
    // matched on its few moving seconds, and those agree with some stretch of a long ride now and
    // then: it needs to stand as much clearer as it stands, and its nearness counts as far as it moves.
    // Where the clip run backwards was searched, what chance gives for this clip's own shape along
    // this ride was read: a clip of two events or more then needs only the least ratio over that
    // and the best place apart. A clip of one event (a stop, a ramp) looks like its mirror image
    // and like many a stretch of any ride, and keeps the look-alikes' margin.
    const double look_alikes = ratio_needed(s.events, s.places);
    const double full =
        (s.chance && s.events >= 2 ? std::fmin(look_alikes, kLeastRatio) : look_alikes) / std::fmax(s.moving, 0.05);
    double needed = full;
    if (floor > 0) {
        const double noise = floor + kCameraNoiseShare * camera_floor(s, floor);
        // What a match this close proves grows with the readings its fit left free, as a
        // likelihood's does: a few readings fit a scale and a drift as closely as noise alone
        // would leave them, and half a minute of a sparse recording's agrees with some stretch of
        // any ride. They count as far as they time the match: one timed so loosely that twice its
        // spread passes the loose reach rests on a slow agreement over the stretch (a cruise, a
        // ramp, a camera's drift), not on its readings one by one, and a half-minute of another
        // ride agrees that way with a camera's slow error as closely as its own ride does.
        const double free =
            std::fmax(0.0, chosen.readings - chosen.fitted) * std::fmin(1.0, kLooseSpread / (2.0 * std::fmax(told, 1e-9)));
        const double weight = s.moving_measured * std::fmin(1.0, free / kCloseReadings);
        const double near_floor =
            std::pow(std::clamp(std::pow(best / (relief.from * noise), relief.power), relief.least, 1.0), weight);
        needed = std::fmax(near_floor * full, std::fmin(full, kLeastRatio));
    }
    return s.unheld * std::fmin(1.0, std::pow(ratio / needed, 2));
}

}  // namespace corvanta::video::embedded_gps::cross_correlation
