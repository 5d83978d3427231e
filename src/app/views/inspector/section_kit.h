#pragma once
// Small pieces every inspector section uses: texts in the inspector's looks, vertical gaps,
// padded buttons and the label / value toggle row.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/message/message.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// A text at `size` in `colour`, line height 1.3. The content is shown as is, never formatted.
ui::Element label(std::string_view text, float size, ui::Color colour);
ui::Element caption(std::string_view text);  // size 10, caption grey
ui::Element gap(float height);
ui::Element hgap(float width);
ui::Element column(std::vector<ui::Element> items, float spacing);
ui::Element centred_row(std::vector<ui::Element> items, float spacing = 0);
// A button around `content` with the padding and look; inert without a message.
ui::Element padded_button(ui::Element content, ui::Padding padding, ui::ButtonStyleFn style, std::optional<Message> message);
// Label at the left in muted grey, the value in the accent at the right, secondary look.
ui::Element value_toggle_row(std::string_view label, std::string_view value, Message message);
inline std::string_view on_off(bool on) { return on ? "On" : "Off"; }

// A text from a file or a project, made safe for a label as shown_name makes it: control
// characters as marks, valid UTF-8, at most `max_chars` characters around an ellipsis.
[[nodiscard]] std::string display_text(std::string_view text, std::size_t max_chars = 80);

}  // namespace corvanta::app::views::inspector
