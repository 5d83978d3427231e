// Files the start opens, each put there as something else (a pipe, a folder, a link to a device or
// to nothing): the crash marker and a second editor's, today's log and the logs folder, the
// native fault report, the preferences, the start folder's .env and an autosave. The real editor
// program is started over each set: its window comes up, and standard error names every file it
// set aside.
#include <algorithm>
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

TEST(PlantedStartFiles, TheWindowComesUpWhateverTheStartFilesAre) {
    if (started_display().empty()) GTEST_SKIP() << "the editor needs a display";
    ASSERT_TRUE(fs::exists(corvanta::testing::editor_program()));
    // What is planted: a pipe, a folder, a link to a device; the text that says why each is no file
    // where it is opened for writing and where it is read.
    const struct Kind {
        const char* name;
        bool (*plant)(const fs::path&);
        const char* opened_why;
        const char* read_why;
    } kinds[] = {
        {"pipes", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, "not a regular file", "Not a regular file"},
        {"folders", [](const fs::path& p) { return fs::create_directories(p / "inside"); }, "Is a directory", "Is a directory"},
        {"links to a device", [](const fs::path& p) { return (fs::create_symlink("/dev/zero", p), true); }, nullptr,
         "Not a regular file"},
    };
    const std::string today = logging::DailyFile::file_name("corvanta", "log", std::chrono::system_clock::now());
    const auto set_aside = [](const fs::path& p) {
        return "Note: " + p.string() + " is not a regular file (a pipe, a device, a folder or a link); it is set aside";
    };
    // Each start file, the kinds planted at it, and what standard error says of it.
    const struct File {
        fs::path at;  // below the start's folder
        std::vector<std::string> kinds;
        std::function<std::string(const fs::path&, const Kind&)> said;
    } files[] = {
        {"state/corvanta/.crash_lock", {"pipes", "folders", "links to a device"}, [&](auto& p, auto&) { return set_aside(p); }},
        {"state/corvanta/.crash_lock-4242", {"pipes"}, [&](auto& p, auto&) { return set_aside(p); }},
        {"state/corvanta/autosave/untitled.autosave", {"pipes", "folders"}, [&](auto& p, auto&) { return set_aside(p); }},
        {"data/Corvanta/logs/native-crash.log", {"pipes"}, [&](auto& p, auto&) { return set_aside(p); }},
        {fs::path("data/Corvanta/logs") / today,
         {"pipes", "folders"},
         [](auto& p, auto& k) {
             return "Warning: no log file is written, the log goes to standard error only: cannot open " + p.string() + ": " +
                    k.opened_why;
         }},
        {"config/corvanta/preferences.json",
         {"pipes", "folders", "links to a device"},
         [](auto& p, auto& k) { return p.string() + ": " + k.read_why; }},
        {".env",
         {"pipes", "folders", "links to a device"},
         [](auto&, auto& k) { return std::string("Note: .env file not loaded: Cannot read .env: ") + k.read_why; }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const fs::path root = test_home() / "planted_start";
        fs::remove_all(root);
        fs::create_directories(root / "home");
        std::vector<std::string> said;
        for (const File& f : files) {
            if (std::find(f.kinds.begin(), f.kinds.end(), kind.name) == f.kinds.end()) continue;
            fs::create_directories((root / f.at).parent_path());
            EXPECT_TRUE(kind.plant(root / f.at)) << f.at;
            said.push_back(f.said(root / f.at, kind));
        }
        // With the links, the logs folder itself leads nowhere.
        if (!kind.opened_why) {
            const fs::path logs = root / "data/Corvanta/logs";
            fs::create_directories(logs.parent_path());
            fs::create_directory_symlink(root / "gone", logs);
            said.push_back("Warning: no log file is written, the log goes to standard error only: " + logs.string() +
                           " leads to " + (root / "gone").string() + ", which is not there");
        }
        const EditorRun run = run_editor(editor_start_in(root), std::chrono::seconds(60), std::chrono::seconds(1));
        EXPECT_TRUE(run.window) << run.output;
        EXPECT_FALSE(run.exited) << run.output;
        for (const auto& text : said) EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    }
    fs::remove_all(test_home() / "planted_start");
}

}  // namespace
}  // namespace corvanta::app
