/*
 * Turns the editor's state and the export dialog's settings into a self-contained export job and
 * hands it to the export service. start_export drives it: it takes the dialog out of the session,
 * brings the derived profiles up to date, has build_export_job gather everything the job needs,
 * checks the clips and then starts the service. build_export_job changes no state, so the size
 * sample builds its job through it too, for a shorter stretch. A start that fails after the output
 * path is known ends in fail_start, which sets the run status and the dialog's job state together
 * so that the two agree.
 */
#include "app/handlers/export_start.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <system_error>

#include "app/animation_library/catalogue.h"
#include "app/export_state/export_options.h"
#include "app/export_state/output_path.h"
#include "app/handlers/export_analytics.h"
#include "app/handlers/export_dialog.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/profile_builds.h"
#include "app/project_io/handler_calls.h"
#include "app/segments/segment_tracking.h"
#include "app/state/camera_edit_state.h"
#include "app/state/derived_profiles.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_range.h"
#include "app/state/export_session_state.h"
#include "app/state/layout_access.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/track_queries.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/layout/overlay_settings.h"
#include "core/log.h"
#include "core/shown_name.h"
#include "core/text_helpers.h"
#include "crash/diagnostics.h"
#include "export/service/export_service.h"
#include "export/service/export_thread/source_diagnostics.h"
#include "export/service/output_checks.h"
#include "platform/process.h"
#include "project/paths.h"
#include "timeline/telemetry_time.h"

namespace corvanta::app::handlers::export_::execution {

namespace fs = std::filesystem;
namespace ex = corvanta::export_;

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::export::execution";
constexpr const char* kNoClips =
    "No video clips in selected export range. Please adjust your in/out points to include a video clip.";

// Asks whether the path leads to something that exists. The error_code form of status makes a
// failed query, such as a folder that may not be searched, a plain false instead of an exception.
bool source_readable(const fs::path& p) {
    std::error_code ec;
    const auto st = fs::status(p, ec);
    return !ec && fs::exists(st);
}

// The name is quoted when its bytes are proper UTF-8, which is tested by whether utf8_lossy leaves
// them unchanged. A name it would alter, or a path without a file name, is told as "unknown".
std::string missing_file_text(const fs::path& p) {
    std::string name = "unknown";
    if (p.has_filename()) {
        const std::string raw = p.filename().native();
        if (utf8_lossy(raw) == raw) name = shown_name(raw);
    }
    return fmt::format(
        "Video file not found: \"{}\". The file may have been moved, renamed, or the drive may not be "
        "connected.",
        name);
}

// A 360 recording whose camera data could not be read cannot be stitched: said before any work.
std::optional<std::string> unreadable_360_text(const CameraEditState& camera, const ex::ExportJob& job) {
    for (const auto& c : job.clips) {
        // A clip is refused when all of this holds: it is a 360 clip, it got no rig, it names its
        // recording, and that recording is listed as failed. A missing rig without a recorded
        // failure passes here.
        if (c.kind != ex::ExportClip::Kind::Dual360 || c.rig || !c.recording_path ||
            !camera.failed_recordings.count(*c.recording_path))
            continue;
        // The reason is looked up separately from the set of failures, so a recording can be
        // listed as failed without one; the general text then stands in.
        const auto why = camera.recording_failures.find(*c.recording_path);
        const std::string cause = why != camera.recording_failures.end() ? why->second : "the camera data is missing";
        return fmt::format("Can't export the 360 clip \"{}\": its camera data couldn't be read ({}).",
                           shown_name(c.recording_path->filename().native()), cause);
    }
    return std::nullopt;
}

// The failure card shows the text; "Try Again" returns to the same settings.
void fail_start(ExportSessionState& export_session, ExportDialogState& dialog, std::string message) {
    // The status takes a copy and the dialog takes the string itself. The order matters: moved
    // first, the message would reach the status empty.
    export_session.status = ExportRunStatus::Failed{message};
    dialog.job_state = ExportJobState::Failed{std::move(message)};
}

}  // namespace

// Cuts a clip to the part of it that lies between a and b on the timeline, and translates that
// part into times of the source file. Example: a clip at 10 s lasting 20 s, taken from 5 s into
// its source, with a window of 15 to 25, gives source 10 to 20 placed at 15 on the timeline. The
// window must overlap the clip, which export_clips checks first: one lying wholly after the clip
// would give an end before the start.
ex::ExportClip export_clip_window(const timeline::Clip& c, double a, double b) {
    const double s = c.timeline_start, d = c.duration, i = c.source_in_or_zero();
    ex::ExportClip e;
    e.source_path = c.path;
    // fmax and fmin take the other value when one is NaN.
    const double v = std::fmax(a, s);
    // A window that opens before the clip makes v the clip's own start, so the source begins at
    // its in point.
    e.source_start = std::fmax(v - s, 0.0) + i;
    // The inner limit stops at the clip's end on the timeline, the zero keeps a window that closes
    // before the clip from going in front of the in point, and the outer limit holds the end to
    // the in point plus the duration. For the clip above, a window ending at 12 gives 12 - 10 + 5
    // = 7, and one ending at 40 gives 25.
    e.source_end = std::fmin(std::fmax(std::fmin(b, s + d) - s, 0.0) + i, d + i);
    e.timeline_start = v;
    e.fps = c.fps;
    e.output_width = c.resolution.width;
    e.output_height = c.resolution.height;
    e.flip_horizontal = c.flip_horizontal;
    e.flip_vertical = c.flip_vertical;
    // The bound track goes with the sync time only: a grouped clip reads the merged tracks, as
    // the preview does.
    if (c.telemetry_sync_time && c.telemetry_sync_track_id)
        e.bound_track = corvanta::telemetry::TelemetryTrackId{c.telemetry_sync_track_id->bytes};
    return e;
}

// Starts from the plain window, so the trimming rules are the same for both kinds of clip, and
// adds what stitching needs. source_path stays the clip's path, while recording_path names the
// original recording, which is also the key for its rig. When no rig is known the field stays
// unset, and unreadable_360_text later decides whether that stops the export.
ex::ExportClip export_clip_window_360(const timeline::Clip& c, double a, double b, const RecordingRigs& rigs) {
    ex::ExportClip e = export_clip_window(c, a, b);
    if (!c.reframe) return e;
    e.kind = ex::ExportClip::Kind::Dual360;
    e.recording_path = c.reframe->original;
    e.reframe = c.reframe;
    if (auto it = rigs.find(c.reframe->original); it != rigs.end()) e.rig = it->second;
    return e;
}

// Gives the clips that overlap the range, in timeline order, each cut to it. The telemetry anchor
// is worked out from the uncut clip and the whole timeline, not from the cut window.
std::vector<ex::ExportClip> export_clips(const timeline::Timeline& tl, double telemetry_offset, double a, double b,
                                         const RecordingRigs& rigs) {
    std::vector<ex::ExportClip> out;
    for (const auto& c : tl.clips) {
        const double s = c.timeline_start, d = c.duration;
        // Both comparisons are strict, so a clip that merely touches the range is left out: one
        // from 10 to 20 has no part in a range of 20 to 30. Letting it through would add a clip of
        // no length.
        if (!(s < b && s + d > a)) continue;
        auto& e = out.emplace_back(c.reframe ? export_clip_window_360(c, a, b, rigs) : export_clip_window(c, a, b));
        e.telemetry_mapping = timeline::clip_telemetry_anchor(tl, c, telemetry_offset);
    }
    return out;
}

// Copies the visible segments in their order into the export's own type, so that the job doesn't
// refer back to the document's list.
std::vector<ex::ExportSegment> export_segments(std::span<const strava_types::StravaSegment> segments) {
    std::vector<ex::ExportSegment> out;
    for (const auto& s : segments) {
        if (!s.visible) continue;
        ex::ExportSegment e;
        e.name = s.name;
        // Without a ghost track stream_points is left unset; with one it is set, even if the track
        // holds no points. The points become pairs of elapsed seconds and distance in metres, in
        // that order.
        if (s.ghost_track) {
            std::vector<std::pair<float, float>> points;
            points.reserve(s.ghost_track->points.size());
            for (const auto& p : s.ghost_track->points) points.emplace_back(p.elapsed_s, p.distance_m);
            e.stream_points = std::move(points);
        }
        e.gradient_profile = s.gradient_profile;
        e.start_distance_m = s.start_distance_meters;
        e.end_distance_m = s.end_distance_meters;
        e.climb_category = s.climb_category;
        e.start_time_seconds = s.start_time_seconds;
        e.end_time_seconds = s.end_time_seconds;
        e.start_index = s.start_index;
        e.end_index = s.end_index;
        e.elapsed_time = s.elapsed_time;
        e.distance = s.distance;
        e.average_grade = s.average_grade;
        e.max_grade = s.max_grade;
        e.pr_elapsed_time = s.pr_elapsed_time;
        e.second_best_time = s.second_best_time;
        e.kom_elapsed_time = s.kom_elapsed_time;
        e.pr_rank = s.pr_rank;
        e.kom_rank = s.kom_rank;
        e.source_track_id = s.source_track_id;
        // An unknown answer counts as no in the two flags. kom_value keeps the optional as it was,
        // so unknown can still be told apart from no there.
        e.is_pr = s.is_pr.value_or(false);
        e.is_kom = s.is_kom.value_or(false);
        e.kom_value = s.is_kom;
        e.has_ghost_data = strava_types::has_ghost_data(s);
        e.pr_ghost_comparison = segment_tracking::segment_result_summary(s);
        out.push_back(std::move(e));
    }
    return out;
}

// Gathers the data of the animations the export may draw, from three places: the clips on the
// animation tracks, the segment celebration and the overlay elements. The data travels with the
// job, keyed by animation id.
std::vector<ex::AnimationSource> export_animation_sources(
    std::span<const corvanta::project::AnimationTrack> tracks,
    const corvanta::compositor::segment_overlay::CelebrationMode& celebration,
    std::span<const corvanta::compositor::layout::OverlayElement> elements) {
    namespace lib = animation_library;
    std::vector<ex::AnimationSource> out;
    // An id is added once however many places use it, so a track and a celebration that share an
    // animation give one source. An id the catalogue doesn't hold is passed over without an error.
    const auto add = [&](const std::string& id) {
        if (std::any_of(out.begin(), out.end(), [&](const auto& s) { return s.key == id; })) return;
        const auto* entry = lib::find(lib::catalogue(), id);
        if (!entry) return;
        // The size the editor loads catalogue animations at, so both targets scale the same frames.
        out.push_back({id, std::make_shared<const std::string>(entry->data), 1024, 1024});
    };
    for (const auto& track : tracks)
        for (const auto& clip : track.clips) add(clip.animation_id);
    if (celebration.kind == compositor::segment_overlay::CelebrationMode::Kind::Lottie && celebration.lottie)
        add(celebration.lottie->animation_id);
    // An element that never shows loads nothing: an animation held keeps the frames off the
    // drawing workers.
    for (const auto& e : elements)
        if (e.overlay_type == compositor::layout::OverlayType::Lottie && e.visible && e.opacity > 0.0f &&
            e.visibility_mode != compositor::layout::VisibilityMode::Hidden && e.lottie_config &&
            !e.lottie_config->animation_id.empty())
            add(e.lottie_config->animation_id);
    return out;
}

// Without a remembered output folder there is nothing to look through. The task captures a copy of
// the folder and not the state, so it doesn't depend on the state while it runs.
Task remove_unfinished_exports_task(const AppState& state) {
    const std::optional<fs::path> folder = state.preferences.export_.output_dir;
    if (!folder) return Task::none();
    return Task::perform([folder = *folder]() -> std::optional<Message> {
        // The time handed on is the start of this process, or the present moment when that can't
        // be read.
        const auto started = platform::this_process_start().value_or(std::chrono::system_clock::now());
        const auto left = ex::service::remove_leftover_partial_outputs(folder, started);
        for (const auto& path : left.removed)
            log::event(log::Level::Info, kTarget, "Removed an unfinished export's temporary file", {{"path", path.string()}});
        for (const auto& path : left.kept)
            log::event(log::Level::Warn, kTarget, "An unfinished export's temporary file could not be removed",
                       {{"path", path.string()}});
        // No message goes back to the app: what was removed or kept is told in the log alone.
        return std::nullopt;
    });
}

// Fills the job for the timeline range a to b, in seconds. The derived profiles are taken as they
// stand, which is why start_export refreshes them just before calling this. The size sample calls
// it with its own short window and afterwards replaces the path, the file mode and a few switches.
ex::ExportJob build_export_job(const AppState& state, const ExportDialogState& d, double a, double b) {
    ex::ExportJob job;
    job.output_path = d.output_path.value_or(fs::path());
    // The export holds the project's work: no more open than its file (and always the user's to
    // write); an unsaved project's takes the system's default.
    if (auto mode = corvanta::project::paths::work_file_mode(state.lifecycle.project_path)) job.file_mode = *mode | 0600;
    // Keeping HDR settles the format as H.265, whichever one the dialog has chosen.
    job.format = d.preserve_hdr ? ExportFormat::Mp4H265 : d.format;
    job.overlay_only = is_overlay_only(d.format);
    if (job.overlay_only) job.overlay_fps = overlay_fps_value(d.overlay_fps);
    // Asked of the whole timeline, not just of a to b. A size sample of a short stretch therefore
    // gets the same encoding choice as the full export, even when the 360 clip lies outside the
    // stretch.
    const bool has_360 = std::any_of(state.document.timeline.clips.begin(), state.document.timeline.clips.end(),
                                     [](const auto& c) { return c.reframe.has_value(); });
    const EncodingChoice enc = encoding_choice(d, has_360);
    job.resolution = enc.resolution;
    job.quality_tier = enc.quality_tier;
    job.nvenc_preset = enc.nvenc_preset;
    job.bitrate_scale = enc.bitrate_scale;
    job.speed_multiplier = speed_factor(d.speed);
    job.hardware_acceleration = d.hardware_acceleration;
    job.hdr = d.preserve_hdr;
    job.audio_volume = dialog::clamped_volume(state.playback.audio_volume);
    // Any speed setting other than 0 exports without sound, whatever the player's own mute says.
    job.audio_muted = state.playback.audio_muted || d.speed != 0;
    const auto& canvas = state.overlay_canvas;
    job.aspect_ratio = canvas_aspect_ratio(state.document);
    job.reframe_x = canvas.crop_focus.x;
    job.reframe_y = canvas.crop_focus.y;
    const auto& elements = export_layout_elements(state.document);
    // A separate comparison needs all three: an overlay-only export, the dialog's switch and a
    // comparison element in the layout.
    job.export_comparison_separately = job.overlay_only && d.separate_comparison && has_comparison_overlay(elements);
    // The size the dialog told, which the disk checks refuse by.
    job.told_size = dialog::told_size(state, d);
    job.graphics_backend = state.preferences.export_.graphics_backend;
    job.include_map = d.include_map;
    job.time_range = ex::TimeRange{a, b};
    job.clips = export_clips(state.document.timeline, state.document.telemetry_offset, a, b, state.camera.rigs);
    // The lenses' damage the preview draws grey, the export draws grey.
    for (auto& clip : job.clips)
        if (clip.recording_path)
            if (const auto found = state.camera.lens_damage.find(*clip.recording_path); found != state.camera.lens_damage.end())
                clip.damaged_lenses = found->second;
    // The cards the preview draws: none while Strava is not connected (the dialog says so).
    if (segment_tracking::segment_cards_drawn(state)) job.segments = export_segments(state.document.segments);
    job.segment_theme = state.document.segment_theme;
    job.tracks = state.document.track_manager;
    job.telemetry_track = state.document.telemetry_track;
    job.telemetry_offset = state.document.telemetry_offset;
    // The rider's progress is counted over the length the preview counts it over.
    job.total_distance_m = ride_length_m(state.document);
    job.overlay_elements = compositor::layout::overlay_layout::layout_for_export(state.document.overlay.layout).elements;
    job.animation_tracks = state.document.animation_tracks.tracks;
    // Reads three fields of the job itself, so the theme, the overlay elements and the animation
    // tracks must be filled in before this line. Moved above them, it would find no animations.
    job.animation_sources =
        export_animation_sources(job.animation_tracks, job.segment_theme.result.celebration, job.overlay_elements);
    // The document's overlay settings (the colours as the texts a save writes) with what the canvas
    // derived from them and the ride.
    auto& draw = job.overlay_drawing;
    draw.styles = state.document.overlay.styles;
    draw.imperial = state.document.overlay.unit_system == 1;
    // The sports the preview reads its cadence and gauge scales by.
    draw.sport = corvanta::telemetry::sport_of_byte(canvas.track_sport).value_or(corvanta::telemetry::SportType::Cycling);
    draw.project_sport = corvanta::telemetry::sport_of_byte(canvas.activity_sport);
    draw.default_text_context = canvas.text_context;
    // The user's own accent colour wins; the canvas's accent serves when none is set.
    draw.gradient_accent = canvas.custom_gradient_accent_color.value_or(canvas.gradient_accent_color);
    draw.kind_colours = canvas.overlay_gradient_accent_overrides;
    draw.ftp = state.document.overlay.ftp;
    draw.cp = state.document.overlay.cp;
    draw.w_prime = state.document.overlay.w_prime;
    draw.rider_weight_kg = state.document.overlay.rider_weight_kg;
    draw.ride_start = canvas.ride_start;
    draw.ride_clock_unknown = canvas.ride_clock_unknown;
    draw.ride_total_distance_m = canvas.total_distance;
    draw.ride_total_duration_s = canvas.ride_duration;
    draw.race_goal_distance_m = state.document.overlay.target_distance_m;
    draw.race_goal_time_s = state.document.overlay.target_finish_seconds;
    draw.profiles.averaging = canvas.display_averaging;
    draw.profiles.export_start_time = playback::telemetry::telemetry_time_at(state.document, a);
    // The derived profiles the editor shows, shared rather than rebuilt.
    const auto& derived = state.derived_profiles;
    draw.profiles.section_stats = derived.section_stats;
    draw.profiles.elevation_summary = derived.elevation_summary;
    draw.profiles.grade = derived.grade;
    draw.profiles.pace = derived.pace;
    draw.profiles.laps = derived.laps;
    draw.profiles.splits = derived.splits;
    // The training slots go in pairs, the even one for the whole ride and the odd one for the
    // exported range: 0 and 1 for power, 2 and 3 with zeros, 4 and 5 without zeros. Code that
    // fills the array must keep this order, as nothing here checks it.
    draw.profiles.power_whole_ride = derived.training[0];
    draw.profiles.power_exported_range = derived.training[1];
    draw.profiles.power_with_zeros_whole_ride = derived.training[2];
    draw.profiles.power_with_zeros_exported_range = derived.training[3];
    draw.profiles.power_without_zeros_whole_ride = derived.training[4];
    draw.profiles.power_without_zeros_exported_range = derived.training[5];
    draw.profiles.wbal = derived.wbal;
    draw.profiles.zones = derived.zones;
    // The range and the start reference stay unset when the canvas has none, so the drawing can
    // tell no range from a range starting at zero.
    if (canvas.export_range_fraction.valid)
        draw.export_range = std::pair{canvas.export_range_fraction.start, canvas.export_range_fraction.end};
    if (canvas.export_range_start)
        draw.export_start = compositor::headless::ExportStartReference{canvas.export_range_start->elapsed_s,
                                                                       canvas.export_range_start->distance_m};
    // The values are matched by position, so their order must follow the struct's members. The
    // assignment replaces the whole struct, which is why track_outline is set after it: set
    // before, it would be lost.
    draw.series = {canvas.route_series, canvas.elevation_series, canvas.power_series, canvas.heart_rate_series,
                   canvas.speed_series};
    draw.series.track_outline = canvas.track_outline;
    draw.athletes = canvas.athlete_rows;
    draw.climb_profile_points = canvas.climb_profile_points;
    draw.max_abs_lean_angle = canvas.max_abs_lean_angle;
    // The routes are copied into the job under the rider's track id, so drawing them doesn't reach
    // back into the canvas.
    for (const auto& [row, r] : compositor::overlay::listed_rider_routes(canvas.athlete_rows, canvas.rider_routes))
        job.rider_tracks[row->track_id] = *r;
    // The maximum the preview counts the zones against, wherever it came from.
    draw.max_heart_rate = compositor::layout::effective_max_hr(state.document.overlay);
    return job;
}

// A run still in progress is marked cancelled; a status that already tells of a finished or failed
// run is kept. With the service gone, the next start_export creates a new one.
void stop_export_service(ExportSessionState& export_session) {
    if (export_session.status.in_progress()) export_session.status = ExportRunStatus::Cancelled{};
    export_session.service.reset();  // ExportServiceStopper: cancel first, then teardown
}

// Starts the export the dialog describes, or leaves the reason it could not start in the run
// status and the dialog. An adapter_override takes precedence over the GPU name the analytics
// knows. While this runs the session holds no dialog, so the functions called here that need it
// are given it as an argument.
void start_export(AppState& state, std::optional<std::string> adapter_override) {
    // 1-2. The dialog is taken out while the job is built and goes back at every exit.
    if (!state.export_session.dialog) return;
    ExportDialogState dialog = std::move(*state.export_session.dialog);
    // Moving out of an optional leaves it holding an emptied value, so it is reset to make the
    // session really show no dialog.
    state.export_session.dialog.reset();
    // Declared after the local dialog, so it is destroyed first, while the dialog is still whole.
    // In "return fail_start(...)" the call finishes before the destructor runs, so the failure
    // text goes back with the dialog.
    struct PutBack {
        AppState& s;
        ExportDialogState& d;
        ~PutBack() { s.export_session.dialog = std::move(d); }
    } put_back{state, dialog};
    if (!dialog.output_path) return;

    // 3-5. Fresh figures, settings remembered even when the start fails, a breadcrumb.
    state.export_session.perf.reset();
    dialog.warnings.clear();
    dialog::save_export_preferences(state, dialog);
    crash::add_breadcrumb("export", fmt::format("Export started: {} to {}", format_name(dialog.format),
                                                progress::redact_free_text(dialog.output_path->string())));

    // 6-8. Range and clips.
    const auto& tl = state.editor.timeline_canvas;
    // Without trim points the range runs from 0 to the duration the timeline canvas holds.
    const double a = dialog.use_trim_points ? state.document.in_point : 0.0;
    const double b = dialog.use_trim_points ? state.document.out_point : tl.video_duration;
    // 11. Profiles fresh for the copy, every one of them: those an opening project still builds
    // are built now.
    profile_builds::finish_now(state);
    // Must stay ahead of build_export_job, which takes the profiles as it finds them; refreshed
    // later, the export would draw old figures.
    refresh_all_derived_profiles(state);
    ex::ExportJob job = build_export_job(state, dialog, a, b);
    // These checks concern the video the export reads as pictures. An overlay-only export skips
    // them, so it can start with no clips at all.
    if (!job.overlay_only) {
        if (job.clips.empty()) return fail_start(state.export_session, dialog, kNoClips);
        // job.clips holds just the clips inside the range, so a missing file elsewhere on the
        // timeline doesn't stop the export. The first missing one is the one named.
        for (const auto& c : job.clips)
            if (!source_readable(c.source_path))
                return fail_start(state.export_session, dialog, missing_file_text(c.source_path));
        if (auto unreadable = unreadable_360_text(state.camera, job))
            return fail_start(state.export_session, dialog, std::move(*unreadable));
    }

    // 9. Source facts for the analytics.
    if (!job.clips.empty()) {
        // The first clip of the job stands for the source. A probe that fails is logged at debug
        // level and the export goes on without these facts.
        const std::string path = job.clips.front().source_path.string();
        auto diag = ex::service::export_thread::job::probe_source_video_diagnostics(path);
        if (diag)
            job.source_diagnostics = std::move(*diag);
        else
            log::event(log::Level::Debug, kTarget, "source video diagnostics probe failed",
                       {{"path", path}, {"error", diag.error().message}});
    }

    // 10. "export_started".
    if (state.export_session.analytics)
        state.export_session.analytics->track("export_started",
                                              progress::export_started_properties(state, dialog, job.source_diagnostics));

    // 11. GPU adapter for the renderer.
    if (adapter_override)
        job.adapter_name = std::move(adapter_override);
    else if (state.export_session.analytics)
        job.adapter_name = state.export_session.analytics->gpu_adapter_name();

    // 12-13. The service, created once, takes the job.
    if (!state.export_session.service) {
        // The service stays in the session and is used again by later exports. release() passes
        // ownership to the handle, so the service has a single owner throughout.
        auto spawned = ex::service::ExportService::spawn();
        if (!spawned) return fail_start(state.export_session, dialog, spawned.error().display());
        state.export_session.service = ExportServiceHandle(spawned->release());
    }
    // The job is moved into the service and must not be read after this call. Running is set
    // further down, once the service has accepted the job, so a refused start shows as failed and
    // not as running.
    if (auto started = state.export_session.service->start_export(std::move(job)); !started)
        return fail_start(state.export_session, dialog, started.error().display());

    // 14. Running from frame 0 of an unknown total.
    state.export_session.status = ExportRunStatus::Running{std::nullopt, 0, 0};
    // Set on the local dialog, which goes back to the session as the function returns.
    dialog.job_state = ExportJobState::Running{std::nullopt, 0, 0, 0.0};
}

}  // namespace corvanta::app::handlers::export_::execution
