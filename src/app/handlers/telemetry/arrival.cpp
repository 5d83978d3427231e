// The GPS decoded from an imported clip, or the DJI MP4 metadata probed after it, becomes a track.
#include <fmt/format.h>

#include "app/edits/ride_overlays.h"
#include "app/edits/track_edits.h"
#include "app/embedded_telemetry/track_entries.h"
#include "app/handlers/derived_profiles.h"
#include "app/handlers/embedded_telemetry.h"
#include "app/handlers/notices.h"
#include "app/handlers/refresh.h"
#include "app/handlers/sync.h"
#include "app/handlers/telemetry/malformed_notice.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "app/tasks/embedded_gps.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/presets/builtin_presets.h"
#include "core/log.h"
#include "core/shown_name.h"
#include "project/paths.h"
#include "telemetry/leading_gap.h"

namespace corvanta::app::embedded_telemetry {

namespace {
// Turns the telemetry found in a clip's file into a project track, or into a notice that says why
// there is none. An embedded GPS result comes in first; when it holds nothing decoded, a DJI MP4
// probe is started, and its answer returns as a message for the second handler. Both handlers drop
// results whose clip is gone or now has another file, then store the track under the clip id and
// pass an entry to one shared install step. That step adds the entry to the document and refreshes
// the views, with extra layout and timeline work for the first track.
constexpr std::string_view kTarget = "corvanta::app::embedded_telemetry";
using telemetry::EmbeddedTelemetrySource;
using Source = telemetry::ProjectTelemetryTrackSource;

std::string file_name(const Path& path) { return corvanta::project::paths::display_text(path.filename()); }

std::string gopro_without_position_text(const Path& path) {
    return fmt::format("“{}” holds no GPS position (the camera's GPS was off or had no fix), so no ride comes with it.",
                       shown_name(path.filename().native()));
}

// The enum value is used directly as an index, so the text table must keep the order and the size
// of the enum.
std::string source_text(EmbeddedTelemetrySource s) {
    return std::string(telemetry::kEmbeddedTelemetrySourceTexts[static_cast<std::size_t>(s)]);
}

// Builds one log string, such as "[2:abcd(Meta), 3:efgh]" for two streams of which only the first
// has a handler name. No streams give "[]".
std::string streams_text(const std::vector<video::embedded_gps::dji_mp4::DjiMp4MetadataStream>& streams) {
    std::string out = "[";
    for (const auto& s : streams) {
        // The opening bracket already counts as one character, so a longer string means that a
        // stream has been written and a comma is due.
        if (out.size() > 1) out += ", ";
        out += fmt::format("{}:{}", s.index, s.codec_tag);
        if (s.handler_name) out += fmt::format("({})", *s.handler_name);
    }
    return out + "]";
}

// Any project source other than DjiSrt comes out as GoproGpmf, so a new project source needs its
// own case here.
EmbeddedTelemetrySource from_project_source(project::conversions::EmbeddedGps::Source s) {
    return s == project::conversions::EmbeddedGps::Source::DjiSrt ? EmbeddedTelemetrySource::DjiSrt
                                                                  : EmbeddedTelemetrySource::GoproGpmf;
}

// The sport alone is not enough: the entry must also have both GPS and altitude, and come from DJI
// MP4 metadata or from embedded video whose format is "dji_srt". A drone track from any other
// source keeps the ordinary layout.
bool wants_drone_layout(const telemetry::TelemetryTrackEntry& entry) {
    if (entry.track.sport != telemetry::SportType::Drone) return false;
    if (!entry.capabilities.has_gps || !entry.capabilities.has_altitude) return false;
    if (std::holds_alternative<Source::DjiMp4Metadata>(entry.source.kind)) return true;
    // The format is compared as text, so this literal must stay equal to what the entry builder
    // writes for DJI SRT, or those tracks silently lose the drone layout.
    const auto* video = std::get_if<Source::EmbeddedVideo>(&entry.source.kind);
    return video && video->format == "dji_srt";
}

// The timeline's telemetry bar, the route and the layout follow the first track of a project
// (its copies in the document are the edit's).
void show_first_track(AppState& state, const telemetry::TelemetryTrackEntry& entry) {
    const bool drone_layout = wants_drone_layout(entry);
    auto& tc = state.editor.timeline_canvas;
    tc.telemetry_offset = entry.offset_seconds;
    tc.telemetry_duration = entry.track.duration_seconds();
    // The trim is reset to the whole track. A track without a duration gets an empty range, 0 to
    // 0.
    tc.set_telemetry_trim(0.0, tc.telemetry_duration.value_or(0.0));
    tc.clear_cache();
    handlers::telemetry::load::rebuild_route_profile(state, entry.track);

    namespace ol = compositor::layout::overlay_layout;
    // A project whose layout is to be kept goes through the fill step; otherwise the ride overlays
    // are enabled for the project's sport type.
    if (state.keep_project_layout)
        ol::fill_project_layout(state.document.overlay.layout);
    else
        edits::enable_ride_overlays(state.document.overlay.layout, state.document.project_sport_type);
    // Merged after the step above, so the preset is applied to a layout that is already prepared.
    // If the preset is missing, that layout stays as it is and only the log tells.
    if (drone_layout) {
        if (auto preset = compositor::layout::preset::builtin::builtin_preset_by_id(kDronePresetId)) {
            ol::merge_preset_into_layout(state.document.overlay.layout, preset->layout);
        } else {
            log::warn(kTarget, "Built-in drone telemetry preset was not found");
        }
    }
}
}  // namespace

// Whole state: the clip's GPS becomes a track, with its refreshes, auto-sync and notice.
Task handle_embedded_gps_result(AppState& state, ClipId clip_id, const Path& path,
                                std::optional<DecodedEmbeddedTelemetry> decoded) {
    // The result belongs to a clip id and a path, and the timeline may have changed while decoding
    // ran. Both are checked before anything in the state is touched.
    const timeline::Clip* clip = state.find_clip(clip_id);
    if (!clip) {
        log::event(log::Level::Debug, kTarget, "Embedded GPS result dropped: clip no longer in timeline",
                   {{"source", "embedded_gps"}, {"path", file_name(path)}});
        return Task::none();
    }
    if (clip->path != path) {
        log::event(log::Level::Debug, kTarget, "Embedded GPS result dropped: clip file was replaced",
                   {{"source", "embedded_gps"}, {"path", file_name(path)}, {"current_path", file_name(clip->path)}});
        return Task::none();
    }
    // An absent result and an empty one differ: absent means nothing was decoded and leads to the
    // DJI probe, while a present result without points ends below with a notice and no probe.
    if (!decoded) {
        return tasks::dji_mp4_probe_task<Message, std::optional<DjiProbeOutcome>>(
            path, clip_id,
            [](const std::filesystem::path& p) -> std::optional<DjiProbeOutcome> { return tasks::probe_dji_mp4(p); },
            std::nullopt,
            [](std::optional<DjiProbeOutcome> outcome, const std::filesystem::path& p, std::uint64_t id) {
                // No DJI metadata at all: nothing to tell the user.
                if (!outcome) return Message(Message::Noop{});
                // Path and clip id travel with the outcome, so the probe handler can repeat the
                // clip and file checks when the message arrives.
                return Message(Message::DjiMp4Probed{std::move(*outcome), p, id});
            });
    }
    // Tested before the empty-points case, so a refused result that also has no points shows its
    // own reason and not the missing GPS text.
    if (decoded->refused) {
        // No ride a recording can be: told as an import's failure is, naming the file.
        log::event(log::Level::Warn, kTarget, "Embedded GPS refused",
                   {{"source", source_text(decoded->source)}, {"reason", *decoded->refused}, {"path", file_name(path)}});
        handlers::notices::set_lasting_notice(state, *decoded->refused, NoticeKind::Error);
        return Task::none();
    }
    if (decoded->points.empty()) {
        // A GoPro file recorded without GPS: said once, as it arrives, so an empty map is explained.
        log::event(log::Level::Info, kTarget, "GoPro recording without GPS", {{"path", file_name(path)}});
        handlers::notices::set_notice(state, gopro_without_position_text(path), NoticeKind::Warning);
        return Task::none();
    }
    // The track is taken out of the decoded result, yet its source, recording start and warnings
    // are still read further down, so taking the track must leave those fields intact.
    auto track = video::embedded_gps::take_track(*decoded);
    track.recording_start = decoded->recording_start;
    log::event(log::Level::Debug, kTarget, "Decoded embedded GPS telemetry",
               {{"source", source_text(decoded->source)}, {"points", track.points.size()}, {"path", file_name(path)}});
    add_embedded_gps_track(state, clip_id, path, std::move(track),
                           decoded->source == EmbeddedTelemetrySource::DjiSrt
                               ? project::conversions::EmbeddedGps::Source::DjiSrt
                               : project::conversions::EmbeddedGps::Source::GoproGpmf);
    // Runs after the track is installed, because the sync needs an entry in the track manager to
    // work on. The DJI MP4 path makes no such call.
    if (!state.document.track_manager.entries.empty()) handlers::sync::auto_sync_on_import(state);
    // Dates that could not be read or that jumped: the points stand on the cue clock, and the
    // user is told what was overlooked.
    if (const auto notice = handlers::telemetry::partial_file_notice(decoded->warnings)) {
        log::warn(kTarget, "embedded telemetry imported with a warning: {}", *notice);
        handlers::notices::set_notice(state, *notice, NoticeKind::Warning);
    }
    return Task::none();
}

// Keeps two copies of the track: one stored under the clip id, one inside the entry given to the
// track manager. The drone mark is set before the copy so that both carry it.
void add_embedded_gps_track(AppState& state, ClipId clip_id, const Path& path, telemetry::TelemetryTrack track,
                            project::conversions::EmbeddedGps::Source project_source) {
    const EmbeddedTelemetrySource source = from_project_source(project_source);
    if (source == EmbeddedTelemetrySource::DjiSrt) mark_as_drone(track);
    // Copied here because the next statement moves the track away. A later result for the same
    // clip id replaces the stored track. The copy is made before the leading gap step, which works
    // on the entry's track alone.
    state.document.embedded_gps_tracks.insert_or_assign(clip_id, track);
    auto entry = make_embedded_track_entry(std::move(track), path, source);
    const timeline::Clip* clip = state.find_clip(clip_id);
    // The offset is what the gap step returns for the clip's start on the timeline; if the clip is
    // not found, 0 is used as the start.
    entry.offset_seconds = telemetry::add_leading_gap(entry.track, clip ? clip->timeline_start : 0.0);
    install_embedded_track(state, std::move(entry));
}

// Whole state: the route becomes a track with its refreshes, or a notice says why not.
void handle_dji_mp4_probe_result(AppState& state, ClipId clip_id, const Path& path, DjiProbeOutcome outcome) {
    // This pointer is read again near the end for the track's offset, so nothing in between may
    // change the timeline's clips.
    const timeline::Clip* clip = state.find_clip(clip_id);
    if (!clip) {
        log::event(log::Level::Debug, kTarget, "DJI MP4 probe result dropped: clip no longer in timeline",
                   {{"source", "dji_mp4_metadata"}, {"path", file_name(path)}});
        return;
    }
    // The probe ran on the file the clip had when it started: a clip given another file since
    // keeps none of the old file's route.
    if (clip->path != path) {
        log::event(log::Level::Debug, kTarget, "DJI MP4 probe result dropped: clip file was replaced",
                   {{"source", "dji_mp4_metadata"}, {"path", file_name(path)}, {"current_path", file_name(clip->path)}});
        return;
    }
    // Metadata without a usable route ends here with a warning. Past this branch the outcome must
    // be a DjiRoute, since std::get throws for any other alternative.
    if (auto* metadata = std::get_if<DjiMetadata>(&outcome)) {
        static constexpr std::string_view kReason =
            "DJI MP4 metadata streams were present, but no supported GPS or altitude route fields were decoded.";
        log::event(log::Level::Info, kTarget, "DJI MP4 metadata found but not usable for route telemetry",
                   {{"source", "dji_mp4_metadata"},
                    {"reason", kReason},
                    {"streams", streams_text(metadata->streams)},
                    {"parser_summary", video::embedded_gps::dji_mp4::summary_text(metadata->summary)},
                    {"path", file_name(path)}});
        handlers::notices::set_notice(
            state, std::string(kReason) + " Import a matching GPX file or GPS-bearing DJI SRT for drone overlays.",
            NoticeKind::Warning);
        return;
    }
    auto& route = std::get<DjiRoute>(outcome);
    if (route.refused) {
        log::event(log::Level::Warn, kTarget, "DJI MP4 metadata route refused",
                   {{"source", "dji_mp4_metadata"}, {"reason", *route.refused}, {"path", file_name(path)}});
        handlers::notices::set_lasting_notice(state, *route.refused, NoticeKind::Error);
        return;
    }
    auto track = telemetry::TelemetryTrack::from_points(std::move(route.points));
    // The gaps are set after the track is built from its points, so motion is integrated again
    // with them in place. Without gaps the track stays as from_points made it.
    if (!route.gaps.empty()) {
        track.gaps = std::move(route.gaps);
        track.integrate_motion();
    }
    log::event(log::Level::Debug, kTarget, "Decoded DJI MP4 metadata telemetry",
               {{"source", "dji_mp4_metadata"},
                {"points", track.points.size()},
                {"streams", streams_text(route.streams)},
                {"path", file_name(path)}});
    // An Osmo route is not marked as a drone. The mark comes before the copy below, so the stored
    // track and the entry agree.
    if (!route.is_osmo) mark_as_drone(track);
    state.document.embedded_gps_tracks.insert_or_assign(clip_id, track);
    auto entry = make_dji_mp4_track_entry(std::move(track), path);
    // The metadata is frame-synchronous: the track starts with the clip.
    entry.offset_seconds = clip->timeline_start;
    install_embedded_track(state, std::move(entry));
    if (const auto notice = handlers::telemetry::partial_file_notice(route.warnings)) {
        log::warn(kTarget, "DJI MP4 metadata imported with a warning: {}", *notice);
        handlers::notices::set_notice(state, *notice, NoticeKind::Warning);
    }
}

// Shared last step of both paths; the entry's offset must already be set, since the first track's
// offset is copied to the timeline canvas here.
void install_embedded_track(AppState& state, telemetry::TelemetryTrackEntry entry) {
    // The colour is picked from the count before the entry is added: with two tracks present, the
    // new one gets palette_color(2).
    const auto color = palette_color(state.document.track_manager.entries.size());
    const bool first = edits::add_embedded_track(state.document, std::move(entry), color);
    // Reads the last entry as the one just added, so add_embedded_track has to append. The entry
    // itself was moved away and can't be used here.
    if (first) show_first_track(state, state.document.track_manager.entries.back());
    handlers::refresh_timeline_rows(state);
    handlers::refresh_display_averaging(state);
    // Derived profiles follow the first track, so later tracks skip this refresh. The canvas is
    // refreshed last, at the playhead, once layout and profiles are up to date.
    if (first) handlers::refresh_all_derived_profiles(state);
    handlers::refresh_overlay_canvas_at(state, state.playhead_time);
}

}  // namespace corvanta::app::embedded_telemetry
