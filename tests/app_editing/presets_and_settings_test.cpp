// The layout preset library against a preset folder of the test's own, and the settings handlers.
#include <fstream>
#include <gtest/gtest.h>

#include "app/handlers/document_views.h"
#include "app/handlers/preset.h"
#include "app/handlers/settings.h"
#include "app/handlers/undo.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "app_editor/editor_fixtures.h"
#include "compositor/presets/preset_storage.h"
#include "preferences/preferences_file.h"

namespace corvanta::app {
namespace {

namespace fs = std::filesystem;
namespace storage = compositor::layout::preset::storage;
using M = PresetMessage;

// Each test gets a fresh AppState and drives it by messages, handled before send returns, so the
// state and the preset folder can be checked on the next line.
class Presets : public ::testing::Test {
protected:
    AppState s = editor_testing::editor_state();
    void SetUp() override {
        // The store lives on disk and outlives the fixture. Without this, an "Alps" left by an
        // earlier test would turn the next one into "Alps 2". A folder that does not exist yet is
        // no error for remove_all.
        for (const auto& folder : storage::default_preset_folders()) fs::remove_all(folder);
    }
    // The fixture runs none of the work the returned Task holds, so a test sees just what the
    // handler did during the call.
    Task send(PresetMessage m) { return update_dispatch(s, Message::Preset{std::move(m)}); }
    // No notice and a notice without text both read as "".
    std::string notice() const { return s.editor.status_notice ? s.editor.status_notice->text : ""; }
    void save_as(const std::string& name) {
        send(M::OpenSaveDialog{});
        send(M::NameChanged{name});
        send(M::ConfirmSave{});
    }
    // Read from the store rather than from s, so it proves what was written. Sorted here so that
    // no test leans on the order of the listing.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& p : storage::list_user_presets()) out.push_back(p.name);
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Names are compared without regard to case but stored as typed. "alps" meets "Alps" and becomes
// "alps 2"; "  ALPS " is trimmed, meets both and becomes "ALPS 3". The blank name is refused and
// leaves the dialog open for another try.
TEST_F(Presets, SaveNamesAreTrimmedUniqueAndNeverEmpty) {
    save_as("   ");
    EXPECT_EQ(notice(), "Preset name cannot be empty");
    EXPECT_TRUE(s.editor.presets.save_dialog_open);
    save_as("Alps");
    EXPECT_EQ(notice(), "Saved preset \"Alps\"");
    EXPECT_FALSE(s.editor.presets.save_dialog_open);
    save_as("alps");
    save_as("  ALPS ");
    // Capitals sort before small letters: 'L' is 0x4C and 'l' is 0x6C, so "ALPS 3" comes before
    // "Alps".
    EXPECT_EQ(names(), (std::vector<std::string>{"ALPS 3", "Alps", "alps 2"}));  // sorted bytewise
    // The list held in the state keeps step with the folder; the refused blank name added nothing
    // to it.
    EXPECT_EQ(s.editor.presets.user_presets.size(), 3u);
}

TEST_F(Presets, ApplyDuplicateAndDeleteRules) {
    // A built-in id without a preset: nothing, not even a notice. A user id without a file: error.
    send(M::Apply{"00000000-0000-0000-0000-000000000099"});
    EXPECT_EQ(notice(), "");
    // An apply that finds no preset must not leave an undo step that undoes nothing.
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 0u);
    send(M::Apply{"0b7a4c1e-1d2f-4a5b-8c9d-0e1f2a3b4c5d"});
    EXPECT_EQ(notice(), "Failed to load preset");
    // A path in place of an id never reaches a file.
    send(M::ConfirmDelete{"../../x"});
    EXPECT_EQ(notice(), "Failed to delete preset");

    send(M::Apply{"00000000-0000-0000-0000-000000000001"});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Apply Preset");
    const std::string builtin_name = notice().substr(std::string("Applied preset \"").size());
    // Two copies of one built-in need different names: the second gets a " 2", which the loop
    // below uses to tell them apart and pick the first.
    send(M::Duplicate{"00000000-0000-0000-0000-000000000001"});
    send(M::Duplicate{"00000000-0000-0000-0000-000000000001"});
    ASSERT_EQ(s.editor.presets.user_presets.size(), 2u);
    const auto first = storage::list_user_presets();
    std::string user_id;
    for (const auto& p : first)
        if (p.name.find(" 2") == std::string::npos) user_id = p.id;
    // A copy of a user preset is marked by the ending " Copy". It is the third preset in the
    // store.
    send(M::Duplicate{user_id});
    bool has_copy = false;
    for (const auto& p : storage::list_user_presets()) has_copy = has_copy || p.name.ends_with(" Copy");
    EXPECT_TRUE(has_copy);

    // Asking only marks the deletion as pending. The confirmation names the preset again by its
    // id, removes it and clears the mark.
    send(M::RequestDelete{user_id, "x"});
    EXPECT_TRUE(s.editor.presets.pending_deletion);
    send(M::ConfirmDelete{user_id});
    EXPECT_EQ(notice(), "Preset deleted");
    EXPECT_FALSE(s.editor.presets.pending_deletion);
    // Two copies of the built-in and one copy of a copy, less the one deleted.
    EXPECT_EQ(storage::list_user_presets().size(), 2u);
}

TEST_F(Presets, ImportChecksTheExtensionFirstAndNamesEmptyPresets) {
    const fs::path json = editor_testing::write_text("layout.json", "{}");
    send(M::ImportFileChosen{json});
    EXPECT_EQ(notice(), "Invalid preset file");
    // Capitals in the extension are accepted, as the import of Mine.CVLAYOUT below shows, so here
    // it is the content that is refused.
    const fs::path broken = editor_testing::write_text("broken.CVLAYOUT", "not a preset");
    send(M::ImportFileChosen{broken});
    EXPECT_EQ(notice(), "Invalid preset file");

    // A real preset file with an empty name, written by the store itself.
    auto preset = compositor::layout::LayoutPreset::create("  ", s.document.overlay.layout);
    const fs::path file = editor_testing::test_home() / "Mine.CVLAYOUT";
    // Saved through the store directly, because the save dialog would refuse a blank name. On
    // import the two spaces count as no name and "Imported Preset" takes their place.
    ASSERT_TRUE(storage::save_user_preset(preset, file));
    send(M::ImportFileChosen{file});
    EXPECT_EQ(notice(), "Imported preset \"Imported Preset\"");
}

TEST_F(Presets, ExportAddsTheExtensionAndAsksAgainRatherThanReplace) {
    save_as("Ride");
    const std::string id = s.editor.presets.user_presets.front().id;
    // Chosen without an extension: the file written is ride-export.cvlayout, and that is also the
    // name checked for an existing file.
    const fs::path chosen = editor_testing::test_home() / "ride-export";
    // A file left by an earlier run would make the first export ask again instead of writing.
    fs::remove(chosen.string() + ".cvlayout");
    send(M::ExportPathChosen{id, chosen});
    EXPECT_TRUE(fs::exists(chosen.string() + ".cvlayout"));
    EXPECT_EQ(notice(), "Exported preset \"Ride\"");
    // The same bare name again: the file exists, so the dialog comes back instead.
    const auto before = fs::last_write_time(chosen.string() + ".cvlayout");
    // This Task is kept because its actions are the only sign that the dialog was asked for again;
    // they are not run.
    Task again = send(M::ExportPathChosen{id, chosen});
    EXPECT_FALSE(again.actions().empty());
    // An unchanged write time shows that the existing file was not replaced.
    EXPECT_EQ(fs::last_write_time(chosen.string() + ".cvlayout"), before);
    EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Warning);
}

TEST_F(Presets, AMissingFontFallsBackToTheThemeWithANotice) {
    // A list with one family makes the outcome independent of the fonts installed on the machine.
    s.shell.system_font_families = std::make_shared<const std::vector<compositor::font_discovery::FontFamilyEntry>>(
        std::vector<compositor::font_discovery::FontFamilyEntry>{{"Inter", {}, false, false}});
    // The result tells whether the family was missing: false for a family in the list, true when
    // the theme's font has to stand in.
    EXPECT_FALSE(handlers::preset::apply_font_family_checked(s, std::string("Inter"), 700));
    EXPECT_TRUE(handlers::preset::apply_font_family_checked(s, std::string("Nowhere Sans"), 400));
    EXPECT_EQ(notice(), "Font 'Nowhere Sans' not found \u2014 using theme default");
    handlers::show_document(s);                         // as the end of the message does
    EXPECT_TRUE(s.overlay_canvas.custom_font_missing);  // the theme's font is drawn
}

// An applied preset's theme font: kept without its weight when the system lacks it, the notice then
// the font's; either way one undo step that gives the previous font back.
TEST_F(Presets, AnAppliedPresetBringsItsThemeFont) {
    s.shell.system_font_families = std::make_shared<const std::vector<compositor::font_discovery::FontFamilyEntry>>(
        std::vector<compositor::font_discovery::FontFamilyEntry>{{"Inter", {}, false, false}});
    // A reference into the document, so the reads further down see what Apply and undo changed.
    auto& styles = s.document.overlay.styles;
    struct Case {
        std::string family;
        std::optional<std::uint16_t> weight_after;
        std::string notice;
    };
    // Both presets are saved with weight 700. "Inter" is in the list and keeps it; "Nowhere Sans"
    // keeps its family name but loses the weight, and the font's notice takes the place of
    // "Applied preset".
    const Case cases[] = {
        {"Inter", 700, "Applied preset \"Inter 700\""},
        {"Nowhere Sans", std::nullopt, "Font 'Nowhere Sans' not found \u2014 using theme default"},
    };
    for (const auto& c : cases) {
        // Set straight in the document so that the saved preset carries the font. It is cleared
        // again before Apply, so a font found afterwards can only have come from the preset.
        styles.custom_font_family = c.family;
        styles.custom_font_weight = 700;
        save_as(c.family + " 700");
        const auto saved = std::find_if(s.editor.presets.user_presets.begin(), s.editor.presets.user_presets.end(),
                                        [&](const auto& p) { return p.name == c.family + " 700"; });
        // Must stop the test here, as the iterator is dereferenced for its id below.
        ASSERT_NE(saved, s.editor.presets.user_presets.end()) << c.family;
        styles.custom_font_family.reset();
        styles.custom_font_weight.reset();
        // Taken after the save, so the difference of one is the step made by Apply alone, font and
        // layout together.
        const std::size_t depth = s.lifecycle.undo_manager.undo_depth();

        send(M::Apply{saved->id});
        EXPECT_EQ(styles.custom_font_family, c.family);
        EXPECT_EQ(styles.custom_font_weight, c.weight_after) << c.family;
        EXPECT_EQ(notice(), c.notice);
        EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), depth + 1) << c.family;
        EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Apply Preset") << c.family;
        handlers::undo::undo(s);
        EXPECT_FALSE(styles.custom_font_family) << c.family;
    }
}

TEST(PresetNames, DefaultNameUsesEnglishTablesWhateverTheLocale) {
    struct Case {
        int mon, mday, hour, min;
        const char* want;
    };
    // tm_mon counts from 0, so 2 is March. Hour 21 becomes 9 PM, padded with a space to two
    // places, which gives the double space; hour 0 is 12 AM and hour 12 is 12 PM.
    const Case cases[] = {{2, 5, 21, 7, "Layout - Mar 05,  9:07 PM"},
                          {11, 17, 0, 30, "Layout - Dec 17, 12:30 AM"},
                          {0, 1, 12, 0, "Layout - Jan 01, 12:00 PM"}};
    for (const auto& c : cases) {
        std::tm t{};
        t.tm_mon = c.mon, t.tm_mday = c.mday, t.tm_hour = c.hour, t.tm_min = c.min;
        EXPECT_EQ(handlers::preset::default_preset_name(t), c.want);
    }
}

TEST(Settings, EachSettingIsStoredAndSaved) {
    AppState s = editor_testing::editor_state();
    update_dispatch(s, Message::Settings{SettingsMessage::SetPlayheadCentiseconds{true}});
    update_dispatch(s, Message::Settings{SettingsMessage::SetUnitSystem{project::DisplayUnitSystem::Metric}});
    update_dispatch(s, Message::Settings{SettingsMessage::SetAutoSyncOnImport{true}});
    EXPECT_TRUE(s.editor.timeline_canvas.playhead_centiseconds);
    // The document holds the unit system as a number, 0 for Metric, while the preferences hold the
    // enum itself.
    EXPECT_EQ(s.document.overlay.unit_system, 0);
    // Loaded back from the preferences file, so the checks below prove that the settings were
    // saved and not just set in the state.
    const auto saved = preferences::load_preferences();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->ui.show_playhead_centiseconds);
    EXPECT_TRUE(saved->ui.auto_sync_on_import);
    EXPECT_EQ(saved->ui.unit_system, project::DisplayUnitSystem::Metric);

    // Switching the beta off while Compare is shown goes back to Files.
    s.preferences.labs.multi_track_telemetry = true;
    // Panel 4 is Compare and 0 is Files. The expanded athletes list belongs to the same beta and
    // has to close with it.
    s.editor.left_panel = 4;
    s.editor.athletes_expanded = true;
    update_dispatch(s, Message::Settings{SettingsMessage::SetMultiAthleteBeta{false}});
    EXPECT_EQ(s.editor.left_panel, 0);
    EXPECT_FALSE(s.editor.athletes_expanded);
    s.editor.settings_modal_open = true;
    update_dispatch(s, Message::Settings{SettingsMessage::CloseSettings{}});
    EXPECT_FALSE(s.editor.settings_modal_open);
}

}  // namespace
}  // namespace corvanta::app
