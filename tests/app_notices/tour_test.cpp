// The tour card's buttons: the editor tour shows the side panel each step talks about, and an
// ended tour (finished or skipped) is remembered in the saved preferences.
#include "app/handlers/tour.h"

#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/tour/onboarding_tours.h"
#include "notices_fixture.h"
#include "preferences/preferences_file.h"

namespace corvanta::app {
namespace {

using namespace notices_testing;
using tour::handle_tour_action;

constexpr auto kNext = static_cast<std::uint8_t>(ui::TourAction::Next);
constexpr auto kBack = static_cast<std::uint8_t>(ui::TourAction::Back);
constexpr auto kSkip = static_cast<std::uint8_t>(ui::TourAction::Skip);

AppState with_tour(const std::string& id) {
    AppState s = fresh_state();
    if (id == "editor") s.editor.tour_manager.register_tour(id, tour::editor_tour_steps());
    (void)s.editor.tour_manager.start(id);
    EXPECT_TRUE(s.editor.tour_manager.active()) << id;
    s.editor.left_panel = 5;  // Moves: none of the tour's panels
    return s;
}

TEST(TourHandler, EditorStepsShowThePanelTheirTextNames) {
    // Steps counted from 0: the centred opening card, then Files, Overlays, Animations, Strava.
    const std::pair<std::string, std::uint8_t> expected[] = {
        {"Files & Clips", 0}, {"Overlay List", 1}, {"Animations", 2}, {"Strava", 3}};
    AppState s = with_tour("editor");
    for (const auto& [title, panel] : expected) {
        handle_tour_action(s, kNext);
        ASSERT_TRUE(s.editor.tour_manager.current());
        ASSERT_EQ(s.editor.tour_manager.current()->title, title);
        EXPECT_EQ(s.editor.left_panel, panel) << title;
    }
    handle_tour_action(s, kNext);  // "Inspector": the rail stays where it was
    EXPECT_EQ(s.editor.tour_manager.current()->title, "Inspector");
    EXPECT_EQ(s.editor.left_panel, 3);
    handle_tour_action(s, kBack);
    handle_tour_action(s, kBack);
    EXPECT_EQ(s.editor.left_panel, 2);

    const std::pair<std::size_t, std::optional<std::uint8_t>> table[] = {
        {0, std::nullopt}, {1, 0}, {4, 3}, {5, std::nullopt}, {9, std::nullopt}};
    for (const auto& [step, panel] : table) EXPECT_EQ(tour::editor_tour_panel(step), panel) << step;
}

TEST(TourHandler, OtherToursLeaveTheRailAlone) {
    for (const char* id : {"welcome", "sync"}) {
        AppState s = with_tour(id);
        handle_tour_action(s, kNext);
        handle_tour_action(s, kNext);
        EXPECT_EQ(s.editor.left_panel, 5) << id;
    }
}

TEST(TourHandler, FinishingOrSkippingMarksTheTourAndSaves) {
    struct Case {
        const char* tour;
        bool skip;
        bool preferences::UiPreferences::*flag;
    };
    const Case cases[] = {{"welcome", true, &preferences::UiPreferences::welcome_tour_completed},
                          {"editor", false, &preferences::UiPreferences::editor_tour_completed},
                          {"sync", true, &preferences::UiPreferences::sync_tour_completed},
                          {"sync", false, &preferences::UiPreferences::sync_tour_completed}};
    for (const auto& c : cases) {
        std::filesystem::remove_all(test_home() / "config");
        AppState s = with_tour(c.tour);
        if (c.skip)
            handle_tour_action(s, kSkip);
        else
            while (s.editor.tour_manager.active()) handle_tour_action(s, kNext);
        EXPECT_TRUE(s.preferences.ui.*(c.flag)) << c.tour;
        auto saved = preferences::load_preferences();
        ASSERT_TRUE(saved) << c.tour;
        EXPECT_TRUE(saved->ui.*(c.flag)) << c.tour;
    }
}

TEST(TourHandler, EndingTheEditorTourAgainSavesAgain) {
    AppState s = with_tour("editor");
    handle_tour_action(s, kSkip);
    std::filesystem::remove_all(test_home() / "config");
    (void)s.editor.tour_manager.start("editor");
    handle_tour_action(s, kSkip);
    EXPECT_TRUE(s.preferences.ui.editor_tour_completed);
    auto saved = preferences::load_preferences();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->ui.editor_tour_completed);
}

TEST(TourHandler, AnUnknownButtonChangesNothing) {
    AppState s = with_tour("editor");
    handle_tour_action(s, 7);
    EXPECT_EQ(s.editor.tour_manager.step_index(), 0u);
    EXPECT_TRUE(s.editor.tour_manager.active());
}

}  // namespace
}  // namespace corvanta::app
