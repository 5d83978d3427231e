// Files the start opens, each put there as something else (a pipe, a folder, a link to a device or
// to nothing): the crash marker and a second editor's, today's log and the logs folder, the
// native fault report, the preferences, the start folder's .env and an autosave. The real editor
// program is started over each set: its window comes up, and standard error names every file it
// set aside.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "editor_fixtures.h"
#include "editor_start.h"
#include "logging/daily_file.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

struct Planted {
    fs::path path;
    std::string said;  // what standard error says of it
};

TEST(PlantedStartFiles, TheWindowComesUpWhateverTheStartFilesAre) {
    if (started_display().empty()) GTEST_SKIP() << "the editor needs a display";
    ASSERT_TRUE(fs::exists(corvanta::testing::editor_program()));
    const auto set_aside = [](const fs::path& p) {
        return "Note: " + p.string() + " is not a regular file (a pipe, a device, a folder or a link); it is set aside";
    };
    const auto pipe = [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; };
    const auto folder = [](const fs::path& p) { return fs::create_directories(p / "inside"); };
    const auto to_zero = [](const fs::path& p) {
        fs::create_symlink("/dev/zero", p);
        return true;
    };
    const std::string today = logging::DailyFile::file_name("corvanta", "log", std::chrono::system_clock::now());
    struct Row {
        const char* name;
        std::function<std::vector<Planted>(const fs::path& root)> plant;
    };
    const Row rows[] = {
        {"pipes",
         [&](const fs::path& root) -> std::vector<Planted> {
             const fs::path state = root / "state" / "corvanta", logs = root / "data" / "Corvanta" / "logs";
             for (const auto& f : {state / "autosave", logs, root / "config" / "corvanta"}) fs::create_directories(f);
             std::vector<Planted> out{
                 {state / ".crash_lock", set_aside(state / ".crash_lock")},
                 {state / ".crash_lock-4242", set_aside(state / ".crash_lock-4242")},
                 {state / "autosave" / "untitled.autosave", set_aside(state / "autosave" / "untitled.autosave")},
                 {logs / "native-crash.log", set_aside(logs / "native-crash.log")},
                 {logs / today, "Warning: no log file is written, the log goes to standard error only: cannot open " +
                                    (logs / today).string() + ": not a regular file"},
                 {root / "config" / "corvanta" / "preferences.json",
                  (root / "config" / "corvanta" / "preferences.json").string() + ": Not a regular file"},
                 {root / ".env", "Note: .env file not loaded: Cannot read .env: Not a regular file"},
             };
             for (const auto& p : out) EXPECT_TRUE(pipe(p.path)) << p.path;
             return out;
         }},
        {"folders",
         [&](const fs::path& root) -> std::vector<Planted> {
             const fs::path state = root / "state" / "corvanta", logs = root / "data" / "Corvanta" / "logs";
             std::vector<Planted> out{
                 {state / ".crash_lock", set_aside(state / ".crash_lock")},
                 {state / "autosave" / "untitled.autosave", set_aside(state / "autosave" / "untitled.autosave")},
                 {logs / today, "Warning: no log file is written, the log goes to standard error only: cannot open " +
                                    (logs / today).string() + ": Is a directory"},
                 {root / "config" / "corvanta" / "preferences.json",
                  (root / "config" / "corvanta" / "preferences.json").string() + ": Is a directory"},
                 {root / ".env", "Note: .env file not loaded: Cannot read .env: Is a directory"},
             };
             for (const auto& p : out) EXPECT_TRUE(folder(p.path)) << p.path;
             return out;
         }},
        {"links to a device and to nothing",
         [&](const fs::path& root) -> std::vector<Planted> {
             const fs::path state = root / "state" / "corvanta", logs = root / "data" / "Corvanta" / "logs";
             for (const auto& f : {state, logs.parent_path(), root / "config" / "corvanta"}) fs::create_directories(f);
             fs::create_directory_symlink(root / "gone", logs);
             std::vector<Planted> out{
                 {state / ".crash_lock", set_aside(state / ".crash_lock")},
                 {root / "config" / "corvanta" / "preferences.json",
                  (root / "config" / "corvanta" / "preferences.json").string() + ": Not a regular file"},
                 {root / ".env", "Note: .env file not loaded: Cannot read .env: Not a regular file"},
             };
             for (const auto& p : out) EXPECT_TRUE(to_zero(p.path)) << p.path;
             out.push_back({logs, "Warning: no log file is written, the log goes to standard error only: " + logs.string() +
                                      " leads to " + (root / "gone").string() + ", which is not there"});
             return out;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path root = test_home() / "planted_start";
        fs::remove_all(root);
        fs::create_directories(root / "home");
        const auto planted = row.plant(root);
        const EditorRun run = run_editor(editor_start_in(root), std::chrono::seconds(60), std::chrono::seconds(1));
        EXPECT_TRUE(run.window) << run.output;
        EXPECT_FALSE(run.exited) << run.output;
        for (const auto& p : planted) EXPECT_NE(run.output.find(p.said), std::string::npos) << p.said << "\n" << run.output;
    }
    fs::remove_all(test_home() / "planted_start");
}

}  // namespace
}  // namespace corvanta::app
