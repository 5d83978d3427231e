// Facts kept for a long track's samples never go stale: while a buffer's facts are kept no track
// changes it in place, so an edit gives a new buffer and new facts; a closed project's buffers are
// let go.
#include "telemetry/kept_point_facts.h"

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

#include "telemetry/track.h"

namespace corvanta::telemetry {
namespace {

TelemetryTrack long_ride() {
    std::vector<TelemetryPoint> points(2 * kept_facts::kKeptFrom);
    const auto start = UtcTime(std::chrono::seconds(1'700'000'000));
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].timestamp = start + std::chrono::seconds(i);
        points[i].power_w = static_cast<std::uint16_t>(100 + i % 50);
        points[i].elevation_m = 500.0 + static_cast<double>(i % 30);
    }
    return TelemetryTrack::from_points(std::move(points));
}

// Counts the hashes worked out, so the test sees which look-ups were kept.
int hashes_made = 0;
std::uint64_t count_and_hash(const std::vector<TelemetryPoint>& points) {
    ++hashes_made;
    std::uint64_t h = points.size();
    for (const auto& p : points) h = h * 31 + p.power_w.value_or(0);
    return h;
}

TEST(KeptPointFacts, AnEditInPlaceGivesNewFactsAndTheOldOnesStayWithTheOldSamples) {
    kept_facts::forget();
    TelemetryTrack ride = long_ride();
    const TelemetryTrack copy = ride;  // shares the samples
    hashes_made = 0;
    const auto before = kept_facts::hash(ride.points, count_and_hash);
    EXPECT_EQ(kept_facts::hash(copy.points, count_and_hash), before);
    EXPECT_EQ(hashes_made, 1);  // the second look-up was kept
    const auto summary_before = ride.summary();

    ride.points.mut()[0].power_w = 900;  // copied first: the kept facts hold the old samples
    EXPECT_FALSE(ride.points.shares_with(copy.points));
    EXPECT_NE(kept_facts::hash(ride.points, count_and_hash), before);
    EXPECT_EQ(kept_facts::hash(copy.points, count_and_hash), before);
    EXPECT_EQ(ride.summary().max_power_w, 900);
    EXPECT_EQ(copy.summary().max_power_w, summary_before.max_power_w);
    EXPECT_EQ(ride.summary().point_count, copy.summary().point_count);
}

TEST(KeptPointFacts, ShortTracksAreNotKeptAndForgettingLetsTheSamplesGo) {
    kept_facts::forget();
    TelemetryTrack ride = long_ride();
    (void)ride.summary();
    EXPECT_EQ(ride.points.holders(), 2);  // the track and its kept facts
    kept_facts::forget();
    EXPECT_EQ(ride.points.holders(), 1);

    TelemetryTrack short_ride = TelemetryTrack::from_points(std::vector<TelemetryPoint>(kept_facts::kKeptFrom - 1));
    (void)short_ride.summary();
    EXPECT_EQ(short_ride.points.holders(), 1);
}

}  // namespace
}  // namespace corvanta::telemetry
