// A dialog owns the keyboard: through the real window, with the menu bar installed as at a real
// start, the editor's shortcuts and the bar's accelerators do nothing behind an open dialog, and
// Escape closes only the dialogs the Escape cascade knows (a question it answers with its Cancel).
#include <functional>
#include <gtest/gtest.h>

#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "menu_driving.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class ModalKeys : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

// The middle of the timeline's video row at time t, in window coordinates.
std::optional<ui::Point> on_video_row(Driver& d, double t) {
    ui::Node* widget = d.find("timeline.widget");
    if (!widget) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return ui::Point{chain.back().rect.x + d.state().editor.timeline_canvas.x_of(t), chain.back().rect.y + 48};
}

struct Key {
    const char* name;
    std::int32_t key;
    bool ctrl = false, shift = false, alt = false;
};

// Each acts on the editor when no dialog is open.
const Key kEditorKeys[] = {
    {"Ctrl+Z", 'z', true},
    {"Ctrl+Shift+Z", 'z', true, true},
    {"Space", ' '},
    {"X", 'x'},
    {"I", 'i'},
    {"]", ']'},
    {"Delete", ui::keys::Delete},
    {"Ctrl+1", '1', true},
    {"Ctrl+S", 's', true},
    {"Ctrl+N", 'n', true},
    {"Ctrl+E", 'e', true},
    {"Ctrl+/", '/', true},
    {"Ctrl+,", ',', true},
};

struct Dialog {
    const char* name;
    std::function<void(Driver&)> open;
    std::function<bool(const AppState&)> shown;
    bool escape_closes;
    const char* close_button;  // how the user closes it when Escape does not
};

TEST_F(ModalKeys, ShortcutsAndMenuKeysActOnNothingBehindADialog) {
    zenity.answer_video(make_clip("modal_keys.mp4", 20));
    Driver d(menu_application(opener, [](AppState&) {}), {1400, 900});
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    ASSERT_TRUE(menu_bar_node(d));

    // One edit to undo: the Out point at the start.
    const double full = d.state().editor.timeline_canvas.export_end;
    press(d, 'o');
    const double out = d.state().editor.timeline_canvas.export_end;
    ASSERT_LT(out, full);
    const auto depth = d.state().lifecycle.undo_manager.undo_depth();
    ASSERT_GE(depth, 1u);

    const Dialog dialogs[] = {
        {"Remove Clip",
         [](Driver& d) {
             auto p = on_video_row(d, 1);
             ASSERT_TRUE(p);
             d.click(*p, ui::MouseButton::Right);
             ASSERT_TRUE(d.click("Delete Clip"));
         },
         [](const AppState& s) { return s.editor.pending_clip_removal.has_value(); }, true, nullptr},
        {"Settings", [](Driver& d) { ASSERT_TRUE(click_menu(d, "Help", "Settings...")); },
         [](const AppState& s) { return s.editor.settings_modal_open; }, true, nullptr},
        {"Export", [](Driver& d) { press(d, 'e', true); }, [](const AppState& s) { return s.export_session.dialog.has_value(); },
         true, nullptr},
        {"Keyboard Shortcuts", [](Driver& d) { press(d, '/', true); },
         [](const AppState& s) { return s.editor.keyboard_shortcuts_visible; }, true, nullptr},
        {"What's New", [](Driver& d) { ASSERT_TRUE(click_menu(d, "Help", "What's New...")); },
         [](const AppState& s) { return s.shell.show_whats_new; }, false, "whats_new.got_it"},
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        dialog.open(d);
        ASSERT_TRUE(dialog.shown(d.state()));
        const bool left_collapsed = d.state().editor.left_sidebar_collapsed;
        const PlaybackState playback = d.state().playback.state;
        for (const auto& k : kEditorKeys) {
            press(d, k.key, k.ctrl, k.shift, k.alt);
            const AppState& s = d.state();
            EXPECT_TRUE(dialog.shown(s)) << k.name;
            EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), depth) << k.name;
            EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.export_end, out) << k.name;
            EXPECT_EQ(s.playback.state, playback) << k.name;
            EXPECT_EQ(s.editor.left_sidebar_collapsed, left_collapsed) << k.name;
            EXPECT_FALSE(s.lifecycle.show_unsaved_dialog) << k.name;
            EXPECT_EQ(s.document.timeline.clips.size(), 1u) << k.name;
        }
        EXPECT_EQ(zenity.calls().find("--save"), std::string::npos) << zenity.calls();

        press(d, ui::keys::Escape);
        EXPECT_EQ(dialog.shown(d.state()), !dialog.escape_closes);
        if (dialog.close_button) {
            ASSERT_TRUE(d.click(dialog.close_button));
            d.advance(100ms, 10ms);
        }
        ASSERT_FALSE(dialog.shown(d.state()));
    }

    // With every dialog closed the keys act again: Ctrl+Z takes the Out point back.
    press(d, 'z', true);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth - 1);
    EXPECT_DOUBLE_EQ(d.state().editor.timeline_canvas.export_end, full);
    EXPECT_EQ(d.state().document.timeline.clips.size(), 1u);
}

}  // namespace
}  // namespace corvanta::app
