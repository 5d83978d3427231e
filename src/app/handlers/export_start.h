#pragma once
// Starting an export: the dialog's settings and a copy of the editing state become one
// ExportJob, handed to the export service (created at the first start).
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/export_state/export_options.h"
#include "app/message/shared_rig.h"
#include "app/state/app_state.h"
#include "app/task.h"
#include "export/export_job.h"

namespace corvanta::app::handlers::export_::execution {

// Ends a running export before the project goes away (New Project, Quit, Close, after the user
// agreed): cancel, then the service's teardown drops its event receiver, sends Shutdown and joins.
// Never waits on a full event channel or a paused job. The status becomes Cancelled when an
// export was running.
void stop_export_service(ExportSessionState& export_session);

// At start-up, off the UI thread: the temporaries killed exports left in the remembered export
// folder, which only an earlier run of this program made, are removed; those that cannot be are
// named in the log.
Task remove_unfinished_exports_task(const AppState& state);

// Builds the job and starts it; every failure that stops the start ends as a Failed status with
// its text, the dialog open with the user's settings.
void start_export(AppState& state, std::optional<std::string> adapter_override = std::nullopt);

// The part of a clip's source inside the range (a, b) and where it starts on the timeline; a
// range end that is not a number counts as the clip's end, a start that is not a number as its
// start. Its telemetry clock is the timeline's to give (export_clips).
corvanta::export_::ExportClip export_clip_window(const timeline::Clip& clip, double a, double b);

// The prepared rigs of the 360 recordings, by recording.
using RecordingRigs = std::map<std::filesystem::path, SharedRecording360>;
// The same window for a 360 clip: it keeps its recording and camera, and shares the rig the editor
// prepared for the recording (none when it has none yet: the export reads it).
corvanta::export_::ExportClip export_clip_window_360(const timeline::Clip& clip, double a, double b, const RecordingRigs& rigs);

// The visible segments, in list order, as the job carries them.
std::vector<corvanta::export_::ExportSegment> export_segments(std::span<const strava_types::StravaSegment> segments);

// The catalogue documents the export plays, each once, in order of first use: the animation
// clips', the segment result celebration's and those of the layout's animation elements that show.
// Ids the catalogue does not hold are left out (their clips draw nothing, their elements the
// placeholder, as in the preview).
std::vector<corvanta::export_::AnimationSource> export_animation_sources(
    std::span<const corvanta::project::AnimationTrack> tracks,
    const corvanta::compositor::segment_overlay::CelebrationMode& celebration,
    std::span<const corvanta::compositor::layout::OverlayElement> elements);

// The clips that overlap (a, b), in timeline order, with their source windows (360 clips in
// their own form) and the clock each shows in the preview (sync time or group offset).
std::vector<corvanta::export_::ExportClip> export_clips(const timeline::Timeline& timeline, double telemetry_offset, double a,
                                                        double b, const RecordingRigs& rigs = {});

using ::corvanta::app::EncodingChoice;
using ::corvanta::app::encoding_choice;

// The job of the dialog's settings over (a, b), without the file checks and the probe.
corvanta::export_::ExportJob build_export_job(const AppState& state, const ExportDialogState& dialog, double a, double b);

}  // namespace corvanta::app::handlers::export_::execution
