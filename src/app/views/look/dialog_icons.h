#pragma once
// The icons of the dialogs and drawers (256 x 256 drawings filled with "currentColor").
#include <string_view>

namespace corvanta::app::views::dialog_icons {

std::string_view gear();
std::string_view people();
std::string_view keyboard();
std::string_view floppy();
std::string_view shield();
std::string_view open_book();
std::string_view external_link();
std::string_view info();
std::string_view copy();
std::string_view share();
std::string_view warning();

}  // namespace corvanta::app::views::dialog_icons
