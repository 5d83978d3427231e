/*
 * Filters the discovered font families down to those not flagged as built in, keeping the order
 * discovery returned.
 */
#include "app/fonts/system_fonts.h"

namespace corvanta::app {

std::vector<compositor::font_discovery::FontFamilyEntry> list_font_families() {
    std::vector<compositor::font_discovery::FontFamilyEntry> out;
    for (auto& family : compositor::font_discovery::discover_system_fonts())
        if (!family.built_in) out.push_back(std::move(family));
    return out;
}

}  // namespace corvanta::app
