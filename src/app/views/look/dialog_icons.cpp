/*
 * Builds dialog icons as SVG text on a 256 x 256 grid, each a single path joined from outline
 * strings. Small helpers produce polygons, discs and bars, and one wrapper adds the document
 * around them. Apart from the information icon, which comes from the shared set, each result is
 * kept in a function-local static, so the returned view stays valid after the call.
 */
#include "app/views/look/dialog_icons.h"

#include <cmath>
#include <fmt/format.h>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/svg_icons/path_shapes.h"

namespace corvanta::app::views::dialog_icons {

namespace {

namespace shapes = compositor::svg_icons;
using P = std::pair<double, double>;

// Even-odd filling: an inner outline is a hole whatever its winding.
std::string doc(const std::string& d) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 256 256\" fill=\"currentColor\" "
           "fill-rule=\"evenodd\"><path d=\"" +
           d + "\"/></svg>";
}

std::string poly(const std::vector<P>& pts) {
    std::string d;
    // Command letters separate the points, so no spaces are needed: three points give "M0 0L8 0L8
    // 8Z". Plain fmt formatting ignores the locale, so decimals keep a point.
    for (std::size_t i = 0; i < pts.size(); ++i) d += fmt::format("{}{} {}", i == 0 ? 'M' : 'L', pts[i].first, pts[i].second);
    return d + "Z";
}

std::string rect(double x, double y, double w, double h) { return poly({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}); }
std::string rrect(double x, double y, double w, double h, double r) { return shapes::rounded_rect_path(x, y, w, h, r); }
std::string disc(double cx, double cy, double r) { return shapes::disc_path(cx, cy, r); }

// A bar of the given thickness joining two discs of radius r centred at a and b; its ends are
// chords of the discs, so the shapes meet without overlapping (an overlap would be a hole).
std::string bar(P a, P b, double thickness, double r) {
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    // Distance from a disc's centre to the chord as long as the bar is thick: r 36 and thickness
    // 20 give sqrt(1296 - 100) = 34.6. The centres must differ and the thickness must not exceed
    // 2r, or the result is NaN.
    const double inset = std::sqrt(r * r - thickness * thickness / 4);
    a = {a.first + ux * inset, a.second + uy * inset};
    b = {b.first - ux * inset, b.second - uy * inset};
    const double nx = -uy * thickness / 2, ny = ux * thickness / 2;
    return poly({{a.first + nx, a.second + ny},
                 {b.first + nx, b.second + ny},
                 {b.first - nx, b.second - ny},
                 {a.first - nx, a.second - ny}});
}

std::string build_gear() {
    std::vector<P> outline;
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth * 4; ++i) {
        // Four points per tooth, 11.25 degrees apart: two on the outer radius, then two on the
        // inner. The half-step shift puts the first pair at -5.6 and +5.6 degrees, centring a
        // tooth on the x axis.
        const double a = (i - 0.5) * std::numbers::pi / (kTeeth * 2);
        const double r = (i % 4 == 0 || i % 4 == 1) ? 112 : 88;
        outline.emplace_back(128 + r * std::cos(a), 128 + r * std::sin(a));
    }
    return doc(poly(outline) + disc(128, 128, 36));
}

}  // namespace

std::string_view gear() {
    static const std::string s = build_gear();
    return s;
}

std::string_view people() {
    static const std::string s = doc(disc(92, 84, 40) + "M20 216A72 64 0 0 1 164 216Z" + disc(180, 96, 32) +
                                     "M150 150A64 56 0 0 1 240 208L176 208A88 80 0 0 0 150 150Z");
    return s;
}

std::string_view keyboard() {
    std::string keys;
    // Keys are holes in the body. The last column ends at 40 + 6 * 26 + 18 = 214, inside the
    // body's right edge at 240.
    for (int c = 0; c < 7; ++c) keys += rect(40 + c * 26, 88, 18, 18) + rect(40 + c * 26, 116, 18, 18);
    static const std::string s = doc(rrect(16, 56, 224, 144, 16) + keys + rect(72, 152, 112, 18));
    return s;
}

std::string_view floppy() {
    static const std::string s =
        doc(poly({{32, 32}, {192, 32}, {224, 64}, {224, 224}, {32, 224}}) + rect(72, 32, 96, 56) + rect(64, 136, 128, 88));
    return s;
}

std::string_view shield() {
    static const std::string s = doc("M128 20L216 52L216 120C216 176 176 212 128 236C80 212 40 176 40 120L40 52Z");
    return s;
}

std::string_view open_book() {
    static const std::string s =
        doc(poly({{16, 56}, {120, 72}, {120, 224}, {16, 208}}) + poly({{136, 72}, {240, 56}, {240, 208}, {136, 224}}));
    return s;
}

std::string_view external_link() {
    static const std::string s = doc(poly({{112, 40}, {216, 40}, {216, 144}, {184, 112}, {80, 216}, {40, 176}, {144, 72}}));
    return s;
}

std::string_view info() { return shapes::icon_svg(shapes::Icon::InformationDisc); }

std::string_view copy() {
    static const std::string s =
        doc(rrect(80, 24, 152, 152, 16) + rrect(100, 44, 112, 112, 6) + "M24 80L64 80L64 196L176 196L176 232L24 232Z");
    return s;
}

std::string_view share() {
    // The radius given to each bar must equal that of the discs it joins, or gaps or holes appear
    // at the joints.
    static const std::string s = doc(disc(192, 56, 36) + disc(64, 128, 36) + disc(192, 200, 36) +
                                     bar({64, 128}, {192, 56}, 20, 36) + bar({64, 128}, {192, 200}, 20, 36));
    return s;
}

std::string_view warning() {
    // Both parts of the exclamation mark lie wholly inside the triangle, so they are cut out of
    // it.
    static const std::string s = doc(poly({{128, 24}, {240, 224}, {16, 224}}) + rect(116, 88, 24, 72) + rect(116, 176, 24, 24));
    return s;
}

}  // namespace corvanta::app::views::dialog_icons
