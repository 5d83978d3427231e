#pragma once
// A telemetry file picked in the import dialog replaces every track and feeds the preview; the
// offset nudge moves the telemetry against the video.
#include "app/handlers/telemetry.h"
#include "telemetry/importers/import_error.h"
#include "telemetry/track.h"

namespace corvanta::app::handlers::telemetry::load {

using TelemetryParse = corvanta::telemetry::ImportResult<corvanta::telemetry::TelemetryTrack>;

// The answer of the import dialog. The file is parsed on the task pool, never on the UI thread;
// the parse answers with the same message, and then the parsed track is applied here. A ride the
// user brought is replaced only after the Replace Ride question (`asked`: Replace was answered).
Task handle_telemetry_file_selected(AppState& state, std::optional<Path> path, bool asked = false);
// The parsed ride a Cancel of that question leaves unused.
void drop_parsed_file(const Path& path);

// Applies a parsed file (or shows why it could not be read): the track replaces every track.
void apply_telemetry_file(AppState& state, const Path& path, TelemetryParse parsed);

}  // namespace corvanta::app::handlers::telemetry::load
