#pragma once
// The per-element controls of the 3D Digital and Retro Pixel looks: colour slots, shadow and
// reflection amounts, the pixel font rows and the speed-driven particle groups.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/edits/style_gauge.h"
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

// The section content for one element: a column of rows, spacing 8.
ui::Element voxel_luxe_section(const AppState& state, const OverlayElement& element);
// "3D DIGITAL" / "RETRO PIXEL" around the content for a single-value metric kind drawn in one of
// those looks; none for other kinds and looks, and when the layout has no element of the kind.
std::optional<ui::Element> metric_voxel_luxe_section(const AppState& state, OverlayType kind);

// A grey label filling the free width, then the control.
ui::Element labeled_row(std::string_view label, ui::Element control);
// Colour slot 0..4: swatch of the parsed text (else the slot's default), "Custom...", and
// "Use Default" while a text is stored.
ui::Element voxel_luxe_color_row(ElementId id, std::uint8_t slot, std::string_view label,
                                 const std::optional<std::string>& colour, ui::Color fallback);

// "Font", then "Inner Fill" with the second pixel font and "Animations" when asked, appended.
void retro_pixel_font_rows(std::vector<ui::Element>& out, const OverlayElement& element, bool with_animations);

// "#RRGGBB" (any number of leading '#') as an opaque colour; none for anything else.
[[nodiscard]] std::optional<ui::Color> parse_colour_text(const std::optional<std::string>& text);
// The unit shown beside the particle thresholds: the element's speed unit, auto by the unit system.
[[nodiscard]] std::string_view threshold_unit(const Document& document, const OverlayElement& element);

// The layout shows imperial units.
using edits::imperial_units;

}  // namespace corvanta::app::views::inspector
