/*
 * Lists the font families that discovery finds on the system, leaving out the built-in ones.
 */
#include "app/system_fonts.h"

#include <algorithm>

#include "compositor/drawing/font_discovery.h"

namespace corvanta::app {

std::vector<std::string> list_font_families() {
    std::vector<std::string> out;
    for (const auto& family : compositor::font_discovery::discover_system_fonts())
        if (!family.built_in) out.push_back(family.name);
    std::sort(out.begin(), out.end());
    // unique only drops neighbouring duplicates, so the sort must come first.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace corvanta::app
