/*
 * Tests the state behind the segment overlay at chosen times, with no drawing. A segment starts as
 * Entering, becomes Active once its banner time has passed, moves to the completed list when
 * finished, and is removed after its result time; `advance` drives the timed steps. The progress
 * and ghost queries read an entry in one of these phases together with the time or distance given.
 * Further tests cover ghost tracks, result records and distance texts.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "common/log_capture.h"
#include "compositor/drawing/distance_text.h"
#include "compositor/segment_overlay/fixtures.h"

namespace corvanta::compositor::segment_overlay::state {
namespace {

using test::segments::entry;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SegmentProgress, EnteringShowsNothing) {
    auto s = test::segments::state();
    auto e = entry();
    e.phase = Entering{0.0};
    // The pair is the fade first and the progress second. Both stay at 0 while the banner shows,
    // even though a distance is given.
    EXPECT_EQ(s.progress(e, 50.0, 2500.0), (std::pair<float, float>{0.0f, 0.0f}));
}

TEST(SegmentProgress, DistanceOrTimeBased) {
    auto s = test::segments::state();
    // When a segment starts at 0 m, a distance beyond 1.5 x its end is not used: 1600 > 1500 falls
    // back to time, (60 - 10) / 100 = 0.5, while 1400 is used and clamped to 1. A distance that is
    // not a number gives 0 and does not fall back to time.
    struct Case {
        const char* name;
        double start_m, end_m;
        std::optional<double> at_m;
        double now;
        float want;
    };
    // Time runs 10..110 s, so 60 s is half way by time.
    const Case cases[] = {
        {"from 0 m, far beyond 1.5 x end: by time", 0, 1000, 1600, 60, 0.5f},
        {"from 0 m, within 1.5 x end: by distance, clamped", 0, 1000, 1400, 60, 1.0f},
        {"start equals end: by time", 500, 500, 500, 60, 0.5f},
        {"no distance: by time", 2000, 3000, std::nullopt, 35, 0.25f},
        {"by distance", 2000, 3000, 2250, 60, 0.25f},
        {"before the start, by distance", 2000, 3000, 1500, 60, 0.0f},
        {"after the end, by distance", 2000, 3000, 3500, 60, 1.0f},
        {"before the start, by time", 2000, 3000, std::nullopt, 5, 0.0f},
        {"after the end, by time", 2000, 3000, std::nullopt, 200, 1.0f},
        {"distance not a number", 2000, 3000, kNaN, 60, 0.0f},
    };
    for (const auto& c : cases) {
        auto e = entry();
        e.start_distance = c.start_m;
        e.end_distance = c.end_m;
        e.phase = Active{0.0};
        EXPECT_FLOAT_EQ(s.progress(e, c.now, c.at_m).second, c.want) << c.name;
    }
}

TEST(SegmentProgress, FadeInEasedAndZeroOrNaNFadeShowsAtOnce) {
    auto s = test::segments::state();
    s.theme.progress.fade_in_duration = 2.0f;
    s.theme.progress.easing = SegmentEasing::Linear;
    auto e = entry();
    e.phase = Active{20.0};
    // One second into a two-second linear fade. The fade counts from the Active stamp of 20, not
    // from the segment's start.
    EXPECT_FLOAT_EQ(s.progress(e, 21.0, std::nullopt).first, 0.5f);
    EXPECT_FLOAT_EQ(s.progress(e, 30.0, std::nullopt).first, 1.0f);
    // None of these can serve as a divisor or a length of time, so the fade counts as finished at
    // the very moment of activation.
    for (float fade : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        s.theme.progress.fade_in_duration = fade;
        EXPECT_FLOAT_EQ(s.progress(e, 20.0, std::nullopt).first, 1.0f) << fade;
    }
}

TEST(SegmentGhost, DeltaAgainstThePersonalRecord) {
    auto s = test::segments::state();
    const auto e = entry();  // 300 s ghost over 1000 m from t = 10
    // 150 s in: the ghost is half way; the rider at 0.6 is 30 s ahead.
    EXPECT_FLOAT_EQ(*s.ghost_progress(e, 160.0), 0.5f);
    // The ghost needs 0.6 x 300 = 180 s to reach the rider's place and 150 s have passed: 150 -
    // 180 = -30. Negative means ahead.
    EXPECT_FLOAT_EQ(*s.delta_vs_pr(e, 160.0, 0.6f), -30.0f);
    auto no_time = e;
    // The ghost's track is still there, but without a record time there is no delta.
    no_time.pr_time_seconds.reset();
    EXPECT_FALSE(s.delta_vs_pr(no_time, 160.0, 0.6f));
}

TEST(SegmentGhost, WithoutATrackByPaceAndWithAnEmptyTrackAtZero) {
    auto s = test::segments::state();
    auto pace = entry();
    pace.pr_ghost.reset();
    // Without a track the ghost moves evenly over the record time: (85 - 10) / 300 = 0.25.
    EXPECT_FLOAT_EQ(*s.ghost_progress(pace, 85.0), 0.25f);
    pace.pr_time_seconds = 0.0f;
    EXPECT_FALSE(s.ghost_progress(pace, 85.0));
    auto flat = entry();
    flat.pr_ghost->track.total_distance = 0.0f;
    EXPECT_EQ(s.ghost_progress(flat, 85.0), 0.0f);  // present, at 0
}

TEST(SegmentGhost, InvalidGhostIsAbsentAndLoggedOnceAtDebugLevel) {
    // Created before the queries so that their log lines are captured.
    test::LogCapture logs;
    auto s = test::segments::state();
    auto e = entry();
    e.has_valid_ghost = false;  // even with a track
    EXPECT_FALSE(s.ghost_progress(e, 60.0));
    EXPECT_FALSE(s.delta_vs_pr(e, 60.0, 0.5f));
    const auto warned = logs.with_message("PR GHOST DEBUG: Ghost bar DISABLED because has_valid_ghost=false");
    // Two queries ran into the invalid ghost, yet one message was logged.
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].level, log::Level::Debug);
    EXPECT_EQ(warned[0].field("has_ghost_rider"), "true");
}

TEST(GhostRider, DistanceAtTime) {
    // Each point is a distance and the time it was reached; the totals follow, time before
    // distance.
    const ghost::GhostRider g{{{100, 20}, {400, 60}, {1000, 200}}, 200, 1000};
    EXPECT_EQ(g.distance_at_time(-5), 0.0f);
    EXPECT_EQ(g.distance_at_time(0), 0.0f);
    EXPECT_FLOAT_EQ(*g.distance_at_time(10), 50.0f);  // scaled from the origin to the first point
    // 40 s is half way between the points at 20 s and 60 s, so the distance is half way from 100
    // to 400.
    EXPECT_FLOAT_EQ(*g.distance_at_time(40), 250.0f);
    EXPECT_EQ(g.distance_at_time(200), 1000.0f);
    EXPECT_EQ(g.distance_at_time(500), 1000.0f);
    EXPECT_FALSE(ghost::GhostRider{}.distance_at_time(5));
}

TEST(GhostRider, DeltaSeriesFromStreams) {
    const std::vector<double> times{0, 5, 10, 15};
    const std::vector<double> dist{100, 150, 140, kNaN};
    // Refused: an empty range, an end index past the data, and a missing time stream.
    EXPECT_FALSE(ghost::delta_series(times, dist, 2, 2));
    EXPECT_FALSE(ghost::delta_series(times, dist, 0, 5));
    EXPECT_FALSE(ghost::delta_series({}, dist, 0, 1));
    const auto one = ghost::delta_series(times, dist, 0, 1);
    ASSERT_TRUE(one);
    // Distances and times are relative to the first sample, so 150 becomes 50.
    EXPECT_EQ(one->points, (std::vector<std::pair<float, float>>{{0, 0}, {50, 5}}));
    // A drop in distance (negative) and NaN become 0; totals come from the last point before sorting.
    const auto all = ghost::delta_series(times, std::vector<double>{100, 150, 90, kNaN}, 0, 3);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->total_time, 15.0f);
    EXPECT_EQ(all->total_distance, 0.0f);
    // The points are sorted by distance. The second sample ends up last, although the totals above
    // come from the sample at 15 s.
    EXPECT_EQ(all->points.back(), (std::pair<float, float>{50, 5}));
}

TEST(SegmentLifecycle, StartFinishClear) {
    auto s = test::segments::state();
    s.start_segment(entry(1), 5.0);
    s.start_segment(entry(1), 6.0);  // already active: dropped
    s.start_segment(entry(2), 7.0);
    ASSERT_EQ(s.active.size(), 2u);
    EXPECT_EQ(s.active[0].phase, SegmentPhase(Entering{5.0}));
    // A full copy, to show that finishing an unknown segment changes nothing at all.
    const auto before = s;
    s.finish_segment(9, 8.0, {});  // not active
    EXPECT_EQ(s, before);
    s.finish_segment(1, 8.0, {});
    s.finish_segment(1, 9.0, {});  // only once
    ASSERT_EQ(s.active.size(), 1u);
    EXPECT_EQ(s.active[0].segment_index, 2u);
    ASSERT_EQ(s.completed.size(), 1u);
    // Still the time of the first finish; the second call at 9.0 did not overwrite it.
    EXPECT_EQ(s.completed[0].completed()->finished_at, 8.0);
    s.start_segment(entry(1), 10.0);  // a finished segment may start again
    EXPECT_EQ(s.active.size(), 2u);
    s.clear();
    EXPECT_TRUE(s.active.empty() && s.completed.empty());
}

TEST(SegmentLifecycle, PromotionAndExpiry) {
    auto s = test::segments::state();
    s.theme.banner.duration_in = 0.5f;
    s.theme.banner.duration_hold = 2.0f;
    s.theme.result.duration_in = 0.5f;
    s.theme.result.duration_hold = 3.0f;
    s.theme.result.duration_out = 0.5f;
    s.start_segment(entry(), 10.0);
    // The banner lasts 0.5 + 2.0 = 2.5 s from 10, so the segment is still entering just before
    // 12.5.
    s.advance(12.49);
    EXPECT_TRUE(s.active[0].entering());
    s.advance(12.6);
    EXPECT_EQ(s.active[0].phase, SegmentPhase(Active{12.6}));  // stamped now, not 12.5
    s.finish_segment(0, 20.0, {});
    s.advance(23.96);
    EXPECT_EQ(s.completed.size(), 1u);
    // The result lasts 0.5 + 3.0 + 0.5 = 4 s from 20. The limit is inclusive: at exactly 24 it is
    // gone.
    s.advance(24.0);
    EXPECT_TRUE(s.completed.empty());
}

TEST(SegmentLifecycle, BrokenThemeNumbersLeaveNothingBehind) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Each of these counts as no time at all. Taken literally, an infinite or NaN duration would
    // never compare as elapsed, and the entry would stay for good.
    for (float bad : {nan, -3.0f, std::numeric_limits<float>::infinity()}) {
        auto s = test::segments::state();
        s.theme.banner.duration_in = bad;
        s.theme.banner.duration_hold = bad;
        s.theme.result.duration_in = bad;
        s.theme.result.duration_hold = bad;
        s.theme.result.duration_out = bad;
        s.start_segment(entry(), 10.0);
        s.advance(10.0);
        EXPECT_TRUE(s.active[0].active()) << bad;  // no banner time: progress at once
        s.finish_segment(0, 11.0, {});
        s.advance(11.0);
        EXPECT_TRUE(s.completed.empty()) << bad;
    }
}

TEST(SegmentLifecycle, GradientProfileFoundInEitherList) {
    auto s = test::segments::state();
    s.start_segment(entry(3), 0.0);
    s.start_segment(entry(4), 0.0);
    s.finish_segment(4, 1.0, {});
    // The index finds the entry wherever it is now: 3 is still active, 4 has already finished.
    s.update_gradient_profile(3, {1, 2});
    s.update_gradient_profile(4, {5});
    s.update_gradient_profile(9, {7});  // unknown: dropped
    EXPECT_EQ(s.active[0].gradient_profile, (std::vector<float>{1, 2}));
    EXPECT_EQ(s.completed[0].gradient_profile, (std::vector<float>{5}));
}

TEST(SegmentResultRecord, CelebrationDeltaAndFirstPr) {
    const CelebrationMode automatic{CelebrationMode::Kind::Auto, std::nullopt};
    // Auto resolves to Full for a PR or a KOM and to None otherwise. A PR with no earlier time is
    // the first one and has no delta.
    const auto first = SegmentResult::make(95, std::nullopt, std::nullopt, true, false, automatic, std::nullopt);
    EXPECT_EQ(first.celebration.kind, CelebrationMode::Kind::Full);
    EXPECT_FALSE(first.delta_vs_previous_pr);
    EXPECT_TRUE(first.first_pr);
    const auto kom = SegmentResult::make(95, 100.0f, 90.0f, false, true, automatic, std::nullopt);
    EXPECT_EQ(kom.celebration.kind, CelebrationMode::Kind::Full);
    EXPECT_FALSE(kom.first_pr);
    // Both deltas are this time minus the other: 95 - 100 = -5 is faster than the record, 95 - 90
    // = 5 slower than the KOM.
    EXPECT_EQ(kom.delta_vs_previous_pr, -5.0f);
    EXPECT_EQ(kom.delta_vs_kom, 5.0f);
    EXPECT_EQ(SegmentResult::make(95, 90.0f, std::nullopt, false, false, automatic, std::nullopt).celebration.kind,
              CelebrationMode::Kind::None);
    // An explicit mode is kept, even for a PR that Auto would celebrate in full.
    const CelebrationMode subtle{CelebrationMode::Kind::Subtle, std::nullopt};
    EXPECT_EQ(SegmentResult::make(95, 90.0f, std::nullopt, true, false, subtle, std::nullopt).celebration.kind,
              CelebrationMode::Kind::Subtle);
}

TEST(DistanceText, MetricAndImperial) {
    // The unit is chosen before rounding, so 999.6 stays in metres and reads "1000 m", while 1000
    // reads "1.0 km". Not-a-number is printed as it is.
    const struct {
        float metres;
        bool metric;
        const char* want;
    } cases[] = {
        {1234, true, "1.2 km"}, {999.6f, true, "1000 m"}, {1000, true, "1.0 km"},
        {200, false, "0.1 mi"}, {100, false, "328 ft"},   {std::numeric_limits<float>::quiet_NaN(), true, "nan m"},
    };
    for (const auto& c : cases) EXPECT_EQ(drawing::format_distance(c.metres, c.metric), c.want) << c.metres;
}

}  // namespace
}  // namespace corvanta::compositor::segment_overlay::state
