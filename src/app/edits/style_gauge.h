#pragma once
// The angular side gauge of a speed gauge or power element: its configuration and the edits of its
// rows (side, variant, fill, colours, the two sliders' values, reactive effects, continuous neon
// and power surge), the per-kind style of a selected overlay, and the gauge's speeds in metres per
// second.
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/edits/element_edits.h"
#include "compositor/style_records/angular_side_gauge.h"

namespace corvanta::app::edits {

using compositor::style::AngularSideGaugeConfig;

// ---- the configuration ------------------------------------------------------------------------
// The element when it is a speed gauge or power element; with `kind`, only that one.
[[nodiscard]] OverlayElement* gauge_element(Document& document, const ElementId& id,
                                            std::optional<OverlayType> kind = std::nullopt);
// The configuration a gauge of the kind has without one of its own.
[[nodiscard]] AngularSideGaugeConfig gauge_kind_default(OverlayType kind);
// The element's stored configuration, else its kind's default.
[[nodiscard]] AngularSideGaugeConfig gauge_config_for(const OverlayElement& element);
[[nodiscard]] bool on_angular_side_gauge(const OverlayElement& element);
// Stores `config` on a speed gauge or power element (nothing as the kind default); records
// `label` first when given. Nothing happens when the stored value would not change.
void apply_gauge_config(DocumentEdit& edit, const ElementId& id, const AngularSideGaugeConfig& config,
                        std::optional<std::string_view> label);

// What the selected overlay did with a per-kind "Change Style".
enum class SelectedStyle : std::uint8_t {
    NotOfKind,  // no selection of the kind: the layout-wide value takes the change
    Kept,       // the selection already had the style
    Changed,    // the selection took the style (and left its angular side gauge, if it had one)
};
[[nodiscard]] SelectedStyle change_selected_style(DocumentEdit& edit, OverlayType kind, MetricStyle style, MetricStyle global,
                                                  std::string_view key);

// ---- speeds -----------------------------------------------------------------------------------
// The gauge's top speed in m/s: the given one, else the default of the unit, units and sport.
[[nodiscard]] std::optional<double> gauge_max_speed_mps(std::optional<double> top_mps, SpeedUnit unit, bool imperial,
                                                        std::optional<SportType> sport, std::optional<double> altitude_m);
// A value shown in `unit` back in m/s; `sound` is the speed of sound Mach is measured against.
[[nodiscard]] double unit_to_mps(SpeedUnit unit, double value, bool imperial, double sound);
// The layout's units are imperial: what the editor draws and converts with, which View > Toggle
// Units flips without touching the preference.
[[nodiscard]] bool imperial_units(const Document& document);

// ---- rows -------------------------------------------------------------------------------------
// Flips one optional switch of a `kind` element on the angular side gauge.
void toggle_gauge_switch(DocumentEdit& edit, OverlayType kind, const ElementId& id, bool on,
                         std::optional<bool> AngularSideGaugeConfig::*field, std::string_view label, std::string_view key);
void change_gauge_side(DocumentEdit& edit, ElementId id, std::uint8_t choice);
void change_gauge_variant(DocumentEdit& edit, ElementId id, std::uint8_t choice);
void change_gauge_fill(DocumentEdit& edit, ElementId id, std::uint8_t choice);
// `target` 0 is the fill's start colour, 1 its end colour.
void change_gauge_fill_color(DocumentEdit& edit, ElementId id, Color color, std::uint8_t target);
void change_gauge_gradient_direction(DocumentEdit& edit, ElementId id, std::uint8_t choice);
void reset_gauge_fill(DocumentEdit& edit, ElementId id);
// Switching neon on without a usable threshold starts it at three quarters of the top speed,
// which for Mach depends on the altitude at the playhead.
void toggle_gauge_continuous_neon(DocumentEdit& edit, bool on, ElementId id, std::optional<double> altitude_m);
// Switching the surge on without a usable threshold starts it at the FTP, else half the gauge.
void toggle_gauge_power_surge(DocumentEdit& edit, bool on, ElementId id);

// The configuration a slider's level gives the element; none when the element has no gauge or
// the level changes nothing.
[[nodiscard]] std::optional<AngularSideGaugeConfig> gauge_fill_opacity_config(Document& document, const ElementId& id,
                                                                              float level);
[[nodiscard]] std::optional<AngularSideGaugeConfig> gauge_effect_intensity_config(Document& document, const ElementId& id,
                                                                                  float level);

// The inline editors' values, as typed (none: not a number). False when the value is refused and
// the editor stays open; true when it was stored or the element no longer shows the gauge.
[[nodiscard]] bool store_gauge_neon_activation_speed(DocumentEdit& edit, const ElementId& id, std::optional<double> typed,
                                                     std::optional<double> altitude_m);
[[nodiscard]] bool store_gauge_power_surge_threshold(DocumentEdit& edit, const ElementId& id, std::optional<double> typed);

}  // namespace corvanta::app::edits
