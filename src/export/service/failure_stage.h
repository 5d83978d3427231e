#pragma once
// Which stage of the pipeline an export error belongs to, for the failure event and analytics.
#include <optional>

#include "export/export_error.h"
#include "export/service/export_event.h"

namespace corvanta::export_::service {

// By variant; for Encoding errors by keywords of the text (groups tested in a fixed order).
// Cancellation has no stage.
[[nodiscard]] std::optional<ExportFailureStage> classify_failure_stage(const ExportError& error);

}  // namespace corvanta::export_::service
