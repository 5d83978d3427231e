/*
 * Checks how a track is built, sampled and summarised, using small point lists whose results can
 * be worked out by hand. Most tests pass their points through from_points, which sorts them by
 * time and fills in the start time and the running motion integrals; the finished track is then
 * sampled, measured or modified. Gaps are set on the finished track, and the integrals take
 * account of them once integrate_motion runs again. The last test compares the time search and the
 * sampling with a plain partition_point search on random, unevenly spaced tracks.
 */
#include "telemetry/track.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

#include "telemetry/fixtures.h"
#include "telemetry/time_search.h"

namespace corvanta::telemetry {
namespace {

using testing::at_s;
using testing::base_time;
using testing::timed;

// The input is deliberately out of order: 10 s, untimed, 5 s, 5 s. The expected order is early,
// tie, late, untimed, and the distance or heart rate on each timed point shows which of the two 5
// s points came first.
TEST(TrackFromPoints, OrdersTimedPointsFirstAndDerivesRange) {
    TelemetryPoint untimed;
    untimed.heart_rate_bpm = 1;
    auto late = timed(10);
    late.distance_m = 50;
    auto early = timed(5);
    early.distance_m = 20;
    auto tie = timed(5);
    tie.heart_rate_bpm = 2;
    const auto track = TelemetryTrack::from_points({late, untimed, early, tie});

    ASSERT_EQ(track.points.size(), 4U);
    EXPECT_EQ(track.points[0].timestamp, at_s(5));
    EXPECT_EQ(track.points[0].distance_m, 20.0);  // ties keep input order
    EXPECT_EQ(track.points[1].heart_rate_bpm, 2);
    EXPECT_EQ(track.points[2].timestamp, at_s(10));
    EXPECT_FALSE(track.points[3].timestamp.has_value());
    EXPECT_EQ(track.start_time, at_s(5));
    // The untimed point sorts last, so the track has no end time even though its latest known time
    // is 10 s.
    EXPECT_FALSE(track.end_time.has_value());
    EXPECT_FALSE(track.total_distance_m.has_value());  // the untimed last point has no distance
    EXPECT_TRUE(track.gaps.empty());
    EXPECT_FALSE(track.has_speed_sensor);
    EXPECT_FALSE(track.name.has_value());
}

// Times in seconds (-1: untimed) to the input positions in the order the track keeps.
TEST(TrackFromPoints, TimeOrderKeepsTiesAndUntimedInInputOrder) {
    struct Case {
        std::string name;
        std::vector<int> seconds;
        std::vector<std::uint32_t> order;  // empty: already in order
    };
    const Case cases[] = {
        {"in order", {0, 1, 1, 2, -1, -1}, {}},
        {"two backward steps", {0, 1, 2, 1, 2, 3, 2, 3}, {0, 1, 3, 2, 4, 6, 5, 7}},
        {"untimed first and between", {-1, 5, -1, 3, 3}, {3, 4, 1, 0, 2}},
        {"untimed inside a backward step", {2, -1, 0}, {2, 0, 1}},
        {"reversed", {4, 3, 2, 1, 0}, {4, 3, 2, 1, 0}},
        {"one long cycle", {1, 2, 3, 4, 0}, {4, 0, 1, 2, 3}},
        // Many short runs: more than are worth merging one by one.
        {"forty swapped pairs", {}, {}},
    };
    // Copied into a vector because the table is const and the last case still has to be filled in
    // by the loop below.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (int i = 0; i < 40; ++i) {
        // Pair i puts time 2i+1 at input position 2i and time 2i at position 2i+1. The sorted
        // order therefore takes position 2i+1 first, so the same two numbers serve as the times
        // and as the expected positions.
        all.back().seconds.insert(all.back().seconds.end(), {2 * i + 1, 2 * i});
        all.back().order.insert(all.back().order.end(),
                                {static_cast<std::uint32_t>(2 * i + 1), static_cast<std::uint32_t>(2 * i)});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        std::vector<TelemetryPoint> points;
        for (std::size_t i = 0; i < c.seconds.size(); ++i) {
            TelemetryPoint p = c.seconds[i] >= 0 ? timed(c.seconds[i]) : TelemetryPoint{};
            // Power carries the input position through the sort, so the check after from_points
            // can tell where each point came from, even among ties and untimed points.
            p.power_w = static_cast<std::uint16_t>(i);
            points.push_back(p);
        }
        // An empty result means that no reordering is needed, which is why the check on the sorted
        // points falls back to k itself when the order is empty.
        EXPECT_EQ(time_order(points), c.order);
        const auto track = TelemetryTrack::from_points(points);
        for (std::size_t k = 0; k < points.size(); ++k) EXPECT_EQ(track.points[k].power_w, c.order.empty() ? k : c.order[k]) << k;
    }
}

// With no points there is nothing to clamp to, so sampling gives no value at all instead of a
// default point.
TEST(TrackFromPoints, EmptyListGivesEmptyTrack) {
    const auto track = TelemetryTrack::from_points({});
    EXPECT_TRUE(track.points.empty());
    EXPECT_FALSE(track.start_time.has_value());
    EXPECT_FALSE(track.sample_at(0).has_value());
    EXPECT_FALSE(track.duration_seconds().has_value());
}

// Heart rate rises by exactly 1 bpm per second, from 100 to 110, so an interpolated value can be
// read straight off the sample time.
TelemetryTrack two_point_track() {
    auto a = timed(0);
    a.heart_rate_bpm = 100;
    auto b = timed(10);
    b.heart_rate_bpm = 110;
    return TelemetryTrack::from_points({a, b});
}

// Whole points are compared, so the end point must come back with its own timestamp and not the
// requested time. NaN counts as before the start, and the huge values must land on the matching
// end even though they are far beyond what a timestamp can hold.
TEST(TrackSampleAt, OutsideTheRecordingReturnsTheEndPointsUnchanged) {
    const auto track = two_point_track();
    struct Case {
        double seconds;
        std::size_t expected_index;
    };
    for (const Case c :
         {Case{-3, 0}, Case{12, 1}, Case{std::numeric_limits<double>::quiet_NaN(), 0}, Case{1e300, 1}, Case{-1e300, 0}}) {
        const auto s = track.sample_at(c.seconds);
        ASSERT_TRUE(s.has_value()) << c.seconds;
        EXPECT_EQ(*s, track.points[c.expected_index]) << c.seconds;
    }
}

TEST(TrackSampleAt, BetweenSamplesInterpolatesAndStampsTheTarget) {
    const auto s = two_point_track().sample_at(4);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->timestamp, at_s(4));
    EXPECT_EQ(s->heart_rate_bpm, 104);
}

// Speeds of 10 and 20 over 10 s integrate to 150 m at the middle point. Sampling exactly there
// must give that stored distance, and the power of 300 even though the next point has none.
TEST(TrackSampleAt, AtASampleGivesThatSample) {
    auto a = timed(0);
    a.speed_mps = 10;
    a.power_w = 100;
    auto b = timed(10);
    b.speed_mps = 20;
    b.power_w = 300;
    auto c = timed(20);
    c.speed_mps = 20;
    const auto track = TelemetryTrack::from_points({a, b, c});
    const auto s = track.sample_at(10);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->power_w, 300);
    EXPECT_DOUBLE_EQ(*s->speed_mps, 20);
    EXPECT_DOUBLE_EQ(*s->motion_distance_m, *track.points[1].motion_distance_m);
}

// Sampling half-way between two points whose channels are given by `fill`.
template <typename Fill>
TelemetryPoint half_way(Fill fill, double f = 0.5) {
    // The two points are 10 s apart, so a fraction f becomes a sample time of 10 * f seconds. The
    // track comes from from_points, which recomputes the motion integrals, so this helper does not
    // suit tests that need their own motion distances.
    auto a = timed(0);
    auto b = timed(10);
    fill(a, b);
    const auto s = TelemetryTrack::from_points({a, b}).sample_at(10 * f);
    EXPECT_TRUE(s.has_value());
    return *s;
}

// The exact middles are 102.5, 254.5, 65534.5, -7.5 and -127.5. Halves move away from zero, so
// -7.5 becomes -8 and not -7, and the results at the edge of a channel's range must stay inside it
// instead of wrapping.
TEST(TrackSampleAt, IntegerChannelsRoundHalfAwayFromZeroAndClamp) {
    EXPECT_EQ(half_way([](auto& a, auto& b) { a.heart_rate_bpm = 100, b.heart_rate_bpm = 105; }).heart_rate_bpm, 103);
    EXPECT_EQ(half_way([](auto& a, auto& b) { a.cadence_rpm = 254, b.cadence_rpm = 255; }).cadence_rpm, 255);
    EXPECT_EQ(half_way([](auto& a, auto& b) { a.power_w = 65534, b.power_w = 65535; }).power_w, 65535);
    EXPECT_EQ(half_way([](auto& a, auto& b) { a.temperature_c = -10, b.temperature_c = -5; }).temperature_c, -8);
    EXPECT_EQ(half_way([](auto& a, auto& b) { a.temperature_c = -128, b.temperature_c = -127; }).temperature_c, -128);
}

// A channel known at one point only is copied without scaling, from either side. A channel that
// neither point has stays absent.
TEST(TrackSampleAt, AOneSidedChannelComesFromWhicheverNeighbourHasIt) {
    const auto s = half_way([](auto& a, auto& b) {
        a.elevation_m = 100;     // only A
        b.gradient_pct = 4;      // only B
        a.power_w = 200;         // only A
        b.heart_rate_bpm = 140;  // only B
    });
    EXPECT_EQ(s.elevation_m, 100.0);
    EXPECT_EQ(s.gradient_pct, 4.0);
    EXPECT_EQ(s.power_w, 200);
    EXPECT_EQ(s.heart_rate_bpm, 140);
    EXPECT_FALSE(s.latitude.has_value());
    EXPECT_FALSE(s.cadence_rpm.has_value());
}

// The middle of 350 and 10 is 180 here, because the value does not take the short way round
// through north. Code that uses a sampled heading near north has to expect this.
TEST(TrackSampleAt, HeadingIsInterpolatedAsAPlainNumber) {
    const auto s = half_way([](auto& a, auto& b) { a.heading_deg = 350, b.heading_deg = 10; });
    EXPECT_DOUBLE_EQ(*s.heading_deg, 180);
}

// Between 4 and 0 m/s the ramp would give 2 at the middle. The standstill rule replaces that with
// 0 in the first case, but it does not invent a speed when neither point has one. The 2 s case
// keeps the ramp value.
TEST(TrackSampleAt, StandstillBetweenDistantSamplesZeroesSpeed) {
    struct Case {
        double b_seconds;
        bool a_has_speed;
        std::optional<double> expected_speed;
    };
    // 1 m in 10 s is below 0.2 m/s: standing. 1 m in 2 s is not over the 2 s span limit.
    for (const Case c : {Case{10, true, 0.0}, Case{10, false, std::nullopt}, Case{2, true, 2.0}}) {
        auto a = timed(0);
        a.distance_m = 100;
        if (c.a_has_speed) a.speed_mps = 4;
        auto b = timed(c.b_seconds);
        b.distance_m = 101;
        if (c.a_has_speed) b.speed_mps = 0;
        const auto s = TelemetryTrack::from_points({a, b}).sample_at(c.b_seconds / 2);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->speed_mps, c.expected_speed) << c.b_seconds;
        EXPECT_DOUBLE_EQ(*s->distance_m, 100.5);  // other channels still interpolate
    }
}

TEST(TrackSampleAt, NeverInterpolatesAcrossAGap) {
    auto a = timed(0);
    a.heart_rate_bpm = 100;
    a.elevation_m = 10;
    auto b = timed(8);
    b.heart_rate_bpm = 180;
    auto track = TelemetryTrack::from_points({a, b});
    // A gap is named by the index of the point after it, so 1 blocks the stretch from point 0 to
    // point 1.
    track.gaps = {1};
    struct Case {
        double seconds;
        std::size_t expected_index;
    };
    // The nearer point wins. With points at 0 s and 8 s, 3 s gives the first and 5 s the second,
    // and the exact middle at 4 s goes to the earlier one.
    for (const Case c : {Case{3, 0}, Case{5, 1}, Case{4, 0}}) {
        const auto s = track.sample_at(c.seconds);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(*s, track.points[c.expected_index]) << c.seconds;  // a copy, own timestamp
    }
}

// Speed climbs from 0 to 20 m/s in 10 s, so after 5 s the distance is 5 * (0 + 10) / 2 = 25 m,
// where a straight line between 0 and 100 would give 50. Without the second speed the sample stays
// at 0. Without the second distance there is no result, unlike elevation or power, which are taken
// from one side.
TEST(TrackSampleAt, MotionDistanceFollowsTheSpeedRamp) {
    struct Case {
        std::optional<double> b_speed;
        std::optional<double> b_motion;
        std::optional<double> expected;
    };
    for (const Case c : {Case{20.0, 100.0, 25.0}, Case{std::nullopt, 100.0, 0.0}, Case{20.0, std::nullopt, std::nullopt}}) {
        TelemetryPoint a = timed(0);
        a.speed_mps = 0;
        a.motion_distance_m = 0;
        TelemetryPoint b = timed(10);
        b.speed_mps = c.b_speed;
        b.motion_distance_m = c.b_motion;
        TelemetryTrack track;  // built by hand: from_points would recompute the integrals
        track.points = {a, b};
        // Building the track by hand skips what from_points does, so the start time has to be
        // filled in here as well.
        track.start_time = a.timestamp;
        const auto s = track.sample_at(5);
        ASSERT_TRUE(s.has_value());
        if (c.expected) {
            ASSERT_TRUE(s->motion_distance_m.has_value());
            EXPECT_NEAR(*s->motion_distance_m, *c.expected, 1e-9);
        } else {
            EXPECT_FALSE(s->motion_distance_m.has_value());
        }
    }
}

// A sub-record held by one point appears only on that point's half, and the exact middle belongs
// to the later point. When both points have one, the lean angle is interpolated (10 + 0.4 * 10 =
// 14) while the lap number comes from the nearer point, so no sample shows a fractional lap.
TEST(TrackSampleAt, SubRecordOfOneNeighbourOnlyOnItsOwnHalf) {
    DroneTelemetry drone;
    drone.aircraft_yaw = 45;
    EXPECT_EQ(half_way([&](auto& a, auto&) { a.drone = drone; }, 0.4).drone, drone);
    EXPECT_FALSE(half_way([&](auto& a, auto&) { a.drone = drone; }, 0.5).drone.has_value());
    EXPECT_EQ(half_way([&](auto&, auto& b) { b.drone = drone; }, 0.5).drone, drone);

    MotorsportTelemetry ma;
    ma.lap_number = 1;
    ma.lean_angle = 10;
    MotorsportTelemetry mb;
    mb.lap_number = 2;
    mb.lean_angle = 20;
    const auto early = half_way([&](auto& a, auto& b) { a.motorsport = ma, b.motorsport = mb; }, 0.4).motorsport;
    ASSERT_TRUE(early.has_value());
    EXPECT_EQ(early->lap_number, 1);
    EXPECT_DOUBLE_EQ(*early->lean_angle, 14);
    EXPECT_EQ(half_way([&](auto& a, auto& b) { a.motorsport = ma, b.motorsport = mb; }, 0.5).motorsport->lap_number, 2);
}

// Without timestamps the argument counts points: 2.25 lies a quarter of the way from point 2 (20
// m) to point 3 (30 m), giving 22.5 m.
TEST(TrackSampleAt, UntimedTrackIsSampledByIndex) {
    std::vector<TelemetryPoint> pts(5);
    for (int i = 0; i < 5; ++i) pts[i].elevation_m = i * 10.0;
    pts[1].heart_rate_bpm = 150;  // point 0 lacks it
    const auto track = TelemetryTrack::from_points(pts);

    const auto mid = track.sample_at(2.25);
    ASSERT_TRUE(mid.has_value());
    EXPECT_DOUBLE_EQ(*mid->elevation_m, 22.5);
    EXPECT_FALSE(mid->timestamp.has_value());

    EXPECT_EQ(track.sample_at(7), track.points[4]);

    // Before the start, an untimed track still blends points 0 and 1 at the position of point 0.
    // The elevation is that of point 0, but the heart rate it lacks is filled from point 1. Past
    // the end, the last point comes back unchanged.
    const auto before = track.sample_at(-1);
    ASSERT_TRUE(before.has_value());
    EXPECT_DOUBLE_EQ(*before->elevation_m, 0);
    EXPECT_EQ(before->heart_rate_bpm, 150);

    // Five points one second apart span four seconds.
    EXPECT_EQ(track.duration_seconds(), 4.0);
}

// The 900 extra microseconds are cut off, not rounded: 1.5009 s gives 1.5, where rounding to the
// millisecond would give 1.501. A single untimed point has no duration.
TEST(TrackDuration, MillisecondPrecisionOrOneSecondPerPoint) {
    EXPECT_FALSE(TelemetryTrack::from_points({TelemetryPoint{}}).duration_seconds().has_value());
    TelemetryPoint a;
    a.timestamp = base_time();
    TelemetryPoint b;
    b.timestamp = base_time() + std::chrono::microseconds{1'500'900};
    const auto track = TelemetryTrack::from_points({a, b});
    EXPECT_EQ(track.duration_seconds(), 1.5);
    EXPECT_EQ(track.elapsed_seconds(), 1.5);
}

// Power that is zero throughout still counts as present and has an average of 0, but it has no
// maximum. Zeros also count in the speed average: (0 + 1 + 2) / 3 = 1 m/s, which is 3.6 km/h.
TEST(TrackSummary, FiguresAndAbsentMaxima) {
    EXPECT_EQ(TelemetryTrack{}.summary().point_count, 0U);
    EXPECT_FALSE(TelemetryTrack{}.summary().has_power);

    std::vector<TelemetryPoint> pts;
    for (int i = 0; i < 3; ++i) {
        auto p = timed(i);
        p.power_w = 0;
        p.heart_rate_bpm = static_cast<std::uint8_t>(100 + i);
        p.speed_mps = i;  // 0, 1, 2
        p.elevation_m = 100.0 - i * 5;
        pts.push_back(p);
    }
    pts.back().distance_m = 2500;
    const auto s = TelemetryTrack::from_points(pts).summary();
    EXPECT_EQ(s.point_count, 3U);
    EXPECT_EQ(s.avg_power_w, 0);
    EXPECT_FALSE(s.max_power_w.has_value());
    EXPECT_TRUE(s.has_power);
    EXPECT_EQ(s.avg_heart_rate_bpm, 101);
    EXPECT_EQ(s.max_heart_rate_bpm, 102);
    EXPECT_DOUBLE_EQ(*s.avg_speed_kmh, 3.6);
    EXPECT_DOUBLE_EQ(*s.max_speed_kmh, 7.2);
    EXPECT_EQ(s.elevation_range_m, 10.0);
    EXPECT_EQ(s.min_elevation_m, 90.0);
    EXPECT_EQ(s.distance_km, 2.5);
    EXPECT_EQ(s.duration_seconds, 2.0);
    EXPECT_FALSE(s.has_gps);
    EXPECT_FALSE(s.has_cadence);
    EXPECT_FALSE(s.avg_cadence_rpm.has_value());
}

// Values up to 120 are doubled and 121 is left alone, although 242 would still fit in eight bits.
// The points are a minute apart, so the revolutions after the first minute equal the mean cadence
// of 205; the old integral would still say 102.5.
TEST(TrackCadence, DoublesStepCadenceAndReintegrates) {
    struct Case {
        std::optional<std::uint8_t> in;
        std::optional<std::uint8_t> out;
    };
    const Case cases[] = {{85, 170}, {120, 240}, {121, 121}, {std::nullopt, std::nullopt}};
    std::vector<TelemetryPoint> pts;
    for (int i = 0; i < 4; ++i) {
        auto p = timed(i * 60);
        p.cadence_rpm = cases[i].in;
        pts.push_back(p);
    }
    auto track = TelemetryTrack::from_points(pts);
    track.double_step_cadence();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(track.points[i].cadence_rpm, cases[i].out) << i;
    EXPECT_DOUBLE_EQ(*track.points[1].cadence_revolutions, (170 + 240) / 2.0);
}

// Each second adds the mean of its two end speeds, so 10 and 20 give 15 m. A missing speed cancels
// the steps on both sides of it, and the running total is carried on unchanged.
TEST(TrackMotion, IntegratesSpeedAndCadenceAndHonoursGaps) {
    const auto speeds = [](std::initializer_list<std::optional<double>> v) {
        std::vector<TelemetryPoint> pts;
        int i = 0;
        for (const auto& s : v) {
            auto p = timed(i++);
            p.speed_mps = s;
            pts.push_back(p);
        }
        return TelemetryTrack::from_points(pts);
    };
    const auto motion = [](const TelemetryTrack& t) {
        std::vector<double> out;
        // An absent distance shows up as -1, which cannot be confused with a real total of 0.
        for (const auto& p : t.points) out.push_back(p.motion_distance_m.value_or(-1));
        return out;
    };
    EXPECT_EQ(motion(speeds({10, 20, std::nullopt, 20})), (std::vector<double>{0, 15, 15, 15}));

    auto gapped = speeds({10, 20, 20, 20});
    gapped.gaps = {2};
    // from_points has already integrated across the stretch that is now a gap, so the totals must
    // be rebuilt after the gap is set. The step into point 2 then adds nothing and the next one
    // adds 20.
    gapped.integrate_motion();
    EXPECT_EQ(motion(gapped), (std::vector<double>{0, 15, 15, 35}));

    // Negative or non-finite speeds add nothing.
    EXPECT_EQ(motion(speeds({10, -5, std::numeric_limits<double>::infinity(), 10})), (std::vector<double>{0, 0, 0, 0}));

    // Untimed points count as one second apart: a mean of 75 rpm for one second is 75 / 60 = 1.25
    // revolutions.
    std::vector<TelemetryPoint> untimed(2);
    untimed[0].cadence_rpm = 60;
    untimed[1].cadence_rpm = 90;
    const auto t = TelemetryTrack::from_points(untimed);
    EXPECT_EQ(t.points[0].cadence_revolutions, 0.0);
    EXPECT_DOUBLE_EQ(*t.points[1].cadence_revolutions, 1.25);
}

}  // namespace
}  // namespace corvanta::telemetry

namespace corvanta::telemetry {
namespace {

// The time search starts from the index the time suggests; unevenly spaced samples must still
// find the right neighbours.
TEST(TrackSampleAt, FindsNeighboursOnUnevenlySpacedTracks) {
    // The fixed seed gives the same tracks on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> spacing_ms(1, 5000);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<TelemetryPoint> pts;
        std::int64_t ms = 0;
        for (int i = 0; i < 200; ++i) {
            // Bursts and long pauses: far from evenly spaced.
            ms += (i % 50 == 0) ? 3'600'000 : spacing_ms(rng);
            TelemetryPoint p;
            p.timestamp = testing::at_ms(ms);
            // The elevation equals the point's index, so a sampled elevation shows directly which
            // two neighbours were used.
            p.elevation_m = i;
            pts.push_back(p);
        }
        if (trial % 2 == 1) pts.push_back(TelemetryPoint{});  // an untimed tail point
        const auto track = TelemetryTrack::from_points(pts);
        // Reaches 10 s past the last sample, and well before the first one, so both ends of the
        // track are queried too.
        std::uniform_int_distribution<std::int64_t> when(-10'000, ms + 10'000);
        for (int q = 0; q < 200; ++q) {
            // Half the queries hit a sample's own time exactly.
            const UtcTime target = q % 2 == 0 ? testing::at_ms(when(rng)) : *track.points[rng() % 200].timestamp;
            // Despite its name, this is the first point later than the target, or the untimed
            // tail, or the end. It matches the search with its last argument true; ref below
            // matches the search with false and stops at a point exactly on the target.
            const auto at_or_before =
                std::partition_point(track.points.begin(), track.points.end(),
                                     [&](const TelemetryPoint& p) { return p.timestamp && *p.timestamp <= target; });
            EXPECT_EQ(detail::first_index_not_before(track, target, true),
                      static_cast<std::size_t>(at_or_before - track.points.begin()));
            const auto ref = std::partition_point(track.points.begin(), track.points.end(),
                                                  [&](const TelemetryPoint& p) { return p.timestamp && *p.timestamp < target; });
            EXPECT_EQ(detail::first_index_not_before(track, target, false), static_cast<std::size_t>(ref - track.points.begin()));
            const auto s = track.sample_at_time(target);
            ASSERT_TRUE(s.has_value());
            // ref is the right-hand neighbour, so the sample must lie between elevations k - 1 and
            // k. At the start it is point 0, and past the last timed point it is k - 1, with or
            // without an untimed tail.
            const auto k = static_cast<double>(ref - track.points.begin());
            if (ref == track.points.begin()) {
                EXPECT_EQ(*s->elevation_m, 0.0);
            } else if (ref == track.points.end() || !ref->timestamp) {
                EXPECT_EQ(*s->elevation_m, k - 1);
            } else {
                // The upper bound is inclusive because a target exactly on point k gives k itself.
                // The small margin below allows for rounding in the interpolation.
                EXPECT_GT(*s->elevation_m, k - 1 - 1e-9);
                EXPECT_LE(*s->elevation_m, k);
            }
        }
    }
}

}  // namespace
}  // namespace corvanta::telemetry
