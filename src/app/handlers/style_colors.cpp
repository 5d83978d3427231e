// Accent and gradient accent colours (layout-wide, per kind and per element), cyberpunk
// palettes and the metric style sync.
#include "app/handlers/colors.h"
#include "app/handlers/style_edit.h"
#include "app/handlers/styles.h"
#include "app/message/style_message.h"
#include "compositor/canvas/settings_edits.h"
#include "compositor/palettes/palette_table.h"

namespace corvanta::app::handlers::ui::colors {

namespace styles = handlers::ui::styles;

namespace {

std::string canvas_hex(const compositor::drawing::Rgba& c) {
    return compositor::overlay::canvas::styles_state::format_hex_color(c);
}

void store_accent(AppState& state, const Color& color, bool picked) {
    const auto hex = styles::hex_text(color);
    if (!hex) return;  // a colour that is not a number is never stored
    styles::record(state, "Change Accent Color");
    if (picked) {
        compositor::overlay::set_accent_color_override(state.document.overlay.styles, styles::drawing_colour(color));
        state.preferences.ui.custom_accent_color_hex = *hex;
    } else {
        compositor::overlay::set_accent_color(state.document.overlay.styles, styles::drawing_colour(color));
    }
    state.preferences.ui.accent_color_hex = *hex;
    styles::save_preferences(state);
}

void store_gradient_accent(AppState& state, const Color& color, bool picked) {
    const auto hex = styles::hex_text(color);
    if (!hex) return;
    styles::record(state, "Change Gradient Accent Color");
    if (picked) {
        compositor::overlay::set_gradient_accent_color_override(state.document.overlay.styles, styles::drawing_colour(color));
        state.preferences.ui.custom_gradient_accent_color_hex = *hex;
    } else {
        compositor::overlay::set_gradient_accent_color(state.document.overlay.styles, styles::drawing_colour(color));
    }
    state.preferences.ui.gradient_accent_color_hex = *hex;
    styles::save_preferences(state);
}

}  // namespace

void change_global_accent_color(AppState& state, Color color) { store_accent(state, color, false); }

Task choose_accent_color(AppState& state) {
    return styles::color_chooser_task(state, "Choose Accent Color", canvas_hex(state.overlay_canvas.accent_color),
                                      [](std::optional<Color> c) { return StyleMessage::AccentColorPicked{c}; });
}

void accent_color_picked(AppState& state, std::optional<Color> color) {
    if (color) store_accent(state, *color, true);
}

void change_global_gradient_accent_color(AppState& state, Color color) { store_gradient_accent(state, color, false); }

Task choose_gradient_accent_color(AppState& state) {
    return styles::color_chooser_task(state, "Choose Gradient Accent Color",
                                      canvas_hex(state.overlay_canvas.gradient_accent_color),
                                      [](std::optional<Color> c) { return StyleMessage::GradientAccentColorPicked{c}; });
}

void gradient_accent_color_picked(AppState& state, std::optional<Color> color) {
    if (color) store_gradient_accent(state, *color, true);
}

void set_overlay_gradient_accent(AppState& state, OverlayType kind, Color color) {
    if (!styles::is_finite(color)) return;
    styles::record(state, "Set Overlay Gradient Accent");
    state.document.overlay.styles.overlay_gradient_accent_overrides.insert_or_assign(kind,
                                                                                     canvas_hex(styles::drawing_colour(color)));
}

void reset_overlay_gradient_accent(AppState& state, OverlayType kind) {
    styles::record(state, "Reset Overlay Gradient Accent");
    state.document.overlay.styles.overlay_gradient_accent_overrides.erase(kind);
}

void reset_all_gradient_accent_overrides(AppState& state) {
    styles::record(state, "Reset All Gradient Accent Overrides");
    state.document.overlay.styles.overlay_gradient_accent_overrides.clear();
}

Task choose_overlay_accent_color(AppState& state, OverlayType kind) {
    const auto& canvas = state.overlay_canvas;
    const auto it = canvas.overlay_gradient_accent_overrides.find(kind);
    const auto initial = it != canvas.overlay_gradient_accent_overrides.end() ? it->second : canvas.gradient_accent_color;
    return styles::color_chooser_task(state, "Choose Overlay Accent Color", canvas_hex(initial), [kind](std::optional<Color> c) {
        return StyleMessage::OverlayGradientAccentPicked{c, kind};
    });
}

void overlay_gradient_accent_picked(AppState& state, std::optional<Color> color, OverlayType kind) {
    if (color) set_overlay_gradient_accent(state, kind, *color);
}

void set_overlay_cyberpunk_palette(AppState& state, std::string palette, OverlayType kind) {
    styles::record(state, "Set Overlay Cyberpunk Palette");
    compositor::overlay::set_cyberpunk_palette_override(state.document.overlay.styles, kind, std::move(palette));
}

void reset_overlay_cyberpunk_palette(AppState& state, OverlayType kind) {
    styles::record(state, "Reset Overlay Cyberpunk Palette");
    state.document.overlay.styles.cyberpunk_palette_overrides.erase(kind);
}

}  // namespace corvanta::app::handlers::ui::colors

namespace corvanta::app::handlers::ui::styles {

namespace {

// Stores an element's optional text setting; nothing when the element is gone or the text is the same.
template <class Field>
void store_element_text(AppState& state, const ElementId& id, std::optional<std::string> text, std::string_view label,
                        Field field) {
    OverlayElement* e = element_mut(state.document, id);
    if (!e || e->style.*field == text) return;
    record(state, label);
    e = element_mut(state.document, id);
    if (!e) return;
    e->style.*field = std::move(text);
}

std::optional<std::optional<std::string>> optional_hex(const std::optional<Color>& color) {
    if (!color) return std::optional<std::string>{};
    auto hex = hex_text(*color);
    if (!hex) return std::nullopt;  // refused
    return std::optional<std::string>{std::move(hex)};
}

}  // namespace

void change_accent_color(AppState& state, ElementId id, std::optional<Color> color) {
    auto text = optional_hex(color);
    if (!text) return;
    store_element_text(state, id, std::move(*text), "Change Accent Color", &compositor::style::InstanceStyle::accent_color);
}

void change_gradient_accent(AppState& state, ElementId id, std::optional<Color> color) {
    auto text = optional_hex(color);
    if (!text) return;
    store_element_text(state, id, std::move(*text), "Change Gradient Accent",
                       &compositor::style::InstanceStyle::gradient_accent_color);
}

void change_cyberpunk_palette(AppState& state, ElementId id, std::optional<std::string> palette) {
    if (palette && (palette->empty() || !compositor::drawing::is_known_palette(*palette))) palette.reset();
    store_element_text(state, id, std::move(palette), "Change Cyberpunk Palette",
                       &compositor::style::InstanceStyle::cyberpunk_palette);
}

void toggle_sync_styles(AppState& state) {
    record(state, "Toggle Sync Styles");
    compositor::overlay::set_sync_styles(state.document.overlay, &state.document.segment_theme,
                                         !state.document.overlay.styles.sync_metric_styles);
}

}  // namespace corvanta::app::handlers::ui::styles
