/*
 * Edits the angular side gauge by copy, change and store: a row finds its element, takes a copy
 * from gauge_config_for, alters it and passes it to apply_gauge_config, which drops unchanged
 * values, records the undo step, writes and pops. Rows with an animation start it after that
 * store, from a value read before the change. The two slider helpers stop earlier and return the
 * altered copy for the caller to apply. Thresholds for speed are kept in metres per second, so
 * typed and default speeds pass through unit_to_mps first.
 */
#include "app/edits/style_gauge.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "compositor/widgets/gauge_top_speed.h"
#include "compositor/widgets/speed_format.h"

namespace corvanta::app::edits {

namespace st = compositor::style;

namespace {

// Colours put in by change_gauge_fill when a fill needs one and the element has none.
constexpr std::string_view kStartDefault = "#00D8FF", kEndDefault = "#6757FF";

bool is_gauge_kind(OverlayType kind) { return kind == OverlayType::SpeedGauge || kind == OverlayType::Power; }

// None, NaN, infinity, zero and negative values all count as no usable threshold.
bool valid_threshold(const std::optional<double>& v) { return v && std::isfinite(*v) && *v > 0; }

// A level that is not finite counts as full, since clamp would let NaN through. 1.4 gives 1.0 and
// -0.2 gives 0.0.
float slider_value(float level) { return std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f; }

// The element of `kind` showing the angular side gauge.
OverlayElement* shown_gauge(Document& document, const ElementId& id, OverlayType kind) {
    OverlayElement* e = gauge_element(document, id, kind);
    return e && on_angular_side_gauge(*e) ? e : nullptr;
}

}  // namespace

// ---- the configuration ------------------------------------------------------------------------

OverlayElement* gauge_element(Document& document, const ElementId& id, std::optional<OverlayType> kind) {
    OverlayElement* e = element_mut(document, id);
    if (!e || !is_gauge_kind(e->overlay_type) || (kind && e->overlay_type != *kind)) return nullptr;
    return e;
}

// The style override decides whether the gauge is shown, while style.angular_side_gauge holds its
// configuration. Either can be present without the other, so rows that need a visible gauge test
// this as well.
bool on_angular_side_gauge(const OverlayElement& e) {
    return e.style_override && e.style_override->kind() == st::StyleOverrideKind::AngularSideGauge;
}

AngularSideGaugeConfig gauge_kind_default(OverlayType kind) {
    AngularSideGaugeConfig c;
    // Handedness is the one field that depends on the kind. apply_gauge_config compares against
    // this value, so changing a default also changes what elements without a stored configuration
    // look like.
    c.handedness = kind == OverlayType::Power ? st::GaugeHandedness::Right : st::GaugeHandedness::Left;
    return c;
}

AngularSideGaugeConfig gauge_config_for(const OverlayElement& e) {
    return e.style.angular_side_gauge ? *e.style.angular_side_gauge : gauge_kind_default(e.overlay_type);
}

void apply_gauge_config(DocumentEdit& edit, const ElementId& id, const AngularSideGaugeConfig& config,
                        std::optional<std::string_view> label) {
    OverlayElement* e = gauge_element(edit.document, id);
    if (!e) return;
    std::optional<AngularSideGaugeConfig> value;
    // A configuration equal to the kind's default is stored as none. Moving a speed gauge to the
    // right and back to the left, with nothing else changed, therefore ends with no stored value.
    if (!(config == gauge_kind_default(e->overlay_type))) value = config;
    // Compared after the default was turned into none, so a default applied to an element that
    // stores nothing adds no undo step and no pop.
    if (e->style.angular_side_gauge == value) return;
    const OverlayType kind = e->overlay_type;
    if (label) edit.record(*label);
    // Looked up again by id, so no element pointer taken before record is used after it; kind was
    // copied out above for the same purpose.
    e = element_mut(edit.document, id);
    e->style.angular_side_gauge = std::move(value);
    edit.pop(kind == OverlayType::SpeedGauge ? "speed_gauge.style" : "power.style");
}

SelectedStyle change_selected_style(DocumentEdit& edit, OverlayType kind, MetricStyle style, MetricStyle global,
                                    std::string_view key) {
    OverlayElement* e = selected_of(edit, {kind});
    if (!e) return SelectedStyle::NotOfKind;
    // Being on the gauge forces a change. With a global style of Modern, current below stays
    // Modern for a gauge element, so picking Modern would otherwise answer Kept and leave the
    // gauge showing.
    const bool on_gauge = is_gauge_kind(kind) && on_angular_side_gauge(*e);
    MetricStyle current = global;
    if (e->style_override && e->style_override->kind() == st::StyleOverrideKind::Metric)
        current = std::get<MetricStyle>(e->style_override->payload);
    if (!on_gauge && style == current) return SelectedStyle::Kept;
    const ElementId id = e->id;
    edit.record("Change Style");
    e = element_mut(edit.document, id);
    // The layout's own style is stored as no override, so the element follows later layout-wide
    // changes. This also removes an angular side gauge override.
    if (style == global)
        e->style_override.reset();
    else
        e->style_override = st::StyleOverride{style};
    if (!key.empty()) edit.pop(key);
    return SelectedStyle::Changed;
}

// ---- speeds -----------------------------------------------------------------------------------

std::optional<double> gauge_max_speed_mps(std::optional<double> top_mps, SpeedUnit unit, bool imperial,
                                          std::optional<SportType> sport, std::optional<double> altitude_m) {
    if (top_mps) return top_mps;
    // The default comes in the shown unit, so it is converted back below. A given top speed has
    // already returned unchanged, without using unit, sport or altitude.
    const double shown = compositor::drawing::default_max_speed(unit, imperial, sport);
    const double mps = unit_to_mps(unit, shown, imperial, compositor::drawing::speed_of_sound(altitude_m));
    if (!std::isfinite(mps)) return std::nullopt;
    return mps;
}

// The imperial flag matters only for Auto; a named unit ignores it. 90 in km/h gives 25 m/s, and
// Mach 0.5 with a sound speed of 340 gives 170 m/s.
double unit_to_mps(SpeedUnit unit, double value, bool imperial, double sound) {
    switch (unit) {
        case SpeedUnit::Auto: return imperial ? value / 2.236936 : value / 3.6;
        case SpeedUnit::Kmh: return value / 3.6;
        case SpeedUnit::Mph: return value / 2.236936;
        case SpeedUnit::Knots: return value / 1.943844;
        case SpeedUnit::Ms: return value;
        case SpeedUnit::Mach: return value * sound;
    }
    // Reached only by a value outside the cases above, which is read as km/h.
    return value / 3.6;
}

bool imperial_units(const Document& document) { return document.overlay.unit_system == 1; }

// ---- rows -------------------------------------------------------------------------------------

void toggle_gauge_switch(DocumentEdit& edit, OverlayType kind, const ElementId& id, bool on,
                         std::optional<bool> AngularSideGaugeConfig::*field, std::string_view label, std::string_view key) {
    OverlayElement* e = shown_gauge(edit.document, id, kind);
    if (!e) return;
    auto config = gauge_config_for(*e);
    // An unset switch equals neither true nor false, so switching it off still stores an explicit
    // false. A switch already holding the requested value stops here, before any undo step or
    // animation.
    if (config.*field == on) return;
    const bool was = (config.*field).value_or(false);
    config.*field = on;
    apply_gauge_config(edit, id, config, label);
    edit.ease_element_to(key, item_id(id), on ? 1.0f : 0.0f, was ? 1.0f : 0.0f);
}

void change_gauge_side(DocumentEdit& edit, ElementId id, std::uint8_t choice) {
    OverlayElement* e = gauge_element(edit.document, id);
    if (!e || choice > 1) return;
    auto config = gauge_config_for(*e);
    const auto side = static_cast<st::GaugeHandedness>(choice);
    if (config.handedness == side) return;
    const bool was_right = config.handedness == st::GaugeHandedness::Right;
    config.handedness = side;
    apply_gauge_config(edit, id, config, "Change Gauge Side");
    // The target tests choice for 1 and the start tests for Right, so the two ends agree only
    // while Right has the value 1.
    edit.spring_element_to("angular_side_gauge.side", item_id(id), choice == 1 ? 1.0f : 0.0f, was_right ? 1.0f : 0.0f);
}

void change_gauge_variant(DocumentEdit& edit, ElementId id, std::uint8_t choice) {
    OverlayElement* e = gauge_element(edit.document, id);
    // Checked before the cast, so a number past the last accepted variant never reaches the enum.
    if (!e || choice > 3) return;
    auto config = gauge_config_for(*e);
    config.variant = static_cast<st::AngularSideGaugeVariant>(choice);
    apply_gauge_config(edit, id, config, "Change Gauge Variant");
}

void change_gauge_fill(DocumentEdit& edit, ElementId id, std::uint8_t choice) {
    OverlayElement* e = gauge_element(edit.document, id);
    if (!e || choice > 2) return;
    auto config = gauge_config_for(*e);
    const auto old_index = static_cast<float>(config.fill_mode);
    config.fill_mode = static_cast<st::GaugeFillMode>(choice);
    // Missing colours are filled in and existing ones kept. Going from 0 to 2 with none stored
    // sets #00D8FF and #6757FF; going on to 1 or 0 leaves both stored, so a later return to 2
    // finds them again.
    if (choice >= 1 && !config.fill_start_color) config.fill_start_color = std::string(kStartDefault);
    if (choice == 2 && !config.fill_end_color) config.fill_end_color = std::string(kEndDefault);
    apply_gauge_config(edit, id, config, "Change Gauge Fill");
    edit.spring_element_to("angular_side_gauge.fill_mode", item_id(id), static_cast<float>(choice), old_index);
}

void change_gauge_fill_color(DocumentEdit& edit, ElementId id, Color color, std::uint8_t target) {
    OverlayElement* e = gauge_element(edit.document, id);
    const auto hex = hex_text(color);
    // The colour is stored whatever the fill mode is, and the mode itself is not touched.
    if (!e || !hex || target > 1) return;
    auto config = gauge_config_for(*e);
    (target == 0 ? config.fill_start_color : config.fill_end_color) = *hex;
    apply_gauge_config(edit, id, config, "Change Gauge Fill Color");
}

void change_gauge_gradient_direction(DocumentEdit& edit, ElementId id, std::uint8_t choice) {
    OverlayElement* e = gauge_element(edit.document, id);
    if (!e || choice > 1) return;
    auto config = gauge_config_for(*e);
    const bool was_across = config.fill_direction == st::GaugeFillDirection::AcrossGauge;
    config.fill_direction = static_cast<st::GaugeFillDirection>(choice);
    apply_gauge_config(edit, id, config, "Change Gauge Gradient Direction");
    // As with the side, the start value tests for AcrossGauge and the target for 1, so that
    // enumerator must keep the value 1.
    edit.spring_element_to("angular_side_gauge.fill_direction", item_id(id), choice == 1 ? 1.0f : 0.0f, was_across ? 1.0f : 0.0f);
}

void reset_gauge_fill(DocumentEdit& edit, ElementId id) {
    OverlayElement* e = gauge_element(edit.document, id);
    if (!e) return;
    auto config = gauge_config_for(*e);
    // Only the fill's fields go back; side, variant, neon, surge and intensity stay. If what
    // remains equals the kind's default, apply_gauge_config removes the stored configuration
    // altogether.
    config.fill_mode = st::GaugeFillMode::VariantDefault;
    config.fill_direction = st::GaugeFillDirection::AlongFill;
    config.fill_start_color.reset();
    config.fill_end_color.reset();
    config.fill_opacity.reset();
    apply_gauge_config(edit, id, config, "Reset Gauge Fill");
}

void toggle_gauge_continuous_neon(DocumentEdit& edit, bool on, ElementId id, std::optional<double> altitude_m) {
    OverlayElement* e = shown_gauge(edit.document, id, OverlayType::SpeedGauge);
    if (!e) return;
    auto config = gauge_config_for(*e);
    const auto stored_on = config.continuous_neon_enabled;
    const bool valid = valid_threshold(config.continuous_neon_threshold_mps);
    // Neon counts as on only when the flag is true and the threshold usable. Stored true with a
    // threshold of 0 is thus treated as off: asking for on acts and repairs the threshold, asking
    // for off does nothing. A flag that was never stored always acts.
    const bool act = !stored_on ? true : (!*stored_on || !config.continuous_neon_threshold_mps) ? on : on != valid;
    if (!act) return;
    // A usable threshold survives switching off and on again; only an unusable one is replaced.
    if (on && !valid) {
        const auto& document = edit.document;
        // The element's own top speed wins over the layout-wide one; with neither,
        // gauge_max_speed_mps falls back to the unit's default.
        const auto top =
            e->style.speed_gauge_max_mps ? e->style.speed_gauge_max_mps : document.overlay.styles.speed_gauge_max_mps;
        const auto max = gauge_max_speed_mps(top, e->style.speed_unit.value_or(SpeedUnit::Auto), imperial_units(document),
                                             document.project_sport_type, altitude_m);
        // Cleared first, so an unusable old threshold does not remain when no finite top speed can
        // be found. A top of 20 m/s gives a threshold of 15 m/s.
        config.continuous_neon_threshold_mps.reset();
        if (max && std::isfinite(0.75 * *max)) config.continuous_neon_threshold_mps = 0.75 * *max;
    }
    const bool was = stored_on.value_or(false);
    config.continuous_neon_enabled = on;
    apply_gauge_config(edit, id, config, "Toggle Gauge Continuous Neon");
    edit.ease_element_to("angular_side_gauge.continuous_neon", item_id(id), on ? 1.0f : 0.0f, was ? 1.0f : 0.0f);
}

void toggle_gauge_power_surge(DocumentEdit& edit, bool on, ElementId id) {
    OverlayElement* e = shown_gauge(edit.document, id, OverlayType::Power);
    if (!e) return;
    auto config = gauge_config_for(*e);
    const auto stored_on = config.power_surge_enabled;
    const auto& t = config.power_surge_threshold_watts;
    const bool valid = t && std::isfinite(*t) && *t > 0;
    // The same rule as for neon: a stored true without a usable threshold is treated as off.
    const bool act = !stored_on ? true : (!*stored_on || !t) ? on : on != valid;
    if (!act) return;
    if (on && !valid) {
        const auto ftp = edit.document.overlay.ftp;
        const double max = e->style.power_gauge_max.value_or(edit.document.overlay.styles.max_power_display);
        // An FTP of 250 gives 250 W. With no FTP, or one of 0, a gauge maximum of 800 gives 400 W.
        config.power_surge_threshold_watts = ftp && *ftp != 0 ? static_cast<float>(*ftp) : static_cast<float>(0.5 * max);
    }
    const bool was = stored_on.value_or(false);
    config.power_surge_enabled = on;
    apply_gauge_config(edit, id, config, "Toggle Gauge Power Surge");
    edit.ease_element_to("angular_side_gauge.power_surge", item_id(id), on ? 1.0f : 0.0f, was ? 1.0f : 0.0f);
}

std::optional<AngularSideGaugeConfig> gauge_fill_opacity_config(Document& document, const ElementId& id, float level) {
    OverlayElement* e = gauge_element(document, id);
    if (!e) return std::nullopt;
    const float v = slider_value(level);
    // Levels within 1.2e-7 of 1 count as full, which is stored as no opacity at all.
    const bool full = std::fabs(v - 1.0f) <= 1.2e-7f;
    auto config = gauge_config_for(*e);
    // Unchanged means full with nothing stored, or the same partial level as stored. A stored
    // value that is itself full still goes on, so that it is turned into none.
    if ((!config.fill_opacity && full) || (config.fill_opacity && *config.fill_opacity == v && !full)) return std::nullopt;
    config.fill_opacity = full ? std::nullopt : std::optional<float>(v);
    return config;
}

std::optional<AngularSideGaugeConfig> gauge_effect_intensity_config(Document& document, const ElementId& id, float level) {
    OverlayElement* e = gauge_element(document, id);
    if (!e || !on_angular_side_gauge(*e)) return std::nullopt;
    const float v = slider_value(level);
    auto config = gauge_config_for(*e);
    // Unlike opacity, full intensity is stored as 1.0 and has no "none" form.
    if (config.reaction_intensity == v) return std::nullopt;
    config.reaction_intensity = v;
    return config;
}

bool store_gauge_neon_activation_speed(DocumentEdit& edit, const ElementId& id, std::optional<double> typed,
                                       std::optional<double> altitude_m) {
    OverlayElement* e = shown_gauge(edit.document, id, OverlayType::SpeedGauge);
    // Tested before the typed value, so the editor can close once the gauge is gone even if its
    // text is not a number.
    if (!e) return true;
    if (!typed) return false;
    const double mps = unit_to_mps(e->style.speed_unit.value_or(SpeedUnit::Auto), *typed, imperial_units(edit.document),
                                   compositor::drawing::speed_of_sound(altitude_m));
    // Checked after conversion, so it also covers an overflow or an unusable sound speed. Typing
    // 36 in km/h passes as 10 m/s.
    if (!std::isfinite(mps) || mps <= 0) return false;
    auto config = gauge_config_for(*e);
    config.continuous_neon_threshold_mps = mps;
    apply_gauge_config(edit, id, config, "Set Gauge Neon Activation Speed");
    return true;
}

bool store_gauge_power_surge_threshold(DocumentEdit& edit, const ElementId& id, std::optional<double> typed) {
    OverlayElement* e = shown_gauge(edit.document, id, OverlayType::Power);
    if (!e) return true;
    // The upper bound lies just under the largest float, which keeps the narrowing cast below in
    // range.
    if (!typed || !std::isfinite(*typed) || *typed <= 0 || *typed > 3.4e38) return false;
    auto config = gauge_config_for(*e);
    config.power_surge_threshold_watts = static_cast<float>(*typed);
    apply_gauge_config(edit, id, config, "Set Gauge Power Surge Threshold");
    return true;
}

}  // namespace corvanta::app::edits
