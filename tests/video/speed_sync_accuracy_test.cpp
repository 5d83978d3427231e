// The speed sync on rides and clips shaped like real ones: the accuracy table. Each camera error
// case is held to the offset the sync reaches on it (the goals are 0.2 s for clips of 2 minutes
// and more and 0.5 s for 1-minute clips); a clip of another ride must stay at half the threshold,
// timed where the ride's clips are or across the ride's start or end.
#include <cmath>
#include <gtest/gtest.h>

#include "speed_rides.h"
#include "video/embedded_gps/cross_correlation.h"

namespace corvanta::video::embedded_gps::cross_correlation {
namespace {

namespace sr = test::speed_rides;

constexpr double kThreshold = 5.0;  // the cascade's acceptance

struct Bounds {
    double long_clips;  // seconds, clips of 120 s and 300 s
    double minute;      // seconds, clips of 60 s
    bool accepted;      // every clip of 120 s and more scores above the threshold
};

const auto kAlign = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
    return align_speed(clip, bike, 120);
};

// Every ride, error case and clip length of the table against `bounds`; clips of another ride are
// timed where the ride's clips are and across its ends, and searched over the whole ride.
void check_table(sr::Shape shape, const Bounds (&bounds)[std::size(sr::kErrorCases)], bool across_ends) {
    for (const sr::RideCase& r : sr::kRides) {
        const sr::Ride ride = sr::make_ride(r.hours * 3600, r.seed, shape);
        const sr::Ride other = sr::make_ride(r.hours * 3600, r.seed + 77, shape);
        const auto bike = sr::bike_recording(ride, r.seed + 1000);
        for (std::size_t c = 0; c < std::size(sr::kErrorCases); ++c) {
            const sr::ErrorCase& e = sr::kErrorCases[c];
            for (const double length : sr::kClipLengths) {
                SCOPED_TRACE(testing::Message() << r.hours << " h ride, " << e.name << ", " << length << " s clips");
                const auto found = sr::sync_clips(ride, bike, e.error, length, r.seed, kAlign);
                if (length >= 60) {
                    EXPECT_EQ(found.size(), static_cast<std::size_t>(sr::kPlaces));
                }
                for (std::size_t k = 0; k < found.size(); ++k) {
                    const sr::Found& f = found[k];
                    if (length >= 120) {
                        EXPECT_LE(std::fabs(f.error), bounds[c].long_clips) << "clip " << k;
                        if (bounds[c].accepted) {
                            EXPECT_GT(f.confidence, kThreshold)
                                << "clip " << k << ", " << f.error << " s off, spread " << f.spread << " s";
                        }
                    } else if (length >= 60) {
                        EXPECT_LE(std::fabs(f.error), bounds[c].minute) << "clip " << k;
                    } else if (f.confidence > kThreshold) {
                        // No goal for half a minute: accepted, it is at its place to a second.
                        EXPECT_LE(std::fabs(f.error), 1.0) << "an accepted 30 s clip, " << k;
                    }
                }
                std::vector<sr::Placing> placings{sr::Placing::Spread};
                if (across_ends) placings.push_back(sr::Placing::AcrossEnds);
                for (const sr::Placing placing : placings)
                    for (const sr::Found& f : sr::sync_clips(ride, bike, e.error, length, r.seed + 3, kAlign, &other, placing))
                        EXPECT_LE(f.confidence, kThreshold / 2)
                            << "a clip of another ride" << (placing == sr::Placing::AcrossEnds ? " across the ride's ends" : "");
                if (!across_ends) continue;
                // Searched over the whole ride, another ride's clip is never taken.
                for (const sr::Found& f :
                     sr::sync_clips(ride, bike, e.error, length, r.seed + 3, kAlign, &other, sr::Placing::Spread, true))
                    EXPECT_LE(f.confidence, kThreshold) << "a clip of another ride, the whole ride searched";
            }
        }
    }
}

TEST(SpeedSyncAccuracy, ClipsOfRealShapedRidesAreFoundAndOtherRidesRejected) {
    for (const sr::RideCase& r : sr::kRides)
        for (const unsigned seed : {r.seed, r.seed + 77}) {
            const sr::Figures f = sr::figures(sr::make_ride(r.hours * 3600, seed));
            EXPECT_GE(f.slope, 0.17) << seed;
            EXPECT_LE(f.slope, 0.30) << seed;
            EXPECT_LE(f.half_second_miss, 0.03) << seed;
        }
    // By error case, in the order of sr::kErrorCases. 18 Hz long clips meet the goal of 0.2 s in
    // every case; at 1 Hz the goal is the oracle's (the bench), and a 2-minute clip with dropouts
    // is timed on the wrong one of two humps a second apart. A 1 Hz camera's timing reads the
    // bike through a smoothing alike at every phase of its second, which takes some of the bends a
    // straight line keeps: a minute's clip with white noise lies up to 0.55 s off.
    const Bounds bounds[] = {
        {0.2, 0.2, true}, {0.3, 0.6, true}, {0.2, 0.5, false}, {0.3, 1.2, false}, {0.2, 0.25, true}, {1.0, 1.1, false},
    };
    check_table(sr::Shape::RealShaped, bounds, true);
}

// Half a minute or a minute of once-a-second readings of another ride now and then agrees with some
// stretch of a long ride; over 21 draws of the camera's noise none is taken, nor near it.
TEST(SpeedSyncAccuracy, ShortOnceASecondClipsOfAnotherRideAreNeverTaken) {
    for (const sr::RideCase& r : sr::kRides) {
        const sr::Ride ride = sr::make_ride(r.hours * 3600, r.seed);
        const sr::Ride other = sr::make_ride(r.hours * 3600, r.seed + 77);
        const auto bike = sr::bike_recording(ride, r.seed + 1000);
        for (const sr::ErrorCase& e : sr::kErrorCases) {
            if (e.error.rate_hz > 1) continue;
            for (const double length : {30.0, 60.0})
                for (unsigned draw = 0; draw < 21; ++draw)
                    for (const sr::Found& f :
                         sr::sync_clips(ride, bike, e.error, length, r.seed + 3 + 100000 * draw, kAlign, &other))
                        EXPECT_LE(f.confidence, kThreshold / 2)
                            << r.hours << " h, " << e.name << ", " << length << " s, draw " << draw;
        }
    }
}

// The first table's rides, whose speed wanders every tenth of a second, held to what the sync
// reached on them before the rides were shaped like real ones. Long clips meet the goal in every
// case but at 1 Hz: the bike is read there through a smoothing alike at every phase of its second,
// and on these rides that smoothing takes bends the timing reads, so 2-minute clips with 0.2 m/s of
// white noise, or a slow error and dropouts, lie up to 0.45 s off. 1-minute clips at 1 Hz with
// correlated error miss their goal. 18 Hz clips, timed by the likelihood of both recordings, keep
// well inside theirs.
TEST(SpeedSyncAccuracy, ClipsOfRoughRidesAreFoundAndOtherRidesRejected) {
    const Bounds bounds[] = {
        {0.1, 0.2, true}, {0.45, 0.45, false}, {0.2, 0.45, false}, {0.2, 0.65, false}, {0.1, 0.2, true}, {0.4, 0.9, false},
    };
    check_table(sr::Shape::Rough, bounds, false);
}

}  // namespace
}  // namespace corvanta::video::embedded_gps::cross_correlation
