#include "video/embedded_gps/label.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvanta::video::embedded_gps::cross_correlation {

std::size_t events_of(const std::vector<double>& v, double swing) {
    if (v.empty()) return 0;
    double low = v.front(), high = v.front();
    int direction = 0;  // +1 rising from `low`, -1 falling from `high`
    std::size_t turns = 0;
    bool swung = false;
    for (const double x : v) {
        if (direction >= 0 && x > high) high = x;
        if (direction <= 0 && x < low) low = x;
        if (direction >= 0 && high - x >= swing) {
            turns += direction > 0 ? 1 : 0, swung = true, direction = -1, low = x;
        } else if (direction <= 0 && x - low >= swing) {
            turns += direction < 0 ? 1 : 0, swung = true, direction = 1, high = x;
        }
    }
    return std::max<std::size_t>(turns, swung ? 1 : 0);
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

double standing_clear(const Search& s, double floor, Relief relief) {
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
        // any ride.
        const double free = std::fmax(0.0, chosen.readings - chosen.fitted);
        const double weight = s.moving_measured * std::fmin(1.0, free / kCloseReadings);
        const double near_floor =
            std::pow(std::clamp(std::pow(best / (relief.from * noise), relief.power), relief.least, 1.0), weight);
        needed = std::fmax(near_floor * full, std::fmin(full, kLeastRatio));
    }
    return s.unheld * std::fmin(1.0, std::pow(ratio / needed, 2));
}

}  // namespace corvanta::video::embedded_gps::cross_correlation
