#pragma once
// Display copies of what the timeline shows, the clip multi-selection and the context-menu
// entries. The widget only reads these; the application rebuilds them through the setters.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "compositor/drawing/geometry.h"
#include "telemetry/track.h"
#include "telemetry/track_id.h"
#include "timeline/camera_lane_rows.h"
#include "timeline/clip.h"
#include "timeline/sync_confidence.h"
#include "timeline/timeline.h"

namespace corvanta::ui::timeline {

using corvanta::timeline::ClipGroup;
using corvanta::timeline::ClipId;
using corvanta::timeline::ShotKey;
using corvanta::timeline::ShotPresetKind;
using corvanta::timeline::camera::CameraClipRow;
using corvanta::timeline::camera::CameraKeyRow;
using corvanta::timeline::camera::CameraShotRow;
using corvanta::timeline::camera::ShotRef;
using Rgba = compositor::drawing::Rgba;
using TrackId = telemetry::TelemetryTrackId;

struct TimelineClipRow {
    std::string name;
    ClipId id = 0;
    double timeline_start = 0;
    double duration = 0;
    double gap_before = 0;
    std::optional<TrackId> telemetry_sync_track_id;
    std::optional<corvanta::timeline::SyncConfidence> sync_confidence;
    bool operator==(const TimelineClipRow&) const = default;
};

// One video row item per clip, in order; the confidence comes from `confidence` when given.
[[nodiscard]] std::vector<TimelineClipRow> video_clip_rows(
    const std::vector<corvanta::timeline::Clip>& clips,
    const std::map<ClipId, corvanta::timeline::SyncConfidence>* confidence = nullptr);

struct DriftSpan {
    double start = 0, end = 0;  // timeline seconds
    double amount = 0;          // seconds
};

struct TelemetryTrackRow {
    std::optional<DriftSpan> drift;
    std::shared_ptr<const telemetry::TelemetryTrack> track;  // shared: rows are rebuilt often
    TrackId id;
    double duration = 0;
    double offset = 0;  // timeline start
    Rgba colour{1, 1, 1, 1};
    double trim_start = 0, trim_end = 0;  // seconds from the track start
    bool enabled = true;
    bool selected = false;
    std::string name;
    std::optional<telemetry::TrackSummary> summary;  // filled from the track when left empty
};

struct SegmentRow {
    std::string name;
    double start = 0, end = 0;
    bool visible = true;
    bool is_pr = false;
    bool is_kom = false;
    bool has_kom_rank = false;
    bool enabled = true;
    bool track_enabled = true;
    std::uint8_t climb_category = 0;
    bool operator==(const SegmentRow&) const = default;
};

enum class OverlayBarCategory : std::uint8_t { Speed, HR, Power, Cadence, Elev, Grade, Graph, Map, Zones, Clock, Anim, Other };

struct OverlayBarRow {
    std::string name;
    std::uint64_t element = 0;  // index into the layout's elements
    double start = 0, end = 0;
    float fade_in = 0, fade_out = 0;
    bool selected = false;
    OverlayBarCategory category = OverlayBarCategory::Other;
    bool operator==(const OverlayBarRow&) const = default;
};

struct AnimationClipRow {
    std::string name;
    std::uint64_t id = 0;
    double start = 0, end = 0;
    float fade_in = 0, fade_out = 0;
    bool selected = false;
    bool operator==(const AnimationClipRow&) const = default;
};

struct AnimationTrackRow {
    std::string name;
    std::vector<AnimationClipRow> clips;
    std::uint64_t id = 0;
    Rgba colour{0.8f, 0.3f, 0.8f, 1};
    bool locked = false;  // clicks select, drags do nothing
    bool operator==(const AnimationTrackRow&) const = default;
};

struct SwitchpointMarker {
    double time = 0;
    Rgba colour{1, 1, 1, 1};
};

struct PendingShotPreview {
    std::string name;
    std::vector<ShotRef> replaced;
    double t0 = 0, t1 = 0, t2 = 0, t3 = 0;
    friend bool operator==(const PendingShotPreview&, const PendingShotPreview&) = default;
};

struct AnimationDropPreview {
    bool into_existing = false;
    std::uint64_t track_id = 0;
    std::optional<double> time;
    std::string name;
};

// The selected clips, in the order they were selected (so grouping them is stable). The anchor
// is where a range selection extends from; it is always a member.
struct ClipSelection {
    std::optional<ClipId> anchor;
    std::vector<ClipId> clips;

    [[nodiscard]] bool contains(ClipId id) const;
    void toggle(ClipId id);
    // Adds every clip from the anchor to `id` in `order`; without an anchor `id` alone.
    void extend_to(ClipId id, const std::vector<ClipId>& order);
    void clear();
};

}  // namespace corvanta::ui::timeline
