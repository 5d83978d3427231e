#pragma once
// The style option picker: a framed list of full-width option rows (icon, label, check mark),
// the selected one tinted by the selection weight w = progress (0..1). Every option emits its
// message on every press, also when selected.
#include <optional>
#include <string_view>
#include <vector>

#include "app/message/message.h"
#include "ui/element.h"

namespace corvanta::app::views {

struct StyleOptionItem {
    Message message;
    std::string_view label;
    std::optional<std::string_view> description;
    std::optional<std::string_view> icon;  // SVG text
    bool selected = false;
    bool enabled = true;  // a disabled option sends nothing
};

// The colours of an option with weight w.
[[nodiscard]] ui::Color option_icon_colour(float w);
[[nodiscard]] ui::Color option_label_colour(float w);

ui::Element style_picker(std::vector<StyleOptionItem> options, float progress);

}  // namespace corvanta::app::views
