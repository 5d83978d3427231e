#pragma once
// The installed font families with their weights, in picker order, for the font pickers.
#include <vector>

#include "compositor/drawing/font_discovery.h"

namespace corvanta::app {

std::vector<compositor::font_discovery::FontFamilyEntry> list_font_families();

}  // namespace corvanta::app
