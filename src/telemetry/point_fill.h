#pragma once
// Completing one sample with the channels another sample of the same moment has.
#include <optional>

#include "telemetry/point.h"

namespace corvanta::telemetry {

template <typename T>
void fill_if_absent(std::optional<T>& into, const std::optional<T>& from) {
    if (!into) into = from;
}

// Drone and motorsport records: taken whole when `into` has none, else completed field by
// field, present values of `into` winning.
void fill_absent_sub_records(TelemetryPoint& into, const TelemetryPoint& from);

}  // namespace corvanta::telemetry
