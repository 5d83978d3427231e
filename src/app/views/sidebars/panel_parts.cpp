#include "app/views/sidebars/panel_parts.h"

namespace corvanta::app::views {

ui::Element panel_gap_x(float px) { return ui::space(ui::Length::fixed(px), ui::Length::shrink()); }
ui::Element panel_gap_y(float px) { return ui::space(ui::Length::shrink(), ui::Length::fixed(px)); }
ui::Element panel_text(std::string text, float size, ui::Color colour) {
    return ui::text(std::move(text)).size(size).line_height(1.3f).color(colour);
}

}  // namespace corvanta::app::views
