#pragma once
// The distance text the segment banners, progress bars and panels share.
#include <string>

namespace corvanta::compositor::drawing {

// Metric: "1.2 km" from 1000 m on, else "850 m"; imperial: "0.1 mi" from 0.1 mile on, else
// "328 ft". A value that is not a number falls to the smaller unit.
[[nodiscard]] std::string format_distance(float metres, bool metric);

}  // namespace corvanta::compositor::drawing
