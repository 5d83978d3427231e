#pragma once
// The training kinds drawn as a single-value metric readout.
#include "compositor/renders/metric_readouts.h"

namespace corvanta::compositor::renders {

// "AVG", the average power of the chosen training sample in whole watts (or "--"), "watts", and
// the share of FTP capped at 1.2 (0 without FTP).
[[nodiscard]] MetricText resolve_average_power(const ReadoutInputs& in, const layout::OverlayElement& element);

}  // namespace corvanta::compositor::renders
