// The speed sync on rides and clips shaped like real ones: the accuracy table. Each camera error
// case is held to the offset the sync reaches on it (the goals are 0.2 s for clips of 2 minutes
// and more and 0.5 s for 1-minute clips); a clip of another ride must stay at half the threshold.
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

// By error case, in the order of sr::kErrorCases. Long clips meet the goal in every case but
// 1 Hz clips with 0.2 m/s of white noise, which miss it by a few hundredths on clips whose speed
// changes little. 1-minute clips at 1 Hz with
// correlated error miss their goal. 18 Hz clips, timed by the likelihood of both recordings, keep
// well inside theirs.
const Bounds kBounds[] = {
    {0.1, 0.2, true}, {0.25, 0.45, false}, {0.2, 0.45, false}, {0.2, 0.65, false}, {0.1, 0.2, true}, {0.2, 0.9, false},
};

const auto kAlign = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
    return align_speed(clip, bike, 120);
};

TEST(SpeedSyncAccuracy, ClipsOfRealShapedRidesAreFoundAndOtherRidesRejected) {
    static_assert(std::size(kBounds) == std::size(sr::kErrorCases));
    for (const sr::RideCase& r : sr::kRides) {
        const sr::Ride ride = sr::make_ride(r.hours * 3600, r.seed);
        const sr::Ride other = sr::make_ride(r.hours * 3600, r.seed + 77);
        const auto bike = sr::bike_recording(ride, r.seed + 1000);
        for (std::size_t c = 0; c < std::size(sr::kErrorCases); ++c) {
            const sr::ErrorCase& e = sr::kErrorCases[c];
            for (const double length : sr::kClipLengths) {
                SCOPED_TRACE(testing::Message() << r.hours << " h ride, " << e.name << ", " << length << " s clips");
                const auto found = sr::sync_clips(ride, bike, e.error, length, r.seed, kAlign);
                if (length >= 60) {
                    ASSERT_EQ(found.size(), static_cast<std::size_t>(sr::kPlaces));
                }
                for (std::size_t k = 0; k < found.size(); ++k) {
                    const sr::Found& f = found[k];
                    if (length >= 120) {
                        EXPECT_LE(std::fabs(f.error), kBounds[c].long_clips) << "clip " << k;
                        if (kBounds[c].accepted) {
                            EXPECT_GT(f.confidence, kThreshold) << "clip " << k;
                        }
                    } else if (length >= 60) {
                        EXPECT_LE(std::fabs(f.error), kBounds[c].minute) << "clip " << k;
                    } else if (f.confidence > kThreshold) {
                        // No goal for half a minute: accepted, it is at its place to a second.
                        EXPECT_LE(std::fabs(f.error), 1.0) << "an accepted 30 s clip, " << k;
                    }
                }
                for (const sr::Found& f : sr::sync_clips(ride, bike, e.error, length, r.seed + 3, kAlign, &other))
                    EXPECT_LE(f.confidence, kThreshold / 2) << "a clip of another ride";
            }
        }
    }
}

}  // namespace
}  // namespace corvanta::video::embedded_gps::cross_correlation
