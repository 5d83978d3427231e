// The keyboard shortcuts through the real runtime, the installed menu bar and the keyboard map: a
// key typed into a focused text field stays text.
#include <gtest/gtest.h>

#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "editor_gestures.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// Types `text` as a keyboard does: each character's key press, then the text it types. Capitals
// come with Shift.
void type_keys(Driver& d, std::string_view text) {
    for (char c : text) {
        const bool capital = c >= 'A' && c <= 'Z';
        const std::int32_t key = c == ' ' ? ui::keys::Space : capital ? c - 'A' + 'a' : c;
        press(d, key, false, capital);
        d.type(std::string(1, c));
    }
}

TEST(TypingKeys, SpaceInAFocusedFieldTypesABlankAndOtherwiseToggles) {
    const fs::path clip = make_clip("typing.mp4", 1);
    ASSERT_FALSE(clip.empty());
    FakeZenity zenity;
    zenity.answer_video(clip);
    JourneyDriver d(menu_application(std::make_shared<ScriptedOpener>(), [](AppState&) {}));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
    ASSERT_FALSE(d.state().is_playing());
    // The playhead away from the start, where `i` would set the In point.
    const auto at = ruler_point(d, 3.0);
    ASSERT_TRUE(at);
    d.click(*at);
    d.advance(50ms, 10ms);
    ASSERT_DOUBLE_EQ(d.state().playhead_time, 3.0);
    const double in_point = d.state().editor.timeline_canvas.export_start;
    const auto depth = d.state().lifecycle.undo_manager.undo_depth();

    // Overlays > Presets > Save Layout opens the name card.
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(d.click("Presets"));
    ASSERT_TRUE(d.click("Save Layout"));
    ASSERT_TRUE(d.state().editor.presets.save_dialog_open);
    ASSERT_TRUE(d.click("save_preset.name"));
    press(d, 'a', true);  // over the suggested name
    // r, i, Space and 1 are shortcuts outside the field; in it they are text.
    type_keys(d, "ride 1");
    EXPECT_EQ(d.state().editor.presets.name_input, "ride 1");
    EXPECT_FALSE(d.state().is_playing());
    EXPECT_FALSE(d.state().camera.steer_mode);
    EXPECT_DOUBLE_EQ(d.state().editor.timeline_canvas.export_start, in_point);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth);

    // Without a focused field the same key is the shortcut; Ctrl+/ opens the shortcuts card.
    ASSERT_TRUE(d.click("Cancel"));
    ASSERT_FALSE(d.state().editor.presets.save_dialog_open);
    press(d, 'i');
    EXPECT_DOUBLE_EQ(d.state().editor.timeline_canvas.export_start, 3.0);
    press(d, ui::keys::Space);
    EXPECT_TRUE(d.state().is_playing());
    press(d, '/', true);
    EXPECT_TRUE(d.state().editor.keyboard_shortcuts_visible);
    EXPECT_TRUE(d.find("Keyboard Shortcuts"));
}

}  // namespace
}  // namespace corvanta::app
