/*
 * Turns a style value into the two things an option row shows, its label and its icon. A value
 * becomes a table index, the index picks a label and a Look, and icon_for maps that Look to SVG
 * text under the rule of the caller's icon set. The tables are tied to the enumerations by
 * position alone, so their order has to follow the stored values. An index past a table's end
 * yields an empty label and the Plain look instead of a bad read.
 */
#include "app/views/kit/style_options.h"

#include <array>

#include "app/views/look/icons.h"

namespace corvanta::app::views {

namespace st = compositor::style;
using L = Look;

// Works in two stages: the rule may settle the answer at once, otherwise the look decides in the
// second switch. Under Looks, ThreeD gives sparkles; under ClockLooks the same look returns the
// document page before the second switch is reached.
std::optional<std::string_view> icon_for(const IconSet& set, Look look) {
    switch (set.rule) {
        case IconSet::Rule::None: return std::nullopt;
        case IconSet::Rule::Same: return set.icon;
        case IconSet::Rule::ClockLooks:
            // The two exceptions must be tested here, because the second switch would give them
            // the clapperboard and the sparkles. Other looks fall through and are treated as under
            // Looks.
            if (look == L::RaceBroadcast || look == L::ThreeD) return icons::document();
            [[fallthrough]];
        case IconSet::Rule::Looks: break;
    }
    // There is no default label, so a compiler that checks enum switches can point out a new Look
    // without an icon. The return after the switch is reached just for a value outside the
    // enumeration.
    switch (look) {
        case L::Modern:
        case L::Plain: return set.icon;
        case L::Gradient: return icons::trend();
        case L::Led: return icons::dashed_frame();
        case L::Cyberpunk: return icons::lightning();
        case L::Minimal:
        case L::Editorial: return icons::document();
        case L::RaceBroadcast:
        case L::Photo: return icons::clapperboard();
        case L::ThreeD:
        case L::Apex:
        case L::Anime: return icons::sparkles();
        case L::RetroPixel: return icons::game_controller();
    }
    return std::nullopt;
}

namespace {

// The views point at string literals, so a label stays valid for the whole run and callers may
// keep it without copying.
template <std::size_t N>
std::string_view pick(const std::array<std::string_view, N>& labels, std::uint8_t i) {
    return i < N ? labels[i] : std::string_view{};
}

constexpr std::array<std::string_view, 11> kMetricLabels = {"Modern",    "Gradient",       "LED",        "Cyberpunk",   "Minimal",
                                                            "Editorial", "Race Broadcast", "3D Digital", "Retro Pixel", "Apex",
                                                            "Anime"};
// Entry i belongs to the same value as entry i of kMetricLabels. Inserting in one table without
// the other shifts the icons against the labels. A list shorter than the stated size still
// compiles, and the missing looks become Look's zero value, Modern.
constexpr std::array<L, 11> kMetricLooks = {L::Modern,        L::Gradient, L::Led,        L::Cyberpunk, L::Minimal, L::Editorial,
                                            L::RaceBroadcast, L::ThreeD,   L::RetroPixel, L::Apex,      L::Anime};

// Enumerator values have to fit in one byte, since the cast happens before the bounds checks in
// pick and look_at: 256 would wrap to 0 and show the first entry.
template <class E>
std::uint8_t idx(E e) {
    return static_cast<std::uint8_t>(e);
}

// Falling back to Plain means that an unknown value still gets the set's own icon under Looks,
// where Plain and Modern share a case.
template <std::size_t N>
Look look_at(const std::array<L, N>& looks, std::uint8_t i) {
    return i < N ? looks[i] : L::Plain;
}

}  // namespace

// Defines the label and look members that the header declares for E. Both tables must be declared
// above the use. An enumeration listed in the header but not here compiles, then fails to link
// once its options are built.
#define CV_TRAITS(E, LABELS, LOOKS)                                                    \
    std::string_view StyleOptionTraits<E>::label(E v) { return pick(LABELS, idx(v)); } \
    Look StyleOptionTraits<E>::look(E v) { return look_at(LOOKS, idx(v)); }

// Example: stored value 2 gives the label "LED" and Look::Led, which icon_for turns into the
// dashed frame.
CV_TRAITS(st::MetricStyle, kMetricLabels, kMetricLooks)

constexpr std::array<std::string_view, 11> kSpeedometerLabels = {
    "Modern",         "Gradient",   "LED",         "Cyberpunk",        "Minimal",        "Editorial",
    "Race Broadcast", "3D Digital", "Retro Pixel", "Apex Chronograph", "Flight Corridor"};
// Shares the metric looks although the last two names differ: value 10, "Flight Corridor", carries
// the Anime look and so gets the sparkles icon.
CV_TRAITS(st::SpeedometerStyle, kSpeedometerLabels, kMetricLooks)

constexpr std::array<std::string_view, 5> kFiveLabels = {"Modern", "Gradient", "LED", "Cyberpunk", "Minimal"};
constexpr std::array<L, 5> kFiveLooks = {L::Modern, L::Gradient, L::Led, L::Cyberpunk, L::Minimal};
CV_TRAITS(st::MiniMapStyle, kFiveLabels, kFiveLooks)
CV_TRAITS(compositor::segment_overlay::ThemeType, kFiveLabels, kFiveLooks)

constexpr std::array<std::string_view, 10> kElevationGraphLabels = {
    "Modern", "Gradient", "Segmented", "Cyberpunk", "Minimal", "Race Broadcast", "3D Digital", "Retro Pixel", "Apex", "Anime"};
// Has no Editorial entry, so from index 5 on it runs one place ahead of kMetricLooks: value 5 is
// Race Broadcast here but Editorial there. The two tables can't be swapped for each other.
constexpr std::array<L, 10> kElevationGraphLooks = {L::Modern,        L::Gradient, L::Led,        L::Cyberpunk, L::Minimal,
                                                    L::RaceBroadcast, L::ThreeD,   L::RetroPixel, L::Apex,      L::Anime};
CV_TRAITS(st::ElevationGraphStyle, kElevationGraphLabels, kElevationGraphLooks)

constexpr std::array<std::string_view, 6> kGraphLabels = {"Modern", "Gradient", "Segmented", "Cyberpunk", "Minimal", "Editorial"};
constexpr std::array<L, 6> kGraphLooks = {L::Modern, L::Gradient, L::Led, L::Cyberpunk, L::Minimal, L::Editorial};
CV_TRAITS(st::HrGraphStyle, kGraphLabels, kGraphLooks)
CV_TRAITS(st::PowerGraphStyle, kGraphLabels, kGraphLooks)

constexpr std::array<std::string_view, 6> kSplitsLabels = {"Modern", "Gradient", "LED", "Cyberpunk", "Minimal", "3D Digital"};
// Index 5 is ThreeD here and Editorial in kGraphLooks, so these two six-entry tables aren't
// interchangeable either.
constexpr std::array<L, 6> kSplitsLooks = {L::Modern, L::Gradient, L::Led, L::Cyberpunk, L::Minimal, L::ThreeD};
CV_TRAITS(st::SplitsStyle, kSplitsLabels, kSplitsLooks)
CV_TRAITS(st::CompassStyle, kFiveLabels, kFiveLooks)

constexpr std::array<std::string_view, 4> kGForceLabels = {"Modern", "Segmented LED", "Cyberpunk", "Minimal"};
// Also serves enumerations with two or three labels. The surplus entries do no harm, because they
// equal the fallback of look_at.
constexpr std::array<L, 4> kPlain4 = {L::Plain, L::Plain, L::Plain, L::Plain};
CV_TRAITS(st::GForceStyle, kGForceLabels, kPlain4)
constexpr std::array<std::string_view, 3> kLeanLabels = {"Modern", "Minimal", "Cyberpunk"};
CV_TRAITS(st::LeanAngleStyle, kLeanLabels, kPlain4)
constexpr std::array<std::string_view, 2> kPanelLabels = {"Filled", "Outline"};
CV_TRAITS(st::MotorsportPanelStyle, kPanelLabels, kPlain4)
constexpr std::array<std::string_view, 4> kWidthLabels = {"Thin", "Medium", "Thick", "X-Thick"};
CV_TRAITS(st::MiniMapRouteWidth, kWidthLabels, kPlain4)
constexpr std::array<std::string_view, 2> kReferenceLabels = {"Best", "Last"};
CV_TRAITS(st::SectorReference, kReferenceLabels, kPlain4)
// Stored order Outdoors, Satellite, Streets, Dark; the satellite view shows the photo icon.
constexpr std::array<std::string_view, 4> kTileLabels = {"Outdoors", "Satellite", "Streets", "Dark"};
constexpr std::array<L, 4> kTileLooks = {L::Plain, L::Photo, L::Plain, L::Plain};
CV_TRAITS(st::TileMapStyle, kTileLabels, kTileLooks)
constexpr std::array<std::string_view, 6> kUnitLabels = {"Auto (km/h)", "km/h", "mph", "knots", "m/s", "Mach"};
constexpr std::array<L, 6> kPlain6 = {L::Plain, L::Plain, L::Plain, L::Plain, L::Plain, L::Plain};
CV_TRAITS(st::SpeedUnit, kUnitLabels, kPlain6)

#undef CV_TRAITS

}  // namespace corvanta::app::views
