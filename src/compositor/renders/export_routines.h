#pragma once
// The export renderer's readout routines backed by the same widget routines the preview draws
// with, so both targets draw one picture. Hand the result to DrawingInputs::routines.
#include <memory>

#include "compositor/headless/readout_routines.h"

namespace corvanta::compositor::renders {

// The export's plain routines with the metric readout, speed gauge and average widgets replaced.
[[nodiscard]] std::shared_ptr<const headless::ReadoutRoutines> export_readout_routines();

}  // namespace corvanta::compositor::renders
