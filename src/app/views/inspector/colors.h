#pragma once
// The colour section of an overlay panel (cyberpunk palette, gradient accent or accent colour,
// chosen by the kind's look) and the named preset colours the colour lists share.
#include <optional>
#include <span>
#include <string_view>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

struct PresetColour {
    std::string_view name;
    Color colour;
};
// Purple, Cyan, Orange, Green, Red, Yellow, Pink, Teal, White, Light Gray, Coral, Electric Blue.
[[nodiscard]] std::span<const PresetColour> preset_colours();
[[nodiscard]] Color preset_colour(std::string_view name);

// A stored "#RRGGBB" text as a colour; none when it does not parse.
[[nodiscard]] std::optional<Color> stored_colour(const std::optional<std::string>& text);
// The colour re-formatted as "#RRGGBB" (channels clamped, times 255, truncated).
[[nodiscard]] std::string colour_text(Color colour);

ui::Element colors_section(const AppState& state, OverlayType kind);
// A swatch of the accent list: marked within 0.01 of `displayed`, sends the element's accent.
ui::Element accent_swatch_button(Color displayed, float side, const ElementId& element, Color preset);

}  // namespace corvanta::app::views::inspector
