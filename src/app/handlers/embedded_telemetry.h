#pragma once
// Handlers of the embedded GPS and DJI MP4 probe results of imported clips.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::embedded_telemetry {

Task handle_embedded_gps_result(AppState& state, ClipId clip, const Path& path, std::optional<DecodedEmbeddedTelemetry> decoded);
void handle_dji_mp4_probe_result(AppState& state, ClipId clip, const Path& path, DjiProbeOutcome outcome);

}  // namespace corvanta::app::embedded_telemetry
