// What waits for an answer owns the window: the unsaved-changes question lies above the first-run
// tour's card, and while a file chooser is open the window takes no clicks or keys.
#include <algorithm>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/project_lifecycle_state.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

TEST(ModalOnTop, TheUnsavedQuestionLiesAboveTheFirstRunTour) {
    auto opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    zenity.answer_video(make_clip("tour_question.mp4", 1));
    JourneyStart start;
    start.preferences = [](preferences::AppPreferences& p) { p.ui.editor_tour_completed = false; };
    JourneyDriver d(journey_editor(opener, start));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    ASSERT_TRUE(d.find("Skip tour")) << "the first-run tour runs";

    // Cancel keeps the tour where it was; Don't Save is taken where it is drawn.
    press(d, 'n', true);
    ASSERT_TRUE(d.state().lifecycle.show_unsaved_dialog);
    ASSERT_TRUE(d.click("unsaved.cancel"));
    EXPECT_FALSE(d.state().lifecycle.show_unsaved_dialog);
    EXPECT_TRUE(d.find("Skip tour"));
    press(d, 'n', true);
    ASSERT_TRUE(d.state().lifecycle.show_unsaved_dialog);
    ASSERT_TRUE(d.click("unsaved.dont_save"));
    EXPECT_FALSE(d.state().lifecycle.show_unsaved_dialog);
    EXPECT_EQ(d.state().screen, Screen::Welcome);
}

// The number of dialogs the stand-in zenity was asked for.
std::size_t dialogs_asked(const FakeZenity& z) {
    const std::string calls = z.calls();
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), '\n'));
}

TEST(ModalOnTop, TheWindowTakesNoClicksWhileAFileChooserIsOpen) {
    auto opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    zenity.answer_video(make_clip("chooser_open.mp4", 1));
    zenity.answer_telemetry(make_gpx("chooser_open.gpx", 60));
    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    zenity.hold_open();
    ASSERT_TRUE(d.click("Open Video"));
    for (int i = 0; i < 250 && dialogs_asked(zenity) == 0; ++i) d.settle(20ms);
    ASSERT_EQ(dialogs_asked(zenity), 1u) << "the chooser never opened";

    // Another card, the menu bar and a shortcut: none is taken while the chooser is up.
    EXPECT_TRUE(d.click("Import Telemetry"));
    (void)click_menu(d, "File", "Open Project...");
    EXPECT_TRUE(d.runtime().widgets().open_menu.empty());
    press(d, 'o', true);
    d.advance(300ms, 10ms);
    EXPECT_EQ(dialogs_asked(zenity), 1u) << zenity.calls();
    EXPECT_EQ(d.state().screen, Screen::Welcome);

    zenity.let_go();
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    // Answered: the window is the user's again.
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    EXPECT_EQ(dialogs_asked(zenity), 2u) << zenity.calls();
}

}  // namespace
}  // namespace corvanta::app
