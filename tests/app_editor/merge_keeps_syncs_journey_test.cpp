// A merge is no new ride: a clip auto-synced to one of the rides merged keeps its sync, and the
// preview shows the same seconds of the ride before the merge, after it, and after Undo and Redo.
#include <chrono>
#include <gtest/gtest.h>

#include "app/handlers/playback_controls.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/journey_steps.h"
#include "app_editor/kept_preferences.h"
#include "app_editor/menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// The ride's second (from the first ride's start) and height the preview shows `into` seconds into
// the first clip.
std::pair<double, double> shown_at(const AppState& s, double into) {
    const auto& clip = s.document.timeline.clips.at(0);
    const auto p = handlers::playback::telemetry::telemetry_sample_at(s.document, clip.timeline_start + into);
    if (!p || !p->timestamp || !p->elevation_m) return {-1, -1};
    return {std::chrono::duration<double>(p->timestamp->time_since_epoch()).count() - 1'700'000'000.0, *p->elevation_m};
}

TEST(MergeKeepsSyncs, AClipSyncedToAMergedRideShowsTheSameSeconds) {
    const KeptPreferences kept;  // auto-sync and several rides are this journey's
    // Filmed 30 s into the first ride; the second, a phone's, starts 5 s after it.
    const fs::path timed = make_clip("merge_keeps_timed.mp4", 3, "-metadata creation_time=2023-11-14T22:13:50Z");
    ASSERT_FALSE(timed.empty());
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 20;
    FakeZenity zenity;
    JourneyStart start;
    start.preferences = [](preferences::AppPreferences& p) {
        p.ui.auto_sync_on_import = true;
        p.labs.multi_track_telemetry = true;
    };
    JourneyDriver d(journey_editor(opener, start));
    zenity.answer_video(timed);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) {
        return !s.document.timeline.clips.empty() && s.document.clip_metadata.contains(s.document.timeline.clips[0].id);
    }));
    zenity.answer_telemetry(make_gpx("merge_keeps_ride.gpx", 120));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) {
        return !s.document.track_manager.entries.empty() && s.auto_sync.idle() &&
               s.document.clip_sync_status.contains(s.document.timeline.clips[0].id);
    }));
    const auto clip = d.state().document.timeline.clips.at(0);
    ASSERT_NEAR(clip.telemetry_sync_time.value_or(-1), 30.0, 1e-6);
    const auto status = d.state().document.clip_sync_status.at(clip.id);

    zenity.answer_telemetry(make_gpx("merge_keeps_phone.gpx", 150, 5));
    ASSERT_TRUE(d.click("rail_Files"));
    ASSERT_TRUE(d.click("Add Telemetry"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.track_manager.entries.size() == 2; }));
    d.pump();

    const auto expect_as_before = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto& s = d.state();
        const auto& now = s.document.timeline.clips.at(0);
        EXPECT_EQ(now.telemetry_sync_time, clip.telemetry_sync_time);
        EXPECT_EQ(now.telemetry_sync_track_id, clip.telemetry_sync_track_id);
        EXPECT_EQ(now.timeline_start, clip.timeline_start);
        EXPECT_EQ(s.document.clip_sync_status.at(clip.id), status);
        for (const double into : {1.0, 2.5}) {
            const auto [second, height] = shown_at(s, into);
            EXPECT_NEAR(second, 30.0 + into, 1e-3) << into << " s into the clip";
            EXPECT_NEAR(height, 500.0 + 30.0 + into, 1e-3) << into << " s into the clip";
        }
    };
    expect_as_before("beside the second ride");
    ASSERT_TRUE(d.click("Merge Telemetry"));
    d.pump();
    ASSERT_TRUE(d.state().document.tracks_merged);
    expect_as_before("merged");
    ASSERT_TRUE(click_menu(d, "Edit", "Undo " + d.state().lifecycle.undo_manager.undo_label().value_or("")));
    d.pump();
    ASSERT_FALSE(d.state().document.tracks_merged);
    expect_as_before("the merge undone");
    ASSERT_TRUE(click_menu(d, "Edit", "Redo " + d.state().lifecycle.undo_manager.redo_label().value_or("")));
    d.pump();
    ASSERT_TRUE(d.state().document.tracks_merged);
    expect_as_before("redone");
}

}  // namespace
}  // namespace corvanta::app
