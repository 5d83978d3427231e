// The layout-wide accent and gradient accent colours the user keeps in the preferences, and the
// accent choosers. The document's side of each is an edit (app/edits/style_colors.h).
#include "app/edits/style_colors.h"

#include "app/handlers/colors.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/style_edit.h"
#include "app/message/style_message.h"
#include "compositor/canvas/overlay_canvas.h"

namespace corvanta::app::handlers::ui::colors {

namespace styles = handlers::ui::styles;

namespace {

std::string canvas_hex(const compositor::drawing::Rgba& c) {
    return compositor::overlay::canvas::styles_state::format_hex_color(c);
}

// The preferences keep the accent the document stores; a picked one is also the user's own.
void store_accent(AppState& state, const Color& color, bool picked) {
    const auto hex = edit_document(state, [&](edits::DocumentEdit& edit) { return edits::store_accent(edit, color, picked); });
    if (!hex) return;
    if (picked) state.preferences.ui.custom_accent_color_hex = *hex;
    state.preferences.ui.accent_color_hex = *hex;
    styles::save_preferences(state.preferences);
}

void store_gradient_accent(AppState& state, const Color& color, bool picked) {
    const auto hex =
        edit_document(state, [&](edits::DocumentEdit& edit) { return edits::store_gradient_accent(edit, color, picked); });
    if (!hex) return;
    if (picked) state.preferences.ui.custom_gradient_accent_color_hex = *hex;
    state.preferences.ui.gradient_accent_color_hex = *hex;
    styles::save_preferences(state.preferences);
}

}  // namespace

// Whole state: the preferences keep the accent too.
void change_global_accent_color(AppState& state, Color color) { store_accent(state, color, false); }

// Whole state: pauses playback and opens the editor's chooser.
Task choose_accent_color(AppState& state) {
    return styles::color_chooser_task(state, "Choose Accent Color", canvas_hex(state.overlay_canvas.accent_color),
                                      [](std::optional<Color> c) { return StyleMessage::AccentColorPicked{c}; });
}

// Whole state: the preferences keep the accent too.
void accent_color_picked(AppState& state, std::optional<Color> color) {
    if (color) store_accent(state, *color, true);
}

// Whole state: the preferences keep the accent too.
void change_global_gradient_accent_color(AppState& state, Color color) { store_gradient_accent(state, color, false); }

// Whole state: pauses playback and opens the editor's chooser.
Task choose_gradient_accent_color(AppState& state) {
    return styles::color_chooser_task(state, "Choose Gradient Accent Color",
                                      canvas_hex(state.overlay_canvas.gradient_accent_color),
                                      [](std::optional<Color> c) { return StyleMessage::GradientAccentColorPicked{c}; });
}

// Whole state: the preferences keep the accent too.
void gradient_accent_color_picked(AppState& state, std::optional<Color> color) {
    if (color) store_gradient_accent(state, *color, true);
}

// Whole state: pauses playback and opens the editor's chooser.
Task choose_overlay_accent_color(AppState& state, OverlayType kind) {
    const auto& canvas = state.overlay_canvas;
    const auto it = canvas.overlay_gradient_accent_overrides.find(kind);
    const auto initial = it != canvas.overlay_gradient_accent_overrides.end() ? it->second : canvas.gradient_accent_color;
    return styles::color_chooser_task(state, "Choose Overlay Accent Color", canvas_hex(initial), [kind](std::optional<Color> c) {
        return StyleMessage::OverlayGradientAccentPicked{c, kind};
    });
}

}  // namespace corvanta::app::handlers::ui::colors
