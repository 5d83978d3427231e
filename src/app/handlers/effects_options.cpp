// The 3D Digital and Retro Pixel effect settings of one overlay, its 3D Digital splits panel and
// the speed graph's line. Each stores the setting's stored form (the look's default as no value)
// and does nothing when that form is already stored.
#include "app/handlers/style_edit.h"
#include "app/handlers/styles.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

namespace st = compositor::style;
template <class T>
using Own = std::optional<T> st::InstanceStyle::*;

// Stores `value` on the element unless it is stored already. True when it changed.
template <class T>
bool store_own(AppState& state, const ElementId& id, Own<T> field, std::optional<T> value, std::string_view label) {
    OverlayElement* e = element_mut(state, id);
    if (!e || e->style.*field == value) return false;
    record(state, label);
    element_mut(state, id)->style.*field = std::move(value);
    stored(state);
    return true;
}

// An effect switch: on is stored as true, off as no value.
void effect_switch(AppState& state, const ElementId& id, bool on, Own<bool> field, std::string_view label,
                   std::string_view key) {
    const OverlayElement* e = element_mut(state, id);
    if (!e) return;
    const bool was = (e->style.*field).value_or(false);
    if (store_own(state, id, field, on ? std::optional<bool>(true) : std::nullopt, label))
        state.editor.ui_animations.ease_to(key, on ? 1.0f : 0.0f, was ? 1.0f : 0.0f);
}

void effect_number(AppState& state, const ElementId& id, std::optional<std::uint32_t> value, Own<std::uint32_t> field,
                   std::string_view label, std::string& text) {
    if (store_own(state, id, field, value, label)) text = value ? std::to_string(*value) : std::string();
}

// A colour value as text; none refuses a colour that is not a number.
std::optional<std::optional<std::string>> colour_form(const std::optional<Color>& color) {
    if (!color) return std::optional<std::string>{};
    auto hex = hex_text(*color);
    if (!hex) return std::nullopt;
    return std::optional<std::string>{std::move(hex)};
}

constexpr Own<std::string> kDigitalColors[] = {
    &st::InstanceStyle::voxel_luxe_number_color, &st::InstanceStyle::voxel_luxe_label_color,
    &st::InstanceStyle::voxel_luxe_side_color, &st::InstanceStyle::voxel_luxe_rim_color,
    &st::InstanceStyle::voxel_luxe_elevation_label_color};
constexpr std::string_view kDigitalLabels[] = {"Change 3D Digital Number Color", "Change 3D Digital Label Color",
                                               "Change 3D Digital Side Color", "Change 3D Digital Rim Color",
                                               "Change Elevation Label Color"};
constexpr Own<std::string> kSplitsColors[] = {
    &st::InstanceStyle::three_digital_splits_panel_color, &st::InstanceStyle::three_digital_splits_title_color,
    &st::InstanceStyle::three_digital_splits_row_label_color, &st::InstanceStyle::three_digital_splits_row_time_color,
    &st::InstanceStyle::three_digital_splits_divider_color, &st::InstanceStyle::three_digital_splits_active_row_color};
constexpr std::string_view kSplitsLabels[] = {
    "Change 3D Digital Splits Panel Color",   "Change 3D Digital Splits Title Color", "Change 3D Digital Splits Row Color",
    "Change 3D Digital Splits Time Color", "Change 3D Digital Splits Divider Color", "Change 3D Digital Splits Active Color"};

}  // namespace

// `balanced` is the amount the 3D Digital look reads for no value: it is stored as none, so a
// picked amount reads back as picked.
void change_three_d_digital_reflection(AppState& state, ElementId id, std::uint8_t choice) {
    std::optional<st::VoxelLuxeAmount> value;
    if (choice <= static_cast<std::uint8_t>(st::VoxelLuxeAmount::Strong) &&
        static_cast<st::VoxelLuxeAmount>(choice) != st::VoxelLuxeAmount::Balanced)
        value = static_cast<st::VoxelLuxeAmount>(choice);
    store_own(state, id, &st::InstanceStyle::voxel_luxe_reflection, value, "Change 3D Digital Reflection");
}

void change_three_d_digital_color(AppState& state, ElementId id, std::uint8_t target, std::optional<Color> color) {
    const auto text = colour_form(color);
    if (!text || target >= std::size(kDigitalColors)) return;
    store_own(state, id, kDigitalColors[target], *text, kDigitalLabels[target]);
}

void change_three_d_digital_splits_color(AppState& state, ElementId id, std::uint8_t target, std::optional<Color> color) {
    const auto text = colour_form(color);
    if (!text || target >= std::size(kSplitsColors)) return;
    store_own(state, id, kSplitsColors[target], *text, kSplitsLabels[target]);
}

// Choice 0 hides the panel (stored as false); shown or no choice is no value.
void change_three_d_digital_splits_panel(AppState& state, ElementId id, std::uint8_t choice) {
    store_own(state, id, &st::InstanceStyle::three_digital_splits_show_panel,
              choice == 0 ? std::optional<bool>(false) : std::nullopt, "Change 3D Digital Splits Panel");
}

void toggle_three_d_digital_energy_flame(AppState& state, bool on, ElementId id) {
    effect_switch(state, id, on, &st::InstanceStyle::voxel_luxe_flame_enabled, "Toggle 3D Digital Energy Flame",
                  "voxel_luxe.flame");
}

void change_three_d_digital_flame_peak(AppState& state, std::optional<std::uint32_t> value, ElementId id) {
    effect_number(state, id, value, &st::InstanceStyle::voxel_luxe_flame_peak_value, "Change 3D Digital Flame Peak",
                  state.editor.style_edit.flame_peak_text);
}

void change_three_d_digital_flame_color(AppState& state, std::optional<std::string> color, ElementId id) {
    store_own(state, id, &st::InstanceStyle::voxel_luxe_flame_color, std::move(color), "Change 3D Digital Flame Color");
}

void toggle_three_d_digital_wind_streaks(AppState& state, bool on, ElementId id) {
    effect_switch(state, id, on, &st::InstanceStyle::voxel_luxe_wind_enabled, "Toggle 3D Digital Wind Streaks",
                  "voxel_luxe.wind");
}

void change_three_d_digital_wind_peak(AppState& state, std::optional<std::uint32_t> value, ElementId id) {
    effect_number(state, id, value, &st::InstanceStyle::voxel_luxe_wind_peak_value, "Change 3D Digital Wind Peak",
                  state.editor.style_edit.wind_peak_text);
}

void change_three_d_digital_wind_color(AppState& state, std::optional<std::string> color, ElementId id) {
    store_own(state, id, &st::InstanceStyle::voxel_luxe_wind_color, std::move(color), "Change 3D Digital Wind Color");
}

void toggle_retro_pixel_shooting_stars(AppState& state, bool on, ElementId id) {
    effect_switch(state, id, on, &st::InstanceStyle::voxel_luxe_stars_enabled, "Toggle Retro Pixel Shooting Stars",
                  "voxel_luxe.stars");
}

void change_retro_pixel_stars_minimum(AppState& state, std::optional<std::uint32_t> value, ElementId id) {
    effect_number(state, id, value, &st::InstanceStyle::voxel_luxe_stars_min_value, "Change Retro Pixel Stars Minimum",
                  state.editor.style_edit.stars_min_text);
}

void change_retro_pixel_stars_peak(AppState& state, std::optional<std::uint32_t> value, ElementId id) {
    effect_number(state, id, value, &st::InstanceStyle::voxel_luxe_stars_peak_value, "Change Retro Pixel Stars Peak",
                  state.editor.style_edit.stars_peak_text);
}

void change_retro_pixel_stars_color(AppState& state, std::optional<std::string> color, ElementId id) {
    store_own(state, id, &st::InstanceStyle::voxel_luxe_stars_color, std::move(color), "Change Retro Pixel Stars Color");
}

void change_retro_pixel_animations(AppState& state, ElementId id, std::uint8_t choice) {
    if (choice > static_cast<std::uint8_t>(st::PixelAnimationAmount::Arcade)) return;
    const auto amount = static_cast<st::PixelAnimationAmount>(choice);
    store_own(state, id, &st::InstanceStyle::voxel_luxe_pixel_animations,
              amount == st::PixelAnimationAmount::Off ? std::nullopt : std::optional(amount), "Change Retro Pixel Animations");
}

void toggle_retro_pixel_fire(AppState& state, bool on, ElementId id) {
    effect_switch(state, id, on, &st::InstanceStyle::voxel_luxe_pixel_fire_enabled, "Toggle Retro Pixel Fire",
                  "voxel_luxe.pixel_fire");
}

void change_retro_pixel_fire_minimum(AppState& state, std::optional<std::uint32_t> value, ElementId id) {
    effect_number(state, id, value, &st::InstanceStyle::voxel_luxe_pixel_fire_min_value, "Change Retro Pixel Fire Minimum",
                  state.editor.style_edit.pixel_fire_min_text);
}

void change_retro_pixel_fire_peak(AppState& state, std::optional<std::uint32_t> value, ElementId id) {
    effect_number(state, id, value, &st::InstanceStyle::voxel_luxe_pixel_fire_peak_value, "Change Retro Pixel Fire Peak",
                  state.editor.style_edit.pixel_fire_peak_text);
}

void change_retro_pixel_fire_color(AppState& state, std::optional<std::string> color, ElementId id) {
    store_own(state, id, &st::InstanceStyle::voxel_luxe_pixel_fire_color, std::move(color), "Change Retro Pixel Fire Color");
}

void change_retro_pixel_font(AppState& state, ElementId id, std::uint8_t choice) {
    if (choice > static_cast<std::uint8_t>(st::PixelFontChoice::Upheaval)) return;
    const auto font = static_cast<st::PixelFontChoice>(choice);
    store_own(state, id, &st::InstanceStyle::voxel_luxe_pixel_font,
              font == st::PixelFontChoice::Upheaval ? std::nullopt : std::optional(font), "Change Retro Pixel Font");
}

void change_retro_pixel_inner_fill(AppState& state, std::optional<std::string> color, ElementId id) {
    store_own(state, id, &st::InstanceStyle::voxel_luxe_inner_color, std::move(color), "Change Retro Pixel Inner Fill");
}

// Off is stored as false, on as no value.
void toggle_segment_panel_animations(AppState& state, bool on, ElementId id) {
    store_own(state, id, &st::InstanceStyle::segment_panel_animations, on ? std::nullopt : std::optional<bool>(false),
              "Toggle Segment Panel Animations");
}

// Target 1 is the dot, 0 the line.
void change_speed_graph_color(AppState& state, std::optional<std::string> color, ElementId id, std::uint8_t target) {
    if (target > 1) return;
    store_own(state, id, target == 1 ? &st::InstanceStyle::speed_graph_dot_color : &st::InstanceStyle::speed_graph_line_color,
              std::move(color), target == 1 ? "Change Speed Graph Dot Color" : "Change Speed Graph Line Color");
}

void change_speed_graph_line_thickness(AppState& state, ElementId id, std::uint8_t choice) {
    if (choice > static_cast<std::uint8_t>(st::MiniMapRouteWidth::XThick)) return;
    const auto width = static_cast<st::MiniMapRouteWidth>(choice);
    if (store_own(state, id, &st::InstanceStyle::speed_graph_line_width,
                  width == st::MiniMapRouteWidth::Medium ? std::nullopt : std::optional(width),
                  "Change Speed Graph Line Thickness"))
        pop(state, "speed_graph.line_width");
}

}  // namespace corvanta::app::handlers::ui::styles
