#pragma once
// Timeline time -> telemetry time and samples for one exported frame. Pure functions of the job.
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "export/export_job.h"

namespace corvanta::export_::job::sampling {

using Sample = std::pair<double, std::optional<telemetry::TelemetryPoint>>;

// Where a clip's span on the timeline ends: its start plus its kept source length (none below 0).
[[nodiscard]] double clip_timeline_end(const ExportClip& clip);

// Drift of an entry at timeline time x (0 without a correction or with an empty ramp).
[[nodiscard]] double drift_at(const telemetry::TelemetryTrackEntry& entry, double x);

[[nodiscard]] double telemetry_time_at(const ExportJob& job, double x);
[[nodiscard]] double track_time_at(const ExportJob& job, double x);
[[nodiscard]] std::optional<telemetry::TelemetryPoint> merged_sample_at(const ExportJob& job, double x);
[[nodiscard]] std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> track_samples_at(const ExportJob& job, double x);
[[nodiscard]] Sample clip_sample_at(const ExportJob& job, const ExportClip& clip, double x);
[[nodiscard]] Sample frame_sample_at(const ExportJob& job, double x);
[[nodiscard]] Sample frame_sample_with_lead_in_at(const ExportJob& job, double x);
// A frame's two times in the selected track's clock from its sample time a: the drift ramp is
// read at a, as the merged sample and the preview read it.
struct TrackTimes {
    double track_time = 0.0;
    double entry_track_time = 0.0;
};
[[nodiscard]] TrackTimes frame_track_times(const ExportJob& job, double a);
// Up to two seconds of 1/60 s steps ending before s; empty unless s is finite and above 0.
[[nodiscard]] std::vector<double> effect_warmup_times(double s);

}  // namespace corvanta::export_::job::sampling
