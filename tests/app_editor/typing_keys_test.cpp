// The keyboard shortcuts through the real runtime and keyboard listener: a key typed into a
// focused text field stays text.
#include <gtest/gtest.h>

#include "common/editor_window.h"
#include "app/app.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "editor_fixtures.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using Driver = ui::testing::AppDriver<AppState, Message>;

ui::Application<AppState, Message> editor_application() {
    auto app = corvanta::testing::editor_application();
    app.boot = [] {
        AppState s = editor_state();
        s.show_legal_dialog = false;
        s.tour_manager.mark_completed("editor");
        return std::pair{std::move(s), Task::none()};
    };
    return app;
}

TEST(TypingKeys, SpaceInAFocusedFieldTypesABlankAndOtherwiseToggles) {
    const fs::path clip = make_clip("typing.mp4", 1);
    ASSERT_FALSE(clip.empty());
    Driver d(editor_application(), {1400, 900});
    d.send(Message::VideoFilesSelected{PathList{clip}});
    ASSERT_EQ(d.state().screen, Screen::Editor);
    ASSERT_FALSE(d.state().is_playing());

    d.send(Message::Preset{PresetMessage::OpenSaveDialog{}});
    ASSERT_TRUE(d.state().presets.save_dialog_open);
    d.send(Message::Preset{PresetMessage::NameChanged{"Ride"}});
    ASSERT_TRUE(d.click("save_preset.name"));
    // A key press comes with the text it types, as the window reports them.
    d.key(ui::keys::Space);
    d.type(" ");
    d.key('1');
    d.type("1");
    EXPECT_EQ(d.state().presets.name_input, "Ride 1");
    EXPECT_FALSE(d.state().is_playing());

    // Without a focused field the same key is the shortcut; Ctrl+/ opens the shortcuts card.
    d.send(Message::Preset{PresetMessage::CancelSave{}});
    d.key(ui::keys::Space);
    EXPECT_TRUE(d.state().is_playing());
    d.key('/', ui::Modifiers{.ctrl = true});
    EXPECT_TRUE(d.state().keyboard_shortcuts_visible);
    EXPECT_TRUE(d.find("Keyboard Shortcuts"));
}

}  // namespace
}  // namespace corvanta::app
