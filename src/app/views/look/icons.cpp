/*
 * Composes the icons of the views as SVG text and turns icon text into elements. The first request
 * for a role builds the whole table from a few shape helpers, and later requests return views into
 * that same static array. Some icons come from the shared svg_icons library instead, and the sport
 * and overlay lookups pick from both sources. To show an icon, svg_icon writes the colour into a
 * copy of the text and hands that copy to the toolkit, so the table itself is not changed.
 */
#include "app/views/look/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <utility>
#include <vector>

#include "compositor/widgets/svg_icons/icons.h"
#include "compositor/widgets/svg_icons/path_shapes.h"

namespace corvanta::app::views {

namespace {

std::string rrect(double x, double y, double w, double h, double r, bool hole = false) {
    return compositor::svg_icons::rounded_rect_path(x, y, w, h, r, hole);
}
std::string disc(double cx, double cy, double r, bool hole = false) { return compositor::svg_icons::disc_path(cx, cy, r, hole); }

using P = std::pair<double, double>;
namespace shared = compositor::svg_icons;

// Filled outlines run clockwise on screen and holes the other way, so the non-zero rule leaves
// the holes open.
std::string poly(std::vector<P> pts, bool hole = false) {
    // Shoelace sum, twice the signed area. SVG's y axis points down, so a positive sum means
    // clockwise on screen: (0,0), (1,0), (1,1), (0,1) adds up to 2.
    double area = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const P& a = pts[i];
        // The modulo pairs the last point with the first, so the closing edge counts towards the
        // area.
        const P& b = pts[(i + 1) % pts.size()];
        area += a.first * b.second - b.first * a.second;
    }
    // Reverses the points when their direction does not match the wanted one: a solid with a
    // negative sum, or a hole with a sum that is not negative. Callers can therefore list corners
    // in either direction.
    if ((area < 0) != hole) std::reverse(pts.begin(), pts.end());
    std::string d;
    // The first point becomes a move and the others lines. The command letters separate the pairs,
    // so no other delimiter is needed, and the final Z draws the edge back to the start.
    for (std::size_t i = 0; i < pts.size(); ++i) d += fmt::format("{}{} {}", i == 0 ? 'M' : 'L', pts[i].first, pts[i].second);
    return d + "Z";
}

// Corners are listed clockwise from the top left, and poly turns them round for a hole. rect(48,
// 112, 160, 32) spans x 48 to 208 and y 112 to 144.
std::string rect(double x, double y, double w, double h, bool hole = false) {
    return poly({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, hole);
}

// The thickness is taken inwards from r, so ring(128, 128, 104, 20) fills the band between radius
// 84 and 104. The thickness must stay below r for the opening to exist.
std::string ring(double cx, double cy, double r, double thickness) { return disc(cx, cy, r) + disc(cx, cy, r - thickness, true); }

// Puts the whole drawing in one path element. Winding is summed per path, so a hole opens a solid
// only because both are in the same d attribute. The data is inserted unescaped and must not
// contain a double quote.
std::string doc(const std::string& d) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 256 256\" fill=\"currentColor\"><path d=\"" + d +
           "\"/></svg>";
}

// The values index the array of build() directly, which is why the enum is unscoped and based on
// size_t. A new role goes before kRoleCount and needs its own assignment in build(); without one
// its text stays empty and nothing fails at compile time.
enum Role : std::size_t {
    Close,
    Trash,
    Plus,
    Minus,
    ChevronRight,
    ChevronDown,
    Check,
    BoxEmpty,
    BoxChecked,
    Bookmark,
    Reset,
    Sliders,
    Clapperboard,
    DashedFrame,
    Document,
    Sparkles,
    GameController,
    FoldedMap,
    LineChart,
    Compass,
    Globe,
    Motorcycle,
    Target,
    StravaMark,
    OpposedArrows,
    StackedCards,
    Table,
    Flag,
    NumberedList,
    FourSquares,
    MapPin,
    CheckeredFlag,
    AscendingBars,
    Trophy,
    PlayCircle,
    Scissors,
    Bicycle,
    Runner,
    Walker,
    Swimmer,
    Drone,
    // Not an icon but the array size: Close is 0 and Drone is 40, so this is 41.
    kRoleCount
};

// Fills each slot by name, so the order of the statements does not matter. Where solids overlap,
// the winding adds up to 2 and the area stays filled, so parts can be laid over each other freely.
// A hole takes away just 1, so it must lie over a single solid to show.
std::array<std::string, kRoleCount> build() {
    std::array<std::string, kRoleCount> a;
    a[Close] = doc(poly({{64, 84},
                         {84, 64},
                         {128, 108},
                         {172, 64},
                         {192, 84},
                         {148, 128},
                         {192, 172},
                         {172, 192},
                         {128, 148},
                         {84, 192},
                         {64, 172},
                         {108, 128}}));
    // Lid, handle and can, with two upright slots cut out. The slots run from y 108 to 208, inside
    // the can's 84 to 232, so they touch no other solid.
    a[Trash] = doc(rect(40, 52, 176, 20) + rect(100, 28, 56, 24) + poly({{60, 84}, {196, 84}, {184, 232}, {72, 232}}) +
                   rect(96, 108, 14, 100, true) + rect(146, 108, 14, 100, true));
    a[Plus] = doc(poly({{112, 48},
                        {144, 48},
                        {144, 112},
                        {208, 112},
                        {208, 144},
                        {144, 144},
                        {144, 208},
                        {112, 208},
                        {112, 144},
                        {48, 144},
                        {48, 112},
                        {112, 112}}));
    a[Minus] = doc(rect(48, 112, 160, 32));
    a[ChevronRight] = doc(poly({{96, 48}, {176, 128}, {96, 208}, {74, 186}, {132, 128}, {74, 70}}));
    a[ChevronDown] = doc(poly({{48, 96}, {70, 74}, {128, 132}, {186, 74}, {208, 96}, {128, 176}}));
    a[Check] = doc(poly({{40, 132}, {62, 110}, {104, 152}, {194, 62}, {216, 84}, {104, 196}}));
    // The outer square spans 32 to 224 and the hole 48 to 208, which leaves a frame 16 wide. Both
    // box icons use this string, so the frame does not move when a box is ticked.
    const std::string box = rrect(32, 32, 192, 192, 16) + rrect(48, 48, 160, 160, 4, true);
    a[BoxEmpty] = doc(box);
    // The tick lies wholly inside the frame's hole. Winding there is 0 before the tick and 1 with
    // it, so the tick is filled and the space around it stays open.
    a[BoxChecked] = doc(box + poly({{76, 130}, {92, 114}, {114, 136}, {164, 86}, {180, 102}, {114, 168}}));
    a[Bookmark] = doc(poly({{64, 24}, {192, 24}, {192, 232}, {128, 184}, {64, 232}}));
    // Two arcs about (128, 128), out at radius 88 and back at 64, bound an open loop 24 thick with
    // its gap at the upper left. They are written by hand because poly makes straight edges only.
    a[Reset] = doc("M40 128A88 88 0 1 0 66 66L83 83A64 64 0 1 1 64 128Z" + poly({{36, 36}, {108, 36}, {36, 108}}));
    // Each knob is centred on its bar: the first bar covers y 56 to 72, so its disc sits at y 64.
    // Moving a bar means moving its disc by the same amount.
    a[Sliders] = doc(rect(32, 56, 192, 16) + disc(96, 64, 24) + rect(32, 120, 192, 16) + disc(168, 128, 24) +
                     rect(32, 184, 192, 16) + disc(80, 192, 24));
    a[Clapperboard] = doc(rrect(24, 104, 208, 120, 12) + poly({{24, 64}, {218, 28}, {226, 68}, {32, 96}}));
    a[DashedFrame] = doc(rect(24, 24, 48, 16) + rect(104, 24, 48, 16) + rect(184, 24, 48, 16) + rect(24, 216, 48, 16) +
                         rect(104, 216, 48, 16) + rect(184, 216, 48, 16) + rect(24, 40, 16, 32) + rect(216, 40, 16, 32) +
                         rect(24, 104, 16, 48) + rect(216, 104, 16, 48) + rect(24, 184, 16, 32) + rect(216, 184, 16, 32) +
                         rect(88, 88, 80, 80));
    // The three text lines are holes in the page, so the background shows through them and the
    // icon needs just one colour.
    a[Document] = doc(poly({{56, 24}, {160, 24}, {208, 72}, {208, 232}, {56, 232}}) + rect(88, 120, 88, 12, true) +
                      rect(88, 152, 88, 12, true) + rect(88, 184, 56, 12, true));
    a[Sparkles] = doc(poly({{112, 40}, {132, 116}, {208, 136}, {132, 156}, {112, 232}, {92, 156}, {16, 136}, {92, 116}}) +
                      poly({{196, 20}, {206, 50}, {236, 60}, {206, 70}, {196, 100}, {186, 70}, {156, 60}, {186, 50}}));
    // The direction pad and the two buttons are cut out of the body. The pad's corners are listed
    // clockwise like a solid's, and the hole flag makes poly reverse them.
    a[GameController] = doc(rrect(16, 72, 224, 112, 56) +
                            poly({{68, 100},
                                  {84, 100},
                                  {84, 120},
                                  {104, 120},
                                  {104, 136},
                                  {84, 136},
                                  {84, 156},
                                  {68, 156},
                                  {68, 136},
                                  {48, 136},
                                  {48, 120},
                                  {68, 120}},
                                 true) +
                            disc(172, 112, 12, true) + disc(196, 144, 12, true));
    // Each fold is a slit 8 wide centred on a crease: 92 to 100 around x 96 and 156 to 164 around
    // x 160. The slits stop short of the outline, which keeps the map in one piece.
    a[FoldedMap] = doc(poly({{24, 56}, {96, 32}, {160, 56}, {232, 32}, {232, 200}, {160, 224}, {96, 200}, {24, 224}}) +
                       rect(92, 48, 8, 144, true) + rect(156, 64, 8, 144, true));
    a[LineChart] = doc(rect(32, 32, 16, 192) + rect(48, 208, 176, 16) +
                       poly({{56, 176}, {104, 112}, {144, 152}, {208, 72}, {220, 84}, {144, 176}, {104, 136}, {68, 188}}));
    a[Compass] = doc(ring(128, 128, 104, 20) + poly({{128, 52}, {152, 128}, {128, 204}, {104, 128}}));
    // The two ellipses form the meridian. The first is drawn with sweep flag 1, clockwise, and the
    // second with 0, which makes it a hole. Their radii, 52 by 104 and 36 by 88, leave a band 16
    // wide at the equator and at the poles, like the outer ring.
    a[Globe] = doc(ring(128, 128, 104, 16) + rect(120, 40, 16, 176) + rect(40, 120, 176, 16) +
                   "M128 24A52 104 0 1 1 128 232A52 104 0 1 1 128 24Z" + "M128 40A36 88 0 1 0 128 216A36 88 0 1 0 128 40Z");
    a[Motorcycle] = doc(ring(56, 176, 44, 16) + ring(200, 176, 44, 16) +
                        poly({{56, 176}, {100, 112}, {160, 112}, {200, 176}, {184, 184}, {150, 132}, {110, 132}, {72, 184}}) +
                        disc(120, 72, 20));
    a[Target] = doc(ring(128, 128, 104, 20) + ring(128, 128, 60, 20) + disc(128, 128, 16) +
                    poly({{122, 122}, {214, 30}, {226, 42}, {134, 134}}));
    a[StravaMark] = doc(poly({{40, 216}, {112, 40}, {184, 216}, {148, 216}, {112, 128}, {76, 216}}) +
                        poly({{160, 216}, {196, 148}, {232, 216}}));
    // The lower arrow is the upper one mirrored left to right and moved down by 80, so (232, 88)
    // becomes (24, 168). A change to one needs the same change in the other.
    a[OpposedArrows] = doc(poly({{32, 72}, {176, 72}, {176, 40}, {232, 88}, {176, 136}, {176, 104}, {32, 104}}) +
                           poly({{224, 152}, {80, 152}, {80, 120}, {24, 168}, {80, 216}, {80, 184}, {224, 184}}));
    a[StackedCards] = doc(rrect(56, 32, 176, 56, 12) + rrect(24, 104, 208, 128, 16));
    // Cells are holes in a rounded plate, and the grid lines are what remains between them. The
    // first column ends at x 112 and the second starts at 128; rows end at 112 and 160 and restart
    // at 128 and 176, so each line is 16 wide.
    a[Table] =
        doc(rrect(24, 40, 208, 176, 12) + rect(40, 80, 72, 32, true) + rect(128, 80, 88, 32, true) + rect(40, 128, 72, 32, true) +
            rect(128, 128, 88, 32, true) + rect(40, 176, 72, 24, true) + rect(128, 176, 88, 24, true));
    a[Flag] = doc(rect(48, 24, 16, 208) + poly({{64, 32}, {208, 32}, {176, 80}, {208, 128}, {64, 128}}));
    a[NumberedList] = doc(rect(32, 48, 24, 24) + rect(32, 116, 24, 24) + rect(32, 184, 24, 24) + rect(80, 52, 144, 16) +
                          rect(80, 120, 144, 16) + rect(80, 188, 144, 16));
    a[FourSquares] =
        doc(rrect(32, 32, 84, 84, 8) + rrect(140, 32, 84, 84, 8) + rrect(32, 140, 84, 84, 8) + rrect(140, 140, 84, 84, 8));
    // The large-arc flag takes the long way over the top from (64, 144) to (192, 144). The outline
    // runs clockwise, so the reversed disc opens the eye of the pin.
    a[MapPin] = doc("M128 240L64 144A76 76 0 1 1 192 144Z" + disc(128, 96, 28, true));
    // The cloth is 160 by 112, cut into four columns of 40 and three rows. 112 does not divide
    // evenly by three, so the rows are 37, 38 and 37 high. The six holes alternate between columns
    // two and four and columns one and three.
    a[CheckeredFlag] = doc(rect(48, 24, 16, 208) + rect(64, 32, 160, 112) + rect(104, 32, 40, 37, true) +
                           rect(184, 32, 40, 37, true) + rect(64, 69, 40, 38, true) + rect(144, 69, 40, 38, true) +
                           rect(104, 107, 40, 37, true) + rect(184, 107, 40, 37, true));
    a[AscendingBars] = doc(rect(32, 160, 40, 64) + rect(96, 112, 40, 112) + rect(160, 56, 40, 168));
    // The half circle of radius 56 spans the cup's full width, 72 to 184, and reaches down to y
    // 152. The stem starts at 148, and this overlap of 4 avoids a seam.
    a[Trophy] = doc("M72 32L184 32L184 96A56 56 0 0 1 72 96Z" + rect(36, 48, 36, 16) + rect(184, 48, 36, 16) +
                    rect(116, 148, 24, 44) + rect(80, 192, 96, 24));
    a[PlayCircle] = doc(disc(128, 128, 104) + poly({{104, 80}, {176, 128}, {104, 176}}, true));
    // The second blade mirrors the first about x 128, which also reverses the order of its
    // corners. poly winds both the same way, so the area where they cross stays filled instead of
    // cancelling out.
    a[Scissors] = doc(ring(68, 192, 36, 16) + ring(188, 192, 36, 16) + poly({{84, 160}, {196, 28}, {212, 40}, {104, 172}}) +
                      poly({{172, 160}, {60, 28}, {44, 40}, {152, 172}}));
    a[Bicycle] = doc(ring(60, 168, 48, 14) + ring(196, 168, 48, 14) +
                     poly({{60, 168}, {108, 88}, {176, 88}, {196, 168}, {182, 172}, {166, 104}, {116, 104}, {72, 176}}) +
                     rect(96, 64, 40, 14) + rect(164, 60, 36, 14));
    // Figures: a head and a body of thick strokes.
    a[Runner] = doc(disc(160, 44, 24) + poly({{112, 80},
                                              {168, 88},
                                              {152, 152},
                                              {200, 212},
                                              {184, 224},
                                              {128, 160},
                                              {92, 232},
                                              {74, 222},
                                              {112, 140},
                                              {120, 104},
                                              {84, 132},
                                              {72, 120}}));
    a[Walker] = doc(disc(136, 40, 24) + poly({{112, 76},
                                              {152, 76},
                                              {160, 144},
                                              {184, 232},
                                              {164, 236},
                                              {136, 160},
                                              {104, 236},
                                              {84, 230},
                                              {116, 150},
                                              {112, 112},
                                              {88, 144},
                                              {74, 134}}));
    // In the wave, T mirrors the previous control point, so crests and troughs alternate from a
    // single Q. The lower edge runs back from right to left, 20 further down, to close the band.
    a[Swimmer] = doc(disc(184, 72, 24) + poly({{40, 128}, {128, 96}, {168, 128}, {152, 140}, {124, 118}, {52, 144}}) +
                     "M24 176Q56 152 88 176T152 176T216 176L232 176L232 196Q200 172 168 196T104 196T40 196L24 196Z");
    // The two diagonal arms cross under the body and reach into the rotor rings. They count as
    // solids wound the same way as the rest, so the overlaps stay filled.
    a[Drone] = doc(ring(60, 60, 36, 12) + ring(196, 60, 36, 12) + ring(60, 196, 36, 12) + ring(196, 196, 36, 12) +
                   poly({{76, 64}, {64, 76}, {180, 192}, {192, 180}}) + poly({{180, 64}, {192, 76}, {76, 192}, {64, 180}}) +
                   rrect(100, 100, 56, 56, 12));
    return a;
}

// The function-local static is built by the first caller, and the language makes that thread-safe.
// It is const and lives until the program exits, so views into its strings stay valid for as long
// as the program's normal work runs.
const std::array<std::string, kRoleCount>& all() {
    static const std::array<std::string, kRoleCount> icons = build();
    return icons;
}

// Returns a view, not a copy. The index is not checked, so r must be a real role and not
// kRoleCount.
std::string_view role(Role r) { return all()[r]; }

}  // namespace

// Alpha is dropped here, so a translucent colour tints an icon as if it were opaque.
std::string rgb_text(ui::Color c) {
    // A channel of 0.42 gives 107.1 and so 107. Truncation means that 255 needs a channel of at
    // least 1.
    const auto channel = [](float v) {
        const float x = v * 255.0f;
        // Any comparison with NaN is false, so the negated test catches it where x <= 0 would let
        // it through. Converting NaN or an out-of-range float to int is undefined, hence both
        // bounds are tested before the cast.
        if (!(x > 0.0f)) return 0;  // NaN and negatives
        return x >= 255.0f ? 255 : static_cast<int>(x);
    };
    return fmt::format("rgb({},{},{})", channel(c.r), channel(c.g), channel(c.b));
}

std::string tinted_icon_text(std::string_view svg, ui::Color colour) {
    static constexpr std::string_view kWord = "currentColor";
    std::string out;
    std::size_t pos = svg.find(kWord);
    // Text without the word is returned unchanged, which also covers an empty string.
    if (pos == std::string_view::npos) return std::string(svg);
    const std::string rgb = rgb_text(colour);
    // The word has 12 characters and the longest replacement, rgb(255,255,255), has 16. The 8
    // spare bytes therefore cover two replacements at full length; with more of them the string
    // may simply grow again.
    out.reserve(svg.size() + 8);
    std::size_t from = 0;
    // Copies the text before each match, then the colour, and resumes the search behind the word.
    // The search runs over the source and not the output, so inserted text is never scanned.
    while (pos != std::string_view::npos) {
        out.append(svg.substr(from, pos - from));
        out += rgb;
        from = pos + kWord.size();
        pos = svg.find(kWord, from);
    }
    // The rest after the last match. It is empty when the text ends with the word.
    out.append(svg.substr(from));
    return out;
}

// The tint becomes part of the text, so the same icon in another colour is a different document
// for the toolkit.
ui::Element svg_icon(std::string_view svg, float size, ui::Color colour) {
    auto e = ui::svg(ui::SvgHandle::from_text(tinted_icon_text(svg, colour)));
    e.width(size).height(size);
    return e;
}

// No colour is written in, so a currentColor in the text reaches the renderer as it is. Use
// svg_icon for the single-colour icons.
ui::Element svg_icon_sized(std::string_view svg, float width, float height) {
    auto e = ui::svg(ui::SvgHandle::from_text(std::string(svg)));
    e.width(width).height(height);
    return e;
}

namespace icons {
std::string_view close() { return role(Close); }
std::string_view trash() { return role(Trash); }
std::string_view plus() { return role(Plus); }
std::string_view minus() { return role(Minus); }
std::string_view chevron_right() { return role(ChevronRight); }
std::string_view chevron_down() { return role(ChevronDown); }
std::string_view check() { return role(Check); }
// Shares its drawing with close(), so editing that role changes both.
std::string_view cross() { return role(Close); }
std::string_view box_empty() { return role(BoxEmpty); }
std::string_view box_checked() { return role(BoxChecked); }
std::string_view bookmark() { return role(Bookmark); }
std::string_view reset() { return role(Reset); }
std::string_view sliders() { return role(Sliders); }
std::string_view clapperboard() { return role(Clapperboard); }
// Comes from the shared library and has no Role, like lightning, gauge and heart_pulse. Changing
// one of these drawings means changing the library, not build().
std::string_view trend() { return shared::icon_svg(shared::Icon::TrendArrow); }
std::string_view dashed_frame() { return role(DashedFrame); }
std::string_view lightning() { return shared::icon_svg(shared::Icon::LightningBolt); }
std::string_view document() { return role(Document); }
std::string_view sparkles() { return role(Sparkles); }
std::string_view game_controller() { return role(GameController); }
std::string_view gauge() { return shared::icon_svg(shared::Icon::DashboardDial); }
std::string_view heart_pulse() { return shared::icon_svg(shared::Icon::Heartbeat); }
std::string_view folded_map() { return role(FoldedMap); }
std::string_view line_chart() { return role(LineChart); }
std::string_view compass() { return role(Compass); }
std::string_view globe() { return role(Globe); }
std::string_view motorcycle() { return role(Motorcycle); }
std::string_view target() { return role(Target); }
std::string_view scissors() { return role(Scissors); }
std::string_view strava_mark() { return role(StravaMark); }
}  // namespace icons

std::string_view sport_icon_svg(telemetry::SportType sport) {
    using S = telemetry::SportType;
    // The switch has no default, so a compiler that warns about unhandled enumerators will point
    // here when a sport is added.
    switch (sport) {
        case S::Cycling: return role(Bicycle);
        case S::Running: return role(Runner);
        case S::Walking: return role(Walker);
        case S::Swimming: return role(Swimmer);
        case S::Drone: return role(Drone);
        case S::Motorsport: return role(Motorcycle);
        case S::Other: return role(Globe);
    }
    // Reached just for a value outside the listed sports, which then looks like Other.
    return role(Globe);
}

std::string_view overlay_kind_icon(compositor::layout::OverlayType kind) {
    using T = compositor::layout::OverlayType;
    // Kinds are grouped by what they measure, and a group shares one drawing. There is no default
    // label, so compiler warnings can reveal a new kind that has no case yet.
    switch (kind) {
        case T::GhostDelta: return role(OpposedArrows);
        case T::ClimbProfile:
        case T::Elevation:
        case T::FlightAltitude:
        case T::ElevationGain:
        case T::ElevationGainLoss:
        case T::GradeProfile:
        // VerticalSpeed is grouped with the height kinds, not with the speed kinds further down.
        case T::VerticalSpeed: return shared::icon_svg(shared::Icon::Mountains);
        case T::SprintCallout: return icons::gauge();
        case T::StatCard: return role(StackedCards);
        case T::RiderBoard: return role(Table);
        case T::SpeedGauge:
        case T::AverageSpeed:
        case T::SectionAvgSpeed:
        case T::DroneForwardSpeed:
        case T::DroneSidewaysSpeed:
        case T::Pace:
        case T::AveragePace:
        case T::Splits:
        case T::GradeAdjustedPace:
        case T::FinishProjection:
        case T::PaceVsTarget:
        case T::SpeedTrail: return shared::icon_svg(shared::Icon::Speedometer);
        case T::SectionAvgGrade:
        // The two plain grade values get the trend arrow, while GradeProfile uses the mountains
        // above.
        case T::Gradient: return icons::trend();
        case T::HeartRate:
        case T::HeartRateZone:
        case T::HeartRateGraph: return icons::heart_pulse();
        case T::Power:
        case T::PowerGraph:
        case T::PowerZones:
        case T::NormalizedPower:
        case T::AveragePower:
        case T::VariabilityIndex:
        case T::Kilojoules:
        case T::PowerToWeight:
        case T::TrainingStress:
        case T::WbalGauge:
        case T::TimeInZones: return icons::lightning();
        case T::Cadence: return shared::icon_svg(shared::Icon::CircularArrows);
        case T::Temperature: return shared::icon_svg(shared::Icon::Thermometer);
        case T::AircraftPitch:
        case T::AircraftRoll:
        case T::AircraftYaw:
        case T::GimbalPitch:
        case T::GimbalRoll:
        case T::GimbalYaw:
        case T::AttitudeIndicator:
        case T::GimbalTilt:
        // The attitude kinds of aircraft and gimbal share the compass with the Compass overlay
        // itself.
        case T::Compass: return icons::compass();
        case T::ElevationGraph:
        // These two graphs use the line chart, whereas HeartRateGraph and PowerGraph keep the icon
        // of their metric.
        case T::SpeedGraph: return icons::line_chart();
        case T::MiniMap: return icons::folded_map();
        case T::TileMap: return icons::globe();
        case T::GForce: return icons::target();
        case T::LapCounter: return role(Flag);
        case T::LapTimer:
        case T::RideDuration: return shared::icon_svg(shared::Icon::Stopwatch);
        case T::LapTimes: return role(NumberedList);
        case T::LeanAngle: return icons::motorcycle();
        case T::SectorTimes: return role(FourSquares);
        case T::TrackMap: return role(MapPin);
        case T::Clock: return shared::icon_svg(shared::Icon::Clock);
        case T::DistanceLeft:
        case T::DistanceHome: return shared::icon_svg(shared::Icon::Route);
        case T::SegmentBanner: return role(CheckeredFlag);
        case T::SegmentProgress: return role(AscendingBars);
        case T::SegmentResult: return role(Trophy);
        case T::Lottie: return role(PlayCircle);
    }
    // A value outside the list gets the same picture as Lottie, so callers always receive a usable
    // icon.
    return role(PlayCircle);
}

}  // namespace corvanta::app::views
