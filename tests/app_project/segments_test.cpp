/*
 * Checks segments on their way between Strava efforts, the project file and the timeline. An
 * effort becomes an entry with times and distances read from the streams, and the list builder
 * then decides which entries are shown. Stored records are converted back into entries, and
 * entries into timeline markers shifted by the telemetry offset. The conversions run on plain
 * values, without an application state, and the tables pair each input with the result worked out
 * by hand.
 */
#include <gtest/gtest.h>

#include "app/project_files/clip_records.h"
#include "app/segment_list/segment_list.h"
#include "app/segments/segment_tracking.h"
#include "common/log_capture.h"
#include "fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;
using strava_types::StravaSegment;
using Effort = strava::activities::EffortResponse;

// start and end are positions in the activity's streams, not seconds; elapsed is in seconds and
// distance in metres. The ranks and the climb category are left as they are by default, so an
// effort made here is not shown unless a test gives it a reason.
Effort effort(std::int64_t id, std::uint32_t start, std::uint32_t end, std::uint32_t elapsed, float distance = 500) {
    Effort e;
    e.segment.id = id;
    e.segment.name = "S" + std::to_string(id);
    e.segment.distance = distance;
    e.start_index = start;
    e.end_index = end;
    e.elapsed_time = elapsed;
    return e;
}

TEST(SegmentEntry, StreamsWithFallbacks) {
    const std::vector<std::int32_t> time{0, 10, 20, 30};
    const std::vector<double> dist{0, 100, 250, 400};
    // Time and distance fall back independently. Indices 1 and 3 read 10 to 30 s and 100 to 400 m.
    // With an end index past the four samples, the end is the start plus the effort's own figure:
    // 10 + 25 = 35 s and 100 + 500 = 600 m. Without a stream the start is 0, giving 0 to 25 s or 0
    // to 500 m.
    struct Row {
        std::uint32_t start, end;
        bool with_time, with_distance;
        double t0, t1, d0, d1;
    } rows[] = {
        {1, 3, true, true, 10, 30, 100, 400},
        {1, 9, true, true, 10, 10 + 25, 100, 100 + 500},  // end past the streams
        {1, 3, false, true, 0, 25, 100, 400},
        {1, 3, true, false, 10, 30, 0, 500},  // no distance stream
    };
    for (const auto& r : rows) {
        const auto s = strava_types::segment_entry_from_effort(effort(1, r.start, r.end, 25),
                                                               r.with_time ? std::optional(time) : std::nullopt,
                                                               r.with_distance ? std::optional(dist) : std::nullopt);
        EXPECT_EQ(s.start_time_seconds, r.t0);
        EXPECT_EQ(s.end_time_seconds, r.t1);
        EXPECT_EQ(s.start_distance_meters, r.d0);
        EXPECT_EQ(s.end_distance_meters, r.d1);
        EXPECT_FALSE(s.second_best_time);
    }
}

// A second best equal to this effort's 100 s gives nothing to race against, so the answer is
// false, as it is with no second best at all.
TEST(SegmentEntry, HasGhostDataOnlyWithADifferentSecondBest) {
    struct Row {
        std::optional<std::uint32_t> second_best;
        bool result;
    } rows[] = {{std::nullopt, false}, {100, false}, {95, true}};
    for (const auto& r : rows) {
        StravaSegment s;
        s.name = "Col";
        s.elapsed_time = 100;
        s.second_best_time = r.second_best;
        // A new capture for each row, so that the single line expected below comes from this row's
        // call.
        test::LogCapture logs;
        EXPECT_EQ(strava_types::has_ghost_data(s), r.result);
        const auto lines = logs.with_message("has_ghost_data() check");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, log::Level::Debug);
        EXPECT_EQ(lines[0].field("result"), r.result ? "true" : "false");
        EXPECT_EQ(lines[0].field("effort_elapsed_time"), "100");
    }
}

// By default an effort is shown for a personal record of rank 1, for a KOM rank or for a climb
// category; a personal rank of 2 is not enough.
TEST(SegmentList, VisibilityByChoiceDefaultAndPreviousList) {
    auto pr = effort(1, 0, 5, 30);
    pr.pr_rank = 1;
    auto plain = effort(2, 6, 9, 30);
    plain.pr_rank = 2;
    auto kom = effort(3, 10, 12, 30);
    kom.kom_rank = 7;
    auto climb = effort(4, 13, 15, 30);
    climb.segment.climb_category = 2;
    const std::vector<Effort> efforts{pr, plain, kom, climb};
    using Map = std::map<strava_types::SegmentKey, bool>;
    // The key is the segment id with the start and end index. Both entries contradict the default
    // on purpose: the record is hidden and the plain effort is shown.
    const Map previous{{{1, 0, 5}, false}, {{2, 6, 9}, true}};
    struct Row {
        std::optional<bool> choice;
        Map previous;
        std::vector<bool> shown;
    } rows[] = {
        {true, previous, {true, false, true, true}},
        {false, previous, {false, false, false, false}},
        {std::nullopt, previous, {false, true, true, true}},
        {std::nullopt, {}, {true, false, true, true}},
    };
    // A choice of true applies the default rule and ignores the earlier list, and false hides the
    // whole list. Without a choice the earlier list decides where it has the key, and the default
    // rule decides for the rest, here the KOM and the climb.
    for (const auto& r : rows) {
        const auto list = handlers::strava::progress::build_segments_from_efforts(efforts, std::nullopt, std::nullopt,
                                                                                  std::nullopt, r.choice, r.previous);
        std::vector<bool> shown;
        for (const auto& s : list) shown.push_back(s.visible);
        EXPECT_EQ(shown, r.shown);
    }
    EXPECT_TRUE(handlers::strava::progress::build_segments_from_efforts({}, {}, {}, {}, true, {}).empty());
}

// Both efforts have segment id 5, so the id alone could not tell them apart; the stream indices in
// the key do. The choice is left empty on the reload because a given choice would override the
// remembered visibility.
TEST(SegmentList, TwoEffortsOnOneSegmentKeepTheirOwnChoice) {
    const std::vector<Effort> efforts{effort(5, 0, 10, 60), effort(5, 40, 50, 55)};
    const auto track = telemetry::Uuid::new_v4();
    auto first = handlers::strava::progress::build_segments_from_efforts(efforts, {}, {}, track, true, {});
    first[0].visible = true;
    first[1].visible = false;
    const auto reloaded = handlers::strava::progress::build_segments_from_efforts(
        efforts, {}, {}, track, std::nullopt, handlers::strava::progress::visibility_by_key(first));
    EXPECT_TRUE(reloaded[0].visible);
    EXPECT_FALSE(reloaded[1].visible);
    EXPECT_EQ(reloaded[1].source_track_id, track);
}

}  // namespace
}  // namespace corvanta::app

namespace corvanta::app {
namespace {

// Leaves out the source track, the effort's date and the start and end distances, so that a test
// can see the defaults first and then fill these in.
strava::ProjectSegment stored_segment() {
    strava::ProjectSegment p;
    p.segment_id = 9;
    p.name = "Col";
    p.visible = true;
    p.start_time_seconds = 100.0;
    p.end_time_seconds = 160.0;
    p.distance = 850.0F;
    return p;
}

// Missing or unreadable values do not make the load fail. A bad track id becomes no id, a missing
// date becomes the epoch, and missing distances become 0 up to the segment's length of 850 m.
TEST(SegmentConversions, StoredSegmentsLoadWithDefaultsForWhatIsMissing) {
    auto p = stored_segment();
    p.source_track_id = "not-a-uuid";
    auto s = strava_types::segment_from_project(p);
    EXPECT_FALSE(s.source_track_id);
    EXPECT_EQ(json::format_rfc3339(strava_types::effort_start_time(s)), "1970-01-01T00:00:00Z");
    EXPECT_EQ(std::pair(s.start_distance_meters, s.end_distance_meters), std::pair(0.0, 850.0));

    p.source_track_id = "ABCDEF01-2345-4678-9ABC-DEF012345678";
    // Stored with an offset and compared in UTC: 12:00 at +02:00 is 10:00.
    p.effort_start_date = "2024-05-01T12:00:00+02:00";
    p.start_distance_meters = 1200.0;
    p.end_distance_meters = 2050.0;
    s = strava_types::segment_from_project(p);
    ASSERT_TRUE(s.source_track_id);
    EXPECT_EQ(s.source_track_id->to_string(), "abcdef01-2345-4678-9abc-def012345678");
    EXPECT_EQ(json::format_rfc3339(strava_types::effort_start_time(s)), "2024-05-01T10:00:00Z");
    EXPECT_EQ(std::pair(s.start_distance_meters, s.end_distance_meters), std::pair(1200.0, 2050.0));
    p.effort_start_date = "yesterday";
    EXPECT_EQ(strava_types::effort_start_time(strava_types::segment_from_project(p)), json::DateTime{});
}

// The offset is added to both ends, 100 + 2.5 and 160 + 2.5. A segment without a source track
// counts as having its track enabled, even with an empty manager.
TEST(SegmentConversions, MarkerFollowsTheOffsetAndTheSourceTrack) {
    telemetry::TrackManager tracks;
    auto s = strava_types::segment_from_project(stored_segment());
    s.is_pr = true;
    auto m = segment_tracking::timeline_segment_marker(s, 2.5, tracks, true);
    EXPECT_EQ(std::pair(m.start, m.end), std::pair(102.5, 162.5));
    EXPECT_TRUE(m.track_enabled && m.is_pr && m.enabled);
    // A source track that is no longer there.
    s.source_track_id = telemetry::Uuid::new_v4();
    // The two flags are off for separate reasons: the last argument sets enabled, and the unknown
    // track id turns off track_enabled.
    m = segment_tracking::timeline_segment_marker(s, 2.5, tracks, false);
    EXPECT_FALSE(m.track_enabled || m.enabled);
}

// Parsing accepts braces and capitals, and the output is the plain lower-case form. The points
// keep the order they were given in, 12.5 before 3.0: this conversion does not sort.
TEST(SegmentConversions, SwitchpointsAsLowerCaseUuids) {
    const auto id = *telemetry::parse_uuid("{ABCDEF01-2345-4678-9ABC-DEF012345678}");
    const std::vector<project_io::RiderSwitchPoint> points{{12.5, id}, {3.0, id}};
    const auto out = project_io::switchpoints_to_project(points);
    ASSERT_EQ(out.size(), 2U);
    EXPECT_EQ(out[0], (project::ProjectRiderSwitchpoint{12.5, "abcdef01-2345-4678-9abc-def012345678"}));
    EXPECT_EQ(out[1].time, 3.0);
}

}  // namespace
}  // namespace corvanta::app
