// The angular side gauge rows of a speed gauge or power element: side, variant, fill, colours,
// the two sliders, reactive effects, continuous neon and power surge with their editors.
#include "app/handlers/style_gauge.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "app/handlers/style_row_forms.h"
#include "app/handlers/styles.h"
#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/tasks/settle_timer.h"
#include "compositor/widgets/gauge_top_speed.h"
#include "compositor/widgets/speed_format.h"

namespace corvanta::app::handlers::ui::styles {

namespace st = compositor::style;

namespace {

constexpr std::string_view kStartDefault = "#00D8FF", kEndDefault = "#6757FF";

bool is_gauge_kind(OverlayType kind) { return kind == OverlayType::SpeedGauge || kind == OverlayType::Power; }

// The element when it is a gauge kind; with `kind`, only that one.
OverlayElement* gauge_element(AppState& state, const ElementId& id, std::optional<OverlayType> kind = std::nullopt) {
    OverlayElement* e = element_mut(state, id);
    if (!e || !is_gauge_kind(e->overlay_type) || (kind && e->overlay_type != *kind)) return nullptr;
    return e;
}

void close_editor(InlineNumberEditor& editor) {
    editor.open = false;
    editor.text.clear();
}

bool valid_threshold(const std::optional<double>& v) { return v && std::isfinite(*v) && *v > 0; }

// A slider row: one undo step per gesture, then the settle timer.
template <class Msg>
Task slider_step(AppState& state, const ElementId& id, tasks::SettleWindow<ElementId>& window, std::string_view label,
                 const AngularSideGaugeConfig& config) {
    const auto now = state.now();
    if (window.moved(id, now)) {
        record(state, label);
        window.moved(id, now);  // the snapshot closed every window; reopen this one
    }
    apply_gauge_config(state, id, config, std::nullopt);
    return tasks::settle_timer<Message>(Message{Msg{}});
}

float slider_value(float level) { return std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f; }

}  // namespace

// Flips one optional switch of a speed gauge on the angular side gauge.
void toggle_gauge_switch(AppState& state, OverlayType kind, const ElementId& id, bool on,
                         std::optional<bool> AngularSideGaugeConfig::*field, std::string_view label, std::string_view key) {
    OverlayElement* e = gauge_element(state, id, kind);
    if (!e || !on_angular_side_gauge(*e)) return;
    auto config = gauge_config_for(*e);
    if (config.*field == on) return;
    const bool was = (config.*field).value_or(false);
    config.*field = on;
    apply_gauge_config(state, id, config, label);
    state.editor.ui_animations.ease_element_to(key, item_id(id), on ? 1.0f : 0.0f, was ? 1.0f : 0.0f);
}

// ---- shared steps ---------------------------------------------------------------------------------

bool on_angular_side_gauge(const OverlayElement& e) {
    return e.style_override && e.style_override->kind() == st::StyleOverrideKind::AngularSideGauge;
}

AngularSideGaugeConfig gauge_kind_default(OverlayType kind) {
    AngularSideGaugeConfig c;
    c.handedness = kind == OverlayType::Power ? st::GaugeHandedness::Right : st::GaugeHandedness::Left;
    return c;
}

AngularSideGaugeConfig gauge_config_for(const OverlayElement& e) {
    return e.style.angular_side_gauge ? *e.style.angular_side_gauge : gauge_kind_default(e.overlay_type);
}

void apply_gauge_config(AppState& state, const ElementId& id, const AngularSideGaugeConfig& config,
                        std::optional<std::string_view> label) {
    OverlayElement* e = gauge_element(state, id);
    if (!e) return;
    std::optional<AngularSideGaugeConfig> value;
    if (!(config == gauge_kind_default(e->overlay_type))) value = config;
    if (e->style.angular_side_gauge == value) return;
    const OverlayType kind = e->overlay_type;
    if (label) record(state, *label);
    e = element_mut(state, id);
    e->style.angular_side_gauge = std::move(value);
    pop(state, kind == OverlayType::SpeedGauge ? "speed_gauge.style" : "power.style");
}

bool apply_element_style(AppState& state, OverlayType kind, MetricStyle style, MetricStyle global, std::string_view key) {
    OverlayElement* e = selected_of(state, {kind});
    if (!e) return false;
    const bool on_gauge = is_gauge_kind(kind) && on_angular_side_gauge(*e);
    MetricStyle current = global;
    if (e->style_override && e->style_override->kind() == st::StyleOverrideKind::Metric)
        current = std::get<MetricStyle>(e->style_override->payload);
    if (!on_gauge && style == current) return true;
    const ElementId id = e->id;
    record(state, "Change Style");
    e = element_mut(state, id);
    if (style == global)
        e->style_override.reset();
    else
        e->style_override = st::StyleOverride{style};
    for (InlineNumberEditor* editor : {&state.editor.neon_speed_editor, &state.editor.power_surge_editor})
        if (editor->open && editor->element == id) close_editor(*editor);
    if (!key.empty()) pop(state, key);
    return true;
}

std::optional<double> gauge_max_speed_mps(std::optional<double> top_mps, SpeedUnit unit, bool imperial,
                                          std::optional<SportType> sport, std::optional<double> altitude_m) {
    if (top_mps) return top_mps;
    const double shown = compositor::drawing::default_max_speed(unit, imperial, sport.value_or(SportType::Cycling));
    const double mps = unit_to_mps(unit, shown, imperial, compositor::drawing::speed_of_sound(altitude_m));
    if (!std::isfinite(mps)) return std::nullopt;
    return mps;
}

double unit_to_mps(SpeedUnit unit, double value, bool imperial, double sound) {
    switch (unit) {
        case SpeedUnit::Auto: return imperial ? value / 2.236936 : value / 3.6;
        case SpeedUnit::Kmh: return value / 3.6;
        case SpeedUnit::Mph: return value / 2.236936;
        case SpeedUnit::Knots: return value / 1.943844;
        case SpeedUnit::Ms: return value;
        case SpeedUnit::Mach: return value * sound;
    }
    return value / 3.6;
}

bool imperial_units(const AppState& state) { return state.document.overlay.unit_system == 1; }

std::optional<double> playhead_altitude(const AppState& state) {
    const auto& sample = state.overlay_canvas.current_sample;
    return sample ? sample->elevation_m : std::nullopt;
}

// ---- rows -----------------------------------------------------------------------------------------

void change_gauge_side(AppState& state, ElementId id, std::uint8_t choice) {
    OverlayElement* e = gauge_element(state, id);
    if (!e || choice > 1) return;
    auto config = gauge_config_for(*e);
    const auto side = static_cast<st::GaugeHandedness>(choice);
    if (config.handedness == side) return;
    const bool was_right = config.handedness == st::GaugeHandedness::Right;
    config.handedness = side;
    apply_gauge_config(state, id, config, "Change Gauge Side");
    state.editor.ui_animations.spring_element_to("angular_side_gauge.side", item_id(id), choice == 1 ? 1.0f : 0.0f,
                                                 was_right ? 1.0f : 0.0f);
}

void change_gauge_variant(AppState& state, ElementId id, std::uint8_t choice) {
    OverlayElement* e = gauge_element(state, id);
    if (!e || choice > 3) return;
    auto config = gauge_config_for(*e);
    config.variant = static_cast<st::AngularSideGaugeVariant>(choice);
    apply_gauge_config(state, id, config, "Change Gauge Variant");
}

void change_gauge_fill(AppState& state, ElementId id, std::uint8_t choice) {
    OverlayElement* e = gauge_element(state, id);
    if (!e || choice > 2) return;
    auto config = gauge_config_for(*e);
    const auto old_index = static_cast<float>(config.fill_mode);
    config.fill_mode = static_cast<st::GaugeFillMode>(choice);
    if (choice >= 1 && !config.fill_start_color) config.fill_start_color = std::string(kStartDefault);
    if (choice == 2 && !config.fill_end_color) config.fill_end_color = std::string(kEndDefault);
    apply_gauge_config(state, id, config, "Change Gauge Fill");
    state.editor.ui_animations.spring_element_to("angular_side_gauge.fill_mode", item_id(id), static_cast<float>(choice),
                                                 old_index);
}

void change_gauge_fill_color(AppState& state, ElementId id, Color color, std::uint8_t target) {
    OverlayElement* e = gauge_element(state, id);
    const auto hex = hex_text(color);
    if (!e || !hex || target > 1) return;
    auto config = gauge_config_for(*e);
    (target == 0 ? config.fill_start_color : config.fill_end_color) = *hex;
    apply_gauge_config(state, id, config, "Change Gauge Fill Color");
}

Task choose_gauge_fill_color(AppState& state, std::uint8_t target, ElementId id) {
    OverlayElement* e = gauge_element(state, id);
    const auto title = tasks::gauge_fill_color_title(target);
    if (!e || !title) return Task::none();
    const auto config = gauge_config_for(*e);
    const auto& stored_hex = target == 0 ? config.fill_start_color : config.fill_end_color;
    std::string initial(target == 0 ? kStartDefault : kEndDefault);
    if (stored_hex && compositor::overlay::canvas::styles_state::parse_hex_color(*stored_hex) && stored_hex->size() == 7 &&
        (*stored_hex)[0] == '#')
        initial = *stored_hex;
    return color_chooser_task(state, std::string(*title), initial, [id, target](std::optional<Color> c) {
        return StyleMessage::GaugeFillColorPicked{c, id, target};
    });
}

void change_gauge_gradient_direction(AppState& state, ElementId id, std::uint8_t choice) {
    OverlayElement* e = gauge_element(state, id);
    if (!e || choice > 1) return;
    auto config = gauge_config_for(*e);
    const bool was_across = config.fill_direction == st::GaugeFillDirection::AcrossGauge;
    config.fill_direction = static_cast<st::GaugeFillDirection>(choice);
    apply_gauge_config(state, id, config, "Change Gauge Gradient Direction");
    state.editor.ui_animations.spring_element_to("angular_side_gauge.fill_direction", item_id(id), choice == 1 ? 1.0f : 0.0f,
                                                 was_across ? 1.0f : 0.0f);
}

Task change_gauge_fill_opacity(AppState& state, ElementId id, float level) {
    OverlayElement* e = gauge_element(state, id);
    if (!e) return Task::none();
    const float v = slider_value(level);
    const bool full = std::fabs(v - 1.0f) <= 1.2e-7f;
    auto config = gauge_config_for(*e);
    if ((!config.fill_opacity && full) || (config.fill_opacity && *config.fill_opacity == v && !full)) return Task::none();
    config.fill_opacity = full ? std::nullopt : std::optional<float>(v);
    return slider_step<StyleMessage::GaugeFillOpacitySettled>(state, id, state.editor.style_edit.fill_opacity_window,
                                                              "Change Gauge Fill Opacity", config);
}

void end_gauge_fill_opacity_edit(AppState& state) { state.editor.style_edit.fill_opacity_window.settled(state.now()); }

void reset_gauge_fill(AppState& state, ElementId id) {
    OverlayElement* e = gauge_element(state, id);
    if (!e) return;
    auto config = gauge_config_for(*e);
    config.fill_mode = st::GaugeFillMode::VariantDefault;
    config.fill_direction = st::GaugeFillDirection::AlongFill;
    config.fill_start_color.reset();
    config.fill_end_color.reset();
    config.fill_opacity.reset();
    apply_gauge_config(state, id, config, "Reset Gauge Fill");
}

Task change_gauge_effect_intensity(AppState& state, ElementId id, float level) {
    OverlayElement* e = gauge_element(state, id);
    if (!e || !on_angular_side_gauge(*e)) return Task::none();
    const float v = slider_value(level);
    auto config = gauge_config_for(*e);
    if (config.reaction_intensity == v) return Task::none();
    config.reaction_intensity = v;
    return slider_step<StyleMessage::GaugeEffectIntensitySettled>(state, id, state.editor.style_edit.effect_intensity_window,
                                                                  "Change Gauge Effect Intensity", config);
}

void end_gauge_effect_intensity_edit(AppState& state) { state.editor.style_edit.effect_intensity_window.settled(state.now()); }

void toggle_gauge_continuous_neon(AppState& state, bool on, ElementId id) {
    OverlayElement* e = gauge_element(state, id, OverlayType::SpeedGauge);
    if (!e || !on_angular_side_gauge(*e)) return;
    auto config = gauge_config_for(*e);
    const auto stored_on = config.continuous_neon_enabled;
    const bool valid = valid_threshold(config.continuous_neon_threshold_mps);
    const bool act = !stored_on ? true : (!*stored_on || !config.continuous_neon_threshold_mps) ? on : on != valid;
    if (!act) return;
    if (on && !valid) {
        const auto top =
            e->style.speed_gauge_max_mps ? e->style.speed_gauge_max_mps : state.document.overlay.styles.speed_gauge_max_mps;
        const auto max = gauge_max_speed_mps(top, e->style.speed_unit.value_or(SpeedUnit::Auto), imperial_units(state),
                                             state.document.project_sport_type, playhead_altitude(state));
        config.continuous_neon_threshold_mps.reset();
        if (max && std::isfinite(0.75 * *max)) config.continuous_neon_threshold_mps = 0.75 * *max;
    }
    const bool was = stored_on.value_or(false);
    config.continuous_neon_enabled = on;
    apply_gauge_config(state, id, config, "Toggle Gauge Continuous Neon");
    state.editor.ui_animations.ease_element_to("angular_side_gauge.continuous_neon", item_id(id), on ? 1.0f : 0.0f,
                                               was ? 1.0f : 0.0f);
}

void edit_gauge_neon_activation_speed(AppState& state, ElementId id) {
    OverlayElement* e = gauge_element(state, id, OverlayType::SpeedGauge);
    if (!e || !on_angular_side_gauge(*e)) return;
    const auto config = gauge_config_for(*e);
    state.editor.neon_speed_editor.open = true;
    state.editor.neon_speed_editor.element = id;
    state.editor.neon_speed_editor.text.clear();
    if (valid_threshold(config.continuous_neon_threshold_mps))
        state.editor.neon_speed_editor.text =
            compositor::drawing::speed_unit_label(e->style.speed_unit.value_or(SpeedUnit::Auto),
                                                  *config.continuous_neon_threshold_mps, playhead_altitude(state),
                                                  imperial_units(state), false)
                .first;
}

namespace {

std::optional<double> parse_number(std::string_view text) {
    double v = 0;
    const auto* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    if (text.empty() || r.ec != std::errc{} || r.ptr != end) return std::nullopt;
    return v;
}

}  // namespace

void set_gauge_neon_activation_speed(AppState& state) {
    auto& editor = state.editor.neon_speed_editor;
    if (!editor.open || !editor.element) return;
    const ElementId id = *editor.element;
    OverlayElement* e = gauge_element(state, id, OverlayType::SpeedGauge);
    if (e && on_angular_side_gauge(*e)) {
        const auto value = parse_number(editor.text);
        if (!value) return;
        const double mps = unit_to_mps(e->style.speed_unit.value_or(SpeedUnit::Auto), *value, imperial_units(state),
                                       compositor::drawing::speed_of_sound(playhead_altitude(state)));
        if (!std::isfinite(mps) || mps <= 0) return;
        auto config = gauge_config_for(*e);
        config.continuous_neon_threshold_mps = mps;
        apply_gauge_config(state, id, config, "Set Gauge Neon Activation Speed");
    }
    close_editor(editor);
}

void toggle_gauge_power_surge(AppState& state, bool on, ElementId id) {
    OverlayElement* e = gauge_element(state, id, OverlayType::Power);
    if (!e || !on_angular_side_gauge(*e)) return;
    auto config = gauge_config_for(*e);
    const auto stored_on = config.power_surge_enabled;
    const auto& t = config.power_surge_threshold_watts;
    const bool valid = t && std::isfinite(*t) && *t > 0;
    const bool act = !stored_on ? true : (!*stored_on || !t) ? on : on != valid;
    if (!act) return;
    if (on && !valid) {
        const auto ftp = state.document.overlay.ftp;
        const double max = e->style.power_gauge_max.value_or(state.document.overlay.styles.max_power_display);
        config.power_surge_threshold_watts = ftp && *ftp != 0 ? static_cast<float>(*ftp) : static_cast<float>(0.5 * max);
    }
    const bool was = stored_on.value_or(false);
    config.power_surge_enabled = on;
    apply_gauge_config(state, id, config, "Toggle Gauge Power Surge");
    state.editor.ui_animations.ease_element_to("angular_side_gauge.power_surge", item_id(id), on ? 1.0f : 0.0f,
                                               was ? 1.0f : 0.0f);
}

void edit_gauge_power_surge_threshold(AppState& state, ElementId id) {
    OverlayElement* e = gauge_element(state, id, OverlayType::Power);
    if (!e || !on_angular_side_gauge(*e)) return;
    const auto t = gauge_config_for(*e).power_surge_threshold_watts;
    state.editor.power_surge_editor.open = true;
    state.editor.power_surge_editor.element = id;
    state.editor.power_surge_editor.text = t && std::isfinite(*t) && *t > 0 ? fmt::format("{:.0f}", std::round(*t)) : "";
}

void set_gauge_power_surge_threshold(AppState& state) {
    auto& editor = state.editor.power_surge_editor;
    if (!editor.open || !editor.element) return;
    const ElementId id = *editor.element;
    OverlayElement* e = gauge_element(state, id, OverlayType::Power);
    if (e && on_angular_side_gauge(*e)) {
        const auto value = parse_number(editor.text);
        if (!value || !std::isfinite(*value) || *value <= 0 || *value > 3.4e38) return;
        auto config = gauge_config_for(*e);
        config.power_surge_threshold_watts = static_cast<float>(*value);
        apply_gauge_config(state, id, config, "Set Gauge Power Surge Threshold");
    }
    close_editor(editor);
}

}  // namespace corvanta::app::handlers::ui::styles
