// What the user did is what the editor keeps: the unsaved mark in the title follows the document
// through imports and undo, and what changed nothing leaves nothing to undo or to save.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/project_lifecycle_state.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class KeptEdits : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

bool marked_unsaved(const AppState& s) { return window_title(s).find("\u2022") != std::string::npos; }

// A clip and a ride imported, a nudge, and Undo pressed past it: the work is still unsaved, and New Project asks.
TEST_F(KeptEdits, UndoAfterTheImportsKeepsTheWorkUnsaved) {
    zenity.answer_video(make_clip("kept_clip.mp4", 2));
    zenity.answer_telemetry(make_gpx("kept_ride.gpx", 60));
    JourneyDriver d(menu_application(opener, [](AppState&) {}));  // its first frame installs the bar
    EXPECT_FALSE(marked_unsaved(d.state()));

    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
    EXPECT_TRUE(marked_unsaved(d.state()));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));

    press(d, ']');  // a nudge of the ride: an edit to take back
    ASSERT_TRUE(d.state().lifecycle.undo_manager.can_undo());
    for (int i = 0; i < 3; ++i) press(d, 'z', true);  // more than there is to undo
    EXPECT_FALSE(d.state().lifecycle.undo_manager.can_undo());
    EXPECT_EQ(d.state().document.timeline.clips.size(), 1u);
    EXPECT_FALSE(d.state().document.track_manager.entries.empty());
    EXPECT_TRUE(marked_unsaved(d.state()));

    press(d, 'n', true);
    EXPECT_TRUE(d.state().lifecycle.show_unsaved_dialog) << "New Project would drop the clip and the ride without asking";
}

}  // namespace
}  // namespace corvanta::app
