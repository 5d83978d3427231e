#pragma once
// Inspector rows: the header, captioned sections, the position card, label/value and value rows,
// time nudges, the custom colour row, editable value rows, checkbox rows and the Shot name field.
#include <optional>
#include <string>
#include <string_view>

#include "app/message/message.h"
#include "ui/element.h"

namespace corvanta::app::views {

// A 1-pixel divider-grey line across the width.
ui::Element rule();

// "INSPECTOR", the kind icon and title, a close X, a rule.
ui::Element inspector_header(ui::Element kind_icon, std::string_view title, Message close);
// A caption running into a rule, the content below (spacing 8).
ui::Element ruled_section(std::string_view title, ui::Element content);
// A caption (size 10, caption grey) 4 px above the content.
ui::Element titled_section(std::string_view title, ui::Element content);

struct PositionSizeReadout {
    std::string_view label;
    std::string value;
};
ui::Element position_size_cell(std::string_view label, std::string value);
// X and Y side by side above Width, in an inspector card.
ui::Element position_size_row(PositionSizeReadout x, PositionSizeReadout y, PositionSizeReadout width);

// Grey label at the left, value (default text colour) at the right.
ui::Element label_value_row(std::string_view label, std::string value);

// A whole-width button: grey label, accent value at the right edge.
ui::Element value_button_row(std::string_view label, std::string value, Message message);
ui::Element nudge_button(std::string_view label, Message message);
// "-1s", "-0.1s", value, "+0.1s", "+1s"; the value cell is twice a button's width.
ui::Element time_nudge_buttons(std::string value, Message minus_one, Message minus_tenth, Message plus_tenth, Message plus_one);
// Label, "Custom..." with a swatch, and "Use Default" when `show_default`.
ui::Element custom_color_row(std::string_view label, ui::Color colour, bool show_default, Message custom, Message use_default);

// "250 W" from ("250", "W"); the value alone for an empty unit.
std::string value_with_unit(std::string_view value, std::string_view unit);
ui::Element editable_value_row(std::string_view label, std::string_view value, std::string_view unit, Message edit);
ui::Element editable_value_row_with_clear(std::string_view label, std::string_view value, std::string_view unit, Message edit,
                                          Message clear);

// A whole-row button with a check box, a title and a description.
ui::Element checkbox_row(std::string_view title, std::string_view description, bool checked, Message message);
// The "Name" block of the selected Shot: every edit renames it.
ui::Element shot_name_section(std::string_view title, std::string_view placeholder, std::string_view value);

}  // namespace corvanta::app::views
