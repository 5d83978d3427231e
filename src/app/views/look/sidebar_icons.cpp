/*
 * Supplies the side panels' icons as complete SVG documents in static string literals, so the
 * returned views never dangle. One macro wraps nearly all of them in the same root element, which
 * sets the 256-unit canvas and the inherited fill. The connect badge stands apart with its own
 * size and colours.
 */
#include "app/views/look/sidebar_icons.h"

namespace corvanta::app::views::sidebar_icons {

// The pieces join by literal concatenation at compile time, so `body` must be a string literal,
// not a variable. Shapes inherit the root's fill unless they set their own.
#define CV_ICON(body) "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 256 256\" fill=\"currentColor\">" body "</svg>"

std::string_view folder() { return CV_ICON("<path d=\"M24 56h76l20 24h112v120H24z\"/>"); }
// Only the top sheet is a full rhombus; the two below are bent bands, so they read as lying
// underneath.
std::string_view layers() {
    return CV_ICON(
        "<path d=\"M128 32l104 52-104 52L24 84z\"/><path d=\"M44 124l84 42 84-42 20 10-104 52L24 134z\"/>"
        "<path d=\"M44 174l84 42 84-42 20 10-104 52L24 184z\"/>");
}
std::string_view copy() {
    return CV_ICON(
        "<path fill-rule=\"evenodd\" d=\"M88 24h128a16 16 0 0 1 16 16v128a16 16 0 0 1-16 16H88a16 16 0 0 "
        "1-16-16V40a16 16 0 0 1 16-16zm8 24v112h112V48z\"/><path d=\"M24 88h32v24H48v96h96v-8h24v16a16 16 0 0 "
        "1-16 16H40a16 16 0 0 1-16-16z\"/>");
}
// There is no even-odd rule here: the slot near the tip is a hole because its outline runs in the
// opposite direction to the body's. Reversing either one would fill it.
std::string_view pencil() {
    return CV_ICON("<path d=\"M180 28l48 48-132 132H48v-48zM160 72l24 24 16-16-24-24z\"/><path d=\"M40 216h176v16H40z\"/>");
}
// The second outline cuts the opening between shackle and body, which even-odd leaves empty.
std::string_view lock_closed() {
    return CV_ICON(
        "<path fill-rule=\"evenodd\" d=\"M80 112V84a48 48 0 0 1 96 0v28h16a8 8 0 0 1 8 8v104a8 8 0 0 1-8 8H64a8 "
        "8 0 0 1-8-8V120a8 8 0 0 1 8-8zm24 0h48V84a24 24 0 0 0-48 0z\"/>");
}
// The shackle's right end stops short of the body, so a single outline draws it all and no hole is
// needed.
std::string_view lock_open() {
    return CV_ICON(
        "<path fill-rule=\"evenodd\" d=\"M80 112V84a48 48 0 0 1 94-14l-23 7a24 24 0 0 0-47 7v28h88a8 8 0 0 1 8 "
        "8v104a8 8 0 0 1-8 8H64a8 8 0 0 1-8-8V120a8 8 0 0 1 8-8z\"/>");
}
// Here the tick is cut out of a solid disc, unlike the notice icon of the same name, which draws
// it inside a ring.
std::string_view check_circle() {
    return CV_ICON(
        "<path fill-rule=\"evenodd\" d=\"M128 16a112 112 0 1 1 0 224 112 112 0 0 1 0-224zm-16 150l-38-38-16 "
        "16 54 54 90-90-16-16z\"/>");
}
std::string_view left_right() { return CV_ICON("<path d=\"M72 64v40h112V64l56 64-56 64v-40H72v40l-56-64z\"/>"); }
// Even-odd cuts four perforations on each side and the picture window between them. The lowest
// pair is 16 units high instead of 24.
std::string_view film_strip() {
    return CV_ICON(
        "<path fill-rule=\"evenodd\" d=\"M40 32h176v192H40zM56 48v24h20V48zm0 48v24h20V96zm0 48v24h20v-24zm0 "
        "48v16h20v-16zM180 48v24h20V48zm0 48v24h20V96zm0 48v24h20v-24zm0 48v16h20v-16zM92 48v160h72V48z\"/>");
}
// The lens arc ends 0.1 units from its start because SVG draws nothing for an arc whose two ends
// coincide; the closing line hides the gap.
std::string_view camera() {
    return CV_ICON("<path fill-rule=\"evenodd\" d=\"M24 72h48l16-24h80l16 24h48v136H24zm104 24a44 44 0 1 0 0.1 0z\"/>");
}
std::string_view people() {
    return CV_ICON(
        "<circle cx=\"92\" cy=\"84\" r=\"36\"/><circle cx=\"176\" cy=\"96\" r=\"28\"/>"
        "<path d=\"M20 208c0-44 32-72 72-72s72 28 72 72z\"/><path d=\"M172 208c0-28-8-48-22-62 8-4 16-6 26-6 "
        "34 0 60 24 60 68z\"/>");
}
std::string_view chevron_left() { return CV_ICON("<path d=\"M164 36l20 20-72 72 72 72-20 20-92-92z\"/>"); }
// The curve sets its own stroke and turns the inherited fill off, else the area under it would be
// painted.
std::string_view route() {
    return CV_ICON(
        "<circle cx=\"56\" cy=\"200\" r=\"24\"/><circle cx=\"200\" cy=\"56\" r=\"24\"/>"
        "<path d=\"M56 200c40-80 100-20 144-144\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"16\"/>");
}
// The iris is a hole made by the same nearly closed arc as the camera's lens.
std::string_view eye() {
    return CV_ICON(
        "<path fill-rule=\"evenodd\" d=\"M128 56c56 0 96 48 112 72-16 24-56 72-112 72S32 152 16 128c16-24 56-72 "
        "112-72zm0 32a40 40 0 1 0 0.1 0z\"/>");
}
// The eye comes in two pieces, one on each side of the diagonal, with the slash as a separate band
// over them.
std::string_view eye_off() {
    return CV_ICON(
        "<path d=\"M128 56c56 0 96 48 112 72-8 12-22 30-42 44L74 64c16-5 34-8 54-8zM56 84l116 112c-14 3-28 4-44 "
        "4-56 0-96-48-112-72 8-12 22-30 40-44z\"/><path d=\"M40 28l188 188-14 14L26 42z\"/>");
}
// The group replaces the inherited fill with a 14-unit stroke, so wheels and frame stay outlines.
std::string_view bicycle() {
    return CV_ICON(
        "<g fill=\"none\" stroke=\"currentColor\" stroke-width=\"14\"><circle cx=\"60\" cy=\"168\" r=\"44\"/>"
        "<circle cx=\"196\" cy=\"168\" r=\"44\"/><path d=\"M60 168l44-80h64l28 80M104 88l36 80h-80\"/></g>");
}
std::string_view merge() {
    return CV_ICON("<path d=\"M56 32h24v64l48 48 48-48V32h24v74l-60 60v34h28l-40 40-40-40h28v-34L56 106z\"/>");
}
std::string_view sort_by_time() {
    return CV_ICON("<path d=\"M32 48h136v20H32zm0 56h104v20H32zm0 56h72v20H32zM196 48h20v128h28l-38 44-38-44h28z\"/>");
}
std::string_view grid() {
    return CV_ICON(
        "<path fill-rule=\"evenodd\" d=\"M32 32h192v192H32zm20 20v66h66V52zm86 0v66h66V52zM52 138v66h66v-66zm86 "
        "0v66h66v-66z\"/>");
}
// Even-odd over three levels: the square fills, its inside empties to a 20-unit frame, and the
// plus fills again.
std::string_view plus_square() {
    return CV_ICON(
        "<path fill-rule=\"evenodd\" d=\"M32 32h192v192H32zm20 20v152h152V52zm66 20h20v46h46v20h-46v46h-20v-46H72v-20h46z\"/>");
}

std::string_view info() {
    return CV_ICON(
        "<path fill-rule=\"evenodd\" d=\"M128 16a112 112 0 1 1-0.1 0zm0 24a88 88 0 1 0 0.1 0zM116 "
        "112h24v80h-24zm0-40h24v24h-24z\"/>");
}

#undef CV_ICON

// The colours are fixed, so the surrounding text colour has no effect. The lettering is a text
// element centred at x = 132, right of the mark, and needs a renderer that has a sans-serif font.
std::string_view strava_connect_button() {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="237" height="48" viewBox="0 0 237 48">)"
           R"(<rect width="237" height="48" rx="6" fill="#FC5200"/>)"
           R"(<path d="M24 12l-8 16h5l3-6 3 6h5z M30 28l-2.5 5-2.5-5h-3.5l6 11 6-11z" fill="#FFFFFF"/>)"
           R"(<text x="132" y="30" text-anchor="middle" font-family="sans-serif" font-size="15" font-weight="bold" )"
           R"(fill="#FFFFFF">Connect with Strava</text></svg>)";
}

}  // namespace corvanta::app::views::sidebar_icons
