// Every telemetry track, compare, preset and Kelvo message acts on the editor or is a declared
// no-op (see message_effects.h).
#include <gtest/gtest.h>

#include "app/handlers/telemetry.h"
#include "app/state/editor_view_state.h"
#include "app/update.h"
#include "app_editing/message_effects.h"
#include "app_kelvo/kelvo_fixture.h"

namespace corvanta::app::message_effects {
namespace {

// Collects the messages of four families into one list. Their names carry the family, as in
// "Track(MergeTelemetry)", and prepare and the rules below must use that same spelling to match.
std::vector<Message> messages(const Ids& ids) {
    std::vector<Message> all;
// The included lists consist of CV_VARIANT entries. This definition keeps the name of each entry
// and drops its remaining arguments, so an arm added to a list joins the test without an edit
// here. It must stand before the first include and stay defined until the last.
#define CV_VARIANT(N, ...) CV_EFFECTS_ADD(N)
    CV_EFFECTS_BEGIN(all, ids, Track, TrackMessage)
#include "app/message/track_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Compare, CompareMessage)
#include "app/message/compare_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Preset, PresetMessage)
#include "app/message/preset_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Kelvo, KelvoMessage)
#include "app/message/kelvo_message.inc"
    CV_EFFECTS_END
#undef CV_VARIANT
    return all;
}

// A second ride beside the fixture's, for the arms that choose between tracks.
void add_second_track(Editor& e) {
    // A copy, not a reference: the push_back below may reallocate the entries. at(0) throws if the
    // fixture has no track.
    auto second = e.s.document.track_manager.entries.at(0);
    // The copy needs its own id, or the two tracks could not be told apart by the messages that
    // select one.
    second.id = TelemetryTrackId::new_v4();
    second.name = "Second ride";
    e.s.document.track_manager.entries.push_back(second);
    // Recorded for the payloads that dereference other_track.
    e.ids.other_track = second.id;
}

// The arms that act on something the fixture does not have open.
void prepare(Editor& e, std::string_view name) {
    auto& s = e.s;
    // A name shorter than the prefix is safe to pass: substr stops at the end of the name, and the
    // comparison is then false.
    const auto starts = [&](std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; };
    if (name == "Track(MergeTelemetry)" || name == "Track(ChangeSpeedSource)" || name == "Compare(SelectAthlete)")
        add_second_track(e);
    // Applies to the whole Compare family, including SelectAthlete, which has also been given its
    // second track above.
    if (starts("Compare(")) s.preferences.labs.multi_track_telemetry = true;
    // A commit needs both halves of an open rename: whose name is being edited and the text typed
    // so far.
    if (name == "Compare(CommitAthleteRename)") {
        s.editor.athlete_rename = e.ids.track;
        s.editor.athlete_name_edit = "Ann";
    }
    if (name == "Preset(CancelSave)") s.editor.presets.save_dialog_open = true;
    if (name == "Preset(CancelDelete)")
        s.editor.presets.pending_deletion = std::pair{std::string("a-preset"), std::string("A preset")};
    // Every Kelvo message gets an overlay with the id "k1", the id that the payloads below and the
    // two steps after this one refer to. It has to be added before those steps.
    if (starts("Kelvo(")) {
        compositor::overlay_records::ProjectKelvoOverlayConfig o;
        o.id = "k1";
        o.name = "My Overlay";
        o.definition = kelvo_test::document_value();
        s.document.kelvo_overlays.items.push_back(std::move(o));
    }
    // Sets "gain" to 5.0 first, so that the reset has a changed value to put back.
    if (name == "Kelvo(ResetParameter)")
        (void)update_dispatch(
            s, family_message<Message::Kelvo>(KelvoMessage::SetParameter{"k1", "gain", KelvoParameterValue::number(5.0)}));
    // Cancelling and saving both act on a save already begun, so it is begun here for the same
    // overlay.
    if (name == "Kelvo(CancelSavePreset)" || name == "Kelvo(SavePreset)")
        (void)update_dispatch(s, family_message<Message::Kelvo>(KelvoMessage::BeginSavePreset{"k1"}));
}

TEST(MessageEffects, TracksCompareAndPresets) {
    Rules rules;
    // Many of these are answers of a file dialog that carry no path, which is how a cancelled
    // dialog reports back. The others depend on what the fixture lacks, such as a drift correction
    // or an open preset panel.
    rules.no_ops = {
        {"Track(RemoveDriftCorrection)", "the track has no drift correction to remove"},
        {"Track(AddTelemetryTrack)", "no file chosen: the dialog was cancelled"},
        {"Track(ExportTelemetryDiagnostics)", "no file chosen: the dialog was cancelled"},
        {"Track(TelemetryExportPathSelected)", "no file chosen: the dialog was cancelled"},
        {"Track(AutoSortByTime)", "the one track is linked to no clip: nothing to sort"},
        {"Track(UndoSetPrimaryTrack)", "the one track is already the primary one, its copies made by the import"},
        {"Compare(RiderFilesSelected)", "no files chosen: the dialog was cancelled"},
        {"Preset(Duplicate)", "names no stored preset: there is nothing to copy"},
        {"Preset(ImportFileChosen)", "no file chosen: the dialog was cancelled"},
        {"Preset(ExportPathChosen)", "no file chosen: the dialog was cancelled"},
        {"Preset(HidePanel)", "the preset panel is not shown"},
        {"Preset(CloseOverflowMenu)", "no preset's menu is open"},
    };
    // Has to run before a payload is built: two of the builders dereference other_track, which
    // add_second_track fills in.
    rules.prepare = prepare;
    rules.payloads = {
        {"Track(SetExportAsCsv)",
         [](const Ids&) -> Message { return family_message<Message::Track>(TrackMessage::SetExportAsCsv{true}); }},
        {"Track(ChangeSpeedSource)",
         [](const Ids& ids) -> Message {
             // Names the second track, since choosing the one already in use might change nothing.
             // The dereference relies on prepare listing this message among those that get a
             // second track.
             return family_message<Message::Track>(TrackMessage::ChangeSpeedSource{*ids.other_track});
         }},
        {"Compare(SelectAthlete)",
         [](const Ids& ids) -> Message {
             return family_message<Message::Compare>(CompareMessage::SelectAthlete{*ids.other_track});
         }},
        {"Compare(AthleteNameChanged)",
         [](const Ids&) -> Message { return family_message<Message::Compare>(CompareMessage::AthleteNameChanged{"Ann"}); }},
        {"Preset(NameChanged)",
         [](const Ids&) -> Message { return family_message<Message::Preset>(PresetMessage::NameChanged{"Mine"}); }},
        {"Preset(DescriptionChanged)",
         [](const Ids&) -> Message { return family_message<Message::Preset>(PresetMessage::DescriptionChanged{"Evening"}); }},
        {"Kelvo(BeginSavePreset)",
         [](const Ids&) -> Message { return family_message<Message::Kelvo>(KelvoMessage::BeginSavePreset{"k1"}); }},
        {"Kelvo(PresetNameChanged)",
         [](const Ids&) -> Message { return family_message<Message::Kelvo>(KelvoMessage::PresetNameChanged{"Warm"}); }},
        {"Kelvo(PresetDescriptionChanged)",
         [](const Ids&) -> Message { return family_message<Message::Kelvo>(KelvoMessage::PresetDescriptionChanged{"sunset"}); }},
        {"Kelvo(SetParameter)",
         [](const Ids&) -> Message {
             // The same parameter and value that prepare sets ahead of ResetParameter; here the
             // message itself is the change.
             return family_message<Message::Kelvo>(KelvoMessage::SetParameter{"k1", "gain", KelvoParameterValue::number(5.0)});
         }},
        {"Kelvo(ResetParameter)",
         [](const Ids&) -> Message {
             return family_message<Message::Kelvo>(KelvoMessage::ResetParameter{"k1", "gain"});
         }},
        {"Kelvo(ToggleEnabled)",
         [](const Ids&) -> Message { return family_message<Message::Kelvo>(KelvoMessage::ToggleEnabled{"k1"}); }},
        {"Kelvo(PresetsListed)",
         [](const Ids&) -> Message {
             // The list holds one default-constructed record, so the answer is not an empty
             // listing.
             return family_message<Message::Kelvo>(KelvoMessage::PresetsListed{
                 std::make_shared<const std::vector<compositor::overlay_records::KelvoPresetRecord>>(1), true, nullptr});
         }},
    };
    // Passes the function itself, not a finished list, so the messages can be built from the ids
    // of a given editor.
    expect_each_acts_or_is_declared(messages, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
