#pragma once
// Handlers of the results of the 360 recording jobs.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::reframe {

Task handle_recording_read(AppState& state, Path path, Recording360Outcome outcome);
void handle_lens_alignment(AppState& state, LensAlignmentOutcome outcome, Path path);

}  // namespace corvanta::app::reframe
