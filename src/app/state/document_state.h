#pragma once
// The project as the editor holds it: the timeline and its clips' records, the telemetry tracks and
// their source, trim and riders, the Strava segments, the Kelvo lists, the animation tracks and what
// a load keeps to write back. A save writes these (with the overlay layout and its styles, which the
// overlay canvas holds); undo restores most of them.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/message/payload_types.h"
#include "app/segment_list/strava_segment.h"
#include "app/steps/project_state.h"
#include "compositor/overlay_records/kelvo_lists.h"
#include "project/animation_tracks.h"
#include "project/project.h"
#include "telemetry/track.h"
#include "telemetry/track_manager.h"
#include "timeline/sync_confidence.h"
#include "timeline/timeline.h"

namespace corvanta::app {

struct DocumentState {
    timeline::Timeline timeline;  // clips and clip groups
    std::optional<timeline::ClipId> active_clip;
    telemetry::TrackManager track_manager;
    std::optional<telemetry::TelemetryTrack> telemetry_track;  // the primary track of older projects
    double telemetry_offset = 0.0;
    std::vector<strava_types::StravaSegment> segments;
    bool segments_collapsed = false;
    std::optional<SportType> project_sport_type;
    bool tracks_merged = false;
    // Clips of the loaded project whose files could not be opened; written back on save.
    std::vector<project::ProjectClip> kept_missing_clips;
    std::map<timeline::ClipId, project_io::ClipMetadata> clip_metadata;
    std::map<timeline::ClipId, timeline::SyncConfidence> clip_sync_status;  // of each clip's latest sync
    std::map<timeline::ClipId, telemetry::TelemetryTrack> embedded_gps_tracks;
    // The current single-track telemetry is telemetry_track with telemetry_offset; this is where
    // it came from.
    project_io::TelemetrySource telemetry_source;
    // The tracks as they were before the automatic merge (tracks_merged); shared with undo steps.
    std::shared_ptr<const telemetry::TrackManager> pre_merge_snapshot;
    std::map<telemetry::RiderId, project::RiderMetadata> rider_metadata;
    std::vector<project_io::RiderSwitchPoint> rider_switchpoints;
    double telemetry_duration = 0.0;
    project_io::TelemetryTrim telemetry_trim;
    project::SegmentFilter segment_filter = project::SegmentFilter::All;
    project::overlay::KelvoOverlayList kelvo_overlays;
    project::overlay::KelvoClipList kelvo_timeline_clips;
    project::AnimationTrackStore animation_tracks;
    project_io::ProjectCarryOver project_carry_over;
    std::optional<std::string> primary_telemetry_name;
    std::optional<std::filesystem::path> primary_telemetry_file;
};

}  // namespace corvanta::app
