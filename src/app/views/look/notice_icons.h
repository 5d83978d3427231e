#pragma once
// The drawings of the start-up notices and the updater's dialogs (256 x 256, "currentColor").
#include <string_view>

namespace corvanta::app::views::notice_icons {

std::string_view arrow_up_circle();
std::string_view check_circle();
std::string_view warning_triangle();
std::string_view close_cross();
std::string_view sparkle();
std::string_view copy();

}  // namespace corvanta::app::views::notice_icons
