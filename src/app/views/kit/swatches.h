#pragma once
// Colour swatches and the small per-item rows of side panels: route-map and preset swatches,
// selected-clip rows, the clip list and the look preset buttons.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/message/message.h"
#include "ui/element.h"

namespace corvanta::app::views {

// Same colour for a swatch: red, green and blue each within 0.01; alpha is not compared.
[[nodiscard]] bool same_swatch_colour(Color a, Color b);

// A plain square of the colour with a faint white border; not interactive.
ui::Element color_swatch(Color colour, float side);
// A 22 x 22 swatch button; selected swatches get a 2-px opaque white border.
ui::Element swatch_button(Color colour, bool selected, Message message);
ui::Element accent_swatch_button(Color colour, std::optional<Color> current, float side);
ui::Element gradient_accent_swatch_button(Color colour, std::optional<Color> current, float side);
// With an element: its own gradient accent; without: the kind's layout-wide accent.
ui::Element overlay_gradient_swatch_button(Color colour, std::optional<Color> current, float side,
                                           std::optional<ElementId> element, OverlayType kind);

enum class RouteMapColourSection : std::uint8_t { Base, Progress, Dot };
// One swatch per palette colour (24 px, or `dot_side` in the dot section), appended to `out`.
void route_map_swatches(std::span<const Color> palette, std::optional<Color> current, RouteMapColourSection section,
                        float dot_side, std::vector<ui::Element>& out);

// The preset swatch rows of the Minimal looks and the angular side gauge fill.
enum class SwatchRow : std::uint8_t { MinimalText, MinimalOutline, MinimalGraphLine, MinimalGraphOutline, GaugeFill };
struct SwatchTarget {
    SwatchRow row = SwatchRow::MinimalText;
    std::uint8_t part = 0;  // the text part, or the gauge end
    ElementId element{};    // the gauge fill's element
};
[[nodiscard]] Message swatch_message(const SwatchTarget& target, Color colour);
std::vector<ui::Element> preset_swatches(std::span<const Color> presets, Color current, const SwatchTarget& target);
// The six fill colours the angular side gauge offers: Cyan, Teal, Purple, Orange, Coral, Electric Blue.
[[nodiscard]] std::span<const Color> gauge_fill_presets();

struct ClipLabel {
    ClipId id = 0;
    std::string_view name;
};
// The files tab's VIDEO list: number slot, name, and a trash button that asks to remove the clip.
// The name (a clip's file name) is shortened for the panel and cut to what the row leaves beside
// the trash, whole on hover.
std::vector<ui::Element> clip_rows(std::span<const ClipLabel> clips, std::optional<ClipId> current,
                                   std::optional<ClipId> selected);

// The Kelvo inspector's text field callback: a parameter change carrying the typed text.
[[nodiscard]] Message text_parameter_message(std::string_view overlay_id, std::string_view parameter_id, std::string_view text);

}  // namespace corvanta::app::views
