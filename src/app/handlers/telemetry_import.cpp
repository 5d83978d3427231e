#include "app/handlers/telemetry_import.h"

#include <cmath>
#include <map>
#include <mutex>

#include "app/edits/ride_overlays.h"
#include "app/handlers/derived_profiles.h"
#include "app/handlers/notices.h"
#include "app/handlers/refresh.h"
#include "app/handlers/sync.h"
#include "app/handlers/telemetry/malformed_notice.h"
#include "app/handlers/telemetry/parsed_files.h"
#include "app/handlers/telemetry/primary_track.h"
#include "app/handlers/undo.h"
#include "app/handlers/video_import.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/derived_profiles.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/strava_session_state.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/layout/route_profile.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "crash/report_client.h"
#include "project/paths.h"
#include "telemetry/importers/parse_telemetry_file.h"

namespace corvanta::app::handlers::telemetry {

std::string malformed_file_notice(const AppShellState& shell) {
    std::string text = "Couldn't load this telemetry file. It may be corrupted or use an unsupported format.";
    // Only say it was reported when a report can actually be sent.
    if (crash::current_client())
        text += " The issue has been reported \u2014 please try a different file";
    else
        text += " Please try a different file";
    if (!shell.support_email.empty()) text += " or email " + shell.support_email;
    return text + ".";
}

std::optional<std::string> partial_file_notice(const std::vector<std::string>& import_warnings) {
    if (import_warnings.empty()) return std::nullopt;
    std::string text = "Telemetry imported with a warning: ";
    for (std::size_t i = 0; i < import_warnings.size(); ++i) text += (i ? "; " : "") + import_warnings[i];
    return text;
}

}  // namespace corvanta::app::handlers::telemetry

namespace corvanta::app::handlers::telemetry::load {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::telemetry::load";
using corvanta::telemetry::SportType;

constexpr std::string_view kNoLapTimes =
    "This file has no lap times, so the lap timing overlays will be blank. Import the RaceBox \"Telemetry Overlay\" or "
    "\"Fast Lap\" CSV for full lap and sector timing.";

// The file's extension as written, or "unknown" without one or when it is not valid text.
std::string analytics_source(const Path& path) {
    std::string ext = path.extension().string();
    if (ext.size() > 1 && ext.front() == '.')
        ext.erase(0, 1);
    else
        ext.clear();
    return ext.empty() || corvanta::utf8_lossy(ext) != ext ? "unknown" : ext;
}

// Runs one stage of the overlay set-up; a fault in it is logged and reported as a malformed
// file, and whatever the stage reached stays.
template <class F>
bool guarded(AppState& state, F&& stage) {
    std::string what;
    try {
        stage();
        return true;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown failure";
    }
    log::event(log::Level::Error, kTarget, "Panic while setting up telemetry overlays \u2014 file may be malformed",
               {{"error", what}});
    handlers::notices::set_lasting_notice(state, malformed_file_notice(state.shell), NoticeKind::Error);
    return false;
}

// A file's recorded maximum heart rate sets the rider's, unless the user or Strava set it.
void take_max_heart_rate(Document& document, const corvanta::telemetry::TelemetryTrack& track) {
    constexpr std::uint8_t kFitFile = 1;
    if (!track.max_heart_rate || (document.overlay.max_hr_source && *document.overlay.max_hr_source != kFitFile)) return;
    document.overlay.max_hr = track.max_heart_rate;
    document.overlay.max_hr_source = kFitFile;
}

ParsedFiles& parsed_files() {
    static ParsedFiles files;
    return files;
}

// Whether an import replaces a ride the user brought (not only the video's own).
bool replaces_a_ride(const Document& document) {
    const auto& rides = document.track_manager.entries;
    return std::any_of(rides.begin(), rides.end(), [](const auto& e) { return !tracks::came_with_video(e); });
}

}  // namespace

// Whole state: the parsed file becomes the project's ride, with its refreshes and notices.
Task handle_telemetry_file_selected(AppState& state, std::optional<Path> path, bool asked) {
    if (!path) return Task::none();
    if (auto parsed = parsed_files().take(*path)) {
        // A ride the user brought goes only when they say so, as for a Strava activity; a file
        // that does not read says why at once.
        if (*parsed && !asked && replaces_a_ride(state.document)) {
            parsed_files().put(*path, std::move(*parsed));
            state.strava.replace_question = ReplaceRideQuestion{0, {}, *path};
            return Task::none();
        }
        apply_telemetry_file(state, *path, std::move(*parsed));
        return Task::none();
    }
    if (auto usable = corvanta::project::paths::check_importable_path(*path); !usable) {
        handlers::notices::set_lasting_notice(state, usable.error().message, NoticeKind::Error);
        return Task::none();
    }
    log::info(kTarget, "parsing {} off the UI thread", corvanta::project::paths::display_text(*path));
    return Task::perform([path = *path]() -> Message {
        parsed_files().put(path, parse_guarded(path));
        return Message::TelemetryFileSelected{path};
    });
}

void drop_parsed_file(const Path& path) { (void)parsed_files().take(path); }

void apply_telemetry_file(AppState& state, const Path& path, TelemetryParse parsed) {
    if (!parsed) {
        handlers::notices::set_lasting_notice(state, corvanta::telemetry::import_error_message(parsed.error()),
                                              NoticeKind::Error);
        return;
    }
    corvanta::telemetry::TelemetryTrack track = std::move(*parsed);
    const auto partial_notice = partial_file_notice(track.import_warnings);
    const auto summary_duration = track.duration_seconds();
    const auto summary = track.summary();

    // Replacing the tracks of a project that has some is an edit the user can take back; the
    // first ride fills what no snapshot holds, so the history starts after it.
    if (!state.document.track_manager.entries.empty())
        handlers::undo::push_undo_snapshot(state, "Import Telemetry");
    else
        handlers::undo::start_history_after_import(state.lifecycle);

    state.document.primary_telemetry_name =
        path.has_filename() ? corvanta::project::paths::display_text(path.filename()) : "Unknown";
    state.editor.timeline_canvas.telemetry_duration = summary_duration;
    state.editor.timeline_canvas.clear_cache();
    state.document.project_sport_type = track.sport;
    take_max_heart_rate(state.document, track);
    state.document.telemetry_track = track;
    state.document.primary_telemetry_file = path;

    corvanta::telemetry::ProjectTelemetryTrackSource source;
    source.kind = corvanta::telemetry::ProjectTelemetryTrackSource::File{
        corvanta::project::paths::display_text(path), corvanta::telemetry::telemetry_extension(path).value_or("gpx")};
    handlers::sync::replace_rides(state.document,
                                  corvanta::telemetry::TelemetryTrackEntry::create(std::move(track), std::move(source)));
    state.editor.timeline_canvas.set_clips(state.document.timeline.clips, &state.document.clip_sync_status);
    // The new ride starts unshifted and names itself: the previous ride's offset and source would
    // shift the preview and the export, and a reopen reads them from the new track.
    state.document.telemetry_source = {*state.document.primary_telemetry_name, path, std::nullopt};
    state.document.telemetry_offset = 0.0;
    state.editor.timeline_canvas.set_legacy_telemetry_offset(0.0);
    state.playback.np_calculator = NpCalculator{};  // the live figures start over on the new ride

    bool set_up = guarded(state, [&] {
        refresh_timeline_rows(state);
        // A ride on an empty timeline is shown whole; over clips the view stays as the user or
        // their import left it: fitted to an hour of ride, a clip would shrink to a sliver.
        if (state.document.timeline.clips.empty()) state.editor.timeline_canvas.request_fit();
        refresh_export_range(state);
        rebuild_route_map_paths(state);
        refresh_all_derived_profiles(state);
        edits::enable_ride_overlays(state.document.overlay.layout, state.document.project_sport_type);
        refresh_overlay_canvas_at(state, state.playhead_time);
    });

    if (state.export_session.analytics) {
        json::Value p = json::Value::object();
        p.set("source", analytics_source(path));
        p.set("has_power", summary.has_power);
        p.set("has_heart_rate", summary.has_heart_rate);
        state.export_session.analytics->track("telemetry_imported", std::move(p));
    }
    if (!state.playback.player) {
        if (summary_duration)
            state.duration_seconds = std::fmax(state.duration_seconds, *summary_duration);
        else if (state.duration_seconds < 0)
            state.duration_seconds = 0;
        state.editor.timeline_canvas.set_video_duration(state.duration_seconds);
        handlers::set_in_out(state.document, 0, state.duration_seconds);
    }
    state.screen = Screen::Editor;
    if (set_up) set_up = guarded(state, [&] { handlers::sync::auto_sync_on_import(state); });
    // After auto-sync, whose notice this replaces.
    if (set_up && state.document.project_sport_type == SportType::Motorsport && !state.derived_profiles.laps)
        handlers::notices::set_notice(state, std::string(kNoLapTimes), NoticeKind::Warning);
    // Part of the file was left out: that outweighs how the clips synced or a missing lap list,
    // though not a set-up that failed.
    if (set_up && partial_notice) {
        log::warn(kTarget, "telemetry imported with a warning: {}", *partial_notice);
        handlers::notices::set_notice(state, *partial_notice, NoticeKind::Warning);
    }
    start_editor_tour(state.editor);
    log::info(kTarget, "telemetry imported from {}", corvanta::project::paths::display_text(path));
}

void rebuild_route_profile(AppState& state, const corvanta::telemetry::TelemetryTrack& track) {
    auto& canvas = state.overlay_canvas;
    if (state.derived_profiles.builds.deferring) {
        // An opening project's lines come with its profiles, from the workers.
        canvas.elevation_series.reset();
        canvas.power_series.reset();
        canvas.route_series.reset();
    } else {
        // A ride without heights: an empty line, which the profile shows as no elevation.
        if (auto e = track.elevation_sparkline())
            canvas.elevation_series = std::make_shared<const corvanta::telemetry::ElevationSparkline>(std::move(*e));
        else if (!track.points.empty())
            canvas.elevation_series = std::make_shared<const corvanta::telemetry::ElevationSparkline>();
        if (auto p = track.power_sparkline(state.document.overlay.ftp))
            canvas.power_series = std::make_shared<const corvanta::telemetry::PowerSparkline>(std::move(*p));
        if (auto route = compositor::overlay::profiles::RouteProfile::build(track.points, track.gaps))
            canvas.route_series = std::make_shared<const compositor::overlay::profiles::RouteProfile>(std::move(*route));
    }
    canvas.set_total_distance(track.total_distance_m);
    canvas.ride_start = track.start_time;
    canvas.ride_clock_unknown = track.start_time_unknown;
    canvas.ride_duration = track.duration_seconds();
    if (!state.document.project_sport_type) state.document.project_sport_type = track.sport;
    canvas.invalidate();
}

}  // namespace corvanta::app::handlers::telemetry::load

namespace corvanta::app::handlers::telemetry {

TelemetryParse parse_guarded(const Path& path) {
    try {
        return corvanta::telemetry::parse_telemetry_file(path);
    } catch (const std::exception& e) {
        return tl::unexpected(corvanta::telemetry::TelemetryImportError::parse_error(e.what()));
    } catch (...) {
        return tl::unexpected(corvanta::telemetry::TelemetryImportError::parse_error("unknown failure"));
    }
}

}  // namespace corvanta::app::handlers::telemetry
