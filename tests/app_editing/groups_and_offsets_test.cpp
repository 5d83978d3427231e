// Clip groups, the clip selection, telemetry offsets and trims on the timeline.
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/undo.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "common/import_ride.h"
#include "editing_fixture.h"
#include "project/conversions.h"
#include "timeline/groups.h"
#include "timeline/operations.h"

namespace corvanta::app {
namespace {

using namespace editing_testing;
using T = TimelineMessage;
using Groups = ThreeClips;

// One clip per second after the three of the fixture, so that many groups can be made.
void add_clips(AppState& s, int n) {
    for (int i = 0; i < n; ++i)
        timeline::operations::timeline_append(s.document.timeline, "x.mp4", "x.mp4", 320, 240, 30, 1, 0, false, false);
}

TEST_F(Groups, NamesTakeTheFirstFreeNumberAndColoursCycle) {
    add_clips(s, 11);  // 14 clips: seven pairs
    for (std::size_t i = 0; i < 7; ++i) send(s, T::CreateGroup{{id(2 * i), id(2 * i + 1)}});
    ASSERT_EQ(s.document.timeline.groups.size(), 7u);
    const char* colours[] = {"#4DB3F2", "#B373E6", "#59CC99", "#E68CA6", "#D9B34D", "#80BFD9", "#4DB3F2"};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(s.document.timeline.groups[i].color, colours[i]);
        EXPECT_EQ(s.document.timeline.groups[i].name, "Group " + std::to_string(i + 1));
    }
    EXPECT_EQ(s.editor.timeline_canvas.groups.size(), 7u);
    // With groups 1 and 3 left, a new group is "Group 2".
    for (std::size_t g : {1u, 3u, 4u, 5u, 6u}) send(s, T::Ungroup{s.document.timeline.groups.at(g == 1 ? 1 : 2).id});
    ASSERT_EQ(s.document.timeline.groups.size(), 2u);
    EXPECT_EQ(s.document.timeline.groups[0].name, "Group 1");
    EXPECT_EQ(s.document.timeline.groups[1].name, "Group 3");
    send(s, T::CreateGroup{{id(2), id(3)}});
    EXPECT_EQ(s.document.timeline.groups.back().name, "Group 2");
}

TEST_F(Groups, EditsThatChangeNothingLeaveNoStep) {
    struct Case {
        const char* label;
        TimelineMessage message;
    };
    send(s, T::CreateGroup{{id(0), id(1)}});
    const auto group = s.document.timeline.groups.front();
    const Case cases[] = {
        {"Create Group", T::CreateGroup{{id(2)}}},             // one clip
        {"Create Group", T::CreateGroup{{id(1), id(2)}}},      // one already grouped
        {"Add to Group", T::AddToGroup{id(0), group.id}},      // already in a group
        {"Add to Group", T::AddToGroup{id(2), group.id + 7}},  // no such group
        {"Remove from Group", T::RemoveFromGroup{id(2)}},      // in no group
        {"Ungroup", T::Ungroup{group.id + 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::size_t depth = s.lifecycle.undo_manager.undo_depth();
        send(s, c.message);
        EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), depth);
        EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Create Group");
        ASSERT_EQ(s.document.timeline.groups.size(), 1u);
        EXPECT_EQ(s.document.timeline.groups.front(), group);
    }
}

TEST_F(Groups, TheSelectionMakesAGroupAndRemovingOneOfTwoDissolvesIt) {
    send(s, T::ToggleClipSelection{id(0)});
    send(s, T::SelectClipRange{id(2)});
    EXPECT_EQ(s.editor.timeline_canvas.selection.clips, clip_order(s));
    EXPECT_EQ(s.editor.selected_clips, clip_order(s));
    send(s, T::CreateGroup{{}});
    ASSERT_EQ(s.document.timeline.groups.size(), 1u);
    EXPECT_EQ(s.document.timeline.groups[0].clip_ids, clip_order(s));
    send(s, T::RemoveFromGroup{id(0)});
    ASSERT_EQ(s.document.timeline.groups.size(), 1u);
    send(s, T::RemoveFromGroup{id(1)});
    EXPECT_TRUE(s.document.timeline.groups.empty());
    EXPECT_TRUE(s.editor.timeline_canvas.groups.empty());
    update_dispatch(s, Message::Undo{});
    EXPECT_EQ(s.document.timeline.groups.size(), 1u);
}

TEST_F(Groups, SelectionRules) {
    // Extending without an anchor selects only the clicked clip.
    send(s, T::SelectClipRange{id(1)});
    EXPECT_EQ(s.editor.timeline_canvas.selection.clips, std::vector<ClipId>{id(1)});
    send(s, T::ToggleClipSelection{id(1)});
    EXPECT_TRUE(s.editor.timeline_canvas.selection.clips.empty());
    EXPECT_FALSE(s.editor.timeline_canvas.selection.anchor);
    // Selecting a group's clips keeps what was selected and anchors at the group's first clip.
    timeline::groups::create_group(s.document.timeline, {id(1), id(2)});
    s.editor.selected_overlay = s.document.overlay.layout.elements.front().id;
    send(s, T::ToggleClipSelection{id(0)});
    EXPECT_FALSE(s.editor.selected_overlay);
    s.editor.timeline_canvas.selection.anchor.reset();
    send(s, T::SelectGroup{s.document.timeline.groups[0].id});
    EXPECT_EQ(s.editor.timeline_canvas.selection.clips, clip_order(s));
    EXPECT_EQ(s.editor.timeline_canvas.selection.anchor, id(1));
    // Selections push no undo step; a group offset does.
    const std::size_t depth = s.lifecycle.undo_manager.undo_depth();
    send(s, T::SetGroupOffset{s.document.timeline.groups[0].id, 2.5});
    EXPECT_DOUBLE_EQ(s.document.timeline.groups[0].telemetry_offset_seconds, 2.5);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), depth + 1);
}

class Offsets : public ThreeClips {
protected:
    void SetUp() override {
        ThreeClips::SetUp();
        corvanta::testing::import_ride(s, make_gpx("offsets.gpx", 61));
        ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
        // A second track beside the primary one.
        auto second = telemetry::TelemetryTrackEntry::create(s.document.track_manager.entries[0].track,
                                                             telemetry::ProjectTelemetryTrackSource{});
        s.document.track_manager.add_track(std::move(second));
        handlers::refresh_timeline_rows(s);
        ASSERT_EQ(s.editor.timeline_canvas.telemetry_tracks.size(), 2u);
        s.lifecycle.undo_manager.clear();
    }
    TelemetryTrackId primary() const { return *s.document.track_manager.primary_track_id; }
    TelemetryTrackId other() const { return s.document.track_manager.entries[1].id; }
    // An older project's ride: the one track read from its file and no managed tracks, the only
    // state in which the timeline shows the ride row whose offset these messages set.
    void as_older_project() {
        s.document.track_manager = {};
        s.document.telemetry_source.file_path = Path("/rides/offsets.gpx");
        handlers::refresh_timeline_rows(s);
        s.lifecycle.undo_manager.clear();
    }
};

TEST_F(Offsets, TrimsStopAtTheDurationAndTheStart) {
    struct Case {
        double start, end, want_start, want_end;
    };
    const Case cases[] = {{5, 80, 5, 60}, {-3, 10, 0, 10}, {20, 12, 20, 20}, {70, 90, 60, 60}};
    for (const auto& c : cases) {
        send(s, T::TrimTrack{other(), c.start, c.end});
        const auto& row = s.editor.timeline_canvas.telemetry_tracks[1];
        EXPECT_DOUBLE_EQ(row.trim_start, c.want_start);
        EXPECT_DOUBLE_EQ(row.trim_end, c.want_end);
        send(s, T::SetExportRange{c.start, c.end});
        const double d = s.editor.timeline_canvas.total_duration();
        EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.export_start, std::fmin(std::fmax(c.start, 0.0), d));
        EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.export_end,
                         std::fmin(std::fmax(c.end, s.editor.timeline_canvas.export_start), d));
    }
}

TEST_F(Offsets, AWholeOffsetDragIsOneStep) {
    as_older_project();
    for (int i = 0; i < 20; ++i) send(s, T::SetLegacyTelemetryOffset{0.5 * i});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 1u);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Change Offset");
    EXPECT_DOUBLE_EQ(s.document.telemetry_offset, 9.5);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.telemetry_offset, 9.5);
    update_dispatch(s, Message::Undo{});
    EXPECT_DOUBLE_EQ(s.document.telemetry_offset, 0);
}

TEST_F(Offsets, NudgePressesAreStepsOfTheirOwnEvenWithOnlyTicksBetween) {
    as_older_project();
    send(s, T::SetLegacyTelemetryOffset{2.1, true});
    update_dispatch(s, Message::Playback{PlaybackMessage::VideoFrameTick{}});
    send(s, T::SetLegacyTelemetryOffset{2.2, true});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 2u);
    // A drag right after a press starts its own step too.
    send(s, T::SetLegacyTelemetryOffset{3.0});
    send(s, T::SetLegacyTelemetryOffset{3.5});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 3u);
    update_dispatch(s, Message::Undo{});
    EXPECT_DOUBLE_EQ(s.document.telemetry_offset, 2.2);
}

TEST_F(Offsets, OnlyThePrimaryTracksOffsetMovesTheProjectOffset) {
    send(s, T::SetTrackOffset{other(), 4});
    EXPECT_DOUBLE_EQ(s.document.track_manager.entries[1].offset_seconds, 4);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.telemetry_tracks[1].offset, 4);
    EXPECT_DOUBLE_EQ(s.document.telemetry_offset, 0);
    update_dispatch(s, Message::Playback{PlaybackMessage::SetInPoint{}});  // the drag ends
    send(s, T::SetTrackOffset{primary(), 7});
    EXPECT_DOUBLE_EQ(s.document.telemetry_offset, 7);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Change Track Offset");
}

// A grouped clip with an offset of its own reads the ride through the project's offset: the
// preview shows the sample the dragged primary track gives, not the one before the drag.
TEST_F(Offsets, ThePrimaryTracksDragShowsTheSampleItGivesOverAGroupedClip) {
    send(s, T::CreateGroup{{id(0), id(1)}});
    send(s, T::SetGroupOffset{s.document.timeline.groups.at(0).id, 3});
    s.playhead_time = 5;
    send(s, T::SetTrackOffset{primary(), 7});
    EXPECT_DOUBLE_EQ(s.overlay_canvas.telemetry_time, handlers::playback::telemetry::telemetry_time_at(s.document, 5));
}

TEST_F(Offsets, ATrackTrimIsKeptByUndoAndSaving) {
    send(s, T::TrimTrack{other(), 10, 40});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Trim Track");
    // A later edit undone brings the trim back with the rows rebuilt from the tracks.
    send(s, T::FlipAllVertical{});
    update_dispatch(s, Message::Undo{});
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.telemetry_tracks[1].trim_start, 10);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.telemetry_tracks[1].trim_end, 40);
    update_dispatch(s, Message::Undo{});
    EXPECT_FALSE(s.document.track_manager.entries[1].trim);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.telemetry_tracks[1].trim_end, 60);
    update_dispatch(s, Message::Redo{});
    const auto stored = project::conversions::project_track_from_entry(s.document.track_manager.entries[1], 1);
    ASSERT_TRUE(stored.trim);
    EXPECT_DOUBLE_EQ(stored.trim->in_point, 10);
    EXPECT_DOUBLE_EQ(stored.trim->out_point, 40);
}

TEST_F(Offsets, SelectingATrackRowMakesItPrimaryAndTheInspectorsTarget) {
    send(s, T::ToggleClipSelection{id(0)});
    send(s, T::SelectTelemetryTrack{other()});
    EXPECT_EQ(s.document.track_manager.primary_track_id, other());
    // The rows mark the selected track and the active one, which the selection leaves as it was.
    EXPECT_EQ(s.document.track_manager.active_track_id, s.document.track_manager.entries[0].id);
    EXPECT_TRUE(s.editor.timeline_canvas.telemetry_tracks[0].selected);
    EXPECT_TRUE(s.editor.timeline_canvas.telemetry_tracks[1].selected);
    EXPECT_TRUE(s.editor.timeline_canvas.selection.clips.empty());
    EXPECT_EQ(s.editor.selected_telemetry_track, other());
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 0u);
}

}  // namespace
}  // namespace corvanta::app
