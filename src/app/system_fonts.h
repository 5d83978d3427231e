#pragma once
// The installed font families, sorted, for the font pickers.
#include <string>
#include <vector>

namespace corvanta::app {

std::vector<std::string> list_font_families();

}  // namespace corvanta::app
