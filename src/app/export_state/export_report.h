#pragma once
// Property groups that the export analytics events share: the encoder attempts parsed from a
// failure text, the source video facts and the per-stage timing totals. Each only appends keys.
#include <optional>
#include <string_view>

#include "core/json/value.h"
#include "export/export_job.h"
#include "export/service/export_event.h"

namespace corvanta::app::handlers::export_::progress {

void encoder_failure_report(json::Value& props, std::string_view message);
void source_video_properties(json::Value& props, const std::optional<corvanta::export_::SourceVideoDiagnostics>& diag);
void stage_timing_properties(json::Value& props, const std::optional<corvanta::export_::service::ExportPipelineStats>& timings);

}  // namespace corvanta::app::handlers::export_::progress
