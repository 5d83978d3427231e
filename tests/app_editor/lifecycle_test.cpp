// Save, Save As, New Project and the recent list bring a project back as it was; the unsaved
// question guards every way work could be lost; autosave writes on its own clock.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/handlers/canvas_interaction.h"
#include "app/handlers/project_lifecycle.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/undo.h"
#include "app/handlers/video_import.h"
#include "app/project_io/apply_project.h"
#include "app/project_io/save_project.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "app/views/editor_views.h"
#include "common/import_ride.h"
#include "editor_fixtures.h"
#include "project/autosave.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace project = handlers::project;

// Looks at the task's actions without running them, so it works both on a task straight from a
// handler and on what finish_tasks hands back. An empty task counts as not closing.
bool closes_window(const Task& t) {
    for (const auto& a : t.actions())
        if (a.kind == ui::detail::TaskAction::Kind::CloseWindow) return true;
    return false;
}

// An edited project with a clip and a ride; the player opener is also the project apply's.
struct EditedProject {
    // Declared before the state because members are initialized in declaration order and the
    // state's initializer takes this pointer.
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    AppState s = editor_state(opener);
    // Tests count on what this leaves behind: one clip, one ride, unsaved changes and no project
    // path, so the project is still untitled. The players are scripted before the clip is
    // imported.
    EditedProject() {
        script_project_players(opener);
        video_loading::handle_video_files_selected(s, PathList{make_clip("life.mp4", 1)});
        corvanta::testing::import_ride(s, make_gpx("life.gpx", 90));
    }
    // Undoes the constructor's scripting, so it does not carry over into the next test.
    ~EditedProject() { restore_project_players(); }
};

TEST(ProjectLifecycle, SaveNewAndReopenFromTheRecentList) {
    EditedProject p;
    AppState& s = p.s;
    // Move the first visible overlay so the layout differs from the default one.
    auto& element = s.document.overlay.layout.elements.front();
    // A copy, not a reference into the layout: New Project and the reopening below replace the
    // document, and the id is needed afterwards to find the same overlay.
    const auto id = element.id;
    handlers::overlay::handle_canvas_message(s, CanvasMessage::MoveOverlay{id, 0.31f, 0.42f});
    const fs::path file = test_home() / "My Ride.cvproj";
    (void)finish_tasks(s, project_io::save_project_to_path(s, std::optional<Path>(file)));
    ASSERT_TRUE(fs::exists(file));
    // The mark is down only because finish_tasks has run the save to its end; SaveWorker below
    // checks that it is still up before that.
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);
    EXPECT_EQ(window_title(s), "My Ride \u2014 life.mp4 \u2014 Corvanta");

    // Called directly rather than through an update. The project was saved just above, so there is
    // no work to lose here.
    project::load::new_project(s);
    EXPECT_EQ(s.screen, Screen::Welcome);
    EXPECT_TRUE(s.document.timeline.clips.empty());
    EXPECT_TRUE(s.document.track_manager.entries.empty());
    EXPECT_EQ(window_title(s), "Untitled \u2014 Corvanta");
    ASSERT_FALSE(s.preferences.recent_projects.empty());
    EXPECT_EQ(s.preferences.recent_projects.front().path, file);
    // The set of recent projects found on disk is kept apart from the list in the preferences, so
    // both are checked.
    EXPECT_TRUE(s.shell.existing_recent_projects.contains(file));

    (void)finish_tasks(s, project::load::open_recent_project(s, file));
    EXPECT_EQ(s.screen, Screen::Editor);
    // Stops the test on a wrong count, since clips[0] is read just below.
    ASSERT_EQ(s.document.timeline.clips.size(), 1u);
    EXPECT_TRUE(s.playback.player);
    EXPECT_EQ(s.document.active_clip, s.document.timeline.clips[0].id);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    // Finds the overlay by id, so the test does not depend on the order of elements after loading.
    // The return type is spelled out because a pointer and nullptr would not deduce to one type.
    // Null means the id did not survive the round trip.
    const auto* moved = [&]() -> const compositor::layout::OverlayElement* {
        for (const auto& e : s.document.overlay.layout.elements)
            if (e.id == id) return &e;
        return nullptr;
    }();
    ASSERT_TRUE(moved);
    // Compared with float tolerance, as the value has been through a file.
    EXPECT_FLOAT_EQ(moved->position.x, 0.31f);
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);
    EXPECT_EQ(window_title(s), "My Ride \u2014 life.mp4 \u2014 Corvanta");
}

TEST(ProjectLifecycle, DamagedProjectLeavesTheCurrentOneAlone) {
    EditedProject p;
    // The object is never closed and its key is unquoted, so parsing fails before there is any
    // project to apply.
    const fs::path bad = write_text("broken.cvproj", "{ not json");
    (void)finish_tasks(p.s, project::load::load_project_from_path(p.s, bad));
    ASSERT_TRUE(p.s.editor.status_notice);
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // test. The reason that follows the prefix is left open.
    EXPECT_EQ(p.s.editor.status_notice->text.rfind("Failed to open project: ", 0), 0u);
    EXPECT_EQ(p.s.document.timeline.clips.size(), 1u);
    EXPECT_TRUE(p.s.lifecycle.has_unsaved_changes);
}

TEST(ProjectLifecycle, OpeningAskesAboutADirtyProjectFirst) {
    EditedProject p;
    const fs::path other = test_home() / "other.cvproj";
    {
        // This second project exists only to leave a valid file behind; it is gone before the
        // first one opens that file.
        EditedProject q;
        (void)finish_tasks(q.s, project_io::save_project_to_path(q.s, std::optional<Path>(other)));
    }
    (void)finish_tasks(p.s, project::load::project_file_selected(p.s, other));
    // Picking a file while work is unsaved raises the question and holds the choice back. The
    // answer below resumes it, which is why the path changes only then.
    EXPECT_TRUE(p.s.lifecycle.show_unsaved_dialog);
    EXPECT_EQ(p.s.lifecycle.project_path, std::nullopt);  // nothing loaded yet
    (void)finish_tasks(p.s, project::unsaved_dialog_dont_save(p.s));
    EXPECT_EQ(p.s.lifecycle.project_path, other);
    EXPECT_FALSE(p.s.lifecycle.show_unsaved_dialog);
}

// The update of Save only takes the snapshot: the file is written by the task it returns, and
// the flags change when that task's answer comes back. A second Save while the first is being
// written waits for it and then writes its own snapshot.
TEST(SaveWorker, TheUpdateWritesNothingAndASecondSaveWaits) {
    EditedProject p;
    AppState& s = p.s;
    const fs::path file = test_home() / "worker.cvproj";
    // Clears any leftover, so that the file's absence after the dispatch shows that the update
    // itself wrote nothing.
    fs::remove(file);
    s.lifecycle.project_path = file;
    Task first = update_dispatch(s, Message::Project{ProjectMessage::SaveProject{}});
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
    // The queue counts as running from the dispatch on, before the returned task has been run.
    // That is what makes the second Save wait.
    ASSERT_TRUE(project_io::save_queue().running);

    s.document.project_sport_type = telemetry::SportType::Walking;  // an edit after the first snapshot
    // The line above writes the document field directly instead of going through a message, so the
    // mark is set by hand.
    s.lifecycle.has_unsaved_changes = true;
    Task second = update_dispatch(s, Message::Project{ProjectMessage::SaveProject{}});
    EXPECT_EQ(project_io::save_queue().waiting.size(), 1u);
    // The second task carries no background work of its own. Its snapshot sits in the queue, and
    // the test never runs this task.
    for (const auto& a : second.actions()) EXPECT_NE(a.kind, ui::detail::TaskAction::Kind::Future);

    (void)finish_tasks(s, std::move(first));  // the first answer starts the waiting save
    // Finishing the first task drains both saves: its answer starts the waiting one, whose answer
    // is handled in the same run.
    EXPECT_FALSE(project_io::save_queue().busy_for(&s));
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);
    const auto loaded = corvanta::project::Project::load(file);
    ASSERT_TRUE(loaded);
    // Walking was set after the first snapshot, so finding it in the file shows that the second
    // snapshot was written, and written last.
    EXPECT_EQ(loaded->project.sport, telemetry::SportType::Walking);
}

// Work done while a save is written stays marked unsaved when the save's answer arrives.
TEST(SaveWorker, AnEditDuringTheWriteKeepsTheMark) {
    EditedProject p;
    AppState& s = p.s;
    s.lifecycle.project_path = test_home() / "edited_meanwhile.cvproj";
    Task save = update_dispatch(s, Message::Project{ProjectMessage::SaveProject{}});
    // The snapshot was taken by the dispatch above, so this move is not in the file being written.
    // Clearing the mark when the answer arrives would hide that the move is still unsaved.
    handlers::overlay::handle_canvas_message(
        s, CanvasMessage::MoveOverlay{s.document.overlay.layout.elements.front().id, 0.2f, 0.3f});
    (void)finish_tasks(s, std::move(save));
    EXPECT_EQ(s.lifecycle.project_path, test_home() / "edited_meanwhile.cvproj");
    EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
    EXPECT_EQ(window_title(s).find("Untitled"), std::string::npos);
}

TEST(CloseFlow, DirtyUntitledProjectAsksAndOnlyDontSaveCloses) {
    EditedProject p;
    AppState& s = p.s;
    // The returned task is inspected, not run: a close request on unsaved work must not carry a
    // CloseWindow action.
    EXPECT_FALSE(closes_window(project::handle_close_requested(s, 7)));
    EXPECT_TRUE(s.lifecycle.show_unsaved_dialog);
    EXPECT_EQ(project::unsaved_project_name(s), "Untitled");

    // Save on an untitled project asks where; cancelling that keeps the window and the work.
    Task save_as = project::unsaved_dialog_save(s);
    // Only the task's presence is checked. The location dialog's answer is played by hand below,
    // where an empty optional path means it was cancelled.
    EXPECT_FALSE(save_as.is_none());
    EXPECT_TRUE(s.lifecycle.continue_after_save_as);
    EXPECT_FALSE(closes_window(finish_tasks(s, project_io::save_project_to_path(s, std::optional<Path>{}))));
    EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
    // Cancelling also drops the pending close, so a later ordinary save cannot shut the window.
    // The close therefore has to be requested afresh below.
    EXPECT_FALSE(s.lifecycle.pending_close_window);

    EXPECT_FALSE(closes_window(project::handle_close_requested(s, 7)));
    EXPECT_TRUE(closes_window(project::unsaved_dialog_dont_save(s)));
}

TEST(CloseFlow, SaveAsFromTheQuestionClosesAfterWriting) {
    EditedProject p;
    (void)project::handle_close_requested(p.s, 3);
    (void)project::unsaved_dialog_save(p.s);  // untitled: asks where (that dialog is not run here)
    const fs::path file = test_home() / "closing.cvproj";
    // The close comes out of finishing the save, not out of the answer to the question: the window
    // may go only once the file has been written.
    EXPECT_TRUE(closes_window(finish_tasks(p.s, project_io::save_project_to_path(p.s, std::optional<Path>(file)))));
    EXPECT_TRUE(fs::exists(file));
}

TEST(CloseFlow, FailedSaveKeepsTheWindowAndTheWork) {
    EditedProject p;
    // The parent folder does not exist, so the write fails. Because a path is already set, Save
    // goes straight to writing and asks for no location.
    p.s.lifecycle.project_path = test_home() / "no_such_folder" / "x.cvproj";
    (void)project::handle_close_requested(p.s, 3);
    EXPECT_FALSE(closes_window(finish_tasks(p.s, project::unsaved_dialog_save(p.s))));
    ASSERT_TRUE(p.s.editor.status_notice);
    EXPECT_EQ(p.s.editor.status_notice->text.rfind("Failed to save project: ", 0), 0u);
    EXPECT_TRUE(p.s.lifecycle.has_unsaved_changes);
    // Both the pending close and the pending action must be forgotten after a failure; a leftover
    // one would be carried out by some later successful save.
    EXPECT_FALSE(p.s.lifecycle.pending_close_window);
    EXPECT_FALSE(p.s.lifecycle.pending_unsaved_action);
}

TEST(CloseFlow, CancelAndCleanClose) {
    EditedProject p;
    (void)project::handle_close_requested(p.s, 3);
    project::unsaved_dialog_cancel(p.s);
    EXPECT_FALSE(p.s.lifecycle.show_unsaved_dialog);
    EXPECT_FALSE(p.s.lifecycle.pending_close_window);
    // A fresh editor has nothing unsaved, so the close request is answered with CloseWindow at
    // once and no question.
    AppState clean = editor_state();
    EXPECT_TRUE(closes_window(project::handle_close_requested(clean, 1)));
}

TEST(Autosave, FirstTickWritesAndNotAgainWithin120s) {
    EditedProject p;
    MonoClock::time_point clock = MonoClock::now();
    // The lambda captures the clock by reference, so each advance of the variable below is the
    // time the app sees, with no real waiting.
    p.s.now = [&] { return clock; };
    // With no project path this gives the autosave file of an untitled project. Other tests with
    // untitled projects use the same file, hence the removal before the first tick.
    const auto file = *corvanta::project::autosave_file_path(std::nullopt);
    fs::remove(file);
    (void)finish_tasks(p.s, project::autosave_tick(p.s));
    ASSERT_TRUE(fs::exists(file));
    const auto first = fs::last_write_time(file);
    // Removing the file makes its mere existence the sign of a new write, without comparing
    // timestamps.
    fs::remove(file);
    clock += std::chrono::seconds(119);
    (void)finish_tasks(p.s, project::autosave_tick(p.s));
    EXPECT_FALSE(fs::exists(file));
    // Now 121 seconds after the first write, past the 120. The refused tick at 119 must not
    // restart the interval: counted from there only 2 seconds would have passed and nothing would
    // be written.
    clock += std::chrono::seconds(2);
    (void)finish_tasks(p.s, project::autosave_tick(p.s));
    EXPECT_TRUE(fs::exists(file));
    (void)first;
    EXPECT_TRUE(p.s.lifecycle.has_unsaved_changes);  // an autosave is not a save
}

TEST(Autosave, RecoveredWorkKeepsItsFileUntilSaved) {
    EditedProject p;
    (void)finish_tasks(p.s, project::autosave_tick(p.s));
    const auto file = *corvanta::project::autosave_file_path(std::nullopt);
    ASSERT_TRUE(fs::exists(file));

    // A second, empty state plays the next launch; the first one serves only to produce the
    // autosave file.
    AppState s = editor_state();
    s.lifecycle.pending_autosave_recovery = AutosaveRecovery{file, "Last saved: now"};
    project::recover_autosave(s);
    EXPECT_EQ(s.document.timeline.clips.size(), 1u);
    EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
    // The autosave file must not become the project's path. The recovered work stays untitled and
    // unsaved until the user picks a place, and only that save removes the autosave, as checked at
    // the end.
    EXPECT_FALSE(s.lifecycle.project_path);
    EXPECT_TRUE(fs::exists(file));  // a crash now must not lose the work
    (void)finish_tasks(s, project_io::save_project_to_path(s, std::optional<Path>(test_home() / "recovered.cvproj")));
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace corvanta::app

namespace corvanta::app {
namespace {

using namespace editor_testing;

// New Project and closing during an export ask first; the answer either stops the export and goes
// on (to the unsaved question when there is work to lose) or changes nothing.
TEST(ExportRunningQuestion, AsksBeforeNewProjectOrCloseAndStopsTheExportOnlyWhenTold) {
    enum class Ask { NewProject, Close };
    struct Case {
        const char* name;
        Ask ask;
        // The starting state and the answer: stop true presses the stop button, false the keep
        // button.
        bool paused, dirty, stop;
        // what follows the answer
        bool closes, welcome, unsaved_question;
    };
    // With unsaved work, stopping leads neither to the welcome screen nor to a closed window but
    // to the unsaved question. Keeping the export leaves all three outcomes false, whichever
    // request was made.
    const Case cases[] = {
        {"new project, stop", Ask::NewProject, false, false, true, false, true, false},
        {"new project on a paused export, stop", Ask::NewProject, true, false, true, false, true, false},
        {"new project with unsaved work, stop", Ask::NewProject, false, true, true, false, false, true},
        {"new project, keep exporting", Ask::NewProject, false, false, false, false, false, false},
        {"close, stop", Ask::Close, false, false, true, true, false, false},
        {"close with unsaved work, stop", Ask::Close, false, true, true, false, false, true},
        {"close, keep exporting", Ask::Close, true, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState s = editor_state();
        s.editor.tour_manager.mark_completed("editor");  // a running tour sits above every dialog
        video_loading::handle_video_files_selected(s, PathList{make_clip("exporting.mp4", 1)});
        // Set after the import, which marks the project as changed; the case's own value has to
        // win.
        s.lifecycle.has_unsaved_changes = c.dirty;
        // The status is set by hand, so no encoder runs. Paused and Running both count as in
        // progress and must both raise the question.
        if (c.paused)
            s.export_session.status = ExportRunStatus::Paused{};
        else
            s.export_session.status = ExportRunStatus::Running{std::nullopt, 10, 300};

        Task asked = c.ask == Ask::NewProject ? update_dispatch(s, Message::Project{ProjectMessage::NewProject{}})
                                              : update_dispatch(s, Message::CloseRequested{7});
        EXPECT_FALSE(closes_window(asked));
        ASSERT_TRUE(s.lifecycle.export_stop_question);
        EXPECT_FALSE(s.lifecycle.show_unsaved_dialog);  // one question at a time, the export's first
        EXPECT_EQ(s.screen, Screen::Editor);
        EXPECT_TRUE(s.export_session.status.in_progress());

        // The question is what the window shows, and its buttons answer it.
        ui::testing::ViewHarness h(views::view_root(s));
        ASSERT_TRUE(h.exists("export_running.card"));
        EXPECT_TRUE(h.exists("An export is running"));
        // The click returns the messages the button sends without applying them, so the answer is
        // dispatched by hand below. This ties the test to the real buttons rather than to assumed
        // messages.
        const auto answer = h.click<Message>(c.stop ? "export_running.stop" : "export_running.keep");
        ASSERT_EQ(answer.size(), 1u);
        Task after = update_dispatch(s, answer[0]);

        EXPECT_FALSE(s.lifecycle.export_stop_question);
        EXPECT_EQ(s.export_session.status.in_progress(), !c.stop);
        EXPECT_EQ(closes_window(after), c.closes);
        EXPECT_EQ(s.screen == Screen::Welcome, c.welcome);
        EXPECT_EQ(s.lifecycle.show_unsaved_dialog, c.unsaved_question);
        // Keeping the export must also forget the close request, or the window could close later
        // without being asked again.
        if (!c.stop) {
            EXPECT_FALSE(s.lifecycle.pending_close_window);
        }
    }
}

TEST(ExportRunningQuestion, NoExportNoQuestionAndNewProjectEndsAFinishedExport) {
    AppState s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{make_clip("done.mp4", 1)});
    s.lifecycle.has_unsaved_changes = false;
    // A failed export is over, not in progress, so New Project goes ahead without asking and has
    // only its remains to clear.
    s.export_session.status = ExportRunStatus::Failed{};
    // Any value will do: it stands for figures left by the finished export, and New Project must
    // empty the field.
    s.export_session.perf.peak_rss_bytes = 1234;
    update_dispatch(s, Message::Project{ProjectMessage::NewProject{}});
    EXPECT_FALSE(s.lifecycle.export_stop_question);
    EXPECT_EQ(s.screen, Screen::Welcome);
    EXPECT_TRUE(s.export_session.status.is<ExportRunStatus::Idle>());
    EXPECT_FALSE(s.export_session.perf.peak_rss_bytes);
    // Stray answers without a question change nothing.
    EXPECT_FALSE(closes_window(update_dispatch(s, Message::Project{ProjectMessage::StopExportAndContinue{}})));
    update_dispatch(s, Message::Project{ProjectMessage::KeepExporting{}});
    EXPECT_EQ(s.screen, Screen::Welcome);
}

}  // namespace
}  // namespace corvanta::app
