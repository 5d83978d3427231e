// The keyboard shortcuts through the real runtime, the installed menu bar and the keyboard map: a
// key typed into a focused text field stays text.
#include <gtest/gtest.h>

#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

TEST(TypingKeys, SpaceInAFocusedFieldTypesABlankAndOtherwiseToggles) {
    const fs::path clip = make_clip("typing.mp4", 1);
    ASSERT_FALSE(clip.empty());
    FakeZenity zenity;
    zenity.answer_video(clip);
    JourneyDriver d(menu_application(std::make_shared<ScriptedOpener>(), [](AppState&) {}));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.timeline.clips.empty(); }));
    ASSERT_FALSE(d.state().is_playing());

    // Overlays > Presets > Save Layout opens the name card.
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(d.click("Presets"));
    ASSERT_TRUE(d.click("Save Layout"));
    ASSERT_TRUE(d.state().presets.save_dialog_open);
    ASSERT_TRUE(d.click("save_preset.name"));
    press(d, 'a', true);  // over the suggested name
    d.type("Ride");
    ASSERT_EQ(d.state().presets.name_input, "Ride");
    // A key press comes with the text it types, as the window reports them.
    press(d, ui::keys::Space);
    d.type(" ");
    press(d, '1');
    d.type("1");
    EXPECT_EQ(d.state().presets.name_input, "Ride 1");
    EXPECT_FALSE(d.state().is_playing());

    // Without a focused field the same key is the shortcut; Ctrl+/ opens the shortcuts card.
    ASSERT_TRUE(d.click("Cancel"));
    ASSERT_FALSE(d.state().presets.save_dialog_open);
    press(d, ui::keys::Space);
    EXPECT_TRUE(d.state().is_playing());
    press(d, '/', true);
    EXPECT_TRUE(d.state().keyboard_shortcuts_visible);
    EXPECT_TRUE(d.find("Keyboard Shortcuts"));
}

}  // namespace
}  // namespace corvanta::app
