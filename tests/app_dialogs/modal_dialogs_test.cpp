/*
 * Builds the shortcuts, terms, save preset and preset library views from a prepared AppState, lays
 * them out in a window of fixed size, and checks what is shown and which messages come back from
 * clicks and typing. State fields have to be set before the view is built, so a test that needs
 * both the closed and the open form makes two harnesses. The messages are only inspected, not
 * handed to a handler, so one harness can take several clicks without its dialog closing. The last
 * test builds the whole root view and checks which dialog wins when several are open at once.
 */
#include <algorithm>

#include "app/app.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/views/dialogs/dialogs.h"
#include "compositor/presets/builtin_presets.h"
#include "dialog_test_support.h"
#include "ui/tree_query.h"

namespace corvanta::app::views {
namespace {

using namespace testing;
using ui::testing::ViewHarness;

// Counts text nodes whose content matches exactly, for labels that appear more than once, where a
// plain existence check would not notice a lost copy. The visitor returns true so that the walk
// goes on after a match.
std::size_t count_text(ui::Node& root, std::string_view text) {
    std::size_t n = 0;
    ui::visit(root, [&](ui::Node& node) {
        if (node.kind == ui::Kind::Text && node.text.content == text) ++n;
        return true;
    });
    return n;
}

TEST(ShortcutsDialog, CardScrollsItsGroupsUnderAFixedHeader) {
    AppState s = fresh_state();
    s.editor.keyboard_shortcuts_visible = true;
    // The first height leaves room for the card's limit of 520 and the second is below it, so the
    // layout is tried both with space to spare and without.
    for (float window_height : {900.0f, 400.0f}) {
        SCOPED_TRACE(window_height);
        ViewHarness h(shortcuts_dialog(s), {1400, window_height});
        const ui::Rect card = *h.rect("shortcuts.card");
        EXPECT_EQ(card.width, 640);
        EXPECT_LE(card.height, 520);
        const ui::Rect scroll = *h.rect("shortcuts.scroll");
        EXPECT_LE(scroll.bottom(), card.bottom());
        // The left column runs past the visible area: the groups scroll, the header stays.
        EXPECT_GT(h.rect("Split clip at playhead")->bottom(), scroll.bottom());
        EXPECT_GE(h.rect("Keyboard Shortcuts")->y, card.y);
        // The title ends strictly above the scroll area, so rows moving inside that area do not
        // run over it.
        EXPECT_LT(h.rect("Keyboard Shortcuts")->bottom(), scroll.y);
    }
}

TEST(ShortcutsDialog, ComposedKeyCapsAndTheFixedTable) {
    AppState s = fresh_state();
    s.editor.keyboard_shortcuts_visible = true;
    ViewHarness h(shortcuts_dialog(s), {1400, 900});
    for (auto cap : {"Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+]", "Ctrl+[", "Alt+Ctrl+]", "Alt+Ctrl+[", "Ctrl+1", "Ctrl+2", "Ctrl+\\",
                     "Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+/", "Space", "Escape", "Shift+\u2190", "Alt+\u2192"})
        EXPECT_TRUE(h.exists(cap)) << cap;
    for (auto group : {"Playback", "In/Out Points", "Offset Nudge", "Editing", "Edit", "Panels", "Project", "Other"})
        EXPECT_TRUE(h.exists(group)) << group;
    // Each of these descriptions stands on two rows, so the count is compared with 2.
    EXPECT_EQ(count_text(h.root(), "Skip backward 10s"), 2u);
    EXPECT_EQ(count_text(h.root(), "Clear in/out points"), 2u);
    // As the reference card is fixed, keys the map also knows (Home, R, digits, Ctrl+C) are not listed.
    for (auto absent : {"Home", "R", "1", "Ctrl+C"}) EXPECT_FALSE(h.exists(absent)) << absent;
}

TEST(ShortcutsDialog, CloseButtonAndBackdropHideIt) {
    AppState s = fresh_state();
    ViewHarness closed(shortcuts_dialog(s), {1400, 900});
    // A closed dialog still yields a root node, but one without width, so it takes no room in the
    // layout.
    EXPECT_EQ(closed.root().bounds.width, 0);
    s.editor.keyboard_shortcuts_visible = true;
    ViewHarness h(shortcuts_dialog(s), {1400, 900});
    // Both clicks are made before the loop body first runs. The second still finds an open dialog
    // because the first message was not applied to the state.
    for (const auto& sent : {clicked(h, "shortcuts.close"), backdrop_click(h)}) {
        ASSERT_EQ(sent.size(), 1u);
        const auto* m = get_if<Message::SetKeyboardShortcutsHidden>(&sent[0]);
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->hidden);
    }
    EXPECT_TRUE(clicked(h, "Undo").empty());  // the card itself answers nothing
}

TEST(TermsDialog, CardTextsAndOnlyTheTwoAnswersLeave) {
    AppState s = fresh_state();
    ViewHarness hidden(terms_dialog(s), {1400, 900});
    EXPECT_EQ(hidden.root().bounds.height, 0);
    s.shell.show_legal_dialog = true;
    ViewHarness h(terms_dialog(s), {1400, 900});
    EXPECT_EQ(h.find("terms.card")->bounds.width, 480);
    for (auto t : {"Terms & Conditions", "Version 1.0", "You must accept to use Corvanta", "Please review:"})
        EXPECT_TRUE(h.exists(t)) << t;
    // A click beside the card gives no answer, so the terms cannot be dismissed that way, unlike
    // the shortcuts card and the save preset dialog.
    EXPECT_TRUE(backdrop_click(h).empty());
    // Comparing the whole list shows that the click sends this message and no second one beside
    // it.
    EXPECT_EQ(described(clicked(h, "I Accept")), std::vector<std::string>{"Legal(Accept)"});
    EXPECT_EQ(described(clicked(h, "Decline & Exit")), std::vector<std::string>{"Legal(Decline)"});
    // The three page links send their own messages, apart from the two answers, so reading a page
    // does not accept or decline.
    EXPECT_EQ(described(clicked(h, "End User License Agreement (EULA)")), std::vector<std::string>{"Legal(OpenEula)"});
    EXPECT_EQ(described(clicked(h, "Privacy Policy")), std::vector<std::string>{"Legal(OpenPrivacyPolicy)"});
    EXPECT_EQ(described(clicked(h, "Terms of Service")), std::vector<std::string>{"Legal(OpenTerms)"});
}

TEST(SavePresetDialog, EnterEqualsSaveAndTheBackdropCancels) {
    AppState s = fresh_state();
    ViewHarness hidden(save_preset_dialog(s), {1400, 900});
    EXPECT_EQ(hidden.root().bounds.width, 0);
    s.editor.presets.save_dialog_open = true;
    s.editor.presets.name_input = "   ";  // only spaces: the dialog still offers Save, the handler refuses it
    ViewHarness h(save_preset_dialog(s), {1400, 900});
    EXPECT_EQ(h.find("save_preset.card")->bounds.width, 420);
    const auto save = described(clicked(h, "save_preset.save"));
    EXPECT_EQ(save, std::vector<std::string>{"Preset(ConfirmSave)"});
    // Submitting the name field must give the same list as the Save button, so both take the same
    // route to the handler.
    EXPECT_EQ(described(ui::testing::messages_of<Message>(h.submit_any("save_preset.name"))), save);
    // The typed letter joins the three spaces already in the field, so the message carries the
    // full new content and not just the "x".
    auto typed = sent<PresetMessage::NameChanged, Message::Preset>(h.type<Message>("save_preset.name", "x"));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->text, "   x");  // the whole text, untrimmed
    // The backdrop, Cancel and the close button all send CancelSave, so there is one way of
    // leaving without saving for the handler to deal with.
    for (const auto& m : {backdrop_click(h), clicked(h, "save_preset.cancel"), clicked(h, "save_preset.close")})
        EXPECT_EQ(described(m), std::vector<std::string>{"Preset(CancelSave)"});
}

TEST(PresetLibrary, RowsAndTheirActions) {
    AppState s = fresh_state();
    compositor::layout::LayoutPreset mine;
    mine.id = "u-1";
    // The quotation marks in the name show that it travels unchanged from the preset to the row
    // and into the delete request.
    mine.name = "My \"Fast\" Layout";
    s.editor.presets.user_presets = {mine};
    ViewHarness h(preset_library(s), {1400, 900});
    EXPECT_TRUE(h.exists("MY PRESETS"));
    EXPECT_TRUE(h.exists("CORVANTA PRESETS"));
    const auto builtin = compositor::layout::preset::builtin::builtin_layout_presets();
    // Stops the test here if there are no built-in presets, since front() on an empty list is
    // undefined.
    ASSERT_FALSE(builtin.empty());
    EXPECT_TRUE(h.exists(builtin.front().name));
    // Export and delete only on the user's row; duplicate on every row.
    EXPECT_TRUE(h.exists("tooltip.Export preset"));
    EXPECT_TRUE(h.exists("tooltip.Delete preset"));
    // The comparisons add 1 for each matching node, which tells how many rows offer an action;
    // exists could only tell that some row does.
    std::size_t duplicates = 0, exports = 0;
    ui::visit(h.root(), [&](ui::Node& n) {
        duplicates += n.id == "tooltip.Duplicate preset";
        exports += n.id == "tooltip.Export preset";
        return true;
    });
    // The expected number follows the built-in list, so adding a built-in preset does not break
    // the test: five built-ins and the one user preset would give 6.
    EXPECT_EQ(duplicates, builtin.size() + 1);
    EXPECT_EQ(exports, 1u);
    // The first click only requests deletion. It carries both id and name, the same pair that the
    // pending deletion holds in the next test.
    auto del = sent<PresetMessage::RequestDelete, Message::Preset>(clicked(h, "tooltip.Delete preset"));
    ASSERT_TRUE(del);
    EXPECT_EQ(del->preset_id, "u-1");
    EXPECT_EQ(del->preset_name, mine.name);
    EXPECT_EQ(described(clicked(h, "Save Layout")), std::vector<std::string>{"Preset(OpenSaveDialog)"});
    EXPECT_EQ(described(clicked(h, "Import")), std::vector<std::string>{"Preset(Import)"});
}

TEST(PresetLibrary, PendingDeleteReplacesBothLists) {
    AppState s = fresh_state();
    // The pair is the preset's id and its name. No user preset is set here, so the question has to
    // take its text from this pair and not from the list.
    s.editor.presets.pending_deletion = std::pair<std::string, std::string>{"u-1", "My \"Fast\" Layout"};
    ViewHarness h(preset_library(s), {1400, 900});
    EXPECT_TRUE(h.exists("Delete Preset?"));
    // The name's own quotation marks stay as they are inside the pair that surrounds it.
    EXPECT_TRUE(h.exists("\"My \"Fast\" Layout\" will be permanently deleted."));
    EXPECT_FALSE(h.exists("MY PRESETS"));
    EXPECT_FALSE(h.exists("CORVANTA PRESETS"));
    EXPECT_TRUE(h.exists("Import"));  // the header stays
    // The confirmation names the preset by id, so the handler does not depend on the name, which
    // two presets could share.
    auto confirm = sent<PresetMessage::ConfirmDelete, Message::Preset>(clicked(h, "Delete"));
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->preset_id, "u-1");
    EXPECT_EQ(described(clicked(h, "Cancel")), std::vector<std::string>{"Preset(CancelDelete)"});
}

// Each row switches off the dialog that won the row before while leaving the lower ones open, so
// the expected winner moves down one place at a time.
TEST(ViewRootModals, DialogsTakeTheirRowsInOrder) {
    struct Case {
        const char* name;
        bool terms, settings, shortcuts, save;
        const char* shown;
    } cases[] = {
        {"terms above all", true, true, true, true, "Terms & Conditions"},
        {"settings above shortcuts", false, true, true, true, "Settings"},
        {"shortcuts above save", false, false, true, true, "Keyboard Shortcuts"},
        {"save preset", false, false, false, true, "Save Preset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState s = fresh_state();
        s.shell.show_legal_dialog = c.terms;
        s.editor.settings_modal_open = c.settings;
        s.editor.keyboard_shortcuts_visible = c.shortcuts;
        s.editor.presets.save_dialog_open = c.save;
        ViewHarness h(view_root(s), {1400, 900});
        // Exactly the expected title may be present; the dialogs below it must be absent, not
        // merely covered. The string_view makes this a comparison of contents, since two const
        // char* values would compare by address.
        for (auto t : {"Terms & Conditions", "Keyboard Shortcuts", "Save Preset"})
            EXPECT_EQ(h.exists(t), std::string_view(t) == c.shown) << t;
        // Settings is looked up by its card id, so the same word elsewhere in the root view cannot
        // count as the dialog.
        EXPECT_EQ(h.exists("settings.card"), std::string_view(c.shown) == "Settings");
    }
}

}  // namespace
}  // namespace corvanta::app::views
