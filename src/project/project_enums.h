/*
 * Ties nine enumerations to the texts that stand for them in JSON, with one enum_table overload
 * per type. The values count up from zero and each array lists its texts in the same order, so
 * position is the only link between a value and its text. Adding, removing or moving an enumerator
 * needs the same change in its array, or the values after it take a neighbour's text.
 */
#pragma once
// Project and layout enumerations.
// Each enumeration has one text table, used by the writer and every reader (core/json/enum_table.h).
#include <cstdint>
#include <string_view>

#include "core/json/enum_table.h"

namespace corvanta::project {

// Runs row by row from the top left, three to a row, so the value is row * 3 + column, both from
// zero: CenterRight is 1 * 3 + 2 = 5, and entry 5 of the texts is "center_right".
enum class Anchor : std::uint8_t {
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Center,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};
inline constexpr std::string_view kAnchorTexts[] = {"top_left",     "top_center",  "top_right",     "center_left", "center",
                                                    "center_right", "bottom_left", "bottom_center", "bottom_right"};
// The parameter has no name because only its type counts: it picks the overload, which
// argument-dependent lookup finds through the enumeration's namespace.
constexpr json::EnumTable<Anchor> enum_table(Anchor) { return {"Anchor", kAnchorTexts}; }

enum class VisibilityMode : std::uint8_t { AlwaysOn, Timed, Hidden };
inline constexpr std::string_view kVisibilityModeTexts[] = {"always_on", "timed", "hidden"};
constexpr json::EnumTable<VisibilityMode> enum_table(VisibilityMode) { return {"VisibilityMode", kVisibilityModeTexts}; }

enum class LottiePlaybackMode : std::uint8_t { Loop, ClampToEnd, PlayOnce, PingPong };
inline constexpr std::string_view kLottiePlaybackModeTexts[] = {"loop", "clamp_to_end", "play_once", "ping_pong"};
constexpr json::EnumTable<LottiePlaybackMode> enum_table(LottiePlaybackMode) {
    return {"LottiePlaybackMode", kLottiePlaybackModeTexts};
}

// Unit system chosen by the user (preferences and project display).
enum class DisplayUnitSystem : std::uint8_t { Metric, Imperial };
inline constexpr std::string_view kDisplayUnitSystemTexts[] = {"metric", "imperial"};
// PreferenceUnitSystem is an alias of the same type, so this overload serves both names; a second
// one for the alias would be a redefinition.
constexpr json::EnumTable<DisplayUnitSystem> enum_table(DisplayUnitSystem) {
    return {"DisplayUnitSystem", kDisplayUnitSystemTexts};
}
using PreferenceUnitSystem = DisplayUnitSystem;

enum class MaxHrSource : std::uint8_t { Strava, FitFile, Manual };
// Unlike the other tables, these texts keep their capitals: Strava is "Strava" here but "strava"
// in ProjectTelemetrySource.
inline constexpr std::string_view kMaxHrSourceTexts[] = {"Strava", "FitFile", "Manual"};
constexpr json::EnumTable<MaxHrSource> enum_table(MaxHrSource) { return {"MaxHrSource", kMaxHrSourceTexts}; }

enum class ProjectTelemetrySource : std::uint8_t { File, Strava };
inline constexpr std::string_view kProjectTelemetrySourceTexts[] = {"file", "strava"};
constexpr json::EnumTable<ProjectTelemetrySource> enum_table(ProjectTelemetrySource) {
    return {"ProjectTelemetrySource", kProjectTelemetrySourceTexts};
}

enum class LayoutPresetSource : std::uint8_t { UserCreated, BuiltIn };
inline constexpr std::string_view kLayoutPresetSourceTexts[] = {"user_created", "built_in"};
constexpr json::EnumTable<LayoutPresetSource> enum_table(LayoutPresetSource) {
    return {"LayoutPresetSource", kLayoutPresetSourceTexts};
}

// Output aspect of an overlay layout; also the keys of aspect_layouts.
enum class AspectPreset : std::uint8_t { Original, Landscape16x9, Portrait9x16, Square1x1, Portrait4x5 };
inline constexpr std::string_view kAspectPresetTexts[] = {"original", "landscape16x9", "portrait9x16", "square1x1",
                                                          "portrait4x5"};
constexpr json::EnumTable<AspectPreset> enum_table(AspectPreset) { return {"AspectPreset", kAspectPresetTexts}; }
using AspectRatio = AspectPreset;

enum class SegmentFilter : std::uint8_t { All, PrOnly, KomOnly, Top10Only, ClimbsOnly, Smart };
// Words are joined without an underscore: PrOnly is "pronly", whereas AlwaysOn in VisibilityMode
// is "always_on". The texts can't be derived from the enumerator names by one common rule.
inline constexpr std::string_view kSegmentFilterTexts[] = {"all", "pronly", "komonly", "top10only", "climbsonly", "smart"};
constexpr json::EnumTable<SegmentFilter> enum_table(SegmentFilter) { return {"SegmentFilter", kSegmentFilterTexts}; }

}  // namespace corvanta::project
