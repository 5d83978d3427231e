/*
 * Checks the AppState that the application starts with: build_initial_state_from() turns the
 * preferences and a flag for an earlier crash into layout, colours, prompts and completed tours.
 * Saved Strava tokens are applied to that state in a separate step. The window title is tested on
 * a default state. Only the recovery test puts a file on disk, and it removes it again.
 */
#include <fstream>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "project/autosave.h"
#include "test_env.h"

namespace corvanta::app {
namespace {

// Each side tests one limit: 100 is raised to the left minimum of 200, and 900 is lowered to the
// right maximum of 450.
TEST(Boot, SidebarWidthsAreClamped) {
    preferences::AppPreferences p;
    p.ui.left_sidebar_width = 100;
    p.ui.right_sidebar_width = 900;
    AppState s = state::defaults::build_initial_state_from(p, false);
    EXPECT_EQ(s.editor.left_sidebar_width, 200);
    EXPECT_EQ(s.editor.right_sidebar_width, 450);
}

// Each pair of hex digits is divided by 255: 6b is 107 and 35 is 53, with alpha fixed at 1. Case
// doesn't matter and the leading "#" may be missing.
TEST(Boot, ParseHexColor) {
    const auto expected = Color{1.0f, 107 / 255.0f, 53 / 255.0f, 1.0f};
    EXPECT_EQ(state::parse_hex_color("#ff6b35"), expected);
    EXPECT_EQ(state::parse_hex_color("FF6B35"), expected);
    // Exactly six hex digits must follow at most one "#"; spaces aren't skipped.
    for (const char* bad : {"#ff6b3", "#ff6b355", "#ff6g35", "", "#", "##ff6b35", "ff 6b35"})
        EXPECT_FALSE(state::parse_hex_color(bad)) << bad;
}

TEST(Boot, AccentFromPreferencesAndInvalidTextIgnored) {
    preferences::AppPreferences p;
    p.ui.accent_color_hex = "#00d8ff";
    p.ui.custom_accent_color_hex = "not a colour";
    AppState s = state::defaults::build_initial_state_from(p, false);
    // The d8 in the green place is 216.
    EXPECT_EQ(s.overlay_canvas.accent_color.g, 216 / 255.0f);
    EXPECT_FALSE(s.overlay_canvas.custom_accent_color);
}

// An autosave file decides the outcome: if it exists the recovery prompt is shown, with or without
// a crash. The crash notice appears only after a crash that left no autosave.
TEST(Boot, CrashNoticeAndRecoveryPromptAreNeverBothSet) {
    testing::test_home();
    const auto autosave = *corvanta::project::autosave_file_path(std::nullopt);  // where the writer puts it
    struct Row {
        bool crashed, autosave, recovery, crash_notice;
    };
    const Row rows[] = {
        {false, false, false, false}, {true, false, false, true}, {true, true, true, false}, {false, true, true, false}};
    for (const auto& r : rows) {
        // Clears the file of the row before, which would otherwise turn a row without an autosave
        // into a recovery.
        std::filesystem::remove(autosave);
        if (r.autosave) {
            std::filesystem::create_directories(autosave.parent_path());
            std::ofstream(autosave) << "{}";
        }
        AppState s = state::defaults::build_initial_state_from({}, r.crashed);
        EXPECT_EQ(s.lifecycle.show_recovery_prompt, r.recovery);
        EXPECT_EQ(s.lifecycle.show_crash_notice, r.crash_notice);
        if (r.autosave) {
            ASSERT_TRUE(s.lifecycle.pending_autosave_recovery);
            // rfind with position 0 can match only at the start, so this tests for the prefix.
            EXPECT_EQ(s.lifecycle.pending_autosave_recovery->saved_text.rfind("Last saved: ", 0), 0u);
        }
    }
    // A file left here would bring up the recovery prompt in later tests that build a state.
    std::filesystem::remove(autosave);
}

TEST(Boot, CompletedToursComeFromThePreferences) {
    preferences::AppPreferences p;
    p.ui.editor_tour_completed = true;
    AppState s = state::defaults::build_initial_state_from(p, false);
    EXPECT_TRUE(s.editor.tour_manager.is_completed("editor"));
    EXPECT_FALSE(s.editor.tour_manager.is_completed("welcome"));
    // Starting a tour that is already completed must have no effect.
    start_editor_tour(s);
    EXPECT_FALSE(s.editor.tour_manager.active());
}

TEST(Boot, SavedStravaSignInStartsConnectedOnTheCurrentMonth) {
    AppState s = state::defaults::build_initial_state_from(preferences::AppPreferences{}, false);
    strava::TokenResponse tokens{"a", "r", 1, strava::Athlete{42, "Ana", "Ruiz", std::nullopt, std::nullopt, std::nullopt}};
    // 23:00 UTC on the last day of the year is a sensitive moment: converting it to a zone one
    // hour or more ahead would give January 2025 instead of December 2024.
    const auto new_year_eve = std::chrono::sys_days{std::chrono::year{2024} / 12 / 31} + std::chrono::hours(23);
    state::defaults::apply_saved_strava_tokens(s, tokens, new_year_eve);
    const auto& c = s.strava.connection;
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(c.athlete_firstname, "Ana");
    EXPECT_EQ(c.athlete_lastname, "Ruiz");
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 12u);
    EXPECT_EQ(c.page, 1u);
    EXPECT_EQ(c.tokens, tokens);

    // Applied to the state that is already connected, so the absence of tokens has to undo the
    // connection and not merely leave it alone.
    state::defaults::apply_saved_strava_tokens(s, std::nullopt, new_year_eve);
    EXPECT_EQ(s.strava.connection.kind, StravaConnectionKind::Disconnected);
    EXPECT_FALSE(s.strava.connection.tokens);
}

// The title takes the file name without folder or extension, so "/rides/alps.cvproj" gives "alps",
// and a bullet marks unsaved changes.
TEST(WindowTitle, UntitledSavedAndDirty) {
    AppState s;
    EXPECT_EQ(window_title(s), "Untitled \u2014 Corvanta");
    s.lifecycle.project_path = "/rides/alps.cvproj";
    s.lifecycle.has_unsaved_changes = true;
    EXPECT_EQ(window_title(s), "alps \u2022 \u2014 Corvanta");
}

}  // namespace
}  // namespace corvanta::app
