/*
 * Defines the overlay enumerations and ties each to the texts it is stored as. An enumerator's
 * value is the index of its text in the array beside it, so both lists must keep the same order
 * and length. The enum_table overloads hand the type name and the array to the JSON code, in two
 * cases with aliases and a form; their parameter is unnamed and serves to select the overload by
 * type. Because documents hold the text, renaming a text affects what is already stored, while
 * moving an enumerator together with its text does not.
 */
#pragma once
// Overlay style enumerations and their persisted texts.
// Each enumeration has one text table, used by the writer and every reader (core/json/enum_table.h).
#include <cstdint>
#include <string_view>

#include "core/json/enum_table.h"

namespace corvanta::compositor::style {

// Route minimap look; "segmented_led" is read as led and written back as "led".
enum class MiniMapStyle : std::uint8_t { Modern, GradientFill, Led, Cyberpunk, Minimal };
// Being inline constexpr, the array is one object shared by the translation units that include
// this header, and it lives for the whole run.
inline constexpr std::string_view kMiniMapStyleTexts[] = {"modern", "gradient_fill", "led", "cyberpunk", "minimal"};
// The 2 is the index of the target, here Led. An enumerator inserted before Led would need this
// number raised to 3, or the alias would read as a different style.
inline constexpr json::EnumAlias kMiniMapStyleAliases[] = {{"segmented_led", 2}};
// The one table here that asks for the StringOrObject form.
constexpr json::EnumTable<MiniMapStyle> enum_table(MiniMapStyle) {
    return {"MiniMapStyle", kMiniMapStyleTexts, kMiniMapStyleAliases, json::EnumForm::StringOrObject, true};
}

// Route line width of the minimap (also the speed graph line width).
enum class MiniMapRouteWidth : std::uint8_t { Thin, Medium, Thick, XThick };
inline constexpr std::string_view kMiniMapRouteWidthTexts[] = {"thin", "medium", "thick", "x_thick"};
// Passes no aliases or form, so EnumTable's own defaults apply, as in the tables below other than
// SpeedometerStyle's.
constexpr json::EnumTable<MiniMapRouteWidth> enum_table(MiniMapRouteWidth) {
    return {"MiniMapRouteWidth", kMiniMapRouteWidthTexts};
}

enum class MotorsportPanelStyle : std::uint8_t { Filled, Outline };
inline constexpr std::string_view kMotorsportPanelStyleTexts[] = {"filled", "outline"};
constexpr json::EnumTable<MotorsportPanelStyle> enum_table(MotorsportPanelStyle) {
    return {"MotorsportPanelStyle", kMotorsportPanelStyleTexts};
}

// Raster tile style; upper camel case texts.
enum class TileMapStyle : std::uint8_t { Outdoors, Satellite, Streets, Dark };
// The capitals are part of the stored text and must survive any tidying towards the snake case
// used by the other styles.
inline constexpr std::string_view kTileMapStyleTexts[] = {"Outdoors", "Satellite", "Streets", "Dark"};
constexpr json::EnumTable<TileMapStyle> enum_table(TileMapStyle) { return {"TileMapStyle", kTileMapStyleTexts}; }

// Values 0 to 4 line up with HrGraphStyle and PowerGraphStyle, but 5 is RaceBroadcast here and
// Editorial in PowerGraphStyle, so a cast between graph styles can change the look.
enum class ElevationGraphStyle : std::uint8_t {
    Modern,
    GradientFill,
    SegmentedLed,
    Cyberpunk,
    Minimal,
    RaceBroadcast,
    VoxelLuxe,
    RetroPixel,
    Apex,
    Anime
};
// Indexes run on across the wrapped rows: retro_pixel ends the second row at index 7, the value of
// RetroPixel.
inline constexpr std::string_view kElevationGraphStyleTexts[] = {"modern",  "gradient_fill",  "segmented_led", "cyberpunk",
                                                                 "minimal", "race_broadcast", "voxel_luxe",    "retro_pixel",
                                                                 "apex",    "anime"};
constexpr json::EnumTable<ElevationGraphStyle> enum_table(ElevationGraphStyle) {
    return {"ElevationGraphStyle", kElevationGraphStyleTexts};
}

enum class ElevationViewRange : std::uint8_t { FullRide, Window1km, Window2km, Window5km, Window10km };
// There is no underscore before the digit: Window1km is stored as window1km, not window_1km.
inline constexpr std::string_view kElevationViewRangeTexts[] = {"full_ride", "window1km", "window2km", "window5km", "window10km"};
constexpr json::EnumTable<ElevationViewRange> enum_table(ElevationViewRange) {
    return {"ElevationViewRange", kElevationViewRangeTexts};
}

// Note the order: minimal before cyberpunk.
enum class LeanAngleStyle : std::uint8_t { Modern, Minimal, Cyberpunk };
// Reordering these texts to match the other styles would still compile, but a stored "minimal"
// would then read as Cyberpunk and the other way round.
inline constexpr std::string_view kLeanAngleStyleTexts[] = {"modern", "minimal", "cyberpunk"};
constexpr json::EnumTable<LeanAngleStyle> enum_table(LeanAngleStyle) { return {"LeanAngleStyle", kLeanAngleStyleTexts}; }

// Single-value metric widgets.
enum class MetricStyle : std::uint8_t {
    Modern,
    GradientRing,
    SegmentedLed,
    Cyberpunk,
    Minimal,
    // Takes value 5, which puts RaceBroadcast at 6 and VoxelLuxe at 7, one higher than in
    // ElevationGraphStyle.
    Editorial,
    RaceBroadcast,
    VoxelLuxe,
    RetroPixel,
    Apex,
    Anime
};
inline constexpr std::string_view kMetricStyleTexts[] = {"modern",      "gradient_ring", "segmented_led",  "cyberpunk",
                                                         "minimal",     "editorial",     "race_broadcast", "voxel_luxe",
                                                         "retro_pixel", "apex",          "anime"};
constexpr json::EnumTable<MetricStyle> enum_table(MetricStyle) { return {"MetricStyle", kMetricStyleTexts}; }

enum class SplitsStyle : std::uint8_t { Modern, GradientRing, SegmentedLed, Cyberpunk, Minimal, ThreeDDigital };
// The last enumerator, ThreeDDigital, has value 5 and so maps to "three_d_digital", the sixth
// text.
inline constexpr std::string_view kSplitsStyleTexts[] = {"modern",    "gradient_ring", "segmented_led",
                                                         "cyberpunk", "minimal",       "three_d_digital"};
constexpr json::EnumTable<SplitsStyle> enum_table(SplitsStyle) { return {"SplitsStyle", kSplitsStyleTexts}; }

// Speed gauge look. Read from a string only; "liquid", "liquid_text" and "arcade_hud"
// read as modern but are never listed or written.
enum class SpeedometerStyle : std::uint8_t {
    Modern,
    GradientRing,
    SegmentedLed,
    Cyberpunk,
    Minimal,
    Editorial,
    RaceBroadcast,
    VoxelLuxe,
    // From here the values part from MetricStyle: 8 is PixelGlow here and RetroPixel there, 9 is
    // ApexChronograph against Apex, and 10 is FlightCorridor against Anime. Convert between the
    // two by name, not by number.
    PixelGlow,
    ApexChronograph,
    FlightCorridor
};
inline constexpr std::string_view kSpeedometerStyleTexts[] = {"modern",     "gradient_ring",    "segmented_led",  "cyberpunk",
                                                              "minimal",    "editorial",        "race_broadcast", "voxel_luxe",
                                                              "pixel_glow", "apex_chronograph", "flight_corridor"};
// All three point at index 0, so they follow whichever enumerator comes first; Modern has to stay
// there for them to keep their meaning.
inline constexpr json::EnumAlias kSpeedometerStyleAliases[] = {{"liquid", 0}, {"liquid_text", 0}, {"arcade_hud", 0}};
constexpr json::EnumTable<SpeedometerStyle> enum_table(SpeedometerStyle) {
    return {"SpeedometerStyle", kSpeedometerStyleTexts, kSpeedometerStyleAliases, json::EnumForm::StringOnly, false};
}

// With no gradient look in the list, SegmentedLed is 1 here, not 2 as in the metric and graph
// styles.
enum class GForceStyle : std::uint8_t { Modern, SegmentedLed, Cyberpunk, Minimal };
inline constexpr std::string_view kGForceStyleTexts[] = {"modern", "segmented_led", "cyberpunk", "minimal"};
constexpr json::EnumTable<GForceStyle> enum_table(GForceStyle) { return {"GForceStyle", kGForceStyleTexts}; }

// The first five match HrGraphStyle by value and text; Editorial, at 5, has no counterpart there.
enum class PowerGraphStyle : std::uint8_t { Modern, GradientFill, SegmentedLed, Cyberpunk, Minimal, Editorial };
inline constexpr std::string_view kPowerGraphStyleTexts[] = {"modern",    "gradient_fill", "segmented_led",
                                                             "cyberpunk", "minimal",       "editorial"};
constexpr json::EnumTable<PowerGraphStyle> enum_table(PowerGraphStyle) { return {"PowerGraphStyle", kPowerGraphStyleTexts}; }

enum class PowerGraphWattsPosition : std::uint8_t { OnMarker, TopLeft };
inline constexpr std::string_view kPowerGraphWattsPositionTexts[] = {"on_marker", "top_left"};
constexpr json::EnumTable<PowerGraphWattsPosition> enum_table(PowerGraphWattsPosition) {
    return {"PowerGraphWattsPosition", kPowerGraphWattsPositionTexts};
}

// A type apart from PowerGraphWattsPosition despite the equal texts, so the compiler rejects a
// position meant for the other graph.
enum class HrGraphBpmPosition : std::uint8_t { OnMarker, TopLeft };
inline constexpr std::string_view kHrGraphBpmPositionTexts[] = {"on_marker", "top_left"};
constexpr json::EnumTable<HrGraphBpmPosition> enum_table(HrGraphBpmPosition) {
    return {"HrGraphBpmPosition", kHrGraphBpmPositionTexts};
}

enum class PixelFontChoice : std::uint8_t { Classic, Zuvodori, Upheaval };
inline constexpr std::string_view kPixelFontChoiceTexts[] = {"classic", "zuvodori", "upheaval"};
constexpr json::EnumTable<PixelFontChoice> enum_table(PixelFontChoice) { return {"PixelFontChoice", kPixelFontChoiceTexts}; }

// Off is a value in its own right: an optional holding Off is set and is not the same as an empty
// one.
enum class PixelAnimationAmount : std::uint8_t { Off, Minimal, Standard, Arcade };
inline constexpr std::string_view kPixelAnimationAmountTexts[] = {"off", "minimal", "standard", "arcade"};
constexpr json::EnumTable<PixelAnimationAmount> enum_table(PixelAnimationAmount) {
    return {"PixelAnimationAmount", kPixelAnimationAmountTexts};
}

enum class VoxelLuxeAmount : std::uint8_t { Off, Minimalistic, Subtle, Balanced, Strong };
// The second level is "minimalistic", where PixelAnimationAmount has "minimal"; the two texts are
// not interchangeable.
inline constexpr std::string_view kVoxelLuxeAmountTexts[] = {"off", "minimalistic", "subtle", "balanced", "strong"};
constexpr json::EnumTable<VoxelLuxeAmount> enum_table(VoxelLuxeAmount) { return {"VoxelLuxeAmount", kVoxelLuxeAmountTexts}; }

// Auto comes first, so a value-initialised SpeedUnit is Auto.
enum class SpeedUnit : std::uint8_t { Auto, Kmh, Mph, Knots, Ms, Mach };
inline constexpr std::string_view kSpeedUnitTexts[] = {"auto", "kmh", "mph", "knots", "ms", "mach"};
constexpr json::EnumTable<SpeedUnit> enum_table(SpeedUnit) { return {"SpeedUnit", kSpeedUnitTexts}; }

enum class SectionWindowUnit : std::uint8_t { Auto, Metric, Imperial };
inline constexpr std::string_view kSectionWindowUnitTexts[] = {"auto", "metric", "imperial"};
constexpr json::EnumTable<SectionWindowUnit> enum_table(SectionWindowUnit) {
    return {"SectionWindowUnit", kSectionWindowUnitTexts};
}

// Stretch of the ride over which cumulative values are taken.
enum class CumulativeScope : std::uint8_t { WholeRide, ExportedRange };
// Stored in upper camel case, unlike most texts here, so "WholeRide" is the form a document must
// keep.
inline constexpr std::string_view kCumulativeScopeTexts[] = {"WholeRide", "ExportedRange"};
constexpr json::EnumTable<CumulativeScope> enum_table(CumulativeScope) { return {"CumulativeScope", kCumulativeScopeTexts}; }

enum class UnitFontRole : std::uint8_t { Number, Label };
inline constexpr std::string_view kUnitFontRoleTexts[] = {"number", "label"};
constexpr json::EnumTable<UnitFontRole> enum_table(UnitFontRole) { return {"UnitFontRole", kUnitFontRoleTexts}; }

// Value 3 is the last one; there is no Minimal, so a MetricStyle of 4 or more has no compass
// equivalent by number.
enum class CompassStyle : std::uint8_t { Modern, GradientRing, SegmentedLed, Cyberpunk };
inline constexpr std::string_view kCompassStyleTexts[] = {"modern", "gradient_ring", "segmented_led", "cyberpunk"};
constexpr json::EnumTable<CompassStyle> enum_table(CompassStyle) { return {"CompassStyle", kCompassStyleTexts}; }

// Has the same five looks as MiniMapStyle, but value 2 is written as "segmented_led" here and as
// "led" for the minimap.
enum class HrGraphStyle : std::uint8_t { Modern, GradientFill, SegmentedLed, Cyberpunk, Minimal };
inline constexpr std::string_view kHrGraphStyleTexts[] = {"modern", "gradient_fill", "segmented_led", "cyberpunk", "minimal"};
constexpr json::EnumTable<HrGraphStyle> enum_table(HrGraphStyle) { return {"HrGraphStyle", kHrGraphStyleTexts}; }

// Best is 0 and therefore what a value-initialised reference holds.
enum class SectorReference : std::uint8_t { Best, Last };
inline constexpr std::string_view kSectorReferenceTexts[] = {"best", "last"};
constexpr json::EnumTable<SectorReference> enum_table(SectorReference) { return {"SectorReference", kSectorReferenceTexts}; }

// Per-element distance unit system; capitalised texts (the preferences use DisplayUnitSystem).
enum class UnitSystem : std::uint8_t { Metric, Imperial };
inline constexpr std::string_view kUnitSystemTexts[] = {"Metric", "Imperial"};
constexpr json::EnumTable<UnitSystem> enum_table(UnitSystem) { return {"UnitSystem", kUnitSystemTexts}; }

}  // namespace corvanta::compositor::style
