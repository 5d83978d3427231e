// Step 8 of applying a project: managed tracks, the current telemetry, switch points, Strava data.
#include <algorithm>
#include <fmt/format.h>

#include "app/edits/track_edits.h"
#include "app/handlers/refresh.h"
#include "app/handlers/telemetry/primary_track.h"
#include "app/profiles/track_fingerprint.h"
#include "app/project_io/apply_steps.h"
#include "app/project_io/handler_calls.h"
#include "app/project_io/parallel.h"
#include "app/state/editor_view_state.h"
#include "app/state/strava_session_state.h"
#include "core/log.h"
#include "project/paths.h"
#include "telemetry/admission.h"
#include "telemetry/leading_gap.h"
#include "video/embedded_gps/embedded_gps.h"

namespace corvanta::app::project_io::steps {

namespace {

using Source = telemetry::ProjectTelemetryTrackSource;

void set_telemetry_duration(AppState& state, double duration) {
    state.document.telemetry_duration = duration;
    state.document.telemetry_trim = {0.0, duration};
}

// The current telemetry from the first managed track that loads.
void fill_slot_from_entry(AppState& state, const telemetry::TelemetryTrackEntry& entry) {
    state.document.telemetry_track = entry.track;
    state.document.telemetry_source.display_name = entry.name;
    state.document.telemetry_source.file_path.reset();
    state.document.telemetry_source.strava_activity_id.reset();
    if (const auto* file = std::get_if<Source::File>(&entry.source.kind))
        state.document.telemetry_source.file_path = Path(file->path);
    if (const auto* strava = std::get_if<Source::Strava>(&entry.source.kind))
        state.document.telemetry_source.strava_activity_id = strava->activity_id;
    state.document.telemetry_offset = entry.offset_seconds;
    set_telemetry_duration(state, entry.track.summary().duration_seconds.value_or(0.0));
    handlers::telemetry::load::rebuild_route_profile(state, entry.track);
}

void restore_ids(AppState& state, const project::ProjectTelemetryV2& v2) {
    auto& manager = state.document.track_manager;
    if (v2.active_track_id)
        if (auto id = telemetry::parse_uuid(*v2.active_track_id)) manager.active_track_id = id;
    if (v2.primary_track_id)
        if (auto id = telemetry::parse_uuid(*v2.primary_track_id); id && manager.find(*id)) manager.primary_track_id = id;
    if (v2.speed_source_track_id)
        if (auto id = telemetry::parse_uuid(*v2.speed_source_track_id)) manager.speed_source_track_id = id;
}

void restore_switchpoints(AppState& state, const project::ProjectTelemetryV2& v2) {
    std::vector<RiderSwitchPoint> points;
    for (const auto& p : v2.rider_switchpoints)
        if (auto id = telemetry::parse_uuid(p.track_id)) points.push_back({p.time, *id});
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    state.document.rider_switchpoints = std::move(points);
}

struct MissingCounts {
    std::size_t gradients = 0, ghost_tracks = 0, second_best = 0;
};

MissingCounts count_missing(const std::vector<strava_types::StravaSegment>& segments) {
    MissingCounts c;
    for (const auto& s : segments) {
        if (!s.gradient_profile) ++c.gradients;
        if (s.previous_pr_stats && !s.ghost_track) ++c.ghost_tracks;
        if (!s.second_best_time) ++c.second_best;
    }
    return c;
}

void request_enrichment(AppState& state, const ApplyServices& services) {
    const auto missing = count_missing(state.document.segments);
    if (missing.gradients + missing.second_best == 0 && missing.ghost_tracks == 0) return;
    if (!state.strava.connection.connected() || !services.enrich_segments) return;
    const auto sent =
        services.enrich_segments(state.document.segments, state.document.telemetry_source.strava_activity_id.value_or(0));
    if (!sent) {
        log::event(log::Level::Warn, kTarget, "[PROJECT LOAD] Failed to start segment enrichment",
                   {{"error", sent.error().message}});
        return;
    }
    // The results count the segments in the order they were sent: the list as it stands.
    for (std::size_t i = 0; i < state.document.segments.size(); ++i) state.document.segments[i].load_index = i;
    state.strava.loading = true;
    log::event(log::Level::Info, kTarget, "[PROJECT LOAD] Started async segment enrichment",
               {{"missing_gradients", missing.gradients},
                {"missing_ghost_tracks", missing.ghost_tracks},
                {"missing_second_best", missing.second_best}});
}

// The tracks as they were shown when saved, put over the merge the load repeated: each stored
// entry takes its edits back (the merged ride is the one entry the merge made, and takes its saved
// id too), in the saved order, with the saved ids. A ride shown beside the merged ride that the
// tracks before the merge lack (a project saved so by an older build) is read from its file and
// kept beside it; one that cannot be read stays in the project and the load says so.
void restore_merged_view(AppState& state, const project::ProjectMergedTracks& view,
                         const project::conversions::TrackLoadServices& services) {
    auto& entries = state.document.track_manager.entries;
    const auto& before = state.document.pre_merge_snapshot->entries;
    const auto made_by_merge = [&](const telemetry::TelemetryTrackId& id) {
        return std::none_of(before.begin(), before.end(), [&](const auto& e) { return e.id == id; });
    };
    const auto made = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return made_by_merge(e.id); });
    const bool one_made = made != entries.end() &&
                          std::count_if(entries.begin(), entries.end(), [&](const auto& e) { return made_by_merge(e.id); }) == 1;
    // The stored merged ride: the one stored entry the tracks before the merge do not name; among
    // several, the one named as the merge names its ride.
    std::optional<std::size_t> stored_merged;
    for (std::size_t i = 0; i < view.tracks.size(); ++i) {
        const auto id = telemetry::parse_uuid(view.tracks[i].id);
        if (!id || !made_by_merge(*id)) continue;
        if (!stored_merged || (one_made && view.tracks[i].name == made->name && view.tracks[*stored_merged].name != made->name))
            stored_merged = i;
    }
    std::vector<telemetry::TelemetryTrackEntry> ordered, beside;
    for (std::size_t i = 0; i < view.tracks.size(); ++i) {
        const auto& stored = view.tracks[i];
        const auto id = telemetry::parse_uuid(stored.id);
        if (!id) continue;
        auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == *id; });
        if (it == entries.end() && one_made && stored_merged == i)
            it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return made_by_merge(e.id); });
        std::optional<telemetry::TelemetryTrackEntry> read;
        if (it == entries.end()) {
            auto loaded = project::conversions::load_telemetry_tracks(stored, services);
            if (loaded) read = std::move(*loaded);
            if (!read) {
                log::event(log::Level::Warn, kTarget, "Telemetry track beside the merged ride could not be restored",
                           {{"track_id", stored.id}, {"name", stored.name}, {"source", project::source_tag(stored.source)}});
                auto kept = stored;
                kept.enabled = false;  // kept with the tracks before the merge, out of the merge made again
                state.document.project_carry_over.failed_tracks.push_back(std::move(kept));
                continue;
            }
        }
        auto entry = read ? std::move(*read) : std::move(*it);
        if (!read) entries.erase(it);
        if (state.editor.selected_telemetry_track == entry.id) state.editor.selected_telemetry_track = *id;
        entry.id = *id;
        entry.name = stored.name;
        entry.enabled = stored.enabled;
        entry.offset_seconds = stored.offset_seconds;
        entry.drift_correction = stored.drift_correction;
        entry.color = stored.color ? project::conversions::parse_color_text(*stored.color) : std::nullopt;
        entry.trim.reset();
        if (stored.trim) entry.trim = telemetry::TrackTrim{stored.trim->in_point, stored.trim->out_point};
        entry.rider_id.reset();
        if (stored.rider_id) entry.rider_id = telemetry::parse_uuid(*stored.rider_id);
        if (read) beside.push_back(entry);
        ordered.push_back(std::move(entry));
    }
    // Entries the view does not name (a track that failed to load when saved) keep their place after.
    for (auto& e : entries) ordered.push_back(std::move(e));
    entries = std::move(ordered);
    for (const auto& e : beside) app::edits::add_beside_merge(state.document, e);
    auto& manager = state.document.track_manager;
    const auto id_of = [](const std::optional<std::string>& text) { return text ? telemetry::parse_uuid(*text) : std::nullopt; };
    manager.active_track_id = id_of(view.active_track_id);
    manager.primary_track_id = id_of(view.primary_track_id);
    manager.speed_source_track_id = id_of(view.speed_source_track_id);
    if (const auto* primary = handlers::effective_primary_entry(state.document))
        state.document.telemetry_offset = primary->offset_seconds;
    handlers::telemetry::tracks::refresh_after_primary_change(state);
}

// What the admission step left out of a ride kept in the project, as the import says it.
std::string opened_with_warning(const std::string& name, const std::vector<std::string>& warnings) {
    std::string text = fmt::format("\u201c{}\u201d opened with a warning: ", name);
    for (std::size_t i = 0; i < warnings.size(); ++i) text += (i ? "; " : "") + warnings[i];
    return text + ".";
}

// None for a ride read from its file, whose reader said it when the file was imported.
std::optional<std::string> kept_in_part(const telemetry::TelemetryTrackEntry& entry) {
    if (std::holds_alternative<Source::File>(entry.source.kind) || entry.track.import_warnings.empty()) return std::nullopt;
    return opened_with_warning(entry.name, entry.track.import_warnings);
}

// Sub-steps 1 to 6: the multi-track form. True when a track was appended; what the window is
// told goes to `told`.
bool restore_multi_track(AppState& state, const project::ProjectTelemetryV2& v2,
                         const std::optional<strava::ProjectStrava>& strava, const ApplyServices& services, RideNotes& told) {
    std::vector<project::conversions::TrackLoad> loaded;
    if (services.restored_tracks && services.restored_tracks->size() == v2.tracks.size())
        loaded = std::move(*services.restored_tracks);
    else
        loaded = restore_stored_tracks(v2, services.track_services);
    bool appended = false;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        if (!loaded[i]) {
            const auto& stored = v2.tracks[i];
            log::event(log::Level::Warn, kTarget, "Telemetry track could not be restored; kept in the project",
                       {{"track_id", stored.id}, {"name", stored.name}, {"source", project::source_tag(stored.source)}});
            state.document.project_carry_over.failed_tracks.push_back(stored);
            if (!loaded[i].error().empty()) told.refused.push_back(std::move(loaded[i].error()));
            continue;
        }
        if (auto warning = kept_in_part(*loaded[i])) told.warned.push_back(std::move(*warning));
        state.document.track_manager.add_track(std::move(*loaded[i]));
        appended = true;
    }
    restore_ids(state, v2);
    // The current telemetry is the primary ride's, as the editor keeps it.
    if (!state.document.telemetry_track)
        if (const auto* primary = handlers::effective_primary_entry(state.document)) fill_slot_from_entry(state, *primary);
    for (const auto& [key, meta] : v2.rider_metadata)
        if (auto id = telemetry::parse_uuid(key)) state.document.rider_metadata[*id] = meta;
    restore_switchpoints(state, v2);

    if (v2.telemetry_auto_merged) {
        // The snapshot first: the merge keeps it, and the save writes the tracks as they were.
        state.document.pre_merge_snapshot = std::make_shared<const telemetry::TrackManager>(state.document.track_manager);
        state.document.tracks_merged = true;
        if (auto refused = handlers::telemetry::tracks::merge_enabled(state, false)) told.refused.push_back(std::move(*refused));
        if (v2.merged_tracks && state.document.tracks_merged)
            restore_merged_view(state, *v2.merged_tracks, services.track_services);
    } else {
        state.document.tracks_merged = false;
        state.document.pre_merge_snapshot.reset();
    }

    if (strava) {
        restore_segments(state, *strava);
        if (!state.document.telemetry_source.strava_activity_id)
            state.document.telemetry_source.strava_activity_id = strava->activity_id;
        request_enrichment(state, services);
    }
    return appended;
}

// The source's format text of a file by its extension; unknown extensions count as GPX.
std::string format_text(const Path& path) {
    using F = telemetry::TelemetryFileFormat;
    switch (project::paths::format_from_extension(path).value_or(F::Gpx)) {
        case F::Gpx: return "gpx";
        case F::Fit: return "fit";
        case F::RaceBoxCsv: return "csv";
        case F::Vbo: return "vbo";
        case F::Srt: return "srt";
        case F::Xlsx: return "xlsx";
    }
    return "gpx";
}

void add_managed(AppState& state, telemetry::TelemetryTrack track, Source source, double offset) {
    auto entry = telemetry::TelemetryTrackEntry::create(std::move(track), std::move(source));
    entry.offset_seconds = offset;
    state.document.track_manager.add_track(std::move(entry));
}

// Sub-step 7: the legacy single-track form; what the window is told goes to `told`.
void restore_legacy(AppState& state, const project::ProjectTelemetry& legacy, const std::optional<strava::ProjectStrava>& strava,
                    const ApplyServices& services, RideNotes& told) {
    std::optional<std::int64_t> activity_id;
    if (legacy.embedded_data && legacy.embedded_data->strava_activity_id)
        activity_id = legacy.embedded_data->strava_activity_id;
    else if (strava)
        activity_id = strava->activity_id;
    if (activity_id && state.strava.connection.connected()) {
        state.document.telemetry_source.strava_activity_id = activity_id;
        state.document.telemetry_offset = legacy.offset_seconds;
        if (services.load_activity) {
            if (const auto sent = services.load_activity(*activity_id)) {
                state.strava.loading = true;
                log::event(log::Level::Info, kTarget, "[PROJECT LOAD V1] Started async Strava data loading",
                           {{"activity_id", *activity_id}});
            } else {
                log::event(log::Level::Warn, kTarget, "[PROJECT LOAD V1] Failed to start Strava loading, will use embedded data",
                           {{"error", sent.error().message}, {"activity_id", *activity_id}});
            }
        }
    }

    if (legacy.embedded_data) {
        const auto& data = *legacy.embedded_data;
        // Held to what a recording can hold, as every ride kept in a project is.
        auto admitted = telemetry::admit_track(data.to_track(), data.name.empty() ? "The ride" : data.name);
        if (!admitted) {
            log::event(log::Level::Error, kTarget, "Stored ride refused",
                       {{"name", data.name}, {"error", admitted.error().message}});
            told.refused.push_back(std::move(admitted.error().message));
            return;
        }
        auto track = std::move(*admitted);
        if (!track.import_warnings.empty())
            told.warned.push_back(opened_with_warning(data.name.empty() ? "The ride" : data.name, track.import_warnings));
        state.document.telemetry_source.display_name = data.name;
        set_telemetry_duration(state, track.summary().duration_seconds.value_or(0.0));
        handlers::telemetry::load::rebuild_route_profile(state, track);
        state.document.telemetry_track = track;
        state.document.telemetry_source.strava_activity_id = data.strava_activity_id;
        state.document.telemetry_offset = legacy.offset_seconds;
        if (data.strava_activity_id)
            add_managed(state, std::move(track), Source{Source::Strava{*data.strava_activity_id, data.name}},
                        legacy.offset_seconds);
        if (strava) restore_segments(state, *strava);
        return;
    }

    if (!legacy.file_path || !is_plain_file(*legacy.file_path) || !services.track_services.parse_file) return;
    auto parsed = services.track_services.parse_file(*legacy.file_path);
    if (!parsed) return;
    const auto name = legacy.file_path->filename();
    state.document.telemetry_source.display_name = name.empty() ? std::string("Unknown") : file_name_text(name);
    set_telemetry_duration(state, parsed->duration_seconds().value_or(0.0));
    handlers::telemetry::load::rebuild_route_profile(state, *parsed);
    state.document.telemetry_source.file_path = legacy.file_path;
    state.document.telemetry_track = *parsed;
    state.document.telemetry_offset = legacy.offset_seconds;
    add_managed(state, std::move(*parsed), Source{Source::File{legacy.file_path->string(), format_text(*legacy.file_path)}},
                legacy.offset_seconds);
}

// Sub-step 8: without any track, the first clip with embedded GPS gives the telemetry.
void restore_from_embedded_gps(AppState& state) {
    if (!state.document.track_manager.entries.empty() || state.document.timeline.clips.empty() ||
        state.document.embedded_gps_tracks.empty())
        return;
    for (const auto& clip : state.document.timeline.clips) {
        const auto it = state.document.embedded_gps_tracks.find(clip.id);
        if (it == state.document.embedded_gps_tracks.end()) continue;
        const bool dji =
            video::embedded_gps::detect_embedded_source(clip.path.string()) == telemetry::EmbeddedTelemetrySource::DjiSrt;
        auto entry = telemetry::TelemetryTrackEntry::create(
            it->second, Source{Source::EmbeddedVideo{clip.path.string(), dji ? "dji_srt" : "unknown"}});
        entry.name = dji ? "DJI embedded telemetry" : "Embedded telemetry";
        entry.offset_seconds = telemetry::add_leading_gap(entry.track, clip.timeline_start);
        log::event(log::Level::Info, kTarget, "telemetry taken from a clip's embedded GPS",
                   {{"filename", clip.filename}, {"clip_id", clip.id}, {"offset_seconds", entry.offset_seconds}});
        embedded_telemetry::install_embedded_track(state, std::move(entry));
        return;
    }
}

}  // namespace

std::vector<project::conversions::TrackLoad> restore_stored_tracks(const project::ProjectTelemetryV2& v2,
                                                                   const project::conversions::TrackLoadServices& services) {
    // Rebuilding a track is independent of the others and the bulk of opening a large project.
    // Each is printed and summed up on its thread too: the profiles' and the timeline rows' first
    // look-ups find those kept.
    std::vector<project::conversions::TrackLoad> loaded(v2.tracks.size());
    parallel_for_index(v2.tracks.size(), [&](std::size_t i) {
        loaded[i] = project::conversions::load_telemetry_tracks(v2.tracks[i], services);
        if (!loaded[i]) return;
        (void)handlers::track_fingerprint(loaded[i]->track);
        (void)loaded[i]->track.summary();
    });
    return loaded;
}

void restore_segments(AppState& state, const strava::ProjectStrava& section) {
    state.document.segments.clear();
    for (const auto& stored : section.segments) state.document.segments.push_back(strava_types::segment_from_project(stored));
    state.active_segment_indices.clear();
    state.document.project_carry_over.strava_athlete = section.athlete;
}

RideNotes restore_telemetry(AppState& state, const project::Project& project, const ApplyServices& services) {
    const std::optional<strava::ProjectStrava>& strava = project.strava;
    // The athlete stays with the project whatever form its telemetry takes.
    if (strava) state.document.project_carry_over.strava_athlete = strava->athlete;
    RideNotes told;
    bool appended = false;
    if (project.telemetry_v2 && !project.telemetry_v2->tracks.empty())
        appended = restore_multi_track(state, *project.telemetry_v2, strava, services, told);
    if (!appended && project.telemetry) restore_legacy(state, *project.telemetry, strava, services, told);
    restore_from_embedded_gps(state);
    return told;
}

}  // namespace corvanta::app::project_io::steps
