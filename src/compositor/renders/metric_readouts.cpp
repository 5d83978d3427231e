/*
 * Turns the telemetry at the playhead into the texts, colours and fill fractions of the on-screen
 * readouts, then hands them to the widgets that draw them. render_readout is the way in: training
 * readouts get the first try, then the types with a widget of their own, and the rest go through
 * resolve_metric_text and render_metric_readout. Settings are looked up from the element first and
 * from the overlay-wide styles after it. The functions keep no state between calls: what they need
 * comes in through ReadoutInputs and ReadoutTarget, and a missing reading ends as a placeholder or
 * an empty optional, not an error.
 */
#include "compositor/renders/metric_readouts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <memory>

#include "compositor/canvas/render_pass.h"
#include "compositor/layout/element_speedometer_style.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/renders/readout_formats.h"
#include "compositor/renders/training_readouts.h"
#include "compositor/widgets/average_metric.h"
#include "compositor/widgets/clock.h"
#include "compositor/widgets/kilojoules.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/speed_format.h"
#include "compositor/widgets/speedometer.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::renders {

using drawing::ElementStyleContext;
using drawing::Rgba;
using layout::OverlayElement;
using layout::OverlayType;
using style::MetricStyle;
using style::SpeedUnit;
using telemetry::SportType;
using telemetry::TelemetryPoint;
namespace da = telemetry::display_averaging;

// Gives a reference in both cases, so callers need no null check on the styles. The defaults are
// built once, on the first call, and shared by later ones; a reference to in.styles holds only as
// long as the caller's styles do.
const style::OverlayStyles& styles_of(const ReadoutInputs& in) {
    static const style::OverlayStyles defaults;
    return in.styles ? *in.styles : defaults;
}

// The sample this element reads from, or null. The pointer leads into the inputs (the rider map or
// current_sample), so it must not be kept past them.
const TelemetryPoint* athlete_sample(const ReadoutInputs& in, const OverlayElement& e) {
    if (const auto& id = e.style.telemetry_track_id) {
        // An element bound to a track never falls back to current_sample: without a map or an
        // entry for its id it shows a placeholder, not another rider's figures.
        if (!in.rider_samples) return nullptr;
        const auto it = in.rider_samples->find(*id);
        return it == in.rider_samples->end() ? nullptr : &it->second;
    }
    return in.current_sample;
}

// The element's own choice wins, then the entry for its overlay type, and a type with no entry has
// its background shown.
bool theme_background(const ReadoutInputs& in, const OverlayElement& e) {
    if (e.style.theme_bg_visible) return *e.style.theme_bg_visible;
    const auto& map = styles_of(in).theme_bg_visible;
    const auto it = map.find(e.overlay_type);
    return it == map.end() ? true : it->second;
}
bool bold_of(const ReadoutInputs& in, const OverlayElement& e) {
    return e.bold_labels.value_or(styles_of(in).overlay_bold_labels);
}
bool icon_of(const ReadoutInputs& in, const OverlayElement& e) {
    return e.icon_labels.value_or(styles_of(in).overlay_icon_labels);
}

namespace {

// A value that rounds to zero is zero, whatever side it came from: never "-0.0".
std::string signed_one(double v) {
    // The sign is settled on the rounded text, not on the number: -0.04 becomes "-0.0", then
    // "0.0", and comes out as "+0.0", while -0.06 stays "-0.1".
    std::string text = fixed(v, 1);
    if (text == "-0.0") text = "0.0";
    // A negative text already carries its minus from the formatting, so only the plus has to be
    // added.
    return (text.front() == '-' ? "" : "+") + text;
}
// Halves go away from zero on both sides: 2.5 gives "3" and -2.5 gives "-3".
std::string whole(double v) { return std::to_string(round_half_away_i32(v)); }
// Limits the top only: 1.3 becomes 1, but a negative input stays negative. Callers with signed
// readings such as grade or pitch pass the magnitude; clamped01 is the one that bounds both ends
// and turns a non-finite value into 0.
float capped(double v) { return static_cast<float>(std::min(v, 1.0)); }
float clamped01(double v) { return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 0.0f; }

const char* heart_rate_label(telemetry::DisplayAveragingWindow w) {
    switch (w) {
        case telemetry::DisplayAveragingWindow::Instant: return "HR";
        case telemetry::DisplayAveragingWindow::Seconds3: return "3S HR";
        case telemetry::DisplayAveragingWindow::Seconds10: return "10S HR";
        case telemetry::DisplayAveragingWindow::Seconds30: return "30S HR";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // that warns on unhandled enumerators can point here when a window is added.
    return "HR";
}
const char* power_label(telemetry::DisplayAveragingWindow w) {
    switch (w) {
        case telemetry::DisplayAveragingWindow::Instant: return "POWER";
        case telemetry::DisplayAveragingWindow::Seconds3: return "3S PWR";
        case telemetry::DisplayAveragingWindow::Seconds10: return "10S PWR";
        case telemetry::DisplayAveragingWindow::Seconds30: return "30S PWR";
    }
    return "POWER";
}

// Windowed average of a channel at the playhead; none when the series gives nothing.
std::optional<double> window_value(const ReadoutInputs& in, telemetry::DisplayAveragingWindow window,
                                   telemetry::DisplayAveragingScope scope, da::AveragingChannel channel) {
    if (!in.averaging) return std::nullopt;
    const auto length = da::window_seconds(window);
    // A window without a length has nothing to average over. The callers deal with Instant before
    // they come here.
    if (!length) return std::nullopt;
    // The in point is handed on as a limit only for the ExportLength scope and only when it is a
    // finite time; otherwise the average runs unclamped and the 0.0 passed beside it is just a
    // filler.
    const bool clamp = scope == telemetry::DisplayAveragingScope::ExportLength && in.in_point_telemetry_time &&
                       std::isfinite(*in.in_point_telemetry_time);
    const auto sum = da::window_average(in.averaging->samples, in.telemetry_time, *length, clamp,
                                        clamp ? *in.in_point_telemetry_time : 0.0, channel);
    if (!sum || sum->count == 0) return std::nullopt;
    // The cast keeps the division fractional before rounding: a sum of 437 over 3 samples is
    // 145.67 and reads 146. The count was checked above, so there is no division by zero.
    return std::round(static_cast<double>(sum->sum) / sum->count);
}

}  // namespace

// The heart rate shown, by the element's window or the general one. Instant reads the sample and
// stops there; a longer window tries the series first, then the average handed in ready-made, and
// gives nothing if both are missing.
std::optional<double> element_heart_rate_bpm(const ReadoutInputs& in, const OverlayElement& e) {
    const auto& st = styles_of(in);
    const auto window = e.style.heart_rate_display_average_window.value_or(st.heart_rate_display_average_window);
    if (window == telemetry::DisplayAveragingWindow::Instant) {
        if (in.current_sample && in.current_sample->heart_rate_bpm) return *in.current_sample->heart_rate_bpm;
        return std::nullopt;
    }
    const auto scope = e.style.heart_rate_display_average_scope.value_or(st.heart_rate_display_average_scope);
    // The clamp keeps the average within 0 to 255, the range of an unsigned byte. It applies to
    // the series average only; the fallback below passes unchanged.
    if (const auto v = window_value(in, window, scope, da::AveragingChannel::HeartRate)) return std::clamp(*v, 0.0, 255.0);
    if (in.averaged_heart_rate_bpm) return *in.averaged_heart_rate_bpm;
    return std::nullopt;
}

// Follows the same path as element_heart_rate_bpm, with the power settings: Instant never borrows
// an average, and an averaged window never borrows the instant reading.
std::optional<double> element_power_w(const ReadoutInputs& in, const OverlayElement& e) {
    const auto& st = styles_of(in);
    const auto window = e.style.power_display_average_window.value_or(st.power_display_average_window);
    if (window == telemetry::DisplayAveragingWindow::Instant) {
        if (in.current_sample && in.current_sample->power_w) return *in.current_sample->power_w;
        return std::nullopt;
    }
    const auto scope = e.style.power_display_average_scope.value_or(st.power_display_average_scope);
    // Bounded to 0 to 65535, the range of an unsigned 16-bit number, so a net negative average
    // shows as 0.
    if (const auto v = window_value(in, window, scope, da::AveragingChannel::Power)) return std::clamp(*v, 0.0, 65535.0);
    if (in.averaged_power_w) return *in.averaged_power_w;
    return std::nullopt;
}

namespace {

// The label comes from the window setting alone, so a readout set to 10 seconds keeps its "10S HR"
// label even when the value came from the fallback average or is missing.
MetricText heart_rate(const ReadoutInputs& in, const ReadoutTarget& t, const ElementStyleContext& kc) {
    const auto& st = styles_of(in);
    const auto& e = t.element;
    const auto window = e.style.heart_rate_display_average_window.value_or(st.heart_rate_display_average_window);
    MetricText m{heart_rate_label(window), "--", "bpm", kc.secondary_text_color, 0.0f};
    const std::optional<double> value = element_heart_rate_bpm(in, e);
    std::optional<double> max;
    if (const auto m = in.effective_max_hr()) max = *m;
    if (!value) return m;
    const double v = *value;
    m.value = whole(v);
    if (max) {
        // With a known maximum the colour follows the share of it, in bands that start at 60, 70,
        // 80 and 90 percent: 150 of 190 is 78.9 percent and falls in the third, green band. A
        // share exactly on a limit belongs to the band above.
        const double p = v / *max * 100.0;
        m.colour = p < 60   ? Rgba{0.45f, 0.55f, 0.70f, 1}
                   : p < 70 ? Rgba{0.20f, 0.50f, 0.95f, 1}
                   : p < 80 ? Rgba{0.20f, 0.80f, 0.40f, 1}
                   : p < 90 ? Rgba{0.95f, 0.70f, 0.15f, 1}
                            : Rgba{1.0f, 0.25f, 0.25f, 1};
    } else {
        // Without a maximum the bands are fixed beats: below 120 the accent, below 150 green,
        // below 170 the warning colour, and from 170 the danger colour.
        m.colour = v < 120 ? kc.accent_color : v < 150 ? Rgba{0.2f, 0.9f, 0.3f, 1} : v < 170 ? kc.warning : kc.danger;
    }
    // The bar fills against the maximum, or against 200 when there is none: 150 then fills 0.75.
    // Only the Editorial style swaps that 200 for the ride's p99 value; a known maximum still goes
    // first.
    double bar = max.value_or(200.0);
    if (!max && t.style == MetricStyle::Editorial && in.averaging && in.averaging->heart_rate_p99)
        bar = *in.averaging->heart_rate_p99;
    m.fraction = capped(v / bar);
    return m;
}

MetricText power(const ReadoutInputs& in, const ReadoutTarget& t, const ElementStyleContext& kc) {
    const auto& st = styles_of(in);
    const auto& e = t.element;
    const auto window = e.style.power_display_average_window.value_or(st.power_display_average_window);
    // Only the spelling of the unit depends on the style; the figure is in watts in each case.
    const char* unit = t.style == MetricStyle::Minimal ? "watts" : t.style == MetricStyle::Cyberpunk ? "WATTS" : "W";
    MetricText m{power_label(window), "--", unit, kc.warning, 0.0f};
    const std::optional<double> value = element_power_w(in, e);
    if (!value) return m;
    // Held to at least 1, so a gauge maximum set to zero cannot divide by zero below. With a
    // maximum of 1000, 250 W fills 0.25.
    double max = std::max<double>(e.style.power_gauge_max.value_or(st.max_power_display), 1.0);
    // Unlike heart rate, the p99 value here replaces even a maximum set on the element, but only
    // in the Editorial style.
    if (t.style == MetricStyle::Editorial && in.averaging && in.averaging->power_p99) max = *in.averaging->power_p99;
    m.value = whole(*value);
    m.fraction = capped(*value / max);
    return m;
}

MetricText cadence(const ReadoutInputs& in, const ReadoutTarget& t, const ElementStyleContext& kc) {
    // Walking shares the running unit, scale and colours; the other sports, and an unset one, read
    // as rpm against 120.
    const bool running = in.sport == SportType::Running || in.sport == SportType::Walking;
    MetricText m{"CAD", "--", running ? "spm" : "rpm", kc.accent_color, 0.0f};
    const TelemetryPoint* s = athlete_sample(in, t.element);
    if (!s || !s->cadence_rpm) return m;
    const double v = *s->cadence_rpm;
    // The cadence that fills the bar: 90 rpm fills 0.75 of 120, and 150 spm fills 0.75 of 200.
    // Editorial measures against the p99 value when the series has one.
    double max = running ? 200.0 : 120.0;
    if (t.style == MetricStyle::Editorial && in.averaging && in.averaging->cadence_p99) max = *in.averaging->cadence_p99;
    m.value = std::to_string(*s->cadence_rpm);
    m.fraction = capped(v / max);
    // Only running and walking are coloured by value: below 160 amber, 170 to 185 inclusive green.
    // The steps between, 160 up to 170, and anything above 185 keep the accent colour.
    if (running) {
        if (v < 160)
            m.colour = {0.95f, 0.75f, 0.25f, 1};
        else if (v >= 170 && v <= 185)
            m.colour = {0.30f, 0.78f, 0.55f, 1};
    }
    return m;
}

// Two readings of an angle: a tilt keeps its sign and one decimal, a heading (wrap) is brought
// into one full turn and shown as three digits.
MetricText angle(const char* label, std::optional<double> value, bool wrap, const ElementStyleContext& ec) {
    MetricText m{label, "--", "°", ec.text, 0.0f};
    if (!value) return m;
    const double x = *value;
    if (!wrap) {
        m.value = signed_one(x);
        // The bar shows how far the tilt goes, not which way: -22.5 and +22.5 both fill half, and
        // 45 degrees or more fill it.
        m.fraction = capped(std::fabs(x) / 45.0);
        return m;
    }
    // fmod keeps the sign of its input, so a negative heading needs one more turn: -90 stays -90,
    // then becomes 270 and reads "270" with the bar at 0.75.
    double f = std::fmod(x, 360.0);
    if (f < 0) f += 360.0;
    // The second wrap is for the rounding: 359.7 rounds to 360, which must read "000" and not
    // "360".
    const std::int64_t deg = ((round_half_away_i64(f) % 360) + 360) % 360;
    m.value = fmt::format("{:03}", deg);
    m.fraction = clamped01(f / 360.0);
    return m;
}

// The member pointer picks the field, so one null check on the sample and its drone block serves
// all the drone and gimbal readouts.
std::optional<double> drone_field(const TelemetryPoint* s, std::optional<double> telemetry::DroneTelemetry::*field) {
    if (!s || !s->drone) return std::nullopt;
    return (*s->drone).*field;
}

MetricText drone_speed(const ReadoutInputs& in, const char* label, std::optional<double> v, const ElementStyleContext& ec) {
    MetricText m{label, "--", "km/h", ec.text, 0.0f};
    if (!v) return m;
    // The sign is written by hand and the magnitude converted from metres per second: 10 reads
    // "+36.0" in km/h and "+22.4" in mph.
    m.value = (*v >= 0 ? "+" : "-") + fixed(std::fabs(*v) * (in.imperial ? 2.236936 : 3.6), 1);
    m.unit = in.imperial ? "mph" : "km/h";
    // The fill is taken from the speed in metres per second, full at 20, so changing the unit does
    // not move the bar.
    m.fraction = capped(std::fabs(*v) / 20.0);
    return m;
}

std::optional<double> elapsed_since_start(const ReadoutInputs& in, const TelemetryPoint* s) {
    if (!s || !s->timestamp || !in.ride_start) return std::nullopt;
    // Both times are cut to whole milliseconds before the subtraction, so finer digits cannot
    // shift the result. A sample from before the start counts as 0 seconds, not as a negative
    // time.
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(*s->timestamp) -
                    std::chrono::floor<std::chrono::milliseconds>(*in.ride_start);
    return std::max<std::int64_t>(ms.count(), 0) / 1000.0;
}

std::optional<double> read_number(std::string_view text) {
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text has to be a number: a placeholder such as "--" or a figure with anything
    // after it gives nothing, instead of the part that happened to parse.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

// Auto leaves the choice to in.imperial further down; a unit set on the element holds whatever
// that flag says.
SpeedUnit unit_of(const OverlayElement& e) { return e.style.speed_unit.value_or(SpeedUnit::Auto); }
bool decimal_of(const ReadoutInputs& in, const OverlayElement& e) {
    return e.style.show_decimal.value_or(styles_of(in).speed_show_decimal);
}
std::optional<double> elevation_of(const TelemetryPoint* s) { return s ? s->elevation_m : std::nullopt; }

}  // namespace

// Works on a copy, so the context shared by elements of the same kind stays as it was. A colour
// that does not parse or a palette that is not known leaves the kind's own in place.
ElementStyleContext element_text_context(const ElementStyleContext& kind_context, const OverlayElement& e) {
    ElementStyleContext c = kind_context;
    if (e.style.accent_color)
        if (const auto col = minimal_text::parse_hex_color(*e.style.accent_color)) c.accent_color = *col;
    if (e.style.gradient_accent_color)
        if (const auto col = minimal_text::parse_hex_color(*e.style.gradient_accent_color)) c.gradient_accent_color = *col;
    if (e.style.cyberpunk_palette && drawing::is_known_palette(*e.style.cyberpunk_palette))
        c.palette_id = *e.style.cyberpunk_palette;
    if (e.style.minimal_text) {
        // The theme is held by a shared pointer that other contexts may hold too, so it is copied
        // before the change; editing it in place would restyle those elements as well. The
        // element's settings are laid over the entry for its overlay type.
        auto theme = c.text_theme ? std::make_shared<minimal_text::MinimalTextTheme>(*c.text_theme)
                                  : std::make_shared<minimal_text::MinimalTextTheme>();
        auto& entry = theme->overlay_style_mut(e.overlay_type);
        entry = entry.overlaid_with(*e.style.minimal_text);
        c.text_theme = std::move(theme);
    }
    return c;
}

// Turns one element into label, value, unit, colour and fill. The first switch works from the
// kind's context, and the second needs the element's own, which is built only when the first has
// no answer. An empty result means the type has no plain metric text.
std::optional<MetricText> resolve_metric_text(const ReadoutInputs& in, const ReadoutTarget& t) {
    const auto& e = t.element;
    const ElementStyleContext& kc = t.kind_context;
    const TelemetryPoint* s = athlete_sample(in, e);
    const bool imp = in.imperial;
    const auto text_colour = kc.text;
    const auto secondary = kc.secondary_text_color;
    switch (e.overlay_type) {
        case OverlayType::Temperature: {
            MetricText m{"TEMP", "--", imp ? "°F" : "°C", secondary, 0.0f};
            if (!s || !s->temperature_c) return MetricText{"TEMP", "--", "°C", secondary, 0.0f};
            const double c = *s->temperature_c;
            m.value = whole(imp ? c * 9.0 / 5.0 + 32.0 : c);
            // The bar runs from -20 to 40 °C and is measured in Celsius whatever is shown: 10 °C
            // fills half, and reads 50 in Fahrenheit.
            m.fraction = clamped01((c + 20.0) / 60.0);
            return m;
        }
        case OverlayType::Elevation:
        case OverlayType::FlightAltitude: {
            const char* label = e.overlay_type == OverlayType::Elevation ? "ELEV" : "ALT";
            // Without a height there is nothing to measure: no metric unit beside imperial figures.
            if (!s || !s->elevation_m) return MetricText{label, "--", imp ? "" : "m", secondary, 0.0f};
            const double v = *s->elevation_m;
            // The bar is full at 3000 m and is worked out in metres even when feet are shown: 1500
            // m reads 4921 ft and fills half.
            return MetricText{label, whole(imp ? v * 3.28084 : v), imp ? "ft" : "m", secondary, capped(v / 3000.0)};
        }
        case OverlayType::ElevationGain: {
            auto [value, unit] =
                format_elevation_gain(in.elevation_summary ? std::optional(in.elevation_summary->gain_m) : std::nullopt, imp);
            return MetricText{"GAIN", std::move(value), std::move(unit), secondary, 0.0f};
        }
        case OverlayType::ElevationGainLoss: {
            if (!in.elevation_summary) return MetricText{"VERT", "--", "m", secondary, 0.0f};
            // One factor serves both figures, so they share the single unit: 100 m up and 50 m
            // down read 328 and 164 in feet.
            const double k = imp ? 3.28084 : 1.0;
            return MetricText{"VERT",
                              "\xE2\x86\x91" + whole(in.elevation_summary->gain_m * k) + " / \xE2\x86\x93" +
                                  whole(in.elevation_summary->loss_m * k),
                              imp ? "ft" : "m", secondary, 0.0f};
        }
        case OverlayType::Gradient: {
            if (!s || !s->gradient_pct) return MetricText{"GRADE", "--", "%", text_colour, 0.0f};
            // The sign goes to the text and the size to the bar, which is full at 20 percent: -5
            // reads "-5.0" and fills 0.25.
            return MetricText{"GRADE", signed_one(*s->gradient_pct), "%", text_colour,
                              capped(std::fabs(*s->gradient_pct) / 20.0)};
        }
        case OverlayType::SectionAvgGrade: {
            if (!in.section_stats || !in.section_stats->average_grade)
                return MetricText{"SEC GRADE", "--", "%", text_colour, 0.0f};
            // The section's grade is a ratio, unlike the sample's, which is already in percent:
            // 0.05 becomes "+5.0" and fills 0.25.
            const double pct = *in.section_stats->average_grade * 100.0;
            return MetricText{"SEC GRADE", signed_one(pct), "%", text_colour, capped(std::fabs(pct) / 20.0)};
        }
        case OverlayType::VerticalSpeed: {
            if (!s || !s->vertical_speed_mps) return MetricText{"V/S", "--", "m/s", text_colour, 0.0f};
            const double v = *s->vertical_speed_mps;
            // The conversion touches the text only: 2.5 m/s reads "+8.2" in ft/s, and the bar
            // fills 0.25 of its 10 m/s either way.
            return MetricText{"V/S", signed_one(imp ? v * 3.28084 : v), imp ? "ft/s" : "m/s", text_colour,
                              capped(std::fabs(v) / 10.0)};
        }
        case OverlayType::DroneForwardSpeed:
        case OverlayType::DroneSidewaysSpeed:
        case OverlayType::AircraftPitch:
        case OverlayType::AircraftRoll:
        case OverlayType::AircraftYaw:
        case OverlayType::GimbalPitch:
        case OverlayType::GimbalRoll:
        case OverlayType::GimbalYaw: {
            const ElementStyleContext ec = element_text_context(kc, e);
            using D = telemetry::DroneTelemetry;
            switch (e.overlay_type) {
                case OverlayType::DroneForwardSpeed: return drone_speed(in, "FWD", drone_field(s, &D::camera_forward_speed), ec);
                case OverlayType::DroneSidewaysSpeed:
                    return drone_speed(in, "SIDE", drone_field(s, &D::camera_lateral_speed), ec);
                case OverlayType::AircraftPitch: return angle("PITCH", drone_field(s, &D::aircraft_pitch), false, ec);
                case OverlayType::AircraftRoll: return angle("ROLL", drone_field(s, &D::aircraft_roll), false, ec);
                case OverlayType::AircraftYaw: return angle("YAW", drone_field(s, &D::aircraft_yaw), true, ec);
                case OverlayType::GimbalPitch: return angle("G PITCH", drone_field(s, &D::gimbal_pitch), false, ec);
                case OverlayType::GimbalRoll: return angle("G ROLL", drone_field(s, &D::gimbal_roll), false, ec);
                // The default stands for GimbalYaw, the one type of the outer group not named
                // above. A new type added to that group needs its own case here, or it would be
                // drawn as "G YAW".
                default: return angle("G YAW", drone_field(s, &D::gimbal_yaw), true, ec);
            }
        }
        case OverlayType::Cadence: return cadence(in, t, kc);
        case OverlayType::HeartRate: return heart_rate(in, t, kc);
        case OverlayType::Power: return power(in, t, kc);
        default: break;
    }

    // Distance, pace and time readouts take their colours from the element context.
    const ElementStyleContext ec = element_text_context(kc, e);
    const Rgba white{1, 1, 1, 1};
    const auto& st = styles_of(in);
    // The distance left, by the settings of `of` (the element's own, or its pair's).
    const auto distance_left = [&](const OverlayElement& of) {
        // The unit system set on the element outranks the general one, and in both directions: an
        // element can be metric in an imperial overlay.
        const bool dimp = of.style.distance_unit_system ? *of.style.distance_unit_system == style::UnitSystem::Imperial : imp;
        const bool remaining = of.style.distance_show_remaining.value_or(st.distance_show_remaining);
        const auto total = in.total_distance_m;
        MetricText m{remaining ? "LEFT" : "TRAVELED", "--", dimp ? "mi" : "km", ec.accent_color, 0.0f};
        if (!s || !s->distance_m) return m;
        const double d = *s->distance_m;
        // The fill is the share of what is shown: at 30 of 40 km, the distance left fills 0.25 and
        // the distance travelled 0.75. Past the total, the distance left stops at 0. With
        // remaining asked for and no total, the placeholder stays; the distance travelled is not
        // put under the "LEFT" label.
        if (remaining && total) {
            std::tie(m.value, m.unit) = format_distance(std::max(*total - d, 0.0), dimp);
            m.fraction = *total > 0 ? clamped01(1.0 - d / *total) : 0.0f;
        } else if (!remaining) {
            std::tie(m.value, m.unit) = format_distance(d, dimp);
            m.fraction = total && *total > 0 ? clamped01(d / *total) : 0.0f;
        }
        return m;
    };
    const auto distance_home = [&] {
        MetricText m{"HOME", "--", "km", ec.accent_color, 0.0f};
        if (s && s->distance_home_m) {
            std::tie(m.value, m.unit) = format_distance(*s->distance_home_m, imp);
            // Full from 5 km outwards, so the bar empties on the way home: 1250 m fills 0.25.
            m.fraction = std::min(static_cast<float>(*s->distance_home_m) / 5000.0f, 1.0f);
        }
        return m;
    };
    switch (e.overlay_type) {
        // The two distances stand side by side in the layouts: each knows the other's texts.
        case OverlayType::DistanceLeft: {
            MetricText m = distance_left(e);
            const MetricText home = distance_home();
            // The pair carries the other reading's label and value but not its unit, which is why
            // both are resolved here even though only one belongs to this element.
            m.pair = drawing::PairedReading{home.label, home.value};
            return m;
        }
        case OverlayType::DistanceHome: {
            MetricText m = distance_home();
            const MetricText other = distance_left(e);
            m.pair = drawing::PairedReading{other.label, other.value};
            return m;
        }
        case OverlayType::Pace:
        case OverlayType::AveragePace:
        case OverlayType::GradeAdjustedPace: {
            // Zero stands for no speed known, and format_pace is called with it all the same, so
            // the wording of an unknown pace is decided there.
            double v = 0.0;
            const char* label = "PACE";
            if (e.overlay_type == OverlayType::Pace) {
                if (in.pace && in.pace->has_current) v = in.pace->current_speed_mps;
            } else if (e.overlay_type == OverlayType::AveragePace) {
                label = "AVG";
                if (in.pace && in.pace->has_average) v = in.pace->average_speed_mps;
            } else {
                label = "GAP";
                if (in.grade && in.grade->has_speed) v = in.grade->grade_adjusted_speed_mps;
            }
            auto [value, unit] = format_pace(imp, v);
            return MetricText{label, std::move(value), std::move(unit), white, 0.0f};
        }
        case OverlayType::FinishProjection: {
            MetricText m{"FINISH", "\xE2\x80\x94", "est", white, 0.0f};
            const TelemetryPoint* cur = in.current_sample;
            if (!in.pace || !in.pace->has_average || !in.total_distance_m || !cur || !cur->distance_m) return m;
            const double d = *cur->distance_m;
            // No projection before 500 m have been covered: the average pace of the first metres
            // would throw the finish time far off.
            if (d < 500.0) return m;
            const auto f = estimate_finish(d, *in.total_distance_m, in.pace->average_speed_mps);
            if (!f) return m;
            m.value = overlay::format_whole_seconds(f->first);
            // The goal is added only beside a real projection, since the returns above leave the
            // bare dash.
            if (in.target_finish_seconds) m.value += " (goal " + format_elapsed_seconds(*in.target_finish_seconds) + ")";
            return m;
        }
        case OverlayType::PaceVsTarget: {
            MetricText m{"DELTA", "\xE2\x80\x94", "", white, 0.0f};
            // A distance set for the target goes before the total of the track.
            const std::optional<double> dist = in.target_distance_m ? in.target_distance_m : in.total_distance_m;
            // Written as !(x > 0.0) so that NaN is turned away along with zero and negatives;
            // everything divided by below is checked here first.
            if (!in.target_finish_seconds || *in.target_finish_seconds == 0 || !dist || !(*dist > 0.0) || !in.pace ||
                !in.pace->has_average || !(in.pace->average_speed_mps > 0.0))
                return m;
            // The difference is in seconds per kilometre, positive when slower than the goal. 10
            // km in 3000 s asks for 300 s; an average of 3.2 m/s takes 312.5 s, so the delta is
            // +12.5 and reads "+0:13", or "+0:20" per mile.
            const double target_speed = *dist / *in.target_finish_seconds;
            const double own = 1000.0 / in.pace->average_speed_mps;
            const double goal = 1000.0 / target_speed;
            if (!std::isfinite(own) || !(own > 0.0) || !std::isfinite(goal) || !(goal > 0.0)) return m;
            const double delta = own - goal;
            const double shown = imp ? delta * 1.609344 : delta;
            // Rounded as a magnitude before it is split into minutes and seconds, so the sign is
            // written once and the seconds never reach 60: 119.6 reads 2:00.
            const std::int64_t secs = round_half_away_i64(std::fabs(shown));
            m.value = fmt::format("{}{}:{:02}", shown >= 0 ? "+" : "-", secs / 60, secs % 60);
            m.unit = imp ? "/mi" : "/km";
            // The colour goes by the delta per kilometre, not the figure shown, so it does not
            // change with the unit. Within 2 seconds either way the pace counts as on target and
            // stays white.
            m.colour = delta > 2.0 ? ec.danger : delta < -2.0 ? Rgba{0.3f, 0.78f, 0.55f, 1.0f} : white;
            return m;
        }
        case OverlayType::RideDuration: {
            const bool millis = e.style.duration_show_millis.value_or(st.duration_show_millis);
            const bool remaining = e.style.duration_show_remaining.value_or(st.duration_show_remaining);
            const std::string placeholder = millis ? "--:--.---" : "--:--";
            const auto elapsed = elapsed_since_start(in, s);
            const auto total = in.ride_duration_s;
            MetricText m{remaining ? "REMAINING" : "ELAPSED", placeholder, "", ec.accent_color, 0.0f};
            // Remaining time needs the total, elapsed time does not; when the needed part is
            // missing the placeholder stays. With 900 of 3600 seconds gone, the time left fills
            // 0.75 and the elapsed time 0.25.
            if (remaining && elapsed && total) {
                m.value = format_timer_duration(std::max(*total - *elapsed, 0.0), millis);
                m.fraction = *total > 0 ? clamped01(1.0 - *elapsed / *total) : 0.0f;
            } else if (!remaining && elapsed) {
                m.value = format_timer_duration(*elapsed, millis);
                m.fraction = total && *total > 0 ? clamped01(*elapsed / *total) : 0.0f;
            }
            return m;
        }
        case OverlayType::Kilojoules: {
            // Same reading as draw_kilojoules, so the export draws what the preview draws.
            MetricText m{"kJ", "--", "", white, 0.0f};
            // No work yet reads as the placeholder, not as "0". The bar is full at 5000: 1250
            // fills 0.25.
            if (const auto kj = kilojoules_work(in, e); kj && *kj > 0.0f) {
                m.value = drawing::format_thousands(round_half_away_i32(*kj));
                m.fraction = std::min(*kj / 5000.0f, 1.0f);
            }
            return m;
        }
        case OverlayType::AveragePower: return resolve_average_power(in, e);
        case OverlayType::PowerToWeight: return resolve_power_to_weight(in, e);
        case OverlayType::VariabilityIndex: return resolve_variability_index(in, e);
        case OverlayType::LapCounter:
            return MetricText{"LAP", format_lap_counter(in.lap_state ? in.lap_state->lap_number : std::nullopt, in.total_laps),
                              "", white, 0.0f};
        default: return std::nullopt;
    }
}

// Draws a text already resolved, so a caller can resolve once and use the result for more than
// drawing. It takes m.colour as it comes; the context built here covers the rest of the look.
void render_metric_readout(const ReadoutInputs& in, const ReadoutTarget& t, const MetricText& m) {
    const ElementStyleContext context = element_text_context(t.kind_context, t.element);
    const auto controls = drawing::VoxelLuxeControls::from_element(t.element);
    drawing::draw_metric(t.frame, t.rect, t.element.overlay_type, m.label, m.value, m.unit, m.colour, t.opacity, m.fraction,
                         t.style, context, theme_background(in, t.element), bold_of(in, t.element), icon_of(in, t.element),
                         controls, m.pair);
}

// The space to leave after this reading in a row. Only the Minimal style asks for one, and only
// when a unit follows the value; otherwise it is 0.
float row_reading_gap(const ReadoutInputs& in, const ReadoutTarget& t) {
    if (t.style != MetricStyle::Minimal) return 0.0f;
    const auto text = resolve_metric_text(in, t);
    if (!text || text->unit.empty()) return 0.0f;
    // Half as wide again as the gap within the reading, and the smoothing of both inks' edges on
    // top: seen side by side, a unit reads as its own value's, not the next one's.
    const float within =
        drawing::minimal_unit_gap(t.rect, t.element.overlay_type, element_text_context(t.kind_context, t.element));
    // In whole pixels of the file, as the picture drawn shows them.
    const float one = drawing::file_px(1.0f);
    // Rounded up to whole file pixels, so the gap is never smaller than asked: with a pixel of 1
    // and 5 within the reading, 7.5 + 2 is 9.5 and becomes 10.
    return one * std::ceil((1.5f * within + drawing::file_px(2.0f)) / one);
}

// ---- speed ------------------------------------------------------------------------------------

namespace {

// Full-scale speeds by sport, used when neither the element nor the inputs give a maximum. The
// unit is that of the row's name, and `other` also serves an unset sport and those without a
// column, such as cycling.
struct ScaleRow {
    double running, walking, swimming, drone, motorsport, other;
};
constexpr ScaleRow k_gauge_kmh{25, 25, 60, 60, 250, 60};
constexpr ScaleRow k_gauge_mph{16, 16, 40, 40, 155, 40};
constexpr ScaleRow k_avg_kmh{18, 18, 40, 40, 160, 40};
constexpr ScaleRow k_avg_mph{12, 12, 25, 25, 100, 25};

double pick(const ScaleRow& row, std::optional<SportType> sport) {
    if (!sport) return row.other;
    switch (*sport) {
        case SportType::Running: return row.running;
        case SportType::Walking: return row.walking;
        case SportType::Swimming: return row.swimming;
        case SportType::Drone: return row.drone;
        case SportType::Motorsport: return row.motorsport;
        default: return row.other;
    }
}

// Full scale as a Mach number. An unset sport counts as cycling here, while a sport not listed
// gets the wide 0.5.
double mach_scale(std::optional<SportType> sport) {
    if (!sport) return 0.08;
    switch (*sport) {
        case SportType::Cycling: return 0.08;
        case SportType::Running:
        case SportType::Walking: return 0.03;
        case SportType::Swimming: return 0.08;
        case SportType::Drone: return 0.15;
        case SportType::Motorsport: return 0.5;
        default: return 0.5;
    }
}

float fraction_of(double value, double full) { return full > 0.0 ? clamped01(value / full) : 0.0f; }

}  // namespace

// The speed that fills the bar, in the unit shown: the element's maximum, then the one in the
// inputs, then the table. The altitude must be the one the value was converted with, or a Mach
// value and its scale would not match.
double speed_full_scale(const ReadoutInputs& in, const OverlayElement& e, bool gauge, std::optional<double> altitude) {
    const SpeedUnit unit = unit_of(e);
    const std::optional<double> max = e.style.speed_gauge_max_mps ? e.style.speed_gauge_max_mps : in.max_speed_mps;
    // For Mach a maximum that is not finite is passed over, and the scale comes from mach_scale
    // instead.
    if (max && (unit != SpeedUnit::Mach || std::isfinite(*max))) return drawing::speed_in_unit(unit, *max, altitude, in.imperial);
    const double kmh = pick(gauge ? k_gauge_kmh : k_avg_kmh, in.project_sport);
    const double mph = pick(gauge ? k_gauge_mph : k_avg_mph, in.project_sport);
    switch (unit) {
        case SpeedUnit::Auto: return in.imperial ? mph : kmh;
        case SpeedUnit::Kmh: return kmh;
        case SpeedUnit::Mph: return mph;
        // The table has no row for knots, so its speed goes through metres per second: 60 km/h is
        // 16.67 m/s, or 32.4 knots.
        case SpeedUnit::Knots: return in.imperial ? mph / 2.236936 * 1.943844 : kmh / 3.6 * 1.943844;
        case SpeedUnit::Ms: return in.imperial ? mph / 2.236936 * 2.0 : kmh / 3.6 * 2.0;
        case SpeedUnit::Mach: return mach_scale(in.project_sport);
    }
    return kmh;
}

// The fill comes from the speed itself, not from the rounded text, so the needle moves smoothly
// between two figures.
SpeedGaugeText resolve_speed_gauge(const ReadoutInputs& in, const OverlayElement& e) {
    const TelemetryPoint* s = athlete_sample(in, e);
    const SpeedUnit unit = unit_of(e);
    const bool decimal = decimal_of(in, e);
    const auto altitude = elevation_of(s);
    const std::optional<double> speed = s ? s->speed_mps : std::nullopt;
    SpeedGaugeText g;
    // The label is asked for with a speed of 0, so the unit stands beside the "--" even when there
    // is no speed.
    g.unit = std::string(drawing::speed_unit_label(unit, 0.0, altitude, in.imperial, decimal).second);
    g.value = speed ? drawing::speed_unit_label(unit, *speed, altitude, in.imperial, decimal).first : "--";
    const double value = speed ? drawing::speed_in_unit(unit, *speed, altitude, in.imperial) : 0.0;
    g.fraction = fraction_of(value, speed_full_scale(in, e, true, altitude));
    // The second unit is shown only under Auto, where the first follows in.imperial and the other
    // system is the natural partner, and only with a real speed: 10 m/s adds "22 mph" to a metric
    // reading.
    if (unit == SpeedUnit::Auto && e.style.show_dual_units.value_or(styles_of(in).speed_show_dual_units) && speed) {
        g.secondary =
            in.imperial ? fixed(*speed * 3.6, decimal ? 1 : 0) + " km/h" : fixed(*speed * 2.236936, decimal ? 1 : 0) + " mph";
    }
    return g;
}

AverageSpeedText resolve_average_speed(const ReadoutInputs& in, const OverlayElement& e) {
    const TelemetryPoint* s = athlete_sample(in, e);
    double elapsed = elapsed_since_start(in, s).value_or(0.0);
    double distance = s && s->distance_m ? *s->distance_m : 0.0;
    const auto scope = e.style.average_speed_scope.value_or(styles_of(in).average_speed_scope);
    // Both figures are counted from the start of the export, but only once it is passed: at 700 s
    // and 6500 m, with the start at 100 s and 500 m, 6000 m in 600 s gives 10 m/s. Up to that
    // point the whole ride's average stands.
    if (scope == style::CumulativeScope::ExportedRange && in.export_start && elapsed > in.export_start->elapsed_s) {
        elapsed = std::max(elapsed - in.export_start->elapsed_s, 0.0);
        distance = std::max(distance - in.export_start->distance_m, 0.0);
    }
    const double average = elapsed > 0.0 ? distance / elapsed : 0.0;
    const SpeedUnit unit = unit_of(e);
    const bool decimal = decimal_of(in, e);
    const auto altitude = elevation_of(s);
    const auto [text, label] = drawing::speed_unit_label(unit, average, altitude, in.imperial, decimal);
    AverageSpeedText a;
    a.has_value = true;
    // The value is read back from its own text, so it carries the rounding on screen.
    a.value = read_number(text).value_or(0.0);
    a.unit = std::string(label);
    const double speed = s && s->speed_mps ? *s->speed_mps : 0.0;
    const double current =
        read_number(drawing::speed_unit_label(unit, speed, altitude, in.imperial, decimal).first).value_or(0.0);
    a.fraction = fraction_of(a.value, speed_full_scale(in, e, false, altitude));
    // Both sides went through the same rounding, so the difference agrees with the figures a
    // viewer sees: 38 now against an average of 36 gives 2.
    a.delta = current - a.value;
    return a;
}

// Without a section average the unit is still filled in, from a speed of 0, and the fill stays 0;
// has_value is set only from a figure that could be read. No delta is worked out for a section.
AverageSpeedText resolve_section_avg_speed(const ReadoutInputs& in, const OverlayElement& e) {
    const SpeedUnit unit = unit_of(e);
    const bool decimal = decimal_of(in, e);
    const auto altitude = elevation_of(in.current_sample);
    const std::optional<double> avg = in.section_stats ? in.section_stats->average_speed_mps : std::nullopt;
    const auto [text, label] = drawing::speed_unit_label(unit, avg.value_or(0.0), altitude, in.imperial, decimal);
    AverageSpeedText a;
    a.unit = std::string(label);
    if (avg) {
        const auto v = read_number(text);
        a.has_value = v.has_value();
        a.value = v.value_or(0.0);
    }
    a.fraction = fraction_of(a.value, speed_full_scale(in, e, false, altitude));
    return a;
}

std::optional<float> kilojoules_work(const ReadoutInputs& in, const layout::OverlayElement& element) {
    const auto scope = element.style.kilojoules_scope.value_or(styles_of(in).kilojoules_scope);
    // The export-range snapshot when asked for and present, else the whole ride's.
    if (scope == style::CumulativeScope::ExportedRange && in.work_kj_exported_range) return in.work_kj_exported_range;
    return in.work_kj_whole_ride;
}

// Returns whether anything took the element, so a caller can try elsewhere on false. Types with a
// widget of their own must return from the switch, or they would go on to be resolved as plain
// metric text.
bool render_readout(const ReadoutInputs& in, const ReadoutTarget& t) {
    const auto& e = t.element;
    // Asked first, so a type it takes never reaches the cases below.
    if (render_training_readout(in, t)) return true;
    const auto& st = styles_of(in);
    switch (e.overlay_type) {
        case OverlayType::Kilojoules:
            drawing::draw_kilojoules(t.frame, t.rect, kilojoules_work(in, e), t.opacity, t.style,
                                     element_text_context(t.kind_context, e), theme_background(in, e), bold_of(in, e),
                                     icon_of(in, e), drawing::VoxelLuxeControls::from_element(e));
            return true;
        case OverlayType::SpeedGauge: {
            const SpeedGaugeText g = resolve_speed_gauge(in, e);
            const auto context = element_text_context(t.kind_context, e);
            std::optional<std::string_view> secondary;
            // Only a view of the text in g, which has to stay alive until the draw call is done.
            if (g.secondary) secondary = *g.secondary;
            drawing::speedometer::draw_speedometer(t.frame, t.rect, g.value, g.unit, g.fraction, t.opacity,
                                                   layout::effective_speedometer_style(e, st.speedometer_style), context,
                                                   theme_background(in, e), secondary, bold_of(in, e), icon_of(in, e));
            return true;
        }
        case OverlayType::AverageSpeed:
        case OverlayType::SectionAvgSpeed: {
            const bool section = e.overlay_type == OverlayType::SectionAvgSpeed;
            const AverageSpeedText a = section ? resolve_section_avg_speed(in, e) : resolve_average_speed(in, e);
            const auto context = element_text_context(t.kind_context, e);
            const drawing::AverageMetricReading reading{e.overlay_type,
                                                        section ? "SEC AVG" : "AVG",
                                                        layout::display_name(e.overlay_type),
                                                        a.has_value,
                                                        a.value,
                                                        a.unit,
                                                        a.fraction,
                                                        a.delta};
            drawing::AverageMetricOptions o;
            o.dark_background = theme_background(in, e);
            o.decimal = decimal_of(in, e);
            // A section average has neither the bar nor the delta, whatever the settings say.
            o.progress_bar = !section && e.style.avg_speed_show_bar.value_or(st.avg_speed_show_bar);
            o.show_delta = !section && e.style.avg_speed_show_delta.value_or(st.avg_speed_show_delta);
            o.bold_labels = bold_of(in, e);
            o.icon_labels = icon_of(in, e);
            drawing::draw_average_metric(
                t.frame, t.rect, reading, t.opacity,
                drawing::metric_style_for_speedometer(layout::effective_speedometer_style(e, st.speedometer_style)), context, o,
                drawing::VoxelLuxeControls::from_element(e));
            return true;
        }
        case OverlayType::Clock: {
            const TelemetryPoint* s = athlete_sample(in, e);
            // When the ride's clock is not known the timestamp is held back even if the sample has
            // one, so no wrong time of day is drawn.
            drawing::draw_clock(t.frame, t.rect, s && !in.ride_clock_unknown ? s->timestamp : std::nullopt, t.opacity, t.style,
                                e.style.use_24h_clock.value_or(st.use_24h_clock), element_text_context(t.kind_context, e),
                                theme_background(in, e), bold_of(in, e), icon_of(in, e),
                                drawing::VoxelLuxeControls::from_element(e));
            return true;
        }
        default: break;
    }
    // What is left either has a plain text or cannot be drawn here; nothing has been put on the
    // frame when false is returned below.
    const auto text = resolve_metric_text(in, t);
    if (!text) return false;
    render_metric_readout(in, t, *text);
    return true;
}

}  // namespace corvanta::compositor::renders
