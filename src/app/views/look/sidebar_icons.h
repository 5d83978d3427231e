#pragma once
// Icons of the side panels that the view kit does not hold (256 x 256, "currentColor").
#include <string_view>

namespace corvanta::app::views::sidebar_icons {

std::string_view folder();
std::string_view layers();
std::string_view film_strip();
std::string_view camera();
std::string_view people();
std::string_view chevron_left();
std::string_view route();
std::string_view eye();
std::string_view eye_off();
std::string_view bicycle();
std::string_view merge();
std::string_view sort_by_time();
std::string_view grid();
std::string_view plus_square();
std::string_view copy();
std::string_view pencil();
std::string_view lock_closed();
std::string_view lock_open();
std::string_view check_circle();
std::string_view left_right();

}  // namespace corvanta::app::views::sidebar_icons

namespace corvanta::app::views::sidebar_icons {
std::string_view info();
// The Strava connect badge in its own colours, lettering included: 237 x 48 units.
std::string_view strava_connect_button();
}  // namespace corvanta::app::views::sidebar_icons
