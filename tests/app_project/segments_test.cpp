#include <gtest/gtest.h>

#include "app/segments/segment_list.h"
#include "app/project_io/clip_records.h"
#include "app/segments/segment_tracking.h"
#include "common/log_capture.h"
#include "fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;
using strava_types::StravaSegment;
using Effort = strava::activities::EffortResponse;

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
    struct Row {
        std::uint32_t start, end;
        bool with_time, with_distance;
        double t0, t1, d0, d1;
    } rows[] = {
        {1, 3, true, true, 10, 30, 100, 400},
        {1, 9, true, true, 10, 10 + 25, 100, 100 + 500},  // end past the streams
        {1, 3, false, true, 0, 25, 100, 400},
        {1, 3, true, false, 10, 30, 0, 500},              // no distance stream
    };
    for (const auto& r : rows) {
        const auto s = strava_types::segment_entry_from_effort(
            effort(1, r.start, r.end, 25), r.with_time ? std::optional(time) : std::nullopt,
            r.with_distance ? std::optional(dist) : std::nullopt);
        EXPECT_EQ(s.start_time_seconds, r.t0);
        EXPECT_EQ(s.end_time_seconds, r.t1);
        EXPECT_EQ(s.start_distance_meters, r.d0);
        EXPECT_EQ(s.end_distance_meters, r.d1);
        EXPECT_FALSE(s.second_best_time);
    }
}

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
        test::LogCapture logs;
        EXPECT_EQ(strava_types::has_ghost_data(s), r.result);
        const auto lines = logs.with_message("has_ghost_data() check");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, log::Level::Debug);
        EXPECT_EQ(lines[0].field("result"), r.result ? "true" : "false");
        EXPECT_EQ(lines[0].field("effort_elapsed_time"), "100");
    }
}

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
    for (const auto& r : rows) {
        const auto list = handlers::strava::progress::build_segments_from_efforts(efforts, std::nullopt, std::nullopt,
                                                                                  std::nullopt, r.choice, r.previous);
        std::vector<bool> shown;
        for (const auto& s : list) shown.push_back(s.visible);
        EXPECT_EQ(shown, r.shown);
    }
    EXPECT_TRUE(handlers::strava::progress::build_segments_from_efforts({}, {}, {}, {}, true, {}).empty());
}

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

// A connected editor with one shown segment from 10 s to 20 s of telemetry time.
struct Tracking {
    AppState s = fresh_state();
    test::LogCapture logs;

    Tracking() {
        s.strava_connection.kind = StravaConnectionKind::Connected;
        StravaSegment seg;
        seg.name = "Col";
        seg.visible = true;
        seg.start_time_seconds = 10;
        seg.end_time_seconds = 20;
        seg.elapsed_time = 10;
        seg.distance = 400;
        s.segments.push_back(seg);
        s.telemetry_offset = 5;
    }
    void at(double playhead) {
        s.playhead_time = playhead;
        segment_tracking::update_segment_tracking(s);
    }
    std::size_t count(const char* message) const { return logs.with_message(message).size(); }
};

TEST(SegmentTracking, BoundsAreInclusive) {
    Tracking t;
    t.at(14.999);
    EXPECT_TRUE(t.s.active_segment_indices.empty());
    t.at(15);  // telemetry time 10: the start
    EXPECT_EQ(t.s.active_segment_indices, std::vector<std::size_t>{0});
    ASSERT_EQ(t.s.segment_overlay.active.size(), 1u);
    EXPECT_EQ(t.s.segment_overlay.active[0].start_time, 15);
    t.at(25);  // the end
    EXPECT_EQ(t.s.active_segment_indices, std::vector<std::size_t>{0});
    t.at(25.01);
    EXPECT_TRUE(t.s.active_segment_indices.empty());
    ASSERT_EQ(t.s.segment_overlay.completed.size(), 1u);
    EXPECT_EQ(t.count("Entered segment"), 1u);
    EXPECT_EQ(t.count("Exited segment"), 1u);
}

TEST(SegmentTracking, HidingWhileInsideFinishesOnTheNextPass) {
    Tracking t;
    t.at(18);
    t.s.segments[0].visible = false;
    t.at(18.1);
    EXPECT_TRUE(t.s.segment_overlay.active.empty());
    EXPECT_EQ(t.s.segment_overlay.completed.size(), 1u);
}

TEST(SegmentTracking, DisconnectingClearsWithoutAnExit) {
    Tracking t;
    t.at(18);
    t.s.strava_connection.kind = StravaConnectionKind::Disconnected;
    t.at(18.1);
    EXPECT_TRUE(t.s.active_segment_indices.empty());
    EXPECT_TRUE(t.s.segment_overlay.active.empty());
    EXPECT_TRUE(t.s.segment_overlay.completed.empty());
    EXPECT_EQ(t.count("Exited segment"), 0u);
}

TEST(SegmentTracking, SourceTrackMustBePresentAndEnabled) {
    Tracking t;
    const auto id = t.s.track_manager.add_track(
        telemetry::TelemetryTrackEntry::create(strava_track(), {telemetry::ProjectTelemetryTrackSource::Strava{1, ""}}));
    t.s.segments[0].source_track_id = telemetry::Uuid::new_v4();  // a track that is gone
    t.at(18);
    EXPECT_TRUE(t.s.active_segment_indices.empty());
    t.s.segments[0].source_track_id = id;
    t.s.track_manager.entries[0].enabled = false;
    t.at(18.1);
    EXPECT_TRUE(t.s.active_segment_indices.empty());
    t.s.track_manager.entries[0].enabled = true;
    t.at(18.2);
    EXPECT_EQ(t.s.active_segment_indices.size(), 1u);
}

TEST(SegmentTracking, RemovingATrackOnlyDropsItsSegments) {
    Tracking t;
    const auto track = telemetry::Uuid::new_v4();
    t.at(18);
    segment_tracking::remove_segments_for_track(t.s, track);  // no segment on it
    EXPECT_EQ(t.count("Removed segments for track"), 0u);
    EXPECT_EQ(t.s.segment_overlay.active.size(), 1u);

    t.s.segments.push_back(t.s.segments[0]);
    t.s.segments[1].source_track_id = track;
    segment_tracking::remove_segments_for_track(t.s, track);
    EXPECT_EQ(t.s.segments.size(), 1u);
    EXPECT_TRUE(t.s.segment_overlay.active.empty());
    const auto removed = t.logs.with_message("Removed segments for track");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].field("removed"), "1");
    EXPECT_EQ(removed[0].field("remaining"), "1");
}

TEST(SegmentTracking, BannerTurnsToProgressAndResultsExpire) {
    Tracking t;
    auto& theme = t.s.segment_overlay.theme;
    theme.result.duration_in = 0.5f;
    theme.result.duration_hold = 2.5f;
    theme.result.duration_out = 0.5f;
    theme.banner.duration_in = 1;
    theme.banner.duration_hold = 1;
    t.at(15);
    ASSERT_EQ(t.s.segment_overlay.active.size(), 1u);
    EXPECT_TRUE(t.s.segment_overlay.active[0].entering());
    t.at(16.9);
    EXPECT_TRUE(t.s.segment_overlay.active[0].entering());
    t.at(17.25);  // in + hold passed: progress from this moment, not from 17
    using compositor::segment_overlay::state::Active;
    EXPECT_EQ(t.s.segment_overlay.active[0].phase, compositor::segment_overlay::state::SegmentPhase(Active{17.25}));
    t.at(26);
    ASSERT_EQ(t.s.segment_overlay.completed.size(), 1u);
    t.at(29.4);  // 3.4 s of 3.5
    EXPECT_EQ(t.s.segment_overlay.completed.size(), 1u);
    t.at(29.5);
    EXPECT_TRUE(t.s.segment_overlay.completed.empty());
}

TEST(SegmentTracking, GhostFromTrackElseConstantPace) {
    StravaSegment s;
    s.elapsed_time = 300;
    s.distance = 2000;
    EXPECT_FALSE(segment_tracking::segment_ghost(s));
    s.second_best_time = 300;  // equal to this effort: no ghost data, still a constant-pace ghost
    EXPECT_FALSE(strava_types::has_ghost_data(s));
    const auto pace = segment_tracking::segment_ghost(s);
    ASSERT_TRUE(pace);
    EXPECT_EQ(pace->label, "PR");
    EXPECT_EQ(pace->track.points, (std::vector<std::pair<float, float>>{{0, 0}, {2000, 300}}));  // (metres, seconds)
    EXPECT_EQ(pace->track.total_time, 300);
    s.ghost_track = strava_types::GhostTrack{{{0, 0}, {100, 900}, {280, 2000}}, 280, 2000, 42};
    const auto track = segment_tracking::segment_ghost(s);
    EXPECT_EQ(track->track.points.at(1), (std::pair<float, float>{900, 100}));
    EXPECT_EQ(track->track.total_time, 280);
    EXPECT_EQ(track->activity_id, 42);
}

TEST(SegmentTracking, SummaryNeedsAFigureOnBothSides) {
    strava::ProjectPreviousPrStats hr_only;
    hr_only.average_heartrate = 150;
    hr_only.date = "2023-03-05T08:00:00Z";
    strava::ProjectCurrentEffortStats cadence_only;
    cadence_only.average_cadence = 88;
    StravaSegment s;
    s.previous_pr_stats = hr_only;
    s.current_effort_stats = cadence_only;
    const auto summary = segment_tracking::segment_result_summary(s);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->previous_date, "Mar 05");
    EXPECT_EQ(summary->heart_rate, (std::pair<std::optional<float>, std::optional<float>>{std::nullopt, 150.0f}));
    EXPECT_EQ(summary->cadence, (std::pair<std::optional<float>, std::optional<float>>{88.0f, std::nullopt}));
    s.current_effort_stats = strava::ProjectCurrentEffortStats{};
    EXPECT_FALSE(segment_tracking::segment_result_summary(s));

    Tracking t;
    t.s.segments[0].previous_pr_stats = hr_only;
    t.s.segments[0].current_effort_stats = strava::ProjectCurrentEffortStats{};
    t.s.segments[0].pr_elapsed_time = 12;
    t.at(18);
    t.at(30);
    const auto& result = t.s.segment_overlay.completed.at(0).completed()->result;
    EXPECT_FALSE(result.comparison);
    EXPECT_EQ(result.delta_vs_previous_pr, -2.0f);
    EXPECT_EQ(t.logs.with_message("Exited segment").at(0).field("delta"), "-2");
}

TEST(SegmentTracking, MonthDayInEnglishWhateverTheLocale) {
    const auto t = *json::parse_rfc3339("2024-12-31T23:30:00-02:00");  // Jan 1 in UTC
    EXPECT_EQ(segment_tracking::month_day_text(t), "Jan 01");
}

TEST(SegmentMarkers, TimelineSpansAndFlags) {
    Tracking t;
    const auto id = t.s.track_manager.add_track(
        telemetry::TelemetryTrackEntry::create(strava_track(), {telemetry::ProjectTelemetryTrackSource::Strava{1, ""}}));
    t.s.segments[0].is_kom = false;
    t.s.segments.push_back(t.s.segments[0]);
    t.s.segments[1].source_track_id = id;
    t.s.segments[1].is_pr = true;
    t.s.track_manager.entries[0].enabled = false;
    t.s.segments_collapsed = true;
    segment_tracking::sync_segments_to_timeline(t.s);
    const auto& m = t.s.timeline_canvas.segments;
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].name, "Col");
    EXPECT_EQ(std::pair(m[0].start, m[0].end), std::pair(15.0, 25.0));
    EXPECT_TRUE(m[0].visible && m[0].has_kom_rank && m[0].enabled && m[0].track_enabled);
    EXPECT_FALSE(m[0].is_pr || m[0].is_kom);
    EXPECT_EQ(m[0].climb_category, 0);
    EXPECT_FALSE(m[1].track_enabled);
    EXPECT_TRUE(m[1].is_pr);
    EXPECT_TRUE(t.s.timeline_canvas.segments_collapsed);

    t.s.strava_connection.kind = StravaConnectionKind::Disconnected;
    segment_tracking::sync_segments_to_timeline(t.s);
    EXPECT_FALSE(t.s.timeline_canvas.segments[0].enabled);
}

// A project's segments reach the timeline when it is applied.
TEST(SegmentMarkers, AppliedProjectPutsItsSegmentsOnTheTimeline) {
    auto fixture = make_fixture_project();
    auto loaded = project::Project::load(fixture.file);
    AppState s = fresh_state();
    project_io::apply_project(s, std::move(loaded->project), fake_services());
    ASSERT_EQ(s.timeline_canvas.segments.size(), 1u);
    EXPECT_EQ(s.timeline_canvas.segments[0].name, "Col");
    EXPECT_TRUE(s.overlay_canvas.has_segments);
}

}  // namespace
}  // namespace corvanta::app

namespace corvanta::app {
namespace {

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

TEST(SegmentConversions, StoredSegmentsLoadWithDefaultsForWhatIsMissing) {
    auto p = stored_segment();
    p.source_track_id = "not-a-uuid";
    auto s = strava_types::segment_from_project(p);
    EXPECT_FALSE(s.source_track_id);
    EXPECT_EQ(json::format_rfc3339(strava_types::effort_start_time(s)), "1970-01-01T00:00:00Z");
    EXPECT_EQ(std::pair(s.start_distance_meters, s.end_distance_meters), std::pair(0.0, 850.0));

    p.source_track_id = "ABCDEF01-2345-4678-9ABC-DEF012345678";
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

TEST(SegmentConversions, MarkerFollowsTheOffsetAndTheSourceTrack) {
    telemetry::TrackManager tracks;
    auto s = strava_types::segment_from_project(stored_segment());
    s.is_pr = true;
    auto m = segment_tracking::timeline_segment_marker(s, 2.5, tracks, true);
    EXPECT_EQ(std::pair(m.start, m.end), std::pair(102.5, 162.5));
    EXPECT_TRUE(m.track_enabled && m.is_pr && m.enabled);
    // A source track that is no longer there.
    s.source_track_id = telemetry::Uuid::new_v4();
    m = segment_tracking::timeline_segment_marker(s, 2.5, tracks, false);
    EXPECT_FALSE(m.track_enabled || m.enabled);
}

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
