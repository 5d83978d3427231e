#pragma once
// Fixed gaps between the rows and columns of a view.
#include "ui/element.h"

namespace corvanta::app::views {

// A vertical gap of `px` pixels.
inline ui::Element vgap(float px) { return ui::space(ui::Length::shrink(), ui::Length::fixed(px)); }
// A horizontal gap of `px` pixels.
inline ui::Element hgap(float px) { return ui::space(ui::Length::fixed(px), ui::Length::shrink()); }

}  // namespace corvanta::app::views
