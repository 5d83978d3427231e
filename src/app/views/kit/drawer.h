#pragma once
// Drawers and the rows of the left side panel: the drawer card, its header buttons, navigation
// rows, the "All Overlays" row, section captions and the add-overlay list row.
#include <optional>
#include <string>
#include <string_view>

#include "app/message/message.h"
#include "ui/element.h"

namespace corvanta::app::views {

// A 480-wide card: title and close X (with an optional extra before it), a scrolling body.
ui::Element drawer_panel(std::string_view title, Message close, std::optional<ui::Element> header_extra, ui::Element body);
ui::Element drawer_header_button(std::string_view svg, std::string_view label, Message message);
ui::Element sidebar_nav_row(std::string_view svg, std::string_view label, bool selected, bool chevron, Message message);
ui::Element all_overlays_row(bool selected, Message message);
// An upper-case caption, an 8-px gap and a rule to the right edge.
ui::Element section_caption(std::string caption);
ui::Element add_overlay_row(std::string_view svg, std::string_view name, std::string_view button_label, Message message);

}  // namespace corvanta::app::views
