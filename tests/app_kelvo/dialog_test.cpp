// The Save Kelvo Preset dialog: what it sends, where it sits among the modals, and a round trip
// of its texts through the handler.
#include "app/app.h"
#include "app/state/editor_view_state.h"
#include "app/state/kelvo_state.h"
#include "app/views/dialogs/dialogs.h"
#include "kelvo_fixture.h"
#include "ui/testing/harness.h"

namespace corvanta::app::kelvo_test {
namespace {

using ui::testing::ViewHarness;

// Builds the preset dialog or the whole window from the fixture's state, feeds it simulated input
// and compares the messages it emits with the expected ones. A harness shows the state it was
// built from, so the tests build another one after the state changes. Messages gathered through
// described are turned into text and compared, and they leave the state alone. The round trip
// instead passes the collected messages to the fixture's send, so typed text reaches the state and
// appears in the next view.
std::vector<std::string> described(const std::vector<std::any>& sent) {
    std::vector<std::string> out;
    for (const auto& m : ui::testing::messages_of<Message>(sent)) out.push_back(describe(m));
    return out;
}

// Sends move, press and release at (5, 5), a corner of the 1400 by 900 view well outside the 420
// wide card. The messages of the three events are joined, so a backdrop that answered both press
// and release would give two entries and fail the comparison.
std::vector<std::string> backdrop_click(ViewHarness& h) {
    const ui::Point p{5, 5};
    std::vector<std::string> out;
    for (const ui::InputEvent& e :
         {ui::InputEvent{ui::PointerMoved{p}}, ui::InputEvent{ui::PointerPressed{p}}, ui::InputEvent{ui::PointerReleased{p}}})
        for (auto& d : described(h.input_any(e))) out.push_back(std::move(d));
    return out;
}

TEST_F(KelvoHandlers, TheDialogTakesNoSpaceWhileClosed) {
    ViewHarness closed(views::save_kelvo_preset_dialog(state), {1400, 900});
    EXPECT_EQ(closed.root().bounds.width, 0);
    EXPECT_EQ(closed.root().bounds.height, 0);
}

// BeginSavePreset fills in a proposed name, so the empty name has to be sent after it. The dialog
// still emits SavePreset then, which leaves refusing a blank name to the handler. The button and
// Enter in either field give the same message, as do the three ways to cancel.
TEST_F(KelvoHandlers, TheDialogSendsItsMessagesAndSaveIsEnabledWithAnEmptyName) {
    send(KelvoMessage::BeginSavePreset{"k1"});
    send(KelvoMessage::PresetNameChanged{""});
    ViewHarness h(views::save_kelvo_preset_dialog(state), {1400, 900});
    EXPECT_EQ(h.find("save_kelvo_preset.card")->bounds.width, 420);
    EXPECT_TRUE(h.exists("Save Kelvo Preset"));
    EXPECT_TRUE(h.exists("Description"));
    const std::vector<std::string> save{"Kelvo(SavePreset)"};
    EXPECT_EQ(described(h.click_any("save_kelvo_preset.save")), save);
    EXPECT_EQ(described(h.submit_any("save_kelvo_preset.name")), save);
    EXPECT_EQ(described(h.submit_any("save_kelvo_preset.description")), save);
    const std::vector<std::string> cancel{"Kelvo(CancelSavePreset)"};
    EXPECT_EQ(backdrop_click(h), cancel);
    EXPECT_EQ(described(h.click_any("save_kelvo_preset.cancel")), cancel);
    EXPECT_EQ(described(h.click_any("save_kelvo_preset.close")), cancel);
}

TEST_F(KelvoHandlers, TypedTextMakesARoundTripAndEnterSaves) {
    send(KelvoMessage::BeginSavePreset{"k1"});
    // Each pass builds its own harness, so the description is typed into a view that already holds
    // the edited name.
    for (const char* id : {"save_kelvo_preset.name", "save_kelvo_preset.description"}) {
        ViewHarness h(views::save_kelvo_preset_dialog(state), {1400, 900});
        for (auto& m : ui::testing::messages_of<Message>(h.type_any(id, "!"))) {
            ASSERT_TRUE(get_if<Message::Kelvo>(&m));
            send(std::move(get_if<Message::Kelvo>(&m)->message));
        }
    }
    EXPECT_EQ(state.kelvo.preset_name_input, "My Overlay Variant!");
    EXPECT_EQ(state.kelvo.preset_description_input, "warm colours!");
    ViewHarness h(views::save_kelvo_preset_dialog(state), {1400, 900});
    for (auto& m : ui::testing::messages_of<Message>(h.submit_any("save_kelvo_preset.description")))
        send(std::move(get_if<Message::Kelvo>(&m)->message));
    EXPECT_EQ(notice(), "Saved Kelvo preset \"My Overlay Variant!\"");
    EXPECT_FALSE(state.kelvo.preset_save);
}

TEST_F(KelvoHandlers, TheDialogsRowInTheWindowsModals) {
    send(KelvoMessage::BeginSavePreset{"k1"});
    // Both dialogs' flags stay set from here on, so which card appears depends on the ranking
    // alone.
    state.editor.presets.save_dialog_open = true;  // ranked below the Kelvo dialog
    {
        ViewHarness h(views::view_root(state), {1400, 900});
        EXPECT_TRUE(h.exists("save_kelvo_preset.card"));
        EXPECT_FALSE(h.exists("save_preset.card"));
    }
    state.editor.settings_modal_open = true;  // ranked above it
    {
        ViewHarness h(views::view_root(state), {1400, 900});
        EXPECT_FALSE(h.exists("save_kelvo_preset.card"));
    }
    state.editor.settings_modal_open = false;
    // Cancelling clears the Kelvo dialog's state but not save_dialog_open, so the lower ranked
    // dialog comes into view without being opened again.
    send(KelvoMessage::CancelSavePreset{});
    ViewHarness h(views::view_root(state), {1400, 900});
    EXPECT_FALSE(h.exists("save_kelvo_preset.card"));
    EXPECT_TRUE(h.exists("save_preset.card"));
}

}  // namespace
}  // namespace corvanta::app::kelvo_test
