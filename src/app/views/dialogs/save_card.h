#pragma once
// The card the save dialogs share: a title row with its icon and close button, labelled fields,
// Cancel and an always-enabled Save (an empty name is the handler's to refuse).
#include <functional>
#include <string>
#include <vector>

#include "app/message/message.h"
#include "ui/element.h"
#include "ui/style.h"

namespace corvanta::app::views::save_card {

struct Field {
    std::string label;  // none: the field stands without a label
    ui::Element input;
};

struct Card {
    std::string id;  // prefix of every element id: "<id>.close", "<id>.save", ...
    std::string title;
    ui::Element icon;       // beside the title
    ui::Element save_icon;  // inside the Save button
    float save_icon_gap = 4;
    Message save;
    Message close;
};

// The look of the card's text fields.
[[nodiscard]] ui::TextInputStyle field_style(const ui::Theme&, ui::InputStatus status);
[[nodiscard]] ui::Element card(Card card, std::vector<Field> fields);
// A text field of the card: every edit sends `changed` with the whole text, Enter sends `submit`.
[[nodiscard]] ui::Element text_field(std::string placeholder, const std::string& value,
                                     std::function<Message(const std::string&)> changed, Message submit, std::string id);

}  // namespace corvanta::app::views::save_card
