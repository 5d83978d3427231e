#pragma once
// The inspector's own role icons: 256 x 256 outline drawings filled with "currentColor".
#include <string_view>

namespace corvanta::app::views::inspector::icons {

std::string_view eye();
std::string_view eye_off();
std::string_view magnet();
std::string_view link();
std::string_view link_broken();
std::string_view play();
std::string_view play_circle();
std::string_view film();
std::string_view selection();
std::string_view ring();
std::string_view cursor();

}  // namespace corvanta::app::views::inspector::icons
