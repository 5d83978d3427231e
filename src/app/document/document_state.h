#pragma once
// The project as the editor holds it, one value: the timeline and its clips' records, the telemetry
// tracks and their source, trim and riders, the Strava segments, the Kelvo lists, the animation
// tracks, the segment theme, the In/Out range, the overlay settings (layout, styles, aspect, units,
// rider settings) and what a load keeps to write back. Handlers edit it; the preview canvas, the
// segment tracker, the timeline widget and the animation players show what is derived from it
// after every message (handlers/document_views.h). Undo takes back the timeline, the tracks, the
// overlay settings and DocumentUndone whole (document_copy.h).
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/segment_list/strava_segment.h"
#include "app/steps/project_state.h"
#include "compositor/layout/overlay_settings.h"
#include "compositor/overlay_records/kelvo_lists.h"
#include "compositor/style_records/segment_overlay_settings.h"
#include "project/animation_tracks.h"
#include "project/project.h"
#include "telemetry/sport_type.h"
#include "telemetry/track.h"
#include "telemetry/track_manager.h"
#include "timeline/sync_confidence.h"
#include "timeline/timeline.h"

namespace corvanta::app {

// What an undo takes back besides the timeline and the tracks.
struct DocumentUndone {
    std::optional<telemetry::TelemetryTrack> telemetry_track;  // the primary track of older projects
    double telemetry_offset = 0.0;
    std::vector<strava_types::StravaSegment> segments;
    std::optional<telemetry::SportType> project_sport_type;
    bool tracks_merged = false;
    // The tracks as they were before the automatic merge (tracks_merged); shared with undo steps.
    std::shared_ptr<const telemetry::TrackManager> pre_merge_snapshot;
    std::map<timeline::ClipId, timeline::SyncConfidence> clip_sync_status;  // of each clip's latest sync
    // The current single-track telemetry is telemetry_track with telemetry_offset; this is where
    // it came from.
    project_io::TelemetrySource telemetry_source;
    double telemetry_duration = 0.0;
    project_io::TelemetryTrim telemetry_trim;
    project::AnimationTrackStore animation_tracks;
    // The user's In/Out range on the timeline.
    double in_point = 0.0, out_point = 0.0;
    // The segment overlay's theme.
    compositor::segment_overlay::SegmentOverlayTheme segment_theme;
    std::optional<std::string> primary_telemetry_name;
    std::optional<std::filesystem::path> primary_telemetry_file;
};

// What an undo leaves as it is.
struct DocumentOutsideUndo {
    // Which clip the preview plays follows the playhead, not the history.
    std::optional<timeline::ClipId> active_clip;
    // Read from the clip files in the background: a read that finished after a step would be lost
    // by its undo, and a clip that a redo brings back needs them.
    std::map<timeline::ClipId, project_io::ClipMetadata> clip_metadata;
    std::map<timeline::ClipId, telemetry::TelemetryTrack> embedded_gps_tracks;
    // What a load read and a save writes back; no edit changes them.
    std::vector<project::ProjectClip> kept_missing_clips;  // clips whose files could not be opened
    project_io::ProjectCarryOver project_carry_over;
    // Edited without an undo step, so an undo of an earlier step must not take them back.
    std::map<telemetry::RiderId, project::RiderMetadata> rider_metadata;
    std::vector<project_io::RiderSwitchPoint> rider_switchpoints;
    bool segments_collapsed = false;
    project::SegmentFilter segment_filter = project::SegmentFilter::All;
    compositor::overlay_records::KelvoOverlayList kelvo_overlays;
    compositor::overlay_records::KelvoClipList kelvo_timeline_clips;
};

struct Document : DocumentUndone, DocumentOutsideUndo {
    timeline::Timeline timeline;  // clips and clip groups
    telemetry::TrackManager track_manager;
    compositor::layout::OverlaySettings overlay;
};

}  // namespace corvanta::app
