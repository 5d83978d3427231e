/*
 * Forwards the panels' gaps to the shared spacing helpers and builds their text, leaving one place
 * to change either.
 */
#include "app/views/look/panel_parts.h"

#include "app/views/look/spacing.h"

namespace corvanta::app::views {

ui::Element panel_gap_x(float px) { return hgap(px); }
ui::Element panel_gap_y(float px) { return vgap(px); }
ui::Element panel_text(std::string text, float size, ui::Color colour) {
    return ui::text(std::move(text)).size(size).line_height(1.3f).color(colour);
}

}  // namespace corvanta::app::views
