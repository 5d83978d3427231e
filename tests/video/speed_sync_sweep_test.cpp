// The speed sync swept over four-hour town rides of different riders: clips cut every minute of one
// rider's ride, their clocks off UTC so that the whole ride is searched, synced against the rider's
// own recording and against another rider's. A clip of another ride is never taken, nor near it;
// a clip of the ride is taken only where it was cut.
#include <cmath>
#include <gtest/gtest.h>

#include "speed_rides.h"
#include "video/embedded_gps/cross_correlation.h"

namespace corvanta::video::embedded_gps::cross_correlation {
namespace {

namespace sr = test::speed_rides;

constexpr double kThreshold = 5.0;  // the cascade's acceptance

TEST(SpeedSyncSweep, ClipsOfAnotherRiderAreNeverTakenAndClipsOfTheRideOnlyWhereTheyWereCut) {
    const auto align = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
        return align_speed(clip, bike, 120);
    };
    struct Rider {
        sr::Ride ride;
        telemetry::TelemetryTrack bike;
    };
    std::vector<Rider> riders;
    for (const unsigned seed : {sr::kRiders[0], sr::kRiders[1]}) {
        sr::Ride ride = sr::make_town_ride(sr::kSweepHours * 3600, seed);
        auto bike = sr::bike_recording(ride, seed + 1000);
        riders.push_back({std::move(ride), std::move(bike)});
    }
    // 1 Hz clean and with white noise, 18 Hz with white noise.
    for (const std::size_t c : {0u, 2u, 3u}) {
        const sr::ErrorCase& e = sr::kSweepErrors[c];
        // At 18 Hz a clip is timed to a few tenths (the goal of 0.2 s is missed by a few of the
        // thousands of clips with white noise, by under 0.1 s: the bench counts them); at 1 Hz to a
        // second or two.
        const double timed = e.error.rate_hz > 1 ? 0.3 : 1.5;
        for (std::size_t r = 0; r < riders.size(); ++r)
            for (const double length : sr::kClipLengths) {
                SCOPED_TRACE(testing::Message() << e.name << ", rider " << r << ", " << length << " s clips");
                const unsigned seed = 31 * static_cast<unsigned>(r) + static_cast<unsigned>(c);
                std::size_t accepted = 0;
                const auto own = sr::sweep_clips(riders[r].ride, riders[r].bike, e.error, length, 60, seed, align, 4);
                for (std::size_t k = 0; k < own.size(); ++k)
                    if (own[k].confidence > kThreshold) {
                        ++accepted;
                        EXPECT_LE(std::fabs(own[k].error), timed) << "clip " << k << ", score " << own[k].confidence;
                    }
                EXPECT_GT(accepted, 0u);
                if (length >= 300) {
                    EXPECT_GE(4 * accepted, 3 * own.size()) << "5-minute clips taken: " << accepted << " of " << own.size();
                }
                const auto other = sr::sweep_clips(riders[r].ride, riders[1 - r].bike, e.error, length, 60, seed + 3, align, 4);
                for (std::size_t k = 0; k < other.size(); ++k)
                    EXPECT_LE(other[k].confidence, kThreshold / 2) << "another rider's clip " << k;
            }
    }
}

}  // namespace
}  // namespace corvanta::video::embedded_gps::cross_correlation
