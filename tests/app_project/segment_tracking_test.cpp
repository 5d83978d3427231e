// Segment tracking along the playhead and the segments' markers on the timeline.
#include "app/segments/segment_tracking.h"

#include <gtest/gtest.h>

#include "app/project_files/clip_records.h"
#include "app/segment_list/segment_list.h"
#include "app/state/editor_view_state.h"
#include "app/state/strava_session_state.h"
#include "common/log_capture.h"
#include "fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;
using strava_types::StravaSegment;

// Common setup: a connected state with one visible segment from 10 to 20 in telemetry time. The
// offset of 5 s places it at 15 to 25 on the playhead, and the tests below use those playhead
// times. The segment has no source track, so no track can switch it off.
struct Tracking {
    AppState s = fresh_state();
    test::LogCapture logs;

    Tracking() {
        s.strava.connection.kind = StravaConnectionKind::Connected;
        StravaSegment seg;
        seg.name = "Col";
        seg.visible = true;
        seg.start_time_seconds = 10;
        seg.end_time_seconds = 20;
        seg.elapsed_time = 10;
        seg.distance = 400;
        s.document.segments.push_back(seg);
        s.document.telemetry_offset = 5;
    }
    // Moves the playhead and runs one tracking pass. Entering and leaving are found by comparing
    // with the pass before, so a test has to make its calls in playhead order and needs one pass
    // inside the segment before it can see an exit.
    void at(double playhead) {
        s.playhead_time = playhead;
        segment_tracking::update_segment_tracking(s);
    }
    std::size_t count(const char* message) const { return logs.with_message(message).size(); }
};

// Both ends belong to the segment: it is active at 15 and still at 25, but not at 14.999 or 25.01.
TEST(SegmentTracking, BoundsAreInclusive) {
    Tracking t;
    t.at(14.999);
    EXPECT_TRUE(t.s.active_segment_indices.empty());
    t.at(15);  // telemetry time 10: the start
    EXPECT_EQ(t.s.active_segment_indices, std::vector<std::size_t>{0});
    ASSERT_EQ(t.s.segment_overlay.active.size(), 1u);
    // The overlay holds playhead time, not telemetry time: 10 plus the offset of 5.
    EXPECT_EQ(t.s.segment_overlay.active[0].start_time, 15);
    t.at(25);  // the end
    EXPECT_EQ(t.s.active_segment_indices, std::vector<std::size_t>{0});
    t.at(25.01);
    EXPECT_TRUE(t.s.active_segment_indices.empty());
    ASSERT_EQ(t.s.segment_overlay.completed.size(), 1u);
    // Two passes ran inside the segment, yet entering is logged once: the message belongs to the
    // change, not to the pass.
    EXPECT_EQ(t.count("Entered segment"), 1u);
    EXPECT_EQ(t.count("Exited segment"), 1u);
}

// A segment hidden while the playhead is inside it counts as finished: the next pass moves it from
// the active list to the completed one.
TEST(SegmentTracking, HidingWhileInsideFinishesOnTheNextPass) {
    Tracking t;
    t.at(18);
    t.s.document.segments[0].visible = false;
    t.at(18.1);
    EXPECT_TRUE(t.s.segment_overlay.active.empty());
    EXPECT_EQ(t.s.segment_overlay.completed.size(), 1u);
}

// Losing the connection is not the same as leaving a segment. The lists are emptied, no result is
// shown and no exit is logged.
TEST(SegmentTracking, DisconnectingClearsWithoutAnExit) {
    Tracking t;
    t.at(18);
    t.s.strava.connection.kind = StravaConnectionKind::Disconnected;
    t.at(18.1);
    EXPECT_TRUE(t.s.active_segment_indices.empty());
    EXPECT_TRUE(t.s.segment_overlay.active.empty());
    EXPECT_TRUE(t.s.segment_overlay.completed.empty());
    EXPECT_EQ(t.count("Exited segment"), 0u);
}

// A segment that names a source track is followed only while that track exists and is enabled. The
// playhead stays inside the segment throughout, so the track alone decides the outcome.
TEST(SegmentTracking, SourceTrackMustBePresentAndEnabled) {
    Tracking t;
    const auto id = t.s.document.track_manager.add_track(
        telemetry::TelemetryTrackEntry::create(strava_track(), {telemetry::ProjectTelemetryTrackSource::Strava{1, ""}}));
    // A new random id matches no track in the manager, which stands for a track that was removed.
    t.s.document.segments[0].source_track_id = telemetry::Uuid::new_v4();  // a track that is gone
    t.at(18);
    EXPECT_TRUE(t.s.active_segment_indices.empty());
    t.s.document.segments[0].source_track_id = id;
    t.s.document.track_manager.entries[0].enabled = false;
    t.at(18.1);
    EXPECT_TRUE(t.s.active_segment_indices.empty());
    t.s.document.track_manager.entries[0].enabled = true;
    t.at(18.2);
    EXPECT_EQ(t.s.active_segment_indices.size(), 1u);
}

// Removal goes by source track id. An id without segments leaves the overlay alone and logs
// nothing, while a real removal also resets what is being shown.
TEST(SegmentTracking, RemovingATrackOnlyDropsItsSegments) {
    Tracking t;
    const auto track = telemetry::Uuid::new_v4();
    t.at(18);
    segment_tracking::remove_segments_for_track(t.s, track);  // no segment on it
    EXPECT_EQ(t.count("Removed segments for track"), 0u);
    EXPECT_EQ(t.s.segment_overlay.active.size(), 1u);

    // Appending an element of the same vector is allowed: the standard library must copy it
    // correctly even if the storage grows.
    t.s.document.segments.push_back(t.s.document.segments[0]);
    t.s.document.segments[1].source_track_id = track;
    segment_tracking::remove_segments_for_track(t.s, track);
    EXPECT_EQ(t.s.document.segments.size(), 1u);
    // The active segment was the one that stays, but its overlay is cleared too. The active
    // indices are positions in the segment list, and a removal can shift those.
    EXPECT_TRUE(t.s.segment_overlay.active.empty());
    const auto removed = t.logs.with_message("Removed segments for track");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].field("removed"), "1");
    EXPECT_EQ(removed[0].field("remaining"), "1");
}

TEST(SegmentTracking, BannerTurnsToProgressAndResultsExpire) {
    Tracking t;
    // The durations are set before the first pass so that they apply from the moment the segment
    // is entered. The banner lasts 1 + 1 = 2 s from 15, hence progress from 17. The result lasts
    // 0.5 + 2.5 + 0.5 = 3.5 s from 25, hence gone at 28.5.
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
    t.at(17.25);  // in + hold passed: progress from 17, where an export's frames hand over, not from this moment
    using compositor::segment_overlay::state::Active;
    EXPECT_EQ(t.s.segment_overlay.active[0].phase, compositor::segment_overlay::state::SegmentPhase(Active{17}));
    t.at(26);  // a second past the end: the result shows from the end, as an export's does
    ASSERT_EQ(t.s.segment_overlay.completed.size(), 1u);
    EXPECT_EQ(t.s.segment_overlay.completed[0].completed()->finished_at, 25);
    t.at(28.4);  // 3.4 s of 3.5
    EXPECT_EQ(t.s.segment_overlay.completed.size(), 1u);
    // Exactly 3.5 s after the finish, so the end of the result is exclusive. The durations used
    // here have exact binary values, which lets the test check the boundary itself.
    t.at(28.5);
    EXPECT_TRUE(t.s.segment_overlay.completed.empty());
}

// Three sources in turn: with neither a ghost track nor a second best time there is no ghost, with
// a time alone it is a straight line at constant pace, and a recorded track wins over that line.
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
    // Stored points are (seconds, metres) and the overlay wants (metres, seconds), so {100, 900}
    // must come out as {900, 100}. The total time now comes from the track, 280, and no longer
    // from the second best time of 300.
    s.ghost_track = strava_types::GhostTrack{{{0, 0}, {100, 900}, {280, 2000}}, 280, 2000, 42};
    const auto track = segment_tracking::segment_ghost(s);
    EXPECT_EQ(track->track.points.at(1), (std::pair<float, float>{900, 100}));
    EXPECT_EQ(track->track.total_time, 280);
    EXPECT_EQ(track->activity_id, 42);
}

// Each side needs some figure, but not the same one: heart rate on one side and cadence on the
// other are enough. In the pairs the current effort comes first and the previous best second, with
// an empty value where a side has no figure.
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
    // Statistics that are present but hold no figure count as missing.
    s.current_effort_stats = strava::ProjectCurrentEffortStats{};
    EXPECT_FALSE(segment_tracking::segment_result_summary(s));

    Tracking t;
    t.s.document.segments[0].previous_pr_stats = hr_only;
    t.s.document.segments[0].current_effort_stats = strava::ProjectCurrentEffortStats{};
    t.s.document.segments[0].pr_elapsed_time = 12;
    t.at(18);
    // Five seconds past the end, with the default theme. The result must still be on show then,
    // since at(0) throws on an empty list.
    t.at(30);
    const auto& result = t.s.segment_overlay.completed.at(0).completed()->result;
    EXPECT_FALSE(result.comparison);
    // The time difference does not depend on the comparison: the effort took 10 s against an
    // earlier best of 12, which gives -2 even though no summary exists.
    EXPECT_EQ(result.delta_vs_previous_pr, -2.0f);
    EXPECT_EQ(t.logs.with_message("Exited segment").at(0).field("delta"), "-2");
}

// The day is taken in UTC and not in the offset of the text: 23:30 at -02:00 is 01:30 on the next
// day.
TEST(SegmentTracking, MonthDayInEnglishWhateverTheLocale) {
    const auto t = *json::parse_rfc3339("2024-12-31T23:30:00-02:00");  // Jan 1 in UTC
    EXPECT_EQ(segment_tracking::month_day_text(t), "Jan 01");
}

TEST(SegmentMarkers, TimelineSpansAndFlags) {
    Tracking t;
    const auto id = t.s.document.track_manager.add_track(
        telemetry::TelemetryTrackEntry::create(strava_track(), {telemetry::ProjectTelemetryTrackSource::Strava{1, ""}}));
    // An explicit false still sets has_kom_rank on the marker, while its is_kom stays off. The
    // copy on the next line is taken before is_pr is set, so that flag belongs to the second
    // segment alone.
    t.s.document.segments[0].is_kom = false;
    t.s.document.segments.push_back(t.s.document.segments[0]);
    t.s.document.segments[1].source_track_id = id;
    t.s.document.segments[1].is_pr = true;
    // Reaches the second marker only, because the first segment has no source track.
    t.s.document.track_manager.entries[0].enabled = false;
    t.s.document.segments_collapsed = true;
    segment_tracking::sync_segments_to_timeline(t.s);
    const auto& m = t.s.editor.timeline_canvas.segments;
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].name, "Col");
    EXPECT_EQ(std::pair(m[0].start, m[0].end), std::pair(15.0, 25.0));
    EXPECT_TRUE(m[0].visible && m[0].has_kom_rank && m[0].enabled && m[0].track_enabled);
    EXPECT_FALSE(m[0].is_pr || m[0].is_kom);
    EXPECT_EQ(m[0].climb_category, 0);
    EXPECT_FALSE(m[1].track_enabled);
    EXPECT_TRUE(m[1].is_pr);
    EXPECT_TRUE(t.s.editor.timeline_canvas.segments_collapsed);

    // The connection drives the marker's enabled flag, which is separate from track_enabled.
    t.s.strava.connection.kind = StravaConnectionKind::Disconnected;
    segment_tracking::sync_segments_to_timeline(t.s);
    EXPECT_FALSE(t.s.editor.timeline_canvas.segments[0].enabled);
}

// A project's segments reach the timeline when it is applied.
TEST(SegmentMarkers, AppliedProjectPutsItsSegmentsOnTheTimeline) {
    auto fixture = make_fixture_project();
    auto loaded = project::Project::load(fixture.file);
    AppState s = fresh_state();
    project_io::apply_project(s, std::move(loaded->project), fake_services());
    // The test never calls sync_segments_to_timeline itself, so applying the project must fill the
    // markers on its own.
    ASSERT_EQ(s.editor.timeline_canvas.segments.size(), 1u);
    EXPECT_EQ(s.editor.timeline_canvas.segments[0].name, "Col");
    EXPECT_TRUE(s.overlay_canvas.has_segments);
}

}  // namespace
}  // namespace corvanta::app
