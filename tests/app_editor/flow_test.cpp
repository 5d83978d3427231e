// The editor loop driven end to end through the real runtime: the file dialogs' answers arrive as
// the messages the dialogs would send, and the preview player is scripted.
#include <gtest/gtest.h>

#include "common/editor_window.h"
#include "app/app.h"
#include "app/handlers/project_lifecycle.h"
#include "app/project_io/apply_project.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "common/recording_analytics.h"
#include "editor_fixtures.h"
#include "preferences/preferences_file.h"
#include "ui/testing/harness.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using Driver = ui::testing::AppDriver<AppState, Message>;

class EditorFlow : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();

    void SetUp() override {
        // Reopening a project opens its clips through the project's own opener.
        script_project_players(opener);
    }
    void TearDown() override { restore_project_players(); }

    // `analytics` receives the events; `saved_preferences` starts from the preferences on disk,
    // as the program does, so the recent list of an earlier run shows.
    ui::Application<AppState, Message> application(std::shared_ptr<AnalyticsClient> analytics = nullptr,
                                                   bool saved_preferences = false) {
        auto app = corvanta::testing::editor_application();
        app.boot = [o = opener, analytics, saved_preferences] {
            AppState s = editor_state(o);
            s.show_legal_dialog = false;
            s.tour_manager.mark_completed("editor");
            s.export_session.analytics = analytics;
            if (saved_preferences)
                if (auto prefs = preferences::load_preferences()) s.preferences = std::move(*prefs);
            handlers::project::refresh_recent_existence(s);
            return std::pair{std::move(s), Task::none()};
        };
        return app;
    }
};

const compositor::layout::OverlayElement* element_by_id(const AppState& s, const compositor::layout::ElementId& id) {
    for (const auto& e : s.overlay_canvas.layout.elements)
        if (e.id == id) return &e;
    return nullptr;
}

TEST_F(EditorFlow, OpenImportSaveNewAndReopenFromTheRecentList) {
    const fs::path clip = make_clip("flow.mp4", 1);
    ASSERT_FALSE(clip.empty());
    Driver d(application(), {1400, 900});

    d.send(Message::VideoFilesSelected{PathList{clip}});
    ASSERT_EQ(d.state().timeline.clips.size(), 1u);
    EXPECT_EQ(d.state().active_clip, d.state().timeline.clips[0].id);
    EXPECT_EQ(d.state().screen, Screen::Editor);
    // The timeline shows the whole clip at once, before any pointer event reaches it.
    const auto& tc = d.state().timeline_canvas;
    EXPECT_FALSE(tc.fit_request_);
    EXPECT_GT(tc.pixels_per_second, 10.0f);  // not the 10 px/s it starts with

    d.send(Message::TelemetryFileSelected{make_gpx("flow.gpx", 90)});
    while (d.state().track_manager.entries.empty() && d.settle()) {}  // parsed off the UI thread
    ASSERT_EQ(d.state().track_manager.entries.size(), 1u);
    EXPECT_TRUE(d.state().track_manager.primary_track_id);

    // Move one overlay so the saved layout differs from the default.
    d.send(Message::ToggleLayoutEditing{});
    const auto id = d.state().overlay_canvas.layout.elements.front().id;
    d.send(Message::Canvas{CanvasMessage::MoveOverlay{id, 0.25f, 0.3f}});
    d.send(Message::ToggleLayoutEditing{});

    const fs::path file = test_home() / "Flow Ride.cvproj";
    d.send(Message::Project{ProjectMessage::SaveAsPathSelected{file}});
    while (d.state().has_unsaved_changes && d.settle()) {}  // written on a worker
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(d.state().has_unsaved_changes);

    d.send(Message::Project{ProjectMessage::NewProject{}});
    EXPECT_EQ(d.state().screen, Screen::Welcome);
    EXPECT_TRUE(d.state().timeline.clips.empty());
    EXPECT_TRUE(d.state().track_manager.entries.empty());
    ASSERT_FALSE(d.state().preferences.recent_projects.empty());
    EXPECT_EQ(d.state().preferences.recent_projects.front().path, file);

    d.send(Message::Project{ProjectMessage::OpenRecentProject{file}});
    const AppState& s = d.state();
    EXPECT_EQ(s.screen, Screen::Editor);
    ASSERT_EQ(s.timeline.clips.size(), 1u);
    EXPECT_EQ(s.timeline.clips[0].path, clip);
    EXPECT_EQ(s.active_clip, s.timeline.clips[0].id);
    ASSERT_EQ(s.track_manager.entries.size(), 1u);
    const auto* moved = element_by_id(s, id);
    ASSERT_TRUE(moved);
    EXPECT_FLOAT_EQ(moved->position.x, 0.25f);
    EXPECT_FLOAT_EQ(moved->position.y, 0.3f);
    EXPECT_FALSE(s.has_unsaved_changes);
    EXPECT_EQ(window_title(s), "Flow Ride \u2014 flow.mp4 \u2014 Corvanta");
}

TEST_F(EditorFlow, ThirtyMovesOfOneDragAreOneUndoStep) {
    Driver d(application(), {1400, 900});
    d.send(Message::VideoFilesSelected{PathList{make_clip("drag_flow.mp4", 1)}});
    d.send(Message::TelemetryFileSelected{make_gpx("drag_flow.gpx", 30)});
    while (d.state().track_manager.entries.empty() && d.settle()) {}  // parsed off the UI thread
    d.send(Message::ToggleLayoutEditing{});
    ASSERT_FALSE(d.state().overlay_canvas.layout.elements.empty());
    const auto id = d.state().overlay_canvas.layout.elements.front().id;
    const auto start = d.state().overlay_canvas.layout.elements.front().position;
    const std::size_t before = d.state().undo_manager.undo_depth();

    for (int i = 1; i <= 30; ++i) d.send(Message::Canvas{CanvasMessage::MoveOverlay{id, 0.02f * i, 0.4f}});
    EXPECT_EQ(d.state().undo_manager.undo_depth(), before + 1);
    EXPECT_EQ(d.state().undo_manager.undo_label(), "Move Overlay");
    EXPECT_FLOAT_EQ(element_by_id(d.state(), id)->position.x, 0.6f);

    d.send(Message::Undo{});
    EXPECT_EQ(element_by_id(d.state(), id)->position, start);
    EXPECT_EQ(d.state().undo_manager.undo_depth(), before);
}

// The preview's interaction layer turns pointer input into the editor's canvas messages.
TEST_F(EditorFlow, DraggingAnOverlayOnThePreviewMovesItAsOneUndoStep) {
    Driver d(application(), {1400, 900});
    d.send(Message::VideoFilesSelected{PathList{make_clip("canvas_drag.mp4", 1)}});
    d.send(Message::TelemetryFileSelected{make_gpx("canvas_drag.gpx", 30)});
    while (d.state().track_manager.entries.empty() && d.settle()) {}  // parsed off the UI thread
    d.send(Message::ToggleLayoutEditing{});
    ui::Node* layer = d.find("preview.interaction");
    ASSERT_TRUE(layer);
    const auto chain = ui::locate(d.runtime().tree(), layer->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    ASSERT_FALSE(chain.empty());
    const ui::Rect area = chain.back().rect;

    const auto& canvas = d.state().overlay_canvas;
    std::size_t index = 0;
    while (index < canvas.layout.elements.size() &&
           canvas.layout.elements[index].overlay_type != compositor::layout::OverlayType::SpeedGauge)
        ++index;
    ASSERT_LT(index, canvas.layout.elements.size());
    const auto id = canvas.layout.elements[index].id;
    const auto start = canvas.layout.elements[index].position;
    const auto r = canvas.element_rect(canvas.layout.elements[index], area.width, area.height, canvas.video_aspect_or_default());
    const ui::Point grab{area.x + r.x + r.w / 2, area.y + r.y + r.h / 2};
    const std::size_t depth = d.state().undo_manager.undo_depth();

    d.input(ui::PointerMoved{grab});
    d.input(ui::PointerPressed{grab, ui::MouseButton::Left});
    EXPECT_EQ(d.state().selected_overlay, id);
    for (int i = 1; i <= 10; ++i) d.input(ui::PointerMoved{{grab.x + 4.0f * i, grab.y + 2.0f * i}});
    d.input(ui::PointerReleased{{grab.x + 40, grab.y + 20}, ui::MouseButton::Left});

    const auto& moved = d.state().overlay_canvas.layout.elements[index];
    EXPECT_NE(moved.position, start);
    EXPECT_EQ(d.state().undo_manager.undo_depth(), depth + 1);
    EXPECT_EQ(d.state().undo_manager.undo_label(), "Move Overlay");
    EXPECT_TRUE(d.state().has_unsaved_changes);
}

// The whole loop in one run: open, import, play, pause, scrub, edit and undo, save, the close
// question, then a fresh start that reopens the project from the welcome screen's recent list.
TEST_F(EditorFlow, PlayScrubEditSaveCloseAndReopenFromTheRecentList) {
    auto events = std::make_shared<corvanta::testing::RecordingAnalytics>();
    const fs::path clip = make_clip("loop.mp4", 1);
    ASSERT_FALSE(clip.empty());
    const fs::path file = test_home() / "Loop Ride.cvproj";
    compositor::layout::ElementId id;
    compositor::layout::NormalizedPosition kept{};
    {
        Driver d(application(events), {1400, 900});
        d.send(Message::VideoFilesSelected{PathList{clip}});
        d.send(Message::TelemetryFileSelected{make_gpx("loop.gpx", 60)});
        while (d.state().track_manager.entries.empty() && d.settle()) {}  // parsed off the UI thread
        ASSERT_TRUE(d.state().playback.player);
        // The scripted player stands in for the video library's clock.
        auto& player = testing::scripted(const_cast<VideoPlayer&>(*d.state().playback.player));

        ASSERT_TRUE(d.click("transport.play"));  // the header's play button
        EXPECT_EQ(d.state().playback.state, PlaybackState::Playing);
        player.pos = 2.0;
        d.send(Message::Playback{PlaybackMessage::PlaybackTick{}});
        EXPECT_DOUBLE_EQ(d.state().playhead_time, 2.0);
        ASSERT_TRUE(d.state().overlay_canvas.current_sample);
        const auto distance_at_2s = d.state().overlay_canvas.current_sample->distance_m;
        ASSERT_TRUE(d.click("transport.play"));
        EXPECT_EQ(d.state().playback.state, PlaybackState::Paused);

        d.send(Message::Timeline{TimelineMessage::ScrubTo{6.5}});
        d.send(Message::Timeline{TimelineMessage::ScrubEnded{6.5}});
        EXPECT_DOUBLE_EQ(d.state().playhead_time, 6.5);
        EXPECT_DOUBLE_EQ(player.pos, 6.5);
        ASSERT_TRUE(d.state().overlay_canvas.current_sample);
        EXPECT_NE(d.state().overlay_canvas.current_sample->distance_m, distance_at_2s);  // readouts followed

        d.send(Message::ToggleLayoutEditing{});
        id = d.state().overlay_canvas.layout.elements.front().id;
        const auto start = element_by_id(d.state(), id)->position;
        d.send(Message::Canvas{CanvasMessage::MoveOverlay{id, 0.2f, 0.2f}});
        d.send(Message::Undo{});
        EXPECT_EQ(element_by_id(d.state(), id)->position, start);
        d.send(Message::Canvas{CanvasMessage::MoveOverlay{id, 0.35f, 0.45f}});
        d.send(Message::ToggleLayoutEditing{});
        d.send(Message::Project{ProjectMessage::SaveAsPathSelected{file}});
        while (d.state().has_unsaved_changes && d.settle()) {}  // written on a worker
        ASSERT_TRUE(fs::exists(file));
        EXPECT_FALSE(d.state().has_unsaved_changes);

        // Unsaved work makes the close ask; Cancel keeps the window, Save writes and closes.
        d.send(Message::ToggleLayoutEditing{});
        d.send(Message::Canvas{CanvasMessage::MoveOverlay{id, 0.4f, 0.5f}});
        d.send(Message::ToggleLayoutEditing{});
        kept = element_by_id(d.state(), id)->position;
        d.send(Message::CloseRequested{1});
        EXPECT_TRUE(d.state().show_unsaved_dialog);
        d.send(Message::UnsavedCancel{});
        EXPECT_FALSE(d.state().show_unsaved_dialog);
        EXPECT_FALSE(d.runtime().close_asked());
        d.send(Message::CloseRequested{1});
        d.send(Message::UnsavedSave{});
        while (!d.runtime().close_asked() && d.settle()) {}  // closes once the worker wrote the file
        EXPECT_TRUE(d.runtime().close_asked());
        EXPECT_FALSE(d.state().has_unsaved_changes);
        ASSERT_FALSE(events->events.empty());
        EXPECT_EQ(events->events.back().name, "app_closed");
        EXPECT_TRUE(events->events.back().properties.find("saved")->as_bool());
    }

    Driver d(application(nullptr, true), {1400, 900});
    EXPECT_EQ(d.state().screen, Screen::Welcome);
    ASSERT_TRUE(d.click("Loop Ride"));
    const AppState& s = d.state();
    EXPECT_EQ(s.screen, Screen::Editor);
    ASSERT_EQ(s.timeline.clips.size(), 1u);
    EXPECT_EQ(s.timeline.clips[0].path, clip);
    ASSERT_EQ(s.track_manager.entries.size(), 1u);
    ASSERT_TRUE(element_by_id(s, id));
    EXPECT_EQ(element_by_id(s, id)->position, kept);
    EXPECT_FALSE(s.has_unsaved_changes);
    EXPECT_EQ(window_title(s), "Loop Ride \u2014 loop.mp4 \u2014 Corvanta");
}

}  // namespace
}  // namespace corvanta::app
