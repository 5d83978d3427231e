#pragma once
// Where the parts of a menu bar sit on screen: titles, the open menu and its open submenu.
#include <optional>
#include <vector>

#include "ui/element.h"
#include "ui/text_measure.h"

namespace corvanta::ui {

struct MenuGeometry {
    std::vector<Rect> titles;
    Rect dropdown;
    std::vector<Rect> items;  // of the open menu
    Rect submenu;
    std::vector<Rect> sub_items;  // of the open submenu
};

float menu_item_height(float text_size);
MenuGeometry menu_geometry(const Node& bar, const Rect& placed, const TextMeasurer& m, float text_size,
                           std::optional<std::size_t> open, std::optional<std::size_t> open_sub);

}  // namespace corvanta::ui
