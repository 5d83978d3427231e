/*
 * Builds the table of style rows for the inspector, each a panel name, a key, a section caption
 * and a function that lists the options for a given StyleContext. The table is made once, on the
 * first style_members() call, but its functions run per context, so the options follow the current
 * selection and layout. Such a function collects the values on offer, works out which one is in
 * force, and pairs each value with the message that would choose it. The value in force mostly
 * comes from a focused overlay's own setting, then from the layout-wide style or a fixed default.
 * style_member() finds a row by key and section.
 */
#include "app/views/kit/style_members.h"

#include <cmath>

#include "app/message/style_message.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/style_options.h"
#include "app/views/look/icons.h"
#include "compositor/canvas/style_tables.h"

namespace corvanta::app::views {

namespace {

namespace st = compositor::style;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using compositor::segment_overlay::ThemeType;
using K = OverlayType;
using Ctx = StyleContext;

// Gives nullptr when nothing is selected and also when the selected id is no longer in the layout.
// The pointer refers into the context's element list, as do those from first_of and focused_among,
// so it must not be kept beyond a change to that list.
const OverlayElement* selected_overlay(const Ctx& c) {
    if (!c.selected) return nullptr;
    for (const auto& e : c.layout.elements)
        if (e.id == *c.selected) return &e;
    return nullptr;
}

const OverlayElement* first_of(const Ctx& c, OverlayType kind) {
    for (const auto& e : c.layout.elements)
        if (e.overlay_type == kind) return &e;
    return nullptr;
}

// The selected overlay when it is one of `kinds`, else the first of the first kind present.
const OverlayElement* focused_among(const Ctx& c, std::initializer_list<OverlayType> kinds) {
    // The selection wins if its kind is listed. Otherwise the order of `kinds` decides, not the
    // order in the layout: for {LapTimer, LapTimes, SectorTimes} and a layout holding SectorTimes
    // before LapTimes, the LapTimes overlay is returned.
    if (const auto* s = selected_overlay(c))
        for (OverlayType k : kinds)
            if (s->overlay_type == k) return s;
    for (OverlayType k : kinds)
        if (const auto* e = first_of(c, k)) return e;
    return nullptr;
}

// Without an overlay this yields a default ElementId, so messages built from it can still be
// formed when nothing is focused.
ElementId id_of(const OverlayElement* e) { return e ? e->id : ElementId{}; }

// Empty in three cases: no overlay, an overlay without an override, or an override whose payload
// is of another type. Callers can therefore pass the result of a lookup straight in and fall back
// on one test.
template <class T>
std::optional<T> override_as(const OverlayElement* e) {
    if (!e || !e->style_override) return std::nullopt;
    if (const auto* v = std::get_if<T>(&e->style_override->payload)) return *v;
    return std::nullopt;
}

bool angular_override(const OverlayElement* e) { return override_as<st::AngularSideGaugeLook>(e).has_value(); }

// The look shared by the whole layout for a metric kind. metric_field_of yields a pointer to
// member, so the expression reads as c.styles .* (*f). A kind without such a field counts as
// Modern.
st::MetricStyle layout_metric(const Ctx& c, OverlayType kind) {
    if (auto f = compositor::overlay::metric_field_of(kind)) return c.styles.**f;
    return st::MetricStyle::Modern;
}

// ---- member builders ---------------------------------------------------------------------

template <class E>
using Make = std::function<Message(E, const Ctx&)>;
// Call sites name E explicitly, because a lambda does not let the compiler deduce it through
// std::function.
template <class E>
using Current = std::function<std::optional<E>(const Ctx&)>;
template <class E>
using Offered = std::function<std::vector<E>(const Ctx&)>;

// The returned function outlives this call, so it holds copies of the callbacks and icons. `bound`
// is different: it refers to the context of one evaluation and must not be kept after the items
// are built.
template <class E>
StyleMember member(std::string_view panel, std::string_view key, std::string_view section, Offered<E> offered, IconSet icons,
                   Make<E> make, Current<E> current) {
    return {panel, key, section, [=](const Ctx& c) {
                const std::vector<E> values = offered(c);
                const std::function<Message(E)> bound = [&](E v) { return make(v, c); };
                return style_options<E>(values, current(c), bound, icons);
            }};
}

template <class E>
Offered<E> prefix(std::size_t n) {
    // The count limits how many values a row offers, so a value added to an enum stays hidden
    // until the row's count is raised.
    return [n](const Ctx&) { return first_values<E>(n); };
}

// A message whose only payload is the chosen value.
template <class V, class E>
Make<E> plain() {
    return [](E v, const Ctx&) { return Message{V{v}}; };
}

// A choice row's edit of the chosen value.
template <class E>
Make<E> chosen(StyleChoice row) {
    // The context is ignored: the message names the row and the value but not an overlay. Rows
    // that must name their target build the message themselves, as the Speed Graph line width
    // does.
    return [row](E v, const Ctx&) { return Message{style_choice(row, v)}; };
}

// A metric look of a kind: layout-wide only, or the focused overlay's metric override first.
StyleMember metric(std::string_view panel, std::string_view key, OverlayType kind, std::size_t count, IconSet icons,
                   Make<st::MetricStyle> make, bool consult_override) {
    Current<st::MetricStyle> current = [kind, consult_override](const Ctx& c) -> std::optional<st::MetricStyle> {
        // An override is consulted only for rows that ask for it. If the focused overlay has none,
        // or has one of another type, the layout-wide look is marked instead.
        if (consult_override)
            if (auto m = override_as<st::MetricStyle>(focused_among(c, {kind}))) return m;
        return layout_metric(c, kind);
    };
    return member<st::MetricStyle>(panel, key, "STYLE", prefix<st::MetricStyle>(count), icons, std::move(make), current);
}

StyleMember segment_theme(std::string_view panel, std::string_view key, OverlayType kind) {
    Make<ThemeType> make = [kind](ThemeType t, const Ctx&) {
        // The change is addressed to a kind rather than to one overlay.
        return Message{StyleMessage::ChangeSegmentStyle{kind, st::StyleOverride{t}}};
    };
    Current<ThemeType> current = [kind](const Ctx& c) -> std::optional<ThemeType> {
        // Reads the first overlay of the kind, whatever is selected, and falls back to the
        // context's segment theme when that overlay has no theme override.
        if (auto t = override_as<ThemeType>(first_of(c, kind))) return t;
        return c.segment_theme;
    };
    return member<ThemeType>(panel, key, "THEME", prefix<ThemeType>(5), IconSet::looks(icons::clapperboard()), make, current);
}

// Avg Speed and Speed Gauge: the overlay's own speedometer style, else the layout-wide one.
Make<st::SpeedometerStyle> speedometer_message(OverlayType kind) {
    return [kind](st::SpeedometerStyle s, const Ctx& c) {
        // The target is looked up when the options are built. With an overlay of this kind the
        // message carries its id and changes that overlay; without one it changes the layout-wide
        // style.
        if (const auto* e = focused_among(c, {kind}))
            return Message{StyleMessage::ChangeOverlaySpeedGaugeStyle{e->id, static_cast<std::uint8_t>(s)}};
        return Message{StyleMessage::ChangeSpeedGaugeStyle{s}};
    };
}

Current<st::SpeedometerStyle> speedometer_current(std::initializer_list<OverlayType> kinds) {
    // The array behind an initializer_list ends with the call that created it, while the lambda
    // runs much later, so the kinds are copied into a vector.
    std::vector<OverlayType> ks(kinds);
    return [ks](const Ctx& c) -> std::optional<st::SpeedometerStyle> {
        const OverlayElement* e = nullptr;
        // Kinds are tried one at a time, so an overlay of an earlier kind is taken even while one
        // of a later kind is selected. This differs from a single focused_among call over the
        // whole list.
        for (OverlayType k : ks)
            if (!e) e = focused_among(c, {k});
        if (e && e->style.speedometer_style) return e->style.speedometer_style;
        return c.styles.speedometer_style;
    };
}

// The eleven looks of Speed Gauge or Power, plus "Angular Side Gauge" when the layout has one.
template <class E>
StyleMember with_angular_gauge(std::string_view panel, std::string_view key, OverlayType kind, IconSet icons,
                               std::optional<std::string_view> gauge_icon, Make<E> make, Current<E> current) {
    return {panel, key, "STYLE", [=](const Ctx& c) {
                const OverlayElement* focused = focused_among(c, {kind});
                // A missing overlay counts as not having the gauge, since override_as accepts
                // nullptr.
                const bool gauge = angular_override(focused);
                const auto values = first_values<E>(11);
                const std::function<Message(E)> bound = [&](E v) { return make(v, c); };
                // While the gauge is in force no current look is passed, so the mark goes to the
                // extra item below rather than to one of the eleven looks.
                auto items = style_options<E>(values, gauge ? std::nullopt : current(c), bound, icons);
                // The gauge message needs an overlay id, so the twelfth item appears only when an
                // overlay of this kind exists.
                if (focused)
                    items.push_back({Message{StyleMessage::SelectAngularSideGauge{focused->id}}, "Angular Side Gauge",
                                     std::nullopt, gauge_icon, gauge});
                return items;
            }};
}

// The order of the rows matters to lookups: style_member returns the first match, and two rows
// here share the key "speed_gauge.style".
std::vector<StyleMember> build_members() {
    const auto clapper = IconSet::looks(icons::clapperboard());
    const auto bolt = IconSet::looks(icons::lightning());
    const auto dial = IconSet::looks(icons::gauge());
    std::vector<StyleMember> m;

    m.push_back(member<st::MiniMapStyle>(
        "Route Map", "route_map.style", "STYLE", prefix<st::MiniMapStyle>(5), IconSet::looks(icons::folded_map()),
        chosen<st::MiniMapStyle>(StyleChoice::ChangeRouteMapStyle), [](const Ctx& c) -> std::optional<st::MiniMapStyle> {
            const OverlayElement* e = selected_overlay(c);
            // A selected MiniMap or TrackMap is used as it is. Otherwise only a MiniMap is
            // searched for, so a TrackMap that is not selected leaves the layout-wide style
            // marked.
            if (!e || (e->overlay_type != K::MiniMap && e->overlay_type != K::TrackMap)) e = first_of(c, K::MiniMap);
            if (e && e->style.minimap_style) return e->style.minimap_style;
            return c.styles.minimap_style;
        }));
    m.push_back(segment_theme("Segment Banner", "segment_banner.theme", K::SegmentBanner));
    m.push_back(member<st::SpeedometerStyle>(
        "All Overlays", "global.overlay_theme", "THEME", prefix<st::SpeedometerStyle>(11), IconSet::none(),
        [](st::SpeedometerStyle s, const Ctx&) {
            // The cast carries the number across, so OverlayTheme and SpeedometerStyle must keep
            // matching values for the eleven looks offered.
            return Message{StyleMessage::ChangeOverlayTheme{static_cast<OverlayTheme>(s)}};
        },
        [](const Ctx& c) -> std::optional<st::SpeedometerStyle> { return c.styles.speedometer_style; }));
    m.push_back(member<st::LeanAngleStyle>(
        "Lean Angle", "lean_angle.style", "STYLE", prefix<st::LeanAngleStyle>(3), IconSet::same(icons::motorcycle()),
        chosen<st::LeanAngleStyle>(StyleChoice::ChangeLeanAngleStyle), [](const Ctx& c) -> std::optional<st::LeanAngleStyle> {
            const auto* e = focused_among(c, {K::LeanAngle});
            // There is no layout-wide fallback in this row: an overlay without its own style, or
            // no overlay at all, shows Modern.
            return e && e->style.lean_angle_style ? *e->style.lean_angle_style : st::LeanAngleStyle::Modern;
        }));
    // The counts passed to metric() agree with offered_metric_looks for the same kind, 7 here and
    // 9 for Kilojoules. Change both together, or the Elevation Gain row will offer a different
    // number of looks for that kind.
    m.push_back(metric("Power Zone", "power_zone.style", K::PowerZones, 7, bolt,
                       chosen<st::MetricStyle>(StyleChoice::ChangePowerZoneStyle), true));
    m.push_back(metric("Kilojoules", "kilojoules.style", K::Kilojoules, 9, bolt,
                       chosen<st::MetricStyle>(StyleChoice::ChangeKilojoulesStyle), false));
    m.push_back(member<st::MetricStyle>(
        "Elevation Gain", "elevation_gain_loss.style", "STYLE",
        [](const Ctx& c) {
            // This row follows whichever overlay is selected, of any kind. A selected HeartRate
            // gets 11 looks; with no selection ElevationGainLoss falls to the default of 7.
            const auto* e = selected_overlay(c);
            return first_values<st::MetricStyle>(offered_metric_looks(e ? e->overlay_type : K::ElevationGainLoss));
        },
        clapper, chosen<st::MetricStyle>(StyleChoice::ChangeElevationGainLossStyle),
        [](const Ctx& c) -> std::optional<st::MetricStyle> {
            // Uses the same selection as the list above, so the marked look belongs to the kind
            // whose looks are offered. It does not search the layout for another overlay.
            const auto* e = selected_overlay(c);
            if (auto o = override_as<st::MetricStyle>(e)) return o;
            return layout_metric(c, e ? e->overlay_type : K::ElevationGainLoss);
        }));
    m.push_back(metric("Elevation", "elevation.style", K::Elevation, 9, clapper,
                       chosen<st::MetricStyle>(StyleChoice::ChangeElevationStyle), true));
    m.push_back(member<st::SectorReference>(
        "Sector Times", "sector.reference", "REFERENCE", prefix<st::SectorReference>(2), IconSet::none(),
        chosen<st::SectorReference>(StyleChoice::ChangeSectorReference), [](const Ctx& c) -> std::optional<st::SectorReference> {
            const auto* e = focused_among(c, {K::SectorTimes});
            return e && e->style.sector_reference ? *e->style.sector_reference : st::SectorReference::Best;
        }));
    m.push_back(
        metric("W'bal", "wbal.style", K::WbalGauge, 7, bolt, chosen<st::MetricStyle>(StyleChoice::ChangeWbalStyle), true));
    m.push_back(metric("Avg Power", "avg_power.style", K::AveragePower, 9, bolt,
                       chosen<st::MetricStyle>(StyleChoice::ChangeAvgPowerStyle), false));
    // Elevation, heart rate and power graphs share one pattern: the focused overlay's own style if
    // set, else the style in c.styles.
    m.push_back(member<st::ElevationGraphStyle>(
        "Elevation Profile", "elevation_graph.style", "STYLE", prefix<st::ElevationGraphStyle>(10),
        IconSet::looks(icons::line_chart()), chosen<st::ElevationGraphStyle>(StyleChoice::ChangeElevationGraphStyle),
        [](const Ctx& c) -> std::optional<st::ElevationGraphStyle> {
            const auto* e = focused_among(c, {K::ElevationGraph});
            return e && e->style.elevation_graph_style ? *e->style.elevation_graph_style : c.styles.elevation_graph_style;
        }));
    // Marker size: five preset scales, marked within 0.01 of the current scale.
    m.push_back({"Map", "tile_map.marker_size", "", [](const Ctx& c) {
                     static constexpr std::pair<float, std::string_view> kSizes[] = {
                         {0.2f, "Extra Small"}, {0.35f, "Small"}, {0.5f, "Medium"}, {1.0f, "Large"}, {1.5f, "Extra Large"}};
                     const auto* e = focused_among(c, {K::TileMap});
                     float scale =
                         e && e->style.tilemap_marker_scale ? *e->style.tilemap_marker_scale : c.styles.tilemap_marker_scale;
                     // Clamping to the smallest and largest preset keeps an out-of-range scale
                     // marked: 3.0 becomes 1.5 and marks Extra Large. fmax and fmin pass over a
                     // NaN operand, so a NaN scale becomes 0.2.
                     scale = std::fmin(std::fmax(scale, 0.2f), 1.5f);
                     std::vector<StyleOptionItem> items;
                     // The presets lie at least 0.15 apart, so the 0.01 tolerance marks at most
                     // one. A scale of 0.355 marks Small, while 0.7 marks none. The extra 1e-6
                     // absorbs float rounding at the edge of the tolerance.
                     for (const auto& [value, label] : kSizes)
                         items.push_back({Message{StyleMessage::Level{StyleLevel::ChangeMarkerSize, {}, value}}, label,
                                          std::nullopt, icons::globe(), std::fabs(scale - value) <= 0.01f + 1e-6f});
                     return items;
                 }});
    m.push_back(metric("Temperature", "temperature.style", K::Temperature, 9, clapper,
                       chosen<st::MetricStyle>(StyleChoice::ChangeTemperatureStyle), false));
    m.push_back(member<st::GForceStyle>(
        "G-Force", "g_force.style", "STYLE", prefix<st::GForceStyle>(4), IconSet::same(icons::target()),
        chosen<st::GForceStyle>(StyleChoice::ChangeGForceStyle), [](const Ctx& c) -> std::optional<st::GForceStyle> {
            const auto* e = focused_among(c, {K::GForce});
            return e && e->style.g_force_style ? *e->style.g_force_style : st::GForceStyle::Modern;
        }));
    m.push_back(metric("W/kg", "power_to_weight.style", K::PowerToWeight, 9, bolt,
                       chosen<st::MetricStyle>(StyleChoice::ChangePowerToWeightStyle), false));
    m.push_back(
        metric("TSS", "tss.style", K::TrainingStress, 9, bolt, chosen<st::MetricStyle>(StyleChoice::ChangeTssStyle), false));
    m.push_back(segment_theme("Segment Result", "segment_result.theme", K::SegmentResult));
    m.push_back(metric("Avg Pace", "avg_pace.style", K::AveragePace, 9, dial,
                       chosen<st::MetricStyle>(StyleChoice::ChangeAvgPaceStyle), false));
    // Speed unit: the inspected overlay's own unit; none counts as the automatic option.
    m.push_back({"Speed Gauge, Avg Speed, Speed Graph", "speed_gauge.style", "UNITS", [](const Ctx& c) {
                     // Only the selected overlay counts here, with no search for a speed overlay.
                     // With nothing selected the row marks Auto and its messages carry a default
                     // id.
                     const auto* e = selected_overlay(c);
                     const st::SpeedUnit current = e && e->style.speed_unit ? *e->style.speed_unit : st::SpeedUnit::Auto;
                     const auto values = first_values<st::SpeedUnit>(6);
                     const std::function<Message(st::SpeedUnit)> make = [&](st::SpeedUnit u) {
                         return Message{StyleMessage::ChangeSpeedUnit{id_of(e), u}};
                     };
                     auto items = style_options<st::SpeedUnit>(values, current, make, IconSet::none());
                     // The label is put on the first item, so this relies on Auto being the first
                     // unit offered.
                     if (c.units == st::UnitSystem::Imperial) items.front().label = "Auto (mph)";
                     return items;
                 }});
    m.push_back(metric("Normalized Power", "normalized_power.style", K::NormalizedPower, 9, bolt,
                       chosen<st::MetricStyle>(StyleChoice::ChangeNormalizedPowerStyle), false));
    m.push_back(member<st::HrGraphStyle>(
        "Heart Rate Graph", "heart_rate_graph.style", "STYLE", prefix<st::HrGraphStyle>(5), IconSet::looks(icons::heart_pulse()),
        chosen<st::HrGraphStyle>(StyleChoice::ChangeHeartRateGraphStyle), [](const Ctx& c) -> std::optional<st::HrGraphStyle> {
            const auto* e = focused_among(c, {K::HeartRateGraph});
            return e && e->style.hr_graph_style ? *e->style.hr_graph_style : c.styles.hr_graph_style;
        }));
    m.push_back(metric("Time in Zones", "time_in_zones.style", K::TimeInZones, 7, bolt,
                       chosen<st::MetricStyle>(StyleChoice::ChangeTimeInZonesStyle), false));
    m.push_back(segment_theme("Segment Progress", "segment_progress.theme", K::SegmentProgress));
    m.push_back(metric("Pace vs Target", "pace_vs_target.style", K::PaceVsTarget, 9, dial,
                       chosen<st::MetricStyle>(StyleChoice::ChangePaceVsTargetStyle), false));
    m.push_back(member<st::PowerGraphStyle>(
        "Power Graph", "power_graph.style", "STYLE", prefix<st::PowerGraphStyle>(6), bolt,
        chosen<st::PowerGraphStyle>(StyleChoice::ChangePowerGraphStyle), [](const Ctx& c) -> std::optional<st::PowerGraphStyle> {
            const auto* e = focused_among(c, {K::PowerGraph});
            return e && e->style.power_graph_style ? *e->style.power_graph_style : c.styles.power_graph_style;
        }));
    m.push_back(metric("Clock", "clock.style", K::Clock, 9, IconSet::clock_looks(icons::clapperboard()),
                       chosen<st::MetricStyle>(StyleChoice::ChangeClockStyle), true));
    m.push_back(metric("Pace", "pace.style", K::Pace, 9, dial, chosen<st::MetricStyle>(StyleChoice::ChangePaceStyle), true));
    m.push_back(metric("Heart Rate Zone", "heart_rate_zone.style", K::HeartRateZone, 7, clapper,
                       chosen<st::MetricStyle>(StyleChoice::ChangeHeartRateZoneStyle), false));
    m.push_back(metric("VI", "variability_index.style", K::VariabilityIndex, 9, bolt,
                       chosen<st::MetricStyle>(StyleChoice::ChangeVariabilityIndexStyle), false));
    m.push_back(member<st::MotorsportPanelStyle>(
        "Lap Timer", "motorsport.panel_style", "PANEL", prefix<st::MotorsportPanelStyle>(2), IconSet::none(),
        chosen<st::MotorsportPanelStyle>(StyleChoice::ChangePanelStyle),
        [](const Ctx& c) -> std::optional<st::MotorsportPanelStyle> {
            // The three timing kinds share one panel setting. A selected one is read first, then
            // the earliest kind in this list that the layout contains; Filled stands in when it
            // has no setting.
            const auto* e = focused_among(c, {K::LapTimer, K::LapTimes, K::SectorTimes});
            return e && e->style.motorsport_panel_style ? *e->style.motorsport_panel_style : st::MotorsportPanelStyle::Filled;
        }));
    m.push_back(member<st::MiniMapRouteWidth>(
        "Speed Graph", "speed_graph.line_width", "", prefix<st::MiniMapRouteWidth>(4), IconSet::none(),
        [](st::MiniMapRouteWidth w, const Ctx& c) {
            // Built by hand so that the message carries the focused Speed Graph's id, which
            // chosen() would leave out.
            return Message{StyleMessage::Choose{StyleChoice::ChangeSpeedGraphLineThickness,
                                                id_of(focused_among(c, {K::SpeedGraph})), static_cast<std::uint8_t>(w)}};
        },
        [](const Ctx& c) -> std::optional<st::MiniMapRouteWidth> {
            const auto* e = focused_among(c, {K::SpeedGraph});
            return e && e->style.speed_graph_line_width ? *e->style.speed_graph_line_width : st::MiniMapRouteWidth::Medium;
        }));
    m.push_back(metric("Timer", "timer.style", K::RideDuration, 9, clapper,
                       chosen<st::MetricStyle>(StyleChoice::ChangeTimerStyle), false));
    m.push_back(member<st::SplitsStyle>("Splits", "splits.style", "STYLE", prefix<st::SplitsStyle>(6), dial,
                                        plain<StyleMessage::ChangeSplitsStyle, st::SplitsStyle>(),
                                        [](const Ctx& c) -> std::optional<st::SplitsStyle> {
                                            const auto* e = focused_among(c, {K::Splits});
                                            // A Splits overlay may carry either type of override.
                                            // Its own type is tested first, then a metric look is
                                            // translated to its splits counterpart, and the
                                            // layout-wide style comes last.
                                            if (auto s = override_as<st::SplitsStyle>(e)) return s;
                                            if (auto mstyle = override_as<st::MetricStyle>(e))
                                                return compositor::overlay::metric_as_splits(static_cast<std::uint8_t>(*mstyle));
                                            return c.styles.splits_style;
                                        }));
    m.push_back(
        metric("Grade", "grade.style", K::Gradient, 9, clapper, chosen<st::MetricStyle>(StyleChoice::ChangeGradeStyle), true));
    // Compass reads and marks the layout-wide style alone, so selecting a Compass overlay does not
    // alter what is marked.
    m.push_back(member<st::CompassStyle>("Compass", "compass.style", "STYLE", prefix<st::CompassStyle>(4),
                                         IconSet::looks(icons::compass()),
                                         plain<StyleMessage::ChangeCompassStyle, st::CompassStyle>(),
                                         [](const Ctx& c) -> std::optional<st::CompassStyle> { return c.styles.compass_style; }));
    m.push_back(member<st::TileMapStyle>(
        "Map", "tile_map.style", "STYLE",
        [](const Ctx&) {
            // The styles are listed by hand instead of through prefix(), so their order on screen
            // is the order here and a new map style must be added to this list.
            return std::vector{st::TileMapStyle::Streets, st::TileMapStyle::Satellite, st::TileMapStyle::Dark};
        },
        IconSet::looks(icons::globe()), plain<StyleMessage::ChangeTileMapStyle, st::TileMapStyle>(),
        [](const Ctx& c) -> std::optional<st::TileMapStyle> {
            const auto* e = focused_among(c, {K::TileMap});
            return e && e->style.tilemap_style ? *e->style.tilemap_style : c.styles.tilemap_style;
        }));
    m.push_back(metric("Cadence", "cadence.style", K::Cadence, 11, clapper,
                       chosen<st::MetricStyle>(StyleChoice::ChangeCadenceStyle), true));
    m.push_back(metric("Heart Rate", "heart_rate.style", K::HeartRate, 11, clapper,
                       chosen<st::MetricStyle>(StyleChoice::ChangeHeartRateStyle), true));
    m.push_back(metric("Distance", "distance.style", K::DistanceLeft, 9, clapper,
                       chosen<st::MetricStyle>(StyleChoice::ChangeDistanceStyle), false));
    m.push_back(metric("Finish Projection", "finish_projection.style", K::FinishProjection, 9, dial,
                       chosen<st::MetricStyle>(StyleChoice::ChangeFinishProjectionStyle), false));
    m.push_back(metric("Grade Adjusted Pace", "grade_adjusted_pace.style", K::GradeAdjustedPace, 9, dial,
                       chosen<st::MetricStyle>(StyleChoice::ChangeGradeAdjustedPaceStyle), false));
    m.push_back(member<st::SpeedometerStyle>("Avg Speed", "avg_speed.style", "STYLE", prefix<st::SpeedometerStyle>(11),
                                             IconSet::none(), speedometer_message(K::AverageSpeed),
                                             speedometer_current({K::AverageSpeed, K::SectionAvgSpeed})));
    m.push_back(member<st::MiniMapRouteWidth>(
        "Route Map", "route_map.route_width", "", prefix<st::MiniMapRouteWidth>(4), IconSet::none(),
        plain<StyleMessage::ChangeRouteMapLineThickness, st::MiniMapRouteWidth>(),
        [](const Ctx& c) -> std::optional<st::MiniMapRouteWidth> {
            // Unlike the Route Map style row, this one also falls back to a TrackMap that is not
            // selected when the layout has no MiniMap.
            const auto* e = focused_among(c, {K::MiniMap, K::TrackMap});
            return e && e->style.minimap_route_width ? *e->style.minimap_route_width : c.styles.minimap_route_width;
        }));
    m.push_back(with_angular_gauge<st::SpeedometerStyle>("Speed Gauge", "speed_gauge.style", K::SpeedGauge, IconSet::none(),
                                                         std::nullopt, speedometer_message(K::SpeedGauge),
                                                         speedometer_current({K::SpeedGauge})));
    m.push_back(with_angular_gauge<st::MetricStyle>("Power", "power.style", K::Power, clapper, icons::gauge(),
                                                    chosen<st::MetricStyle>(StyleChoice::ChangePowerStyle),
                                                    [](const Ctx& c) -> std::optional<st::MetricStyle> {
                                                        // An override holds one payload, so a Power overlay
                                                        // showing the angular gauge has no metric look to
                                                        // find here. with_angular_gauge does not call this
                                                        // function in that case.
                                                        if (auto o = override_as<st::MetricStyle>(focused_among(c, {K::Power})))
                                                            return o;
                                                        return layout_metric(c, K::Power);
                                                    }));
    return m;
}

}  // namespace

// How many metric looks a kind offers, for rows whose kind is known only at run time. Kinds not
// listed get 7, including those that have no metric look, so the result does not tell whether a
// kind is a metric.
std::size_t offered_metric_looks(OverlayType kind) {
    switch (kind) {
        case K::HeartRate:
        case K::Power:
        case K::Cadence: return 11;
        case K::AverageSpeed:
        case K::SectionAvgSpeed:
        case K::SectionAvgGrade:
        case K::Temperature:
        case K::Elevation:
        case K::FlightAltitude:
        case K::DroneForwardSpeed:
        case K::DroneSidewaysSpeed:
        case K::AircraftPitch:
        case K::AircraftRoll:
        case K::AircraftYaw:
        case K::GimbalPitch:
        case K::GimbalRoll:
        case K::GimbalYaw:
        case K::Gradient:
        case K::NormalizedPower:
        case K::AveragePower:
        case K::VariabilityIndex:
        case K::Pace:
        case K::AveragePace:
        case K::GradeAdjustedPace:
        case K::FinishProjection:
        case K::PaceVsTarget:
        case K::Kilojoules:
        case K::PowerToWeight:
        case K::TrainingStress:
        case K::Clock:
        case K::DistanceLeft:
        case K::DistanceHome:
        case K::RideDuration:
        case K::VerticalSpeed: return 9;
        default: return 7;
    }
}

std::span<const StyleMember> style_members() {
    // Built on the first call, which C++ makes safe across threads, and not changed afterwards.
    // The span and the pointers from style_member therefore stay valid while the program runs.
    static const std::vector<StyleMember> members = build_members();
    return members;
}

// An empty `section` matches the first row with the key. For "speed_gauge.style" that is the UNITS
// row, added before the looks, so a caller wanting the looks must pass "STYLE". An unknown key
// gives nullptr.
const StyleMember* style_member(std::string_view key, std::string_view section) {
    for (const auto& m : style_members())
        if (m.key == key && (section.empty() || m.section == section)) return &m;
    return nullptr;
}

}  // namespace corvanta::app::views
