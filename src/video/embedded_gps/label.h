#pragma once
// The fifth stage: how sure the place is and how the sync tells it. A place counts by how much
// closer the clip matches it than every place apart from it and than the clip run backwards
// (what chance gives along that ride), by as much as the clip's changes of pace need among so
// many places; the label then rests on the spread: "High" only where twice the spread is within
// the sure reach, nothing accepted that is timed looser than the loose reach.
#include <cstddef>
#include <optional>
#include <vector>

#include "video/embedded_gps/refinement.h"

namespace corvanta::video::embedded_gps::cross_correlation {

// A confidence above this is a match by itself (the cascade's threshold), above the other a sure
// match (its "High").
inline constexpr double kClearMatch = 5.0, kSureMatch = 10.0;
// What a timing told looser than the loose reach scores at most: well below the threshold, so
// that such a match reads as no sync however clearly its place stands out.
inline constexpr double kLooseMatch = 0.4 * kClearMatch;

// How much of the speed difference the fit forgave the camera (its scale and slow drift) counts
// against a match at this share: a camera's own drift and scale leave little to forgive, a
// stretch of another ride that only agrees once shifted and stretched leaves much.
inline constexpr double kForgivenShare = 0.5;
[[nodiscard]] inline double effective_error(const FineMatch& m) { return m.msd + kForgivenShare * m.forgiven; }

// One search of a clip's speed curve along the bike's: the places it could be, each read on the
// recorded samples, the one taken and how sure it is.
struct Search {
    std::vector<FineMatch> matches;
    std::size_t chosen = 0;
    double confidence = 0;
    double unheld = 0;  // the confidence before the whole search was weighed
    std::size_t video_samples = 0, bike_samples = 0;
    // The best place that shares no stretch of the ride with the chosen one, read as it is.
    std::optional<FineMatch> apart;
    double places = 0;       // independent places searched: lags over the clip's length
    double places_held = 0;  // of them, those the ride held (a short ride holds fewer than are counted)
    std::size_t events = 0;  // what the clip holds
    // The mean squared second difference of the camera's samples and of the bike's over the
    // matched stretch ((m/s)^2), the share of the camera's noise its reading keeps, and whether
    // the camera samples so densely that its second differences are its noise alone.
    double clip_roughness = 0, ride_roughness = 0, camera_kept = 0;
    bool camera_dense = false;
    double moving = 1;           // the share of the clip's seconds not standing still
    double moving_measured = 1;  // the share moving and not in a gap of the ride at the place
    // The best place of the clip run backwards in time, which matches no ride: what chance gives
    // in a search of this size and shape, and the clip's own information in it.
    std::optional<FineMatch> chance;
};

// Swings of the speed (m/s) that make an event of the clip's, and how many times the two
// recordings' difference at the match a swing must be beside that: a swing no larger than what
// the recordings disagree by is told by neither.
inline constexpr double kSwing = 0.5, kSwingOverDifference = 3.0;

// The events a speed curve holds: its turning points between swings of at least `swing`, a curve
// that swings once without turning holding one. A stop and the start after it are one event, a
// dip in the pace another, a cruise as steady as GPS can tell none.
[[nodiscard]] std::size_t events_of(const std::vector<double>& v, double swing = kSwing);
// The events two curves over the same seconds both hold: the swings of either over which the
// other moves the same way by at least `follows` (what the two recordings disagree by), no more
// than either swings itself, counted as events_of counts them. A change of pace one recording shows and the other does not follow is no
// evidence that they are one ride, however closely the rest agrees (a cruise's wobbles in one, a
// pace picked up again after a stop in the other).
[[nodiscard]] std::size_t shared_events(const std::vector<double>& a, const std::vector<double>& b, double swing, double follows);

// Independent places a search of the whole ride counts as at least: a minute's clip in four hours.
inline constexpr double kManyPlaces = 240;

// A match within `from` times the difference the two recordings' own noise leaves needs to stand
// less clear of the rest, as the `power` of how close it comes, down to the share `least`.
struct Relief {
    double from;
    double power;
    double least;
};
// Where the camera samples as seldom as the bike, both recordings' noise is read at the same
// instants and a true match misses by it alone, so how close a match comes tells sharply: a clip
// of one event matched 3.5 to 4 times that noise away stands clear enough at a ratio of 10 to 22,
// where look-alikes of another ride miss by five times it and more. The share stays larger for
// a clip that mostly stands, whose few moving seconds can match a far place as closely. A denser
// camera's timing, and its reading once a second, are told less surely than its place, so its
// relief stays gentle.
inline constexpr Relief kGentleRelief{5.0, 3.0, 0.01}, kSharpRelief{5.5, 6.0, 0.04};

// The confidence the whole search allows: none above the threshold unless the best place stands
// clear of every place apart from it, by as much as the clip's events need (less for a match as
// close as the recordings' noise allows, `floor` the bike's share of it in (m/s)^2, its timing told
// to `told` seconds); falling with the square of the ratio below that. A search with no place
// apart (the clocks' window holds one) allows any.
[[nodiscard]] double standing_clear(const Search& s, double floor = 0, Relief relief = kGentleRelief, double told = 0);

}  // namespace corvanta::video::embedded_gps::cross_correlation
