#pragma once
// What the Window menu's standard items do to the program's window.
#include <cstdint>
#include <optional>

namespace corvanta::menu {

// The id of the window the UI thread draws into; none without a window (tests, headless runs).
std::optional<std::uint32_t> main_window_id();
void minimize_main_window();
void maximize_main_window();

}  // namespace corvanta::menu
