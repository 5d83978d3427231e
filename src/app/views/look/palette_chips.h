#pragma once
// The small colour chips that preview a palette beside its name in the colour section.
#include <span>
#include <vector>

#include "ui/element.h"

namespace corvanta::app::views::inspector {

// One 12 x 16 chip per colour, filled with it (opaque), in palette order.
std::vector<ui::Element> palette_preview_chips(std::span<const ui::Color> colours);

}  // namespace corvanta::app::views::inspector
