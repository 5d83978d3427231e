#include "app/state/kind_table.h"

#include <algorithm>
#include <array>

#include "app/state/editor_view_state.h"
#include "compositor/canvas/style_tables.h"

namespace corvanta::app::views::inspector {

namespace {

using K = OverlayType;
using P = Panel;
using S = StyleSource;
using B = BackgroundRule;
using T = TextRule;
using A = AccentRule;
using E = ElementPolicy;

// A metric readout: its prefix, panel and looks; Dark Background in Gradient and Cyberpunk.
constexpr KindInfo metric(K k, std::string_view prefix, P panel, std::uint8_t looks, B bg = B::GradientCyberpunk) {
    return {k,        prefix, !prefix.empty(), panel, looks, looks >= 9, S::Metric, E::SelectedOrFirst, bg, T::MinimalEditorial,
            A::Metric};
}
// A kind without option keys, shown by the generic panel.
constexpr KindInfo generic(K k, std::uint8_t looks, B bg = B::Never) { return metric(k, {}, P::Generic, looks, bg); }
constexpr KindInfo with_panel(K k, P panel) { return metric(k, {}, panel, 7, B::Never); }
constexpr KindInfo speed(K k, std::string_view prefix, P panel, std::uint8_t looks) {
    return {k,
            prefix,
            true,
            panel,
            looks,
            looks >= 9,
            S::Speedometer,
            E::SelectedOnly,
            B::GradientCyberpunk,
            T::MinimalEditorial,
            A::Speed};
}
constexpr KindInfo graph(K k, std::string_view prefix, P panel, S source, T text, A accent = A::Metric) {
    return {k, prefix, true, panel, 7, false, source, E::SelectedOrFirst, B::GradientCyberpunk, text, accent};
}
constexpr KindInfo route(K k, bool fade) {
    return {k, "route_map", fade, P::RouteMap, 7, false, S::RouteMap, E::RouteMap, B::GradientCyberpunk, T::Minimal, A::Metric};
}
// Motorsport and lap kinds: keys without fade selectors, accent shown always.
constexpr KindInfo lap(K k, std::string_view prefix, P panel, A accent = A::Always) {
    return {k, prefix, false, panel, 7, false, S::Metric, E::SelectedOrFirst, B::Never, T::MinimalEditorial, accent};
}
constexpr KindInfo no_text(KindInfo info, E policy = E::SelectedOrFirst) {
    info.text = T::Never;
    info.policy = policy;
    return info;
}

constexpr std::array<KindInfo, compositor::layout::kOverlayTypeCount> kKinds = {{
    generic(K::GhostDelta, 7),
    generic(K::ClimbProfile, 7),
    generic(K::SprintCallout, 7),
    with_panel(K::StatCard, P::StatCard),
    with_panel(K::RiderBoard, P::RiderBoard),
    speed(K::SpeedGauge, "speed_gauge", P::SpeedGauge, 7),
    speed(K::AverageSpeed, "avg_speed", P::AvgSpeed, 9),
    speed(K::SectionAvgSpeed, "avg_speed", P::AvgSpeed, 9),
    metric(K::SectionAvgGrade, "grade", P::Grade, 9, B::Never),
    metric(K::HeartRate, "heart_rate", P::HeartRate, 11),
    metric(K::HeartRateZone, "heart_rate_zone", P::HeartRateZone, 7),
    metric(K::Power, "power", P::Power, 11),
    metric(K::Cadence, "cadence", P::Cadence, 11),
    metric(K::Temperature, "temperature", P::Temperature, 9),
    metric(K::Elevation, "elevation", P::Elevation, 9),
    generic(K::FlightAltitude, 9, B::GradientCyberpunk),
    generic(K::DroneForwardSpeed, 9),
    generic(K::DroneSidewaysSpeed, 9),
    generic(K::AircraftPitch, 9),
    generic(K::AircraftRoll, 9),
    generic(K::AircraftYaw, 9),
    generic(K::GimbalPitch, 9),
    generic(K::GimbalRoll, 9),
    generic(K::GimbalYaw, 9),
    generic(K::AttitudeIndicator, 7),
    generic(K::GimbalTilt, 7),
    metric(K::ElevationGain, "elevation_gain_loss", P::ElevationGainLoss, 7, B::Never),
    metric(K::ElevationGainLoss, "elevation_gain_loss", P::ElevationGainLoss, 7, B::Never),
    [] {
        auto k = metric(K::Gradient, "grade", P::Grade, 9);
        k.accent = A::GradientEditorial;
        return k;
    }(),
    graph(K::ElevationGraph, "elevation_graph", P::ElevationGraph, S::ElevationGraph, T::Minimal),
    generic(K::GradeProfile, 7),
    graph(K::PowerGraph, "power_graph", P::PowerGraph, S::PowerGraph, T::MinimalEditorial, A::PowerGraphEditorial),
    graph(K::HeartRateGraph, "heart_rate_graph", P::HeartRateGraph, S::HrGraph, T::Minimal),
    generic(K::SpeedGraph, 7),
    route(K::MiniMap, true),
    no_text(metric(K::TileMap, "tile_map", P::TileMap, 7, B::Never)),
    [] {
        auto k = no_text(metric(K::Compass, "compass", P::Compass, 7, B::CyberpunkOnly));
        k.source = S::Compass;
        return k;
    }(),
    metric(K::PowerZones, "power_zone", P::PowerZone, 7, B::ModernGradientCyberpunk),
    metric(K::NormalizedPower, "normalized_power", P::NormalizedPower, 9),
    metric(K::AveragePower, "avg_power", P::AvgPower, 9),
    metric(K::VariabilityIndex, "variability_index", P::VariabilityIndex, 9),
    metric(K::Pace, "pace", P::Pace, 9, B::Never),
    metric(K::AveragePace, "avg_pace", P::AvgPace, 9, B::Never),
    [] {
        auto k = metric(K::Splits, "splits", P::Splits, 7);
        k.source = S::Splits;
        return k;
    }(),
    metric(K::GradeAdjustedPace, "grade_adjusted_pace", P::GradeAdjustedPace, 9, B::Never),
    metric(K::FinishProjection, "finish_projection", P::FinishProjection, 9, B::Never),
    metric(K::PaceVsTarget, "pace_vs_target", P::PaceVsTarget, 9, B::Never),
    lap(K::GForce, "g_force", P::GForce),
    lap(K::LapCounter, "lap_counter", P::LapTiming, A::LapCounter),
    lap(K::LapTimer, "lap_timer", P::LapTiming),
    lap(K::LapTimes, "lap_times", P::LapTimes),
    lap(K::LeanAngle, "lean_angle", P::LeanAngle),
    lap(K::SectorTimes, "sector_times", P::LapTiming),
    route(K::TrackMap, false),
    metric(K::Kilojoules, "kilojoules", P::Kilojoules, 9),
    metric(K::PowerToWeight, "power_to_weight", P::PowerToWeight, 9),
    metric(K::TrainingStress, "tss", P::Tss, 9),
    metric(K::WbalGauge, "wbal", P::Wbal, 7, B::ModernGradientCyberpunk),
    metric(K::TimeInZones, "time_in_zones", P::TimeInZones, 7, B::ModernGradientCyberpunk),
    metric(K::Clock, "clock", P::Clock, 9),
    metric(K::DistanceLeft, "distance", P::Distance, 9),
    generic(K::DistanceHome, 9, B::GradientCyberpunk),
    metric(K::RideDuration, "timer", P::Timer, 9),
    generic(K::VerticalSpeed, 9, B::GradientCyberpunk),
    no_text(metric(K::SegmentBanner, "segment_banner", P::SegmentBanner, 7, B::Never), E::FirstOfKind),
    no_text(metric(K::SegmentProgress, "segment_progress", P::SegmentProgress, 7, B::Never), E::FirstOfKind),
    no_text(metric(K::SegmentResult, "segment_result", P::SegmentResult, 7, B::Never), E::FirstOfKind),
    no_text(generic(K::Lottie, 7), E::FirstOfKind),
    generic(K::SpeedTrail, 7),
}};

constexpr bool table_in_kind_order() {
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
    return true;
}
static_assert(table_in_kind_order(), "one row per kind, in kind order");

bool is_route_map(OverlayType k) { return k == K::MiniMap || k == K::TrackMap; }

bool in(std::uint8_t v, std::initializer_list<std::uint8_t> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

}  // namespace

std::span<const KindInfo> kind_table() { return kKinds; }

const KindInfo& kind_info(OverlayType kind) {
    const auto i = static_cast<std::size_t>(kind);
    return kKinds[i < kKinds.size() ? i : 0];
}

std::optional<std::string> fade_animation_key(OverlayType kind, bool fade_in) {
    const auto& info = kind_info(kind);
    if (!info.fade_key) return std::nullopt;
    return std::string(info.key_prefix) + (fade_in ? ".fade_in" : ".fade_out");
}

std::string option_key(OverlayType kind, std::string_view option) {
    const auto& info = kind_info(kind);
    if (info.key_prefix.empty()) return {};
    std::string key(info.key_prefix);
    key += '.';
    key += option;
    return key;
}

// ---- elements ---------------------------------------------------------------------------------

const OverlayElement* find_element(const Document& document, const ElementId& id) {
    for (const auto& e : document.overlay.layout.elements)
        if (e.id == id) return &e;
    return nullptr;
}

const OverlayElement* first_of_kind(const Document& document, OverlayType kind) {
    for (const auto& e : document.overlay.layout.elements)
        if (e.overlay_type == kind) return &e;
    return nullptr;
}

const OverlayElement* selected_of_kind(const AppState& state, OverlayType kind) {
    if (!state.editor.selected_overlay) return nullptr;
    const auto* e = find_element(state.document, *state.editor.selected_overlay);
    return e && e->overlay_type == kind ? e : nullptr;
}

const OverlayElement* inspected_element(const AppState& state, OverlayType kind, ElementPolicy policy) {
    switch (policy) {
        case E::SelectedOnly: return selected_of_kind(state, kind);
        case E::FirstOfKind: return first_of_kind(state.document, kind);
        case E::RouteMap: {
            if (state.editor.selected_overlay)
                if (const auto* e = find_element(state.document, *state.editor.selected_overlay);
                    e && is_route_map(e->overlay_type))
                    return e;
            return first_of_kind(state.document, K::MiniMap);
        }
        case E::LapChain:
            for (auto k : {K::LapTimer, K::LapTimes, K::SectorTimes})
                if (const auto* e = inspected_element(state, k, E::SelectedOrFirst)) return e;
            return nullptr;
        case E::SelectedOrFirst: break;
    }
    if (const auto* e = selected_of_kind(state, kind)) return e;
    return first_of_kind(state.document, kind);
}

const OverlayElement* inspected_element(const AppState& state, OverlayType kind) {
    return inspected_element(state, kind, kind_info(kind).policy);
}

std::uint16_t power_scale_in_effect(const AppState& state) {
    // Only the selected gauge: another gauge's own maximum is not what the graph or a gauge
    // without one is drawn to.
    const auto* e = selected_of_kind(state, K::Power);
    if (e && e->style.power_gauge_max) return *e->style.power_gauge_max;
    return state.document.overlay.styles.max_power_display;
}

// ---- styles -----------------------------------------------------------------------------------

std::uint8_t overlay_style_index(const OverlayStyles& styles, OverlayType kind) {
    if (kind == K::Splits) return static_cast<std::uint8_t>(compositor::overlay::splits_as_metric(styles.splits_style));
    if (const auto field = compositor::overlay::metric_field_of(kind)) return static_cast<std::uint8_t>(styles.*(*field));
    return 0;
}

std::optional<MetricStyle> metric_override(const OverlayElement* element) {
    if (!element || !element->style_override) return std::nullopt;
    if (const auto* m = std::get_if<MetricStyle>(&element->style_override->payload)) return *m;
    return std::nullopt;
}

std::uint8_t metric_style_index(const AppState& state, OverlayType kind) {
    const auto* e = inspected_element(state, kind, E::SelectedOrFirst);
    if (const auto m = metric_override(e)) return static_cast<std::uint8_t>(*m);
    return overlay_style_index(state.document.overlay.styles, kind);
}

std::uint8_t effective_style_index(const AppState& state, OverlayType kind) {
    const auto& info = kind_info(kind);
    const auto& styles = state.document.overlay.styles;
    const auto* e = inspected_element(state, kind, info.policy);
    const auto own = [&](auto member, auto global) -> std::uint8_t {
        if (e && (e->style.*member)) return static_cast<std::uint8_t>(*(e->style.*member));
        return static_cast<std::uint8_t>(global);
    };
    switch (info.source) {
        case S::Speedometer: return own(&compositor::style::InstanceStyle::speedometer_style, styles.speedometer_style);
        case S::ElevationGraph:
            return own(&compositor::style::InstanceStyle::elevation_graph_style, styles.elevation_graph_style);
        case S::PowerGraph: return own(&compositor::style::InstanceStyle::power_graph_style, styles.power_graph_style);
        case S::HrGraph: return own(&compositor::style::InstanceStyle::hr_graph_style, styles.hr_graph_style);
        case S::RouteMap: return own(&compositor::style::InstanceStyle::minimap_style, styles.minimap_style);
        case S::Compass: return static_cast<std::uint8_t>(styles.compass_style);
        case S::Splits:
        case S::Metric: break;
    }
    return metric_style_index(state, kind);
}

bool supports_theme_background(const AppState& state, OverlayType kind) {
    const auto& info = kind_info(kind);
    if (info.background == B::Never) return false;
    const auto s = effective_style_index(state, kind);
    switch (info.background) {
        case B::GradientCyberpunk: return in(s, {1, 3});
        case B::ModernGradientCyberpunk: return in(s, {0, 1, 3});
        case B::CyberpunkOnly: return s == 3;
        case B::Never: break;
    }
    return false;
}

bool is_race_broadcast(const AppState& state, OverlayType kind) {
    if (kind_info(kind).source == S::Speedometer) return effective_style_index(state, kind) == 6;
    return metric_style_index(state, kind) == 6;
}

bool uses_text_style_fonts(const AppState& state, OverlayType kind) {
    if (is_race_broadcast(state, kind)) return true;
    const auto& info = kind_info(kind);
    switch (info.text) {
        case T::Never: return false;
        case T::Minimal: return effective_style_index(state, kind) == 4;
        case T::MinimalEditorial: return in(effective_style_index(state, kind), {4, 5});
    }
    return false;
}

bool theme_background_enabled(const AppState& state, OverlayType kind) {
    const auto* e = inspected_element(state, kind, E::SelectedOrFirst);
    if (e && e->style.theme_bg_visible) return *e->style.theme_bg_visible;
    const auto& map = state.document.overlay.styles.theme_bg_visible;
    const auto it = map.find(kind);
    return it == map.end() || it->second;
}

bool shown_label_flag(const AppState& state, OverlayType kind, LabelFlag flag) {
    const auto member = flag == LabelFlag::Bold ? &OverlayElement::bold_labels : &OverlayElement::icon_labels;
    if (const auto* e = inspected_element(state, kind, E::SelectedOrFirst); e && (e->*member)) return *(e->*member);
    if (const auto* first = first_of_kind(state.document, kind); first && (first->*member)) return *(first->*member);
    const auto& styles = state.document.overlay.styles;
    return flag == LabelFlag::Bold ? styles.overlay_bold_labels : styles.overlay_icon_labels;
}

}  // namespace corvanta::app::views::inspector
