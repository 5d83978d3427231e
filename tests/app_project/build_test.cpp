/*
 * Checks the way from editor state to project file: build_project turns an AppState into a
 * project, leaving out values that equal their defaults and adding back clips that could not be
 * placed. Saving runs in three steps whose order matters: make_save_job takes a snapshot of the
 * state, write_save writes that snapshot and returns an error text on failure, and
 * apply_project_saved then records the result in the state. The last tests cover the step from a
 * single timeline clip to its record and back.
 */
#include <gtest/gtest.h>

#include "app/handlers/refresh.h"
#include "app/project_files/clip_records.h"
#include "app/project_io/save_project.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "compositor/canvas/settings_edits.h"
#include "fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;

compositor::overlay_records::ProjectOverlay built_overlay(const AppState& s) { return project_io::build_project(s).overlay; }

TEST(BuildProject, NameFromTheProjectFile) {
    // Only the last extension is removed, so "alpine.tour" keeps its dot. A name that is nothing
    // but ".cvproj" has no extension to remove and stays whole. A path ending in a slash has no
    // file name and gets the same title as a project without a path.
    struct Row {
        std::optional<Path> path;
        const char* name;
    } rows[] = {{std::nullopt, "Untitled Project"},
                {Path("/p/alpine.tour.cvproj"), "alpine.tour"},
                {Path("/p/.cvproj"), ".cvproj"},
                {Path("/p/"), "Untitled Project"}};
    for (const auto& r : rows) {
        AppState s = fresh_state();
        s.lifecycle.project_path = r.path;
        EXPECT_EQ(project_io::build_project(s).name, r.name);
    }
}

TEST(BuildProject, AccentsNearTheDefaultAreNotWritten) {
    // A small difference from the default, as rounding can leave behind, counts as the default and
    // is not written. The second accent differs clearly in red. Its parts are cut and not rounded:
    // 0.5 × 255 = 127.5 gives 127, which is 7F, while 0.42 gives 107 (6B) and 0.208 gives 53 (35).
    struct Row {
        compositor::drawing::Rgba accent;
        std::optional<std::string> written;
    } rows[] = {{{1.0f, 0.42f, 0.2085f, 1}, std::nullopt}, {{0.5f, 0.42f, 0.208f, 1}, "#7F6B35"}};
    for (const auto& r : rows) {
        AppState s = fresh_state();
        compositor::overlay::set_accent_color(s.document.overlay.styles, r.accent);
        EXPECT_EQ(built_overlay(s).styles.accent_color, r.written);
    }
}

TEST(BuildProject, TrimsCoveringEverythingAreNotWritten) {
    // A range is left out only if it covers the full 60 s. Moving either end by itself, to 2 or to
    // 59, is enough to have it written.
    struct Row {
        double in, out;
        bool written;
    } rows[] = {{0, 60, false}, {2, 60, true}, {0, 59, true}};
    for (const auto& r : rows) {
        AppState s = fresh_state();
        // The length is set before the range, because whether a range covers everything depends on
        // it.
        s.editor.timeline_canvas.video_duration = 60;
        handlers::set_in_out(s, r.in, r.out);
        s.document.telemetry_track = strava_track();
        // The telemetry section is written only for a track with a known origin. Without this path
        // there would be no section whose trim could be checked.
        s.document.telemetry_source.file_path = "/t/ride.gpx";
        s.document.telemetry_duration = 60;
        s.document.telemetry_trim = {r.in, r.out};
        const auto p = project_io::build_project(s);
        EXPECT_EQ(p.timeline.video_trim.has_value(), r.written) << r.in << " " << r.out;
        EXPECT_EQ(p.telemetry->trim.has_value(), r.written) << r.in << " " << r.out;
    }
}

TEST(BuildProject, CurrentTelemetryInTheSingleTrackForm) {
    AppState s = fresh_state();
    EXPECT_FALSE(project_io::build_project(s).telemetry);
    s.document.telemetry_track = strava_track();
    EXPECT_FALSE(project_io::build_project(s).telemetry);  // neither a file nor Strava
    // The activity id gives the track an origin, so the section now appears, marked as Strava.
    // With no file to read again, the points themselves are embedded, and the name is made from
    // the id.
    s.document.telemetry_source.strava_activity_id = 123;
    s.document.telemetry_offset = 2.5;
    const auto p = project_io::build_project(s);
    ASSERT_TRUE(p.telemetry && p.telemetry->embedded_data);
    EXPECT_EQ(p.telemetry->source, project::ProjectTelemetrySource::Strava);
    EXPECT_EQ(p.telemetry->offset_seconds, 2.5);
    EXPECT_EQ(p.telemetry->embedded_data->name, "Strava Activity 123");
    EXPECT_EQ(p.telemetry->embedded_data->points.size(), 4u);
    // The start is written as text in UTC with the offset spelled out as +00:00.
    EXPECT_EQ(p.telemetry->embedded_data->recording_start, "2024-05-01T10:00:00+00:00");
    ASSERT_TRUE(p.strava);  // the activity id alone makes a Strava section
}

TEST(BuildProject, ResultHoldWrittenOnlyAwayFromFiveSeconds) {
    // The hold is compared with 5 s with some tolerance: 5.04 still counts as the default, while
    // 4.9 is far enough away to be written.
    for (const auto& [hold, written] : {std::pair{5.04f, false}, std::pair{6.0f, true}, std::pair{4.9f, true}}) {
        AppState s = fresh_state();
        s.document.segment_theme.result.duration_hold = hold;
        const auto section = project_io::build_project(s).segment_overlay;
        EXPECT_EQ(section->result_hold_duration.has_value(), written) << hold;
    }
}

TEST(BuildProject, KeptClipsAreRenumberedAfterThePlacedOnes) {
    AppState s = fresh_state();
    // The placed clips have the ids 3 and 7, with a gap between them. New numbers start after the
    // highest id and not at the clip count, so the kept clip becomes 8 and cannot collide.
    s.document.timeline.clips = {timeline::Clip{.id = 3, .path = "/v/a.mp4"}, timeline::Clip{.id = 7, .path = "/v/b.mp4"}};
    auto same = clip_record(40, "/v/./a.mp4", 5, 0);
    auto other = clip_record(41, "/v/c.mp4", 5, 0);
    same.path = "/v/a.mp4";
    // The first kept clip has the path of a placed one and is left out, otherwise the project
    // would list a.mp4 twice. Only c.mp4 is added.
    s.document.kept_missing_clips = {same, other};
    const auto clips = project_io::build_project(s).timeline.clips;
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[2].path, "/v/c.mp4");
    EXPECT_EQ(clips[2].id, 8u);

    // With nothing placed, a.mp4 is no longer a duplicate, so both kept clips are written and the
    // numbering starts at 0.
    s.document.timeline.clips.clear();
    const auto only_kept = project_io::build_project(s).timeline.clips;
    ASSERT_EQ(only_kept.size(), 2u);
    EXPECT_EQ(only_kept[0].id, 0u);
    EXPECT_EQ(only_kept[1].id, 1u);
}

TEST(BuildProject, AutoMergedTracksAreWrittenAsBeforeTheMerge) {
    AppState s = fresh_state();
    telemetry::TrackManager before;
    before.add_track(
        telemetry::TelemetryTrackEntry::create(strava_track(), {telemetry::ProjectTelemetryTrackSource::Strava{1, "A"}}));
    before.add_track(
        telemetry::TelemetryTrackEntry::create(strava_track(), {telemetry::ProjectTelemetryTrackSource::Strava{2, "B"}}));
    s.document.track_manager.add_track(
        telemetry::TelemetryTrackEntry::create(strava_track(), {telemetry::ProjectTelemetryTrackSource::Strava{3, "Merged"}}));
    // The snapshot holds the two tracks from before the merge, while the manager now holds only
    // the merged one.
    s.document.pre_merge_snapshot = std::make_shared<const telemetry::TrackManager>(before);
    s.document.tracks_merged = true;
    auto v2 = project_io::build_project(s).telemetry_v2;
    ASSERT_TRUE(v2);
    EXPECT_TRUE(v2->telemetry_auto_merged);
    ASSERT_EQ(v2->tracks.size(), 2u);
    EXPECT_EQ(v2->tracks[1].name, "B");

    // The snapshot is still there, but the flag decides: with it off, the manager's own single
    // track is written.
    s.document.tracks_merged = false;
    v2 = project_io::build_project(s).telemetry_v2;
    EXPECT_FALSE(v2->telemetry_auto_merged);
    ASSERT_EQ(v2->tracks.size(), 1u);
    EXPECT_EQ(v2->tracks[0].name, "Merged");
}

// The section is assembled track by track on several threads; it must equal the plain conversion.
TEST(BuildProject, TrackSectionEqualsTheManagersConversion) {
    AppState s = fresh_state();
    // Each track gets its own start, offset, rider and activity id. If the threads' results were
    // put together in the wrong order, the comparison would fail; with equal tracks it could not
    // tell.
    for (int i = 0; i < 5; ++i) {
        auto track = strava_track();
        track.recording_start = *track.start_time - std::chrono::seconds(i);
        track.sport = telemetry::SportType::Running;
        auto entry =
            telemetry::TelemetryTrackEntry::create(std::move(track), {telemetry::ProjectTelemetryTrackSource::Strava{i, "R"}});
        entry.color = telemetry::TrackColor{0.5f, 0.25f, 1.0f, 1.0f};
        entry.offset_seconds = i * 1.5;
        entry.rider_id = telemetry::Uuid::new_v4();
        s.document.track_manager.add_track(std::move(entry));
    }
    // The references between parts are filled in too: the speed source points at the third track,
    // and only the rider of the second has metadata.
    s.document.track_manager.speed_source_track_id = s.document.track_manager.entries[2].id;
    s.document.rider_metadata[*s.document.track_manager.entries[1].rider_id] = project::RiderMetadata{.ftp = 250};
    EXPECT_EQ(project_io::build_project(s).telemetry_v2,
              project::conversions::build_telemetry_v2(s.document.track_manager, s.document.rider_metadata));
}

TEST(SaveProject, AFailedWriteReturnsTheErrorText) {
    AppState s = fresh_state();
    s.lifecycle.has_unsaved_changes = true;
    // The folder does not exist, so the job can be made but the write must fail.
    const auto job = project_io::make_save_job(s, project_io::SaveKind::Project, "/nonexistent-folder/x/ride.cvproj", false);
    const auto error = project_io::write_save(job);
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->empty());
    // Neither making the job nor the failed write touches the state. The mark stays on and no path
    // is recorded, as that happens only in apply_project_saved, which must not be called after an
    // error.
    EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
    EXPECT_FALSE(s.lifecycle.project_path);
}

// The snapshot is what gets written, and the mark clears only when nothing changed after it.
TEST(SaveProject, ASaveRecordsThePathAndClearsTheMarkUnlessEditedMeanwhile) {
    home_for_test();
    for (const bool edited_meanwhile : {false, true}) {
        AppState s = fresh_state();
        s.lifecycle.has_unsaved_changes = true;
        s.lifecycle.last_autosave = MonoClock::now();
        s.document.project_sport_type = telemetry::SportType::Running;
        const auto path = temp_folder("save") / "trip.cvproj";
        // The job is made while the sport is Running, and that is the value the file must hold in
        // both runs.
        const auto job = project_io::make_save_job(s, project_io::SaveKind::Project, path, false);
        if (edited_meanwhile) s.document.project_sport_type = telemetry::SportType::Cycling;  // not in this save
        ASSERT_FALSE(project_io::write_save(job));
        project_io::apply_project_saved(s, job);
        EXPECT_EQ(s.lifecycle.project_path, path);
        // The mark goes off if the state is still what was saved. After the edit to Cycling it
        // stays on, because the file does not contain that change.
        EXPECT_EQ(bool(s.lifecycle.has_unsaved_changes), edited_meanwhile);
        // The autosave time is cleared in both runs, also when an edit is still unsaved.
        EXPECT_FALSE(s.lifecycle.last_autosave);
        ASSERT_FALSE(s.preferences.recent_projects.empty());
        const auto loaded = project::Project::load(path);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->project.sport, telemetry::SportType::Running);
    }
}

TEST(ClipRecords, SyncTrackAsLowerCaseTextAndShotsCopied) {
    timeline::Clip clip{.id = 5, .path = "/v/a.mp4", .filename = "a.mp4"};
    EXPECT_FALSE(project_io::clip_project_record(clip).telemetry_sync_track_id);
    // The id is given in capitals and kept in the clip as raw bytes, so the letter case is lost
    // there and the record's text is in lower case.
    clip.telemetry_sync_track_id =
        timeline::TelemetryTrackId{telemetry::parse_uuid("ABCDEF01-2345-4678-9ABC-DEF012345678")->bytes};
    clip.reframe = timeline::ClipReframe{};
    for (const char* name : {"One", "Two", "Three"}) {
        timeline::CameraShot shot;
        shot.name = name;
        shot.stops.push_back({1.0, {10, 0, 0, 90, 0}, timeline::ShotCurve::Late});
        shot.made_from =
            timeline::MadeFrom{timeline::NamedMove::PlanetSpin, timeline::MoveSide::Right, timeline::MovePace::Quick};
        clip.reframe->shots.push_back(shot);
    }
    const auto record = project_io::clip_project_record(clip);
    EXPECT_EQ(record.telemetry_sync_track_id, "abcdef01-2345-4678-9abc-def012345678");
    ASSERT_TRUE(record.reframe);
    ASSERT_EQ(record.reframe->shots.size(), 3u);
    // The clip is changed after the record was made. The record still says 1.0, so it holds its
    // own copy of the shots and their stops. The check of the way back uses the third shot, as the
    // first no longer matches.
    clip.reframe->shots[0].stops[0].after = 9.0;
    EXPECT_EQ(record.reframe->shots[0].stops[0].after, 1.0);
    // And back unchanged.
    EXPECT_EQ(project_io::reframe_from_project(*record.reframe).shots[2], clip.reframe->shots[2]);
    // The clip was given no position, so the record has no latitude and does not claim embedded
    // GPS.
    EXPECT_FALSE(record.gps_latitude);
    EXPECT_FALSE(record.has_embedded_gps);
}

}  // namespace
}  // namespace corvanta::app
