// The per-segment pieces: gradient profiles, efforts summaries, the loader's cache use, ghosts.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>

#include "common/log_capture.h"
#include "common/loopback_server.h"
#include "compositor/segment_overlay/ghost.h"
#include "strava/cache/caches.h"
#include "strava/client/rate_limit.h"
#include "strava/service/background.h"

namespace corvanta::strava::service::background {
namespace {

using namespace std::chrono;

// Each grade equals its own index, so a value in a profile tells which sample it was taken from.
SegmentStreams with_grade(std::size_t n) {
    SegmentStreams s;
    s.grade_smooth.emplace();
    for (std::size_t i = 0; i < n; ++i) s.grade_smooth->push_back(static_cast<double>(i));
    return s;
}

TEST(GradientProfile, SamplesAboutTwentyFiveValues) {
    // The counts fit a whole-number step of n / 25 that is at least 1: 110 samples give step 4 and
    // 28 values (0, 4, up to 108), 49 give step 1 and keep all 49, and 24 are kept whole although
    // 24 / 25 is 0.
    const std::pair<std::size_t, std::size_t> sizes[] = {{100, 25}, {110, 28}, {24, 24}, {50, 25}, {49, 49}};
    for (auto [n, expected] : sizes) EXPECT_EQ(gradient_profile_from_streams(with_grade(n))->size(), expected) << n;
    EXPECT_EQ(gradient_profile_from_streams(with_grade(100))->at(1), 4.0F);

    // A grade list that is present but empty must not count as data: the profile then comes from
    // the altitude. It holds the altitudes themselves, not slopes: 60 samples at step 2 give 30
    // values, the second being 100 + 2.
    SegmentStreams altitude_only;
    altitude_only.grade_smooth = std::vector<double>{};
    altitude_only.altitude.emplace();
    for (int i = 0; i < 60; ++i) altitude_only.altitude->push_back(100.0 + i);
    auto profile = gradient_profile_from_streams(altitude_only);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->size(), 30u);
    EXPECT_EQ(profile->at(1), 102.0F);
    EXPECT_FALSE(gradient_profile_from_streams(SegmentStreams{std::vector<double>{1, 2}, std::nullopt, std::nullopt}));
}

SegmentEffortSummary effort(std::int64_t id, std::optional<std::int64_t> activity, std::uint32_t elapsed, int day) {
    SegmentEffortSummary e;
    e.effort_id = id;
    e.activity_id = activity;
    e.elapsed_time = elapsed;
    e.start_date = json::DateTime{sys_days{year{2024} / 3 / day}};
    return e;
}

TEST(EffortsSummary, CurrentFiguresAndTheEarlierRecord) {
    const json::DateTime now{sys_days{year{2024} / 3 / 10}};
    auto current = effort(1, 100, 320, 10);
    current.average_watts = 240.0F;
    // The ride's own effort stands second, so it has to be found by its activity id 100 and not by
    // its place. The 330 s effort comes ahead of both 300 s ones, so taking the first earlier
    // effort as the record would fail too.
    const std::vector<SegmentEffortSummary> list = {effort(2, 50, 330, 1), current, effort(3, 51, 300, 2), effort(4, 52, 300, 3),
                                                    effort(5, 53, 250, 10)};
    auto s = summarize_segment_efforts(list, 100, now);
    ASSERT_TRUE(s.current);
    EXPECT_EQ(s.current->average_watts, 240.0F);
    ASSERT_TRUE(s.previous_record);
    EXPECT_EQ(s.previous_record->activity_id, 51);  // the first of two 300 s; the same-day 250 s is not earlier
    EXPECT_EQ(s.pr_elapsed_time, 300u);

    // With the ride as the only effort there is nothing to compare with: the record time stays
    // empty and is not filled with the ride's own 320 s.
    auto only = summarize_segment_efforts({current}, 100, now);
    EXPECT_FALSE(only.previous_record);
    EXPECT_FALSE(only.pr_elapsed_time);
    auto none = summarize_segment_efforts({}, 100, now);
    EXPECT_FALSE(none.current);
}

TEST(SegmentBatch, CacheHitsAndDerivedGradientsSaveRequests) {
    // The rate limit and the caches are shared by the whole process, so what an earlier test left
    // there could answer a request or hold one back.
    StravaRateLimit::shared().reset();
    clear_all_caches();
    test::LogCapture logs;
    test::LoopbackServer server([](const test::LoopbackServer::Seen&) { return test::LoopbackServer::Reply{200, "[]", {}}; });
    const StravaClient client("t", server.base());

    ActivityStreams ride;
    ride.altitude.emplace();
    ride.grade_smooth.emplace();
    for (int i = 0; i < 100; ++i) {
        ride.altitude->push_back(100.0 + i);
        ride.grade_smooth->push_back(i * 0.5);
    }
    activities::EffortResponse derived;
    derived.segment.id = 71;
    derived.segment.name = "Derived";
    // Samples 10 to 20 with both ends counted are 11, the size expected of the gradient below.
    derived.start_index = 10;
    derived.end_index = 20;
    activities::EffortResponse from_cache = derived;
    from_cache.segment.id = 72;
    from_cache.segment.name = "Cached";
    from_cache.start_index = 0;
    from_cache.end_index = 0;  // no cut: the streams come from the cache
    // An empty list still counts as a cache hit, so no efforts request goes out for either
    // segment.
    SegmentEffortsCache::instance().store(71, {});
    SegmentEffortsCache::instance().store(72, {});
    SegmentStreamsCache::instance().store(72, SegmentStreams{std::nullopt, std::nullopt, std::vector<double>{1, 2, 3}});

    const std::vector<BatchItem> batch = {{0, &derived}, {1, &from_cache}};
    auto results = load_segment_batch_parallel(client, 100, batch, &ride);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(results[0].gradient->size(), 11u);
    EXPECT_EQ(results[1].gradient, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(results[1].index, 1u);
    EXPECT_EQ(logs.with_message("[STRAVA LOAD] Segment data loaded (saved 2 API call(s))").size(), 2u);

    // Nothing cached: the streams and the efforts requests both go out, and are kept.
    activities::EffortResponse fresh = from_cache;
    // The copy keeps start and end index 0, so the ride passed in gives no gradient and the
    // streams have to be requested.
    fresh.segment.id = 73;
    const std::vector<BatchItem> miss = {{0, &fresh}};
    auto missed = load_segment_batch_parallel(client, 100, miss, &ride);
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(missed[0].efforts);
    EXPECT_FALSE(missed[0].gradient);  // the answer "[]" holds no streams object
    EXPECT_TRUE(missed[0].gradient_error);
    EXPECT_TRUE(SegmentEffortsCache::instance().get(73));
}

// The segments of a batch load side by side: more of their requests are open together than one
// caller's six connections to a host, and each segment's streams and efforts come back whole.
TEST(SegmentBatch, TheSegmentsOfABatchLoadAtOnce) {
    StravaRateLimit::shared().reset();
    clear_all_caches();
    std::mutex mutex;
    std::condition_variable arrived;
    // Counts arrivals and is not lowered again, so once seven requests have come in, the later
    // ones pass without waiting. The mutex, the condition and the count are declared before the
    // server because its handler refers to them and they must outlive it.
    int open = 0;
    // An answer waits (with a generous limit) until seven requests are open; a server that never
    // sees them together answers 503. (The stand-in server has at least 8 workers.)
    test::LoopbackServer server([&](const test::LoopbackServer::Seen& r) {
        std::unique_lock lock(mutex);
        ++open;
        arrived.notify_all();
        // The wait gives up the lock, which lets other handlers come in and raise the count;
        // holding it would keep the requests from ever meeting.
        if (!arrived.wait_for(lock, seconds(20), [&] { return open >= 7; })) return test::LoopbackServer::Reply{503, "{}", {}};
        if (r.path.ends_with("/streams")) return test::LoopbackServer::Reply{200, R"({"altitude": {"data": [100, 101, 102]}})", {}};
        return test::LoopbackServer::Reply{200, "[]", {}};
    });
    const StravaClient client("t", server.base());
    // Sized once and not grown: the batch holds pointers into this vector, and a reallocation
    // would leave them dangling.
    std::vector<activities::EffortResponse> efforts(8);
    std::vector<BatchItem> batch;
    for (std::size_t i = 0; i < efforts.size(); ++i) {
        efforts[i].segment.id = 200 + static_cast<std::int64_t>(i);
        efforts[i].segment.name = "S" + std::to_string(i);
        batch.emplace_back(i, &efforts[i]);
    }
    // No activity streams are passed, so every gradient needs a request: 8 segments with 2
    // requests each make the 16 below. The results must come in batch order, whatever order the
    // answers arrive in.
    auto results = load_segment_batch_parallel(client, 100, batch, nullptr);
    ASSERT_EQ(results.size(), 8u);
    EXPECT_EQ(server.requests().size(), 16u);
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].index, i);
        EXPECT_EQ(results[i].segment_id, 200 + static_cast<std::int64_t>(i));
        EXPECT_TRUE(results[i].efforts) << results[i].efforts_error.value_or("");
        EXPECT_EQ(results[i].gradient, (std::vector<float>{100, 101, 102})) << results[i].gradient_error.value_or("");
    }
}

TEST(GhostSeries, RelativeSamplesInDistanceOrder) {
    const std::vector<double> t = {0, 10, 20, 30, 40};
    const std::vector<double> d = {0, 50, 100, 90, 200};
    // Samples 1 to 4 are measured from sample 1 (10 s, distance 50). Sample 3 becomes (90 - 50, 30
    // - 10) = (40, 20) and sorts ahead of sample 2, (50, 10), because the points go by distance
    // and not by time.
    auto g = compositor::segment_overlay::ghost::delta_series(t, d, 1, 4);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->total_time, 30.0F);
    EXPECT_EQ(g->total_distance, 150.0F);
    EXPECT_EQ(g->points, (std::vector<std::pair<float, float>>{{0, 0}, {40, 20}, {50, 10}, {150, 30}}));
    EXPECT_FALSE(compositor::segment_overlay::ghost::delta_series(t, d, 2, 2));
    // A distance list that ends at the end index would give a ghost of length 0.
    EXPECT_FALSE(compositor::segment_overlay::ghost::delta_series(t, std::vector<double>{0, 50, 100}, 0, 3));
    auto steady = compositor::segment_overlay::ghost::delta_series(t, std::vector<double>{0, 50, 100, 150, 200}, 0, 4);
    ASSERT_TRUE(steady);
    // 25 s lies halfway between 100 at 20 s and 150 at 30 s, hence 125. Times outside the series
    // are held to its ends: 99 gives 200 and -1 gives 0.
    EXPECT_EQ(steady->distance_at_time(25.0F), 125.0F);
    EXPECT_EQ(steady->distance_at_time(99.0F), 200.0F);
    EXPECT_EQ(steady->distance_at_time(-1.0F), 0.0F);
}

}  // namespace
}  // namespace corvanta::strava::service::background
