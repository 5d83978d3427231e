// A sync-offset nudge or a dragged row on an auto-merged ride is saved: the project keeps the
// tracks as they were before the merge and merges them again on load, so the move must reach
// those tracks too.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/undo.h"
#include "app/handlers/video_loading.h"
#include "app/project_io/apply_project.h"
#include "app/state/editor_view_state.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/menu_driving.h"
#include "common/editor_window.h"
#include "ui/testing/harness.h"
#include "ui/timeline/canvas.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// Clicks the row of the Files tab that shows exactly `text`.
bool click_files_row(Driver& d, const std::string& text) {
    std::vector<ui::Point> at;
    ui::visit(d.runtime().tree(), [&](ui::Node& node) {
        if (node.kind != ui::Kind::Text || node.text.content != text) return true;
        // A name cut to its row carries a tip with the whole name; the row is pressed, not the tip.
        if (&ui::testing::pressed_node(d.runtime().tree(), d.runtime().widgets(), node) != &node) return true;
        const auto chain = ui::locate(d.runtime().tree(), node.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (!chain.empty() && chain.back().rect.x < 400) at.push_back(chain.back().rect.center());
        return true;
    });
    if (at.size() != 1) return false;
    d.click(at[0]);
    return true;
}

class MergedNudge : public ScriptedPlayersJourney {
protected:
    // An editor with a clip and two rides of one outing, the second two seconds later, each
    // picked in its dialog (a second ride is added from the Files tab with multi-track on).
    void import_clip_and_rides(Driver& d) {
        zenity.answer_video(make_clip("merged.mp4", 1));
        zenity.answer_telemetry(make_gpx("merged.gpx", 120));
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.track_manager.entries.size() == 1; }));
        zenity.answer_telemetry(make_gpx("merged_second.gpx", 120, 2));
        ASSERT_TRUE(d.click("Add Telemetry"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.track_manager.entries.size() == 2; }));
        // The second ride set two seconds later: made the primary ride in its panel row and nudged.
        ASSERT_TRUE(click_files_row(d, d.state().document.track_manager.entries[1].name));
        for (int i = 0; i < 20; ++i) d.key(']');
        ASSERT_TRUE(click_files_row(d, d.state().document.track_manager.entries[0].name));
        const auto& entries = d.state().document.track_manager.entries;
        ASSERT_NEAR(entries[0].offset_seconds, 0.0, 1e-9);
        ASSERT_NEAR(entries[1].offset_seconds, 2.0, 1e-9);
    }

    ui::Application<AppState, Message> application() {
        JourneyStart start;
        start.preferences = [](preferences::AppPreferences& p) { p.labs.multi_track_telemetry = true; };
        return journey_editor(opener, std::move(start));
    }
};

// Drags the body of the timeline's first telemetry row by `pixels` to the right.
void drag_first_track_row(Driver& d, float pixels) {
    ui::Node* widget = d.find("timeline.widget");
    ASSERT_TRUE(widget);
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    ASSERT_FALSE(chain.empty());
    const auto& tc = d.state().editor.timeline_canvas;
    ASSERT_FALSE(tc.telemetry_tracks.empty());
    const auto& row = tc.telemetry_tracks[0];
    const float mid = (tc.x_of(row.offset + row.trim_start) + tc.x_of(row.offset + row.trim_end)) / 2;
    const float x = chain.back().rect.x + std::fmin(mid, tc.x_of(row.offset + row.trim_start) + 60);
    const float y = chain.back().rect.y + tc.bands().T + 20;
    d.move({x, y});
    d.input(ui::PointerPressed{{x, y}, ui::MouseButton::Left});
    for (int i = 1; i <= 6; ++i) d.move({x + pixels * i / 6, y});
    d.input(ui::PointerReleased{{x + pixels, y}, ui::MouseButton::Left});
}

double merged_offset(const AppState& s) {
    for (const auto& e : s.document.track_manager.entries)
        if (e.name == "Merged ride") return e.offset_seconds;
    ADD_FAILURE() << "no merged ride";
    return NAN;
}

TEST_F(MergedNudge, TheNudgedOffsetOfAMergedRideIsSavedAndReopened) {
    JourneyDriver d(application());
    import_clip_and_rides(d);
    ASSERT_TRUE(d.click("Merge Telemetry"));
    ASSERT_TRUE(d.state().document.tracks_merged);
    EXPECT_DOUBLE_EQ(merged_offset(d.state()), 0.0);  // the earlier ride's

    for (int i = 0; i < 3; ++i) d.key(']');
    EXPECT_NEAR(merged_offset(d.state()), 0.3, 1e-9);

    save_as_and_reopen(d, zenity, test_home() / "Merged Nudge.cvproj");
    ASSERT_TRUE(d.state().document.tracks_merged);
    EXPECT_NEAR(merged_offset(d.state()), 0.3, 1e-9);
    // The rides keep their distance: both moved with the merged one.
    ASSERT_TRUE(d.state().document.pre_merge_snapshot);
    const auto& before = d.state().document.pre_merge_snapshot->entries;
    ASSERT_EQ(before.size(), 2u);
    EXPECT_NEAR(before[0].offset_seconds, 0.3, 1e-9);
    EXPECT_NEAR(before[1].offset_seconds, 2.3, 1e-9);
}

// Undo takes the nudge back from the saved tracks too.
TEST_F(MergedNudge, UndoRestoresTheTracksTheSaveWrites) {
    JourneyDriver d(application());
    import_clip_and_rides(d);
    ASSERT_TRUE(d.click("Merge Telemetry"));
    d.key(']');
    ASSERT_NEAR(d.state().document.pre_merge_snapshot->entries.at(0).offset_seconds, 0.1, 1e-9);
    press(d, 'z', true);
    EXPECT_NEAR(merged_offset(d.state()), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(d.state().document.pre_merge_snapshot->entries.at(0).offset_seconds, 0.0);
    EXPECT_DOUBLE_EQ(d.state().document.pre_merge_snapshot->entries.at(1).offset_seconds, 2.0);
}

// The row of the merged ride dragged along the timeline: the move is saved and reopened with the
// rides' distance kept, and one Undo takes the whole drag back from the saved tracks too.
TEST_F(MergedNudge, ADraggedMergedRowIsSavedAndReopened) {
    JourneyDriver d(application());
    import_clip_and_rides(d);
    ASSERT_TRUE(d.click("Merge Telemetry"));
    ASSERT_TRUE(d.state().document.tracks_merged);
    ASSERT_EQ(d.state().editor.timeline_canvas.telemetry_tracks.size(), 1u);
    const float pps = d.state().editor.timeline_canvas.pixels_per_second;
    ASSERT_GT(pps, 0.0f);

    drag_first_track_row(d, 3 * pps);  // three seconds later
    const double moved = merged_offset(d.state());
    EXPECT_NEAR(moved, 3.0, 0.05);
    ASSERT_TRUE(d.state().document.pre_merge_snapshot);
    EXPECT_NEAR(d.state().document.pre_merge_snapshot->entries.at(0).offset_seconds, moved, 1e-9);
    EXPECT_NEAR(d.state().document.pre_merge_snapshot->entries.at(1).offset_seconds, moved + 2.0, 1e-9);

    press(d, 'z', true);
    EXPECT_DOUBLE_EQ(merged_offset(d.state()), 0.0);
    EXPECT_DOUBLE_EQ(d.state().document.pre_merge_snapshot->entries.at(0).offset_seconds, 0.0);
    EXPECT_DOUBLE_EQ(d.state().document.pre_merge_snapshot->entries.at(1).offset_seconds, 2.0);

    press(d, 'z', true, true);
    ASSERT_NEAR(merged_offset(d.state()), moved, 1e-9);
    save_as_and_reopen(d, zenity, test_home() / "Merged Drag.cvproj");
    ASSERT_TRUE(d.state().document.tracks_merged);
    EXPECT_NEAR(merged_offset(d.state()), moved, 1e-9);
    const auto& before = d.state().document.pre_merge_snapshot->entries;
    ASSERT_EQ(before.size(), 2u);
    EXPECT_NEAR(before[0].offset_seconds, moved, 1e-9);
    EXPECT_NEAR(before[1].offset_seconds, moved + 2.0, 1e-9);
}

}  // namespace
}  // namespace corvanta::app
