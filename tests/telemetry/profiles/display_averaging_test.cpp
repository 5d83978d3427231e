#include "telemetry/profiles/display_averaging.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <vector>

#include "telemetry/profiles/profile_fixtures.h"
#include "telemetry/track_manager.h"

namespace corvanta::telemetry::display_averaging {
namespace {

using W = DisplayAveragingWindow;
constexpr auto kPower = AveragingChannel::Power;
constexpr auto kHeartRate = AveragingChannel::HeartRate;

struct Second {
    std::optional<std::uint16_t> power;
    std::optional<std::uint8_t> heart_rate;
    std::optional<std::uint8_t> cadence;
};

// A series from a table of whole seconds; seconds missing from the table have no merged sample.
DisplayAveragingSeries series_of(const std::map<int, Second>& seconds) {
    const double first = seconds.begin()->first;
    const double last = seconds.rbegin()->first;
    return build_per_second_samples(std::pair{first, last}, [&](double d) -> std::optional<TelemetryPoint> {
        const auto it = seconds.find(static_cast<int>(d));
        if (it == seconds.end()) return std::nullopt;
        TelemetryPoint p;
        p.power_w = it->second.power;
        p.heart_rate_bpm = it->second.heart_rate;
        p.cadence_rpm = it->second.cadence;
        return p;
    });
}

std::map<int, Second> power_seconds(int from, int to, const std::function<std::uint16_t(int)>& watts) {
    std::map<int, Second> m;
    for (int s = from; s <= to; ++s) m[s] = Second{watts(s), std::nullopt, std::nullopt};
    return m;
}

TEST(DisplayAveraging, RunningSumsSkipMissingSecondsAndZeroHeartRates) {
    const auto series = series_of({{0, {100, 0, 80}}, {1, {0, 150, std::nullopt}}, {3, {std::nullopt, 160, 90}}});
    ASSERT_EQ(series.samples.size(), 3U);  // second 2 has no record
    EXPECT_EQ(series.samples[0], (AveragingSample{0, 100, 0, 1, 0}));
    EXPECT_EQ(series.samples[1], (AveragingSample{1000, 100, 150, 2, 1}));  // 0 W counts
    EXPECT_EQ(series.samples[2], (AveragingSample{3000, 100, 310, 2, 2}));
    EXPECT_EQ(series.power_p99, 100);
    EXPECT_EQ(series.heart_rate_p99, 160);
    EXPECT_EQ(series.cadence_p99, 90);
}

TEST(DisplayAveraging, NearestRankPercentile) {
    for (const auto& [n, expected] : {std::pair{1, 1}, std::pair{100, 99}, std::pair{101, 100}}) {
        const auto series = series_of(power_seconds(1, n, [](int s) { return static_cast<std::uint16_t>(s); }));
        EXPECT_EQ(series.power_p99, expected) << n;
        EXPECT_FALSE(series.heart_rate_p99);
    }
}

TEST(DisplayAveraging, WindowIsHalfOpenAndClampIncludesItsStart) {
    // Seconds 0..10 at 10 W per second of time: second s has s * 10 W.
    const auto series = series_of(power_seconds(0, 10, [](int s) { return static_cast<std::uint16_t>(s * 10); }));
    const auto& samples = series.samples;
    // 3 s at t = 10 holds seconds 8, 9 and 10.
    EXPECT_EQ(window_average(samples, 10.0, 3.0, false, 0.0, kPower), (WindowSum{270, 3}));
    // ExportLength from 9.0: seconds 9 and 10 only, even with a 30 s window.
    EXPECT_EQ(window_average(samples, 10.0, 30.0, true, 9.0, kPower), (WindowSum{190, 2}));
    // FullRide: every record up to 10.
    EXPECT_EQ(window_average(samples, 10.0, 30.0, false, 9.0, kPower), (WindowSum{550, 11}));
    // A clamp start before the window start changes nothing; a non-finite one is ignored.
    EXPECT_EQ(window_average(samples, 10.0, 3.0, true, 2.0, kPower), (WindowSum{270, 3}));
    EXPECT_EQ(window_average(samples, 10.0, 3.0, true, std::nan(""), kPower), (WindowSum{270, 3}));

    EXPECT_FALSE(window_average(samples, -1.0, 3.0, false, 0.0, kPower));  // before every record
    EXPECT_FALSE(window_average(samples, 10.0, 3.0, true, 10.5, kPower));  // clamp after the end
    EXPECT_FALSE(window_average(samples, std::nan(""), 3.0, false, 0.0, kPower));
    EXPECT_FALSE(window_average(samples, std::numeric_limits<double>::infinity(), 3.0, false, 0.0, kPower));
    EXPECT_FALSE(window_average({}, 10.0, 3.0, false, 0.0, kPower));
}

TEST(DisplayAveraging, ReadoutsRoundAndSaturate) {
    // 250 and 251 W average to 250.5, shown as 251.
    auto series = series_of({{0, {250, 120, std::nullopt}}, {1, {251, 0, std::nullopt}}});
    auto r = averaged_power_and_heart_rate(series, 1.0, W::Seconds3, false, 0.0, W::Seconds10, false, 0.0);
    EXPECT_EQ(r.power_w, 251);
    EXPECT_EQ(r.heart_rate_bpm, 120);  // the zero reading is ignored
    // Instant gives nothing: the caller shows the raw value.
    r = averaged_power_and_heart_rate(series, 1.0, W::Instant, false, 0.0, W::Instant, false, 0.0);
    EXPECT_FALSE(r.power_w);
    EXPECT_FALSE(r.heart_rate_bpm);
    // A window holding only zero heart rates has no average; 0 W lowers the power average.
    series = series_of({{0, {0, 0, std::nullopt}}, {1, {300, 0, std::nullopt}}});
    r = averaged_power_and_heart_rate(series, 1.0, W::Seconds3, false, 0.0, W::Seconds3, false, 0.0);
    EXPECT_EQ(r.power_w, 150);
    EXPECT_FALSE(r.heart_rate_bpm);
    // Nothing merged at all.
    r = averaged_power_and_heart_rate(DisplayAveragingSeries{}, 1.0, W::Seconds3, false, 0.0, W::Seconds3, false, 0.0);
    EXPECT_FALSE(r.power_w);
}

TEST(DisplayAveraging, ThirtySecondAverageAfterAGapUsesOnlySecondsPresent) {
    auto seconds = power_seconds(0, 100, [](int s) { return static_cast<std::uint16_t>(s < 50 ? 100 : 300); });
    for (int s = 60; s < 90; ++s) seconds.erase(s);
    const auto series = series_of(seconds);
    // Seconds 71..100 minus the gap 71..89: 90..100 at 300 W.
    const auto r = averaged_power_and_heart_rate(series, 100.0, W::Seconds30, false, 0.0, W::Instant, false, 0.0);
    EXPECT_EQ(r.power_w, 300);
}

TEST(DisplayAveraging, HistoryForGauges) {
    auto seconds = power_seconds(0, 100, [](int) { return std::uint16_t{200}; });
    for (int s = 70; s < 75; ++s) seconds.erase(s);  // a gap
    seconds[80].power.reset();                       // a second without power
    const auto series = series_of(seconds);

    const auto instant = averaged_series(series.samples, 100.0, W::Instant, false, 0.0, kPower);
    // Entry i belongs to second 40 + i; the last one to the query time.
    EXPECT_EQ(instant[60], 200.0F);
    EXPECT_EQ(instant[0], 200.0F);
    for (int s = 70; s < 75; ++s) EXPECT_FALSE(instant[s - 40]) << s;
    EXPECT_FALSE(instant[80 - 40]);
    EXPECT_EQ(instant[75 - 40], 200.0F);

    const auto clamped = averaged_series(series.samples, 100.0, W::Seconds10, true, 90.0, kPower);
    for (int s = 40; s < 90; ++s) EXPECT_FALSE(clamped[s - 40]) << s;
    EXPECT_EQ(clamped[50], 200.0F);
    EXPECT_EQ(clamped[60], 200.0F);

    // Past the last record by more than 999 ms: a gap.
    const auto late = averaged_series(series.samples, 101.0, W::Seconds3, false, 0.0, kPower);
    EXPECT_EQ(late[59], 200.0F);
    EXPECT_FALSE(late[60]);
    const auto none = averaged_series(series.samples, std::nan(""), W::Seconds3, false, 0.0, kHeartRate);
    for (const auto& v : none) EXPECT_FALSE(v);
}

TEST(DisplayAveraging, FromTheTrackManager) {
    TrackManager empty;
    EXPECT_TRUE(build_per_second_samples(empty).samples.empty());

    TrackManager manager;
    auto entry = TelemetryTrackEntry::create(testing::steady_power_track(11, 180), ProjectTelemetryTrackSource{});
    entry.offset_seconds = 5.0;
    manager.add_track(std::move(entry));
    const auto series = build_per_second_samples(manager);
    ASSERT_EQ(series.samples.size(), 11U);
    EXPECT_EQ(series.samples.front().time_ms, 5000);
    EXPECT_EQ(series.samples.back().time_ms, 15000);
    EXPECT_EQ(series.power_p99, 180);

    // A disabled track gives no range at all.
    manager.entries.front().enabled = false;
    EXPECT_TRUE(build_per_second_samples(manager).samples.empty());
}

TEST(DisplayAveraging, OverlongRangeGivesNoSeries) {
    int calls = 0;
    const auto series = build_per_second_samples(std::pair{0.0, 1.7e9}, [&](double) {
        ++calls;
        return std::optional<TelemetryPoint>(TelemetryPoint{});
    });
    EXPECT_TRUE(series.samples.empty());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(build_per_second_samples(std::pair{5.0, 4.0}, [](double) { return std::nullopt; }).samples.empty());
}

}  // namespace
}  // namespace corvanta::telemetry::display_averaging
