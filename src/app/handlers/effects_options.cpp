// The 3D Digital and Retro Pixel effect settings of one overlay, its 3D Digital splits panel and
// the speed graph's line. Each stores the setting's stored form (the look's default as no value)
// and does nothing when that form is already stored.
#include "app/handlers/style_edit.h"
#include "app/handlers/style_row_forms.h"
#include "app/handlers/styles.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

namespace st = compositor::style;
template <class T>
using Own = std::optional<T> st::InstanceStyle::*;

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
    &st::InstanceStyle::three_digital_splits_panel_color,     &st::InstanceStyle::three_digital_splits_title_color,
    &st::InstanceStyle::three_digital_splits_row_label_color, &st::InstanceStyle::three_digital_splits_row_time_color,
    &st::InstanceStyle::three_digital_splits_divider_color,   &st::InstanceStyle::three_digital_splits_active_row_color};
constexpr std::string_view kSplitsLabels[] = {"Change 3D Digital Splits Panel Color",   "Change 3D Digital Splits Title Color",
                                              "Change 3D Digital Splits Row Color",     "Change 3D Digital Splits Time Color",
                                              "Change 3D Digital Splits Divider Color", "Change 3D Digital Splits Active Color"};

}  // namespace

// A switch that is on by default: off is stored as false, on as no value.
void default_on_switch(AppState& state, const ElementId& id, bool on, Own<bool> field, std::string_view label) {
    store_own(state, id, field, on ? std::nullopt : std::optional<bool>(false), label);
}

// An effect switch: on is stored as true, off as no value.
void effect_switch(AppState& state, const ElementId& id, bool on, Own<bool> field, std::string_view label, std::string_view key) {
    const OverlayElement* e = element_mut(state, id);
    if (!e) return;
    const bool was = (e->style.*field).value_or(false);
    if (store_own(state, id, field, on ? std::optional<bool>(true) : std::nullopt, label))
        state.editor.ui_animations.ease_to(key, on ? 1.0f : 0.0f, was ? 1.0f : 0.0f);
}

// `balanced` is the amount the 3D Digital look reads for no value: it is stored as none, so a
// picked amount reads back as picked.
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

// Off is stored as false, on as no value.
// Target 1 is the dot, 0 the line.
void change_speed_graph_color(AppState& state, std::optional<std::string> color, ElementId id, std::uint8_t target) {
    if (target > 1) return;
    store_own(state, id, target == 1 ? &st::InstanceStyle::speed_graph_dot_color : &st::InstanceStyle::speed_graph_line_color,
              std::move(color), target == 1 ? "Change Speed Graph Dot Color" : "Change Speed Graph Line Color");
}

}  // namespace corvanta::app::handlers::ui::styles
