// One drag is one undo step; undo keeps the user's range; the window's layers and readouts.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/handlers/canvas_interaction.h"
#include "app/handlers/notices.h"
#include "app/handlers/refresh.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/undo.h"
#include "app/handlers/video_import.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "app/views/editor_views.h"
#include "app/views/look/button_style.h"
#include "common/import_ride.h"
#include "editor_fixtures.h"
#include "ui/testing/harness.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

TEST(UndoEdits, ThirtyMovesOfOneDragAreOneStep) {
    AppState s = editor_state();
    corvanta::testing::import_ride(s, make_gpx("drag.gpx", 30));
    update_dispatch(s, Message::ToggleLayoutEditing{});
    const auto id = s.document.overlay.layout.elements.front().id;
    const auto start = s.document.overlay.layout.elements.front().position;
    const std::size_t before = s.lifecycle.undo_manager.undo_depth();
    for (int i = 0; i < 30; ++i) update_dispatch(s, Message::Canvas{CanvasMessage::MoveOverlay{id, 0.01f * i, 0.5f}});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), before + 1);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Move Overlay");
    update_dispatch(s, Message::Undo{});
    EXPECT_EQ(s.document.overlay.layout.elements.front().position, start);
    // A new gesture after another message is a step of its own.
    update_dispatch(s, Message::Canvas{CanvasMessage::MoveOverlay{id, 0.2f, 0.2f}});
    update_dispatch(s, Message::Noop{});
    update_dispatch(s, Message::Playback{PlaybackMessage::SetInPoint{}});
    // The In point already stands at the playhead: that command is no step, and the move before
    // it keeps its own.
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), before + 1);
    update_dispatch(s, Message::Canvas{CanvasMessage::MoveOverlay{id, 0.3f, 0.3f}});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Move Overlay");
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), before + 2);
}

TEST(UndoEdits, UndoKeepsTheUsersRangeWithinTheRestoredTimeline) {
    AppState s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{make_clip("u1.mp4", 1), make_clip("u2.mp4", 1)});
    handlers::set_in_out(s, 4, 16);
    handlers::undo::push_undo_snapshot(s, "Move Clip");
    s.document.timeline.clips.pop_back();  // the edit shortens the timeline to 10 s
    handlers::undo::undo(s);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.export_start, 4);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.export_end, 16);
    handlers::undo::redo(s);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.export_start, 4);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.export_end, 10);  // limited to what the timeline still covers
}

TEST(UndoEdits, SnapshotsShareUnchangedTracks) {
    AppState s = editor_state();
    corvanta::testing::import_ride(s, make_gpx("share.gpx", 600));
    for (int i = 0; i < 51; ++i) handlers::undo::push_undo_snapshot(s, i == 50 ? "Change Style" : "Edit");
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 50u);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Change Style");
    const auto shared = s.lifecycle.undo_tracks_cache;
    ASSERT_TRUE(shared);
    handlers::undo::push_undo_snapshot(s, "Edit");
    EXPECT_EQ(s.lifecycle.undo_tracks_cache, shared);  // unchanged tracks: one copy for every snapshot
    handlers::telemetry::nudge_offset(s, 1.0);
    handlers::undo::push_undo_snapshot(s, "Edit");
    EXPECT_NE(s.lifecycle.undo_tracks_cache, shared);  // changed tracks get a copy of their own
    handlers::undo::undo(s);
    EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, 1.0);
    handlers::undo::undo(s);
    EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, 0.0);
}

// Undo and Redo copy the tracks back only when they differ, reuse released copies, and redraw the
// route only when the track it is drawn from changed.
TEST(UndoEdits, RestoresTracksExactlyAndRebuildsTheRouteOnlyForAnotherTrack) {
    AppState s = editor_state();
    corvanta::testing::import_ride(s, make_gpx("route_a.gpx", 300));
    ASSERT_TRUE(s.overlay_canvas.route_series);
    const auto route_points = s.overlay_canvas.route_series->points.size();
    const auto points = s.document.track_manager.entries[0].track.points;
    for (int round = 0; round < 3; ++round) {  // later rounds copy into released copies
        SCOPED_TRACE(round);
        handlers::telemetry::nudge_offset(s, 2.0);  // records its own undo step
        const auto drawn = s.overlay_canvas.route_series;
        handlers::undo::undo(s);
        EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, 2.0 * round);
        EXPECT_EQ(s.overlay_canvas.route_series, drawn);  // an offset does not move the route
        handlers::undo::redo(s);
        EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, 2.0 * (round + 1));
        EXPECT_EQ(s.document.track_manager.entries[0].track.points, points);
    }
    // Walking the whole history back and forth: the live tracks move onto the other stack at
    // every step, so each restored state must still hold every point.
    for (int back = 3; back-- > 0;) {
        handlers::undo::undo(s);
        EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, 2.0 * back);
        EXPECT_EQ(s.document.track_manager.entries[0].track.points, points);
    }
    for (int forward = 1; forward <= 3; ++forward) {
        handlers::undo::redo(s);
        EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, 2.0 * forward);
        EXPECT_EQ(s.document.track_manager.entries[0].track.points, points);
    }

    // An import that replaced the track comes back with its own route.
    corvanta::testing::import_ride(s, make_gpx("route_b.gpx", 120));
    const auto route_b = s.overlay_canvas.route_series;
    handlers::undo::undo(s);
    EXPECT_EQ(s.document.track_manager.entries[0].track.points.size(), 300u);
    ASSERT_TRUE(s.overlay_canvas.route_series);
    EXPECT_NE(s.overlay_canvas.route_series, route_b);
    EXPECT_EQ(s.overlay_canvas.route_series->points.size(), route_points);
}

TEST(Views, WelcomeScreenWithoutRecentProjects) {
    AppState s = editor_state();
    s.preferences.recent_projects.push_back({test_home() / "gone.cvproj", "gone", {}});
    ui::testing::ViewHarness h(views::view_root(s));
    for (const char* text : {"Open Video", "Import Telemetry", "Open Project", "Import from Strava", "No recent projects"})
        EXPECT_TRUE(h.exists(text)) << text;
    EXPECT_FALSE(h.exists("gone"));
    auto sent = h.click<Message>("card.Open Video");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(holds<Message::OpenVideoDialog>(sent[0]));
}

TEST(Views, WelcomeCardsOutlineOpenVideoInTheAccentAndRecentRowsAreSmaller) {
    AppState s = editor_state();
    const auto kept = test_home() / "kept.cvproj";
    s.preferences.recent_projects.push_back({kept, "kept", {}});
    s.shell.existing_recent_projects.insert(kept);
    ui::testing::ViewHarness h(views::view_root(s));
    const auto border = [&](std::string_view id) {
        const ui::Node* b = h.find(id);
        EXPECT_NE(b, nullptr) << id;
        return b ? b->button_style(ui::Theme{}, ui::Status::Active).border : ui::Border{};
    };
    EXPECT_EQ(border("card.Open Video").color, views::button_style::ACCENT);
    for (const char* id : {"card.Import Telemetry", "card.Open Project", "card.Import from Strava"}) {
        EXPECT_EQ(border(id).color, views::button_style::BORDER_SUBTLE) << id;
        EXPECT_EQ(border(id).radius.corners[0], 8) << id;
    }
    const ui::Node* name = h.find("kept");
    ASSERT_NE(name, nullptr);
    const ui::Node* row = ui::find_ancestor(h.root(), name, [](const ui::Node& n) { return bool(n.button_style); });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->button_style(ui::Theme{}, ui::Status::Active).border.radius.corners[0], 6);
}

TEST(Views, EditorReadoutsQuestionAndToast) {
    AppState s = editor_state();
    s.editor.tour_manager.mark_completed("editor");  // a running tour sits above every dialog
    video_loading::handle_video_files_selected(s, PathList{make_clip("v1.mp4", 1)});
    s.playhead_time = 65.5;
    s.lifecycle.show_unsaved_dialog = true;
    handlers::notices::set_notice(s, "Saved", NoticeKind::Success);
    ui::testing::ViewHarness h(views::view_root(s));
    EXPECT_TRUE(h.exists("1:05"));
    EXPECT_TRUE(h.exists("0:10"));
    EXPECT_TRUE(h.exists("v1.mp4"));
    EXPECT_TRUE(h.exists("Do you want to save the changes you made to \"Untitled\"?"));
    EXPECT_TRUE(h.exists("toast"));
    auto sent = h.click<Message>("unsaved.dont_save");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(holds<Message::UnsavedDontSave>(sent[0]));
}

}  // namespace
}  // namespace corvanta::app
