/*
 * Formats a distance with its unit, which is chosen before rounding: in imperial, 160 m is 0.099
 * mile and reads "525 ft", while 161 m reads "0.1 mi".
 */
#include "compositor/drawing/distance_text.h"

#include <fmt/format.h>

namespace corvanta::compositor::drawing {

std::string format_distance(float metres, bool metric) {
    if (metric) {
        if (metres >= 1000.0f) return fmt::format("{:.1f} km", metres / 1000.0f);
        return fmt::format("{:.0f} m", metres);
    }
    const float miles = metres * 0.000621371f;
    if (miles >= 0.1f) return fmt::format("{:.1f} mi", miles);
    return fmt::format("{:.0f} ft", metres * 3.28084f);
}

}  // namespace corvanta::compositor::drawing
