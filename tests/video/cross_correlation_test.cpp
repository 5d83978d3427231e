// Speed cross-correlation: known shifts pin the sign of the offset.
#include "video/embedded_gps/cross_correlation.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

#include "common/log_capture.h"
#include "telemetry/importers/time_text.h"

namespace corvanta::video::embedded_gps::cross_correlation {
namespace {

using telemetry::TelemetryPoint;
using telemetry::TelemetryTrack;

// A ride's speed: a few slow swings, never flat.
double ride_speed(double t) { return 8 + 3 * std::sin(t / 17.0) + 2 * std::sin(t / 5.3 + 1) + std::sin(t / 2.1); }

// A track of one point per second over [first, first + count), its speed read at `clock_shift`
// seconds earlier (a delayed copy for a positive shift).
TelemetryTrack track(double first, int count, double clock_shift = 0) {
    const auto epoch = *telemetry::time_text::parse_rfc3339("2025-07-16T10:00:00Z");
    std::vector<TelemetryPoint> points;
    for (int i = 0; i < count; ++i) {
        TelemetryPoint p;
        const double t = first + i;
        p.timestamp = epoch + std::chrono::milliseconds(static_cast<std::int64_t>(t * 1000));
        p.speed_mps = ride_speed(t - clock_shift);
        points.push_back(p);
    }
    return TelemetryTrack::from_points(std::move(points));
}

// The bike's clock is not on UTC, so its curve, 10 s behind the clip's, is searched for.
TEST(SpeedSync, DelayedBikeCurveGivesLagMinusTenAndOffsetPlusTen) {
    auto bike = track(0, 600, 10);
    bike.start_time_unknown = true;
    auto r = align_speed(track(0, 600), bike, 120);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->offset, 10.0, 0.3);
}

TEST(SpeedSync, OffsetIsTheRideTimeAtWhichTheClipStarts) {
    // Same clock, the clip recorded from 100 s into a 600 s ride.
    auto r = align_speed(track(100, 200), track(0, 600), 120);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->offset, 100.0, 0.3);
    // Identical curves and starts: only the sub-sample correction remains.
    auto same = align_speed(track(0, 300), track(0, 300), 120);
    ASSERT_TRUE(same);
    EXPECT_LT(std::fabs(same->offset), 0.5);
}

TEST(SpeedSync, TooLittleDataOrNoLagWindow) {
    test::LogCapture logs;
    EXPECT_FALSE(align_speed(track(0, 60), track(0, 29), 120));
    auto events = logs.starting_with("Insufficient speed data");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, "Insufficient speed data: video=60, bike=29");

    // A window of 0 tries only the lag the clocks give: nothing to compare it with, no confidence.
    auto none = align_speed(track(0, 100), track(0, 100), 0);
    ASSERT_TRUE(none);
    EXPECT_NEAR(none->offset, 0.0, 0.5);
    EXPECT_EQ(none->confidence, 0.0);
}

// A ride as a bike computer records it: cruising at changing speeds, accelerating and braking at
// bounded rates, stopping now and then; the truth is kept every 0.1 s.
struct Ride {
    std::vector<double> truth;  // m/s every 0.1 s
    double at(double t) const {
        const double i = std::clamp(t * 10.0, 0.0, static_cast<double>(truth.size() - 2));
        const auto k = static_cast<std::size_t>(i);
        return truth[k] + (truth[k + 1] - truth[k]) * (i - static_cast<double>(k));
    }
};

Ride make_ride(double seconds, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Ride ride;
    double speed = 0, target = 6, until = 0;
    for (double t = 0; t < seconds + 1; t += 0.1) {
        if (t >= until) {
            const bool stop = u(rng) < 0.15;
            target = stop ? 0.0 : 3.0 + 10.0 * u(rng);
            until = t + (stop ? 5.0 + 55.0 * u(rng) : 5.0 + 35.0 * u(rng));
        }
        const double step = target > speed ? 0.15 : 0.3;  // 1.5 m/s^2 up, 3 down
        speed += std::clamp(target - speed, -step, step);
        // Grades and wind: the speed never holds still for long while riding.
        const double terrain =
            1.0 * std::sin(t / 4.3 + seed) + 0.8 * std::sin(t / 11.0 + 2.0 * seed) + 0.6 * std::sin(t / 37.0 + 3.0 * seed);
        ride.truth.push_back(speed > 0.5 ? std::fmax(0.0, speed + terrain) : speed);
    }
    return ride;
}

// Samples of `ride` from `from` for `seconds` every `step`, with GPS noise, timed on `clock` +
// the ride time.
TelemetryTrack record(const Ride& ride, double from, double seconds, double step, unsigned seed, double clock = 0) {
    const auto epoch = *telemetry::time_text::parse_rfc3339("2025-07-16T10:00:00Z");
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 0.2);
    std::vector<TelemetryPoint> points;
    for (double t = from; t < from + seconds; t += step) {
        TelemetryPoint p;
        p.timestamp = epoch + std::chrono::milliseconds(std::llround((clock + t) * 1000));
        p.speed_mps = std::fmax(0.0, ride.at(t) + noise(rng));
        points.push_back(p);
    }
    return TelemetryTrack::from_points(std::move(points));
}

// How closely the ride's 1 Hz samples (noise 0.2 m/s) can pin a clip's time at all: the
// standard deviation no estimator beats, from the slope of the true speed over the clip.
double timing_bound(const Ride& ride, double from, double length) {
    double information = 0;
    for (double t = std::ceil(from); t < from + length; t += 1.0) {
        const double slope = (ride.at(t + 0.05) - ride.at(t - 0.05)) / 0.1;
        information += slope * slope / (0.2 * 0.2);
    }
    return information > 0 ? 1.0 / std::sqrt(information) : std::numeric_limits<double>::infinity();
}

// Clips of 30 s to 5 min cut at ten places of a 1-hour and a 4-hour ride. Where both clocks are on
// UTC every clip is found to a fifth of a second and sure enough to sync, unless its own speed
// cannot tell: a clip standing still is rejected, and one of steady cruising whose curve pins
// its time less tightly is found within three of its bounds. With the clip's clock off UTC the
// whole ride is searched: clips of 2 minutes and more are found as surely; a shorter one may be
// too common a stretch to be sure of, but is never accepted at a wrong place.
TEST(SpeedSync, ClipsAreFoundAnywhereInALongRide) {
    for (const double hours : {1.0, 4.0}) {
        const double seconds = hours * 3600;
        const Ride ride = make_ride(seconds, 7);
        const TelemetryTrack bike = record(ride, 0, seconds, 1.0, 11);
        for (const double length : {30.0, 60.0, 120.0, 300.0}) {
            for (int place = 0; place < 10; ++place) {
                const double from = (place + 0.5) / 10.0 * (seconds - length - 10) + 0.37;
                const double bound = timing_bound(ride, from, length);
                TelemetryTrack clip = record(ride, from, length, 0.1, 100 + place);
                for (const bool utc : {true, false}) {
                    SCOPED_TRACE(testing::Message()
                                 << hours << " h ride, " << length << " s clip at " << from
                                 << (utc ? ", clocks on UTC" : ", whole ride searched") << ", timing bound " << bound << " s");
                    clip.start_time_unknown = !utc;
                    const auto r = align_speed(clip, bike, 120);
                    ASSERT_TRUE(r);
                    if (!std::isfinite(bound) || bound > 1.0) {
                        EXPECT_LE(r->confidence, 5.0);  // standing still: nothing to line up
                        continue;
                    }
                    if (!utc && length < 120 && r->confidence <= 5.0) continue;
                    EXPECT_NEAR(r->offset, from, std::fmax(0.2, 3 * bound));
                    EXPECT_GT(r->confidence, 5.0) << "spread " << r->spread;
                }
            }
        }
        // A clip of another ride, timed inside this one or not on UTC at all, is no match.
        const Ride other = make_ride(seconds, 99);
        for (const double length : {30.0, 60.0, 120.0, 300.0}) {
            for (const double at : {100.0, 1000.0, 3000.0}) {
                TelemetryTrack clip = record(other, at, length, 0.1, 5);
                for (const bool utc : {true, false}) {
                    clip.start_time_unknown = !utc;
                    const auto r = align_speed(clip, bike, 120);
                    ASSERT_TRUE(r);
                    EXPECT_LE(r->confidence, 5.0) << hours << " h, " << length << " s at " << at << (utc ? "" : ", whole ride");
                }
            }
        }
    }
}

// Two GPS receivers often sample at the top of each second, so a 1 Hz clip's samples fall on the
// bike's. A straight line between two bike samples is least noisy half-way between them; the timing
// reads the bike through a smoothing alike at every phase, so such clips are not pushed towards
// half a second off.
TEST(SpeedSync, OneHertzClipsOnTheBikesSecondsAreNotPushedOffThem) {
    const Ride ride = make_ride(3600, 5);
    const TelemetryTrack bike = record(ride, 0, 3600, 1.0, 31);
    double sum = 0;
    constexpr int kClips = 20;
    for (int place = 0; place < kClips; ++place) {
        const double from = std::round((place + 0.5) / kClips * 3400);
        SCOPED_TRACE(testing::Message() << "120 s clip at " << from);
        const auto r = align_speed(record(ride, from, 120, 1.0, 200 + place), bike, 120);
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->offset, from, 0.3);
        sum += std::fabs(r->offset - from);
    }
    // Pulled towards the half-way phase, these clips land 0.13 s off on average.
    EXPECT_LE(sum / kClips, 0.1);
}

// A once-a-second camera ticks on its own clock, anywhere in the bike's second: clips cut on the
// bike's seconds, a quarter, half and three quarters past them are timed alike (the timing once
// landed on the bike's second, doubling the error half-way between).
TEST(SpeedSync, OnceASecondClipsAreTimedAlikeAtEveryPhaseOfTheBikesSecond) {
    const Ride ride = make_ride(3600, 5);
    const TelemetryTrack bike = record(ride, 0, 3600, 1.0, 31);
    constexpr int kClips = 16;
    double mean[4] = {};
    for (int q = 0; q < 4; ++q) {
        for (int place = 0; place < kClips; ++place) {
            const double from = std::round((place + 0.5) / kClips * 3400) + 0.25 * q;
            const auto r = align_speed(record(ride, from, 120, 1.0, 300 + place), bike, 120);
            ASSERT_TRUE(r);
            EXPECT_NEAR(r->offset, from, 0.3) << "120 s clip at " << from;
            mean[q] += std::fabs(r->offset - from) / kClips;
        }
    }
    const double best = *std::min_element(std::begin(mean), std::end(mean));
    for (int q = 0; q < 4; ++q) EXPECT_LE(mean[q], 1.5 * best + 0.02) << q * 25 << " % past the bike's second";
}

// Either recording may be the denser one: a 1 Hz clip against a 10 Hz ride is placed as well.
TEST(SpeedSync, ASparseClipAgainstADenseRide) {
    const Ride ride = make_ride(1800, 3);
    const TelemetryTrack bike = record(ride, 0, 1800, 0.1, 21);
    for (const double from : {200.37, 900.81}) {
        TelemetryTrack clip = record(ride, from, 120, 1.0, 22);
        for (const bool utc : {true, false}) {
            clip.start_time_unknown = !utc;
            const auto r = align_speed(clip, bike, 120);
            ASSERT_TRUE(r);
            EXPECT_NEAR(r->offset, from, 0.2) << from << (utc ? "" : ", whole ride");
            EXPECT_GT(r->confidence, 5.0) << from;
        }
    }
}

TEST(SpeedSync, ResamplingCoversTheSpanRoundedUp) {
    std::vector<SpeedPair> pairs{{0, 1}, {10.2, 2}, {20.4, 3}};
    auto s = resample_1hz(pairs);
    ASSERT_EQ(s.size(), 21u);
    EXPECT_DOUBLE_EQ(s[0], 1);
    EXPECT_NEAR(s[5], 1 + 5 / 10.2, 1e-12);
    EXPECT_DOUBLE_EQ(s[20], 2 + (20 - 10.2) / 10.2);
    EXPECT_TRUE(resample_1hz({{5, 1}}).empty());
    EXPECT_TRUE(resample_1hz({{5, 1}, {5, 2}}).empty());
}

}  // namespace
}  // namespace corvanta::video::embedded_gps::cross_correlation
