// The likelihood timing of a dense camera against a 1 Hz bike: readings, leads at every phase of
// the bike's samples, and the camera's own kinds of error.
#include "video/embedded_gps/speed_likelihood.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

#include "speed_rides.h"
#include "video/embedded_gps/cross_correlation.h"

namespace corvanta::video::embedded_gps::speed_likelihood {
namespace {

using cross_correlation::SpeedPair;

TEST(SpeedLikelihood, ReadingsAverageEachSlotAndKeepSparseSamples) {
    // 20 Hz: two samples a slot, read at their mean time and speed.
    const auto dense = readings({{10.00, 4}, {10.05, 6}, {10.12, 8}, {10.17, 8}, {10.22, 3}}, 0.1);
    ASSERT_EQ(dense.size(), 3u);
    EXPECT_NEAR(dense[0].time, 10.025, 1e-9);
    EXPECT_DOUBLE_EQ(dense[0].speed, 5);
    EXPECT_DOUBLE_EQ(dense[0].count, 2);
    EXPECT_DOUBLE_EQ(dense[1].speed, 8);
    EXPECT_DOUBLE_EQ(dense[2].count, 1);
    // 1 Hz keeps every sample; a speed no bike reaches is no reading.
    const auto sparse = readings({{0, 5}, {1, 35}, {2, std::numeric_limits<double>::quiet_NaN()}, {3, 6}}, 0.1);
    ASSERT_EQ(sparse.size(), 2u);
    EXPECT_DOUBLE_EQ(sparse[1].time, 3);
    EXPECT_DOUBLE_EQ(sparse[1].speed, 6);
}

double speed_at(double t) { return 8 + 3 * std::sin(t / 17.0) + 2 * std::sin(t / 5.3 + 1) + std::sin(t / 2.1); }

struct CameraCase {
    const char* name;
    double white;   // m/s per sample
    double wander;  // m/s, slow error with a 20 s memory
    double scale;
    bool dropouts;  // two gaps of 4 s
};

// A 90 s clip at 18 Hz whose time t falls at bike time t + lead, started 0.6 s off: the lead is
// found at every phase of the camera's samples against the bike's, whatever the camera's error.
TEST(SpeedLikelihood, LeadsAreFoundAtEveryPhaseOfTheBikesSamples) {
    const CameraCase cases[] = {
        {"white", 0.15, 0, 1, false},
        {"slow error", 0.1, 0.3, 1, false},
        {"scale and dropouts", 0.1, 0, 1.03, true},
    };
    std::mt19937 rng(5);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<SpeedPair> bike;
    for (int s = 0; s <= 400; ++s) bike.push_back({static_cast<double>(s), speed_at(s) + 0.1 * gauss(rng)});
    for (const CameraCase& c : cases) {
        for (const double lead : {-0.75, -0.3, 0.0, 0.45, 0.9}) {
            SCOPED_TRACE(testing::Message() << c.name << ", lead " << lead);
            std::vector<SpeedPair> camera;
            double slow = 0;
            const double memory = std::exp(-1.0 / 18 / 20.0);
            for (double t = 150; t < 240; t += 1.0 / 18) {
                slow = memory * slow + c.wander * std::sqrt(1 - memory * memory) * gauss(rng);
                if (c.dropouts && ((t > 170 && t < 174) || (t > 210 && t < 214))) continue;
                camera.push_back({t, c.scale * speed_at(t + lead) + slow + c.white * gauss(rng)});
            }
            const auto timed = time_clip(camera, bike, lead + 0.6, 1.0);
            ASSERT_TRUE(timed);
            EXPECT_NEAR(timed->lead, lead, 0.08);
            // A slow error over a minute and a half is not told from a scale: only without it is the
            // scale read.
            if (c.wander > 0) {
                EXPECT_GT(timed->model.camera_wander, 0);
            } else {
                EXPECT_NEAR(timed->model.scale, c.scale, 0.01);
            }
        }
    }
}

// A clip longer than ten minutes is read in longer slots (here 0.25 s): still timed as closely.
TEST(SpeedLikelihood, ALongClipReadInLongerSlotsIsTimedAsClosely) {
    std::mt19937 rng(9);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<SpeedPair> bike, camera;
    for (int s = 0; s <= 1700; ++s) bike.push_back({static_cast<double>(s), speed_at(s) + 0.1 * gauss(rng)});
    const double lead = 0.37;
    for (double t = 100; t < 1600; t += 1.0 / 18) camera.push_back({t, speed_at(t + lead) + 0.15 * gauss(rng)});
    const auto timed = time_clip(camera, bike, 0.0, 1.0);
    ASSERT_TRUE(timed);
    EXPECT_NEAR(timed->lead, lead, 0.03);
}

TEST(SpeedLikelihood, TooFewReadingsGiveNothing) {
    std::vector<SpeedPair> bike, camera;
    for (int s = 0; s < 100; ++s) bike.push_back({static_cast<double>(s), speed_at(s)});
    for (int i = 0; i < 5; ++i) camera.push_back({20.0 + i, speed_at(20 + i)});
    EXPECT_FALSE(time_clip(camera, bike, 0, 1));
    // A clip far beyond the ride has no bike readings to be timed against.
    for (int i = 5; i < 50; ++i) camera.push_back({20.0 + i, speed_at(20 + i)});
    EXPECT_TRUE(time_clip(camera, bike, 0, 1));
    EXPECT_FALSE(time_clip(camera, bike, 500, 1));
}

// Slow, steady stretches of a town ride (3-6 m/s) read by a clean camera 18
// times a second against the bike's 1 Hz recording with its own noise: the camera's curve is
// smoother than any movement the model allows, and a scale that stretched it to fit that movement
// would be read a few percent low. The scale is told by how the two recordings differ: 1.
// A generated recording's speeds, timed in seconds from the rides' epoch.
std::vector<SpeedPair> pairs_of(const telemetry::TelemetryTrack& track) {
    std::vector<SpeedPair> out;
    for (const auto& p : track.points)
        out.push_back({std::chrono::duration<double>(*p.timestamp - test::speed_rides::epoch()).count(), *p.speed_mps});
    return out;
}

TEST(SpeedLikelihood, AScaleIsReadFromTheBikeNotFromHowSteadyTheCamerasCurveIs) {
    namespace sr = test::speed_rides;
    const sr::Ride ride = sr::make_town_ride(sr::kSweepHours * 3600, sr::kRiders[0]);
    const std::vector<SpeedPair> bike = pairs_of(sr::bike_recording(ride, sr::kRiders[0] + 1000));
    // Minutes of the ride where two-minute clips start.
    for (const int minute : {20, 58, 148, 214}) {
        SCOPED_TRACE(testing::Message() << "minute " << minute);
        const double from = 0.37 + 60.0 * minute;
        const auto clip = sr::clip_recording(ride, from, 120, sr::kSweepErrors[1].error, 7u * static_cast<unsigned>(minute));
        const std::vector<SpeedPair> camera = pairs_of(clip);
        const auto timed = time_clip(camera, bike, 0.0, 1.0);
        ASSERT_TRUE(timed);
        EXPECT_NEAR(timed->model.scale, 1.0, 0.02);
        EXPECT_NEAR(timed->lead, 0.0, 0.2);
    }
}

// A logger recording every 5 s and two-minute clips of a camera reading its speed between the
// samples 18 times a second: with a slow error (0.25 m/s, a 10 s memory, and a 2 % scale) the
// camera's curve between two samples is not told from the speed's own wander, and the lead is
// known only as well as the samples resolve it, never to 0.1 s (the likelihood alone tells 18 of
// these 40 leads within 0.1 s, five of those more than 0.2 s off); with white noise alone they
// resolve it that well; a bike recording every second leaves it to the likelihood.
TEST(SpeedLikelihood, ABikeRecordingEveryFewSecondsResolvesTheLeadOnlyAsItsSamplesAllow) {
    std::mt19937 rng(11);
    std::normal_distribution<double> gauss(0.0, 1.0);
    const auto recorded = [&](double every) {
        std::vector<SpeedPair> out;
        for (double s = 0; s <= 3000; s += every) out.push_back({s, std::fmax(0.0, speed_at(s) + 0.2 * gauss(rng))});
        return out;
    };
    const std::vector<SpeedPair> logger = recorded(5), computer = recorded(1);
    // The speed a camera on the ride would read: the recording's, between its samples.
    const auto line = [](const std::vector<SpeedPair>& bike, double t) {
        const auto g = std::lower_bound(bike.begin(), bike.end(), t, [](const SpeedPair& p, double v) { return p.time < v; });
        const SpeedPair& a = *(g - 1);
        return a.speed + (g->speed - a.speed) * (t - a.time) / (g->time - a.time);
    };
    const auto camera = [&](const std::vector<SpeedPair>& bike, double from, double wander, double white) {
        std::vector<SpeedPair> out;
        const double memory = std::exp(-1.0 / 18 / 10.0);
        double slow = wander * gauss(rng);
        for (double t = from; t < from + 120; t += 1.0 / 18) {
            slow = memory * slow + wander * std::sqrt(1 - memory * memory) * gauss(rng);
            out.push_back({t, std::fmax(0.0, 1.02 * line(bike, t) + slow + white * gauss(rng))});
        }
        return out;
    };
    double squares = 0;  // of each lead's error over what the samples resolve
    constexpr int kClips = 40;
    for (int k = 0; k < kClips; ++k) {
        SCOPED_TRACE(testing::Message() << "clip " << k);
        const double from = 50.37 + 70.0 * k;
        const auto slow = time_clip(camera(logger, from, 0.25, 0.1), logger, 0.4, 1.0);
        ASSERT_TRUE(slow);
        EXPECT_GT(slow->resolved, cross_correlation::kSureSpread);
        squares += std::pow(slow->lead / slow->resolved, 2);
        const auto white = time_clip(camera(logger, from, 0, 0.1), logger, 0.4, 1.0);
        ASSERT_TRUE(white);
        EXPECT_LT(white->resolved, cross_correlation::kSureSpread);
        const auto every_second = time_clip(camera(computer, from, 0.25, 0.1), computer, 0.4, 1.0);
        ASSERT_TRUE(every_second);
        EXPECT_EQ(every_second->resolved, 0);
    }
    // What the samples resolve is how far the leads lie, not a bound far beyond it.
    EXPECT_LT(std::sqrt(squares / kClips), 1.5);
    EXPECT_GT(std::sqrt(squares / kClips), 0.5);
}

}  // namespace
}  // namespace corvanta::video::embedded_gps::speed_likelihood
