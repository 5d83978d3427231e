// Every playback, export, project, updater, legal, audio, settings, Strava and segment list
// message acts on the editor or is a declared no-op (see message_effects.h).
#include <gtest/gtest.h>

#include "app/handlers/export_dialog.h"
#include "app/project_io/open_file.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "app_editing/message_effects.h"

namespace corvanta::app::message_effects {
namespace {

// Runs the messages that reach beyond the timeline, from playback to segments, through the shared
// runner. messages builds the list from the included message lists, prepare brings the editor into
// the state a named message needs, and the test supplies declared no-ops and payloads under the
// same names. Some values must agree between prepare and a payload: this number marks the pending
// open in both places, and the size sample uses 7 in both.
constexpr std::uint64_t kOpening = 77;

std::vector<Message> messages(const Ids& ids) {
    std::vector<Message> all;
// The macro passes on only the alternative's name and drops the other arguments. It must be
// defined before the first list is included, since the lists expand through it, and it is
// undefined once the last one is done.
#define CV_VARIANT(N, ...) CV_EFFECTS_ADD(N)
    CV_EFFECTS_BEGIN(all, ids, Playback, PlaybackMessage)
#include "app/message/playback_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Export, ExportMessage)
#include "app/message/export_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Project, ProjectMessage)
#include "app/message/project_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Updater, UpdaterMessage)
#include "app/message/updater_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Legal, LegalAction)
#include "app/message/legal_action.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Audio, AudioMessage)
#include "app/message/audio_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Settings, SettingsMessage)
#include "app/message/settings_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Strava, StravaMessage)
#include "app/message/strava_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Segments, SegmentMessage)
#include "app/message/segment_message.inc"
    CV_EFFECTS_END
#undef CV_VARIANT
    return all;
}

// The arms that act on something the fixture does not have open.
void prepare(Editor& e, std::string_view name) {
    auto& s = e.s;
    // substr clamps its length, so a name shorter than the prefix compares unequal instead of
    // throwing.
    const auto starts = [&](std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; };
    if (starts("Playback(")) {
        s.playhead_time = 15;  // room to go back to the start
        // The canvas is given the same time as the state, so the two playheads agree before the
        // message arrives.
        s.editor.timeline_canvas.set_playhead(15);
    }
    // Both messages end an edit, so one has to be open. The typed time differs from the playhead
    // at 15 set just above, which gives a submit somewhere to go.
    if (name == "Playback(SubmitTimecode)" || name == "Playback(CancelTimecodeEdit)") {
        s.editor.timecode_editing = true;
        s.editor.timecode_input = "00:05";
    }
    // The tick belongs to running playback, so the state is set to playing first.
    if (name == "Playback(TelemetryPlaybackTick)") s.playback.state = PlaybackState::Playing;
    // This has to come before the next two lines, which dereference the dialog without a check. It
    // runs for the whole export family, so the export no-ops below are judged with the dialog
    // open.
    if (starts("Export(")) handlers::export_::dialog::open_export_dialog(s);
    // Cancelling an overwrite needs the job to be waiting on an existing file, so that state is
    // put in place directly.
    if (name == "Export(CancelOverwrite)") s.export_session.dialog->job_state = ExportJobState::FileExists{"Ride"};
    // The sample's number 7 is repeated in the SizeMeasured payload, so the answer belongs to the
    // sample under way.
    if (name == "Export(SizeMeasured)") s.export_session.dialog->size_sample = SizeSample{7, {}, 60.0};
    // emplace_back returns the new entry, whose path is filled in at once. The payload names the
    // same path, so the message refers to an entry that is in the recent list.
    if (name == "Project(OpenRecentProject)") s.preferences.recent_projects.emplace_back().path = test_file("gone.cvproj");
    if (name == "Project(DismissCrashNotice)") s.lifecycle.show_crash_notice = true;
    // The pending open carries the same number and path as the ProjectFileRead payload. With
    // another number the result would not be the answer to this open.
    if (name == "Project(ProjectFileRead)")
        s.lifecycle.opening = ProjectLifecycleState::Opening{kOpening, test_file("read.cvproj")};
    // Both answers need the question to be open. The action waiting behind it is a new project,
    // which needs no path.
    if (name == "Project(StopExportAndContinue)" || name == "Project(KeepExporting)")
        s.lifecycle.export_stop_question = UnsavedChangesAction{UnsavedChangesAction::Kind::NewProject, std::nullopt};
    if (name == "Updater(DismissUpdateDialog)") s.shell.show_update_dialog = true;
    // Names ending in .invalid are reserved and never resolve, so this address can reach no real
    // site.
    if (name == "Updater(OpenChangelog)") s.shell.changelog_address = "https://example.invalid/changes";
    // Set for the whole legal family rather than for one name, so each of its messages finds a
    // website address.
    if (starts("Legal(")) s.shell.website = "https://example.invalid";
    if (name == "Settings(CloseSettings)") s.editor.settings_modal_open = true;
    // Replacing and keeping are the two answers to one question, so both start from the same open
    // one.
    if (name == "Strava(ReplaceRide)" || name == "Strava(KeepRide)")
        s.strava.replace_question = ReplaceRideQuestion{42, "Evening Ride", std::nullopt};
    // Connect is left out so that it starts from the state the fixture gives. The others see a
    // connected account, but only the connection data is filled in: no service is created, which
    // is why several of them are declared no-ops below.
    if (starts("Strava(") && name != "Strava(Connect)") {
        s.strava.connection.kind = StravaConnectionKind::Connected;
        s.strava.connection.year = 2024;
        s.strava.connection.month = 6;
    }
}

TEST(MessageEffects, PlaybackExportProjectAndServices) {
    Rules rules;
    // Each reason holds for the state that prepare leaves, not for the bare fixture alone. The
    // Strava entries, for example, rest on a missing service although the connection says
    // connected. If prepare is changed to give one of these messages something to act on, its
    // entry no longer applies.
    rules.no_ops = {
        {"Playback(ClearInPoint)", "nothing set on this editor to clear or reset"},
        {"Playback(ClearOutPoint)", "nothing set on this editor to clear or reset"},
        {"Playback(ClearInOutPoints)", "nothing set on this editor to clear or reset"},
        {"Segments(ToggleAllSegments)", "no segments on this editor"},
        {"Playback(Noop)", "sent by controls that have nothing to do where they are drawn"},
        {"Export(RevealInExplorer)", "no finished export to show in the file manager"},
        {"Export(DismissExportResult)", "no export result is shown"},
        {"Export(PollProgress)", "no export runs: there is no progress to take"},
        {"Strava(LoadActivity)", "no Strava service runs without a sign-in configured: nothing is requested"},
        {"Strava(LoadMore)", "no Strava service runs without a sign-in configured: nothing is requested"},
        {"Strava(RetryActivities)", "no listing failed: there is nothing to ask again"},
        {"Strava(RetryActivity)", "no activity load failed: there is nothing to ask again"},
        {"Strava(SyncFtp)", "no Strava service runs without a sign-in configured: nothing is requested"},
        {"Strava(Tick)", "no Strava service runs: no events to drain"},
        {"Strava(Cancel)", "no Strava request is pending"},
        {"Project(ProjectFileSelected)", "no file chosen: the Open dialog was cancelled"},
        {"Project(SaveAsPathSelected)", "no file chosen: the Save As dialog was cancelled"},
        {"Project(AutosaveTick)", "nothing unsaved: no autosave is due"},
        {"Project(RecoverProject)", "no autosave is offered for recovery here"},
        {"Updater(RestartToUpdate)", "no updater runs in this editor"},
        {"Updater(Poll)", "no updater runs in this editor: no events to drain"},
    };
    rules.prepare = prepare;
    // Payloads are functions of Ids, not finished messages, so they can use ids that exist only
    // once an editor is built. This table is for names that need particular field values, often
    // the ones prepare has set up.
    rules.payloads = {
        {"Playback(TimecodeInputChanged)",
         [](const Ids&) -> Message { return family_message<Message::Playback>(PlaybackMessage::TimecodeInputChanged{"00:07"}); }},
        {"Project(OpenRecentProject)",
         [](const Ids&) -> Message {
             // The path equals the one prepare put into the recent list; nothing here creates the
             // file.
             return family_message<Message::Project>(ProjectMessage::OpenRecentProject{test_file("gone.cvproj")});
         }},
        // The open asked last, whose file could not be read.
        {"Project(ProjectFileRead)",
         [](const Ids&) -> Message {
             auto opened = std::make_shared<project_io::OpenedProjectFile>();
             opened->path = test_file("read.cvproj");
             // loaded holds an error in place of a project, so this follows the failure path and
             // no readable project file is needed on disk.
             opened->loaded = tl::unexpected(project::ProjectError::io("No such file or directory"));
             // The result is moved into the message because the local pointer is not used again.
             return family_message<Message::Project>(ProjectMessage::ProjectFileRead{kOpening, std::move(opened)});
         }},
        // The answer of the size sample under way: two seconds of 1 MB.
        {"Export(SizeMeasured)",
         [](const Ids&) -> Message {
             // The leading 7 matches the sample prepare stored. One million bytes over two seconds
             // comes to 500,000 bytes per second.
             return family_message<Message::Export>(ExportMessage::SizeMeasured{7, 1'000'000, 2.0, true});
         }},
        {"Settings(SetPlayheadCentiseconds)",
         [](const Ids&) -> Message { return family_message<Message::Settings>(SettingsMessage::SetPlayheadCentiseconds{true}); }},
        {"Settings(SetCameraKeyframes)",
         [](const Ids&) -> Message { return family_message<Message::Settings>(SettingsMessage::SetCameraKeyframes{true}); }},
        {"Settings(SetAutoSyncOnImport)",
         [](const Ids&) -> Message { return family_message<Message::Settings>(SettingsMessage::SetAutoSyncOnImport{true}); }},
        {"Settings(SetMultiAthleteBeta)",
         [](const Ids&) -> Message { return family_message<Message::Settings>(SettingsMessage::SetMultiAthleteBeta{true}); }},
        {"Settings(SetExportGraphicsBackend)",
         [](const Ids&) -> Message {
             return family_message<Message::Settings>(SettingsMessage::SetExportGraphicsBackend{ExportGraphicsBackend::Vulkan});
         }},
        {"Strava(LoadActivity)",
         [](const Ids&) -> Message { return family_message<Message::Strava>(StravaMessage::LoadActivity{42}); }},
        {"Segments(SetSegmentFilter)",
         [](const Ids&) -> Message {
             return family_message<Message::Segments>(SegmentMessage::SetSegmentFilter{project::SegmentFilter::PrOnly});
         }},
        {"Export(SetFormat)",
         [](const Ids&) -> Message { return family_message<Message::Export>(ExportMessage::SetFormat{ExportFormat::Mp4H265}); }},
        {"Export(SetFileName)",
         [](const Ids&) -> Message { return family_message<Message::Export>(ExportMessage::SetFileName{"Ride"}); }},
        {"Export(SetExportSpeed)",
         [](const Ids&) -> Message { return family_message<Message::Export>(ExportMessage::SetExportSpeed{2}); }},
        {"Export(OutputFolderPicked)",
         [](const Ids&) -> Message { return family_message<Message::Export>(ExportMessage::OutputFolderPicked{test_file("")}); }},
    };
    expect_each_acts_or_is_declared(messages, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
