// The Strava handlers against a service whose channels the test holds: an activity's segment list
// and the results of each segment.
#include "app/state/strava_session_state.h"
#include "strava_handlers_fixture.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;

// ---- the activity and its segments ----

cs::activities::EffortResponse effort(std::int64_t id, std::uint32_t start, std::uint8_t climb = 0) {
    cs::activities::EffortResponse e;
    e.segment.id = id;
    e.segment.name = fmt::format("S{}", id);
    e.segment.climb_category = climb;
    e.start_index = start;
    e.end_index = start + 5;
    e.elapsed_time = 5;
    return e;
}

ev::SegmentsFound found(std::vector<cs::activities::EffortResponse> efforts) {
    std::vector<std::int32_t> time(200);
    for (std::size_t i = 0; i < time.size(); ++i) time[i] = static_cast<std::int32_t>(i);
    const auto n = efforts.size();
    return ev::SegmentsFound{std::move(efforts), time, std::nullopt, n};
}

TEST_F(StravaHandlers, SegmentListsSortStablyAndFoldFromNine) {
    for (const auto& [count, folded] : {std::pair{8u, false}, std::pair{9u, true}}) {
        s.document.segments_collapsed = false;
        std::vector<cs::activities::EffortResponse> efforts;
        for (std::uint32_t i = 0; i < count; ++i) efforts.push_back(effort(i + 1, i < 2 ? 50 : 10 * i));
        handle(found(efforts));
        ASSERT_EQ(s.document.segments.size(), count);
        EXPECT_EQ(s.document.segments_collapsed, folded);
        EXPECT_EQ(s.strava.segment_total, count);
    }
    // Ids 1 and 2 both start at 50 s: they keep the order they were sent in.
    std::vector<std::int64_t> order;
    for (const auto& seg : s.document.segments) order.push_back(seg.segment_id);
    EXPECT_LT(std::find(order.begin(), order.end(), 1) - order.begin(), std::find(order.begin(), order.end(), 2) - order.begin());
}

TEST_F(StravaHandlers, SegmentVisibilityFollowsTheImportChoiceOrWhatTheUserChose) {
    const std::vector efforts{effort(1, 10, 2), effort(2, 30)};
    s.pending_segment_visibility = false;
    handle(found(efforts));
    EXPECT_FALSE(s.document.segments[0].visible);
    EXPECT_FALSE(s.document.segments[1].visible);

    s.pending_segment_visibility = true;
    handle(found(efforts));
    EXPECT_TRUE(s.document.segments[0].visible);  // the categorised climb shows by default
    EXPECT_FALSE(s.document.segments[1].visible);

    // A reload without a choice keeps what the user set.
    s.document.segments[0].visible = false;
    s.document.segments[1].visible = true;
    handle(found(efforts));
    EXPECT_FALSE(s.document.segments[0].visible);
    EXPECT_TRUE(s.document.segments[1].visible);
}

TEST_F(StravaHandlers, PerSegmentResultsFillTheirSegmentAndDropOutOfRangeIndices) {
    handle(found({effort(1, 10), effort(2, 30), effort(3, 60)}));
    ev::SegmentEffortsLoaded efforts;
    efforts.index = 1;
    efforts.summary.pr_elapsed_time = 290;
    efforts.summary.current = cs::CurrentEffortFigures{240.0f, std::nullopt, std::nullopt, std::nullopt};
    handle(efforts);
    EXPECT_EQ(s.document.segments[1].pr_elapsed_time, 290u);
    EXPECT_EQ(s.document.segments[1].current_effort_stats->average_watts, 240.0f);
    efforts.index = 7;
    handle(efforts);  // dropped

    handle(ev::SegmentGradientLoaded{{1.0f, 2.0f}, 2});
    EXPECT_EQ(s.document.segments[2].gradient_profile, (std::vector<float>{1.0f, 2.0f}));
    handle(ev::SegmentGradientLoaded{{3.0f}, 5});  // no segment 5; the overlay state still hears of it
    EXPECT_EQ(s.document.segments.size(), 3u);

    cs::GhostTrack ghost;
    ghost.points = {{0.0f, 0.0f}, {100.0f, 10.0f}};
    ghost.total_time = 10.0f;
    ghost.total_distance = 100.0f;
    handle(ev::SegmentGhostLoaded{ghost, 0, 1});
    ASSERT_TRUE(s.document.segments[0].ghost_track);
    EXPECT_EQ(s.document.segments[0].ghost_track->points[1].elapsed_s, 10.0f);
    EXPECT_EQ(s.document.segments[0].ghost_track->points[1].distance_m, 100.0f);
}

// Results count in the order the efforts were sent; the list is sorted by time.
TEST_F(StravaHandlers, ResultsNamingTheirSegmentReachItAfterTheSort) {
    handle(found({effort(7001, 60), effort(7002, 10)}));
    ASSERT_EQ(s.document.segments[0].segment_id, 7002);
    ev::SegmentEffortsLoaded efforts;
    efforts.index = 0;  // the first effort sent: 7001
    efforts.segment_id = 7001;
    efforts.summary.pr_elapsed_time = 42;
    handle(efforts);
    EXPECT_EQ(s.document.segments[1].pr_elapsed_time, 42u);
    EXPECT_FALSE(s.document.segments[0].pr_elapsed_time);
    cs::GhostTrack ghost;
    ghost.total_time = 7.0f;
    handle(ev::SegmentGhostLoaded{ghost, 1, 7002});
    ASSERT_TRUE(s.document.segments[0].ghost_track);
    EXPECT_EQ(s.document.segments[0].ghost_track->total_time, 7.0f);
}

// A result names the effort by the place the service sent it in. The list is sorted by time and
// holds segment 7001 twice, so only that place, checked against the named segment, decides; the
// overlay state hears of a gradient under the segment's place in the list.
TEST_F(StravaHandlers, ResultsFindTheirEffortByThePlaceItWasSentIn) {
    // Sent: 7001 at 60 s, 7002 at 10 s, 7001 again at 120 s. Listed: 7002, 7001, 7001.
    handle(found({effort(7001, 60), effort(7002, 10), effort(7001, 120)}));
    ASSERT_EQ(s.document.segments[0].segment_id, 7002);
    compositor::segment_overlay::state::SegmentOverlayEntry on_screen;  // the first 7001 effort
    on_screen.segment_index = 1;
    s.segment_overlay.start_segment(on_screen, 0.0);

    struct Case {
        std::size_t index;
        std::int64_t segment_id;
        std::optional<std::size_t> listed;  // the segment that takes the results
    };
    const Case cases[] = {
        {0, 7001, 1},
        {1, 7002, 0},
        {2, 7001, 2},
        {2, 0, 2},                // an unnamed result goes by place alone
        {1, 7001, std::nullopt},  // the place holds another segment
        {3, 7001, std::nullopt},  // no such effort
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "index " << c.index << ", segment " << c.segment_id);
        for (auto& seg : s.document.segments) {
            seg.gradient_profile.reset();
            seg.ghost_track.reset();
            seg.pr_elapsed_time.reset();
        }
        s.segment_overlay.active.at(0).gradient_profile.reset();
        const std::vector<float> profile{static_cast<float>(c.index), 2.0f};
        ev::SegmentEffortsLoaded efforts;
        efforts.index = c.index;
        efforts.segment_id = c.segment_id;
        efforts.summary.pr_elapsed_time = 42;
        handle(efforts);
        handle(ev::SegmentGradientLoaded{profile, c.index, c.segment_id});
        handle(ev::SegmentGhostLoaded{cs::GhostTrack{}, c.index, c.segment_id});
        for (std::size_t i = 0; i < s.document.segments.size(); ++i) {
            const auto& seg = s.document.segments[i];
            const bool hit = c.listed == i;
            EXPECT_EQ(seg.pr_elapsed_time.has_value(), hit) << i;
            EXPECT_EQ(seg.gradient_profile, hit ? std::optional(profile) : std::nullopt) << i;
            EXPECT_EQ(seg.ghost_track.has_value(), hit) << i;
        }
        EXPECT_EQ(s.segment_overlay.active.at(0).gradient_profile.has_value(), c.listed == 1u);
    }

    // Once the load has ended, a late answer finds no segment.
    s.document.segments[1].gradient_profile.reset();
    handle(ev::SegmentsComplete{100, 3});
    handle(ev::SegmentGradientLoaded{{9.0f}, 0, 7001});
    EXPECT_FALSE(s.document.segments[1].gradient_profile);
}

}  // namespace
}  // namespace corvanta::app
