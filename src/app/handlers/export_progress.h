#pragma once
// Applies the export service's events, in the order it sent them, to the run status, the open
// dialog's job state, the performance record and the analytics.
#include <chrono>
#include <string>
#include <string_view>

#include "app/state/app_state.h"
#include "export/service/export_event.h"

namespace corvanta::app::handlers::export_::progress {

void handle_export_event(AppState& state, corvanta::export_::service::ExportEvent event);
void handle_export_event(AppState& state, corvanta::export_::service::ExportEvent event,
                         std::chrono::steady_clock::time_point now);

// The analytics code of a tile warning: "api_key_missing", "api_key_invalid", "rate_limited",
// "runtime_error", "network_error" or "unknown".
std::string classify_tile_error(std::string_view message);

}  // namespace corvanta::app::handlers::export_::progress
