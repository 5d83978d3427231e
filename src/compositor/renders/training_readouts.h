#pragma once
// The training kinds drawn as a single-value metric readout.
#include "compositor/renders/metric_readouts.h"

namespace corvanta::compositor::renders {

// "AVG", the average power of the chosen training sample in whole watts (or "--"), "watts", and
// the share of FTP capped at 1.2 (0 without FTP).
[[nodiscard]] MetricText resolve_average_power(const ReadoutInputs& in, const layout::OverlayElement& element);

// W/kg of the element's sample and the rider's weight; the variability index of the main-slot
// sample of the element's scope.
[[nodiscard]] MetricText resolve_power_to_weight(const ReadoutInputs& in, const layout::OverlayElement& element);
[[nodiscard]] MetricText resolve_variability_index(const ReadoutInputs& in, const layout::OverlayElement& element);

// The training-stress sample of the element's scope (main-slot rule).
[[nodiscard]] const telemetry::TrainingStressReading* training_stress_sample(const ReadoutInputs& in,
                                                                             const layout::OverlayElement& element);

// Draws the training kinds that have a routine of their own; false for other kinds.
bool render_training_readout(const ReadoutInputs& in, const ReadoutTarget& t);

}  // namespace corvanta::compositor::renders
