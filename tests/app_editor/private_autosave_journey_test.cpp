// The autosave holds the user's work as their project does: it is no more open than the project's
// file (private while there is none), its folder is the user's alone, and when the folder cannot
// be used (a link out of the user's data folder, a file in its place) the window says so once.
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/project_files/save_queue.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "menu_driving.h"
#include "platform/folders.h"
#include "project/autosave.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

unsigned mode_of(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

fs::path autosave_folder() { return *corvanta::project::autosave_folder(); }

class PrivateAutosaveJourney : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code ec;
        fs::remove_all(autosave_folder(), ec);
        fs::remove(autosave_folder(), ec);
        zenity.answer_video(make_clip("private_autosave.mp4", 2));
    }

    // An untitled project of one clip, edited.
    std::unique_ptr<JourneyDriver> editing() {
        auto d = std::make_unique<JourneyDriver>(menu_application(opener, [](AppState&) {}));
        EXPECT_TRUE(d->click("Open Video"));
        EXPECT_TRUE(run_until(*d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
        EXPECT_TRUE(d->state().lifecycle.has_unsaved_changes);
        return d;
    }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

// Untitled work is autosaved private; after a Save As to a file of mode 0640 and one more edit,
// the autosave of the project is 0640 too. The folder made for it is 0700.
TEST_F(PrivateAutosaveJourney, AnAutosaveTakesItsProjectsModeAndItsFolderIsPrivate) {
    auto d = editing();
    d->advance(31s, 500ms);
    ASSERT_TRUE(run_until(*d, [](const AppState& s) { return s.lifecycle.last_autosave.has_value(); }));
    const auto untitled = corvanta::project::autosave_file_path(std::nullopt);
    ASSERT_TRUE(untitled && fs::exists(*untitled));
    EXPECT_EQ(mode_of(*untitled), 0600u);
    EXPECT_EQ(mode_of(autosave_folder()), 0700u);

    const fs::path file = test_home() / "Private Ride.cvproj";
    fs::remove(file);
    zenity.answer_save(file);
    ASSERT_TRUE(click_menu(*d, "File", "Save As..."));
    ASSERT_TRUE(
        run_until(*d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes; }));
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    for (int i = 0; i < 5; ++i) press(*d, ui::keys::Right);
    press(*d, 'i');  // an In point a few frames in
    ASSERT_TRUE(d->state().lifecycle.has_unsaved_changes);
    d->advance(121s, 500ms);
    const auto named = corvanta::project::autosave_file_path(file);
    ASSERT_TRUE(named);
    ASSERT_TRUE(run_until(*d, [&](const AppState&) { return fs::exists(*named); }));
    EXPECT_EQ(mode_of(*named), 0640u);
    EXPECT_FALSE(d->state().editor.status_notice && d->state().editor.status_notice->text.starts_with("Autosave"));
}

// An autosave folder that cannot be used is said once, however many autosaves fail after it, and
// nothing is written where a link leads out of the user's data folder. Each editor is quit as a
// user leaves it.
TEST_F(PrivateAutosaveJourney, AnAutosaveFolderThatCannotBeUsedIsSaidOnce) {
    const fs::path elsewhere = test_home() / "elsewhere";
    struct Case {
        const char* name;
        void (*make)(const fs::path& folder, const fs::path& elsewhere);
    };
    const Case cases[] = {
        {"a link out of the data folder",
         [](const fs::path& folder, const fs::path& out) {
             fs::create_directories(out);
             fs::create_directories(folder.parent_path());
             fs::create_directory_symlink(out, folder);
         }},
        {"a file in the folder's place",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directories(folder.parent_path());
             std::ofstream(folder) << "not a folder";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(elsewhere, ec);
        fs::remove(autosave_folder(), ec);
        c.make(autosave_folder(), elsewhere);
        auto d = editing();
        d->advance(31s, 500ms);
        ASSERT_TRUE(run_until(*d, [](const AppState& s) {
            return s.editor.status_notice && s.editor.status_notice->text.starts_with("Autosave is not working: ");
        })) << (d->state().editor.status_notice ? d->state().editor.status_notice->text : "no notice");
        EXPECT_TRUE(d->find(d->state().editor.status_notice->text));
        EXPECT_EQ(d->state().editor.status_notice->kind, NoticeKind::Warning);
        const auto told = d->state().notice_sequence;
        d->advance(250s, 500ms);  // two more autosaves, failing the same way
        EXPECT_EQ(d->state().notice_sequence, told);
        EXPECT_FALSE(d->state().lifecycle.last_autosave);
        EXPECT_TRUE(fs::is_empty(elsewhere, ec) || !fs::exists(elsewhere));
        // The user quits without saving: the editor that goes leaves no save of its own in the
        // queue, so the next one, made where it stood, autosaves on its own tick.
        press(*d, 'q', true);
        ASSERT_TRUE(d->state().lifecycle.show_unsaved_dialog);
        ASSERT_TRUE(d->click("unsaved.dont_save"));
        EXPECT_FALSE(d->state().lifecycle.show_unsaved_dialog);
        EXPECT_FALSE(project_io::save_queue().busy_for(&d->state()));
        fs::remove(autosave_folder(), ec);
    }
}

// Untitled work autosaved, then the editor quit with "Don't Save": its autosave goes with it, and
// no tick that comes after the answer (an autosave's timer, a write's answer) writes the work
// again, so the next start offers nothing to recover.
TEST_F(PrivateAutosaveJourney, AQuitWithoutSavingLeavesNoAutosaveBehind) {
    auto d = editing();
    d->advance(31s, 500ms);
    ASSERT_TRUE(run_until(*d, [](const AppState& s) { return s.lifecycle.last_autosave.has_value(); }));
    const auto untitled = corvanta::project::autosave_file_path(std::nullopt);
    ASSERT_TRUE(untitled && fs::exists(*untitled));

    press(*d, 'q', true);
    ASSERT_TRUE(d->state().lifecycle.show_unsaved_dialog);
    ASSERT_TRUE(d->click("unsaved.dont_save"));
    EXPECT_TRUE(d->runtime().close_asked());
    EXPECT_FALSE(fs::exists(*untitled)) << "the autosave of the work let go is still there";
    // The timer's next tick and any write's answer arrive while the window goes.
    d->advance(31s, 500ms);
    d->settle(500ms);
    d->pump();
    EXPECT_FALSE(project_io::save_queue().busy_for(&d->state())) << "a save was asked after Don't Save";
    EXPECT_FALSE(fs::exists(*untitled)) << "the work let go was autosaved again";
    d.reset();

    JourneyDriver next(menu_application(opener, [](AppState&) {}));
    EXPECT_FALSE(next.state().lifecycle.show_recovery_prompt);
    EXPECT_FALSE(next.find("Recover Unsaved Work")) << "the next start offers the work let go";
}

}  // namespace
}  // namespace corvanta::app
