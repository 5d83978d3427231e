// The sync-offset nudges move the telemetry track that the preview, the export and the saved
// project read: the [ ] keys of the running editor, the inspector's buttons, undo and a reopen.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/handlers/offset_nudge.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/undo.h"
#include "app/handlers/video_loading.h"
#include "app/project_io/apply_project.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/views/inspector/video_clip_inspector.h"
#include "app/state/auto_sync_runs.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "common/editor_window.h"
#include "common/import_ride.h"
#include "ui/testing/harness.h"
#include "ui/timeline/canvas.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class OffsetNudges : public ScriptedPlayersJourney {};

// A click on the timeline's ruler, as a user puts the playhead somewhere.
void go_to(Driver& d, double t) {
    ui::Node* widget = d.find("timeline.widget");
    ASSERT_TRUE(widget);
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    ASSERT_FALSE(chain.empty());
    const auto& tc = d.state().editor.timeline_canvas;
    const ui::Point at{
        chain.back().rect.x + ui::timeline::content_origin + static_cast<float>((t - tc.scroll_offset) * tc.pixels_per_second),
        chain.back().rect.y + 10};
    d.click(at);
}

std::string text_of(Driver& d, std::string_view id) {
    const ui::Node* n = d.find(id);
    return n ? n->text.content : std::string("<none>");
}

double elevation_shown(const Driver& d) {
    const auto& sample = d.state().overlay_canvas.current_sample;
    return sample && sample->elevation_m ? *sample->elevation_m : -1.0;
}

// The ride climbs 1 m every second, so the elevation readout tells which ride second it shows.
TEST_F(OffsetNudges, BracketKeysShiftTheRideUnderThePlayheadAndTheShiftIsSavedAndReopened) {
    zenity.answer_video(make_clip("nudge.mp4", 1));
    zenity.answer_telemetry(make_gpx("nudge.gpx", 120));
    JourneyDriver d(journey_editor(opener));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
    ASSERT_DOUBLE_EQ(d.state().document.track_manager.entries[0].offset_seconds, 0.0);

    go_to(d, 20);
    const double at = d.state().playhead_time;
    ASSERT_NEAR(at, 20.0, 0.5);
    const double before = elevation_shown(d);
    EXPECT_NEAR(before, 500.0 + at, 1e-6);
    const std::size_t depth = d.state().lifecycle.undo_manager.undo_depth();

    for (int i = 0; i < 5; ++i) d.key(']');
    EXPECT_NEAR(d.state().document.track_manager.entries[0].offset_seconds, 0.5, 1e-9);
    // At 20 s the preview now shows the ride half a second earlier.
    EXPECT_NEAR(elevation_shown(d), before - 0.5, 1e-6);
    EXPECT_EQ(text_of(d, "timeline.offset"), "+0.5s");
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth + 5);  // one step per press
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_label(), "Nudge Offset");

    d.key('[');
    EXPECT_NEAR(d.state().document.track_manager.entries[0].offset_seconds, 0.4, 1e-9);
    press(d, 'z', true);
    EXPECT_NEAR(d.state().document.track_manager.entries[0].offset_seconds, 0.5, 1e-9);

    save_as_and_reopen(d, zenity, test_home() / "Nudged Ride.cvproj");
    ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
    EXPECT_NEAR(d.state().document.track_manager.entries[0].offset_seconds, 0.5, 1e-9);

    go_to(d, 20);
    EXPECT_NEAR(elevation_shown(d), 500.0 + d.state().playhead_time - 0.5, 1e-6);
}

// A clip placed by its recording time and nudged: the nudge takes In along to the clip's new start,
// so In and Out still hold all the video. Clips placed again keep it so: the clip put back by
// "Auto Sync This Clip", or an earlier recording added in front of it on the ride, is in the export
// whole, and the header shows no narrower range.
enum class ThenPlaced { ByAutoSyncThisClip, ByAnEarlierClipAdded };

class NudgedClipRange : public ScriptedPlayersJourney, public ::testing::WithParamInterface<ThenPlaced> {};

TEST_P(NudgedClipRange, InAndOutStillHoldAllTheVideoWhenTheClipsArePlacedAgain) {
    // The ride starts at 22:13:20Z; the clip was recorded 100 s into it, the earlier one a minute before.
    const fs::path late = make_clip("range_late.mp4", 4, "-metadata creation_time=2023-11-14T22:15:00Z");
    const fs::path early = make_clip("range_early.mp4", 4, "-metadata creation_time=2023-11-14T22:14:00Z");
    ASSERT_FALSE(late.empty());
    ASSERT_FALSE(early.empty());
    zenity.answer_video(late);
    zenity.answer_telemetry(make_gpx("range_ride.gpx", 600));
    JourneyStart start;
    start.preferences = [](preferences::AppPreferences& p) { p.ui.auto_sync_on_import = true; };
    JourneyDriver d(journey_editor(opener, start));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) {
        return !s.document.track_manager.entries.empty() && s.auto_sync.idle() &&
               s.document.timeline.clips[0].telemetry_sync_time;
    }));
    ASSERT_NEAR(d.state().document.timeline.clips[0].timeline_start, 100.0, 1e-6);
    const ClipId id = d.state().document.timeline.clips[0].id;

    const auto bar = clip_bar_point(d, 0);
    ASSERT_TRUE(bar);
    d.click(*bar);
    d.pump();
    ASSERT_TRUE(d.click("+1s"));
    d.pump();
    ASSERT_NEAR(d.state().find_clip(id)->timeline_start, 101.0, 1e-6);
    EXPECT_NEAR(d.state().document.in_point, 101.0, 1e-6);  // In went along with the clip
    EXPECT_NEAR(d.state().document.out_point, d.state().find_clip(id)->end(), 1e-6);

    switch (GetParam()) {
        case ThenPlaced::ByAutoSyncThisClip: {
            const auto moved = clip_bar_point(d, 0);
            ASSERT_TRUE(moved);
            d.click(*moved, ui::MouseButton::Right);
            ASSERT_TRUE(d.click("Auto Sync This Clip"));
            ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.auto_sync.idle() && s.editor.status_notice; }));
            ASSERT_NEAR(d.state().find_clip(id)->timeline_start, 100.0, 1e-6);
            break;
        }
        case ThenPlaced::ByAnEarlierClipAdded:
            zenity.answer_video(early);
            ASSERT_TRUE(d.click("+ Add Clip"));
            ASSERT_TRUE(run_until(d, [](const AppState& s) {
                return s.document.timeline.clips.size() == 2 && s.auto_sync.idle() &&
                       s.document.timeline.clips[0].telemetry_sync_time;
            }));
            // Placed by the nudged clip's camera clock: 60 s before it.
            ASSERT_NEAR(d.state().document.timeline.clips[0].timeline_start, 41.0, 1e-6);
            break;
    }
    d.pump();
    const auto& doc = d.state().document;
    for (const auto& clip : doc.timeline.clips) {
        EXPECT_LE(doc.in_point, clip.timeline_start + 1e-6) << clip.filename << " starts before In";
        EXPECT_GE(doc.out_point, clip.end() - 1e-6) << clip.filename << " ends after Out";
    }
    EXPECT_FALSE(d.find("header.range")) << "the header shows a range narrower than the video";
}

INSTANTIATE_TEST_SUITE_P(ThenPlaced, NudgedClipRange,
                         ::testing::Values(ThenPlaced::ByAutoSyncThisClip, ThenPlaced::ByAnEarlierClipAdded),
                         [](const auto& info) {
                             return info.param == ThenPlaced::ByAutoSyncThisClip ? "ByAutoSyncThisClip"
                                                                                 : "ByAnEarlierClipAdded";
                         });

// Two tracks: the nudge moves the selected one, else the primary, else the first; the project
// offset follows only the primary.
TEST(OffsetNudgeTarget, SelectedThenPrimaryThenFirstTrack) {
    enum Pick { None, First, Second, Gone };
    struct Case {
        const char* name;
        Pick selected, primary;
        bool moves_first, moves_project_offset;
    };
    const Case cases[] = {
        {"nothing chosen", None, None, true, true},
        {"primary second", None, Second, false, true},
        {"selected second, primary first", Second, First, false, false},
        {"selected track gone, primary second", Gone, Second, false, true},
    };
    for (const auto& c : cases) {
        auto s = editor_state();
        video_loading::handle_video_files_selected(s, PathList{make_clip("two.mp4", 1)});
        corvanta::testing::import_ride(s, make_gpx("two_a.gpx", 60));
        auto copy = s.document.track_manager.entries.at(0);
        copy.id = telemetry::TelemetryTrackId::new_v4();
        s.document.track_manager.entries.push_back(std::move(copy));
        const auto id_of = [&](Pick p) -> std::optional<telemetry::TelemetryTrackId> {
            if (p == First) return s.document.track_manager.entries[0].id;
            if (p == Second) return s.document.track_manager.entries[1].id;
            if (p == Gone) return telemetry::TelemetryTrackId::new_v4();
            return std::nullopt;
        };
        s.editor.selected_telemetry_track = id_of(c.selected);
        s.document.track_manager.primary_track_id = id_of(c.primary);
        handlers::telemetry::nudge_offset(s, 0.1);
        const double a = s.document.track_manager.entries[0].offset_seconds,
                     b = s.document.track_manager.entries[1].offset_seconds;
        EXPECT_NEAR(c.moves_first ? a : b, 0.1, 1e-12) << c.name;
        EXPECT_DOUBLE_EQ(c.moves_first ? b : a, 0.0) << c.name;
        EXPECT_NEAR(s.document.telemetry_offset, c.moves_project_offset ? 0.1 : 0.0, 1e-12) << c.name;
    }
}

// A nudge adds to the track's own offset, also when it differs from the project offset (a track
// row dragged, or a project saved that way).
TEST(OffsetNudgeTarget, AddsToTheTracksOwnOffset) {
    auto s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{make_clip("own.mp4", 1)});
    corvanta::testing::import_ride(s, make_gpx("own.gpx", 60));
    s.document.track_manager.entries[0].offset_seconds = 3.0;
    s.document.telemetry_offset = 0.0;
    handlers::telemetry::nudge_offset(s, -1.0);
    EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, 2.0);
    EXPECT_DOUBLE_EQ(s.document.telemetry_offset, 2.0);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.telemetry_tracks.at(0).offset, 2.0);
    handlers::telemetry::nudge_offset(s, NAN);  // never stored
    EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, 2.0);
}

TEST(OffsetNudgeInspector, WithTracksTheButtonsNudgeTheTrackOffset) {
    auto s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{make_clip("insp.mp4", 1)});
    corvanta::testing::import_ride(s, make_gpx("insp.gpx", 60));
    s.document.track_manager.entries[0].offset_seconds = 1.5;
    s.document.telemetry_offset = 0.0;  // stale project offset: not what the row shows
    ui::testing::ViewHarness h(views::inspector::video_clip_inspector(s, s.document.timeline.clips[0].id), {320, 1600});
    EXPECT_TRUE(h.exists("Telemetry Offset"));
    EXPECT_TRUE(h.exists("+1.5s"));
    const std::pair<const char*, double> buttons[] = {
        {"-1s", -1.0}, {"-0.1s", -0.1}, {"+0.1s", 0.1}, {"+1s", 1.0}, {"Reset to 0", -1.5}};
    for (const auto& [button, delta] : buttons) {
        std::optional<double> sent;
        for (const auto& m : h.click<Message>(button))
            if (const auto* n = get_if<Message::NudgeOffset>(&m)) sent = n->seconds;
        ASSERT_TRUE(sent) << button;
        EXPECT_DOUBLE_EQ(*sent, delta) << button;
    }
}

// A ride imported over a nudged one starts unshifted and is the one the file names; undoing the
// import brings back the nudged ride with its offset and its name.
TEST(ReplacedRide, KeepsNothingOfTheRideBeforeAndUndoBringsThatRideBack) {
    auto s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{make_clip("replaced.mp4", 1)});
    const fs::path first = make_gpx("replaced_a.gpx", 60), second = make_gpx("replaced_b.gpx", 90);
    corvanta::testing::import_ride(s, first);
    handlers::telemetry::nudge_offset(s, -1.0);
    ASSERT_DOUBLE_EQ(s.document.telemetry_offset, -1.0);

    corvanta::testing::import_ride(s, second);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, 0.0);
    EXPECT_DOUBLE_EQ(s.document.telemetry_offset, 0.0);  // the preview's and the export's offset
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.telemetry_offset, 0.0);
    auto saved = project_io::build_project(s);
    ASSERT_TRUE(saved.telemetry);
    EXPECT_EQ(saved.telemetry->file_path, second);
    EXPECT_DOUBLE_EQ(saved.telemetry->offset_seconds, 0.0);

    handlers::undo::undo(s);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, -1.0);
    EXPECT_DOUBLE_EQ(s.document.telemetry_offset, -1.0);
    ASSERT_TRUE(s.document.telemetry_track);
    EXPECT_EQ(s.document.telemetry_track->points.size(), 60u);
    saved = project_io::build_project(s);
    ASSERT_TRUE(saved.telemetry);
    EXPECT_EQ(saved.telemetry->file_path, first);
}

// A clip with a sync time of its own, selected: the nudge moves its place on the ride instead.
TEST(OffsetNudgeClipSync, MovesTheSelectedSyncedClipNotTheTrack) {
    auto s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{make_clip("sync.mp4", 1)});
    corvanta::testing::import_ride(s, make_gpx("sync.gpx", 60));
    auto& clip = s.document.timeline.clips[0];
    clip.telemetry_sync_time = 0.05;
    s.editor.selected_clip = SelectedClip{SelectedClip::Kind::Video, clip.id};
    handlers::telemetry::nudge_offset(s, 1.0);
    EXPECT_DOUBLE_EQ(*s.document.timeline.clips[0].telemetry_sync_time, 1.05);
    EXPECT_DOUBLE_EQ(s.document.timeline.clips[0].timeline_start, 1.05);
    EXPECT_DOUBLE_EQ(s.document.track_manager.entries[0].offset_seconds, 0.0);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Nudge clip sync");
    handlers::telemetry::nudge_offset(s, -5.0);  // not before the ride's start
    EXPECT_DOUBLE_EQ(*s.document.timeline.clips[0].telemetry_sync_time, 0.0);
    handlers::undo::undo(s);
    EXPECT_DOUBLE_EQ(*s.document.timeline.clips[0].telemetry_sync_time, 1.05);
}

}  // namespace
}  // namespace corvanta::app
