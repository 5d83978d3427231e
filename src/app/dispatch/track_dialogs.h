#pragma once
// The save dialog of the telemetry diagnostics: "telemetry-diagnostics-merged.json" is proposed
// after a merge, "telemetry-diagnostics.json" otherwise.
#include "app/state/app_state.h"
#include "app/tasks/file_dialogs.h"

namespace corvanta::app::dispatch {

tasks::DialogSpec diagnostics_dialog(const AppState& state);

}  // namespace corvanta::app::dispatch
