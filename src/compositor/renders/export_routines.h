#pragma once
// The export renderer's readout routines backed by the same widget routines the preview draws
// with, so both targets draw one picture. The headless compositor starts every DrawingInputs
// with them.
#include <memory>

#include "compositor/renders/readout_routines.h"

namespace corvanta::compositor::renders {

// The metric readout, speed gauge, average and clock widgets, no lap sizing.
[[nodiscard]] std::shared_ptr<const ReadoutRoutines> export_readout_routines();

}  // namespace corvanta::compositor::renders
