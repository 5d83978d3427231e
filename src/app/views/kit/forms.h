#pragma once
// The inline edit form of typed settings and the confirmation card of destructive actions.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/message/message.h"
#include "ui/element.h"

namespace corvanta::app::views {

// Caption, a field (136-wide line, 28 of it for a non-empty unit), "Save" and "Cancel". Every
// edit emits on_text(whole text); Enter emits a copy of `save`. The field's id is "inline_edit." and the label.
ui::Element inline_edit_form(std::string_view label, std::string_view placeholder, std::string_view value, std::string_view unit,
                             std::function<Message(const std::string&)> on_text, Message save, Message cancel);

// A red trash icon and title, the body, an optional detail, and Cancel / confirm at the bottom
// right. Binds no keys.
ui::Element confirm_dialog(std::string_view title, std::string body, std::optional<std::string> detail,
                           std::string_view cancel_label, std::string_view confirm_label, Message cancel, Message confirm);

}  // namespace corvanta::app::views
