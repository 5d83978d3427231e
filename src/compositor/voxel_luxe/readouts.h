#pragma once
// A speed of an overlay element as the voxel-luxe displays show it: the readout of the metric
// looks and the converted speed and maximum of the dial looks.
#include <optional>

#include "compositor/layout/overlay_element.h"
#include "compositor/voxel_luxe/content.h"

namespace corvanta::compositor::voxel_luxe {

// The element's unit and show-decimal (else `show_decimal`); "--" for a speed that is not finite.
[[nodiscard]] VoxelLuxeReadout speed_readout(const layout::OverlayElement& element, double speed_mps,
                                             std::optional<double> altitude_m, bool imperial, bool show_decimal);

// "SEC AVG <unit>" with the average, or "--" without one.
[[nodiscard]] std::optional<VoxelLuxeReadout> section_average_readout(const layout::OverlayElement& element,
                                                                      std::optional<double> average_mps,
                                                                      std::optional<double> altitude_m, bool imperial,
                                                                      bool show_decimal);

// The speed and gauge maximum in the element's unit; an unusable maximum gives the unit's default.
[[nodiscard]] ApexFrame speed_readout_with_unit(const layout::OverlayElement& element, std::optional<double> speed_mps,
                                                std::optional<double> maximum_mps, std::optional<double> altitude_m,
                                                bool imperial);

}  // namespace corvanta::compositor::voxel_luxe
