// The editor started from a folder whose .env plants a library, moves the state folder and points
// the Strava API elsewhere: the program takes only its own settings, says at start which names it
// ignored, and logs the address it was given; no child program loads the planted library.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/source_paths.h"
#include "editor_fixtures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// The display the test program was started with: tests of the headless renderer unset it later.
const std::string started_display = [] {
    const char* d = std::getenv("DISPLAY");
    return std::string(d ? d : "");
}();

std::string contents_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the editor wrote to stderr and to its log files so far.
std::string editor_output(const fs::path& folder) {
    std::string out = contents_of(folder / "stderr.txt");
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder / "data" / "Corvanta" / "logs", ec)) out += contents_of(e.path());
    return out;
}

TEST(StartFolderEnv, TheEditorTakesOnlyItsOwnSettingsAndNamesTheRest) {
    if (started_display.empty()) GTEST_SKIP() << "the editor needs a display";
    const fs::path editor = corvanta::testing::editor_program();
    const fs::path planted = editor.parent_path().parent_path() / "tests/app_editor/planted_preload/planted_preload.so";
    ASSERT_TRUE(fs::exists(editor)) << editor;
    ASSERT_TRUE(fs::exists(planted)) << planted;
    const fs::path folder = test_home() / "start_folder";
    fs::remove_all(folder);
    fs::create_directories(folder / "home");
    const fs::path moved_state = folder / "planted_state";
    {
        std::ofstream env(folder / ".env", std::ios::binary);
        env << "LD_PRELOAD=" << planted.string() << "\nXDG_STATE_HOME=" << moved_state.string()
            << "\nSTRAVA_API_URL=https://api.planted.example/v3?token=kept-out\nMAPBOX_API_KEY=pk.from-env-file\n";
    }
    ASSERT_LE(fs::file_size(folder / ".env"), 64u * 1024u);

    // The editor's own home and folders; the state folder and the Strava settings are left to the
    // .env, as on a machine where nothing sets them.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view kv(*e);
        const std::string_view name = kv.substr(0, kv.find('='));
        if (name == "HOME" || name.starts_with("XDG_") || name == "LD_PRELOAD" || name.starts_with("STRAVA_") ||
            name.starts_with("MAPBOX_") || name == "DISPLAY" || name == "WAYLAND_DISPLAY")
            continue;
        env.emplace_back(kv);
    }
    env.push_back("HOME=" + (folder / "home").string());
    env.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
    env.push_back("XDG_DATA_HOME=" + (folder / "data").string());
    env.push_back("DISPLAY=" + started_display);
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) env.push_back(std::string("XDG_RUNTIME_DIR=") + runtime);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = editor.string();
    char* argv[] = {program.data(), nullptr};
    const std::string folder_text = folder.string();
    const int err = ::open((folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(err, 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(folder_text.c_str()) != 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(126);
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::close(err);
    // Up to 60 s for the window and the start's own work (the preset listing asks xdg-user-dir
    // for the Documents folder), then a few seconds more for its children.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (editor_output(folder).find("Starting Corvanta v") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }

    const std::string out = editor_output(folder);
    ASSERT_NE(out.find("Starting Corvanta v"), std::string::npos) << out;
    EXPECT_NE(out.find("Note: .env may set only the settings CONFIGURATION.md names; ignored: LD_PRELOAD, XDG_STATE_HOME"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(".env sets an address the program talks to"), std::string::npos) << out;
    EXPECT_NE(out.find("https://api.planted.example/v3"), std::string::npos) << out;
    EXPECT_EQ(out.find("kept-out"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(folder / "planted_library_ran")) << "a child program loaded the planted library";
    EXPECT_FALSE(fs::exists(moved_state)) << "the .env moved the state folder";
    EXPECT_TRUE(fs::exists(folder / "home" / ".local" / "state" / "corvanta")) << "the editor keeps its state at home";
}

}  // namespace
}  // namespace corvanta::app
