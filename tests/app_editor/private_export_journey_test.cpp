// What the editor writes of a project is as private as the project: a Save As, the file made
// private, then File > Export Video...: the export's temporary from the moment it appears and the
// finished file take the project's mode, an open project's export stays as open as it, and the
// preferences and the log that name the project are the user's alone in folders of their own.
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

#include "app/state/project_lifecycle_state.h"
#include "common/created_file_modes.h"
#include "core/c_handle.h"
#include "export_driving.h"
#include "logging/init.h"
#include "menu_driving.h"
#include "preferences/preferences_file.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

unsigned mode_of(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string text_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using PrivateExportJourney = ScriptedPlayersJourney;

TEST_F(PrivateExportJourney, TheFilesOfAProjectAreAsPrivateAsItsFile) {
    const fs::path clip = grey_clip("private_export.mp4", 2);
    ASSERT_FALSE(clip.empty());
    opener->duration = 2;
    opener->width = 640, opener->height = 360;
    // As the program starts: its log first.
    auto logs = logging::init_logging(logging::LoggingOptions{{}, {}, {}, [](std::string_view) {}});
    ASSERT_TRUE(logs) << logs.error().message;
    const ScopeExit stop_logging([&] {
        *logs = logging::LogGuard{};
        log::uninstall_sink();
    });

    struct Case {
        const char* name;
        unsigned project_mode;
        unsigned export_mode;
    };
    const Case cases[] = {
        {"a private project", 0600, 0600},
        {"a project its group may read", 0640, 0640},
        {"an open project", 0644, 0644},  // as before
    };
    const fs::path exports = test_home() / "private exports";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(exports, ec);
        zenity.answer_video(clip);
        JourneyDriver d(journey_editor(opener, quick_exports_into(exports)));
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));

        const fs::path project = test_home() / "Private Ride.cvproj";
        fs::remove(project, ec);
        zenity.answer_save(project);
        ASSERT_TRUE(click_menu(d, "File", "Save As..."));
        ASSERT_TRUE(run_until(
            d, [&](const AppState& s) { return s.lifecycle.project_path == project && !s.lifecycle.has_unsaved_changes; }));
        ASSERT_EQ(::chmod(project.c_str(), c.project_mode), 0);

        corvanta::testing::CreatedFileModes created(exports);
        ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
        const fs::path written = export_from_dialog(d);
        const auto seen = created.stop();
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(mode_of(written), c.export_mode);
        bool temporary_seen = false;
        for (const auto& [name, bits] : seen) {
            if (!name.ends_with(".cvexport.tmp")) continue;
            temporary_seen = true;
            EXPECT_EQ(bits, c.export_mode) << name << " " << std::oct << bits;
        }
        EXPECT_TRUE(temporary_seen);

        // The recent list names the project.
        const auto prefs = *preferences::preferences_path();
        ASSERT_NE(text_of(prefs).find("Private Ride.cvproj"), std::string::npos);
        EXPECT_EQ(mode_of(prefs), 0600u);
        EXPECT_EQ(mode_of(prefs.parent_path()), 0700u);
        d.click("Done");
    }

    // The project opened again: the log names it.
    const fs::path project = test_home() / "Private Ride.cvproj";
    {
        JourneyDriver d(journey_editor(opener));
        zenity.answer_project(project);
        ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == project; }));
    }

    const fs::path log_dir = logging::log_directory();
    *logs = logging::LogGuard{};  // flushed
    const fs::path log_file = log_dir / logging::DailyFile::file_name("corvanta", "log", std::chrono::system_clock::now());
    ASSERT_NE(text_of(log_file).find("Private Ride"), std::string::npos) << "the log names the project";
    EXPECT_EQ(mode_of(log_file), 0600u);
    EXPECT_EQ(mode_of(log_dir), 0700u);
    EXPECT_EQ(mode_of(log_dir.parent_path()), 0700u);
}

}  // namespace
}  // namespace corvanta::app
