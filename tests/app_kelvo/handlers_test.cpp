// The Kelvo inspector's edits and the preset save, with presets written under a temporary home.
#include <fstream>
#include <sstream>

#include "app/state/editor_view_state.h"
#include "app/state/kelvo_state.h"
#include "app/state/project_lifecycle_state.h"
#include "common/log_capture.h"
#include "common/unsaved_mark.h"
#include "kelvo/overlay_dsl/document.h"
#include "kelvo_fixture.h"

namespace corvanta::app::kelvo_test {
namespace {

namespace dsl = ::kelvo::overlay_dsl;
using M = KelvoMessage;

// Drives the inspector's handler with messages through the fixture and checks three things after
// each: the state, the notice and the files under the temporary home. A save runs from
// BeginSavePreset, which fills the form, through optional text changes to SavePreset, which writes
// the file, extends the library and repoints the overlay. Failed saves must leave the form open
// and the overlay as it was. The listing tests run a task's job by hand and pass its answer back
// to the handler, as the running program would do.
std::size_t files_in(const std::filesystem::path& folder) {
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); ++it)
        n += it->is_regular_file() ? 1 : 0;
    return n;
}

// The message a listing task answers, its job run here as its own thread would run it.
// (A step that adds nothing and asks for nothing more when the task is not one.)
KelvoMessage listing_answer(Task& task) {
    // Returned when the task has the wrong shape, so the caller can still pass a message on after
    // the failure is recorded.
    const KelvoMessage nothing = KelvoMessage::PresetsListed{nullptr, false, nullptr};
    EXPECT_EQ(task.actions().size(), 1u);
    // EXPECT_EQ records a failure without leaving the function, so this check keeps the index
    // below within bounds.
    if (task.actions().size() != 1) return nothing;
    EXPECT_TRUE(task.actions()[0].own_thread);
    auto answer = task.actions()[0].job();
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // answer ends as a failed expectation.
    Message* message = answer ? std::any_cast<Message>(&*answer) : nullptr;
    auto* kelvo = message ? get_if<Message::Kelvo>(message) : nullptr;
    EXPECT_TRUE(kelvo);
    return kelvo ? std::move(kelvo->message) : nothing;
}

std::string draft(const AppState& s, const std::string& key) {
    const auto it = s.kelvo.parameter_drafts.find(app::kelvo::draft_key("k1", key));
    return it == s.kelvo.parameter_drafts.end() ? "<none>" : it->second;
}

// An overlay without a preset source is named after itself, so "My Overlay" gives "My Overlay
// Variant". One made from a preset takes that preset's name instead.
TEST_F(KelvoHandlers, TheProposedNameFollowsThePresetTheOverlayCameFrom) {
    EXPECT_EQ(handlers::kelvo_inspector::proposed_preset_name(overlay()), "My Overlay Variant");
    compositor::overlay_records::KelvoPresetRecord preset{"user:sunset",
                                                          "Sunset",
                                                          document_value(),
                                                          "h",
                                                          "user",
                                                          "sunset.yaml",
                                                          compositor::overlay_records::ProjectKelvoPresetSourceKind::User,
                                                          1};
    state.document.kelvo_overlays.items.push_back(compositor::overlay_records::kelvo_overlay_from_preset(
        "k2", preset, compositor::overlay_records::ProjectKelvoOverlayPresetMode::CopiedSnapshot, {}));
    // With the overlay renamed, "Sunset Variant" can come from its recorded source but not from
    // its current name.
    state.document.kelvo_overlays.items.back().name = "Renamed";
    send(M::BeginSavePreset{"k2"});
    EXPECT_EQ(state.kelvo.preset_save, "k2");
    EXPECT_EQ(state.kelvo.preset_name_input, "Sunset Variant");
    EXPECT_EQ(state.kelvo.preset_description_input, "warm colours");

    send(M::CancelSavePreset{});
    EXPECT_FALSE(state.kelvo.preset_save);
    EXPECT_EQ(state.kelvo.preset_name_input, "");
    EXPECT_EQ(state.kelvo.preset_description_input, "");

    // An unknown overlay id must leave the form closed, with an error notice as its one visible
    // effect.
    send(M::BeginSavePreset{"nope"});
    EXPECT_FALSE(state.kelvo.preset_save);
    EXPECT_EQ(notice(), "Kelvo overlay not found");
    EXPECT_EQ(state.editor.status_notice->kind, NoticeKind::Error);
}

TEST_F(KelvoHandlers, ABlankNameKeepsTheFormAndWritesNothing) {
    send(M::BeginSavePreset{"k1"});
    // The name mixes ASCII blanks with U+3000, the ideographic space, so the blank check has to
    // know Unicode white space too. The text is compared again after the refused save, since the
    // form must keep exactly what was typed, untrimmed.
    send(M::PresetNameChanged{"  \t\u3000"});
    send(M::PresetDescriptionChanged{"kept"});
    send(M::SavePreset{});
    EXPECT_EQ(notice(), "Preset name cannot be empty");
    EXPECT_EQ(state.editor.status_notice->kind, NoticeKind::Error);
    EXPECT_EQ(state.kelvo.preset_save, "k1");
    EXPECT_EQ(state.kelvo.preset_name_input, "  \t\u3000");
    EXPECT_EQ(state.kelvo.preset_description_input, "kept");
    EXPECT_EQ(files_in(preset_folder()), 0u);
    EXPECT_FALSE(state.lifecycle.has_unsaved_changes);
}

// A save folds the overrides into the new document: gain has the default 2 and the override 5.5,
// so the preset is written with the default 5.5 and the overlay's override map ends up empty. The
// overlay keeps its id and enabled flag and refers to the preset from then on.
TEST_F(KelvoHandlers, SavingStoresTheValuesInForceAndPointsTheOverlayAtTheNewPreset) {
    // Switches the overlay off first, so the later check can tell a kept flag from one reset to
    // its default.
    send(M::ToggleEnabled{"k1"});
    send(M::SetParameter{"k1", "gain", dsl::ParameterValue{5.5}});
    EXPECT_EQ(draft(state, "gain"), "5.5");
    // Takes the edits so far as saved, so the unsaved mark checked below can come from the preset
    // save alone.
    corvanta::testing::take_as_saved(state);

    send(M::BeginSavePreset{"k1"});
    // The blanks around the name and the description are trimmed on saving: "  My Ride " is stored
    // as "My Ride" and " fast " as "fast".
    send(M::PresetNameChanged{"  My Ride "});
    send(M::PresetDescriptionChanged{" fast "});
    send(M::SavePreset{});

    EXPECT_EQ(notice(), "Saved Kelvo preset \"My Ride\"");
    EXPECT_EQ(state.editor.status_notice->kind, NoticeKind::Success);
    EXPECT_FALSE(state.kelvo.preset_save);
    EXPECT_EQ(state.kelvo.preset_name_input, "");
    EXPECT_TRUE(corvanta::testing::unsaved_after(state));
    // Neither the parameter edits nor the save leave a step in the project's undo history,
    // although both change the project.
    EXPECT_FALSE(state.lifecycle.undo_manager.can_undo());
    const auto& o = overlay();
    EXPECT_EQ(o.id, "k1");
    EXPECT_FALSE(o.enabled);  // kept
    EXPECT_TRUE(o.parameter_overrides.empty());
    ASSERT_TRUE(o.preset_source);
    EXPECT_EQ(o.preset_source->preset_name, "My Ride");
    EXPECT_EQ(o.preset_source->mode, compositor::overlay_records::ProjectKelvoOverlayPresetMode::ExternalReference);
    EXPECT_EQ(o.preset_source->source, compositor::overlay_records::ProjectKelvoPresetSourceKind::User);
    // The handler adds the new preset to the library itself, so no listing has to run before the
    // overlay's preset_id can be found there.
    ASSERT_EQ(state.kelvo.preset_library.size(), 1u);
    EXPECT_EQ(state.kelvo.preset_library[0].id, o.preset_source->preset_id);
    // The overlay now shows the saved values as the preset's own defaults.
    EXPECT_EQ(draft(state, "gain"), "5.5");
    // The tint was not edited, so its draft comes from the document's default and shows that the
    // save fills in drafts for the other parameters too.
    EXPECT_EQ(draft(state, "tint"), "#FF8800");
    const auto* saved = &state.kelvo.preset_library[0].document;
    EXPECT_EQ(saved->metadata.name, "My Ride");
    EXPECT_EQ(saved->metadata.description, "fast");
    EXPECT_EQ(saved->parameters[0].default_value, dsl::ParameterValue{5.5});
    EXPECT_EQ(files_in(preset_folder()), 1u);

    // The same name again makes a second preset under a free name; nothing is overwritten.
    const std::string first_id = o.preset_source->preset_id;
    // The overlay now comes from "My Ride", so the proposal is "My Ride Variant". Typing "My Ride"
    // over it causes the clash, which is settled by appending a number: "My Ride 2".
    send(M::BeginSavePreset{"k1"});
    EXPECT_EQ(state.kelvo.preset_name_input, "My Ride Variant");
    send(M::PresetNameChanged{"My Ride"});
    send(M::SavePreset{});
    EXPECT_EQ(notice(), "Saved Kelvo preset \"My Ride 2\"");
    EXPECT_NE(overlay().preset_source->preset_id, first_id);
    EXPECT_EQ(files_in(preset_folder()), 2u);
    EXPECT_EQ(state.kelvo.preset_library.size(), 2u);
}

// For an external reference the library's document wins over the copy held in the overlay. The
// copy says gain 2 and the library says 7, so the saved default must be 7.
TEST_F(KelvoHandlers, AnOverlayReferringToALibraryPresetIsSavedFromThatPresetsDocument) {
    std::string library_text = kDocument;
    // The 12 characters replaced are the whole of "default": 2 with its quotes. The tint's default
    // is a quoted colour, so the search can match only the gain parameter.
    library_text.replace(library_text.find("\"default\": 2"), 12, "\"default\": 7");
    compositor::overlay_records::KelvoPresetRecord preset{"user:sunset",
                                                          "Sunset",
                                                          document_value(library_text.c_str()),
                                                          "h",
                                                          "user",
                                                          "sunset.yaml",
                                                          compositor::overlay_records::ProjectKelvoPresetSourceKind::User,
                                                          1};
    state.kelvo.preset_library.push_back(preset);
    // The overlay's own copy still has the old default; the library's document decides.
    overlay().preset_source = compositor::overlay_records::kelvo_preset_source(
        preset, compositor::overlay_records::ProjectKelvoOverlayPresetMode::ExternalReference);
    send(M::BeginSavePreset{"k1"});
    EXPECT_EQ(state.kelvo.preset_name_input, "Sunset Variant");
    send(M::SavePreset{});
    EXPECT_EQ(notice(), "Saved Kelvo preset \"Sunset Variant\"");
    // The library already held the Sunset preset, so the new one is taken from the back.
    const auto* saved = &state.kelvo.preset_library.back().document;
    EXPECT_EQ(saved->parameters[0].default_value, dsl::ParameterValue{7.0});
}

TEST_F(KelvoHandlers, WithoutADocumentsFolderTheSaveFailsAtItsStage) {
    corvanta::test::LogCapture logs;
    std::filesystem::remove_all(home.path() / "Documents");
    // Clears the mark the state may already carry, so a mark found after the failed save would
    // come from the save itself.
    state.lifecycle.has_unsaved_changes = false;
    // This is a copy, although overlay() returns a reference. Bound as a reference, the comparison
    // below would compare the overlay with itself.
    const auto before = overlay();
    send(M::BeginSavePreset{"k1"});
    send(M::SavePreset{});
    EXPECT_EQ(notice(), "Could not determine documents directory");
    EXPECT_EQ(state.editor.status_notice->kind, NoticeKind::Error);
    // The form stays open with its text, so the user can try again after a failure without typing
    // the name a second time.
    EXPECT_EQ(state.kelvo.preset_save, "k1");
    EXPECT_EQ(state.kelvo.preset_name_input, "My Overlay Variant");
    EXPECT_EQ(overlay(), before);
    EXPECT_FALSE(state.lifecycle.has_unsaved_changes);
    EXPECT_FALSE(std::filesystem::exists(home.path() / "Documents"));  // never made here
    const auto failed = logs.with_message("Kelvo preset save failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].level, log::Level::Error);
    EXPECT_EQ(failed[0].target, "corvanta::app::handlers::kelvo_inspector");
    EXPECT_EQ(failed[0].field("stage"), "documents_dir");
}

// The document reads without error, but resolving it for the save fails. That failure is logged
// under the stage "write_file" even though no file has appeared in the preset folder.
TEST_F(KelvoHandlers, ADocumentThatCannotBeResolvedFailsAtTheWriteStage) {
    corvanta::test::LogCapture logs;
    // Read, but no version this editor builds.
    overlay().definition = document_value(R"({"schema_version": 2, "metadata": {"name": "x"}})");
    send(M::BeginSavePreset{"k1"});
    send(M::SavePreset{});
    EXPECT_EQ(state.kelvo.preset_save, "k1");
    EXPECT_EQ(state.editor.status_notice->kind, NoticeKind::Error);
    EXPECT_FALSE(notice().empty());
    ASSERT_EQ(logs.with_message("Kelvo preset save failed").size(), 1u);
    EXPECT_EQ(logs.with_message("Kelvo preset save failed")[0].field("stage"), "write_file");
    EXPECT_EQ(files_in(preset_folder()), 0u);
}

// The steps share one state and build on each other, so their order matters. For example, the
// reset in step 4 has something to remove only because step 1 set gain to 4, and step 2 changes
// nothing because the value is already 4.
TEST_F(KelvoHandlers, ParameterEditsMarkTheProjectOnlyWhenSomethingChanged) {
    struct Step {
        KelvoMessage message;
        // Whether this step alone must mark the project as changed.
        bool unsaved;
        const char* gain_text;
    } steps[] = {
        {M::ResetParameter{"k1", "gain"}, false, "<none>"},  // no override: nothing to reset
        {M::SetParameter{"k1", "gain", dsl::ParameterValue{std::int64_t{4}}}, true, "4"},
        {M::SetParameter{"k1", "gain", dsl::ParameterValue{std::int64_t{4}}}, false, "4"},  // the same value
        {M::SetParameter{"nope", "gain", dsl::ParameterValue{1.0}}, false, "4"},
        {M::ResetParameter{"k1", "gain"}, true, "2"},  // back to the document's default
        {M::ToggleEnabled{"nope"}, false, "2"},
        {M::ToggleEnabled{"k1"}, true, "2"},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // Renews the saved baseline before each step. Without this, the mark left by step 1 would
        // hide that step 2 changed nothing.
        corvanta::testing::take_as_saved(state);
        send(steps[i].message);
        EXPECT_EQ(corvanta::testing::unsaved_after(state), steps[i].unsaved) << "step " << i;
        EXPECT_EQ(draft(state, "gain"), steps[i].gain_text) << "step " << i;
    }
    EXPECT_FALSE(overlay().enabled);
    EXPECT_TRUE(overlay().parameter_overrides.empty());
    EXPECT_FALSE(state.lifecycle.undo_manager.can_undo());
}

TEST_F(KelvoHandlers, TheListingTaskReadsTheUserPresetsOffTheUiThread) {
    send(M::BeginSavePreset{"k1"});
    send(M::PresetNameChanged{"Listed"});
    send(M::SavePreset{});
    ASSERT_EQ(state.kelvo.preset_library.size(), 1u);
    // This has to be a copy, because the library is extended and then partly replaced before it is
    // compared.
    const auto saved = state.kelvo.preset_library[0];
    // A bundled entry stays; the user entries are replaced by what the listing found.
    state.kelvo.preset_library.push_back({"bundled:x", "X", document_value(), "h", "bundled", "x.yaml",
                                          compositor::overlay_records::ProjectKelvoPresetSourceKind::Bundled, 1});
    auto task = handlers::kelvo_inspector::list_presets_task();
    send(listing_answer(task));
    // The library held the saved preset and then the bundled one. The listing drops the user entry
    // and appends what it read, so the bundled one is now first. The equal hash further down shows
    // that the file gives back the document that was saved.
    ASSERT_EQ(state.kelvo.preset_library.size(), 2u);
    EXPECT_EQ(state.kelvo.preset_library[0].id, "bundled:x");
    EXPECT_EQ(state.kelvo.preset_library[1].id, saved.id);
    EXPECT_EQ(state.kelvo.preset_library[1].document_hash, saved.document_hash);

    // Without a Documents folder the listing finds nothing and fails nothing.
    std::filesystem::remove_all(home.path() / "Documents");
    auto again = handlers::kelvo_inspector::list_presets_task();
    // The missing folder still produces a proper answer, and applying it removes the user entry
    // whose file is gone.
    send(listing_answer(again));
    ASSERT_EQ(state.kelvo.preset_library.size(), 1u);
    EXPECT_EQ(state.kelvo.preset_library[0].id, "bundled:x");
}

// The start's listing fills the library as it reads: each step adds the presets it read and asks
// for the next, off the UI thread; a listing started again replaces what the last one found.
TEST_F(KelvoHandlers, TheListingFillsTheLibraryAFewPresetsAStep) {
    // The files lie in a subfolder of the preset folder, so the listing has to descend into it to
    // find them.
    std::filesystem::create_directories(preset_folder() / "custom");
    for (int i = 0; i < 40; ++i)
        std::ofstream(preset_folder() / "custom" / ("p-" + std::to_string(100 + i) + ".yaml"))
            << "schema_version: 1\nmetadata: {name: P" << i << "}\n";
    state.kelvo.preset_library.push_back({"bundled:x", "X", document_value(), "h", "bundled", "x.yaml",
                                          compositor::overlay_records::ProjectKelvoPresetSourceKind::Bundled, 1});
    // The second round starts with the 41 entries left by the first, which shows that a new
    // listing replaces the user presets instead of adding them twice.
    for (int listing = 0; listing < 2; ++listing) {
        SCOPED_TRACE(listing);
        std::vector<std::size_t> sizes;
        Task task = handlers::kelvo_inspector::list_presets_task();
        // Each answer yields the task for the next step, and an empty task ends the listing. The
        // handler is called directly here because the fixture's send discards the returned task.
        while (!task.is_none()) {
            task = handlers::kelvo_inspector::handle_kelvo_message(state, listing_answer(task));
            sizes.push_back(state.kelvo.preset_library.size());
        }
        // The bundled entry counts as 1 and a step adds up to 16 of the 40 files: 1 + 16 = 17, 17
        // + 16 = 33, and the last 8 make 41. In the second round the first size is 17 again, so
        // the old user entries go as soon as the first step is applied.
        EXPECT_EQ(sizes, (std::vector<std::size_t>{17, 33, 41}));
        EXPECT_EQ(state.kelvo.preset_library[0].id, "bundled:x");
    }
}

}  // namespace
}  // namespace corvanta::app::kelvo_test
