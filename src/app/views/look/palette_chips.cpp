/*
 * Turns a palette into a row of swatches, one built per colour, for the caller to lay out.
 */
#include "app/views/look/palette_chips.h"

#include "app/views/look/button_style.h"

namespace corvanta::app::views::inspector {

std::vector<ui::Element> palette_preview_chips(std::span<const ui::Color> colours) {
    std::vector<ui::Element> chips;
    chips.reserve(colours.size());
    for (const ui::Color c : colours) {
        auto chip = ui::container(ui::space(ui::Length::shrink(), ui::Length::shrink()));
        // The fill takes only red, green and blue; alpha is forced to 1, so a translucent colour
        // still shows.
        chip.width(12).height(16).style(ui::ContainerStyle{
            ui::Color{c.r, c.g, c.b, 1.0f}, std::nullopt, ui::Border{button_style::white(0.18f), 0.5f, ui::Radius(0)}, {}});
        chips.push_back(std::move(chip));
    }
    return chips;
}

}  // namespace corvanta::app::views::inspector
