#include "app/project_io/apply_project.h"

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

#include "app/handlers/camera.h"
#include "app/handlers/derived_profiles.h"
#include "app/handlers/document_views.h"
#include "app/handlers/library_animations.h"
#include "app/handlers/notices.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/strava.h"
#include "app/player/mpv_player.h"
#include "app/player/player_disposal.h"
#include "app/project_files/clip_records.h"
#include "app/project_io/apply_steps.h"
#include "app/project_io/handler_calls.h"
#include "app/project_io/named_notice.h"
#include "app/project_io/settle_numbers.h"
#include "app/segments/segment_tracking.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/strava_session_state.h"
#include "app/tasks/embedded_gps.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "core/log.h"
#include "core/numeric.h"
#include "core/shown_name.h"
#include "core/text_helpers.h"
#include "menu/native_menu.h"
#include "timeline/groups.h"
#include "timeline/operations.h"
#include "timeline/video_fps.h"
#include "video/embedded_gps/embedded_gps.h"

namespace corvanta::app::project_io {

using steps::kPlayDebug;
using steps::kTarget;

// ---- small text helpers ---------------------------------------------------------------------

std::optional<Color> parse_hex_color(std::string_view text) {
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    float channel[3];
    for (int i = 0; i < 3; ++i) {
        const char a = text[2 * i], b = text[2 * i + 1];
        int value = 0;
        // A pair may carry a sign, as the standard integer reader allows: "+F" is 15.
        if (a == '+') {
            value = hex_digit(b);
        } else {
            const int hi = hex_digit(a), lo = hex_digit(b);
            value = hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
        }
        if (value < 0) return std::nullopt;
        channel[i] = static_cast<float>(value) / 255.0f;
    }
    return Color{channel[0], channel[1], channel[2], 1.0f};
}

std::string file_name_text(const Path& file_name) { return utf8_lossy(file_name.native()); }

std::string not_regular_clips_notice(std::span<const std::string> names) {
    return named_notice(names,
                        {"\u201c{}\u201d is not a regular file (a pipe, a device or a folder), so it cannot be played. It "
                         "stays in the project.",
                         "\u201c{}\u201d and \u201c{}\u201d are not regular files (pipes, devices or folders), so they "
                         "cannot be played. They stay in the project.",
                         "{} clips (\u201c{}\u201d and {} more) are not regular files (pipes, devices or folders), so they "
                         "cannot be played. They stay in the project."});
}

std::string missing_clips_notice(std::span<const std::string> names) {
    return named_notice(names,
                        {"Couldn't find \u201c{}\u201d. If it's on a drive, connect it and open the project again. It stays "
                         "in the project.",
                         "Couldn't find \u201c{}\u201d and \u201c{}\u201d. If they're on a drive, connect it and open "
                         "the project again. They stay in the project.",
                         "Couldn't find {} clips (\u201c{}\u201d and {} more). If they're on a drive, connect it and open "
                         "the project again. They stay in the project."});
}

std::optional<std::string> file_url(const Path& path) {
    if (!path.is_absolute()) return std::nullopt;
    std::string url = "file://";
    for (const unsigned char c : path.native()) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                          c == '_' || c == '~' || c == '/';
        if (keep)
            url.push_back(static_cast<char>(c));
        else
            url += fmt::format("%{:02X}", c);
    }
    return url;
}

std::string rotation_input_text(float degrees) {
    const double whole = std::round(static_cast<double>(degrees));
    if (std::fabs(static_cast<double>(degrees) - whole) < 0.001 || std::isnan(degrees)) {
        // Angles are kept within 0..360, so a hair under a full turn is no turn at all.
        const std::int32_t turned = saturating_cast<std::int32_t>(whole);
        return std::to_string(turned == 360 ? 0 : turned);
    }
    return fmt::format("{:.1f}", degrees);
}

// ---- services -------------------------------------------------------------------------------

bool is_plain_file(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// Until the player is wired: a clip opens when it is a regular file.
Result<VideoPlayer> open_regular_file(const ClipOpenRequest& request) {
    if (!is_plain_file(request.path)) return tl::unexpected(Error("not a regular file"));
    return VideoPlayer{};
}

}  // namespace

ApplyServices ApplyServices::defaults() {
    ApplyServices s;
    s.open_clip = open_regular_file;
    s.extract_embedded_gps = [](const Path& path) -> std::optional<project::conversions::EmbeddedGps> {
        auto found = video::embedded_gps::extract_embedded_gps(path.string());
        if (!found || (found->points.empty() && !found->refused)) return std::nullopt;
        using Source = project::conversions::EmbeddedGps::Source;
        const auto source = found->source == telemetry::EmbeddedTelemetrySource::DjiSrt ? Source::DjiSrt : Source::GoproGpmf;
        return project::conversions::EmbeddedGps{std::move(found->points), source, std::move(found->gaps),
                                                 std::move(found->refused)};
    };
    // A DJI clip whose GPS is in its metadata track, for a project without telemetry of its own.
    s.probe_dji_mp4 = [](const Path& path) -> std::optional<DjiProbeOutcome> { return tasks::probe_dji_mp4(path); };
    s.track_services = project::conversions::TrackLoadServices::defaults();
    return s;
}

Result<VideoPlayer> open_clip_in_preview_player(const ClipOpenRequest& r) {
    return player::open_preview_player({.path = r.path.string(),
                                        .rotation = r.rotation,
                                        .software_decode = r.software_preview,
                                        .software_renderer = r.software_renderer,
                                        .flip_horizontal = r.flip_horizontal,
                                        .flip_vertical = r.flip_vertical});
}

ClipCheck check_clip(const project::ProjectClip& clip, const ClipOpener& open, bool software_preview, bool on_worker) {
    std::error_code ec;
    if (!std::filesystem::exists(clip.path, ec) || ec) return {ClipCheck::Outcome::Missing, "no such file"};
    // A pipe or a device is refused before any player waits on it.
    if (!is_plain_file(clip.path)) return {ClipCheck::Outcome::NotRegular, "not a regular file"};
    const auto url = file_url(clip.path);
    if (!url) return {ClipCheck::Outcome::Missing, "the path is not absolute"};
    if (!open) return {ClipCheck::Outcome::Unreadable, "no player"};
    auto player = open(
        {clip.path, *url, clip.flip_horizontal, clip.flip_vertical, clip.rotation, software_preview || on_worker, on_worker});
    if (!player) return {ClipCheck::Outcome::Unreadable, player.error().message};
    ClipCheck out{ClipCheck::Outcome::Opens, {}, player->duration()};
    // The player only shows that the clip opens: the clip under the saved playhead opens later
    // through the editor's one opener. Its teardown can block on the media library.
    std::optional<VideoPlayer> done = std::move(*player);
    release_player_in_background(done);
    return out;
}

ApplyServices& apply_services() {
    static ApplyServices services = ApplyServices::defaults();
    return services;
}

// ---- the steps ------------------------------------------------------------------------------

namespace {

void reset_project_state(AppState& state) {
    // The old player stops on a thread of its own: opening a project does not wait for it.
    if (state.playback.player) handlers::project::load::drop_player_in_background(std::move(*state.playback.player));
    state.playback.player.reset();
    // The waiting players belong to the old clips; clip ids start over, so a kept one could
    // stand in for a different file of the new project.
    release_player_in_background(state.playback.next_player);
    release_player_in_background(state.playback.retired_player);
    state.playback.next_player_clip.reset();
    state.playback.np_calculator = NpCalculator{};
    handlers::camera::leave_project(state.camera);
    handlers::notices::leave_project(state.editor);
    // The project is read into a document as a new project starts with it: what the project left
    // behind held and this one does not (a sync result, a segment filter, a range) is not kept.
    // A file without a segment overlay section keeps the editor's segment theme, and the overlay
    // settings stay until the project's own are restored over them.
    auto segment_theme = std::move(state.document.segment_theme);
    auto overlay = std::move(state.document.overlay);
    state::defaults::renew_document(state.document);  // the timeline emptied before the project's clips are placed
    state.document.segment_theme = std::move(segment_theme);
    state.document.overlay = std::move(overlay);
    state.active_segment_indices.clear();
    state.segment_overlay.clear();
    state.pending_segment_visibility.reset();
    state.strava.loading = false;
}

// The clip could not be used: keep it so that a save writes it back.
void keep_missing(AppState& state, const project::ProjectClip& clip) { state.document.kept_missing_clips.push_back(clip); }

bool project_has_telemetry(const project::Project& p) {
    return p.telemetry || (p.telemetry_v2 && !p.telemetry_v2->tracks.empty());
}

// Step 6, one clip placed on the timeline with its side tables; why its own GPS was refused, if it was.
std::optional<std::string> place_clip(AppState& state, const project::ProjectClip& clip, const project::Project& project,
                                      const ApplyServices& services, std::map<std::uint64_t, ClipId>& id_map) {
    const double fps = timeline::fps::valid_fps_or_fallback(clip.fps, "project_clip").fps;
    const ClipId id = timeline::operations::timeline_append(state.document.timeline, clip.path, clip.filename,
                                                            clip.resolution.first, clip.resolution.second, fps, clip.duration,
                                                            clip.rotation, clip.flip_horizontal, clip.flip_vertical);
    timeline::Clip* placed = timeline::find_clip(state.document.timeline, id);
    if (clip.gap_before > 0.0) {
        placed->gap_before = clip.gap_before;
        timeline::operations::recompute_positions(state.document.timeline);
    }
    if (clip.telemetry_sync_time) {
        placed->telemetry_sync_time = clip.telemetry_sync_time;
        placed->telemetry_sync_track_id.reset();
        if (clip.telemetry_sync_track_id)
            if (const auto uuid = telemetry::parse_uuid(*clip.telemetry_sync_track_id))
                placed->telemetry_sync_track_id = timeline::TelemetryTrackId{uuid->bytes};
    }
    if (clip.source_in || clip.source_out) {
        placed->source_in = clip.source_in;
        placed->source_out = clip.source_out;
    }
    if (clip.gps_latitude || clip.recording_time_utc || clip.has_embedded_gps) {
        ClipMetadata meta;
        if (clip.gps_latitude && clip.gps_longitude) meta.location = std::pair{*clip.gps_latitude, *clip.gps_longitude};
        if (clip.recording_time_utc)
            if (auto t = json::parse_rfc3339(*clip.recording_time_utc)) meta.recording_time = *t;
        meta.stored_has_embedded_gps = clip.has_embedded_gps;
        state.document.clip_metadata[id] = meta;
    }
    std::optional<std::string> refused;
    if (clip.has_embedded_gps == true) {
        auto gps = services.extract_embedded_gps(clip.path);
        if (gps && gps->refused) {
            refused = std::move(gps->refused);
        } else if (gps && !gps->points.empty()) {
            auto track = telemetry::TelemetryTrack::from_points(std::move(gps->points));
            if (!gps->gaps.empty()) {
                track.gaps = std::move(gps->gaps);
                track.integrate_motion();
            }
            state.document.embedded_gps_tracks[id] = track;
            if (!project_has_telemetry(project))
                embedded_telemetry::add_embedded_gps_track(state, id, clip.path, std::move(track), gps->source);
        } else if (!project_has_telemetry(project) && services.probe_dji_mp4) {
            auto outcome = services.probe_dji_mp4(clip.path);
            const auto* route = outcome ? std::get_if<DjiRoute>(&*outcome) : nullptr;
            if (route && route->refused)
                refused = route->refused;
            else if (outcome)
                embedded_telemetry::handle_dji_mp4_probe_result(state, id, clip.path, std::move(*outcome));
        }
    }
    placed->is_hdr = placed->is_hdr || clip.is_hdr;
    if (clip.reframe) placed->reframe = reframe_from_project(*clip.reframe);
    id_map[clip.id] = id;
    return refused;
}

// Times no clip can have: a clip of more than a week, a gap of as much, a value that is no number.
constexpr double kLongestClipSeconds = 7 * 24 * 3600.0;
bool usable_seconds(double t) { return std::isfinite(t) && t >= 0.0 && t <= kLongestClipSeconds; }

// The stored times of a clip that opened, made ones a clip can have: a length its file gives,
// no gap, no sync point, no trim where the stored ones cannot be right. False when nothing was
// changed; nothing when the clip has no usable length at all.
std::optional<bool> settle_clip_times(project::ProjectClip& clip, double file_duration) {
    bool changed = false;
    if (!usable_seconds(clip.duration) || clip.duration <= 0.0) {
        if (!usable_seconds(file_duration) || file_duration <= 0.0) return std::nullopt;
        clip.duration = file_duration;
        changed = true;
    }
    if (!usable_seconds(clip.gap_before)) clip.gap_before = 0.0, changed = true;
    if (clip.telemetry_sync_time && !(std::isfinite(*clip.telemetry_sync_time) && std::fabs(*clip.telemetry_sync_time) <= 1e10))
        clip.telemetry_sync_time.reset(), changed = true;
    const auto bad_trim = [](const std::optional<double>& t) { return t && !usable_seconds(*t); };
    const bool backwards = clip.source_in && clip.source_out && *clip.source_in > *clip.source_out;
    if (bad_trim(clip.source_in) || bad_trim(clip.source_out) || backwards) {
        clip.source_in.reset(), clip.source_out.reset();
        changed = true;
    }
    return changed;
}

// Clips named once in the notice after the project is applied.
struct ClipNotes {
    std::vector<std::string> unreadable;  // the file is there and would not open
    std::vector<std::string> settled;     // opened with times of its file instead of the stored ones
    std::vector<std::string> timeless;    // stored times no clip can have, and a file without a length
    steps::RideNotes rides;               // why a clip's own GPS or a ride was refused, what was left out of one
};

ClipNotes load_clips(AppState& state, const project::Project& project, const ApplyServices& services,
                     std::map<std::uint64_t, ClipId>& id_map) {
    log::event(log::Level::Info, kPlayDebug, "apply_project_load_clips: starting",
               {{"clip_count", project.timeline.clips.size()}});
    state.document.kept_missing_clips.clear();
    ClipNotes notes;
    const auto& clips = project.timeline.clips;
    const bool checked = services.clip_checks && services.clip_checks->size() == clips.size();
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const project::ProjectClip& stored = clips[i];
        const ClipCheck check =
            checked ? (*services.clip_checks)[i] : check_clip(stored, services.open_clip, state.playback.software_decode);
        if (check.outcome != ClipCheck::Outcome::Opens) {
            log::event(log::Level::Warn, kPlayDebug, "clip kept in the project, not on the timeline",
                       {{"path", stored.path.string()}, {"filename", stored.filename}, {"error", check.error}});
            if (check.outcome == ClipCheck::Outcome::Unreadable) notes.unreadable.push_back(stored.filename);
            keep_missing(state, stored);
            continue;
        }
        project::ProjectClip clip = stored;
        const auto settled = settle_clip_times(clip, check.file_duration);
        if (!settled) {
            log::event(log::Level::Warn, kPlayDebug,
                       "clip with impossible times and a file without a length: kept in the project",
                       {{"path", stored.path.string()}, {"duration", stored.duration}});
            notes.timeless.push_back(stored.filename);
            keep_missing(state, stored);
            continue;
        }
        if (*settled) {
            log::event(log::Level::Warn, kPlayDebug, "clip with impossible times: opened with the times of its file",
                       {{"path", stored.path.string()}, {"duration", clip.duration}});
            notes.settled.push_back(stored.filename);
        }
        if (auto refused = place_clip(state, clip, project, services, id_map)) notes.rides.refused.push_back(std::move(*refused));
    }
    log::event(log::Level::Info, kPlayDebug, "apply_project_load_clips: finished",
               {{"timeline_clip_count", state.document.timeline.clips.size()}});
    return notes;
}

// The timeline's length is also the playback duration: the header, Skip Forward, Jump to End and
// typed times all clamp to it.
void set_video_duration(AppState& state, double duration) {
    state.duration_seconds = duration;
    state.editor.timeline_canvas.set_video_duration(duration);
    handlers::set_in_out(state.document, 0.0, duration);
}

// Step 7: duration, groups and the video trim.
void place_timeline(AppState& state, const project::Project& project, const std::map<std::uint64_t, ClipId>& id_map) {
    set_video_duration(state, timeline::video_duration(state.document.timeline));
    for (const auto& stored : project.timeline.groups) {
        timeline::ClipGroup group{stored.name, {}, stored.color, stored.id, stored.telemetry_offset_seconds};
        for (const auto old_id : stored.clip_ids)
            if (const auto it = id_map.find(old_id); it != id_map.end()) group.clip_ids.push_back(it->second);
        timeline::groups::restore_group(state.document.timeline, std::move(group));
    }
}

// Some of the project's clips or rides could not be loaded: what refers to them is kept as read.
bool media_missing(const AppState& state) {
    return !state.document.kept_missing_clips.empty() || !state.document.project_carry_over.failed_tracks.empty();
}

// After the duration is settled: a project of rides without clips takes its length from them.
void restore_video_trim(AppState& state, const project::Project& project) {
    if (const auto& trim = project.timeline.video_trim) {
        const double duration = state.editor.timeline_canvas.video_duration;
        double in = clamp_to(trim->in_point, 0.0, duration);
        if (std::isnan(in)) in = 0.0;
        const double out = clamp_to(trim->out_point, in, duration);
        handlers::set_in_out(state.document, in, std::isnan(out) ? duration : out);
        const auto& doc = state.document;
        if (media_missing(state) && std::isfinite(trim->in_point) && std::isfinite(trim->out_point) &&
            (doc.in_point != trim->in_point || doc.out_point != trim->out_point))
            state.document.project_carry_over.narrowed_range =
                ProjectCarryOver::NarrowedRange{*trim, doc.in_point, doc.out_point};
    }
}

bool has_any_telemetry(const AppState& state) {
    return !state.document.track_manager.entries.empty() || state.document.telemetry_track.has_value();
}

// Step 9: the Strava project-load flag and a duration for a project without clips.
void settle_duration(AppState& state) {
    if (!state.strava.loading) state.strava.project_load = false;
    if (state.editor.timeline_canvas.video_duration >= 0.01 || !has_any_telemetry(state)) return;
    const double telemetry_duration = state.document.track_manager.combined_duration_seconds().value_or(0.0);
    if (telemetry_duration > state.editor.timeline_canvas.video_duration) {
        set_video_duration(state, telemetry_duration);
        log::event(log::Level::Info, kPlayDebug, "apply_project: no clips, restored duration from telemetry",
                   {{"telemetry_duration", telemetry_duration}});
    }
}

// The clip under the saved playhead becomes the active clip (out of a gap, the clip after it), and
// its player waits there before the first tick reads the position back: a player left at 0 would
// pull the playhead there and the next save would write 0.
void seek_to_saved_position(AppState& state, double last_position) {
    double t = std::isfinite(last_position) ? last_position : 0.0;
    t = std::fmax(0.0, std::fmin(t, std::fmax(state.duration_seconds, 0.0)));
    state.playhead_time = t;
    handlers::overlay::select_clip_at_playhead(state);
    state.editor.timeline_canvas.set_playhead(state.playhead_time);
    if (!state.playback.player) return;
    state.playback.seek = {};
    state.playback.seek.in_flight = true;
    state.playback.seek.in_flight_target = state.playhead_time;
    if (handlers::playback::controls::seek_active_clip(state.playback, state.document, state.playhead_time, true, false)) {
        state.playback.seek = {};  // the player refused: it stays where it is and the tick follows it
    }
}

// Step 10: segment list state, playhead, telemetry trim, segment markers.
void restore_position(AppState& state, const project::Project& project) {
    if (project.strava) {
        state.document.segment_filter = project.strava->segment_filter;
        state.document.segments_collapsed = project.strava->segments_collapsed;
    }
    state.playback.state = PlaybackState::Paused;
    seek_to_saved_position(state, project.timeline.last_position);
    if (const double read = project.timeline.last_position;
        media_missing(state) && std::isfinite(read) && read != state.playhead_time)
        state.document.project_carry_over.narrowed_position = ProjectCarryOver::NarrowedPosition{read, state.playhead_time};
    if (project.telemetry && project.telemetry->trim && state.document.telemetry_duration > 0.0) {
        const double in = clamp_to(project.telemetry->trim->in_point, 0.0, state.document.telemetry_duration);
        const double out = clamp_to(project.telemetry->trim->out_point, in, state.document.telemetry_duration);
        state.document.telemetry_trim = {std::isnan(in) ? 0.0 : in, std::isnan(out) ? state.document.telemetry_duration : out};
    }
}

// Step 11: animation tracks, audio and the derived views.
void restore_animation_and_views(AppState& state, const project::Project& project) {
    auto& store = state.document.animation_tracks;
    store.tracks = project.animation_tracks;
    store.next_track_id = 1;
    store.next_clip_id = 1;
    for (const auto& track : store.tracks) {
        store.next_track_id = std::max(store.next_track_id, track.id + 1);
        for (const auto& clip : track.clips) store.next_clip_id = std::max(store.next_clip_id, clip.id + 1);
    }
    handlers::ensure_document_animations(state.overlay_canvas, state.document);

    handlers::refresh_export_range(state);
    handlers::rebuild_route_map_paths(state);
    handlers::refresh_all_derived_profiles(state);
    handlers::refresh_kelvo_parameter_values(state.kelvo, state.document);
    handlers::strava::sync::request_athlete_sync(state.strava);
    handlers::refresh_overlay_canvas_at(state, state.playhead_time);
    segment_tracking::after_segments_changed(state);
}

// Step 12: the editor opens when there is something to show.
void open_editor(AppState& state) {
    if (!state.playback.player && !state.document.telemetry_track) return;
    state.screen = Screen::Editor;
    if (auto* bar = menu::installed_menu(); bar && state.shell.native_menu_installed) menu::set_project_items_enabled(*bar, true);
    handlers::refresh_arrange_menu(state);
    if (!state.preferences.ui.editor_tour_completed) start_editor_tour(state.editor);
}

std::string failed_tracks_notice(const std::vector<project::ProjectTelemetryTrack>& tracks) {
    if (tracks.empty()) return {};
    if (tracks.size() == 1)
        return fmt::format("Couldn't load the telemetry track \u201c{}\u201d. It stays in the project.",
                           shown_name(tracks[0].name));
    return fmt::format("Couldn't load {} telemetry tracks (\u201c{}\u201d and {} more). They stay in the project.", tracks.size(),
                       shown_name(tracks[0].name), tracks.size() - 1);
}

std::string unreadable_clips_notice(std::span<const std::string> names) {
    return named_notice(names, {"\u201c{}\u201d could not be read as a video, so it cannot be played. It stays in the project.",
                                "\u201c{}\u201d and \u201c{}\u201d could not be read as videos, so they cannot be played. "
                                "They stay in the project.",
                                "{} clips (\u201c{}\u201d and {} more) could not be read as videos, so they cannot be played. "
                                "They stay in the project."});
}

std::string settled_clips_notice(std::span<const std::string> names) {
    return named_notice(names, {"The project gave \u201c{}\u201d times no clip can have: it opens with the times of its file.",
                                "The project gave \u201c{}\u201d and \u201c{}\u201d times no clip can have: they open with "
                                "the times of their files.",
                                "The project gave {} clips (\u201c{}\u201d and {} more) times no clip can have: they open with "
                                "the times of their files."});
}

std::string timeless_clips_notice(std::span<const std::string> names) {
    return named_notice(names, {"The project gave \u201c{}\u201d times no clip can have, and its file has no length. It stays "
                                "in the project.",
                                "The project gave \u201c{}\u201d and \u201c{}\u201d times no clip can have, and their files "
                                "have no length. They stay in the project.",
                                "The project gave {} clips (\u201c{}\u201d and {} more) times no clip can have, and their files "
                                "have no length. They stay in the project."});
}

void show_missing_notice(AppState& state, const ClipNotes& notes, const SettledNumbers& numbers) {
    // A clip whose path holds a pipe or a device is there: asking for its drive would mislead.
    std::vector<std::string> missing, not_regular;
    for (const auto& clip : state.document.kept_missing_clips) {
        const auto named = [&](const std::vector<std::string>& list) {
            return std::find(list.begin(), list.end(), clip.filename) != list.end();
        };
        if (named(notes.unreadable) || named(notes.timeless)) continue;
        std::error_code ec;
        const bool there = std::filesystem::exists(clip.path, ec) && !is_plain_file(clip.path);
        (there ? not_regular : missing).push_back(clip.filename);
    }
    std::string text;
    for (const std::string& part :
         {missing_clips_notice(missing), not_regular_clips_notice(not_regular), unreadable_clips_notice(notes.unreadable),
          timeless_clips_notice(notes.timeless), settled_clips_notice(notes.settled), numbers.notice(),
          failed_tracks_notice(state.document.project_carry_over.failed_tracks)})
        if (!part.empty()) text = text.empty() ? part : text + " " + part;
    for (const auto* list : {&notes.rides.refused, &notes.rides.warned})
        for (const std::string& part : *list) text = text.empty() ? part : text + " " + part;
    // Files to look for: the notice stays until the user closes it.
    if (!text.empty()) handlers::notices::set_lasting_notice(state, std::move(text), NoticeKind::Warning);
}

}  // namespace

ApplyServices editor_apply_services(AppState& state) {
    // The project's Strava requests go to this editor's service unless the caller set its own.
    auto services = apply_services();
    if (!services.load_activity)
        services.load_activity = [&state](std::int64_t id) { return handlers::strava::load_project_activity(state.strava, id); };
    if (!services.enrich_segments)
        services.enrich_segments = [&state](std::span<const strava_types::StravaSegment> segments, std::int64_t id) {
            return handlers::strava::enrich_project_segments(state.strava, segments, id);
        };
    return services;
}

void apply_project(AppState& state, project::Project project) {
    apply_project(state, std::move(project), editor_apply_services(state));
}

void apply_project(AppState& state, project::Project project, const ApplyServices& services) {
    reset_project_state(state);
    state.document.project_carry_over.created_at = project.created_at;
    steps::restore_settings(state, project);
    // The project's audio before the first player opens, so that it plays at the project's volume.
    state.playback.audio_volume = project.audio.volume;
    state.playback.audio_muted = project.audio.muted;

    const SettledNumbers numbers = settle_numbers(project, services.restored_tracks.get());

    std::map<std::uint64_t, ClipId> id_map;
    state.keep_project_layout = true;
    ClipNotes notes = load_clips(state, project, services, id_map);
    place_timeline(state, project, id_map);
    auto rides = steps::restore_telemetry(state, project, services);
    for (std::string& refused : rides.refused) notes.rides.refused.push_back(std::move(refused));
    notes.rides.warned = std::move(rides.warned);
    state.keep_project_layout = false;
    show_missing_notice(state, notes, numbers);
    settle_duration(state);
    restore_video_trim(state, project);

    restore_position(state, project);
    restore_animation_and_views(state, project);
    handlers::refresh_timeline_rows(state);
    handlers::show_document(state);
    state.editor.timeline_canvas.request_fit();
    open_editor(state);
    // The clip after the first one is ready before the first play or scrub reaches it.
    handlers::overlay::preload_next_clip_player(state);
}

}  // namespace corvanta::app::project_io
