#pragma once
// Conversions between the stored telemetry records of a project and the track model: stored
// tracks rebuilt into managed entries on load, the manager written back on save, and the text
// forms of track ids, colours and clip groups.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project/telemetry_records.h"
#include "project/timeline_records.h"
#include "telemetry/importers/import_error.h"
#include "telemetry/track_id.h"
#include "telemetry/track_manager.h"
#include "timeline/timeline.h"

namespace corvanta::project::conversions {

using telemetry::parse_uuid;

// "#" and six upper-case hex digits; each component ×255, clamped, truncated.
[[nodiscard]] std::string color_text(const telemetry::TrackColor& c);
// Every leading "#" removed, then exactly six hex digits (either case); alpha 1.
[[nodiscard]] std::optional<telemetry::TrackColor> parse_color_text(std::string_view text);

// GPS found inside a video, and which kind of stream held it: as the admission step keeps it,
// with the gaps in its record, or none and why (`refused`, naming the file).
struct EmbeddedGps {
    enum class Source { GoproGpmf, DjiSrt };
    std::vector<telemetry::TelemetryPoint> points;
    Source source = Source::GoproGpmf;
    std::vector<std::size_t> gaps{};
    std::optional<std::string> refused{};
};

// What rebuilding a track needs from elsewhere. By default files go through the telemetry
// import entry point; nothing reads GPS from videos until the video code provides it.
struct TrackLoadServices {
    std::function<telemetry::ImportResult<telemetry::TelemetryTrack>(const std::filesystem::path&)> parse_file;
    std::function<std::optional<EmbeddedGps>(const std::filesystem::path&)> extract_embedded_gps;

    [[nodiscard]] static TrackLoadServices defaults();
};

// One stored track rebuilt as a managed entry, or why not as the window tells it: the reader's
// sentence for a file it cannot take, the admission step's for a ride no recording can be; empty
// where there is no more to say than that its samples cannot be had (the file cannot be read, the
// data it needs is not stored, the video holds no GPS). Every ride passes the admission step
// (telemetry/admission.h), named by the track's name; its warnings stay in its import warnings.
using TrackLoad = tl::expected<telemetry::TelemetryTrackEntry, std::string>;
[[nodiscard]] TrackLoad load_telemetry_tracks(const ProjectTelemetryTrack& stored,
                                              const TrackLoadServices& services = TrackLoadServices::defaults());

// Every stored track of the section, in order. Tracks that cannot be rebuilt are logged and kept
// unchanged, so that the next save writes them back (build_telemetry_v2's `kept`).
struct RestoredTracks {
    std::vector<telemetry::TelemetryTrackEntry> entries;
    std::vector<ProjectTelemetryTrack> kept;
};
[[nodiscard]] RestoredTracks restore_telemetry_tracks(const ProjectTelemetryV2& section,
                                                      const TrackLoadServices& services = TrackLoadServices::defaults());

// One managed entry in stored form; `position` is its place in the manager's list (its priority).
[[nodiscard]] ProjectTelemetryTrack project_track_from_entry(const telemetry::TelemetryTrackEntry& entry, std::size_t position);

// The manager's tracks, then the kept ones; nothing when there are none. The primary track is
// always named (the first track when the manager's is not one of them).
[[nodiscard]] std::optional<ProjectTelemetryV2> build_telemetry_v2(const telemetry::TrackManager& manager,
                                                                   const std::map<telemetry::RiderId, RiderMetadata>& riders = {},
                                                                   std::span<const ProjectTelemetryTrack> kept = {});

[[nodiscard]] ProjectClipGroup clip_group_to_project(const ::corvanta::timeline::ClipGroup& group);

}  // namespace corvanta::project::conversions
