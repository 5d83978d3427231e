#pragma once
// A text choice among a few: size 12, accent orange when selected, value white otherwise.
#include <string_view>

#include "app/message/message.h"
#include "ui/element.h"

namespace corvanta::app::views {

ui::Element choice_button(std::string_view label, bool selected, Message message);

}  // namespace corvanta::app::views
