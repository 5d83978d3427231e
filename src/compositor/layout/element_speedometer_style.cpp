/*
 * Resolves an element's speed gauge look level by level; an override holding another payload type
 * is passed over rather than ending the search.
 */
#include "compositor/layout/element_speedometer_style.h"

namespace corvanta::compositor::layout {

style::SpeedometerStyle effective_speedometer_style(const OverlayElement& e, style::SpeedometerStyle layout_style) {
    if (e.style_override)
        if (const auto* s = std::get_if<style::SpeedometerStyle>(&e.style_override->payload)) return *s;
    return e.style.speedometer_style.value_or(layout_style);
}

}  // namespace corvanta::compositor::layout
