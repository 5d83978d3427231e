/*
 * Builds a ghost-style text button where selection changes only the text colour; the message is
 * attached either way, so pressing the selected choice sends it again.
 */
#include "app/views/sidebars/choice_button.h"

#include <string>

#include "app/views/look/button_style.h"

namespace corvanta::app::views {

namespace bs = button_style;

ui::Element choice_button(std::string_view label, bool selected, Message message) {
    auto b = ui::button(ui::text(std::string(label)).size(12).line_height(1.3f).color(selected ? bs::ACCENT : bs::TEXT));
    b.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(bs::ghost)).on_press(std::move(message));
    return b;
}

}  // namespace corvanta::app::views
