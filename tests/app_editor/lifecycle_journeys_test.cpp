// The project's life as a user lives it, through the real views and the runtime's own timers: the
// file dialogs are answered by the stand-in `zenity` and the preview player is scripted.
// (b) open, save with Ctrl+S, quit, reopen from the recent list: it plays from where it was;
// (c) an editor killed with unsaved work offers it back at the next start.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/app.h"
#include "app/handlers/project_lifecycle.h"
#include "app/project_io/apply_project.h"
#include "app/project_io/save_project.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "common/editor_window.h"
#include "common/process_watch.h"
#include "crash/crash_marker.h"
#include "editor_fixtures.h"
#include "journey_editor.h"
#include "menu_driving.h"
#include "preferences/preferences_file.h"
#include "project/autosave.h"
#include "ui/testing/harness.h"

extern char** environ;

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

// A `zenity` that answers the video dialog with `clip` and the save dialog with `save_to`.
struct DialogAnswers : FakeZenity {
    DialogAnswers(const fs::path& clip, const fs::path& save_to) {
        answer_video(clip);
        answer_save(save_to);
    }
};

ui::Application<AppState, Message> editor(std::shared_ptr<ScriptedOpener> opener, bool crashed = false) {
    return journey_editor(std::move(opener), JourneyStart{.crashed = crashed});
}

std::string shown(Driver& d, std::string_view id) {
    ui::Node* n = d.find(id);
    return n ? n->text.content : std::string("<absent>");
}

class LifecycleJourney : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    void SetUp() override {
        opener->duration = 30;
        script_project_players(opener);
    }
    void TearDown() override { restore_project_players(); }
};

TEST_F(LifecycleJourney, ReopenedFromTheRecentListPlaysFromItsSavedPlayhead) {
    const fs::path clip = make_clip("journey_b.mp4", 1);
    ASSERT_FALSE(clip.empty());
    const fs::path file = test_home() / "Journey B.cvproj";
    DialogAnswers answers(clip, file);
    {
        JourneyDriver d(editor(opener), {1400, 900});
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [&](const AppState&) { return !d.state().document.timeline.clips.empty(); }));
        EXPECT_EQ(shown(d, "header.duration"), "0:30");
        EXPECT_TRUE(subscriptions::key_context(d.state()).editor_open);  // Ctrl+S acts here

        ASSERT_TRUE(d.click("transport.forward"));
        d.advance(300ms);  // the player's ticks read the position back
        EXPECT_DOUBLE_EQ(d.state().playhead_time, 10.0);

        d.key('s', ui::Modifiers{.ctrl = true});  // untitled: Save As, answered by the dialog
        ASSERT_TRUE(run_until(d, [&](const AppState&) { return d.state().lifecycle.project_path.has_value(); }));
        EXPECT_TRUE(fs::exists(file));
        EXPECT_FALSE(d.state().lifecycle.has_unsaved_changes);

        d.runtime().close_requested(1);
        d.pump();
        EXPECT_TRUE(d.runtime().close_asked());
    }

    JourneyDriver d(editor(opener), {1400, 900});
    ASSERT_EQ(d.state().screen, Screen::Welcome);
    ASSERT_TRUE(d.click("Journey B"));  // the recent list's row, read on a worker
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
    EXPECT_DOUBLE_EQ(d.state().duration_seconds, 30.0);
    EXPECT_EQ(shown(d, "header.duration"), "0:30");
    ASSERT_FALSE(opener->log->seeks.empty());
    EXPECT_DOUBLE_EQ(opener->log->seeks.back(), 10.0);  // sought before the first tick
    d.advance(500ms);
    EXPECT_DOUBLE_EQ(d.state().playhead_time, 10.0);  // the ticks keep it there
    EXPECT_FALSE(d.state().lifecycle.has_unsaved_changes);

    ASSERT_TRUE(d.click("transport.forward"));
    d.advance(300ms);
    EXPECT_DOUBLE_EQ(d.state().playhead_time, 20.0);
    ASSERT_TRUE(d.click("transport.end"));
    d.advance(300ms);
    EXPECT_NEAR(d.state().playhead_time, 30.0, 0.05);
}

// The project's written form without the times a save stamps and the name, which follows the
// file name once an untitled project has one.
std::string comparable(project::Project p) {
    p.created_at = p.modified_at = {};
    p.name.clear();
    p.project_path.reset();
    auto text = project::project_to_text(p);
    return text ? *text : std::string("<not written>");
}

// Ctrl+S on an untitled project: Save As answers, the write happens on a worker and its answer,
// applied on a later tick, marks the work saved; the file loads back as the editor's project.
// A second Ctrl+S after an edit writes the edit into the same file.
TEST_F(LifecycleJourney, CtrlSSavesOnAWorkerAndTheFileLoadsBackEqual) {
    const fs::path clip = make_clip("journey_save.mp4", 1);
    ASSERT_FALSE(clip.empty());
    const fs::path file = test_home() / "Worker Save.cvproj";
    fs::remove(file);
    DialogAnswers answers(clip, file);
    JourneyDriver d(editor(opener), {1400, 900});
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return !d.state().document.timeline.clips.empty(); }));
    ASSERT_TRUE(d.state().lifecycle.has_unsaved_changes);

    d.key('s', ui::Modifiers{.ctrl = true});
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return !d.state().lifecycle.has_unsaved_changes; }));
    EXPECT_EQ(d.state().lifecycle.project_path, file);
    EXPECT_FALSE(project_io::save_queue().busy_for(&d.state()));
    auto loaded = project::Project::load(file);
    ASSERT_TRUE(loaded) << loaded.error().display();
    EXPECT_EQ(comparable(loaded->project), comparable(project_io::build_project(d.state())));

    ASSERT_TRUE(d.click("transport.forward"));
    d.advance(300ms);
    ASSERT_TRUE(choose(d, "header.sport", "Running"));
    ASSERT_TRUE(d.state().lifecycle.has_unsaved_changes);
    d.key('s', ui::Modifiers{.ctrl = true});
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return !d.state().lifecycle.has_unsaved_changes; }));
    loaded = project::Project::load(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->project.sport, telemetry::SportType::Running);
    EXPECT_EQ(comparable(loaded->project), comparable(project_io::build_project(d.state())));
}

// Each written file carries its own name: the first save of an untitled project and a Save As
// under a new name write the name of the file chosen, not the one the editor had before.
TEST_F(LifecycleJourney, EachSavedFileIsNamedAfterItself) {
    const fs::path clip = make_clip("journey_named.mp4", 1);
    ASSERT_FALSE(clip.empty());
    const fs::path first = test_home() / "Alpine Tour.cvproj";
    const fs::path second = test_home() / "Second Cut.cvproj";
    fs::remove(first);
    fs::remove(second);
    DialogAnswers answers(clip, first);
    JourneyDriver d(editor(opener), {1400, 900});
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return !d.state().document.timeline.clips.empty(); }));

    const auto name_in = [](const fs::path& file) {
        auto loaded = project::Project::load(file);
        return loaded ? loaded->project.name : "<unreadable: " + loaded.error().display() + ">";
    };
    d.key('s', ui::Modifiers{.ctrl = true});  // untitled: Save As
    ASSERT_TRUE(
        run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == first && !s.lifecycle.has_unsaved_changes; }));
    EXPECT_EQ(name_in(first), "Alpine Tour");

    answers.answer_save(second);
    ASSERT_TRUE(click_menu(d, "File", "Save As..."));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == second; }));
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return fs::exists(second); }));
    EXPECT_EQ(name_in(second), "Second Cut");
    EXPECT_EQ(name_in(first), "Alpine Tour");  // the first file is left as it was
}

// A save into a folder that does not exist shows the error a direct write gives, and the work
// stays unsaved and untitled.
TEST_F(LifecycleJourney, ASaveIntoAMissingFolderShowsTheWriteError) {
    const fs::path clip = make_clip("journey_fail.mp4", 1);
    ASSERT_FALSE(clip.empty());
    const fs::path file = test_home() / "no_such_folder" / "Lost.cvproj";
    DialogAnswers answers(clip, file);
    auto direct = project::Project::create().save(file);
    ASSERT_FALSE(direct);
    const std::string expected = "Failed to save project: " + direct.error().display();

    JourneyDriver d(editor(opener), {1400, 900});
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return !d.state().document.timeline.clips.empty(); }));
    d.key('s', ui::Modifiers{.ctrl = true});
    ASSERT_TRUE(run_until(d, [&](const AppState&) {
        return d.state().editor.status_notice && d.state().editor.status_notice->text == expected;
    })) << (d.state().editor.status_notice ? d.state().editor.status_notice->text : std::string("no notice"));
    EXPECT_EQ(d.state().editor.status_notice->kind, NoticeKind::Error);
    EXPECT_TRUE(d.find(expected));
    EXPECT_TRUE(d.state().lifecycle.has_unsaved_changes);
    EXPECT_FALSE(d.state().lifecycle.project_path);
    EXPECT_FALSE(project_io::save_queue().busy_for(&d.state()));
}

// The editor that gets killed: runs only as the child process of the journey below.
// File > Open Project on unsaved work, answered Don't Save, of a file that does not open: the work
// stays open with its edits and its undo, and so does its crash copy, until another project has
// truly taken its place.
TEST_F(LifecycleJourney, AProjectThatDoesNotOpenLeavesTheWorkAndItsCrashCopy) {
    const fs::path clip = make_clip("journey_kept.mp4", 1);
    ASSERT_FALSE(clip.empty());
    const fs::path whole = test_home() / "Whole.cvproj";
    const fs::path ride = make_gpx("journey_kept_ride.gpx", 60);
    {
        DialogAnswers answers(clip, whole);
        JourneyDriver d(editor(opener), {1400, 900});
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [&](const AppState&) { return !d.state().document.timeline.clips.empty(); }));
        d.key('s', ui::Modifiers{.ctrl = true});
        ASSERT_TRUE(run_until(d, [&](const AppState&) { return !d.state().lifecycle.has_unsaved_changes; }));
    }
    const std::string written = [&] {
        std::ifstream in(whole, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
    };
    const Case cases[] = {
        {"an empty file", "", false},
        {"a project cut short", written.substr(0, written.size() / 2), false},
        {"a string where a number goes", R"({"version": "2.0", "name": "x", "timeline": {"last_position": "soon"}})", false},
        {"a ride's bytes under a project's name", std::string("\x0e\x10\x43\x08.FIT\xff\x00", 10), false},
        {"a project that opens", written, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path chosen = test_home() / "Chosen.cvproj";
        std::ofstream(chosen, std::ios::binary) << c.bytes;
        DialogAnswers answers(clip, test_home() / "unused.cvproj");
        answers.answer_project(chosen);
        JourneyDriver d(editor(opener), {1400, 900});
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [&](const AppState&) { return !d.state().document.timeline.clips.empty(); }));
        answers.answer_telemetry(ride);
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
        ASSERT_TRUE(choose(d, "header.sport", "Running"));
        press(d, ']');  // a nudge of the ride: an edit to take back
        const double nudged = d.state().document.track_manager.entries.front().offset_seconds;
        ASSERT_NE(nudged, 0.0);
        d.advance(31s, 500ms);                                       // the autosave timer
        while (!d.state().lifecycle.last_autosave && d.settle()) {}  // written on a worker
        ASSERT_TRUE(d.state().lifecycle.autosave_slot);
        const fs::path crash_copy = d.state().lifecycle.autosave_slot->path;
        ASSERT_TRUE(fs::exists(crash_copy));

        ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.lifecycle.show_unsaved_dialog; }));
        ASSERT_TRUE(d.click("unsaved.dont_save"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.lifecycle.opening && !s.lifecycle.show_unsaved_dialog; }));
        d.advance(300ms, 50ms);
        const AppState& s = d.state();
        if (c.opens) {
            EXPECT_EQ(s.lifecycle.project_path, chosen);
            EXPECT_FALSE(fs::exists(crash_copy)) << "the work let go is not offered back";
            continue;
        }
        ASSERT_TRUE(s.editor.status_notice);
        EXPECT_TRUE(s.editor.status_notice->text.starts_with("Failed to open project: ")) << s.editor.status_notice->text;
        EXPECT_EQ(s.document.timeline.clips.size(), 1u);
        EXPECT_EQ(project_io::build_project(s).sport, telemetry::SportType::Running);
        EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
        EXPECT_TRUE(fs::exists(crash_copy)) << "the work still open lost its crash copy";
        ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
        EXPECT_EQ(s.document.track_manager.entries.front().offset_seconds, nudged);
        press(d, 'z', true);  // Undo takes the nudge back
        EXPECT_EQ(d.state().document.track_manager.entries.front().offset_seconds, 0.0);
    }
}

TEST(CrashRecoveryChild, EditsUntilKilled) {
    const char* state_home = std::getenv("CV_PARENT_STATE_HOME");
    if (!state_home) GTEST_SKIP() << "started by CrashRecovery.KilledEditorOffersItsWorkAtTheNextStart";
    test_home();
    // The parent's folders: the autosave and the crash marker must land where the next start looks.
    ::setenv("XDG_STATE_HOME", state_home, 1);
    ::setenv("XDG_CONFIG_HOME", std::getenv("CV_PARENT_CONFIG_HOME"), 1);
    const fs::path ready = std::getenv("CV_READY_FILE");
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 30;

    const bool crashed = crash::take_crash_lock();
    crash::write_crash_lock();  // as the program does at start; only a clean close removes it
    JourneyDriver d(editor(opener, crashed), {1400, 900});
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return !d.state().document.timeline.clips.empty(); }));
    ASSERT_TRUE(d.state().lifecycle.has_unsaved_changes);
    d.advance(31s, 500ms);                                       // the autosave timer
    while (!d.state().lifecycle.last_autosave && d.settle()) {}  // written on a worker
    std::ofstream(ready) << "ready";
    std::this_thread::sleep_for(120s);  // until the parent kills it
}

TEST(CrashRecovery, KilledEditorOffersItsWorkAtTheNextStart) {
    const fs::path clip = make_clip("journey_c.mp4", 1);
    ASSERT_FALSE(clip.empty());
    DialogAnswers answers(clip, test_home() / "unused.cvproj");
    const fs::path ready = test_home() / "child_ready";
    fs::remove(ready);
    fs::remove_all(*corvanta::project::autosave_folder());

    std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args{exe, "--gtest_filter=CrashRecoveryChild.EditsUntilKilled"};
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    env_text.push_back(std::string("CV_PARENT_STATE_HOME=") + std::getenv("XDG_STATE_HOME"));
    env_text.push_back(std::string("CV_PARENT_CONFIG_HOME=") + std::getenv("XDG_CONFIG_HOME"));
    env_text.push_back("CV_READY_FILE=" + ready.string());
    env_text.push_back("SDL_VIDEODRIVER=offscreen");
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);

    bool child_ready = false;
    for (int i = 0; i < 600 && !child_ready && !testing::process_gone(child); ++i) {
        std::this_thread::sleep_for(100ms);
        child_ready = fs::exists(ready);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("cv_editor_test_" + std::to_string(child)), ec);  // never cleaned up
    ASSERT_TRUE(child_ready) << "the child editor never reached its autosave";

    // The next start, as the program makes it.
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 30;
    script_project_players(opener);
    const bool crashed = crash::take_crash_lock();
    EXPECT_TRUE(crashed);
    crash::write_crash_lock();
    {
        JourneyDriver d(editor(opener, crashed), {1400, 900});
        EXPECT_EQ(d.state().screen, Screen::Welcome);
        EXPECT_FALSE(d.state().lifecycle.show_crash_notice);  // the recovery offer speaks for the crash
        ASSERT_TRUE(d.find("Recover Unsaved Work"));
        ASSERT_TRUE(d.click("Recover Unsaved Work"));
        const AppState& s = d.state();
        EXPECT_EQ(s.screen, Screen::Editor);
        ASSERT_EQ(s.document.timeline.clips.size(), 1u);
        EXPECT_EQ(s.document.timeline.clips[0].path, clip);
        EXPECT_DOUBLE_EQ(s.duration_seconds, 30.0);
        EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
        EXPECT_FALSE(s.lifecycle.project_path);
        EXPECT_FALSE(d.find("Recover Unsaved Work"));
    }
    crash::remove_crash_lock();
    restore_project_players();
}

}  // namespace
}  // namespace corvanta::app
