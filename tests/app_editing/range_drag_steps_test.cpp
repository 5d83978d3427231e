// Dragging the In/Out range is an undo step of its own: the Out handle on the ruler, the clip's edge
// where Out sits on the video row and a telemetry track's trim handle each leave their own step,
// whatever gesture came before, and Edit > Undo takes back only that drag. Driven pointer move by
// pointer move over the laid-out window, the menu bar read and clicked as a user does.
#include <gtest/gtest.h>

#include "app/project_files/save_queue.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/menu_driving.h"
#include "ui/timeline/canvas.h"
#include "ui/timeline/hit_testing.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace tl = ui::timeline;

class RangeDragSteps : public OpenedVideosJourney {
protected:
    // Two one-minute clips: the timeline runs to 2:00 and Out sits there.
    void SetUp() override {
        ScriptedPlayersJourney::SetUp();
        open_videos({make_clip("range_a.mp4", 1), make_clip("range_b.mp4", 1)});
        ASSERT_DOUBLE_EQ(state().document.out_point, 120.0);
    }

    const tl::TimelineCanvas& canvas() const { return state().editor.timeline_canvas; }

    ui::Point at(float x, float y) {
        const auto p = point_in(*d, "timeline.widget", x, y);
        EXPECT_TRUE(p) << "the timeline is not laid out";
        return p.value_or(ui::Point{});
    }
    void drag(ui::Point from, ui::Point to) { drag_pointer(*d, from, to); }

    // The Out handle on the ruler, dragged to `t`.
    void drag_out_on_ruler(double t) { drag(at(canvas().x_of(canvas().export_end), 20), at(canvas().x_of(t), 20)); }
    // The clip's edge where Out sits, on the video row.
    void drag_out_on_clip_edge(double t) { drag(at(canvas().x_of(canvas().export_end), 48), at(canvas().x_of(t), 48)); }

    void drag_second_clip(double by) {
        const double start = state().document.timeline.clips[1].timeline_start;
        drag(at(canvas().x_of(start + 20), 48), at(canvas().x_of(start + 20 + by), 48));
    }

    std::string undo_item() { return shown_text(*d, "edit.undo"); }
    void undo_through_menu() { ASSERT_TRUE(click_menu(*d, "Edit", undo_item())); }
};

TEST_F(RangeDragSteps, AnOutDragAfterAClipDragIsItsOwnTrimVideoStep) {
    // A short move: the timeline's end stays in view.
    drag_second_clip(1.5);
    const double moved_start = state().document.timeline.clips[1].timeline_start;
    ASSERT_NEAR(moved_start, 61.5, 0.3);
    EXPECT_EQ(undo_item(), "Undo Move Clip");
    const double end = state().document.out_point;
    const auto depth = state().lifecycle.undo_manager.undo_depth();

    drag_out_on_ruler(end - 6);
    EXPECT_NEAR(state().document.out_point, end - 6, 0.3);
    EXPECT_EQ(undo_item(), "Undo Trim Video");
    EXPECT_EQ(state().lifecycle.undo_manager.undo_depth(), depth + 1);

    undo_through_menu();
    EXPECT_DOUBLE_EQ(state().document.out_point, end) << "the undo gives back Out";
    EXPECT_DOUBLE_EQ(state().document.timeline.clips[1].timeline_start, moved_start) << "and leaves the clip where it was moved";
    EXPECT_EQ(undo_item(), "Undo Move Clip");
    EXPECT_DOUBLE_EQ(canvas().export_end, end) << "the timeline draws Out where the document has it";
}

TEST_F(RangeDragSteps, TheClipsEdgeAtOutTrimsVideoAndTwoDragsAreTwoSteps) {
    const auto depth = state().lifecycle.undo_manager.undo_depth();
    drag_out_on_clip_edge(114);
    EXPECT_NEAR(state().document.out_point, 114, 0.3);
    EXPECT_DOUBLE_EQ(state().document.timeline.clips[1].timeline_start, 60.0) << "the edge trims, it does not move the clip";
    EXPECT_EQ(undo_item(), "Undo Trim Video");
    const double first = state().document.out_point;

    drag_out_on_ruler(100);
    EXPECT_NEAR(state().document.out_point, 100, 0.3);
    EXPECT_EQ(state().lifecycle.undo_manager.undo_depth(), depth + 2) << "the second drag is a step of its own";

    undo_through_menu();
    EXPECT_DOUBLE_EQ(state().document.out_point, first);
    EXPECT_EQ(undo_item(), "Undo Trim Video");
    undo_through_menu();
    EXPECT_DOUBLE_EQ(state().document.out_point, 120.0);
    EXPECT_EQ(undo_item(), "Undo");

    // Redo brings both back, one at a time.
    ASSERT_TRUE(click_menu(*d, "Edit", "Redo Trim Video"));
    EXPECT_DOUBLE_EQ(state().document.out_point, first);
}

TEST_F(RangeDragSteps, AnUndoBetweenTwoDragsLeavesTheSecondItsStep) {
    drag_out_on_ruler(110);
    undo_through_menu();
    ASSERT_DOUBLE_EQ(state().document.out_point, 120.0);
    drag_out_on_ruler(105);
    EXPECT_NEAR(state().document.out_point, 105, 0.3);
    EXPECT_EQ(undo_item(), "Undo Trim Video");
    undo_through_menu();
    EXPECT_DOUBLE_EQ(state().document.out_point, 120.0);
}

// Out pushed past the timeline's end moves nothing: no step, and the redo stays.
TEST_F(RangeDragSteps, AnOutDragPastTheEndRecordsNothing) {
    drag_out_on_ruler(110);
    undo_through_menu();
    ASSERT_EQ(shown_text(*d, "edit.redo"), "Redo Trim Video");
    drag_out_on_ruler(121.5);
    EXPECT_DOUBLE_EQ(state().document.out_point, 120.0);
    EXPECT_EQ(undo_item(), "Undo");
    EXPECT_EQ(shown_text(*d, "edit.redo"), "Redo Trim Video");
}

TEST_F(RangeDragSteps, ATrackTrimAfterAnOutDragIsATrimTrackStep) {
    zenity.answer_telemetry(make_gpx("range_ride.gpx", 150));
    ASSERT_TRUE(click_menu(*d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(*d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    d->advance(100ms, 10ms);
    ASSERT_EQ(canvas().telemetry_tracks.size(), 1u);
    // The whole ride in view: it runs past the clips' end.
    ASSERT_TRUE(d->click("zoom.fit"));

    drag_out_on_ruler(110);
    ASSERT_EQ(undo_item(), "Undo Trim Video");

    // The track's end handle, found where the widget's own hit test finds it.
    const auto& row = canvas().telemetry_tracks[0];
    const float x_end = canvas().x_of(row.offset + row.trim_end);
    std::optional<float> y;
    for (float probe = 60; probe < 400 && !y; probe += 1)
        if (auto h = tl::hit::track_trim_handle(canvas(), x_end - 2, probe); h && h->side == tl::Side::End) y = probe;
    ASSERT_TRUE(y);
    const double trim_end = row.trim_end;
    drag(at(x_end - 2, *y), at(canvas().x_of(row.offset + trim_end - 20), *y));
    ASSERT_NEAR(canvas().telemetry_tracks[0].trim_end, trim_end - 20, 1.0);
    EXPECT_EQ(undo_item(), "Undo Trim Track");

    undo_through_menu();
    EXPECT_DOUBLE_EQ(canvas().telemetry_tracks[0].trim_end, trim_end) << "the timeline's row shows the track's trim again";
    EXPECT_NEAR(state().document.out_point, 110, 0.3) << "the Out drag before it stays";
    EXPECT_EQ(undo_item(), "Undo Trim Video");
}

// A ride alone, its telemetry nudged later than the timeline's start and saved: an edit undone
// brings back the saved project, whose In/Out spans the whole timeline, so it is saved again.
TEST_F(ScriptedPlayersJourney, UndoingBackToTheSaveOfANudgedRideLeavesItSaved) {
    zenity.answer_telemetry(make_gpx("range_ride_only.gpx", 150));
    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    ASSERT_TRUE(d.click("Import Telemetry"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
    for (int i = 0; i < 3; ++i) press(d, ']');
    ASSERT_GT(d.state().document.track_manager.entries.at(0).offset_seconds, 0.2);
    const fs::path file = test_home() / "Nudged Ride.cvproj";
    zenity.answer_save(file);
    press(d, 's', true);
    ASSERT_TRUE(run_until(d, [&](const AppState& s) {
        return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes && !project_io::save_queue().busy_for(&s);
    }));

    press(d, 'o');  // an Out point at the playhead
    ASSERT_TRUE(d.state().lifecycle.has_unsaved_changes);
    ASSERT_TRUE(click_menu(d, "Edit", "Undo Set Out Point"));
    EXPECT_FALSE(d.state().lifecycle.has_unsaved_changes)
        << "In " << d.state().document.in_point << " Out " << d.state().document.out_point << " of "
        << d.state().editor.timeline_canvas.video_duration;
}

}  // namespace
}  // namespace corvanta::app
