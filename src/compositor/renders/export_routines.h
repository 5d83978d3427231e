#pragma once
// The export renderer's readout routines backed by the same widget routines the preview draws
// with, so both targets draw one picture. The headless compositor starts every DrawingInputs
// with them; only the plain structs of readout_routines.h are used here, so this library does
// not link the headless one.
#include <memory>

#include "compositor/headless/readout_routines.h"

namespace corvanta::compositor::renders {

// The metric readout, speed gauge, average and clock widgets, no lap sizing.
[[nodiscard]] std::shared_ptr<const headless::ReadoutRoutines> export_readout_routines();

}  // namespace corvanta::compositor::renders
