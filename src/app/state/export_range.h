#pragma once
// The stretch of the timeline an export covers, as the export dialog shows it and the export reads it.
#include "app/state/app_state.h"

namespace corvanta::app::handlers::export_::dialog {

struct ExportTimeRange {
    double start = 0;
    double end = 0;
    double covered = 0;  // seconds of video inside the range (the whole range for overlay-only)
};
// The In/Out range or the whole timeline, narrowed to the clips it covers for video formats.
ExportTimeRange export_time_range(const AppState& state, bool use_trim_points, ExportFormat format);

}  // namespace corvanta::app::handlers::export_::dialog
