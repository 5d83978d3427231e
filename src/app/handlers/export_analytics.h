#pragma once
// Facts about the project that the export analytics events share, the export's performance
// figures, and the properties of "export_completed" and "export_failed".
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/app_state.h"
#include "app/steps/encoder_attempts.h"
#include "app/steps/progress_percent.h"
#include "core/json/value.h"

namespace corvanta::app::handlers::export_::execution {

struct ExportAnalyticsContext {
    std::optional<double> first_clip_fps;
    std::optional<std::string> source_resolution;  // "1920x1080"
    bool range_length_present = false;
    double range_length = 0;
    std::string aspect_ratio_name;
    std::uint64_t clip_count = 0;
    std::uint64_t overlay_count = 0;
    std::uint64_t telemetry_track_count = 0;
    bool has_map = false;
    bool has_segments = false;
    bool has_telemetry = false;
};

ExportAnalyticsContext export_analytics_context(const AppState& state);

}  // namespace corvanta::app::handlers::export_::execution

namespace corvanta::app::handlers::export_::progress {

// The sample at round-half-away(fraction x (n - 1)) of a sorted copy; none without samples.
std::optional<float> percentile(const std::vector<float>& samples, float fraction);
// The smallest sample, NaN ignored; none without samples.
std::optional<float> min_fps(const std::vector<float>& samples);
// "24" (24 and 25 fps), "30", "60" or "other".
std::string output_fps_bucket(double fps);

json::Value export_started_properties(const AppState& state, const ExportDialogState& dialog,
                                      const std::optional<corvanta::export_::SourceVideoDiagnostics>& diagnostics);
json::Value export_completed_properties(const AppState& state, const corvanta::export_::service::ExportEvent::Completed& e);
json::Value export_failed_properties(const AppState& state, const corvanta::export_::service::ExportEvent::Failed& e,
                                     const std::optional<std::string>& crash_event_id, std::chrono::steady_clock::time_point now);

}  // namespace corvanta::app::handlers::export_::progress
