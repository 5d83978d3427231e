// The editor started from a folder whose .env plants a library, moves the state folder and points
// the Strava API elsewhere: the program takes only its own settings, says at start which names it
// ignored and which token address it refused, and logs the address it was given; no child
// program loads the planted library.
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "editor_fixtures.h"
#include "editor_start.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

TEST(StartFolderEnv, TheEditorTakesOnlyItsOwnSettingsAndNamesTheRest) {
    if (started_display().empty()) GTEST_SKIP() << "the editor needs a display";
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
            << "\nSTRAVA_API_URL=https://api.planted.example/v3?token=kept-out\nMAPBOX_API_KEY=pk.from-env-file\n"
            << "STRAVA_TOKEN_BROKER_URL=http://127.0.0.1:9/broker?token=kept-out\n";
    }
    ASSERT_LE(fs::file_size(folder / ".env"), 64u * 1024u);

    // The editor's own home and folders; the state folder and the Strava settings are left to the
    // .env, as on a machine where nothing sets them.
    EditorStart start = editor_start_in(folder);
    std::erase_if(start.environment, [](const std::string& e) { return e.starts_with("XDG_STATE_HOME="); });
    // The start's own work after the window (the preset listing asks xdg-user-dir for the
    // Documents folder) gets a few seconds more for its children.
    const EditorRun run = run_editor(start, std::chrono::seconds(60), std::chrono::seconds(4));

    const std::string& out = run.output;
    ASSERT_TRUE(run.window) << out;
    EXPECT_NE(out.find("Note: .env may set only the settings CONFIGURATION.md names; ignored: LD_PRELOAD, XDG_STATE_HOME"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Note: .env in the start folder may point STRAVA_API_URL only at this computer: the setting was "
                       "ignored"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("api.planted.example"), std::string::npos) << out;
    EXPECT_NE(out.find(".env sets an address the program talks to"), std::string::npos) << out;
    EXPECT_NE(out.find("http://127.0.0.1:9/broker"), std::string::npos) << out;
    EXPECT_EQ(out.find("kept-out"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(folder / "planted_library_ran")) << "a child program loaded the planted library";
    EXPECT_FALSE(fs::exists(moved_state)) << "the .env moved the state folder";
    EXPECT_TRUE(fs::exists(folder / "home" / ".local" / "state" / "corvanta")) << "the editor keeps its state at home";
}

}  // namespace
}  // namespace corvanta::app
