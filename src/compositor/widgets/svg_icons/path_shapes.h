#pragma once
// Path data for the shapes our 256 x 256 icon drawings are made of. Outlines wind clockwise on
// screen and holes the other way, so a non-zero fill leaves the holes open.
#include <string>

namespace corvanta::compositor::svg_icons {

[[nodiscard]] std::string rounded_rect_path(double x, double y, double w, double h, double r, bool hole = false);
[[nodiscard]] std::string disc_path(double cx, double cy, double r, bool hole = false);

}  // namespace corvanta::compositor::svg_icons
