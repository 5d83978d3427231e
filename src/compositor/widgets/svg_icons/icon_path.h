#pragma once
// Built-in icons are small SVG documents with one path in a 256 x 256 box. parse_path reads the
// path data once per distinct text (a process-wide cache keyed by the text's content) and maps
// it onto a square of any size.
#include <string_view>
#include <variant>
#include <vector>

#include "compositor/drawing/path.h"

namespace corvanta::compositor::svg_icons {

struct IconPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const IconPoint&) const = default;
};

namespace icon_command {
struct MoveTo {
    IconPoint p;
    bool operator==(const MoveTo&) const = default;
};
struct LineTo {
    IconPoint p;
    bool operator==(const LineTo&) const = default;
};
struct CubicTo {
    IconPoint c1, c2, p;
    bool operator==(const CubicTo&) const = default;
};
struct QuadTo {
    IconPoint c, p;
    bool operator==(const QuadTo&) const = default;
};
struct Close {
    bool operator==(const Close&) const = default;
};
}  // namespace icon_command

using IconCommand =
    std::variant<icon_command::MoveTo, icon_command::LineTo, icon_command::CubicTo, icon_command::QuadTo, icon_command::Close>;

// The commands of the first d="..." (else d='...') attribute of the text, in icon units. Reading
// stops at the first segment that does not read; what was read stays. No cache.
[[nodiscard]] std::vector<IconCommand> parse_icon_commands(std::string_view svg);

// The icon's path with the 256-unit box mapped onto the square of edge `size` centred on
// (centre_x, centre_y). Never fails: unreadable data gives an empty path.
[[nodiscard]] drawing::Path parse_path(std::string_view svg, float centre_x, float centre_y, float size);

// Number of distinct texts parsed so far (for tests of the cache).
[[nodiscard]] std::size_t icon_cache_size();

}  // namespace corvanta::compositor::svg_icons
