// The editor loop end to end through the real runtime, as the program boots it: the file dialogs
// answered by a stand-in zenity, keys through the installed menu bar, overlays dragged on the
// preview, and the preview player scripted.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "common/recording_analytics.h"
#include "editor_gestures.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class EditorFlow : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;

    void SetUp() override {
        // Reopening a project opens its clips through the project's own opener.
        script_project_players(opener);
    }
    void TearDown() override { restore_project_players(); }

    // `analytics` receives the events.
    ui::Application<AppState, Message> application(std::shared_ptr<AnalyticsClient> analytics = nullptr) {
        return menu_application(opener, [analytics](AppState& s) { s.export_session.analytics = analytics; });
    }

    // Open Video and File > Import Telemetry..., each answered by the stand-in.
    void open_clip_and_ride(Driver& d, const fs::path& clip, const fs::path& ride) {
        zenity.answer_video(clip);
        zenity.answer_telemetry(ride);
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(
            run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    }
};

const compositor::layout::OverlayElement* element_by_id(const AppState& s, const compositor::layout::ElementId& id) {
    for (const auto& e : s.document.overlay.layout.elements)
        if (e.id == id) return &e;
    return nullptr;
}

std::optional<compositor::layout::ElementId> element_of_kind(const AppState& s, compositor::layout::OverlayType kind) {
    for (const auto& e : s.document.overlay.layout.elements)
        if (e.overlay_type == kind) return e.id;
    return std::nullopt;
}

TEST_F(EditorFlow, OpenImportSaveNewAndReopenFromTheRecentList) {
    const fs::path clip = make_clip("flow.mp4", 1);
    ASSERT_FALSE(clip.empty());
    JourneyDriver d(application());
    zenity.answer_video(clip);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
    ASSERT_EQ(d.state().document.timeline.clips.size(), 1u);
    EXPECT_EQ(d.state().document.active_clip, d.state().document.timeline.clips[0].id);
    EXPECT_EQ(d.state().screen, Screen::Editor);
    // The timeline shows the whole clip at once, before any pointer event reaches it.
    const auto& tc = d.state().editor.timeline_canvas;
    EXPECT_FALSE(tc.fit_request_);
    EXPECT_GT(tc.pixels_per_second, 10.0f);  // not the 10 px/s it starts with

    zenity.answer_telemetry(make_gpx("flow.gpx", 90));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(
        run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));  // parsed off the UI thread
    ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
    EXPECT_TRUE(d.state().document.track_manager.primary_track_id);

    // Move one overlay so the saved layout differs from the default.
    ASSERT_TRUE(start_layout_editing(d));
    const auto id = element_of_kind(d.state(), compositor::layout::OverlayType::SpeedGauge);
    ASSERT_TRUE(id);
    const auto start = element_by_id(d.state(), *id)->position;
    ASSERT_TRUE(drag_overlay(d, *id, 60, 40));
    ASSERT_TRUE(d.click("Done editing"));
    const auto moved_to = element_by_id(d.state(), *id)->position;
    ASSERT_NE(moved_to, start);

    const fs::path file = test_home() / "Flow Ride.cvproj";
    fs::remove(file);
    zenity.answer_save(file);
    ASSERT_TRUE(click_menu(d, "File", "Save As..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.lifecycle.has_unsaved_changes; }));  // written on a worker
    ASSERT_TRUE(fs::exists(file));

    ASSERT_TRUE(click_menu(d, "File", "New Project"));
    EXPECT_EQ(d.state().screen, Screen::Welcome);
    EXPECT_TRUE(d.state().document.timeline.clips.empty());
    EXPECT_TRUE(d.state().document.track_manager.entries.empty());
    ASSERT_FALSE(d.state().preferences.recent_projects.empty());
    EXPECT_EQ(d.state().preferences.recent_projects.front().path, file);

    ASSERT_TRUE(d.click("Flow Ride"));  // the welcome screen's recent list
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return s.screen == Screen::Editor; }, 5s));
    const AppState& s = d.state();
    ASSERT_EQ(s.document.timeline.clips.size(), 1u);
    EXPECT_EQ(s.document.timeline.clips[0].path, clip);
    EXPECT_EQ(s.document.active_clip, s.document.timeline.clips[0].id);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    const auto* moved = element_by_id(s, *id);
    ASSERT_TRUE(moved);
    EXPECT_FLOAT_EQ(moved->position.x, moved_to.x);
    EXPECT_FLOAT_EQ(moved->position.y, moved_to.y);
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);
    EXPECT_EQ(window_title(s), "Flow Ride \u2014 flow.mp4 \u2014 Corvanta");
}

// The preview's editing layer turns one drag, however many moves it has, into one undo step;
// Ctrl+Z through the menu bar takes it back.
TEST_F(EditorFlow, DraggingAnOverlayOnThePreviewMovesItAsOneUndoStep) {
    JourneyDriver d(application());
    open_clip_and_ride(d, make_clip("canvas_drag.mp4", 1), make_gpx("canvas_drag.gpx", 30));
    ASSERT_TRUE(start_layout_editing(d));
    const auto id = element_of_kind(d.state(), compositor::layout::OverlayType::SpeedGauge);
    ASSERT_TRUE(id);
    const auto start = element_by_id(d.state(), *id)->position;
    const auto grab = overlay_centre(d, *id);
    ASSERT_TRUE(grab);
    const std::size_t depth = d.state().lifecycle.undo_manager.undo_depth();

    d.input(ui::PointerMoved{*grab});
    d.input(ui::PointerPressed{*grab, ui::MouseButton::Left});
    EXPECT_EQ(d.state().editor.selected_overlay, *id);
    d.input(ui::PointerMoved{{grab->x + 4, grab->y + 2}});
    const auto after_first = element_by_id(d.state(), *id)->position;
    for (int i = 2; i <= 30; ++i) d.input(ui::PointerMoved{{grab->x + 4.0f * i, grab->y + 2.0f * i}});
    d.input(ui::PointerReleased{{grab->x + 120, grab->y + 60}, ui::MouseButton::Left});

    const auto moved = element_by_id(d.state(), *id)->position;
    EXPECT_NE(moved, start);
    EXPECT_GT(moved.x, after_first.x);  // the last move is where it stays
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth + 1);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_label(), "Move Overlay");
    EXPECT_TRUE(d.state().lifecycle.has_unsaved_changes);

    press(d, 'z', true);
    EXPECT_EQ(element_by_id(d.state(), *id)->position, start);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth);
}

// The whole loop in one run: open, import, play, pause, scrub, edit and undo, save, the close
// question, then a fresh start that reopens the project from the welcome screen's recent list.
TEST_F(EditorFlow, PlayScrubEditSaveCloseAndReopenFromTheRecentList) {
    auto events = std::make_shared<corvanta::testing::RecordingAnalytics>();
    const fs::path clip = make_clip("loop.mp4", 1);
    ASSERT_FALSE(clip.empty());
    const fs::path file = test_home() / "Loop Ride.cvproj";
    fs::remove(file);
    compositor::layout::ElementId id;
    compositor::layout::NormalizedPosition kept{};
    {
        JourneyDriver d(application(events));
        open_clip_and_ride(d, clip, make_gpx("loop.gpx", 60));
        ASSERT_TRUE(d.state().playback.player);
        // The scripted player stands in for the video library's clock.
        auto& player = testing::scripted(const_cast<VideoPlayer&>(*d.state().playback.player));

        ASSERT_TRUE(d.click("transport.play"));  // the header's play button
        EXPECT_EQ(d.state().playback.state, PlaybackState::Playing);
        player.pos = 2.0;
        d.advance(50ms, 10ms);  // the playback tick reads the player's clock
        EXPECT_DOUBLE_EQ(d.state().playhead_time, 2.0);
        ASSERT_TRUE(d.state().overlay_canvas.current_sample);
        const auto distance_at_2s = d.state().overlay_canvas.current_sample->distance_m;
        ASSERT_TRUE(d.click("transport.play"));
        EXPECT_EQ(d.state().playback.state, PlaybackState::Paused);

        const auto at = ruler_point(d, 6.5);
        ASSERT_TRUE(at);
        d.click(*at);
        d.advance(50ms, 10ms);
        EXPECT_DOUBLE_EQ(d.state().playhead_time, 6.5);
        EXPECT_DOUBLE_EQ(player.pos, 6.5);
        ASSERT_TRUE(d.state().overlay_canvas.current_sample);
        EXPECT_NE(d.state().overlay_canvas.current_sample->distance_m, distance_at_2s);  // readouts followed

        ASSERT_TRUE(start_layout_editing(d));
        const auto gauge = element_of_kind(d.state(), compositor::layout::OverlayType::SpeedGauge);
        ASSERT_TRUE(gauge);
        id = *gauge;
        const auto start = element_by_id(d.state(), id)->position;
        ASSERT_TRUE(drag_overlay(d, id, -50, -30));
        const auto first = element_by_id(d.state(), id)->position;
        ASSERT_NE(first, start);
        ASSERT_TRUE(drag_overlay(d, id, -20, 40));
        ASSERT_NE(element_by_id(d.state(), id)->position, first);
        // One press of Ctrl+Z is one step back, through the menu bar's accelerator or the key map, not both.
        press(d, 'z', true);
        EXPECT_EQ(element_by_id(d.state(), id)->position, first);
        press(d, 'z', true);
        EXPECT_EQ(element_by_id(d.state(), id)->position, start);
        ASSERT_TRUE(drag_overlay(d, id, 40, 30));
        ASSERT_TRUE(d.click("Done editing"));
        zenity.answer_save(file);
        ASSERT_TRUE(click_menu(d, "File", "Save As..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.lifecycle.has_unsaved_changes; }));  // written on a worker
        ASSERT_TRUE(fs::exists(file));

        // Unsaved work makes the window's close button ask; Cancel keeps the window, Save writes and closes.
        ASSERT_TRUE(start_layout_editing(d));
        ASSERT_TRUE(drag_overlay(d, id, 30, 20));
        ASSERT_TRUE(d.click("Done editing"));
        kept = element_by_id(d.state(), id)->position;
        ASSERT_TRUE(d.state().lifecycle.has_unsaved_changes);
        d.runtime().close_requested(1);
        d.pump();
        EXPECT_TRUE(d.state().lifecycle.show_unsaved_dialog);
        ASSERT_TRUE(d.click("unsaved.cancel"));
        EXPECT_FALSE(d.state().lifecycle.show_unsaved_dialog);
        EXPECT_FALSE(d.runtime().close_asked());
        d.runtime().close_requested(1);
        d.pump();
        ASSERT_TRUE(d.click("unsaved.save"));
        ASSERT_TRUE(run_until(d, [&](const AppState&) { return d.runtime().close_asked(); }));  // once the worker wrote it
        EXPECT_FALSE(d.state().lifecycle.has_unsaved_changes);
        ASSERT_FALSE(events->events.empty());
        EXPECT_EQ(events->events.back().name, "app_closed");
        EXPECT_TRUE(events->events.back().properties.find("saved")->as_bool());
    }

    JourneyDriver d(application());
    EXPECT_EQ(d.state().screen, Screen::Welcome);
    ASSERT_TRUE(d.click("Loop Ride"));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return s.screen == Screen::Editor; }, 5s));
    const AppState& s = d.state();
    ASSERT_EQ(s.document.timeline.clips.size(), 1u);
    EXPECT_EQ(s.document.timeline.clips[0].path, clip);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    ASSERT_TRUE(element_by_id(s, id));
    EXPECT_EQ(element_by_id(s, id)->position, kept);
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);
    EXPECT_EQ(window_title(s), "Loop Ride \u2014 loop.mp4 \u2014 Corvanta");
}

// A new project's clip and ride are work a save keeps: opening another project first asks, and
// Cancel keeps them.
TEST_F(EditorFlow, OpeningAProjectOverANewClipAndRideAsksFirst) {
    const fs::path other = test_home() / "Other Ride.cvproj";
    {
        JourneyDriver first(application());
        open_clip_and_ride(first, make_clip("other.mp4", 1), make_gpx("other.gpx", 30));
        fs::remove(other);
        zenity.answer_save(other);
        ASSERT_TRUE(click_menu(first, "File", "Save As..."));
        ASSERT_TRUE(run_until(first, [](const AppState& s) { return !s.lifecycle.has_unsaved_changes; }));
    }
    JourneyDriver d(application());
    const fs::path clip = make_clip("unsaved_new.mp4", 1);
    open_clip_and_ride(d, clip, make_gpx("unsaved_new.gpx", 30));
    EXPECT_TRUE(d.state().lifecycle.has_unsaved_changes);

    zenity.answer_project(other);
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    (void)run_until(d, [](const AppState& s) {
        return s.lifecycle.show_unsaved_dialog || s.document.timeline.clips.empty() ||
               s.document.timeline.clips[0].path.filename() == "other.mp4";
    });
    EXPECT_TRUE(d.state().lifecycle.show_unsaved_dialog) << "the new clip and ride were left without a question";
    ASSERT_TRUE(d.click("unsaved.cancel"));
    ASSERT_EQ(d.state().document.timeline.clips.size(), 1u);
    EXPECT_EQ(d.state().document.timeline.clips[0].path, clip);
    EXPECT_EQ(d.state().document.track_manager.entries.size(), 1u);

    // Don't Save lets the work go and opens the picked project.
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.lifecycle.show_unsaved_dialog; }));
    ASSERT_TRUE(d.click("unsaved.dont_save"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) {
        return s.document.timeline.clips.size() == 1 && s.document.timeline.clips[0].path.filename() == "other.mp4";
    }));
    EXPECT_FALSE(d.state().lifecycle.has_unsaved_changes);
}

}  // namespace
}  // namespace corvanta::app
