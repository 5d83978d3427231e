/*
 * Builds the pictograms as SVG text, picks one for a metric label and fills it onto a draw target.
 * The documents are made together on first request and kept in a static array indexed by the Icon
 * value, so the views handed out stay valid and repeated draws present the same text to the cache
 * behind parse_path. A label goes through icon_kind_for_label to an Icon, then to its document,
 * which the caller passes to fill_icon. fill_icon itself takes any SVG text, not just the
 * documents built here.
 */
#include "compositor/widgets/svg_icons/icons.h"

#include <array>
#include <fmt/format.h>
#include <string>

#include "compositor/widgets/svg_icons/icon_path.h"
#include "compositor/widgets/svg_icons/path_shapes.h"

namespace corvanta::compositor::svg_icons {

namespace {

std::string rrect(double x, double y, double w, double h, double r, bool hole = false) {
    return rounded_rect_path(x, y, w, h, r, hole);
}
std::string disc(double cx, double cy, double r, bool hole = false) { return disc_path(cx, cy, r, hole); }

// The data is inserted unescaped between double quotes, so it must not contain one. No attribute
// written before it may have a name ending in d, because the path reader takes the first d=" in
// the text.
std::string document(const std::string& d) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 256 256\" fill=\"currentColor\"><path d=\"" + d +
           "\"/></svg>";
}

// Slots are filled by enumerator value, not by the order of the calls. The array length must match
// the number of enumerators: a new one needs a larger array here and in icons(), and its own set
// call, or its document stays empty.
std::array<std::string, 15> build_icons() {
    std::array<std::string, 15> icons;
    const auto set = [&](Icon i, const std::string& d) { icons[static_cast<std::size_t>(i)] = document(d); };
    // Heart with a pulse line cut through it; outside the heart the line stays filled.
    set(Icon::Heartbeat,
        "M128 231L30 140A62 62 0 0 1 128 72A62 62 0 0 1 226 140Z"
        "M16 128L16 144L92 144L100 120L113 170L124 144L168 144L168 128L118 128L110 96L96 128Z");
    set(Icon::LightningBolt, "M160 16L72 150L120 150L95 240L184 106L136 106Z");
    set(Icon::ChartInSquare, rrect(24, 40, 208, 176, 16) +
                                 "M56 72L56 184L200 184L200 176L64 176L64 72Z"
                                 "M80 160L120 120L144 144L184 96L178 90L144 132L120 108L74 154Z"
                                 "M192 72L160 76L188 104Z");
    set(Icon::DashboardDial,
        "M16 192A112 152 0 0 1 240 192Z"
        "M124 188L132 188L186 100L180 96Z"
        "M40 150L40 158L64 158L64 150Z"
        "M124 56L124 80L132 80L132 56Z"
        "M192 150L192 158L216 158L216 150Z");
    set(Icon::Speedometer,
        "M22 200A106 106 0 0 1 234 200Z"
        "M122 160L134 168L222 62L210 54Z"
        "M48 184L64 184A64 64 0 0 1 80 142L69 131A80 80 0 0 0 48 184Z");
    set(Icon::TrendArrow,
        "M18 178L88 108L128 148L186 90L198 102L128 172L88 132L30 190Z"
        "M168 48L240 48L240 120Z");
    set(Icon::Battery, rrect(8, 56, 216, 144, 24) + rrect(24, 72, 184, 112, 8, true) + "M224 88L256 88L256 168L224 168Z" +
                           rrect(40, 88, 72, 80, 8));
    set(Icon::CircularArrows,
        "M32 128A96 96 0 0 1 211 80L197 88A80 80 0 0 0 48 128Z"
        "M224 48L224 104L168 104Z"
        "M224 128A96 96 0 0 1 45 176L59 168A80 80 0 0 0 208 128Z"
        "M32 208L32 152L88 152Z");
    set(Icon::Dumbbell, rrect(56, 48, 48, 160, 16) + rrect(152, 48, 48, 160, 16) +
                            "M0 120L256 120L256 136L0 136Z"
                            "M16 72L40 72L40 184L16 184Z"
                            "M216 72L240 72L240 184L216 184Z");
    set(Icon::Mountains,
        "M16 208L88 64L160 208Z"
        "M120 208L187 96L240 208Z"
        "M64 120L112 120L88 80Z" +
            disc(164, 52, 24));
    set(Icon::Thermometer,
        "M96 40A32 32 0 0 1 160 40L160 160L96 160Z"
        "M112 32L112 104L144 104L144 32Z" +
            disc(128, 192, 56));
    set(Icon::Route,
        "M72 48L168 48L168 64L72 64Z"
        "M168 48A40 40 0 0 1 168 128L168 112A24 24 0 0 0 168 64Z"
        "M72 112L168 112L168 128L72 128Z"
        "M72 208A48 48 0 0 1 72 112L72 128A32 32 0 0 0 72 192Z"
        "M72 192L200 192L200 208L72 208Z" +
            disc(200, 200, 28));
    set(Icon::Clock, disc(128, 128, 104) + "M120 72L120 136L184 136L184 120L136 120L136 72Z");
    set(Icon::Stopwatch,
        disc(128, 136, 96) + "M122 140L134 146L176 92L166 86Z" + rrect(96, 8, 64, 16, 8) + "M120 24L136 24L136 44L120 44Z");
    set(Icon::InformationDisc, disc(128, 128, 104) + disc(124, 84, 12, true) + "M116 112L116 184L132 184L132 112Z");
    return icons;
}

// Built once, even if several threads ask at the same time, and constant afterwards, so reading
// needs no lock.
const std::array<std::string, 15>& icons() {
    static const std::array<std::string, 15> all = build_icons();
    return all;
}

// The length test must come first: for a shorter s the subtraction would wrap around and substr
// would throw.
bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// The value is used as an index without a range check, so it must be one of the enumerators.
std::string_view icon_svg(Icon icon) { return icons()[static_cast<std::size_t>(icon)]; }

// The first matching rule wins. Suffix rules include the leading space, so "AVG HR" gives the
// heart while "THR" falls through to the disc. Longer labels do not match the short exact ones:
// "AVG" alone is the speedometer, and "NORMALIZED POWER" is the bolt while "NORMALIZED" is the
// chart.
Icon icon_kind_for_label(std::string_view l) {
    if (l == "HR") return Icon::Heartbeat;
    if (l == "NP") return Icon::ChartInSquare;
    if (l == "IF") return Icon::DashboardDial;
    if (ends_with(l, " HR") || l == "HEART RATE") return Icon::Heartbeat;
    // The bare word needs its own test, since the " POWER" suffix rule below requires a space in
    // front.
    if (l == "POWER" || ends_with(l, " PWR")) return Icon::LightningBolt;
    if (l == "GRADE") return Icon::TrendArrow;
    if (l == "W'BAL") return Icon::Battery;
    if (l == "FTP") return Icon::LightningBolt;
    if (l == "CAD") return Icon::CircularArrows;
    if (l == "AVG") return Icon::Speedometer;
    if (l == "TSS") return Icon::Dumbbell;
    if (ends_with(l, " POWER")) return Icon::LightningBolt;
    if (l == "ELEV" || l == "GAIN") return Icon::Mountains;
    if (l == "TEMP") return Icon::Thermometer;
    if (l == "LEFT") return Icon::Route;
    if (l == "TIME") return Icon::Clock;
    if (l == "WBAL") return Icon::Battery;
    if (l == "ELAPSED") return Icon::Stopwatch;
    if (l == "TRAVELED") return Icon::Route;
    if (l == "REMAINING") return Icon::Stopwatch;
    if (l == "TIME OF DAY") return Icon::Clock;
    if (l == "NORMALIZED") return Icon::ChartInSquare;
    if (l == "TRAINING STRESS") return Icon::Dumbbell;
    // Also reached by an empty label and by lower-case spellings such as "power".
    return Icon::InformationDisc;
}

// There is a document for unknown labels too, so callers need no test for a missing icon.
std::string_view icon_for_label(std::string_view label) { return icon_svg(icon_kind_for_label(label)); }

void fill_icon(drawing::DrawTarget& frame, std::string_view icon, float x, float y, float size, drawing::Rgba colour,
               float opacity, bool with_shadow) {
    // The shadow has to be filled first, or it would cover the icon. At size 50 it is shifted by
    // 3.
    if (with_shadow) {
        const float d = 0.06f * size;
        // Opacity acts on the shadow alone: 0.8 gives alpha 0.36. The icon's own transparency must
        // already be in colour.
        frame.fill(parse_path(icon, x + d, y + d, size), {0.0f, 0.0f, 0.0f, 0.45f * opacity});
    }
    frame.fill(parse_path(icon, x, y, size), colour);
}

}  // namespace corvanta::compositor::svg_icons
