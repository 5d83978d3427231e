#pragma once
// Small pieces the side panels lay out with: fixed gaps and their 1.3-line-height texts.
#include <string>

#include "ui/element.h"

namespace corvanta::app::views {

ui::Element panel_gap_x(float px);
ui::Element panel_gap_y(float px);
ui::Element panel_text(std::string text, float size, ui::Color colour);

}  // namespace corvanta::app::views
