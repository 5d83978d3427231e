/*
 * Returns outline icons as SVG text that is complete at compile time. Each getter passes its
 * shapes to one macro, which adds the same opening and closing tags around them. The results view
 * string literals, so they stay valid for the whole run and cost no allocation.
 */
#include "app/views/look/inspector_icons.h"

namespace corvanta::app::views::inspector::icons {

namespace {
// Joins adjacent string literals, so body must be a literal, or several in a row, and cannot be a
// variable. The group sets no fill and a round 16 wide stroke, which the shapes inside inherit.
// Colour appears once, as the stroke's currentColor, so tinting replaces a single word.
#define CV_ICON(body)                                                                                             \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 256 256\"><g fill=\"none\" stroke=\"currentColor\" " \
    "stroke-width=\"16\" stroke-linecap=\"round\" stroke-linejoin=\"round\">" body "</g></svg>"
}  // namespace

std::string_view eye() {
    return CV_ICON(
        "<path d=\"M24 128s40-72 104-72 104 72 104 72-40 72-104 72S24 128 24 128z\"/><circle cx=\"128\" cy=\"128\" r=\"32\"/>");
}
std::string_view eye_off() {
    // The slash is its own path, and the outline of the eye is left open on both sides of it.
    return CV_ICON(
        "<path d=\"M48 40l160 176\"/><path d=\"M96 64c10-5 20-8 32-8 64 0 104 72 104 72s-12 22-34 42\"/>"
        "<path d=\"M168 186c-12 6-25 14-40 14-64 0-104-72-104-72s16-28 44-50\"/>");
}
std::string_view magnet() {
    return CV_ICON("<path d=\"M56 40v88a72 72 0 0 0 144 0V40h-48v88a24 24 0 0 1-48 0V40z\"/><path d=\"M56 88h48M152 88h48\"/>");
}
std::string_view link() {
    return CV_ICON(
        "<path d=\"M112 144a40 40 0 0 0 57 0l40-40a40 40 0 0 0-57-57l-12 12\"/>"
        "<path d=\"M144 112a40 40 0 0 0-57 0l-40 40a40 40 0 0 0 57 57l12-12\"/>");
}
std::string_view link_broken() {
    return CV_ICON(
        "<path d=\"M140 60l12-12a40 40 0 0 1 57 57l-28 28\"/><path d=\"M116 196l-12 12a40 40 0 0 1-57-57l28-28\"/>"
        "<path d=\"M72 40v24M40 72h24M184 216v-24M216 184h-24\"/>");
}
// The triangle is closed by z but not filled, since the group turns filling off.
std::string_view play() { return CV_ICON("<path d=\"M76 40l128 88-128 88z\"/>"); }
std::string_view play_circle() { return CV_ICON("<circle cx=\"128\" cy=\"128\" r=\"96\"/><path d=\"M108 88l56 40-56 40z\"/>"); }
std::string_view film() {
    return CV_ICON(
        "<rect x=\"32\" y=\"48\" width=\"192\" height=\"160\" rx=\"12\"/><path d=\"M80 48v160M176 48v160M32 96h48M32 160h48M176 "
        "96h48M176 160h48\"/>");
}
std::string_view selection() {
    return CV_ICON(
        "<rect x=\"32\" y=\"32\" width=\"128\" height=\"128\" rx=\"12\"/><path d=\"M96 224h104a24 24 0 0 0 24-24V96\"/>");
}
std::string_view ring() { return CV_ICON("<circle cx=\"128\" cy=\"128\" r=\"88\"/>"); }
std::string_view cursor() { return CV_ICON("<path d=\"M56 32l144 96-64 16-32 64z\"/>"); }

#undef CV_ICON

}  // namespace corvanta::app::views::inspector::icons
