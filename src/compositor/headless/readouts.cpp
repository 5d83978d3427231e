#include "compositor/headless/readouts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "compositor/layout/minimal_text_theme.h"
#include "compositor/renders/readout_formats.h"
#include "compositor/widgets/speed_format.h"
#include "core/numeric.h"

namespace corvanta::compositor::headless {

using drawing::Rgba;
using layout::OverlayElement;
using layout::OverlayType;
using style::MetricStyle;
using style::SpeedUnit;
using telemetry::SportType;

namespace {

constexpr double kMph = 2.236936;
constexpr double kKmh = 3.6;
constexpr double kKnots = 1.943844;
constexpr double kFeet = 3.28084;
constexpr double kMile = 1609.344;
constexpr Rgba kWhite{1, 1, 1, 1};

template <typename E>
std::optional<E> override_as(const OverlayElement& e) {
    if (!e.style_override) return std::nullopt;
    if (const auto* v = std::get_if<E>(&e.style_override->payload)) return *v;
    return std::nullopt;
}

std::string fixed(double v, int decimals) { return fmt::format("{:.{}f}", v, decimals); }
std::string signed_fixed(double v, int decimals) { return (v >= 0 ? "+" : "") + fixed(v, decimals); }

std::optional<double> parse_number(std::string_view text) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

// Seconds between the ride start and the sample, millisecond resolution, at least 0.
std::optional<double> elapsed_seconds(const DrawingInputs& in, const std::optional<telemetry::TelemetryPoint>& sample) {
    if (!sample || !sample->timestamp || !in.ride_start) return std::nullopt;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*sample->timestamp - *in.ride_start).count();
    return std::max(static_cast<double>(ms) / 1000.0, 0.0);
}


double convert_speed(SpeedUnit unit, double mps, std::optional<double> elevation, bool imperial) {
    return drawing::speed_in_unit(unit, mps, elevation, imperial);
}

std::pair<std::string, std::string> speed_text(SpeedUnit unit, double mps, std::optional<double> elevation, bool imperial,
                                               bool decimal) {
    auto [value, label] = drawing::speed_unit_label(unit, mps, elevation, imperial, decimal);
    return {std::move(value), std::string(label)};
}

enum class ScaleTable : std::uint8_t { Gauge, Section };

// The default full scale in display units by unit and sport.
double default_full_scale(ScaleTable table, SpeedUnit unit, SportType sport, bool imperial) {
    if (unit == SpeedUnit::Mach) {
        switch (sport) {
            case SportType::Running:
            case SportType::Walking: return 0.03;
            case SportType::Drone: return 0.15;
            case SportType::Motorsport:
            case SportType::Other: return 0.5;
            case SportType::Cycling:
            case SportType::Swimming: return 0.08;
        }
    }
    const bool gauge = table == ScaleTable::Gauge;
    auto kmh = [&] {
        switch (sport) {
            case SportType::Running:
            case SportType::Walking: return gauge ? 25.0 : 18.0;
            case SportType::Swimming:
            case SportType::Drone: return gauge ? 60.0 : 40.0;
            case SportType::Motorsport: return gauge ? 250.0 : 160.0;
            default: return gauge ? 60.0 : 40.0;
        }
    };
    auto mph = [&] {
        switch (sport) {
            case SportType::Running:
            case SportType::Walking: return gauge ? 16.0 : 12.0;
            case SportType::Swimming:
            case SportType::Drone: return gauge ? 40.0 : 25.0;
            case SportType::Motorsport: return gauge ? 155.0 : 100.0;
            default: return gauge ? 40.0 : 25.0;
        }
    };
    // Knots and m/s derive from km/h in metric units and from mph in imperial ones; m/s is
    // twice the converted value.
    const double base_mps = imperial ? mph() / kMph : kmh() / kKmh;
    switch (unit) {
        case SpeedUnit::Auto: return imperial ? mph() : kmh();
        case SpeedUnit::Kmh: return kmh();
        case SpeedUnit::Mph: return mph();
        case SpeedUnit::Knots: return base_mps * kKnots;
        case SpeedUnit::Ms: return base_mps * 2.0;
        case SpeedUnit::Mach: break;
    }
    return kmh();
}

// Full scale in display units: the element's maximum, else the layout's, else the table.
double full_scale(const ElementContext& c, ScaleTable table, SpeedUnit unit, std::optional<double> elevation) {
    std::optional<double> configured = c.style.speed_gauge_max_mps;
    if (!configured) configured = c.inputs.styles.speed_gauge_max_mps;
    if (configured) return convert_speed(unit, *configured, elevation, c.inputs.imperial);
    return default_full_scale(table, unit, c.inputs.sport, c.inputs.imperial);
}

float capped(double x) { return static_cast<float>(std::min(x, 1.0)); }
float clamped01(double x) { return std::isfinite(x) ? static_cast<float>(std::clamp(x, 0.0, 1.0)) : 0.0f; }

std::string heart_rate_label(telemetry::DisplayAveragingWindow w) {
    switch (w) {
        case telemetry::DisplayAveragingWindow::Instant: return "HR";
        case telemetry::DisplayAveragingWindow::Seconds3: return "3S HR";
        case telemetry::DisplayAveragingWindow::Seconds10: return "10S HR";
        case telemetry::DisplayAveragingWindow::Seconds30: return "30S HR";
    }
    return "HR";
}

std::string power_label(telemetry::DisplayAveragingWindow w) {
    switch (w) {
        case telemetry::DisplayAveragingWindow::Instant: return "POWER";
        case telemetry::DisplayAveragingWindow::Seconds3: return "3S PWR";
        case telemetry::DisplayAveragingWindow::Seconds10: return "10S PWR";
        case telemetry::DisplayAveragingWindow::Seconds30: return "30S PWR";
    }
    return "POWER";
}

Rgba heart_rate_colour(const DrawingInputs& in, std::optional<std::uint8_t> hr, const drawing::ElementStyleContext& text) {
    if (!hr) return text.secondary_text_color;
    if (in.has_heart_rate_series && in.series_max_heart_rate) {
        const double m = *in.series_max_heart_rate;
        if (m == 0) return {0.45f, 0.55f, 0.70f, 1};
        const double p = *hr / m * 100.0;
        if (p < 60) return {0.45f, 0.55f, 0.70f, 1};
        if (p < 70) return {0.20f, 0.50f, 0.95f, 1};
        if (p < 80) return {0.20f, 0.80f, 0.40f, 1};
        if (p < 90) return {0.95f, 0.70f, 0.15f, 1};
        return {1.0f, 0.25f, 0.25f, 1};
    }
    if (*hr < 120) return {0.2f, 0.8f, 0.2f, 1};
    if (*hr < 150) return {1.0f, 0.8f, 0.0f, 1};
    if (*hr < 170) return {1.0f, 0.5f, 0.0f, 1};
    return {1.0f, 0.2f, 0.2f, 1};
}

std::optional<telemetry::PaceReading> pace_at(const DrawingInputs& in, double time) {
    if (!in.profiles.pace) return std::nullopt;
    return in.profiles.pace->sample_at(time);
}

std::string finish_projection_text(const ElementContext& c) {
    const auto& in = c.inputs;
    const auto pace = pace_at(in, c.frame.timing_time);
    if (!pace || !pace->has_average || !in.route_total_distance_m || !c.frame.sample || !c.frame.sample->distance_m)
        return "—";
    const double covered = *c.frame.sample->distance_m, total = *in.route_total_distance_m, speed = pace->average_speed_mps;
    if (!(covered >= 500) || !std::isfinite(covered) || !std::isfinite(total) || !(total > 0) || !(total > covered) ||
        !(speed > 0) || !std::isfinite(speed))
        return "—";
    const double projected = std::max(std::round(covered / speed + (total - covered) / speed), 0.0);
    std::string text = renders::format_elapsed_seconds(saturating_cast<std::uint64_t>(projected));
    if (in.race_goal_time_s) text += " (goal " + renders::format_elapsed_seconds(*in.race_goal_time_s) + ")";
    return text;
}

// (text, colour), or none when a requirement is unmet.
std::optional<std::pair<std::string, Rgba>> pace_vs_target(const ElementContext& c) {
    const auto& in = c.inputs;
    if (!in.race_goal_time_s || *in.race_goal_time_s == 0) return std::nullopt;
    const double goal_distance = in.race_goal_distance_m ? *in.race_goal_distance_m : in.route_total_distance_m.value_or(0.0);
    if (!(goal_distance > 0)) return std::nullopt;
    const auto pace = pace_at(in, c.frame.timing_time);
    if (!pace || !pace->has_average || !(pace->average_speed_mps > 0)) return std::nullopt;
    const double target = goal_distance / *in.race_goal_time_s;
    const double mine = 1000.0 / pace->average_speed_mps, theirs = 1000.0 / target;
    if (!std::isfinite(mine) || !std::isfinite(theirs) || !(mine > 0) || !(theirs > 0)) return std::nullopt;
    const double d = mine - theirs;
    const double scaled = in.imperial ? d * 1.609344 : d;
    const auto shown = static_cast<std::uint64_t>(std::round(std::abs(scaled)));
    const std::string text = fmt::format("{}{}:{:02}", scaled >= 0 ? "+" : "-", shown / 60, shown % 60);
    Rgba colour = kWhite;
    if (d > 2) colour = c.text.danger;
    else if (d < -2) colour = {0.30f, 0.78f, 0.55f, 1.0f};
    return std::pair{text, colour};
}

}  // namespace

// ---- element style ------------------------------------------------------------------------------

const style::InstanceStyle& instance_style(const OverlayElement& e) { return e.style; }

style::SpeedometerStyle effective_speedometer_style(const DrawingInputs& in, const OverlayElement& e,
                                                    const style::InstanceStyle& s) {
    if (auto o = override_as<style::SpeedometerStyle>(e)) return *o;
    return s.speedometer_style.value_or(in.styles.speedometer_style);
}

style::ElevationGraphStyle effective_elevation_graph_style(const DrawingInputs& in, const OverlayElement& e,
                                                          const style::InstanceStyle& s) {
    if (auto o = override_as<style::ElevationGraphStyle>(e)) return *o;
    return s.elevation_graph_style.value_or(in.styles.elevation_graph_style);
}

style::SplitsStyle effective_splits_style(const DrawingInputs& in, const OverlayElement& e, const style::InstanceStyle&) {
    if (auto o = override_as<style::SplitsStyle>(e)) return *o;
    if (auto m = layout::override_metric_style(e)) {
        switch (*m) {
            case MetricStyle::Modern: return style::SplitsStyle::Modern;
            case MetricStyle::GradientRing: return style::SplitsStyle::GradientRing;
            case MetricStyle::SegmentedLed: return style::SplitsStyle::SegmentedLed;
            case MetricStyle::Cyberpunk: return style::SplitsStyle::Cyberpunk;
            default: return style::SplitsStyle::Minimal;
        }
    }
    return in.styles.splits_style;
}

namespace {

MetricStyle splits_as_metric(style::SplitsStyle s) {
    switch (s) {
        case style::SplitsStyle::Modern: return MetricStyle::Modern;
        case style::SplitsStyle::GradientRing: return MetricStyle::GradientRing;
        case style::SplitsStyle::SegmentedLed: return MetricStyle::SegmentedLed;
        case style::SplitsStyle::Cyberpunk: return MetricStyle::Cyberpunk;
        case style::SplitsStyle::Minimal:
        case style::SplitsStyle::ThreeDDigital: return MetricStyle::Minimal;
    }
    return MetricStyle::Minimal;
}

}  // namespace

MetricStyle metric_style_for(const DrawingInputs& in, const OverlayElement& e, const style::InstanceStyle& s) {
    using enum OverlayType;
    const auto& L = in.styles;
    if (e.overlay_type == ElevationGraph &&
        s.elevation_graph_style.value_or(L.elevation_graph_style) == style::ElevationGraphStyle::Anime)
        return MetricStyle::Anime;
    if (auto m = layout::override_metric_style(e)) return *m;
    if (auto sp = override_as<style::SplitsStyle>(e)) return splits_as_metric(*sp);
    switch (e.overlay_type) {
        case SectionAvgGrade:
        case Gradient: return L.gradient_style;
        case HeartRate: return L.hr_style;
        case HeartRateZone: return L.hr_zone_style;
        case Power: return L.power_style;
        case Cadence: return L.cadence_style;
        case Temperature: return L.temperature_style;
        case Elevation:
        case FlightAltitude: return L.elevation_style;
        case ElevationGain:
        case ElevationGainLoss:
        case VerticalSpeed: return L.elevation_summary_style;
        case PowerZones: return L.power_zone_style;
        case NormalizedPower: return L.normalized_power_style;
        case AveragePower: return L.average_power_style;
        case VariabilityIndex: return L.variability_index_style;
        case Pace:
        case AveragePace: return L.pace_style;
        case Splits: return splits_as_metric(L.splits_style);
        case GradeAdjustedPace: return L.gap_style;
        case FinishProjection: return L.finish_projection_style;
        case PaceVsTarget: return L.pace_vs_target_style;
        case LapTimer:
        case Clock: return L.clock_style;
        case Kilojoules: return L.kilojoules_style;
        case PowerToWeight: return L.power_to_weight_style;
        case TrainingStress: return L.training_stress_style;
        case WbalGauge: return L.wbal_style;
        case TimeInZones: return L.time_in_zones_style;
        case DistanceLeft:
        case DistanceHome: return L.distance_left_style;
        case RideDuration: return L.ride_duration_style;
        default: return MetricStyle::Modern;
    }
}

drawing::ElementStyleContext resolve_element_text_context(const DrawingInputs& in, const drawing::ElementStyleContext& base,
                                                          const OverlayElement& e, const style::InstanceStyle& s) {
    drawing::ElementStyleContext ctx = base;
    if (s.accent_color)
        if (auto c = minimal_text::parse_hex_color(*s.accent_color)) ctx.accent_color = *c;
    if (s.gradient_accent_color)
        if (auto c = minimal_text::parse_hex_color(*s.gradient_accent_color)) ctx.gradient_accent_color = *c;
    if (s.cyberpunk_palette && in.routines && in.routines->is_known_palette(*s.cyberpunk_palette))
        ctx.palette_id = *s.cyberpunk_palette;
    // The element's own text style over the theme's entry for its kind; without one the copy
    // would equal the theme, so it is skipped.
    if (s.minimal_text && !s.minimal_text->is_unset()) {
        auto theme = ctx.text_theme ? std::make_shared<minimal_text::MinimalTextTheme>(*ctx.text_theme)
                                    : std::make_shared<minimal_text::MinimalTextTheme>();
        minimal_text::MinimalTextOverlayStyle merged;
        if (auto it = theme->overlay_styles.find(e.overlay_type); it != theme->overlay_styles.end()) merged = it->second;
        theme->overlay_styles[e.overlay_type] = merged.overlaid_with(*s.minimal_text);
        ctx.text_theme = std::move(theme);
    }
    return ctx;
}

ReadoutFlags readout_flags(const DrawingInputs& in, const OverlayElement& e, const style::InstanceStyle& s) {
    ReadoutFlags f;
    if (s.theme_bg_visible) f.theme_background = *s.theme_bg_visible;
    else if (auto it = in.styles.theme_bg_visible.find(e.overlay_type); it != in.styles.theme_bg_visible.end())
        f.theme_background = it->second;
    f.bold_labels = e.bold_labels.value_or(in.styles.overlay_bold_labels);
    f.icon_labels = e.icon_labels.value_or(in.styles.overlay_icon_labels);
    return f;
}

// ---- display averaging ---------------------------------------------------------------------------

namespace {

template <typename T>
std::optional<T> averaged_at(const DrawingInputs& in, std::optional<telemetry::DisplayAveragingScope> scope_override,
                             std::optional<telemetry::DisplayAveragingWindow> window_override, double time,
                             std::optional<T> raw, telemetry::display_averaging::AveragingChannel channel) {
    namespace da = telemetry::display_averaging;
    const bool power = channel == da::AveragingChannel::Power;
    const auto& L = in.styles;
    const auto window =
        window_override.value_or(power ? L.power_display_average_window : L.heart_rate_display_average_window);
    if (window == telemetry::DisplayAveragingWindow::Instant) return raw;
    if (!in.profiles.averaging) return std::nullopt;
    const auto scope = scope_override.value_or(power ? L.power_display_average_scope : L.heart_rate_display_average_scope);
    const auto start = in.profiles.export_start_time;
    const bool clamp = scope == telemetry::DisplayAveragingScope::ExportLength && start && std::isfinite(*start);
    const auto seconds = da::window_seconds(window).value_or(0.0);
    if (auto sum = da::window_average(in.profiles.averaging->samples, time, seconds, clamp, clamp ? *start : 0.0, channel);
        sum && sum->count > 0) {
        const double mean = std::round(static_cast<double>(sum->sum) / sum->count);
        return saturating_cast<T>(mean);
    }
    auto bound = [&](telemetry::DisplayAveragingScope s) {
        return s == telemetry::DisplayAveragingScope::ExportLength && start && std::isfinite(*start);
    };
    const auto both = da::averaged_power_and_heart_rate(
        *in.profiles.averaging, time, L.power_display_average_window, bound(L.power_display_average_scope),
        start.value_or(0.0), L.heart_rate_display_average_window, bound(L.heart_rate_display_average_scope),
        start.value_or(0.0));
    if constexpr (std::is_same_v<T, std::uint16_t>) return both.power_w;
    else return both.heart_rate_bpm;
}

}  // namespace

std::optional<std::uint16_t> averaged_power_at(const DrawingInputs& in, std::optional<telemetry::DisplayAveragingScope> scope,
                                               std::optional<telemetry::DisplayAveragingWindow> window, double time,
                                               const std::optional<telemetry::TelemetryPoint>& sample) {
    return averaged_at<std::uint16_t>(in, scope, window, time, sample ? sample->power_w : std::nullopt,
                                      telemetry::display_averaging::AveragingChannel::Power);
}

std::optional<std::uint8_t> averaged_heart_rate_at(const DrawingInputs& in,
                                                   std::optional<telemetry::DisplayAveragingScope> scope,
                                                   std::optional<telemetry::DisplayAveragingWindow> window, double time,
                                                   const std::optional<telemetry::TelemetryPoint>& sample) {
    return averaged_at<std::uint8_t>(in, scope, window, time, sample ? sample->heart_rate_bpm : std::nullopt,
                                     telemetry::display_averaging::AveragingChannel::HeartRate);
}

// ---- readouts -----------------------------------------------------------------------------------

std::optional<MetricReadout> metric_readout(const ElementContext& c) {
    using enum OverlayType;
    const auto& in = c.inputs;
    const auto& sample = c.frame.sample;
    const bool imp = in.imperial;
    const auto flags = readout_flags(in, c.element, c.style);
    MetricReadout r;
    r.kind = c.element.overlay_type;
    r.opacity = c.alpha;
    r.style = metric_style_for(in, c.element, c.style);
    r.text = c.text;
    r.theme_background = flags.theme_background;
    r.bold_labels = flags.bold_labels;
    r.icon_labels = flags.icon_labels;
    const auto& primary = c.text.text;
    const auto& secondary = c.text.secondary_text_color;
    const auto& accent = c.text.accent_color;
    auto missing = [&](std::string label, std::string unit, Rgba colour) {
        r.label = std::move(label);
        r.value = "--";
        r.unit = std::move(unit);
        r.fraction = 0;
        r.colour = colour;
        return r;
    };
    auto drone = [&](auto member) -> std::optional<double> {
        if (!sample || !sample->drone) return std::nullopt;
        return (*sample->drone).*member;
    };
    const bool editorial = r.style == MetricStyle::Editorial;

    switch (c.element.overlay_type) {
        case HeartRate: {
            const auto window = c.style.heart_rate_display_average_window.value_or(in.styles.heart_rate_display_average_window);
            r.label = heart_rate_label(window);
            const auto hr = averaged_heart_rate_at(in, c.style.heart_rate_display_average_scope,
                                                   c.style.heart_rate_display_average_window, c.frame.timeline_time, sample);
            r.unit = "bpm";
            r.colour = heart_rate_colour(in, hr, c.text);
            if (!hr) return missing(r.label, "bpm", r.colour);
            r.value = std::to_string(*hr);
            double max = 200.0;
            if (in.series_max_heart_rate) max = *in.series_max_heart_rate;
            else if (editorial && in.editorial_maxima && in.editorial_maxima->heart_rate) max = *in.editorial_maxima->heart_rate;
            r.fraction = capped(*hr / max);
            return r;
        }
        case Power: {
            const auto window = c.style.power_display_average_window.value_or(in.styles.power_display_average_window);
            r.label = power_label(window);
            r.unit = r.style == MetricStyle::Minimal ? "watts" : r.style == MetricStyle::Cyberpunk ? "WATTS" : "W";
            r.colour = c.text.warning;
            const auto p = averaged_power_at(in, c.style.power_display_average_scope, c.style.power_display_average_window,
                                             c.frame.timeline_time, sample);
            if (!p) return missing(r.label, r.unit, r.colour);
            r.value = std::to_string(*p);
            double max = std::max<double>(c.style.power_gauge_max.value_or(in.styles.max_power_display), 1.0);
            if (editorial && in.editorial_maxima && in.editorial_maxima->power) max = *in.editorial_maxima->power;
            r.fraction = capped(*p / max);
            return r;
        }
        case Cadence: {
            const bool on_foot = in.sport == SportType::Running || in.sport == SportType::Walking;
            r.label = "CAD";
            r.unit = on_foot ? "spm" : "rpm";
            r.colour = accent;
            if (!sample || !sample->cadence_rpm) return missing("CAD", r.unit, accent);
            const double cad = *sample->cadence_rpm;
            if (on_foot) {
                if (cad < 160) r.colour = {0.95f, 0.75f, 0.25f, 1};
                else if (cad >= 170 && cad <= 185) r.colour = {0.30f, 0.78f, 0.55f, 1};
            }
            r.value = std::to_string(*sample->cadence_rpm);
            double max = on_foot ? 200.0 : 120.0;
            if (editorial && in.editorial_maxima && in.editorial_maxima->cadence) max = *in.editorial_maxima->cadence;
            r.fraction = capped(cad / max);
            return r;
        }
        case Temperature: {
            r.label = "TEMP";
            r.unit = imp ? "°F" : "°C";
            r.colour = secondary;
            if (!sample || !sample->temperature_c) return missing("TEMP", r.unit, secondary);
            const double celsius = *sample->temperature_c;
            r.value = fixed(imp ? celsius * 9.0 / 5.0 + 32.0 : celsius, 0);
            r.fraction = clamped01((celsius + 20.0) / 60.0);
            return r;
        }
        case Elevation:
        case FlightAltitude: {
            const bool flight = c.element.overlay_type == FlightAltitude;
            r.label = flight ? "ALT" : "ELEV";
            r.colour = secondary;
            if (!sample || !sample->elevation_m) return missing(r.label, flight ? "m" : (imp ? "ft" : "m"), secondary);
            const double m = *sample->elevation_m;
            r.value = fixed(imp ? m * kFeet : m, 0);
            r.unit = imp ? "ft" : "m";
            r.fraction = capped(m / 3000.0);
            return r;
        }
        case ElevationGainLoss: {
            r.label = "VERT";
            r.unit = imp ? "ft" : "m";
            r.colour = secondary;
            std::optional<telemetry::ElevationSummaryReading> s;
            if (in.profiles.elevation_summary) s = in.profiles.elevation_summary->sample_at(c.frame.profile_time);
            if (!s) return missing("VERT", r.unit, secondary);
            const double k = imp ? kFeet : 1.0;
            r.value = fmt::format("↑{} / ↓{}", fixed(s->gain_m * k, 0), fixed(s->loss_m * k, 0));
            return r;
        }
        case ElevationGain: {
            r.label = "GAIN";
            r.unit = imp ? "ft" : "m";
            r.colour = secondary;
            std::optional<telemetry::ElevationSummaryReading> s;
            if (in.profiles.elevation_summary) s = in.profiles.elevation_summary->sample_at(c.frame.profile_time);
            if (!s) return missing("GAIN", r.unit, secondary);
            r.value = renders::format_elevation_gain(s->gain_m, imp);
            return r;
        }
        case Gradient: {
            r.label = "GRADE";
            r.unit = "%";
            r.colour = primary;
            if (!sample || !sample->gradient_pct) return missing("GRADE", "%", primary);
            r.value = fixed(*sample->gradient_pct, 1);
            r.fraction = capped(std::abs(*sample->gradient_pct) / 20.0);
            return r;
        }
        case Pace:
        case AveragePace: {
            const bool avg = c.element.overlay_type == AveragePace;
            r.label = avg ? "AVG" : "PACE";
            r.colour = kWhite;
            double speed = 0.0;
            if (auto p = pace_at(in, c.frame.timing_time)) speed = avg ? (p->has_average ? p->average_speed_mps : 0.0)
                                                                        : (p->has_current ? p->current_speed_mps : 0.0);
            auto [value, unit] = renders::format_pace(imp, speed);
            r.value = value == "--:--" ? value : value + unit;
            return r;
        }
        case GradeAdjustedPace: {
            r.label = "GAP";
            r.colour = kWhite;
            double speed = 0.0;
            if (in.profiles.grade)
                if (auto g = in.profiles.grade->sample_at(c.frame.timing_time); g && g->has_speed) speed = g->grade_adjusted_speed_mps;
            std::tie(r.value, r.unit) = renders::format_pace(imp, speed);
            return r;
        }
        case DistanceLeft: {
            const bool metric_units = c.style.distance_unit_system ? *c.style.distance_unit_system == style::UnitSystem::Metric : !imp;
            const bool remaining = c.style.distance_show_remaining.value_or(in.styles.distance_show_remaining);
            r.label = remaining ? "LEFT" : "TRAVELED";
            r.colour = accent;
            const auto d = sample ? sample->distance_m : std::nullopt;
            const auto total = in.ride_total_distance_m;
            if (!d || (remaining && !total)) return missing(r.label, metric_units ? "km" : "mi", accent);
            double value = *d;
            if (remaining) {
                value = std::max(*total - *d, 0.0);
                r.fraction = *total > 0 ? clamped01(1.0 - *d / *total) : 0.0f;
            } else {
                r.fraction = (total && *total > 0) ? clamped01(*d / *total) : 0.0f;
            }
            std::tie(r.value, r.unit) = renders::format_distance(value, !metric_units);
            return r;
        }
        case RideDuration: {
            const bool millis = c.style.duration_show_millis.value_or(in.styles.duration_show_millis);
            const bool remaining = c.style.duration_show_remaining.value_or(in.styles.duration_show_remaining);
            r.label = remaining ? "REMAINING" : "ELAPSED";
            r.colour = accent;
            const auto e = elapsed_seconds(in, sample);
            const auto total = in.ride_total_duration_s;
            if (!e || (remaining && !total)) {
                r.value = millis ? "--:--.---" : "--:--";
                return r;
            }
            if (remaining) {
                r.value = renders::format_timer_duration(std::max(*total - *e, 0.0), millis);
                r.fraction = *total > 0 ? clamped01(1.0 - *e / *total) : 0.0f;
            } else {
                r.value = renders::format_timer_duration(*e, millis);
                r.fraction = (total && *total > 0) ? clamped01(*e / *total) : 0.0f;
            }
            return r;
        }
        case SectionAvgGrade: {
            r.label = "SEC GRADE";
            r.unit = "%";
            r.colour = primary;
            std::optional<telemetry::SectionStats> st;
            if (in.profiles.section_stats)
                st = in.profiles.section_stats->stats_at(c.frame.timing_time, static_cast<std::uint8_t>(in.styles.section_window_unit),
                                                         imp ? 1 : 0);
            if (!st || !st->average_grade) return missing("SEC GRADE", "%", primary);
            const double pct = *st->average_grade * 100.0;
            r.value = signed_fixed(pct, 1);
            r.fraction = capped(std::abs(pct) / 20.0);
            return r;
        }
        case VerticalSpeed: {
            r.label = "V/S";
            r.colour = primary;
            if (!sample || !sample->vertical_speed_mps) return missing("V/S", "m/s", primary);
            const double v = *sample->vertical_speed_mps;
            r.value = signed_fixed(imp ? v * kFeet : v, 1);
            r.unit = imp ? "ft/s" : "m/s";
            r.fraction = capped(std::abs(v) / 10.0);
            return r;
        }
        case DroneForwardSpeed:
        case DroneSidewaysSpeed: {
            const bool fwd = c.element.overlay_type == DroneForwardSpeed;
            r.label = fwd ? "FWD" : "SIDE";
            r.colour = primary;
            const auto v = fwd ? drone(&telemetry::DroneTelemetry::aircraft_forward_speed)
                               : drone(&telemetry::DroneTelemetry::aircraft_lateral_speed);
            if (!v || !std::isfinite(*v)) return missing(r.label, "km/h", primary);
            r.value = (*v < 0 ? "-" : "+") + fixed(std::abs(*v) * (imp ? kMph : kKmh), 1);
            r.unit = imp ? "mph" : "km/h";
            r.fraction = capped(std::abs(*v) / 20.0);
            return r;
        }
        case AircraftPitch:
        case AircraftRoll:
        case GimbalPitch:
        case GimbalRoll: {
            const auto kind = c.element.overlay_type;
            r.label = kind == AircraftPitch ? "PITCH" : kind == AircraftRoll ? "ROLL" : kind == GimbalPitch ? "G PITCH" : "G ROLL";
            r.colour = primary;
            const auto v = kind == AircraftPitch  ? drone(&telemetry::DroneTelemetry::aircraft_pitch)
                           : kind == AircraftRoll ? drone(&telemetry::DroneTelemetry::aircraft_roll)
                           : kind == GimbalPitch  ? drone(&telemetry::DroneTelemetry::gimbal_pitch)
                                                  : drone(&telemetry::DroneTelemetry::gimbal_roll);
            if (!v || !std::isfinite(*v)) return missing(r.label, "°", primary);
            r.value = signed_fixed(*v, 1);
            r.unit = "°";
            r.fraction = capped(std::abs(*v) / 45.0);
            return r;
        }
        case AircraftYaw:
        case GimbalYaw: {
            const bool aircraft = c.element.overlay_type == AircraftYaw;
            r.label = aircraft ? "YAW" : "G YAW";
            r.colour = primary;
            const auto v = aircraft ? drone(&telemetry::DroneTelemetry::aircraft_yaw) : drone(&telemetry::DroneTelemetry::gimbal_yaw);
            if (!v || !std::isfinite(*v)) return missing(r.label, "°", primary);
            double h = std::fmod(*v, 360.0);
            if (h < 0) h += 360.0;
            const std::int64_t shown = ((static_cast<std::int64_t>(round_half_away_i32(h)) % 360) + 360) % 360;
            r.value = fmt::format("{:03}", shown);
            r.unit = "°";
            r.fraction = clamped01(h / 360.0);
            return r;
        }
        case DistanceHome: {
            r.label = "HOME";
            r.colour = accent;
            if (!sample || !sample->distance_home_m) return missing("HOME", "km", accent);
            std::tie(r.value, r.unit) = renders::format_distance(*sample->distance_home_m, imp);
            r.fraction = capped(*sample->distance_home_m / 5000.0);
            return r;
        }
        case LapCounter: {
            r.label = "LAP";
            r.colour = kWhite;
            std::optional<telemetry::LapState> lap;
            if (in.profiles.laps) lap = in.profiles.laps->state_at(c.frame.timing_time);
            if (!lap) r.value = "--";
            else r.value = renders::format_lap_counter(lap->lap_number, saturating_cast<std::uint16_t>(in.profiles.laps->laps().size()));
            return r;
        }
        case FinishProjection: {
            r.label = "FINISH";
            r.unit = "est";
            r.colour = kWhite;
            r.value = finish_projection_text(c);
            return r;
        }
        case PaceVsTarget: {
            r.label = "DELTA";
            r.colour = kWhite;
            if (auto p = pace_vs_target(c)) {
                r.value = p->first;
                r.unit = imp ? "/mi" : "/km";
                r.colour = p->second;
            } else {
                r.value = "—";
            }
            return r;
        }
        default: return std::nullopt;
    }
}

SpeedometerReadout speed_gauge_readout(const ElementContext& c) {
    const auto& in = c.inputs;
    const auto unit = c.style.speed_unit.value_or(SpeedUnit::Auto);
    const bool decimal = c.style.show_decimal.value_or(in.styles.speed_show_decimal);
    const bool dual = c.style.show_dual_units.value_or(in.styles.speed_show_dual_units);
    const auto& sample = c.frame.sample;
    const auto elevation = sample ? sample->elevation_m : std::nullopt;
    const auto speed = sample ? sample->speed_mps : std::nullopt;
    const auto flags = readout_flags(in, c.element, c.style);
    SpeedometerReadout r;
    r.unit = speed_text(unit, 0.0, elevation, in.imperial, decimal).second;
    r.value = "--";
    if (speed) {
        auto [value, _] = speed_text(unit, *speed, elevation, in.imperial, decimal);
        if (!value.empty()) r.value = value;
    }
    const double shown = speed ? convert_speed(unit, *speed, elevation, in.imperial) : 0.0;
    const double f = full_scale(c, ScaleTable::Gauge, unit, elevation);
    r.fraction = (f > 0 && std::isfinite(f)) ? clamped01(shown / f) : 0.0f;
    if (unit == SpeedUnit::Auto && dual && speed) {
        const double other = *speed * (in.imperial ? kKmh : kMph);
        r.secondary = fixed(other, decimal ? 1 : 0) + (in.imperial ? " km/h" : " mph");
    }
    r.opacity = c.alpha;
    r.style = effective_speedometer_style(in, c.element, c.style);
    r.text = c.text;
    r.theme_background = flags.theme_background;
    r.bold_labels = flags.bold_labels;
    r.icon_labels = flags.icon_labels;
    return r;
}

AverageMetricReadout section_avg_speed_readout(const ElementContext& c) {
    const auto& in = c.inputs;
    const auto unit = c.style.speed_unit.value_or(SpeedUnit::Auto);
    const bool decimal = c.style.show_decimal.value_or(in.styles.speed_show_decimal);
    const auto elevation = c.frame.sample ? c.frame.sample->elevation_m : std::nullopt;
    const auto flags = readout_flags(in, c.element, c.style);
    AverageMetricReadout r;
    r.kind = OverlayType::SectionAvgSpeed;
    r.label = "SEC AVG";
    r.name = "Section Avg Speed";
    std::optional<telemetry::SectionStats> st;
    if (in.profiles.section_stats)
        st = in.profiles.section_stats->stats_at(c.frame.timing_time, static_cast<std::uint8_t>(in.styles.section_window_unit),
                                                 in.imperial ? 1 : 0);
    std::string value = "--";
    r.unit = speed_text(unit, 0.0, elevation, in.imperial, decimal).second;
    if (st && st->average_speed_mps) {
        auto [v, u] = speed_text(unit, *st->average_speed_mps, elevation, in.imperial, decimal);
        if (!v.empty()) {
            value = v;
            r.unit = u;
        }
    }
    const auto parsed = parse_number(value);
    r.has_value = parsed.has_value();
    r.value = parsed.value_or(0.0);
    const double f = full_scale(c, ScaleTable::Section, unit, elevation);
    r.fraction = (f > 0 && parsed) ? clamped01(*parsed / f) : 0.0f;
    r.delta = 0.0;
    r.opacity = c.alpha;
    r.style = effective_speedometer_style(in, c.element, c.style);
    r.text = c.text;
    r.theme_background = flags.theme_background;
    r.show_decimal = decimal;
    r.show_bar = false;
    r.show_delta = false;
    r.bold_labels = flags.bold_labels;
    r.icon_labels = flags.icon_labels;
    return r;
}

AverageMetricReadout average_speed_readout(const ElementContext& c) {
    const auto& in = c.inputs;
    const auto& sample = c.frame.sample;
    const auto unit = c.style.speed_unit.value_or(SpeedUnit::Auto);
    const bool decimal = c.style.show_decimal.value_or(in.styles.speed_show_decimal);
    const auto elevation = sample ? sample->elevation_m : std::nullopt;
    double e = elapsed_seconds(in, sample).value_or(0.0);
    double d = sample && sample->distance_m ? *sample->distance_m : 0.0;
    const auto scope = c.style.average_speed_scope.value_or(in.styles.average_speed_scope);
    if (scope == style::CumulativeScope::ExportedRange && in.export_start && e > in.export_start->elapsed_s) {
        e = std::max(e - in.export_start->elapsed_s, 0.0);
        d = std::max(d - in.export_start->distance_m, 0.0);
    }
    const double v = e > 0 ? d / e : 0.0;
    const double current = sample && sample->speed_mps ? *sample->speed_mps : 0.0;
    auto [avg_text, unit_text] = speed_text(unit, v, elevation, in.imperial, decimal);
    const auto [cur_text, _] = speed_text(unit, current, elevation, in.imperial, decimal);
    const double avg = parse_number(avg_text).value_or(0.0);
    const double cur = parse_number(cur_text).value_or(0.0);
    const double m = full_scale(c, ScaleTable::Section, unit, elevation);
    const auto flags = readout_flags(in, c.element, c.style);
    AverageMetricReadout r;
    r.kind = OverlayType::AverageSpeed;
    r.label = "AVG";
    r.name = "Avg Speed";
    r.has_value = true;
    r.value = avg;
    r.unit = unit_text;
    r.fraction = (m > 0 && std::isfinite(m)) ? clamped01(avg / m) : 0.0f;
    r.delta = cur - avg;
    r.opacity = c.alpha;
    r.style = effective_speedometer_style(in, c.element, c.style);
    r.text = c.text;
    r.theme_background = flags.theme_background;
    r.show_decimal = decimal;
    r.show_bar = c.style.avg_speed_show_bar.value_or(in.styles.avg_speed_show_bar);
    r.show_delta = c.style.avg_speed_show_delta.value_or(in.styles.avg_speed_show_delta);
    r.bold_labels = flags.bold_labels;
    r.icon_labels = flags.icon_labels;
    return r;
}

void draw_element(drawing::DrawTarget& target, const ElementContext& c) {
    using enum OverlayType;
    const auto* routines = c.inputs.routines.get();
    if (!routines) return;
    const auto& e = c.element;
    const bool angular = layout::has_angular_side_gauge_override(e);
    switch (e.overlay_type) {
        case SpeedGauge:
            if (!angular && routines->draw_speedometer) routines->draw_speedometer(target, c.rect, speed_gauge_readout(c));
            return;
        case SectionAvgSpeed:
            if (routines->draw_average_metric) routines->draw_average_metric(target, c.rect, section_avg_speed_readout(c));
            return;
        case AverageSpeed:
            if (routines->draw_average_metric) routines->draw_average_metric(target, c.rect, average_speed_readout(c));
            return;
        default: break;
    }
    // GPU looks that reach a canvas run draw nothing here.
    const auto m = metric_style_for(c.inputs, e, c.style);
    const bool gpu_metric = m == MetricStyle::VoxelLuxe || m == MetricStyle::RetroPixel;
    if (e.overlay_type == HeartRate && gpu_metric) return;
    if (e.overlay_type == Power && (angular || gpu_metric)) return;
    if (auto r = metric_readout(c); r && routines->draw_metric) routines->draw_metric(target, c.rect, *r);
}

}  // namespace corvanta::compositor::headless
