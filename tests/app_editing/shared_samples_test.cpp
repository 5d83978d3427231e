// A ride's samples are held once: the undo history, the saved document and a running save share
// them with the live tracks, and changing a sample changes only the track it was changed in.
#include <functional>
#include <gtest/gtest.h>

#include "app/handlers/undo.h"
#include "app/project_io/apply_project.h"
#include "app/project_io/document.h"
#include "app/project_io/save_project.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/refresher_rides.h"
#include "compositor/layout/overlay_layout.h"
#include "project/project.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace refresher_testing;
namespace undo = handlers::undo;

// Two rides whose samples a save stores (a Strava ride and a camera's own GPS).
AppState two_rides() {
    // The tests below rely on this order: the Strava ride is entries[0] and the camera's ride is
    // entries[1].
    AppState s = editor_state();
    telemetry::ProjectTelemetryTrackSource strava;
    strava.kind = telemetry::ProjectTelemetryTrackSource::Strava{42, "Morning ride"};
    s.document.track_manager.add_track(telemetry::TelemetryTrackEntry::create(steady_ride(6), strava));
    s.document.track_manager.add_track(telemetry::TelemetryTrackEntry::create(steady_ride(9), video_source()));
    // Marking the state saved comes last, so both rides belong to the saved document and a later
    // unsaved mark can only come from what the test itself does.
    project_io::mark_document_saved(s);
    return s;
}

// Only the sample buffers are compared, so two managers whose tracks differ in offset, trim or
// name still pass. The size check comes first because the loop uses a's indices on b.
bool shares_all(const telemetry::TrackManager& a, const telemetry::TrackManager& b) {
    if (a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i)
        if (!a.entries[i].track.points.shares_with(b.entries[i].track.points)) return false;
    return true;
}

TEST(SharedSamples, TrackSettingsEditsAndTheirUndoCopyNoSample) {
    using Edit = std::function<void(telemetry::TrackManager&)>;
    // The first half of a row is both the undo label and the text printed when a check fails. The
    // lambdas change a setting beside the samples and leave track.points alone.
    const std::pair<const char*, Edit> edits[] = {
        {"nudge", [](auto& m) { m.entries[0].offset_seconds += 0.5; }},
        {"enable", [](auto& m) { m.entries[1].enabled = false; }},
        {"drift",
         [](auto& m) {
             m.entries[0].drift_correction = telemetry::TelemetryDriftCorrection{0, 50, 1.5};
         }},
        {"trim",
         [](auto& m) {
             m.entries[0].trim = telemetry::TrackTrim{5, 40};
         }},
        {"name", [](auto& m) { m.entries[1].name = "Renamed"; }},
        {"colour",
         [](auto& m) {
             m.entries[0].color = telemetry::TrackColor{1, 0, 0, 1};
         }},
        {"primary", [](auto& m) { m.primary_track_id = m.entries[1].id; }},
        {"active", [](auto& m) { m.active_track_id = m.entries[1].id; }},
        {"speed source", [](auto& m) { m.speed_source_track_id = m.entries[1].id; }},
    };
    for (const auto& [name, edit] : edits) {
        AppState s = two_rides();
        // This copy is the reference for the whole round: it is taken before the snapshot and the
        // edit, so it holds the original buffers and the original settings.
        const telemetry::TrackManager before = s.document.track_manager;
        // The snapshot has to be pushed before the edit, since it records the state that undo
        // returns to. Closing the gesture afterwards settles whether the step is kept.
        undo::push_undo_snapshot(s, name);
        edit(s.document.track_manager);
        undo::close_undo_gesture(s);
        EXPECT_TRUE(s.lifecycle.undo_manager.can_undo()) << name;
        // An ASSERT, because the next line dereferences the cache.
        ASSERT_TRUE(s.lifecycle.undo_tracks_cache) << name;
        EXPECT_TRUE(shares_all(*s.lifecycle.undo_tracks_cache, before)) << name;
        EXPECT_TRUE(shares_all(s.document.track_manager, before)) << name;

        // Sharing is checked after undo for each row. The four value checks match the nudge,
        // enable, primary and speed source rows; in the other rows they read settings the edit did
        // not touch.
        undo::undo(s);
        EXPECT_TRUE(shares_all(s.document.track_manager, before)) << name;
        EXPECT_EQ(s.document.track_manager.entries[0].offset_seconds, before.entries[0].offset_seconds) << name;
        EXPECT_EQ(s.document.track_manager.entries[1].enabled, before.entries[1].enabled) << name;
        EXPECT_EQ(s.document.track_manager.primary_track_id, before.primary_track_id) << name;
        EXPECT_EQ(s.document.track_manager.speed_source_track_id, before.speed_source_track_id) << name;
        undo::redo(s);
        EXPECT_TRUE(shares_all(s.document.track_manager, before)) << name;
    }
}

// Steps that leave the layout or the timeline as it was share the newest step's copy of it; a
// step after a change holds a copy of its own, and undo and redo bring back each as it was.
TEST(SharedSamples, StepsShareTheLayoutAndTimelineTheyDidNotChange) {
    AppState s = two_rides();
    // The default layout supplies the elements; the move further down takes elements.front(),
    // which needs at least one.
    s.document.overlay.layout = compositor::layout::overlay_layout::cycling_default_layout();
    s.document.timeline.clips.push_back(timeline::Clip{});
    s.document.timeline.clips.back().id = 7;
    s.document.timeline.clips.back().duration = 20;
    // These two are plain copies by value, used to tell whether the content came back. The handles
    // taken further down tell whether two steps hold the same copy.
    const auto layout_before = s.document.overlay.layout;
    const auto timeline_before = s.document.timeline;

    undo::push_undo_snapshot(s, "Nudge Track");
    s.document.track_manager.entries[0].offset_seconds += 0.5;
    undo::close_undo_gesture(s);
    const UndoSnapshot* first = s.lifecycle.undo_manager.newest();
    ASSERT_TRUE(first && first->document && first->document->overlay && first->document->timeline);
    // Keeping the first step's handles here lets later steps be compared with them after newest()
    // has moved on to another snapshot.
    const auto first_layout = first->document->overlay;
    const auto first_timeline = first->document->timeline;

    undo::push_undo_snapshot(s, "Nudge Track");
    s.document.track_manager.entries[0].offset_seconds += 0.5;
    undo::close_undo_gesture(s);
    EXPECT_EQ(s.lifecycle.undo_manager.newest()->document->overlay, first_layout);  // the very same copy
    EXPECT_EQ(s.lifecycle.undo_manager.newest()->document->timeline, first_timeline);

    // A snapshot shows the document before its own edit. The one for the move therefore still sees
    // the old layout, and the one for the trim is the first to see the moved element. That is why
    // the newest step has a new overlay but still the first timeline.
    undo::push_undo_snapshot(s, "Move Element");
    s.document.overlay.layout.elements.front().position.x += 0.25f;
    undo::close_undo_gesture(s);
    undo::push_undo_snapshot(s, "Trim Clip");
    s.document.timeline.clips.back().duration = 10;
    undo::close_undo_gesture(s);
    const UndoSnapshot* last = s.lifecycle.undo_manager.newest();
    EXPECT_NE(last->document->overlay, first_layout);
    EXPECT_EQ(last->document->timeline, first_timeline);  // the trim came after this snapshot
    EXPECT_NE(last->document->overlay->layout, layout_before);

    // The first undo takes back just the trim, so the duration goes from 10 to 20 while the
    // element stays moved. The second takes back the move. Two redos then apply both again in
    // their old order.
    undo::undo(s);
    ASSERT_EQ(s.document.timeline.clips.size(), timeline_before.clips.size());
    EXPECT_EQ(s.document.timeline.clips.back().duration, 20);
    EXPECT_NE(s.document.overlay.layout, layout_before);
    undo::undo(s);
    EXPECT_EQ(s.document.overlay.layout, layout_before);
    undo::redo(s);
    undo::redo(s);
    EXPECT_EQ(s.document.timeline.clips.back().duration, 10);
    EXPECT_NE(s.document.overlay.layout, layout_before);
}

TEST(SharedSamples, ASampleChangedInPlaceIsAnEditThatUndoTakesBack) {
    AppState s = two_rides();
    const telemetry::TrackManager before = s.document.track_manager;
    undo::push_undo_snapshot(s, "Edit Power");
    // The buffer is shared with `before` at this point, so mut() has to give the track a buffer of
    // its own before the write. Otherwise the 900 would show up in the copies too.
    s.document.track_manager.entries[0].track.points.mut()[50].power_w = 900;  // the middle: not the ends
    undo::close_undo_gesture(s);
    EXPECT_TRUE(s.lifecycle.undo_manager.can_undo());  // the document changed, so the step is kept
    // The unsaved mark is worked out by this call, so it has to run between the edit and the
    // check.
    project_io::refresh_unsaved_mark(s);
    EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
    EXPECT_EQ(before.entries[0].track.points[50].power_w, 200);  // the copies kept theirs

    undo::undo(s);
    EXPECT_EQ(s.document.track_manager.entries[0].track.points[50].power_w, 200);
    // Undo brings back the original buffer itself, not a new one with equal numbers.
    EXPECT_TRUE(shares_all(s.document.track_manager, before));
}

TEST(SharedSamples, EqualSamplesInABufferOfTheirOwnAreTheSavedDocument) {
    AppState s = two_rides();
    // Building the points from vec() gives equal values in a separate buffer, so a comparison of
    // buffers alone would report a change here.
    s.document.track_manager.entries[1].track.points = s.document.track_manager.entries[1].track.points.vec();  // a copy
    project_io::refresh_unsaved_mark(s);
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);
    // The saved document took the live buffers, so the next comparisons look at no sample.
    EXPECT_TRUE(s.lifecycle.saved_document->shares_samples_with(s));

    // The live track now shares its buffer with the saved document. The write must part the two;
    // if it reached both, the comparison would find them equal and the edit would go unnoticed.
    s.document.track_manager.entries[1].track.points.mut()[40].heart_rate_bpm = 150;
    project_io::refresh_unsaved_mark(s);
    EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
}

TEST(SharedSamples, ASaveWritesTheSamplesAsTheyWereWhenAsked) {
    AppState s = two_rides();
    const fs::path file = test_home() / "shared_samples.cvproj";
    const auto job = project_io::make_save_job(s, project_io::SaveKind::Project, file, false);
    ASSERT_TRUE(job.snapshot && job.samples);
    ASSERT_TRUE(job.snapshot->telemetry_v2);
    // The snapshot lists the tracks with empty points and the job carries the samples beside it,
    // so the conversion is left to write_save.
    for (const auto& t : job.snapshot->telemetry_v2->tracks) {
        ASSERT_TRUE(t.embedded_data);
        EXPECT_TRUE(t.embedded_data->points.empty());  // the UI thread converted none
    }
    // Edited after the save was asked for: the file holds what was asked, the editor its edit.
    s.document.track_manager.entries[0].track.points.mut()[10].power_w = 999;
    // The result holds a value only when the write failed, so an empty one means the file was
    // written.
    ASSERT_FALSE(project_io::write_save(job).has_value());

    const auto loaded = project::Project::load(file);
    ASSERT_TRUE(loaded.has_value());
    const auto& tracks = loaded->project.telemetry_v2->tracks;
    ASSERT_EQ(tracks.size(), 2U);
    // The expected tracks come from a fresh pair of rides, which the edit to `s` cannot have
    // reached.
    const auto expected = project_io::build_project(two_rides()).telemetry_v2->tracks;
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(tracks[i].embedded_data && expected[i].embedded_data);
        EXPECT_EQ(tracks[i].embedded_data->points, expected[i].embedded_data->points) << i;
    }
    EXPECT_EQ(s.document.track_manager.entries[0].track.points[10].power_w, 999);
}

}  // namespace
}  // namespace corvanta::app
