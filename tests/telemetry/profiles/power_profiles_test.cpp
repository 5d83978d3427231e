// Zone, W' balance and training stress profiles: the power-derived figures.
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

#include "telemetry/profiles/profile_fixtures.h"
#include "telemetry/profiles/training_stress_profile.h"
#include "telemetry/profiles/wbal_profile.h"
#include "telemetry/profiles/zone_profile.h"

namespace corvanta::telemetry {
namespace {

using testing::one_hz_track;
using testing::profile_time_ms;
using testing::steady_power_track;
using testing::timed;
using testing::track_of;

TEST(PowerZone, BoundariesAtFtp250) {
    const struct {
        float watts;
        std::uint8_t zone;
    } cases[] = {{0, 1},   {137, 1}, {138, 2}, {187.5F, 3}, {224, 3}, {225, 4},
                 {263, 5}, {299, 5}, {300, 6}, {374, 6},    {375, 7}, {2000, 7}};
    for (const auto& c : cases) EXPECT_EQ(power_zone(c.watts, 250.0F), c.zone) << c.watts;
}

TEST(ZoneProfile, SteadyHourCountsEveryIntervalButTheFirstSample) {
    const auto profile = ZoneProfile::build(steady_power_track(3600, 200), 250.0F);
    const auto end = profile.sample_at(1e9);
    ASSERT_TRUE(end);
    EXPECT_FLOAT_EQ(end->zone_seconds[2], 3599.0F);
    EXPECT_FLOAT_EQ(end->total_seconds, 3599.0F);
    EXPECT_EQ(end->current_zone, 3);
    for (std::size_t z : {0U, 1U, 3U, 4U, 5U, 6U}) EXPECT_EQ(end->zone_seconds[z], 0.0F) << z;
}

TEST(ZoneProfile, AtAFixTheTotalIncludesIt) {
    // As the ride's elapsed time does: at the fix of second n the zones hold n seconds.
    const auto profile = ZoneProfile::build(steady_power_track(3600, 200), 250.0F);
    const struct {
        double at;
        float total;
    } cases[] = {{-5.0, 0}, {0.0, 0}, {0.5, 0}, {1.0, 1}, {1.5, 1}, {2.0, 2}, {999.0, 999}, {3599.0, 3599}, {4000.0, 3599}};
    for (const auto& c : cases) {
        const auto r = profile.sample_at(c.at);
        ASSERT_TRUE(r) << c.at;
        EXPECT_EQ(r->total_seconds, c.total) << c.at;
        EXPECT_EQ(r->zone_seconds[2], c.total) << c.at;
    }
}

TEST(ZoneProfile, CoastingGapsAndMissingPowerCountNothing) {
    // 10 s at 300 W, 10 s coasting, a 2-minute gap, then 5 s at 100 W.
    std::vector<TelemetryPoint> points;
    for (int i = 0; i < 10; ++i) points.push_back(timed(i)), points.back().power_w = 300;
    for (int i = 10; i < 20; ++i) points.push_back(timed(i)), points.back().power_w = 0;
    points.push_back(timed(20));  // no power at all
    for (int i = 0; i < 5; ++i) points.push_back(timed(140 + i)), points.back().power_w = 100;
    const auto profile = ZoneProfile::build(track_of(points), 250.0F);
    const auto r = profile.sample_at(1e6);
    ASSERT_TRUE(r);
    // 10 intervals start at 300 W (the last one runs into the first coasting sample); the gap
    // is not counted and the 100 W stretch adds its 4 intervals.
    EXPECT_FLOAT_EQ(r->zone_seconds[5], 10.0F);
    EXPECT_FLOAT_EQ(r->zone_seconds[0], 4.0F);
    EXPECT_FLOAT_EQ(r->total_seconds, 14.0F);
}

TEST(ZoneProfile, WithoutFtpOrTimesThereIsNothingToAsk) {
    EXPECT_TRUE(ZoneProfile::build(steady_power_track(10, 200), 0.0F).samples.empty());
    EXPECT_FALSE(ZoneProfile::build(steady_power_track(10, 200), -5.0F).sample_at(3));
    TelemetryPoint untimed;
    untimed.power_w = 100;
    EXPECT_FALSE(ZoneProfile::build(track_of({untimed, untimed}), 250.0F).sample_at(0));
}

TEST(WbalProfile, SteadyEffortAboveCpEmptiesAtTwoHundredSeconds) {
    const auto profile = WbalProfile::build(steady_power_track(300, 350), 20000.0F, 250.0F);
    ASSERT_EQ(profile.samples.size(), 300U);
    EXPECT_FLOAT_EQ(profile.samples[0].wbal_j, 20000.0F);
    EXPECT_FLOAT_EQ(profile.samples[1].wbal_j, 19900.0F);
    EXPECT_FLOAT_EQ(profile.samples[199].wbal_j, 100.0F);
    EXPECT_FLOAT_EQ(profile.samples[200].wbal_j, 0.0F);
    EXPECT_FLOAT_EQ(profile.samples[250].wbal_j, 0.0F);
    // low below 4000 J (a fifth of W')
    EXPECT_FALSE(profile.samples[160].low);  // 4000 J exactly
    EXPECT_TRUE(profile.samples[161].low);
    EXPECT_TRUE(profile.samples[10].depleting);

    // 15000 J are used after 150 s: the record before 150.5 s holds 5000 J.
    const auto r = profile.sample_at(150.5);
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r->wbal_j, 5000.0F);
    EXPECT_FLOAT_EQ(r->w_prime_j, 20000.0F);
    ASSERT_TRUE(r->time_to_empty_s);
    EXPECT_FLOAT_EQ(*r->time_to_empty_s, 50.0F);
    // Exactly at the third record's time the second record is read.
    EXPECT_FLOAT_EQ(profile.sample_at(2.0)->wbal_j, 19900.0F);
    EXPECT_FLOAT_EQ(profile.sample_at(-10.0)->wbal_j, 20000.0F);
}

TEST(WbalProfile, RecoveryBelowCpFollowsTheTimeConstant) {
    // 100 s at 350 W (10000 J used), then 150 W: tau = 20000 / (250 - 150) = 200 s.
    const auto track = one_hz_track(400, [](TelemetryPoint& p, std::size_t i) { p.power_w = i <= 100 ? 350 : 150; });
    const auto profile = WbalProfile::build(track, 20000.0F, 250.0F);
    const float drained = profile.samples[100].wbal_j;
    EXPECT_FLOAT_EQ(drained, 10000.0F);
    // Two samples of mixed smoothing, then steady 150 W.
    const float missing_at_103 = 20000.0F - profile.samples[103].wbal_j;
    const float missing_at_303 = 20000.0F - profile.samples[303].wbal_j;
    EXPECT_NEAR(missing_at_303 / missing_at_103, std::exp(-1.0), 1e-4);
    EXPECT_FALSE(profile.samples[303].depleting);
    EXPECT_FALSE(profile.sample_at(303.5)->time_to_empty_s);
}

TEST(WbalProfile, SmoothingCoastingAndGapsHoldTheBalance) {
    // 200 W, a 1000 W spike, 200 W; then coasting and missing power; then a 10-minute gap.
    const std::uint16_t watts[] = {200, 200, 1000, 200, 200, 200, 0, 0};
    std::vector<TelemetryPoint> points;
    for (int i = 0; i < 8; ++i) points.push_back(timed(i)), points.back().power_w = watts[i];
    points.push_back(timed(8));
    points.push_back(timed(608)), points.back().power_w = 400;
    const auto profile = WbalProfile::build(track_of(points), 20000.0F, 250.0F);
    ASSERT_EQ(profile.samples.size(), 10U);
    for (int i : {2, 3, 4}) EXPECT_NEAR(profile.samples[i].smoothed_power, 466.67F, 0.01F) << i;
    const float after_spike = profile.samples[5].wbal_j;
    EXPECT_LT(after_spike, 20000.0F);
    // Coasting (0 W), missing power and the sample after the long gap leave it unchanged.
    for (int i : {6, 7, 8, 9}) EXPECT_FLOAT_EQ(profile.samples[i].wbal_j, after_spike) << i;
    EXPECT_FLOAT_EQ(profile.samples[9].elapsed_s, 8.0F);
}

TEST(WbalProfile, InvalidParametersGiveTheEmptyProfile) {
    for (auto [w_prime, cp] : {std::pair{0.0F, 250.0F}, std::pair{20000.0F, 0.0F}, std::pair{-1.0F, -1.0F}}) {
        const auto profile = WbalProfile::build(steady_power_track(10, 300), w_prime, cp);
        EXPECT_TRUE(profile.samples.empty());
        EXPECT_FALSE(profile.start_time);
        EXPECT_EQ(profile.w_prime_j, 20000.0F);
        EXPECT_EQ(profile.cp_w, 0.0F);
        EXPECT_FALSE(profile.sample_at(5));
    }
}

TrainingStressParams with_ftp(float ftp) {
    TrainingStressParams p;
    p.has_ftp = true;
    p.ftp_w = ftp;
    return p;
}

TEST(TrainingStressProfile, SteadyPowerGivesNpIfAndTss) {
    const auto profile = TrainingStressProfile::build(steady_power_track(3601, 200), with_ftp(250.0F));
    ASSERT_EQ(profile.samples.size(), 3601U);
    for (int i : {0, 1, 28}) {
        EXPECT_TRUE(profile.samples[i].np_pending()) << i;
        EXPECT_EQ(profile.samples[i].normalized_power(), 0.0F) << i;
        EXPECT_EQ(profile.reading(profile.samples[i]).tss, 0.0F) << i;
    }
    const auto& s29 = profile.samples[29];
    EXPECT_FALSE(s29.np_pending());
    EXPECT_FLOAT_EQ(s29.normalized_power(), 200.0F);
    EXPECT_FLOAT_EQ(profile.reading(s29).intensity_factor, 0.8F);
    EXPECT_FLOAT_EQ(s29.average_power, 200.0F);
    EXPECT_NEAR(profile.samples[30].work_kj - s29.work_kj, 0.2F, 1e-4F);

    const auto hour = profile.sample_at(3600.0);
    ASSERT_TRUE(hour);
    EXPECT_FLOAT_EQ(profile.samples[3600].duration_s, 3600.0F);
    EXPECT_NEAR(hour->tss, 64.0F, 1e-3F);
    EXPECT_FLOAT_EQ(hour->intensity_factor, 0.8F);
    // Before the first record the first is read, after the last the last.
    EXPECT_TRUE(profile.sample_at(-5.0)->np_pending);
    EXPECT_NEAR(profile.sample_at(1e7)->tss, 64.0F, 1e-3F);

    // Without FTP: NP but no IF or TSS.
    const auto no_ftp = TrainingStressProfile::build(steady_power_track(100, 200), TrainingStressParams{});
    EXPECT_FLOAT_EQ(no_ftp.samples[50].normalized_power(), 200.0F);
    EXPECT_EQ(no_ftp.reading(no_ftp.samples[50]).intensity_factor, 0.0F);
    EXPECT_EQ(no_ftp.reading(no_ftp.samples[50]).tss, 0.0F);
}

TEST(TrainingStressProfile, NoPowerGivesPendingZerosWithoutAFirstRecord) {
    const auto profile = TrainingStressProfile::build(one_hz_track(10, [](TelemetryPoint&, std::size_t) {}), with_ftp(250.0F));
    ASSERT_EQ(profile.samples.size(), 9U);
    for (const auto& s : profile.samples) {
        EXPECT_TRUE(s.np_pending());
        EXPECT_EQ(s.average_power, 0.0F);
        EXPECT_EQ(s.work_kj, 0.0F);
        EXPECT_EQ(s.duration_s, 0.0F);
    }
    EXPECT_EQ(profile.samples.front().time_ms, profile_time_ms(1));
}

TEST(TrainingStressProfile, GapAddsNoDurationAndWeighsOneSecond) {
    std::vector<TelemetryPoint> points;
    for (int i = 0; i < 5; ++i) points.push_back(timed(i)), points.back().power_w = 100;
    points.push_back(timed(4 + 300)), points.back().power_w = 300;
    const auto profile = TrainingStressProfile::build(track_of(points), with_ftp(250.0F));
    const auto& last = profile.samples.back();
    EXPECT_FLOAT_EQ(last.duration_s, 4.0F);
    // Energy: 5 samples of 100 W at 1 s each (the first weighs 1 s too) + 300 W for 1 s.
    EXPECT_FLOAT_EQ(last.work_kj, 0.8F);
    EXPECT_FLOAT_EQ(last.average_power, 800.0F / 6.0F);
}

TEST(TrainingStressProfile, ZeroHandlingOfAverageAndWindow) {
    // 40 s at 300 W, 40 s coasting, 40 s at 300 W.
    const auto track = one_hz_track(120, [](TelemetryPoint& p, std::size_t i) { p.power_w = (i >= 40 && i < 80) ? 0 : 300; });
    TrainingStressParams excl = with_ftp(250.0F);
    const auto excluded = TrainingStressProfile::build(track, excl);
    // Coasting neither moves the window nor the averages.
    EXPECT_FLOAT_EQ(excluded.samples[79].normalized_power(), 300.0F);
    EXPECT_FLOAT_EQ(excluded.samples[79].average_power, 300.0F);
    EXPECT_FLOAT_EQ(excluded.samples[119].normalized_power(), 300.0F);

    TrainingStressParams incl = with_ftp(250.0F);
    incl.include_zeros_in_average = true;
    incl.include_zeros_in_np = true;
    const auto included = TrainingStressProfile::build(track, incl);
    EXPECT_LT(included.samples[79].normalized_power(), 300.0F);
    // 40 driving seconds (the first weighs 1 s) over 80 counted seconds.
    EXPECT_FLOAT_EQ(included.samples[79].average_power, 150.0F);
    // Riding duration leaves coasting out either way.
    EXPECT_FLOAT_EQ(included.samples[79].duration_s, excluded.samples[79].duration_s);
}

TEST(TrainingStressProfile, RangeStartRestartsTotalsAndWarmsUpTheWindow) {
    const auto track = steady_power_track(200, 200);
    TrainingStressParams params = with_ftp(250.0F);
    params.range_start = testing::at_s(100.5);  // between two samples
    const auto profile = TrainingStressProfile::build(track, params);
    // 101 records before the range start, one at it, then the 99 samples after it.
    ASSERT_EQ(profile.samples.size(), 201U);
    for (int i = 0; i <= 100; ++i) {
        EXPECT_TRUE(profile.samples[i].np_pending()) << i;
        EXPECT_EQ(profile.samples[i].normalized_power(), 0.0F) << i;
    }
    const auto& at_range = profile.samples[101];
    EXPECT_EQ(at_range.time_ms, profile_time_ms(100.5));
    EXPECT_FALSE(at_range.np_pending());  // 29.5 s of window clock before it
    EXPECT_FLOAT_EQ(at_range.normalized_power(), 200.0F);
    EXPECT_FLOAT_EQ(profile.reading(at_range).intensity_factor, 0.8F);
    EXPECT_EQ(at_range.work_kj, 0.0F);
    EXPECT_EQ(at_range.duration_s, 0.0F);
    EXPECT_EQ(profile.reading(at_range).tss, 0.0F);
    // Totals start from the range start: 0.5 s to the next sample.
    EXPECT_FLOAT_EQ(profile.samples[102].duration_s, 0.5F);
    EXPECT_FLOAT_EQ(profile.samples[102].work_kj, 0.1F);

    // Exactly at a sample: no extra record, and that sample starts the totals.
    params.range_start = testing::at_s(100.0);
    const auto exact = TrainingStressProfile::build(track, params);
    ASSERT_EQ(exact.samples.size(), 200U);
    EXPECT_EQ(exact.samples[100].duration_s, 0.0F);
    EXPECT_FLOAT_EQ(exact.samples[100].work_kj, 0.2F);  // step 0 weighs 1 s
    EXPECT_FALSE(exact.samples[100].np_pending());
}

}  // namespace
}  // namespace corvanta::telemetry
