/*
 * Returns icon drawings as SVG text held in string literals, so each view stays valid for the
 * whole run and nobody frees it. The shapes name no colour of their own and follow whatever
 * "currentColor" stands for when drawn.
 */
#include "app/views/look/notice_icons.h"

namespace corvanta::app::views::notice_icons {

// Under the even-odd rule the inner circle cuts the disc to a ring, 112 - 88 = 24 units thick, and
// the arrow inside it fills again.
std::string_view arrow_up_circle() {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" fill-rule="evenodd" d="M128 16a112 112 0 1 1 0 224a112 112 0 1 1 0-224zm0 24a88 88 0 1 0 0 176a88 88 0 1 0 0-176zm0 20l52 52l-17 17l-23-23v86h-24v-86l-23 23l-17-17z"/></svg>)";
}

// The tick is the third nested outline, so even-odd paints it solid inside the ring.
std::string_view check_circle() {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" fill-rule="evenodd" d="M128 16a112 112 0 1 1 0 224a112 112 0 1 1 0-224zm0 24a88 88 0 1 0 0 176a88 88 0 1 0 0-176zm44 46l17 17l-73 73l-45-45l17-17l28 28z"/></svg>)";
}

// Bar and dot lie directly inside the triangle, so even-odd makes them holes that show the
// background.
std::string_view warning_triangle() {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" fill-rule="evenodd" d="M128 20c9 0 17 5 21 13l92 164c8 15-3 35-21 35H36c-18 0-29-20-21-35l92-164c4-8 12-13 21-13zm-12 76v64h24V96zm12 84a14 14 0 1 0 0 28a14 14 0 1 0 0-28z"/></svg>)";
}

// One outline without overlaps, so it needs no fill rule.
std::string_view close_cross() {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" d="M62 45l66 66l66-66l17 17l-66 66l66 66l-17 17l-66-66l-66 66l-17-17l66-66l-66-66z"/></svg>)";
}

std::string_view sparkle() {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" d="M112 40l18 58l58 18l-58 18l-18 58l-18-58l-58-18l58-18zM200 16h12v20h20v12h-20v20h-12V48h-20V36h20zM196 180h10v16h16v10h-16v16h-10v-16h-16v-10h16z"/></svg>)";
}

// Each sheet is an outline with an inner one cut out.
std::string_view copy() {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" fill-rule="evenodd" d="M104 24h112a16 16 0 0 1 16 16v128a16 16 0 0 1-16 16h-40v32a16 16 0 0 1-16 16H40a16 16 0 0 1-16-16V88a16 16 0 0 1 16-16h48V40a16 16 0 0 1 16-16zm24 24v112h96V48zM48 96v112h104v-24h-48a16 16 0 0 1-16-16V96z"/></svg>)";
}

}  // namespace corvanta::app::views::notice_icons
