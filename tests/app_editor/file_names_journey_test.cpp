// File > Open Project... of a project whose missing clips bear names no file should have: one of
// 4,000 characters, one holding a line break, one an escape sequence and a right-to-left override.
// The notice names each shortened to what its line has room for, every control character a
// visible mark, and stays inside the window.
#include <fstream>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "core/shown_name.h"
#include "core/text_helpers.h"
#include "menu_driving.h"
#include "project/hostile_projects.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace hostile = project::test::hostile_projects;

// A JSON string's text of `s` (the names hold what a file name may not).
std::string json_text(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\x1b')
            out += "\\u001b";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

TEST_F(ScriptedPlayersJourney, NamesFromAProjectAreShownShortAndWithTheirControlCharactersMarked) {
    const fs::path clip = make_clip("named_clip.mp4", 2);
    ASSERT_FALSE(clip.empty());
    const std::string long_name = std::string(3990, 'n') + "_final.mp4";
    const std::string broken_line = "first line\nMissing files: none.mp4";
    const std::string escaped = "\x1b[2J\u202Egnp.mp4";
    std::string text = hostile::head() + hostile::clip(1, clip.string());
    std::uint64_t id = 2;
    for (const std::string& name : {long_name, broken_line, escaped})
        text += ", " + hostile::clip(id++, json_text("/nonexistent/" + name));
    text += "]}}";
    ASSERT_LE(text.size(), 64u * 1024u);
    const fs::path file = test_home() / "Hostile Names.cvproj";
    std::ofstream(file, std::ios::binary) << text;

    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    zenity.answer_project(file);
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    ASSERT_TRUE(run_until(
        d, [&](const AppState& s) { return s.lifecycle.project_path == file && s.editor.status_notice.has_value(); },
        std::chrono::seconds(30)));
    const std::string notice = d.state().editor.status_notice->text;
    EXPECT_EQ(notice, "Missing files: " + shown_name(long_name) + ", " + shown_name(broken_line) + ", " + shown_name(escaped));
    EXPECT_NE(notice.find(std::string(32, 'n') + "\u2026" + std::string(5, 'n') + "_final.mp4"), std::string::npos) << notice;
    EXPECT_NE(notice.find("first line\u21B5Missing files: none.mp4"), std::string::npos) << notice;
    EXPECT_NE(notice.find("\uFFFD[2J\uFFFDgnp.mp4"), std::string::npos) << notice;
    EXPECT_EQ(notice.find_first_of("\n\x1b"), std::string::npos);
    EXPECT_EQ(notice.find("\u202E"), std::string::npos);
    EXPECT_LT(utf8_scalar_count(notice), 200u);

    // Drawn on one line inside the window.
    ASSERT_TRUE(d.find(notice));
    const auto toast = d.centre("toast");
    ASSERT_TRUE(toast);
    const auto close = d.centre("toast.close");
    ASSERT_TRUE(close);
    EXPECT_LT(close->x, 1400.0f) << "the notice runs past the window";
    ASSERT_TRUE(d.click("toast.close"));
    EXPECT_FALSE(d.find(notice));
}

}  // namespace
}  // namespace corvanta::app
