#pragma once
// The telemetry recordings of a project placed on the timeline, and the question asked for
// every preview and export frame: what are the telemetry values at this timeline time?
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "telemetry/capabilities.h"
#include "telemetry/track.h"
#include "telemetry/track_id.h"
#include "telemetry/track_source.h"

namespace corvanta::telemetry {

// Linear clock-drift ramp: 0 up to start_timeline_seconds, growing to end_adjustment_seconds at
// end_timeline_seconds, constant afterwards.
struct TelemetryDriftCorrection {
    double start_timeline_seconds = 0.0;
    double end_timeline_seconds = 0.0;
    double end_adjustment_seconds = 0.0;

    [[nodiscard]] double drift_at(double timeline_seconds) const;

    bool operator==(const TelemetryDriftCorrection&) const = default;
};

// Red, green, blue, alpha in 0..1.
struct TrackColor {
    float r = 0.0F;
    float g = 0.0F;
    float b = 0.0F;
    float a = 1.0F;
    bool operator==(const TrackColor&) const = default;
};

// The part of a track kept on the timeline, in seconds from the track's start.
struct TrackTrim {
    double start = 0.0;
    double end = 0.0;
    bool operator==(const TrackTrim&) const = default;
};

struct TelemetryTrackEntry {
    TelemetryTrack track;
    std::optional<TelemetryDriftCorrection> drift_correction;
    std::string name;
    ProjectTelemetryTrackSource source;
    TelemetryTrackId id;
    double offset_seconds = 0.0;  // timeline position of the track's time zero
    std::optional<TrackColor> color;
    TelemetryTrackCapabilities capabilities;
    bool enabled = true;  // takes part in filling other tracks' channels
    std::optional<RiderId> rider_id;
    std::optional<TrackTrim> trim;  // none: the whole track

    // A new entry: capabilities from the track, the source's display name, a fresh random id,
    // offset 0, no drift, no colour, enabled, no rider.
    [[nodiscard]] static TelemetryTrackEntry create(TelemetryTrack track, ProjectTelemetryTrackSource source);

    // Timeline time -> seconds after the track's start (the argument of TelemetryTrack::sample_at).
    [[nodiscard]] double track_time(double timeline_seconds) const;
    [[nodiscard]] std::optional<TelemetryPoint> sample_at_timeline(double timeline_seconds) const {
        return track.sample_at(track_time(timeline_seconds));
    }
    [[nodiscard]] std::optional<double> heading_at(double timeline_seconds, double window_seconds) const;
    // Whether the timeline time falls inside the recording, with half a second of slack.
    [[nodiscard]] bool covers_time(double timeline_seconds) const;
};

// The active track's whole track, either borrowed from the manager or rebuilt with the speed
// source's speeds.
class SpeedOverrideTrack {
public:
    [[nodiscard]] static SpeedOverrideTrack borrow(const TelemetryTrack& track) {
        SpeedOverrideTrack t;
        t.borrowed_ = &track;
        return t;
    }
    [[nodiscard]] static SpeedOverrideTrack own(TelemetryTrack track) {
        SpeedOverrideTrack t;
        t.owned_ = std::move(track);
        return t;
    }

    [[nodiscard]] const TelemetryTrack& get() const { return borrowed_ ? *borrowed_ : *owned_; }
    [[nodiscard]] bool is_borrowed() const { return borrowed_ != nullptr; }

private:
    SpeedOverrideTrack() = default;
    const TelemetryTrack* borrowed_ = nullptr;
    std::optional<TelemetryTrack> owned_;
};

struct TrackManager {
    std::vector<TelemetryTrackEntry> entries;  // in the order they were added
    // Each may name an entry that no longer exists; every reader falls back as documented.
    std::optional<TelemetryTrackId> active_track_id;
    std::optional<TelemetryTrackId> primary_track_id;
    std::optional<TelemetryTrackId> speed_source_track_id;

    // Appends; the first entry becomes both the active and the primary track.
    TelemetryTrackId add_track(TelemetryTrackEntry entry);
    void clear();
    // Unknown id: nothing changes and the stored active id is returned. Otherwise stores the new
    // id and returns the previously effective active id.
    std::optional<TelemetryTrackId> set_active_track_id(std::optional<TelemetryTrackId> id);

    [[nodiscard]] const TelemetryTrackEntry* find(const TelemetryTrackId& id) const;
    // The entry named by active_track_id when found, else the first entry.
    [[nodiscard]] const TelemetryTrackEntry* active_entry() const;

    // Entries eligible as speed source, in list order.
    [[nodiscard]] std::vector<const TelemetryTrackEntry*> speed_source_candidates() const;
    // The speed source in force: the chosen one when eligible, else the first eligible track with a
    // wheel speed sensor, else the active track. Absent only without entries.
    [[nodiscard]] std::optional<TelemetryTrackId> resolved_speed_source_track_id() const;

    // Replaces the sample's speed (and motion distance) by the speed source's at that time.
    void apply_speed_override(TelemetryPoint& sample, const TelemetryTrackId& base_track_id, double timeline_seconds) const;

    // The active track's sample at the timeline time, completed from the other enabled tracks of
    // the same rider, with the speed source's speed. No allocation.
    [[nodiscard]] std::optional<TelemetryPoint> merged_point_at(double timeline_seconds) const;
    // One track sampled at its own (clip-derived) time, completed from the others at the playhead.
    [[nodiscard]] std::optional<TelemetryPoint> merged_point_for_track(const TelemetryTrackId& track_id,
                                                                       double track_timeline_seconds,
                                                                       double timeline_seconds) const;

    [[nodiscard]] std::optional<SpeedOverrideTrack> active_track_with_speed_override() const;

    [[nodiscard]] std::optional<double> combined_duration_seconds() const;
    // (start, end) timeline seconds spanned by the enabled tracks.
    [[nodiscard]] std::optional<std::pair<double, double>> time_range() const;

private:
    [[nodiscard]] bool speed_source_eligible(const TelemetryTrackEntry& e, const TelemetryTrackEntry& active) const;
};

}  // namespace corvanta::telemetry
