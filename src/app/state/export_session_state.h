#pragma once
// The export session: the dialog and its preview copy, the run status, the service and its
// figures, and the analytics client the run reports to.
#include <memory>
#include <optional>

#include "app/export_state/analytics_client.h"
#include "app/export_state/export_state.h"
#include "app/message/payload_types.h"
#include "compositor/canvas/overlay_canvas.h"

namespace corvanta::app {

struct ExportSessionState {
    std::optional<ExportDialogState> dialog;
    std::optional<compositor::overlay::OverlayCanvas> preview_canvas;
    std::optional<Path> output_folder;  // the folder of this run's last export
    ExportRunStatus status;
    ExportServiceHandle service;  // created at the first export start
    ExportPerfStats perf;
    std::shared_ptr<AnalyticsClient> analytics;  // absent while analytics is off
};

}  // namespace corvanta::app
