/*
 * Turns a power gauge's raw input into drawable values, with the element's own maximum taking
 * precedence over the input's.
 */
#include "compositor/canvas/canvas_records.h"

#include <algorithm>

namespace corvanta::compositor::overlay {

PowerSideGaugeConfig headless_power_side_gauge_config(const PowerSideGaugeInput& input) {
    PowerSideGaugeConfig out;
    out.rect = input.rect;
    out.opacity = input.opacity;
    std::uint16_t max = input.gauge_max;
    if (input.element && input.element->style.power_gauge_max) max = *input.element->style.power_gauge_max;
    // A maximum of zero becomes 1, which keeps the division below defined.
    out.gauge_max = max == 0 ? 1.0f : static_cast<float>(max);
    // 300 on a gauge of 400 gives 0.75; 500 is held at 1.
    if (input.displayed_power) out.value = std::min(static_cast<float>(*input.displayed_power) / out.gauge_max, 1.0f);
    out.instant_power = input.instant_power;
    if (input.ftp && *input.ftp != 0) out.ftp = input.ftp;
    return out;
}

}  // namespace corvanta::compositor::overlay
