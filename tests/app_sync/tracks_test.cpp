// Several telemetry tracks: adding, removing, switching, merging, the primary track and sorting.
#include <gtest/gtest.h>

#include "app/edits/track_edits.h"
#include "app/embedded_telemetry/track_entries.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/embedded_telemetry.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/undo.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "common/finish_tasks.h"
#include "sync_fixtures.h"

namespace corvanta::app {
namespace {

using namespace sync_testing;
using editor_testing::editor_state;
using editor_testing::make_gpx;
namespace tracks = handlers::telemetry::tracks;
using Source = telemetry::ProjectTelemetryTrackSource;
using Entry = telemetry::TelemetryTrackEntry;

// Adds a file as the answer of the Add Telemetry dialog does, its parse run to the end here.
void add_track_from_file(AppState& s, std::optional<std::filesystem::path> path) {
    // The call yields a parse task only when there is something to read; an empty result, as for a
    // missing path, skips the run.
    if (auto parse = tracks::add_track_from_file(s, std::move(path))) (void)corvanta::testing::finish_tasks(s, std::move(*parse));
}

// The entries share one ride and one path, so the tests tell them apart by id, offset, enabled
// flag and colour.
Entry file_entry(double offset, bool enabled = true, std::optional<telemetry::TrackColor> color = std::nullopt) {
    auto e = Entry::create(ride(utc(1'700'000'000), 120), Source{Source::File{"/r/a.gpx", "gpx"}});
    e.offset_seconds = offset;
    e.enabled = enabled;
    e.color = color;
    return e;
}

// Only enabled tracks are merged. Here a and b go in, the disabled one stays, and the result is
// appended after it, so three entries become two.
TEST(MergeTracks, EnabledTracksBecomeOneMergedRideAtTheEnd) {
    AppState s = editor_state();
    const auto a = s.document.track_manager.add_track(file_entry(12));
    const auto off = s.document.track_manager.add_track(file_entry(0, false));
    const auto b = s.document.track_manager.add_track(file_entry(5));
    // One expanded id is about to be merged and the other is not, which shows that only the merged
    // id is dropped from the set.
    s.editor.expanded_track_ids = {a, off};
    s.document.track_manager.speed_source_track_id = b;
    tracks::merge_tracks(s, true);

    const auto& entries = s.document.track_manager.entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, off);  // the disabled track keeps its place
    EXPECT_EQ(entries[1].name, "Merged ride");
    // The merged ride starts with the earliest of its tracks: the smaller of offsets 12 and 5.
    EXPECT_DOUBLE_EQ(entries[1].offset_seconds, 5.0);
    EXPECT_EQ(entries[1].color, embedded_telemetry::palette_color(0));
    EXPECT_EQ(s.document.track_manager.primary_track_id, entries[1].id);
    EXPECT_EQ(s.document.track_manager.active_track_id, entries[1].id);
    EXPECT_EQ(s.editor.selected_telemetry_track, entries[1].id);
    EXPECT_TRUE(s.document.tracks_merged);
    ASSERT_TRUE(s.document.pre_merge_snapshot);
    // The snapshot holds the whole list from before the merge, the disabled track included.
    EXPECT_EQ(s.document.pre_merge_snapshot->entries.size(), 3u);
    EXPECT_EQ(s.editor.expanded_track_ids, (std::set<TelemetryTrackId>{off}));
    // The override named a merged track: the effective speed source falls back.
    EXPECT_NE(s.document.track_manager.resolved_speed_source_track_id(), b);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Merge Telemetry");

    // One undo step brings back the entries in their old order and clears both the merge flag and
    // the snapshot.
    handlers::undo::undo(s);
    ASSERT_EQ(s.document.track_manager.entries.size(), 3u);
    EXPECT_EQ(s.document.track_manager.entries[0].id, a);
    EXPECT_FALSE(s.document.tracks_merged);
    EXPECT_FALSE(s.document.pre_merge_snapshot);
}

// The merged ride takes over the colour set on its first track; the test above covers the palette
// fallback when none has one. The second block has two tracks but only one enabled, which is too
// few: the list, the flag and the undo stack stay as they were.
TEST(MergeTracks, ColourAndTooFewTracks) {
    {
        AppState s = editor_state();
        const telemetry::TrackColor blue{0.25F, 0.75F, 0.95F, 1.0F};
        s.document.track_manager.add_track(file_entry(0, true, blue));
        s.document.track_manager.add_track(file_entry(3));
        tracks::merge_tracks(s, true);
        ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
        EXPECT_EQ(s.document.track_manager.entries[0].color, blue);
    }
    {
        AppState s = editor_state();
        s.document.track_manager.add_track(file_entry(0));
        s.document.track_manager.add_track(file_entry(3, false));
        tracks::merge_tracks(s, true);
        EXPECT_EQ(s.document.track_manager.entries.size(), 2u);
        EXPECT_FALSE(s.document.tracks_merged);
        EXPECT_FALSE(s.lifecycle.undo_manager.can_undo());
    }
}

// A file added while the primary track comes from video GPS becomes primary, and the notice
// carries a message with the former primary's id, so its button can switch back. When the primary
// already comes from a file, a further file is just added.
TEST(AddTrack, AFileTakesOverFromVideoGpsWithAnUndoAction) {
    AppState s = editor_state();
    const ClipId clip = add_clip(s, "GX010123.MP4", 12.5);
    add_clip(s, "GX010124.MP4", 20);
    DecodedEmbeddedTelemetry gps;
    gps.points = ride_points(utc(1'700'000'000), 30);
    // Delivering decoded GPS for the clip creates the embedded track, which is entry 0 and the
    // primary one before the file arrives.
    embedded_telemetry::handle_embedded_gps_result(s, clip, s.find_clip(clip)->path, std::move(gps));
    const auto embedded = s.document.track_manager.entries[0].id;

    const auto file = make_gpx("bike.gpx", 60);
    add_track_from_file(s, file);
    ASSERT_EQ(s.document.track_manager.entries.size(), 2u);
    // A copy: the next add may move the list's entries.
    const auto added = s.document.track_manager.entries[1];
    EXPECT_DOUBLE_EQ(added.offset_seconds, 0.0);  // the earliest clip start
    // The palette index follows the track's place in the list, so the second track gets colour 1.
    EXPECT_EQ(added.color, embedded_telemetry::palette_color(1));
    EXPECT_EQ(s.document.track_manager.primary_track_id, added.id);
    EXPECT_EQ(s.document.primary_telemetry_file, file);
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->text,
              "bike.gpx set as primary telemetry. GoPro embedded telemetry from GX010123.MP4 kept as backup.");
    EXPECT_EQ(s.editor.status_notice->action_label, "Undo");
    ASSERT_TRUE(s.editor.status_notice->action_message);
    const auto* undo_primary = get_if<Message::Track>(&*s.editor.status_notice->action_message);
    ASSERT_TRUE(undo_primary);
    const auto* carried = get_if<TrackMessage::UndoSetPrimaryTrack>(&undo_primary->message);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->track_id, embedded);

    // This is what the notice's button leads to: the carried id becomes primary again and the
    // notice goes away.
    tracks::undo_set_primary_track(s, carried->track_id);
    EXPECT_EQ(s.document.track_manager.primary_track_id, embedded);
    EXPECT_FALSE(s.editor.status_notice);

    // A primary from a file stays primary; no notice.
    tracks::set_primary_track(s, added.id);
    // Cleared so that the check below sees only a notice raised by the next add.
    s.editor.status_notice.reset();
    add_track_from_file(s, make_gpx("phone.gpx", 30));
    EXPECT_EQ(s.document.track_manager.primary_track_id, added.id);
    EXPECT_FALSE(s.editor.status_notice);
}

TEST(AddTrack, OffsetFromTheEarliestClipAndUnreadableFiles) {
    AppState s = editor_state();
    add_clip(s, "a.mp4", 10);
    // The gap moves the only clip to 12.5 s. Clip starts are derived from the gaps, so they must
    // be recomputed before the add reads them.
    timeline::find_clip(s.document.timeline, s.document.timeline.clips[0].id)->gap_before = 12.5;
    timeline::operations::recompute_positions(s.document.timeline);
    add_track_from_file(s, make_gpx("one.gpx", 30));
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, 12.5);

    // The unclosed tag makes the parse fail: no entry is added and an error notice is raised. The
    // add without a path that follows leaves that notice in place.
    add_track_from_file(s, editor_testing::write_text("broken.gpx", "<gpx"));
    add_track_from_file(s, std::nullopt);
    EXPECT_EQ(s.document.track_manager.entries.size(), 1u);
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Error);
}

TEST(RemoveTrack, PromotesTheFirstAndClearsReadoutsWithTheLast) {
    AppState s = editor_state();
    add_track_from_file(s, make_gpx("one.gpx", 30));
    add_track_from_file(s, make_gpx("two.gpx", 40));
    // Both ids are taken before the first removal, since the second entry then moves to index 0.
    const auto first = s.document.track_manager.entries[0].id, second = s.document.track_manager.entries[1].id;
    tracks::remove_track(s, first);
    EXPECT_EQ(s.document.track_manager.primary_track_id, second);
    EXPECT_EQ(s.document.primary_telemetry_name, "two.gpx");
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Remove Track");

    // Removing the last track must also clear what was derived from it: the primary ride and its
    // name, the overlay's current sample and the duration on the timeline.
    tracks::remove_track(s, second);
    EXPECT_TRUE(s.document.track_manager.entries.empty());
    EXPECT_FALSE(s.document.telemetry_track);
    EXPECT_FALSE(s.document.primary_telemetry_name);
    EXPECT_FALSE(s.overlay_canvas.current_sample);
    EXPECT_FALSE(s.editor.timeline_canvas.telemetry_duration);

    // Another rider's file is not lost for good.
    handlers::undo::undo(s);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    EXPECT_EQ(s.document.track_manager.entries[0].id, second);

    // An id that is not in the list must leave the undo stack untouched, so its depth is compared
    // before and after.
    const auto depth = s.lifecycle.undo_manager.undo_depth();
    tracks::remove_track(s, telemetry::TelemetryTrackId::new_v4());
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), depth);
}

TEST(PrimaryAndSpeedSource, NoUndoStepWhenNothingChanges) {
    AppState s = editor_state();
    const auto a = s.document.track_manager.add_track(file_entry(0));
    const auto b = s.document.track_manager.add_track(file_entry(0));
    // With no primary set, the first entry counts as primary. Naming it explicitly therefore
    // changes nothing worth an undo step, though it still selects the track.
    s.document.track_manager.primary_track_id.reset();
    tracks::set_primary_track(s, a);  // already the effective primary
    EXPECT_FALSE(s.lifecycle.undo_manager.can_undo());
    EXPECT_EQ(s.editor.selected_telemetry_track, a);

    // The speed source works alike: choosing the one already resolved by fallback records no step.
    const auto current = s.document.track_manager.resolved_speed_source_track_id();
    ASSERT_TRUE(current);
    handlers::edit_document(s, [&](edits::DocumentEdit& edit) { edits::change_speed_source(edit, *current); });
    EXPECT_FALSE(s.lifecycle.undo_manager.can_undo());

    tracks::set_primary_track(s, b);
    EXPECT_EQ(s.document.track_manager.primary_track_id, b);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Set Primary Track");
    // An empty id restores the state without an explicit primary, and this is an undoable edit
    // with its own label rather than a step back on the undo stack.
    tracks::undo_set_primary_track(s, std::nullopt);
    EXPECT_FALSE(s.document.track_manager.primary_track_id);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Undo Set Primary Track");
}

// The merge stays: a merged ride outside a merge would be saved as its first ride's file alone.
TEST(ToggleTrack, KeepsTheMergeAndIsUndoable) {
    AppState s = editor_state();
    const auto a = s.document.track_manager.add_track(file_entry(0));
    // The merged state is set by hand, with an empty snapshot, because the test needs only its
    // presence to see that toggling leaves it alone.
    s.document.tracks_merged = true;
    s.document.pre_merge_snapshot = std::make_shared<const telemetry::TrackManager>();
    handlers::edit_document(s, [&](edits::DocumentEdit& edit) { edits::toggle_track(edit, a); });
    EXPECT_FALSE(s.document.track_manager.entries[0].enabled);
    EXPECT_TRUE(s.document.tracks_merged);
    EXPECT_TRUE(s.document.pre_merge_snapshot);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Toggle Track");
    // The first call adds the id to the set and the second takes it out, so the set ends empty.
    tracks::toggle_track_id_in_set(s.editor, a);
    tracks::toggle_track_id_in_set(s.editor, a);
    EXPECT_TRUE(s.editor.expanded_track_ids.empty());
}

TEST(AutoSort, OrdersClipsByTheirRecordingTimes) {
    AppState s = editor_state();
    std::vector<ClipId> clips;
    for (const char* name : {"A.MP4", "B.MP4", "C.MP4"}) clips.push_back(add_clip(s, name, 10));
    // A recorded at 10:05, B at 09:58, C has no GPS.
    const auto base = utc(1'700'000'000);
    // Seconds after the base for A and B: A starts 420 s later, although it is first on the
    // timeline. The loop below stops at two, which leaves C without a recording time.
    const int starts[] = {7 * 60, 0};
    for (int i = 0; i < 2; ++i) {
        DecodedEmbeddedTelemetry gps;
        gps.points = ride_points(base + std::chrono::seconds(starts[i]), 30);
        gps.recording_start = base + std::chrono::seconds(starts[i]);
        embedded_telemetry::handle_embedded_gps_result(s, clips[i], s.find_clip(clips[i])->path, std::move(gps));
    }
    tracks::auto_sort_by_time(s);
    ASSERT_EQ(s.document.timeline.clips.size(), 3u);
    EXPECT_EQ(s.document.timeline.clips[0].id, clips[1]);
    EXPECT_EQ(s.document.timeline.clips[1].id, clips[0]);
    // The clip without a recording time goes after the dated ones, giving B, A, C.
    EXPECT_EQ(s.document.timeline.clips[2].id, clips[2]);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Auto-Sort by Time");
    // Each linked track follows its clip.
    EXPECT_EQ(s.document.track_manager.entries[0].name, "GoPro embedded telemetry from B.MP4");
    EXPECT_DOUBLE_EQ(s.document.track_manager.entries[1].offset_seconds, s.find_clip(clips[0])->timeline_start);

    // Sorting clips that are already in order must not record another undo step.
    const auto depth = s.lifecycle.undo_manager.undo_depth();
    tracks::auto_sort_by_time(s);  // already sorted
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), depth);
}

}  // namespace
}  // namespace corvanta::app
