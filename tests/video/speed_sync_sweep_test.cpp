// The speed sync swept over four-hour town rides of different riders: clips cut every minute of one
// rider's ride, their clocks off UTC so that the whole ride is searched, synced against the rider's
// own recording and against another rider's. A clip of another ride is never taken, nor near it;
// a clip of the ride is taken only where it was cut.
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "speed_rides.h"
#include "video/embedded_gps/cross_correlation.h"

namespace corvanta::video::embedded_gps::cross_correlation {
namespace {

namespace sr = test::speed_rides;

constexpr double kThreshold = 5.0;  // the cascade's acceptance

// Each rider's ride and bike recording, made once for all the cases that share the rider.
class Riders {
public:
    const std::pair<sr::Ride, telemetry::TelemetryTrack>& operator()(unsigned seed) {
        if (!made_.count(seed)) {
            sr::Ride ride = sr::make_town_ride(sr::kSweepHours * 3600, seed);
            auto bike = sr::bike_recording(ride, seed + 1000);
            made_.emplace(seed, std::pair{std::move(ride), std::move(bike)});
        }
        return made_.at(seed);
    }

private:
    std::map<unsigned, std::pair<sr::Ride, telemetry::TelemetryTrack>> made_;
};

// The clip cut from `ride` at 0.37 s + `minute` minutes, its clock off UTC.
telemetry::TelemetryTrack cut_clip(const sr::Ride& ride, std::size_t error_case, double length, std::size_t minute,
                                   unsigned seed) {
    auto clip = sr::clip_recording(ride, 0.37 + 60.0 * static_cast<double>(minute), length, sr::kSweepErrors[error_case].error,
                                   seed + 7 * static_cast<unsigned>(minute));
    clip.start_time_unknown = true;
    return clip;
}

// The clip of the rider whose ride is `ride`, cut with that rider's own seed for the error case.
telemetry::TelemetryTrack rider_clip(const sr::Ride& ride, std::size_t rider, std::size_t error_case, double length,
                                     std::size_t minute) {
    return cut_clip(ride, error_case, length, minute, sr::kRiders[rider] * 31 + static_cast<unsigned>(error_case));
}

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
                    EXPECT_LE(other[k].confidence, kThreshold / 4) << "another rider's clip " << k;
            }
    }
}

// Single clips of the sweep at its own seeds: one rider's clips cut every minute, synced against
// the rider's own recording or the other rider's of the pair.
TEST(SpeedSyncSweep, ClipsOnTheEdgeOfTheScore) {
    struct Case {
        const char* what;
        std::size_t error_case;
        unsigned rider, partner;  // the riders' seeds; the partner's recording is synced against
        double length;
        std::size_t clip;  // cut at 0.37 s + a minute for each
        bool taken;
    };
    const Case cases[] = {
        // A stop and the start after it, matched as closely as the bike's own noise allows.
        {"half a minute of the ride, one stop", 0, 501, 501, 30, 154, true},
        {"a minute of the ride, one stop", 0, 501, 501, 60, 180, true},
        {"a minute of the ride, one change of pace, as close as the bike's noise allows", 0, 501, 501, 60, 29, true},
        // A camera's own noise makes a true match miss by more than the bike's noise alone.
        {"half a minute of the ride, a camera with white noise", 2, 501, 501, 30, 108, true},
        {"a minute of the ride, a camera with white noise", 2, 501, 501, 60, 67, true},
        {"a minute of the ride, a camera with white noise, two events", 2, 501, 501, 60, 46, true},
        // One change of pace matched three to four times the bike's noise away, and every other place
        // of the ride misses by 10 to 30 times as much.
        {"half a minute of the ride, one change of pace, four times the bike's noise away", 0, 501, 501, 30, 57, true},
        {"a minute of the ride, one change of pace, three times the bike's noise away", 0, 502, 502, 60, 180, true},
        // One stop, and the clip run backwards matches another stop of the ride within a dozen times
        // its own difference: what chance gives, so its place is not sure.
        {"two minutes of the ride, one stop, three times the bike's noise away", 0, 501, 501, 120, 17, false},
        {"a minute of the ride, a camera with white noise, one change of pace", 2, 501, 501, 60, 55, true},
        // Much like a stop of the other ride, and standing clear of the rest of it.
        {"half a minute of another ride, one stop", 0, 505, 506, 30, 190, false},
        // The camera's slow error swings the speed as a change of pace would.
        {"two minutes of another ride, a camera with a slow error", 5, 505, 506, 120, 32, false},
        // A clip of the ride that mostly stands where the bike paused, so its own place cannot be
        // read: a place far off agrees as closely as the noise allows on the few moving seconds,
        // and another place apart agrees nearly as well once the camera's scale and drift are allowed.
        {"half a minute of the ride, mostly standing where the bike paused, a camera with white noise", 2, 603, 603, 30, 187,
         false},
    };
    Riders rider;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned seed = c.rider * 31 + static_cast<unsigned>(c.error_case) + (c.rider == c.partner ? 0 : 3);
        const auto clip = cut_clip(rider(c.rider).first, c.error_case, c.length, c.clip, seed);
        const auto a = align_speed(clip, rider(c.partner).second, 120);
        ASSERT_TRUE(a);
        if (c.taken) {
            EXPECT_GT(a->confidence, kThreshold);
            EXPECT_NEAR(a->offset, 0.37 + 60.0 * c.clip, 1.5);
        } else {
            EXPECT_LE(a->confidence, kThreshold / 2);
        }
    }
}

// Clips of a camera sampling 18 times a second, both clocks on UTC, hanging a tenth to two fifths
// of their length past the start or the end of each rider's ride: the part within the ride times
// a clip less surely, and one that is taken is within 0.2 s.
TEST(SpeedSyncSweep, ClipsHangingPastTheRidesEndsAreTakenOnlyWhereWellTimed) {
    const sr::ErrorCase& e = sr::kSweepErrors[1];
    std::size_t taken = 0;
    for (std::size_t r = 0; r < std::size(sr::kRiders); ++r) {
        const sr::Ride ride = sr::make_town_ride(sr::kSweepHours * 3600, sr::kRiders[r]);
        const auto bike = sr::bike_recording(ride, sr::kRiders[r] + 1000);
        for (const double length : {60.0, 120.0, 300.0})
            for (const double outside : {0.1, 0.2, 0.3, 0.4})
                for (const bool at_start : {true, false}) {
                    SCOPED_TRACE(testing::Message() << "rider " << r << ", " << length << " s, " << outside * 100
                                                    << " % past the " << (at_start ? "start" : "end"));
                    const double from = at_start ? -outside * length + 0.37 : ride.seconds() - (1 - outside) * length + 0.61;
                    const auto clip = sr::clip_recording(ride, from, length, e.error, 11 * static_cast<unsigned>(r) + 3);
                    const auto a = align_speed(clip, bike, 120);
                    if (!a || a->confidence <= kThreshold) continue;
                    ++taken;
                    EXPECT_NEAR(a->offset, std::chrono::duration<double>(*clip.start_time - sr::epoch()).count(), 0.2)
                        << "score " << a->confidence;
                }
    }
    EXPECT_GE(taken, 100u);
}

// Clips of a camera sampling 18 times a second whose timing the ride's recording tells only
// loosely (the bike's readings lean one way over a stretch, so the likelihood looks surer than it
// is): each is taken within 0.2 s of where it was cut, or not taken. Clips whose speed tells their
// timing well are still taken.
TEST(SpeedSyncSweep, EighteenHertzClipsAreTakenOnlyWhereTimedWithinAFifthOfASecond) {
    struct Case {
        const char* what;
        std::size_t error_case, rider;
        double length;
        std::size_t clip;  // cut at 0.37 s + a minute for each
        bool taken;        // must be taken
    };
    const Case cases[] = {
        {"two minutes, a clean camera", 1, 3, 120, 182, false},
        {"five minutes, a clean camera", 1, 3, 300, 179, false},
        {"five minutes, a clean camera, rider 1", 1, 1, 300, 83, false},
        {"two minutes, white noise", 3, 2, 120, 31, false},
        {"two minutes, white noise, rider 5", 3, 5, 120, 192, false},
        {"two minutes, a camera with a slow error", 5, 2, 120, 90, false},
        // Speed that changes enough to tell the timing.
        {"a minute of the ride, clean", 1, 1, 60, 220, true},
        {"two minutes of the ride, clean", 1, 2, 120, 71, true},
        {"five minutes of the ride, white noise", 3, 1, 300, 220, true},
        // Slow, steady stretches at 4-5 m/s, where a scale read from how steady the camera's own
        // curve is leaned the timing past a fifth of a second.
        {"a minute of a slow, steady stretch, clean", 1, 0, 60, 155, true},
        {"two minutes of a slow, steady stretch, clean", 1, 0, 120, 38, true},
    };
    Riders riders;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& [ride, bike] = riders(sr::kRiders[c.rider]);
        const auto clip = rider_clip(ride, c.rider, c.error_case, c.length, c.clip);
        const auto a = align_speed(clip, bike, 120);
        ASSERT_TRUE(a);
        if (c.taken) {
            EXPECT_GT(a->confidence, kThreshold);
        }
        if (a->confidence > kThreshold) {
            EXPECT_NEAR(a->offset, std::chrono::duration<double>(*clip.start_time - sr::epoch()).count(), 0.2)
                << "score " << a->confidence;
        }
    }
}

// Clips that start braking hard from 15 m/s to a standstill of half a minute: the standstill's
// readings, lifted by the bike's noise (no speed reads below zero), steepen the straight line
// between the recordings, and a scale read off it would move the long ramp by a fifth of a second.
TEST(SpeedSyncSweep, EighteenHertzClipsOfABrakingToAStandstillAreTimedWithinAFifthOfASecond) {
    constexpr std::size_t kRider = 5, kClip = 62;  // cut at 0.37 s + 62 minutes
    const sr::Ride ride = sr::make_town_ride(sr::kSweepHours * 3600, sr::kRiders[kRider]);
    const auto bike = sr::bike_recording(ride, sr::kRiders[kRider] + 1000);
    struct Case {
        std::size_t error_case;
        double length;
    };
    const Case cases[] = {{1, 60}, {1, 120}, {1, 300}, {3, 120}};
    for (const Case& c : cases) {
        const sr::ErrorCase& e = sr::kSweepErrors[c.error_case];
        SCOPED_TRACE(std::string(e.name) + ", " + std::to_string(static_cast<int>(c.length)) + " s");
        const auto clip = rider_clip(ride, kRider, c.error_case, c.length, kClip);
        const auto a = align_speed(clip, bike, 120);
        ASSERT_TRUE(a);
        EXPECT_GT(a->confidence, kThreshold);
        EXPECT_NEAR(a->offset, std::chrono::duration<double>(*clip.start_time - sr::epoch()).count(), 0.2)
            << "score " << a->confidence;
    }
}

// A camera sampling 18 times a second holds at least what its samples kept once a second hold:
// clips whose every eighteenth sample alone is taken where it was cut are taken too, within 0.2 s,
// though their own samples stand less clear of the rest of the ride.
TEST(SpeedSyncSweep, EighteenHertzClipsAreTakenWhereTheirSamplesOnceASecondAre) {
    struct Case {
        const char* what;
        std::size_t error_case, rider;
        double length;
        std::size_t clip;  // cut at 0.37 s + a minute for each
    };
    const Case cases[] = {
        {"half a minute, a clean camera", 1, 4, 30, 8},
        {"half a minute, a clean camera, rider 5", 1, 5, 30, 203},
        {"a minute, a clean camera", 1, 3, 60, 115},
        {"half a minute, white noise", 3, 0, 30, 139},
        {"half a minute, white noise, rider 1", 3, 1, 30, 129},
    };
    Riders riders;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& [ride, bike] = riders(sr::kRiders[c.rider]);
        const auto clip = rider_clip(ride, c.rider, c.error_case, c.length, c.clip);
        std::vector<telemetry::TelemetryPoint> kept;
        for (std::size_t i = 0; i < clip.points.size(); i += 18) kept.push_back(clip.points[i]);
        auto once = telemetry::TelemetryTrack::from_points(std::move(kept));
        once.start_time_unknown = true;
        const double cut = std::chrono::duration<double>(*clip.start_time - sr::epoch()).count();
        const auto seldom = align_speed(once, bike, 120);
        ASSERT_TRUE(seldom);
        ASSERT_GT(seldom->confidence, kThreshold);
        ASSERT_NEAR(seldom->offset, cut, 1.5);
        const auto a = align_speed(clip, bike, 120);
        ASSERT_TRUE(a);
        EXPECT_GT(a->confidence, kThreshold);
        EXPECT_NEAR(a->offset, cut, 0.2);
    }
}

}  // namespace
}  // namespace corvanta::video::embedded_gps::cross_correlation
