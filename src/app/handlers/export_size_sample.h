#pragma once
// The size the export dialog tells: a few seconds of the export as the dialog is set, written off
// the UI thread into a folder of its own, said of the whole file. The same figure goes with the
// job, whose disk checks refuse by it.
#include <optional>

#include "app/state/app_state.h"
#include "app/state/export_range.h"
#include "app/task.h"
#include "export/size_estimate.h"

namespace corvanta::app::handlers::export_::size_sample {

// Whether the dialog waits for a size its settings have not been measured at yet.
[[nodiscard]] bool wanted(const AppState& state);

// Starts the sample of the dialog's settings (a sample of others under way is stopped first); the
// empty task when none is wanted or the range holds nothing to write.
Task measure(AppState& state);
// The sample's answer: the dialog's size when it is the sample of its settings now.
void measured_answer(AppState& state, std::uint64_t sample, std::uint64_t bytes, double seconds, bool written);
// Stops the sample under way, if any (the dialog closes or its export starts).
void stop(ExportDialogState& dialog);

}  // namespace corvanta::app::handlers::export_::size_sample
