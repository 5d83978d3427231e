/*
 * Builds SVG path data for single closed shapes, whose strings can be joined in one path so that a
 * hole cuts an outline; sizes are used as given, with no clamping.
 */
#include "compositor/widgets/svg_icons/path_shapes.h"

#include <fmt/format.h>

namespace corvanta::compositor::svg_icons {

std::string rounded_rect_path(double x, double y, double w, double h, double r, bool hole) {
    if (!hole)
        return fmt::format(
            "M{} {}L{} {}A{} {} 0 0 1 {} {}L{} {}A{} {} 0 0 1 {} {}L{} {}A{} {} 0 0 1 {} {}L{} {}A{} {} 0 0 1 {} {}Z", x + r, y,
            x + w - r, y, r, r, x + w, y + r, x + w, y + h - r, r, r, x + w - r, y + h, x + r, y + h, r, r, x, y + h - r, x,
            y + r, r, r, x + r, y);
    // The hole starts at the same point but runs down the left side first, with sweep flag 0.
    return fmt::format("M{} {}A{} {} 0 0 0 {} {}L{} {}A{} {} 0 0 0 {} {}L{} {}A{} {} 0 0 0 {} {}L{} {}A{} {} 0 0 0 {} {}Z", x + r,
                       y, r, r, x, y + r, x, y + h - r, r, r, x + r, y + h, x + w - r, y + h, r, r, x + w, y + h - r, x + w,
                       y + r, r, r, x + w - r, y);
}

std::string disc_path(double cx, double cy, double r, bool hole) {
    // Two half circles, since SVG draws nothing for an arc that ends where it starts.
    const int sweep = hole ? 0 : 1;
    return fmt::format("M{} {}A{} {} 0 1 {} {} {}A{} {} 0 1 {} {} {}Z", cx - r, cy, r, r, sweep, cx + r, cy, r, r, sweep, cx - r,
                       cy);
}

}  // namespace corvanta::compositor::svg_icons
