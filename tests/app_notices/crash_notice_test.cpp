// After an unclean end, the next start shows the crash notice; copying the diagnostic text puts it
// on the clipboard, closes the notice and shows the toast.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "logging/init.h"
#include "menu/native_menu.h"
#include "notices_fixture.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace notices_testing;

// Boots the whole application in a test driver, with preferences that have the legal terms
// accepted and the welcome tour completed, and expects the crash notice at once. The tests press
// buttons by their visible text, then read the state, the clipboard and the view. Menu slots are
// reset when the application boots and again at the end of each test, because they live outside
// the application's state.
ui::Application<AppState, Message> crashed_app() {
    ui::Application<AppState, Message> app;
    app.boot = [] {
        menu::reset_menu_slots_for_test();
        preferences::AppPreferences p;
        p.legal.accepted = true;
        p.legal.accepted_version = "1.0";
        p.last_seen_version = "1.7.12";
        p.ui.welcome_tour_completed = true;
        test_home();
        AppState s = state::defaults::build_initial_state_from(p, true);
        return std::pair{std::move(s), Task::done(Message::Noop{})};
    };
    app.update = update_dispatch;
    app.view = views::view_root;
    return app;
}

TEST(CrashNotice, CopyPutsTheDiagnosticTextOnTheClipboardAndShowsTheToast) {
    ui::testing::AppDriver<AppState, Message> d(crashed_app(), {1400, 900});
    d.pump();
    ASSERT_TRUE(d.state().lifecycle.show_crash_notice);
    ASSERT_TRUE(d.find("Corvanta Quit Unexpectedly"));
    ASSERT_TRUE(d.click("Copy Diagnostic Info"));
    EXPECT_EQ(d.clipboard(), logging::diagnostic_info_text());
    EXPECT_NE(d.clipboard()->find("Log directory: " + logging::log_directory().string()), std::string::npos);
    // One press does three things: it fills the clipboard, closes the notice and raises the toast.
    // The notice is checked both in the state and in the view.
    EXPECT_FALSE(d.state().lifecycle.show_crash_notice);
    EXPECT_FALSE(d.find("Corvanta Quit Unexpectedly"));
    EXPECT_TRUE(d.find("Diagnostic info copied to clipboard"));
    menu::reset_menu_slots_for_test();
}

TEST(CrashNotice, DismissClosesItAndTheBackdropDoesNothing) {
    ui::testing::AppDriver<AppState, Message> d(crashed_app(), {1400, 900});
    d.pump();
    // The point is at half the height of the 900 high window, close to its left edge. The notice
    // must survive this click, so it has to be closed with one of its buttons.
    d.click(ui::Point{10, 450});  // the dark area left of the card
    EXPECT_TRUE(d.state().lifecycle.show_crash_notice);
    ASSERT_TRUE(d.click("Dismiss"));
    EXPECT_FALSE(d.state().lifecycle.show_crash_notice);
    // Dismissing must not do what copying does: no toast is raised and the clipboard stays unset.
    EXPECT_FALSE(d.state().editor.status_notice);
    EXPECT_FALSE(d.clipboard());
    menu::reset_menu_slots_for_test();
}

}  // namespace
}  // namespace corvanta::app
