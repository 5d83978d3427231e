// The menu bar and the keyboard driven through the real window: the welcome cards and the menu
// clicked where they are drawn, keys pressed, file dialogs answered by a stand-in zenity.
#include <gtest/gtest.h>

#include "app/handlers/overlay_stacking.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

class MenuJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

bool enabled(Driver& d, std::string_view label) {
    auto i = shown_item(d, label);
    return i && i->enabled;
}

const char* const kProjectItems[] = {
    "Save", "Save As...", "Export Video...", "Toggle Left Sidebar", "Toggle Right Sidebar", "Toggle Units (Metric/Imperial)"};

TEST_F(MenuJourney, ShortcutsWaitForTheEditorAndSaveFollowsItsItem) {
    zenity.answer_video(make_clip("menu_keys.mp4", 1));
    JourneyDriver d(menu_application(opener, [](AppState&) {}), {1400, 900});
    ASSERT_TRUE(menu_bar_node(d));
    for (const char* item : kProjectItems) EXPECT_FALSE(enabled(d, item)) << item;

    // On the welcome screen the editor's keys do nothing, Ctrl+S included.
    press(d, 'i');
    press(d, ']');
    press(d, ' ');
    press(d, 's', true);
    press(d, 's', true, true);
    EXPECT_FALSE(d.state().lifecycle.undo_manager.can_undo());
    EXPECT_EQ(d.state().playback.state, PlaybackState::Stopped);

    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
    // The first video enables the project's items; nothing set on the welcome screen was kept.
    for (const char* item : kProjectItems) EXPECT_TRUE(enabled(d, item)) << item;
    EXPECT_FALSE(enabled(d, "Undo"));
    EXPECT_EQ(shown_text(d, "edit.undo"), "Undo");
    EXPECT_EQ(zenity.calls().find("--save"), std::string::npos) << zenity.calls();

    // In the editor the same keys act: an In point away from the start is one undo step the menu names.
    press(d, ui::keys::Right);
    press(d, 'i');
    ASSERT_TRUE(d.state().lifecycle.undo_manager.undo_label());
    EXPECT_EQ(shown_text(d, "edit.undo"), "Undo " + *d.state().lifecycle.undo_manager.undo_label());
    EXPECT_TRUE(enabled(d, shown_text(d, "edit.undo")));
    // Ctrl+S reaches Save, which asks where an untitled project goes.
    press(d, 's', true);
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return zenity.calls().find("--save") != std::string::npos; }));
}

// A focused text field takes the keys it types with, but Ctrl+S still saves: a field has no use
// for it, and a user expects the save wherever the cursor stands.
TEST_F(MenuJourney, CtrlSSavesWhileATextFieldIsFocused) {
    zenity.answer_video(make_clip("menu_field_keys.mp4", 1));
    JourneyDriver d(menu_application(opener, [](AppState&) {}), {1400, 900});
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
    ASSERT_TRUE(d.click("header.playhead"));
    ASSERT_TRUE(d.click("header.timecode_input"));
    press(d, ui::keys::Right);
    press(d, 'i');
    EXPECT_FALSE(d.state().lifecycle.undo_manager.can_undo()) << "a key the field types with set the In point";
    press(d, 'z', true);
    EXPECT_TRUE(d.state().editor.timecode_editing);
    press(d, 's', true);
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return zenity.calls().find("--save") != std::string::npos; }));
}

TEST_F(MenuJourney, TelemetryAloneEnablesTheProjectItems) {
    zenity.answer_telemetry(make_gpx("menu_only_ride.gpx", 60));
    JourneyDriver d(menu_application(opener, [](AppState&) {}), {1400, 900});
    ASSERT_TRUE(d.click("Import Telemetry"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
    for (const char* item : kProjectItems) EXPECT_TRUE(enabled(d, item)) << item;
    // Export Video... opens the dialog from the menu bar.
    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    EXPECT_TRUE(d.state().export_session.dialog);
}

std::size_t place(const AppState& s) {
    const auto rows = handlers::overlay_stacking::stacking_list(s);  // front first
    return static_cast<std::size_t>(std::find(rows.begin(), rows.end(), *s.editor.selected_overlay) - rows.begin());
}

TEST_F(MenuJourney, ArrangeItemsAndTheirKeysOnAThreeOverlayStack) {
    JourneyDriver d(menu_application(opener, three_overlays), {1400, 900});
    ASSERT_EQ(place(d.state()), 1u);
    EXPECT_TRUE(enabled(d, "Bring Forward") && enabled(d, "Send Backward"));

    struct Step {
        const char* what;
        std::function<void()> act;
        std::size_t place;
        const char* undo_text;
    };
    const auto item = [&](const char* label) { return [&d, label] { ASSERT_TRUE(click_menu(d, "Edit", label, "Arrange")); }; };
    const auto key = [&](std::int32_t k, bool alt) { return [&d, k, alt] { press(d, k, true, false, alt); }; };
    const Step steps[] = {
        {"Bring Forward", item("Bring Forward"), 0, "Undo Bring Overlay Forward"},
        {"Send to Back", item("Send to Back"), 2, "Undo Send Overlay to Back"},
        {"Ctrl+]", key(']', false), 1, "Undo Bring Overlay Forward"},
        {"Ctrl+Alt+]", key(']', true), 0, "Undo Bring Overlay to Front"},
        {"Ctrl+[", key('[', false), 1, "Undo Send Overlay Backward"},
        {"Ctrl+Alt+[", key('[', true), 2, "Undo Send Overlay to Back"},
        {"Bring to Front", item("Bring to Front"), 0, "Undo Bring Overlay to Front"},
        {"Send Backward", item("Send Backward"), 1, "Undo Send Overlay Backward"},
    };
    std::size_t depth = d.state().lifecycle.undo_manager.undo_depth();
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(place(d.state()), s.place) << s.what;
        EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), ++depth) << s.what << ": one undo step";
        EXPECT_EQ(shown_text(d, "edit.undo"), s.undo_text) << s.what;
        EXPECT_EQ(enabled(d, "Bring Forward"), s.place > 0) << s.what;
        EXPECT_EQ(enabled(d, "Bring to Front"), s.place > 0) << s.what;
        EXPECT_EQ(enabled(d, "Send Backward"), s.place < 2) << s.what;
        EXPECT_EQ(enabled(d, "Send to Back"), s.place < 2) << s.what;
    }

    // On top, the grey items and their keys leave the stack alone.
    click_menu(d, "Edit", "Bring to Front", "Arrange");
    ASSERT_EQ(place(d.state()), 0u);
    depth = d.state().lifecycle.undo_manager.undo_depth();
    click_menu(d, "Edit", "Bring Forward", "Arrange");
    press(d, ']', true);
    press(d, ']', true, false, true);
    EXPECT_EQ(place(d.state()), 0u);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth);

    // Ctrl+Z through the menu undoes one step.
    press(d, 'z', true);
    EXPECT_EQ(place(d.state()), 1u);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth - 1);
}

}  // namespace
}  // namespace corvanta::app
