/*
 * Turns stored telemetry into live track entries on load and back into stored form on save. On
 * load each stored track is rebuilt from its file, its embedded points or its video, and whatever
 * fails is set aside unchanged. On save the manager's entries are converted in list order and the
 * set-aside tracks are appended, so a missing file does not cost the user the track. File tracks
 * are stored by path only, while all other sources carry their points inside the project. Reading
 * files and videos goes through replaceable service functions, so the rebuilding logic does not
 * depend on how samples are obtained.
 */
#include "project/conversions.h"

#include <algorithm>
#include <array>
#include <variant>

#include "core/json/date_time.h"
#include "core/log.h"
#include "core/numeric.h"
#include "core/text_helpers.h"
#include "project/stored_point_read.h"
#include "telemetry/admission.h"
#include "telemetry/importers/parse_telemetry_file.h"

namespace corvanta::project {

using telemetry::DroneTelemetry;
using telemetry::MotorsportTelemetry;
using telemetry::TelemetryPoint;
using telemetry::TelemetryTrack;

// Counterpart of to_point: a field added to one must be added to the other, or it is lost over a
// save and load. The time becomes RFC 3339 text, and a point without a time leaves the text unset.
StoredTelemetryPoint StoredTelemetryPoint::from_point(const TelemetryPoint& p) {
    StoredTelemetryPoint s;
    if (p.timestamp) s.timestamp = json::format_rfc3339(*p.timestamp, json::TimeForm::UtcOffset);
    s.lat = p.latitude;
    s.lon = p.longitude;
    s.ele = p.elevation_m;
    s.speed = p.speed_mps;
    s.heading = p.heading_deg;
    s.vertical_speed = p.vertical_speed_mps;
    s.hr = p.heart_rate_bpm;
    s.cad = p.cadence_rpm;
    s.power = p.power_w;
    s.temp = p.temperature_c;
    s.dist = p.distance_m;
    s.dist_home = p.distance_home_m;
    s.grade = p.gradient_pct;
    if (p.drone) {
        const DroneTelemetry& d = *p.drone;
        // Filled by position, not by name, so the order here must follow the member order of the
        // stored struct; swapping two values would compile and silently mix up channels.
        s.drone = StoredDroneTelemetry{d.horizontal_speed,     d.aircraft_pitch,         d.aircraft_roll,
                                       d.aircraft_yaw,         d.gimbal_pitch,           d.gimbal_roll,
                                       d.gimbal_yaw,           d.aircraft_forward_speed, d.aircraft_lateral_speed,
                                       d.camera_forward_speed, d.camera_lateral_speed};
    }
    if (p.motorsport) {
        const MotorsportTelemetry& m = *p.motorsport;
        s.motorsport = StoredMotorsportTelemetry{m.lap_number, m.g_force_lateral, m.g_force_longitudinal, m.lean_angle, m.gyro_x,
                                                 m.gyro_y,     m.gyro_z};
    }
    return s;
}

TelemetryPoint StoredTelemetryPoint::to_point() const {
    TelemetryPoint p;
    if (timestamp) {
        // The text is turned back into a time by the shared stored-point reader rather than parsed
        // here.
        p.timestamp = stored_time(*timestamp);
    }
    p.latitude = lat;
    p.longitude = lon;
    p.elevation_m = ele;
    p.speed_mps = speed;
    p.heading_deg = heading;
    p.vertical_speed_mps = vertical_speed;
    p.heart_rate_bpm = hr;
    p.cadence_rpm = cad;
    p.power_w = power;
    p.temperature_c = temp;
    p.distance_m = dist;
    p.distance_home_m = dist_home;
    p.gradient_pct = grade;
    if (drone) {
        const StoredDroneTelemetry& d = *drone;
        p.drone =
            DroneTelemetry{d.horizontal_speed,       d.aircraft_pitch,       d.aircraft_roll,       d.aircraft_yaw,
                           d.gimbal_pitch,           d.gimbal_roll,          d.gimbal_yaw,          d.aircraft_forward_speed,
                           d.aircraft_lateral_speed, d.camera_forward_speed, d.camera_lateral_speed};
    }
    if (motorsport) {
        const StoredMotorsportTelemetry& m = *motorsport;
        p.motorsport = MotorsportTelemetry{m.lap_number, m.g_force_lateral, m.g_force_longitudinal, m.lean_angle, m.gyro_x,
                                           m.gyro_y,     m.gyro_z};
    }
    return p;
}

// Start, end and total distance come from the first and last points, so the points must already be
// in time order with running distances. With no points these three keep their defaults.
TelemetryTrack EmbeddedTelemetry::to_track() const {
    // The points are as from_points leaves them: only the ends are read.
    TelemetryTrack track;
    if (!points.empty()) {
        track.start_time = points.front().timestamp;
        track.end_time = points.back().timestamp;
        track.total_distance_m = points.back().distance_m;
    }
    track.points = points;
    if (recording_start) {
        // A start text that does not parse is passed over and the track loads without a recording
        // start.
        if (auto t = json::parse_rfc3339(*recording_start)) track.recording_start = *t;
    }
    return track;
}

}  // namespace corvanta::project

namespace corvanta::project::conversions {
namespace {

constexpr std::string_view kTarget = "corvanta::project::conversions";

// Format texts of a file source by number, and of an embedded-video source.
constexpr std::array<std::string_view, 6> kFileFormats = {"gpx", "fit", "csv", "vbo", "srt", "xlsx"};
// The order matters: video_format_number returns these positions, and load_telemetry_tracks
// compares against 2 for "unknown".
constexpr std::array<std::string_view, 3> kVideoFormats = {"gopro_gpmf", "dji_srt", "unknown"};

// The search starts at 1 because position 0 is also the fallback, so "fit" gives 1 while "gpx" and
// an unlisted text both give 0. The number only picks the text written back; the file reader is
// handed the path alone.
std::size_t file_format_number(std::string_view text) {
    for (std::size_t i = 1; i < kFileFormats.size(); ++i) {
        if (kFileFormats[i] == text) return i;
    }
    return 0;  // gpx, and every text not known
}

std::size_t video_format_number(std::string_view text) {
    if (text == kVideoFormats[0]) return 0;
    if (text == kVideoFormats[1]) return 1;
    return 2;
}

}  // namespace

std::string color_text(const telemetry::TrackColor& c) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "#";
    for (float v : {c.r, c.g, c.b}) {
        // Scaled in double and clamped before the cast, so a component outside 0 to 1 still gives
        // one byte: 0.5 becomes 127.5, then 127, written "7F", and 1.2 becomes "FF".
        const auto byte = saturating_cast<std::uint8_t>(clamp_to(static_cast<double>(v) * 255.0, 0.0, 255.0));
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 0x0F]);
    }
    return out;
}

std::optional<telemetry::TrackColor> parse_color_text(std::string_view text) {
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // Short forms such as "#FFF" are refused. Exactly six characters also keeps the index 2 * i +
    // 1 below within the text, its highest value being 5.
    if (text.size() != 6) return std::nullopt;
    std::array<float, 3> rgb{};
    for (std::size_t i = 0; i < 3; ++i) {
        const int hi = hex_digit(text[2 * i]);
        const int lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The high digit counts sixteens: "80" gives 8 * 16 + 0 = 128, or about 0.502.
        rgb[i] = static_cast<float>(hi * 16 + lo) / 255.0F;
    }
    return telemetry::TrackColor{rgb[0], rgb[1], rgb[2], 1.0F};
}

TrackLoadServices TrackLoadServices::defaults() {
    TrackLoadServices s;
    s.parse_file = [](const std::filesystem::path& p) { return telemetry::parse_telemetry_file(p); };
    // Reports no GPS for every video, so with the defaults an embedded-video track loads only if
    // its points are stored in the project.
    s.extract_embedded_gps = [](const std::filesystem::path&) { return std::optional<EmbeddedGps>{}; };
    return s;
}

// Works in two stages: first the samples are obtained by source kind, then the stored settings are
// laid over the entry. An early return hands back the reason text, and an empty one means there is
// nothing more to tell.
TrackLoad load_telemetry_tracks(const ProjectTelemetryTrack& stored, const TrackLoadServices& services) {
    using Source = ProjectTelemetryTrackSource;
    telemetry::TelemetryTrackEntry entry;
    entry.source = stored.source;
    const auto nothing = [] { return tl::unexpected(std::string()); };

    if (const auto* file = std::get_if<Source::File>(&stored.source.kind)) {
        // The reader's track has passed the admission step, named by its file.
        auto imported = services.parse_file ? services.parse_file(file->path)
                                            : telemetry::import_fail(telemetry::TelemetryImportError::no_data_found());
        if (!imported) {
            log::event(log::Level::Error, kTarget, "Failed to load telemetry file",
                       {{"path", file->path}, {"error", imported.error().display()}});
            // A reader's own sentence names what is wrong in the file; the others say only that
            // it could not be read, which the notice says already.
            if (imported.error().kind != telemetry::TelemetryImportError::Kind::ParseError) return nothing();
            return tl::unexpected(telemetry::import_error_message(imported.error()));
        }
        entry.track = std::move(*imported);
        entry.source.kind = Source::File{file->path, std::string(kFileFormats[file_format_number(file->format)])};
    } else {
        if (const auto* video = std::get_if<Source::EmbeddedVideo>(&stored.source.kind)) {
            const std::size_t stored_format = video_format_number(video->format);
            std::size_t format = stored_format;
            if (stored.embedded_data) {
                // Stored points win over the video, which is then not opened at all, so the track
                // loads even if the video has moved.
                entry.track = stored.embedded_data->to_track();
            } else {
                auto gps = services.extract_embedded_gps ? services.extract_embedded_gps(video->path) : std::nullopt;
                if (!gps) return nothing();
                // Must come before the points are used: a refusal arrives as a filled result whose
                // reason is meant for the user, unlike the empty result above.
                if (gps->refused) return tl::unexpected(std::move(*gps->refused));
                entry.track = TelemetryTrack::from_points(std::move(gps->points));
                entry.track.gaps = std::move(gps->gaps);
                // from_points is given only the points, so the gaps are set afterwards and the
                // motion integrated again with them in place.
                if (!entry.track.gaps.empty()) entry.track.integrate_motion();
                // Only an "unknown" format is replaced by what the extraction found; a stored
                // "gopro_gpmf" or "dji_srt" stays as it was.
                if (stored_format == 2) format = gps->source == EmbeddedGps::Source::GoproGpmf ? 0 : 1;
            }
            entry.source.kind = Source::EmbeddedVideo{video->path, std::string(kVideoFormats[format])};
        } else {
            // Strava and DJI metadata tracks live only in the project.
            if (!stored.embedded_data) return nothing();
            entry.track = stored.embedded_data->to_track();
        }
        // A ride kept in the project is held to what a recording can hold, as it was when it came in.
        auto admitted = telemetry::admit_track(std::move(entry.track), stored.name);
        if (!admitted) {
            log::event(log::Level::Error, kTarget, "Stored ride refused",
                       {{"track_id", stored.id}, {"name", stored.name}, {"error", admitted.error().message}});
            return tl::unexpected(std::move(admitted.error().message));
        }
        entry.track = std::move(*admitted);
    }

    // An id that does not parse is replaced by a fresh random one, so the entry has an id either
    // way.
    entry.id = parse_uuid(stored.id).value_or(telemetry::Uuid::new_v4());
    // Runs after the samples are in place, since loading replaces the whole track; a sport named
    // in the project overrides the one the file gave, and an unset one leaves it alone.
    if (stored.sport_type) entry.track.sport = stored.sport_type;
    if (stored.color) entry.color = parse_color_text(*stored.color);
    // Derived from the samples only when the project stores none, so stored capabilities survive a
    // reload.
    entry.capabilities =
        stored.capabilities ? *stored.capabilities : telemetry::TelemetryTrackCapabilities::from_track(entry.track);
    if (stored.rider_id) entry.rider_id = parse_uuid(*stored.rider_id);
    entry.name = stored.name;
    entry.enabled = stored.enabled;
    entry.offset_seconds = stored.offset_seconds;
    entry.drift_correction = stored.drift_correction;
    if (stored.trim) entry.trim = telemetry::TrackTrim{stored.trim->in_point, stored.trim->out_point};
    return entry;
}

// One failing track does not stop the rest. Each stored track ends up in exactly one of the two
// lists, and both must reach the next save for the section to stay complete.
RestoredTracks restore_telemetry_tracks(const ProjectTelemetryV2& section, const TrackLoadServices& services) {
    RestoredTracks out;
    for (const auto& stored : section.tracks) {
        if (auto entry = load_telemetry_tracks(stored, services)) {
            out.entries.push_back(std::move(*entry));
        } else {
            log::event(log::Level::Warn, kTarget, "Telemetry track could not be restored; kept in the project",
                       {{"track_id", stored.id}, {"name", stored.name}, {"source", source_tag(stored.source)}});
            out.kept.push_back(stored);
        }
    }
    return out;
}

ProjectTelemetryTrack project_track_from_entry(const telemetry::TelemetryTrackEntry& entry, std::size_t position) {
    using Source = ProjectTelemetryTrackSource;
    ProjectTelemetryTrack t;
    t.id = entry.id.to_string();
    t.name = entry.name;
    t.enabled = entry.enabled;
    // Saturates at the byte's limit: position 3 gives 3, but position 300 gives 255, so later
    // tracks share a priority.
    t.priority = saturating_cast<std::uint8_t>(static_cast<double>(position));
    t.offset_seconds = entry.offset_seconds;
    t.drift_correction = entry.drift_correction;
    if (entry.trim) t.trim = TelemetryTrim{entry.trim->start, entry.trim->end};
    if (entry.color) t.color = color_text(*entry.color);
    t.source = entry.source;
    // File tracks are read again from their path on the next load, so their points are not copied
    // into the project. For the other kinds this copy is what load_telemetry_tracks turns to
    // first.
    if (!std::holds_alternative<Source::File>(entry.source.kind)) {
        EmbeddedTelemetry data;
        data.name = entry.name;
        if (const auto* strava = std::get_if<Source::Strava>(&entry.source.kind)) {
            data.strava_activity_id = strava->activity_id;
        }
        if (entry.track.recording_start) {
            data.recording_start = json::format_rfc3339(*entry.track.recording_start, json::TimeForm::UtcOffset);
        }
        data.points = entry.track.points;
        t.embedded_data = std::move(data);
    }
    t.sport_type = entry.track.sport;
    t.capabilities = entry.capabilities;
    if (entry.rider_id) t.rider_id = entry.rider_id->to_string();
    return t;
}

std::optional<ProjectTelemetryV2> build_telemetry_v2(const telemetry::TrackManager& manager,
                                                     const std::map<telemetry::RiderId, RiderMetadata>& riders,
                                                     std::span<const ProjectTelemetryTrack> kept) {
    // Beyond this line at least one track exists, which the use of front() for the primary track
    // relies on.
    if (manager.entries.empty() && kept.empty()) return std::nullopt;
    ProjectTelemetryV2 v2;
    v2.tracks.reserve(manager.entries.size() + kept.size());
    for (std::size_t i = 0; i < manager.entries.size(); ++i) {
        v2.tracks.push_back(project_track_from_entry(manager.entries[i], i));
    }
    v2.tracks.insert(v2.tracks.end(), kept.begin(), kept.end());

    // An active track that could not be loaded stays the active one.
    const bool active_kept = manager.active_track_id && std::any_of(kept.begin(), kept.end(), [&](const auto& k) {
                                 // Ids are compared parsed, so differences in spelling do not
                                 // matter. The check above that an active id is set keeps an
                                 // unparsable kept id from matching an unset one.
                                 return telemetry::parse_uuid(k.id) == manager.active_track_id;
                             });
    if (active_kept)
        v2.active_track_id = manager.active_track_id->to_string();
    else if (const auto* active = manager.active_entry())
        v2.active_track_id = active->id.to_string();
    if (manager.primary_track_id && manager.find(*manager.primary_track_id)) {
        v2.primary_track_id = manager.primary_track_id->to_string();
    } else {
        // The manager's first entry, or the first kept track when the manager has none, because
        // kept tracks are appended last.
        v2.primary_track_id = v2.tracks.front().id;
    }
    if (manager.speed_source_track_id) v2.speed_source_track_id = manager.speed_source_track_id->to_string();
    v2.telemetry_auto_merged = false;
    for (const auto& [id, meta] : riders) v2.rider_metadata[id.to_string()] = meta;
    return v2;
}

// Positional again: the values must follow the member order of ProjectClipGroup.
ProjectClipGroup clip_group_to_project(const ::corvanta::timeline::ClipGroup& group) {
    return ProjectClipGroup{group.id, group.name, group.color, group.telemetry_offset_seconds, group.clip_ids};
}

}  // namespace corvanta::project::conversions
