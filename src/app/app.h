#pragma once
// The callbacks the toolkit runs the editor with.
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "ui/element.h"
#include "ui/theme.h"

namespace corvanta::app {

// "<project stem or Untitled>[ •] — Corvanta".
std::string window_title(const AppState& state);

// The "Corvanta" palette.
ui::Theme app_theme(const AppState& state);

}  // namespace corvanta::app

namespace corvanta::app::views {

ui::Element view_root(const AppState& state);

}  // namespace corvanta::app::views
