// The menu bar owns its accelerators: a key combination fires its item once, through the menu
// queue, and only while the item is enabled.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "common/log_capture.h"
#include "common/run_until.h"
#include "common/stand_in_zenity.h"
#include "menu/native_menu.h"
#include "test_env.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace std::chrono_literals;

// Wires the real update, view and subscriptions to a boot state that has the legal terms accepted
// and the tours completed, so that no prompt stands in the way of the keys and clicks.
ui::Application<AppState, Message> application() {
    ui::Application<AppState, Message> app;
    app.boot = [] {
        preferences::AppPreferences p;
        p.legal.accepted = true;
        p.legal.accepted_version = "1.0";
        p.last_seen_version = "1.7.12";
        p.ui.welcome_tour_completed = true;
        p.ui.editor_tour_completed = true;
        // As the program's boot: the first message installs the menu bar.
        return std::pair{state::defaults::build_initial_state_from(std::move(p), false), Task::done(Message::Noop{})};
    };
    app.update = update_dispatch;
    app.view = views::view_root;
    app.subscription = subscriptions::build_subscriptions;
    return app;
}

// Reading takes the ids off the queue, so a second call returns just those that were queued since.
std::vector<std::string> queued_menu_events() {
    std::vector<std::string> out;
    while (auto id = menu::try_next_menu_event()) out.push_back(*id);
    return out;
}

void press(ui::testing::AppDriver<AppState, Message>& d, std::int32_t k, bool shift) {
    ui::Modifiers m;
    m.ctrl = true;
    m.shift = shift;
    d.key(k, m);
}

// The menu slots are shared by the whole process. They are reset before and after each test so
// that no menu or queued event carries over.
class MenuRouting : public ::testing::Test {
protected:
    void SetUp() override {
        testing::test_home();
        menu::reset_menu_slots_for_test();
    }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
};

TEST_F(MenuRouting, SaveAsBeforeAProjectSendsNothing) {
    ui::testing::AppDriver<AppState, Message> d(application(), {1400, 900});
    d.pump();  // the window's first frame
    // Without this check an empty queue could simply mean that there was no menu to receive the
    // key.
    ASSERT_TRUE(menu::installed_menu());
    press(d, 's', true);
    EXPECT_TRUE(queued_menu_events().empty());
}

TEST_F(MenuRouting, UndoKeyReachesTheMenuOnceAndNothingElse) {
    test::LogCapture log;
    const auto clip = testing::test_home() / "menu_routing.mp4";
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=320x240:rate=30 -t 2 -c:v libx264 "
                           "-preset ultrafast -pix_fmt yuv420p '" +
                           clip.string() + "'")
                              .c_str()),
              0);
    corvanta::testing::StandInZenity zenity(testing::test_home() / "zenity");
    zenity.answer_video(clip);
    ui::testing::AppDriver<AppState, Message> d(application(), {1400, 900});
    d.pump();
    ASSERT_TRUE(d.click("Open Video"));
    // Opening runs through tasks, so the test has to wait for both the editor screen and the
    // player before keys can act on the video.
    ASSERT_TRUE(
        corvanta::testing::run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && s.playback.player; }));
    d.key(ui::keys::Right);  // a skip forward, then the In point there: one undo step
    d.key('i');
    ASSERT_TRUE(d.state().lifecycle.undo_manager.can_undo());
    // A disabled item would not fire, so the undo step has to be there and the item enabled before
    // the key is pressed.
    ASSERT_TRUE(menu::installed_menu()->undo.enabled);

    press(d, 'z', false);
    EXPECT_TRUE(log.with_message("undo requested").empty()) << "the keyboard route must not undo as well";
    // Exactly one id proves that the key fired the item once; the log check above it proves that
    // no second route performed the undo.
    EXPECT_EQ(queued_menu_events(), (std::vector<std::string>{"edit.undo"}));
}

TEST_F(MenuRouting, QuitAndCloseWindowGoThroughTheCloseFlow) {
    for (const char* id : {"file.quit", "window.close"}) {
        AppState s = state::defaults::build_initial_state_from({}, false);
        s.shell.native_menu_installed = true;
        Task t = update_dispatch(s, Message::MenuEvent{id});
        ASSERT_EQ(t.actions().size(), 1u) << id;
        // The task carries its message type-erased. The pointer form of any_cast gives null for a
        // different type, which the assertion reports instead of an exception.
        const auto* m = std::any_cast<Message>(&t.actions()[0].message);
        ASSERT_TRUE(m) << id;
        EXPECT_TRUE(get_if<Message::CloseRequested>(&*m)) << id;
    }
}

TEST_F(MenuRouting, AboutOpensAndClosesItsDialog) {
    AppState s = state::defaults::build_initial_state_from({}, false);
    s.shell.native_menu_installed = true;
    update_dispatch(s, Message::MenuEvent{"help.about"});
    EXPECT_TRUE(s.editor.show_about_dialog);
    ui::testing::ViewHarness h(views::view_root(s));
    EXPECT_TRUE(h.exists("Corvanta"));
    EXPECT_TRUE(h.exists("Version 1.7.12"));
    // The harness returns the messages the click produced and does not apply them, so the test
    // passes the single one on to the update to close the dialog.
    auto sent = h.click<Message>("OK");
    ASSERT_EQ(sent.size(), 1u);
    update_dispatch(s, std::move(sent.front()));
    EXPECT_FALSE(s.editor.show_about_dialog);
}

}  // namespace
}  // namespace corvanta::app
