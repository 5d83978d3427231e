#pragma once
#include "app/message/export_message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::export_ {

// Carries out one ExportMessage and returns its follow-up task (the folder picker, the reveal).
Task handle_export_message(AppState& state, ExportMessage message);

}  // namespace corvanta::app::handlers::export_
