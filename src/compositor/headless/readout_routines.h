#pragma once
// The readout routines every DrawingInputs starts with. The structs live with the renders that
// fill them; the headless compositor reads them under its own names.
#include <memory>

#include "compositor/renders/readout_routines.h"

namespace corvanta::compositor::headless {

using renders::AverageMetricReadout;
using renders::ClockReadout;
using renders::MetricReadout;
using renders::ReadoutRoutines;
using renders::SpeedometerReadout;

// The preview's widget routines (one shared instance); what DrawingInputs starts with.
[[nodiscard]] std::shared_ptr<const ReadoutRoutines> default_readout_routines();

}  // namespace corvanta::compositor::headless
