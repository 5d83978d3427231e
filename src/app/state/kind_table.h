#pragma once
// One row per overlay kind: the names and keys the inspector uses, which panel builds it, which
// looks it offers, and the rules that decide the Dark Background, text-style and accent sections.
// Every per-kind question of the inspector is answered from this table.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/state/app_state.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/style/style_enums.h"
#include "compositor/style_records/overlay_styles.h"

namespace corvanta::app::views::inspector {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using compositor::style::MetricStyle;
using compositor::style::OverlayStyles;

// The builder that serves a kind. Kinds served by one builder share a value.
enum class Panel : std::uint8_t {
    Generic,
    ElevationGainLoss,
    StatCard,
    RiderBoard,
    SpeedGauge,
    AvgSpeed,
    Grade,
    HeartRate,
    HeartRateZone,
    Power,
    Cadence,
    Temperature,
    Elevation,
    ElevationGraph,
    PowerGraph,
    HeartRateGraph,
    RouteMap,
    TileMap,
    Compass,
    PowerZone,
    NormalizedPower,
    AvgPower,
    VariabilityIndex,
    Pace,
    AvgPace,
    Splits,
    GradeAdjustedPace,
    FinishProjection,
    PaceVsTarget,
    GForce,
    LapTiming,
    LapTimes,
    LeanAngle,
    Kilojoules,
    PowerToWeight,
    Tss,
    Wbal,
    TimeInZones,
    Clock,
    Distance,
    Timer,
    SegmentBanner,
    SegmentProgress,
    SegmentResult,
};

// Where the style that counts for a kind is kept.
enum class StyleSource : std::uint8_t { Speedometer, Metric, Splits, ElevationGraph, PowerGraph, HrGraph, RouteMap, Compass };
// Style indices that offer "Dark Background".
enum class BackgroundRule : std::uint8_t { Never, GradientCyberpunk, ModernGradientCyberpunk, CyberpunkOnly };
// Style indices drawn with the text-style fonts (Race Broadcast is tested before this rule).
enum class TextRule : std::uint8_t { Never, Minimal, MinimalEditorial };
// When the ACCENT COLOR part of the colour section shows.
enum class AccentRule : std::uint8_t { Speed, Metric, GradientEditorial, PowerGraphEditorial, Always, LapCounter };
// Which element a per-kind section inspects.
enum class ElementPolicy : std::uint8_t {
    SelectedOrFirst,  // the selected element when of the kind, else the first of the kind
    SelectedOnly,     // the selected element when of the kind, else none
    RouteMap,         // the selected route or track map, else the first route map
    FirstOfKind,      // the first of the kind, whatever is selected
    LapChain,         // lap timer, then lap times, then sector times (selected or first)
};

struct KindInfo {
    OverlayType kind;
    std::string_view key_prefix;  // empty: the kind has no option keys
    bool fade_key = false;        // the prefix also names the fade selectors
    Panel panel = Panel::Generic;
    std::uint8_t offered_looks = 7;  // the first 7, 9 or 11 metric looks
    bool effects = false;            // a 3D Digital / Retro Pixel effects section exists
    StyleSource source = StyleSource::Metric;
    ElementPolicy policy = ElementPolicy::SelectedOrFirst;
    BackgroundRule background = BackgroundRule::Never;
    TextRule text = TextRule::MinimalEditorial;
    AccentRule accent = AccentRule::Metric;
};

[[nodiscard]] std::span<const KindInfo> kind_table();
[[nodiscard]] const KindInfo& kind_info(OverlayType kind);
// "heart_rate.fade_in"; none for kinds without fade keys.
[[nodiscard]] std::optional<std::string> fade_animation_key(OverlayType kind, bool fade_in);
// The kind's option key ("elevation_gain_loss.style"); empty for kinds without a prefix.
[[nodiscard]] std::string option_key(OverlayType kind, std::string_view option);

// ---- elements ---------------------------------------------------------------------------------
[[nodiscard]] const OverlayElement* find_element(const Document& document, const ElementId& id);
[[nodiscard]] const OverlayElement* first_of_kind(const Document& document, OverlayType kind);
[[nodiscard]] const OverlayElement* selected_of_kind(const AppState& state, OverlayType kind);
[[nodiscard]] const OverlayElement* inspected_element(const AppState& state, OverlayType kind, ElementPolicy policy);
// With the kind's own policy.
[[nodiscard]] const OverlayElement* inspected_element(const AppState& state, OverlayType kind);
// The power scale the inspector shows and edits: the selected power gauge's own maximum, else the
// layout-wide one, which the power graph is drawn to.
[[nodiscard]] std::uint16_t power_scale_in_effect(const AppState& state);

// An element's own value, else the kind-wide one, else the default; optionally kept in a range.
template <class T>
[[nodiscard]] T effective_value(const std::optional<T>& own, const std::optional<T>& kind_wide, T fallback) {
    if (own) return *own;
    if (kind_wide) return *kind_wide;
    return fallback;
}
template <class T>
[[nodiscard]] T effective_value(const std::optional<T>& own, const std::optional<T>& kind_wide, T fallback, T lo, T hi) {
    const T v = effective_value(own, kind_wide, fallback);
    return v < lo ? lo : (hi < v ? hi : v);
}

// ---- styles -----------------------------------------------------------------------------------
// The kind's layout-wide metric look index; 0 for kinds without one (splits mapped).
[[nodiscard]] std::uint8_t overlay_style_index(const OverlayStyles& styles, OverlayType kind);
// The element's own metric look when its override holds one.
[[nodiscard]] std::optional<MetricStyle> metric_override(const OverlayElement* element);
// The inspected element's metric look, else the layout-wide index.
[[nodiscard]] std::uint8_t metric_style_index(const AppState& state, OverlayType kind);
// The index of the look the kind is drawn in, from the kind's own style source.
[[nodiscard]] std::uint8_t effective_style_index(const AppState& state, OverlayType kind);

// Dark Background offered by the kind's current look.
[[nodiscard]] bool supports_theme_background(const AppState& state, OverlayType kind);
// The kind is drawn with the Minimal / Editorial / Race Broadcast text fonts.
[[nodiscard]] bool uses_text_style_fonts(const AppState& state, OverlayType kind);
// Race Broadcast in force for the kind (labels shown by default, "RACE BROADCAST TEXT").
[[nodiscard]] bool is_race_broadcast(const AppState& state, OverlayType kind);
// The kind's Dark Background flag (on unless switched off for the kind).
[[nodiscard]] bool theme_background_enabled(const AppState& state, OverlayType kind);

// Bold Labels and Icon Labels: the value shown and flipped. The inspected element's own value,
// else the first element of the kind's own, else the layout-wide flag.
enum class LabelFlag : std::uint8_t { Bold, Icon };
[[nodiscard]] bool shown_label_flag(const AppState& state, OverlayType kind, LabelFlag flag);

}  // namespace corvanta::app::views::inspector
