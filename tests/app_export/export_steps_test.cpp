/*
 * Checks how timeline clips and ride segments become the records an export job carries. A clip's
 * range is cut to the clip and mapped to source times, first for a regular clip, then for a 360
 * recording with its rig looked up by path, and last through the list function that chooses
 * between the two. For segments, hidden ones must drop out while marks, distances and the ghost
 * track carry over. The paths are only names; the tests create no files for them.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "app/handlers/export_start.h"
#include "panoweld/rig/rig.h"

namespace corvanta::app {
namespace {

using handlers::export_::execution::export_clip_window;
using handlers::export_::execution::export_clip_window_360;
using handlers::export_::execution::export_segments;

// The clip covers 10 to 20 on the timeline and starts 5 into its source, so a source time is the
// timeline time minus 10 plus 5: 12 to 18 becomes 7 to 13. A range that only touches the end gives
// an empty part, 15 to 15, and not an error.
TEST(ExportClipWindow, SourcePartInsideTheRange) {
    timeline::Clip clip;
    clip.path = "/v/a.mp4";
    clip.timeline_start = 10.0;
    clip.duration = 10.0;
    clip.source_in = 5.0;
    // NaN marks an open side of the range. It must not reach the result, where EXPECT_EQ would
    // fail because NaN equals nothing.
    const double nan = std::nan("");
    struct Case {
        double a, b;
        double timeline_start, source_start, source_end;
    };
    const Case cases[] = {
        {12.0, 18.0, 12.0, 7.0, 13.0},   // inside on both sides
        {0.0, 100.0, 10.0, 5.0, 15.0},   // the whole clip
        {20.0, 30.0, 20.0, 15.0, 15.0},  // touching the clip's end
        {nan, 18.0, 10.0, 5.0, 13.0},    // no range start: the clip's start
        {12.0, nan, 12.0, 7.0, 15.0},    // no range end: the clip's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << ".." << c.b);
        const auto e = export_clip_window(clip, c.a, c.b);
        EXPECT_EQ(e.timeline_start, c.timeline_start);
        EXPECT_EQ(e.source_start, c.source_start);
        EXPECT_EQ(e.source_end, c.source_end);
        EXPECT_EQ(e.source_path, clip.path);
        EXPECT_EQ(e.kind, export_::ExportClip::Kind::Regular);
    }
}

// A 360 clip keeps its recording and camera and shares the rig prepared for its recording only.
TEST(ExportClipWindow, ThreeSixtyClipSharesItsRecordingsPreparedRig) {
    timeline::Clip clip;
    clip.path = "/v/a.insv";
    clip.timeline_start = 10.0;
    clip.duration = 10.0;
    clip.source_in = 5.0;
    clip.reframe = timeline::ClipReframe{};
    clip.reframe->original = "/v/a.insv";
    clip.reframe->level_horizon = true;
    clip.reframe->base.yaw_deg = 30.0;
    const auto rig = std::make_shared<const panoweld::rig::Rig>();
    const auto other = std::make_shared<const panoweld::rig::Rig>();
    // Both rigs are default-built, so only their addresses tell them apart; the checks below
    // compare pointers and would fail for a copy or for the other recording's rig.
    const handlers::export_::execution::RecordingRigs rigs{{"/v/a.insv", rig}, {"/v/b.insv", other}};

    const auto dual = export_clip_window_360(clip, 12.0, 18.0, rigs);
    EXPECT_EQ(dual.kind, export_::ExportClip::Kind::Dual360);
    EXPECT_EQ(dual.recording_path, std::filesystem::path("/v/a.insv"));
    EXPECT_EQ(dual.source_start, 7.0);
    EXPECT_EQ(dual.source_end, 13.0);
    ASSERT_TRUE(dual.reframe);
    EXPECT_EQ(*dual.reframe, *clip.reframe);
    EXPECT_EQ(dual.rig, rig);
    EXPECT_EQ(export_clip_window_360(clip, 12.0, 18.0, {}).rig, nullptr);  // not read yet: the export reads it

    // The clip list picks the form per clip.
    timeline::Clip plain = clip;
    // The copy keeps a path that has a rig in the map. Its null rig below therefore shows that the
    // reframe, not the path, decides the form.
    plain.reframe.reset();
    timeline::Timeline tl;
    tl.clips = {plain, clip};
    const auto both = handlers::export_::execution::export_clips(tl, 0.0, 0.0, 100.0, rigs);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].kind, export_::ExportClip::Kind::Regular);
    EXPECT_EQ(both[0].rig, nullptr);
    EXPECT_FALSE(both[0].reframe);
    EXPECT_EQ(both[1].rig, rig);
}

TEST(ExportSegments, VisibleSegmentsWithTheirMarks) {
    strava_types::StravaSegment shown;
    shown.name = "Col";
    shown.visible = true;
    shown.is_kom = false;
    shown.start_distance_meters = 100.0;
    shown.end_distance_meters = 950.0;
    shown.gradient_profile = std::vector<float>{1.0F, 2.5F};
    strava_types::StravaSegment hidden = shown;
    hidden.name = "Hidden";
    hidden.visible = false;
    strava_types::StravaSegment pr = shown;
    pr.name = "PR";
    pr.is_pr = true;
    // is_kom has three states. `shown` holds a stated false and this one holds nothing; the plain
    // flag would merge the two, so kom_value has to keep them apart.
    pr.is_kom.reset();
    // The pairs of the ghost track come out as stream points, ending in 60 and 400; a segment
    // without a ghost track gets none.
    pr.ghost_track = strava_types::GhostTrack{{{0.0F, 0.0F}, {60.0F, 400.0F}}, 60.0F, 400.0F, std::nullopt};

    EXPECT_TRUE(export_segments({}).empty());
    const std::vector<strava_types::StravaSegment> list{shown, hidden, pr};
    const auto out = export_segments(list);
    // Two of the three remain, in list order. The assert stops the test before the indexing below
    // could run past the end.
    ASSERT_EQ(out.size(), 2U);
    EXPECT_EQ(out[0].name, "Col");
    EXPECT_FALSE(out[0].is_pr || out[0].is_kom);
    EXPECT_EQ(out[0].kom_value, std::optional<bool>(false));
    EXPECT_EQ(std::pair(out[0].start_distance_m, out[0].end_distance_m), std::pair(100.0, 950.0));
    EXPECT_EQ(out[0].gradient_profile, shown.gradient_profile);
    EXPECT_FALSE(out[0].stream_points);
    EXPECT_FALSE(out[0].pr_ghost_comparison);
    EXPECT_EQ(out[0].has_ghost_data, strava_types::has_ghost_data(shown));
    EXPECT_EQ(out[1].name, "PR");
    EXPECT_TRUE(out[1].is_pr);
    EXPECT_FALSE(out[1].kom_value);
    ASSERT_TRUE(out[1].stream_points);
    EXPECT_EQ(out[1].stream_points->back(), (std::pair{60.0F, 400.0F}));
}

}  // namespace
}  // namespace corvanta::app
