// The export dialog's messages, the export controls and the 50 ms poll.
#include <cmath>
#include <type_traits>

#include "app/export_state/export_options.h"
#include "app/export_state/export_reveal.h"
#include "app/export_state/output_path.h"
#include "app/handlers/audio.h"
#include "app/handlers/exhaustive.h"
#include "app/handlers/export.h"
#include "app/handlers/export_analytics.h"
#include "app/handlers/export_dialog.h"
#include "app/handlers/export_progress.h"
#include "app/handlers/export_size_sample.h"
#include "app/handlers/export_start.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/tasks/file_dialogs.h"
#include "core/text_helpers.h"
#include "export/service/export_service.h"

namespace corvanta::app::handlers::export_ {

namespace {

using M = ExportMessage;
using dialog::remember_export_settings;

// JSON has no spelling for NaN or infinity, so such a rate goes out as null, and a finite one is
// widened to double.
json::Value number_or_null(float v) { return std::isfinite(v) ? json::Value(static_cast<double>(v)) : json::Value(nullptr); }

// Builds the "export_cancelled" event from the figures gathered so far. The percentage comes from
// cancel_export, which reads it while the phase still holds frame counts. Without analytics
// nothing is built, and with the dialog closed the event goes out without the format and quality
// keys.
void send_cancel_analytics(const ExportSessionState& export_session, std::uint8_t percent) {
    if (!export_session.analytics) return;
    const ExportPerfStats& perf = export_session.perf;
    json::Value p = json::Value::object();
    p.set("progress_percent", static_cast<std::uint64_t>(percent));
    // Encoding is tested first because the tile start time stays set once encoding begins: a
    // cancel at frame 500 of an export that fetched tiles is "encode", not "tiles". With neither
    // time set the stage is "other".
    p.set("stage_at_cancel", perf.encode_start || perf.last_progress ? "encode" : perf.tile_prefetch_start ? "tiles" : "other");
    // Without samples percentile gives none and the key is left out, not sent as null. With the
    // samples 10, 20, 30, 40, 50 the median is index round(0.5 x 4) = 2, so 30, and the 95th is
    // index round(3.8) = 4, so 50.
    if (auto v = progress::percentile(perf.fps_samples, 0.5f)) p.set("p50_fps", number_or_null(*v));
    if (auto v = progress::percentile(perf.fps_samples, 0.95f)) p.set("p95_fps", number_or_null(*v));
    if (const auto& d = export_session.dialog) {
        p.set("format", std::string(format_name(d->format)));
        p.set("format_name", std::string(format_label(d->format)));
        p.set("overlay_only", is_overlay_only(d->format));
        p.set("quality", std::string(quality_name(d->quality)));
    }
    export_session.analytics->track("export_cancelled", std::move(p));
}

// Ends the run as the user sees it at once, without waiting for the service to answer. The
// percentage has to be worked out before the phase is replaced, since the frame counts it comes
// from go with the old phase.
void cancel_export(ExportSessionState& export_session) {
    std::uint8_t percent = 0;
    if (export_session.dialog) {
        // Running and Paused each carry their own frame counts, so both are tried. In another
        // phase, such as Preparing, or with the dialog closed, the percentage stays 0.
        if (const auto* r = export_session.dialog->job_state.get_if<ExportJobState::Running>())
            percent = progress::percent_reached(r->frames_done, r->total_frames);
        else if (const auto* p = export_session.dialog->job_state.get_if<ExportJobState::Paused>())
            percent = progress::percent_reached(p->frames_done, p->total_frames);
    }
    send_cancel_analytics(export_session, percent);
    if (export_session.service) export_session.service->cancel();
    export_session.status = ExportRunStatus::Cancelled{};
    if (export_session.dialog) export_session.dialog->job_state = ExportJobState::Cancelled{percent};
}

// Stops the service first, then carries the frame counts from the Running phase over to the status
// and the dialog. From another phase, such as Preparing, there is nothing to carry and the counts
// are zero. While the status is Paused, handle_export_event leaves the status and the phase alone
// for Started and Progress events.
void pause_export(ExportSessionState& run) {
    if (run.service) run.service->set_paused(true);
    ExportJobState::Running r{};
    if (run.dialog)
        if (const auto* cur = run.dialog->job_state.get_if<ExportJobState::Running>()) r = *cur;
    run.status = ExportRunStatus::Paused{r.frames_done, r.total_frames};
    if (run.dialog) run.dialog->job_state = ExportJobState::Paused{r.frames_done, r.total_frames, r.fps};
}

// Mirrors pause_export: the counts come back out of the Paused phase.
void resume_export(ExportSessionState& run) {
    if (run.service) run.service->set_paused(false);
    ExportJobState::Paused p{};
    if (run.dialog)
        if (const auto* cur = run.dialog->job_state.get_if<ExportJobState::Paused>()) p = *cur;
    // The remaining time is left empty, as the pause did not keep it; the next Progress event
    // brings a new one along with fresh counts.
    run.status = ExportRunStatus::Running{std::nullopt, p.frames_done, p.total_frames};
    if (run.dialog) run.dialog->job_state = ExportJobState::Running{std::nullopt, p.frames_done, p.total_frames, p.fps};
}

// The first step of an export, which may stop to ask about overwriting. If a file is already
// there, the phase becomes FileExists and nothing starts; ConfirmOverwrite then calls start_export
// directly, and CancelOverwrite resets the phase.
void request_start(AppState& s) {
    auto& d = s.export_session.dialog;
    if (!d || !d->output_path || d->file_name.empty()) return;
    // The export starts now: its own frames measure what the sample would have.
    size_sample::stop(*d);
    if (auto existing = resolve_exported_file(*d)) {
        const std::string raw = existing->filename().native();
        // The question names the file as it is on disk, provided the name is valid UTF-8. If
        // utf8_lossy had to change it, say for a stray 0xFF byte, the name typed in the dialog is
        // shown instead.
        std::string name = !raw.empty() && utf8_lossy(raw) == raw ? raw : d->file_name;
        d->job_state = ExportJobState::FileExists{std::move(name)};
        return;
    }
    execution::start_export(s);
}

// Runs the file manager on another thread so that the interface does not wait for the process. The
// closure owns its path, because the dialog it came from may be closed by then. The outcome is not
// reported: the task answers with Noop.
Task reveal_task(std::filesystem::path path) {
    return Task::perform_on_thread([path = std::move(path)]() -> Message {
        reveal_in_file_manager(path, [](const std::vector<std::string>& argv) { return platform::run_process(argv); });
        return Message::Noop{};
    });
}

}  // namespace

// Whole state: an export reads the document; settings go to the preferences, the audio to playback,
// a typed name is kept with the project it was typed for.
Task handle_export_message(AppState& s, ExportMessage message) {
    // A reference to the optional itself, so the close arm can empty it. Messages can arrive with
    // no dialog open, so the arms test it before touching a field.
    auto& d = s.export_session.dialog;
    return visit(
        [&](auto& m) -> Task {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, M::CloseExportDialog>) {
                // The sample is stopped while the dialog it belongs to still exists. The service
                // is not told anything here, so closing the dialog does not cancel a running
                // export.
                if (d) size_sample::stop(*d);
                d.reset();
                s.export_session.preview_canvas.reset();
            } else if constexpr (std::is_same_v<T, M::SetFormat>) {
                if (!d) return Task::none();
                // HDR is kept only with Mp4H265, so choosing another format switches it off.
                // TogglePreserveHdr keeps the same rule from the other side by switching the
                // format.
                if (m.format != ExportFormat::Mp4H265) d->preserve_hdr = false;
                d->set_format(m.format);
                // Reads the format just set, so it has to follow set_format.
                dialog::fit_preview_to_format(s);
                remember_export_settings(s);
            } else if constexpr (std::is_same_v<T, M::TogglePreserveHdr>) {
                if (!d) return Task::none();
                d->preserve_hdr = !d->preserve_hdr;
                // Switching HDR off leaves the format as it is.
                if (d->preserve_hdr) d->set_format(ExportFormat::Mp4H265);
                dialog::fit_preview_to_format(s);
                remember_export_settings(s);
            } else if constexpr (std::is_same_v<T, M::SetFileName>) {
                if (!d) return Task::none();
                // The name is copied here before the next line moves it into the dialog. The
                // project path is stored with it so that open_export_dialog brings the name back
                // only for the same project.
                s.export_session.typed_name = TypedExportName{m.name, s.lifecycle.project_path};
                d->set_file_name(std::move(m.name));
            } else if constexpr (std::is_same_v<T, M::SetQuality>) {
                // Only this line needs the test, since the two calls after it return by themselves
                // when no dialog is open.
                if (d) d->quality = m.quality;
                dialog::fit_preview_to_format(s);
                remember_export_settings(s);
            } else if constexpr (std::is_same_v<T, M::SetQualityLevel>) {
                if (d) d->quality_level = m.level;
                remember_export_settings(s);
            } else if constexpr (std::is_same_v<T, M::SetMapOrientation>) {
                if (d) d->map_orientation = m.orientation;
                remember_export_settings(s);
            } else if constexpr (std::is_same_v<T, M::SetOverlayFps>) {
                if (d) d->overlay_fps = m.fps;
                remember_export_settings(s);
            } else if constexpr (std::is_same_v<T, M::SetExportSpeed>) {
                // An index past the end becomes the last speed, so the stored value stays a valid
                // index.
                if (d) d->speed = std::min<std::uint8_t>(m.speed, kExportSpeedCount - 1);
                remember_export_settings(s);
            } else if constexpr (std::is_same_v<T, M::ToggleUseTrimPoints>) {
                if (d) d->use_trim_points = !d->use_trim_points;
                // The range's first clip gives the file its shape.
                dialog::fit_preview_to_format(s);
                remember_export_settings(s);
            } else if constexpr (std::is_same_v<T, M::ToggleHardwareAcceleration>) {
                if (d) d->hardware_acceleration = !d->hardware_acceleration;
                remember_export_settings(s);
            } else if constexpr (std::is_same_v<T, M::ToggleIncludeMap>) {
                if (d) d->include_map = !d->include_map;
                remember_export_settings(s);
            } else if constexpr (std::is_same_v<T, M::ToggleAdvancedOptions>) {
                // This switch and the next are not among the settings save_export_preferences
                // stores, so nothing is saved here.
                if (d) d->advanced_options_expanded = !d->advanced_options_expanded;
            } else if constexpr (std::is_same_v<T, M::ToggleSeparateComparisonExport>) {
                if (d) d->separate_comparison = !d->separate_comparison;
            } else if constexpr (std::is_same_v<T, M::SetAudioVolume>) {
                // Volume and mute belong to playback, not to the dialog, so they change even while
                // it is closed, though they are saved only while it is open. A volume of 1.7
                // becomes 1, and NaN becomes 0.
                s.playback.audio_volume = dialog::clamped_volume(m.volume);
                audio::apply_audio_to_player(s);  // one sound: the preview plays what the dialog shows
                remember_export_settings(s);
            } else if constexpr (std::is_same_v<T, M::ToggleAudioMuted>) {
                s.playback.audio_muted = !s.playback.audio_muted;
                audio::apply_audio_to_player(s);
                remember_export_settings(s);
            } else if constexpr (std::is_same_v<T, M::ChooseOutputFolder>) {
                if (!d) return Task::none();
                // The picker opens at the dialog's folder, else at the one this session last used.
                const auto start = d->output_folder ? d->output_folder : s.export_session.output_folder;
                // Nothing changes yet: the choice comes back later as an OutputFolderPicked
                // message, by which time the dialog may have been closed.
                return tasks::dialog_task<Message>(tasks::export_folder_dialog(start), [](std::optional<Path> folder) {
                    return Message::Export{ExportMessage::OutputFolderPicked{std::move(folder)}};
                });
            } else if constexpr (std::is_same_v<T, M::OutputFolderPicked>) {
                // No folder means that none was chosen, and the current one stays.
                if (!m.folder) return Task::none();
                // Copied before the next line moves the folder into the dialog; the session keeps
                // it even when the dialog is closed.
                s.export_session.output_folder = m.folder;
                if (d) d->set_output_folder(std::move(m.folder));
                remember_export_settings(s);
            } else if constexpr (std::is_same_v<T, M::StartExport>) {
                request_start(s);
            } else if constexpr (std::is_same_v<T, M::ConfirmOverwrite>) {
                // Goes past request_start on purpose: its check would find the same file and ask
                // again.
                execution::start_export(s);
            } else if constexpr (std::is_same_v<T, M::CancelOverwrite>) {
                if (d) d->reset_job_state();
            } else if constexpr (std::is_same_v<T, M::CancelExport>) {
                cancel_export(s.export_session);
            } else if constexpr (std::is_same_v<T, M::PauseExport>) {
                pause_export(s.export_session);
            } else if constexpr (std::is_same_v<T, M::ResumeExport>) {
                resume_export(s.export_session);
            } else if constexpr (std::is_same_v<T, M::RevealInExplorer>) {
                if (!d) return Task::none();
                // Only the Completed phase holds the path of a finished file; in another phase the
                // message does nothing.
                if (const auto* c = d->job_state.get_if<ExportJobState::Completed>()) return reveal_task(c->output_path);
            } else if constexpr (std::is_same_v<T, M::DismissExportResult>) {
                if (d) d->reset_job_state();
            } else if constexpr (std::is_same_v<T, M::MeasureSize>) {
                // The measurement runs as a task and its result returns as SizeMeasured, handled
                // in the next arm.
                return size_sample::measure(s);
            } else if constexpr (std::is_same_v<T, M::SizeMeasured>) {
                size_sample::measured_answer(s, m.sample, m.bytes, m.seconds, m.written);
            } else if constexpr (std::is_same_v<T, M::PollProgress>) {
                if (!s.export_session.service) return Task::none();
                // Events are applied in the order they are drained, which matters because Started
                // clears the samples that Progress adds.
                for (auto& event : s.export_session.service->drain_events()) progress::handle_export_event(s, std::move(event));
            } else {
                // The condition depends on T, so it is checked only if a message type gets this
                // far: a new message without an arm stops the build.
                static_assert(kNoArmFor<T>, "every export message needs its arm");
            }
            // Shared ending for the arms that have no task to hand back.
            return Task::none();
        },
        message);
}

}  // namespace corvanta::app::handlers::export_
