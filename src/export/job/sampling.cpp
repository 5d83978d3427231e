/*
 * Maps a time on the export timeline to telemetry time and reads the sample there. The frame
 * functions pick the clip holding the time and pass it to clip_sample_at, which goes through the
 * clip's own mapping; without a clip or a mapping the merged sample at the unmapped time is used.
 * In the track formulas drift is added and the entry's offset subtracted. Nothing is stored
 * between calls.
 */
#include "export/job/sampling.h"

#include <algorithm>
#include <cmath>

namespace corvanta::export_::job::sampling {

namespace {

std::optional<telemetry::TelemetryPoint> single_track_sample(const ExportJob& job, double x) {
    if (!job.telemetry_track) return std::nullopt;
    return job.telemetry_track->sample_at(x - job.telemetry_offset);
}

Sample fallback_sample(const ExportJob& job, double x) {
    return {x, merged_sample_at(job, x)};
}

// Half-open: where one clip ends at 5 and the next starts at 5, time 5 belongs to the second. A
// clip of zero length holds no time.
bool span_holds(const ExportClip& clip, double x) { return x >= clip.timeline_start && x < clip_timeline_end(clip); }

}  // namespace

double clip_timeline_end(const ExportClip& clip) {
    return clip.timeline_start + std::max(0.0, clip.source_end - clip.source_start);
}

double drift_at(const telemetry::TelemetryTrackEntry& entry, double x) {
    if (!entry.drift_correction) return 0.0;
    const auto& d = *entry.drift_correction;
    const double span = d.end_timeline_seconds - d.start_timeline_seconds;
    // Comes before the end test, so an empty ramp gives 0 even past its end, and the division
    // below never sees a zero span.
    if (x <= d.start_timeline_seconds || span <= 0) return 0.0;
    if (x >= d.end_timeline_seconds) return d.end_adjustment_seconds;
    // Linear: a ramp from 10 to 20 ending at 0.5 gives 0.25 at 15.
    return d.end_adjustment_seconds * std::clamp((x - d.start_timeline_seconds) / span, 0.0, 1.0);
}

double telemetry_time_at(const ExportJob& job, double x) {
    const auto* active = job.tracks.active_entry();
    if (!active) return x - job.telemetry_offset;
    // With drift 0.25 and offset 2, time 15 becomes 13.25.
    return x + drift_at(*active, x) - active->offset_seconds;
}

double track_time_at(const ExportJob& job, double x) {
    const auto* active = job.tracks.active_entry();
    // Without a correction the offset is not subtracted either: at offset 2, time 15 stays 15 here
    // while telemetry_time_at gives 13.
    if (!active || !active->drift_correction) return x;
    return x + drift_at(*active, x) - active->offset_seconds;
}

std::optional<telemetry::TelemetryPoint> merged_sample_at(const ExportJob& job, double x) {
    // Once there are entries their answer is final, even an empty one; the single track is not
    // tried after it.
    if (!job.tracks.entries.empty()) return job.tracks.merged_point_at(x);
    return single_track_sample(job, x);
}

std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> track_samples_at(const ExportJob& job, double x) {
    std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> out;
    for (const auto& entry : job.tracks.entries) {
        using S = telemetry::ProjectTelemetryTrackSource;
        if (std::holds_alternative<S::EmbeddedVideo>(entry.source.kind) ||
            std::holds_alternative<S::DjiMp4Metadata>(entry.source.kind))
            continue;
        // Coverage is asked in timeline time, before drift and offset are applied.
        if (!entry.covers_time(x)) continue;
        // A track with no sample here is left out of the map, and a repeated id keeps its first
        // point.
        if (auto p = entry.track.sample_at(x + drift_at(entry, x) - entry.offset_seconds)) out.emplace(entry.id, *p);
    }
    return out;
}

Sample clip_sample_at(const ExportJob& job, const ExportClip& clip, double x) {
    if (!clip.telemetry_mapping) return fallback_sample(job, x);
    const double a = clip.telemetry_mapping->telemetry_time_at(x);
    // The preview reads the single track at the clip's own time too.
    if (job.tracks.entries.empty()) return {a, single_track_sample(job, a)};
    if (clip.bound_track) {
        const auto* entry = job.tracks.find(*clip.bound_track);
        const double offset = entry ? entry->offset_seconds : 0.0;
        // A bound track that yields no point falls through to the merged point. The returned time
        // is a either way, without the offset.
        if (auto p = job.tracks.merged_point_for_track(*clip.bound_track, a + offset, x)) return {a, p};
    }
    return {a, job.tracks.merged_point_at(a)};
}

Sample frame_sample_at(const ExportJob& job, double x) {
    // Where clips overlap, the first in list order wins.
    for (const auto& clip : job.clips)
        if (span_holds(clip, x)) return clip_sample_at(job, clip, x);
    return fallback_sample(job, x);
}

Sample frame_sample_with_lead_in_at(const ExportJob& job, double x) {
    for (const auto& clip : job.clips)
        if (span_holds(clip, x)) return clip_sample_at(job, clip, x);
    if (!job.clips.empty()) {
        const auto& first = job.clips.front();
        // The lead-in: with the anchor at 3 and the first clip starting at 5, time 4 is read
        // through that clip's mapping, while time 2 takes the fallback.
        if (first.telemetry_mapping && x >= first.telemetry_mapping->anchor_timeline_time && x < first.timeline_start)
            return clip_sample_at(job, first, x);
    }
    return fallback_sample(job, x);
}

TrackTimes frame_track_times(const ExportJob& job, double a) {
    return {telemetry_time_at(job, a), track_time_at(job, a)};
}

std::vector<double> effect_warmup_times(double s) {
    std::vector<double> out;
    // Also keeps infinity and NaN out of the integer cast below.
    if (!std::isfinite(s) || s <= 0) return out;
    constexpr double step = 1.0 / 60.0;
    const auto n = static_cast<std::int64_t>(std::ceil((s - std::max(s - 2.0, 0.0)) / step));
    // Steps count back from s: 5 gives 120 times from 3 up to one step before 5. Near zero the
    // start is clamped, so 0.01 gives the single time 0.
    const double first = std::max(s - static_cast<double>(n) * step, 0.0);
    for (std::int64_t k = 0; k < n; ++k) {
        const double t = first + static_cast<double>(k) * step;
        // Keeps rounding from letting a step land on s itself.
        if (t < s) out.push_back(t);
    }
    return out;
}

}  // namespace corvanta::export_::job::sampling
