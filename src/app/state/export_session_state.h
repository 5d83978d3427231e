#pragma once
// The export session: the dialog and its preview copy, the run status, the service and its
// figures, and the analytics client the run reports to.
#include <memory>
#include <optional>
#include <string>

#include "app/export_state/analytics_client.h"
#include "app/export_state/export_state.h"
#include "app/message/payload_types.h"
#include "compositor/canvas/overlay_canvas.h"

namespace corvanta::app {

// The name typed in the export dialog and the project file it was typed for (none: unsaved).
struct TypedExportName {
    std::string name;
    std::optional<Path> project;
};

struct ExportSessionState {
    std::optional<ExportDialogState> dialog;
    std::optional<compositor::overlay::OverlayCanvas> preview_canvas;
    std::optional<Path> output_folder;          // the folder of this run's last export
    std::optional<TypedExportName> typed_name;  // this run's; the next dialog of its project starts with it
    ExportRunStatus status;
    ExportServiceHandle service;  // created at the first export start
    ExportPerfStats perf;
    std::shared_ptr<AnalyticsClient> analytics;  // absent while analytics is off
};

}  // namespace corvanta::app
