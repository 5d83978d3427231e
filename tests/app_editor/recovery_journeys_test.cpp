// "Recover Unsaved Work" only after a crash: through the real window, an editor whose work was
// autosaved and then saved, let go with Don't Save, or quit cleanly leaves no autosave, and the
// next start offers nothing. (A killed editor's offer is CrashRecovery in lifecycle_journeys.)
#include <functional>
#include <gtest/gtest.h>

#include "app/project_io/save_project.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "menu_driving.h"
#include "project/autosave.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

std::vector<fs::path> autosave_files() {
    std::vector<fs::path> out;
    const auto folder = corvanta::project::autosave_folder();
    std::error_code ec;
    if (!folder || !fs::exists(*folder, ec)) return out;
    for (const auto& e : fs::directory_iterator(*folder, ec))
        if (e.path().extension() == ".autosave") out.push_back(e.path().filename());
    return out;
}

std::string names(const std::vector<fs::path>& files) {
    std::string s;
    for (const auto& f : files) s += f.string() + " ";
    return s;
}

// The autosave timer comes due and its write, done on a worker, is applied.
void autosave(Driver& d) {
    d.advance(31s, 500ms);
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.lifecycle.last_autosave.has_value(); }));
    ASSERT_FALSE(autosave_files().empty());
}

void save_with_ctrl_s(Driver& d) {
    press(d, 's', true);
    ASSERT_TRUE(run_until(d, [](const AppState& s) {
        return s.lifecycle.project_path && !s.lifecycle.has_unsaved_changes && !project_io::save_queue().busy_for(&s);
    }));
}

struct Leaving {
    const char* name;
    std::function<void(Driver&)> leave;
    bool closes_window;
};

class RecoveryJourney : public ::testing::Test {
protected:
    void SetUp() override {
        menu::reset_menu_slots_for_test();
        std::error_code ec;
        fs::remove_all(*corvanta::project::autosave_folder(), ec);
    }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    // An editor that opens the video zenity answers and autosaves it, then is gone without
    // closing, as after a kill.
    void leave_a_crash_copy() {
        JourneyDriver killed(menu_application(opener, [](AppState&) {}));
        ASSERT_TRUE(killed.click("Open Video"));
        ASSERT_TRUE(run_until(killed, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
        autosave(killed);
    }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(RecoveryJourney, WorkLeftWithoutACrashIsNotOfferedBack) {
    zenity.answer_video(make_clip("recovery.mp4", 20));
    const Leaving cases[] = {
        {"the first save of an untitled project", save_with_ctrl_s, false},
        {"Quit, then Don't Save",
         [](Driver& d) {
             press(d, 'q', true);
             ASSERT_TRUE(d.state().lifecycle.show_unsaved_dialog);
             ASSERT_TRUE(d.click("unsaved.dont_save"));
         },
         true},
        {"New Project, then Don't Save",
         [](Driver& d) {
             press(d, 'n', true);
             ASSERT_TRUE(d.state().lifecycle.show_unsaved_dialog);
             ASSERT_TRUE(d.click("unsaved.dont_save"));
             ASSERT_EQ(d.state().screen, Screen::Welcome);
         },
         false},
        {"a save, an edit autosaved and undone, then a clean Quit",
         [](Driver& d) {
             save_with_ctrl_s(d);
             ASSERT_TRUE(autosave_files().empty());
             press(d, 'x');  // the Out point goes back to the end
             ASSERT_TRUE(d.state().lifecycle.has_unsaved_changes);
             autosave(d);
             press(d, 'z', true);
             ASSERT_FALSE(d.state().lifecycle.has_unsaved_changes);
             press(d, 'q', true);  // nothing to ask
             ASSERT_FALSE(d.state().lifecycle.show_unsaved_dialog);
         },
         true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zenity.answer_save(test_home() / ("recovery_" + std::to_string(++n) + ".cvproj"));
        {
            JourneyDriver d(menu_application(opener, [](AppState&) {}));
            ASSERT_TRUE(d.click("Open Video"));
            ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
            press(d, 'o');  // an Out point at the start: work worth a crash copy
            autosave(d);
            c.leave(d);
            d.advance(200ms, 10ms);
            EXPECT_EQ(d.runtime().close_asked(), c.closes_window);
            EXPECT_TRUE(autosave_files().empty()) << names(autosave_files());
        }
        // The next start, as the program boots it.
        JourneyDriver next(menu_application(opener, [](AppState&) {}));
        EXPECT_FALSE(next.find("Recover Unsaved Work"));
        std::error_code ec;
        fs::remove_all(*corvanta::project::autosave_folder(), ec);
    }
}

// The crash copy the start offers is the killed session's work: a session that quits or starts
// anew without taking it up leaves it for the next start.
TEST_F(RecoveryJourney, AnOfferNotTakenUpStaysForTheNextStart) {
    zenity.answer_video(make_clip("recovery.mp4", 20));
    leave_a_crash_copy();
    const auto left = autosave_files();
    ASSERT_EQ(left.size(), 1u);
    const Leaving cases[] = {
        {"a clean Quit", [](Driver& d) { press(d, 'q', true); }, true},
        {"New Project", [](Driver& d) { press(d, 'n', true); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JourneyDriver d(menu_application(opener, [](AppState&) {}));
        ASSERT_TRUE(d.find("Recover Unsaved Work"));
        ASSERT_TRUE(menu_bar_node(d));
        c.leave(d);
        d.advance(200ms, 10ms);
        EXPECT_EQ(d.runtime().close_asked(), c.closes_window);
        EXPECT_EQ(autosave_files(), left);
    }
    JourneyDriver next(menu_application(opener, [](AppState&) {}));
    EXPECT_TRUE(next.find("Recover Unsaved Work"));
}

// A session started while the crash copy waits to be taken up autosaves its own work beside it,
// not over it: Recover then brings back the killed session's work, not the work just let go.
TEST_F(RecoveryJourney, ANewSessionsAutosaveDoesNotWriteOverTheCrashCopy) {
    const fs::path killed_clip = make_clip("recovery.mp4", 20), later_clip = make_clip("later.mp4", 10);
    zenity.answer_video(killed_clip);
    leave_a_crash_copy();
    const auto left = autosave_files();
    ASSERT_EQ(left.size(), 1u);

    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    ASSERT_TRUE(d.find("Recover Unsaved Work"));
    zenity.answer_video(later_clip);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) {
        return s.document.timeline.clips.size() == 1 && s.document.timeline.clips[0].path == later_clip;
    }));
    autosave(d);
    EXPECT_EQ(autosave_files().size(), 2u) << names(autosave_files());
    // The later work let go: its autosave goes, the crash copy stays.
    press(d, 'n', true);
    ASSERT_TRUE(d.state().lifecycle.show_unsaved_dialog);
    ASSERT_TRUE(d.click("unsaved.dont_save"));
    ASSERT_EQ(d.state().screen, Screen::Welcome);
    EXPECT_EQ(autosave_files(), left);
    ASSERT_TRUE(d.click("Recover Unsaved Work"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    EXPECT_EQ(d.state().document.timeline.clips[0].path, killed_clip);
}

// Two editors at once: the second neither offers the running one's autosave back (whose Recover
// and save would then remove it) nor autosaves over it; once the first is gone as after a kill,
// the next start offers its work.
TEST_F(RecoveryJourney, TwoRunningEditorsKeepTheirAutosavesApart) {
    const fs::path first_clip = make_clip("recovery.mp4", 20), second_clip = make_clip("later.mp4", 10);
    auto first = std::make_unique<JourneyDriver>(menu_application(opener, [](AppState&) {}));
    zenity.answer_video(first_clip);
    ASSERT_TRUE(first->click("Open Video"));
    ASSERT_TRUE(run_until(*first, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    autosave(*first);
    const auto firsts = autosave_files();
    ASSERT_EQ(firsts.size(), 1u);

    JourneyDriver second(menu_application(opener, [](AppState&) {}));
    EXPECT_FALSE(second.find("Recover Unsaved Work")) << "the running editor's work was offered as a crash's";
    zenity.answer_video(second_clip);
    ASSERT_TRUE(second.click("Open Video"));
    ASSERT_TRUE(run_until(second, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    autosave(second);
    ASSERT_EQ(autosave_files().size(), 2u) << names(autosave_files());
    const fs::path folder = *corvanta::project::autosave_folder();
    const auto first_work = corvanta::project::Project::load(folder / firsts[0]);
    ASSERT_TRUE(first_work);
    ASSERT_EQ(first_work->project.timeline.clips.size(), 1u);
    EXPECT_EQ(first_work->project.timeline.clips[0].path, first_clip) << "the second editor wrote over the first's autosave";

    first.reset();  // gone without closing
    JourneyDriver next(menu_application(opener, [](AppState&) {}));
    ASSERT_TRUE(next.click("Recover Unsaved Work"));
    ASSERT_TRUE(run_until(next, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    EXPECT_EQ(next.state().document.timeline.clips[0].path, first_clip) << "the running second editor's work was offered";
}

// Don't Save or a quit can come while a worker writes an autosave: the write then removes itself.
// Media that is gone when a project opens or its crash copy is recovered: the notice names the
// file and stays until it is closed.
TEST_F(RecoveryJourney, AMissingMediaNoticeNamesTheFileAndStaysUntilClosed) {
    const fs::path clip = make_clip("gone_media.mp4", 5);
    ASSERT_FALSE(clip.empty());
    const fs::path away = clip.string() + ".away";
    const auto expect_notice_stays = [](Driver& d, const std::string& starts) {
        ASSERT_TRUE(d.state().editor.status_notice);
        const std::string text = d.state().editor.status_notice->text;
        EXPECT_TRUE(text.starts_with(starts)) << text;
        EXPECT_NE(text.find("gone_media.mp4"), std::string::npos) << text;
        d.advance(12s, 100ms);
        EXPECT_TRUE(d.find(text)) << "the notice went by itself";
        ASSERT_TRUE(d.click("toast.close"));
        EXPECT_FALSE(d.find(text));
    };

    // An opened project.
    {
        zenity.answer_video(clip);
        JourneyDriver d(menu_application(opener, [](AppState&) {}));
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
        const fs::path file = test_home() / "Gone media.cvproj";
        zenity.answer_save(file);
        ASSERT_TRUE(click_menu(d, "File", "Save As..."));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) {
            return ::corvanta::testing::project_path(s) == file && !::corvanta::testing::has_unsaved_changes(s);
        }));
        ASSERT_TRUE(click_menu(d, "File", "New Project"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Welcome; }, 5s));
        fs::rename(clip, away);
        ASSERT_TRUE(d.click(file.stem().string()));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.editor.status_notice.has_value(); }, 5s));
        ASSERT_NO_FATAL_FAILURE(expect_notice_stays(d, "Missing files: "));
        fs::rename(away, clip);
    }

    // A recovered crash copy.
    zenity.answer_video(clip);
    ASSERT_NO_FATAL_FAILURE(leave_a_crash_copy());
    fs::rename(clip, away);
    {
        JourneyDriver d(menu_application(opener, [](AppState&) {}));
        ASSERT_TRUE(d.click("Recover Unsaved Work"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.editor.status_notice.has_value(); }, 5s));
        ASSERT_NO_FATAL_FAILURE(expect_notice_stays(d, "Recovered project has 1 missing file(s)"));
    }
    fs::rename(away, clip);
}

TEST(AutosaveWrite, AnAutosaveLetGoWhileBeingWrittenRemovesItsFile) {
    AppState s = editor_state();
    const fs::path file = *corvanta::project::autosave_file_path(std::nullopt);
    for (const bool discarded : {false, true}) {
        SCOPED_TRACE(discarded ? "let go" : "kept");
        fs::remove(file);
        auto job = project_io::make_save_job(s, project_io::SaveKind::Autosave, file, false);
        job.outcome->discarded = discarded;
        EXPECT_EQ(project_io::write_save(job), std::nullopt);
        EXPECT_EQ(fs::exists(file), !discarded);
    }
    fs::remove(file);
}

}  // namespace
}  // namespace corvanta::app
