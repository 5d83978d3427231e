/*
 * Writes colour and palette edits at three levels: layout-wide styles, maps keyed by overlay kind,
 * and a single element's own style through store_own. Where a colour comes in, it is turned into
 * text by hex_text first, so a refused colour returns before edit.record and leaves neither an
 * undo step nor a change. The layout-wide and per-kind edits call edit.record themselves before
 * they write, while the per-element ones hand their label to store_own.
 */
#include "app/edits/style_colors.h"

#include "compositor/canvas/settings_edits.h"
#include "compositor/palettes/palette_table.h"

namespace corvanta::app::edits {

namespace {

using compositor::style::InstanceStyle;

// The layout-wide accent's two forms: the colour the overlays draw and, once picked, the user's own.
template <class Set, class SetOverride>
std::optional<std::string> store_layout_accent(DocumentEdit& edit, const Color& color, bool picked, std::string_view label,
                                               Set set, SetOverride set_override) {
    auto hex = hex_text(color);
    if (!hex) return std::nullopt;  // a colour that is not a number is never stored
    edit.record(label);
    if (picked)
        set_override(edit.document.overlay.styles, drawing_colour(color));
    else
        set(edit.document.overlay.styles, drawing_colour(color));
    // The setters above were given drawing_colour(color); this text served as the number check and
    // is the caller's answer.
    return hex;
}

}  // namespace

std::optional<std::optional<std::string>> optional_hex(const std::optional<Color>& color) {
    // The typed empty string option fills the outer optional, meaning "accepted, no colour".
    // Returning nullopt here would read as a refusal, and callers could no longer clear a colour.
    if (!color) return std::optional<std::string>{};
    auto hex = hex_text(*color);
    if (!hex) return std::nullopt;  // refused
    return std::optional<std::string>{std::move(hex)};
}

std::optional<std::string> store_accent(DocumentEdit& edit, const Color& color, bool picked) {
    return store_layout_accent(edit, color, picked, "Change Accent Color", compositor::overlay::set_accent_color,
                               compositor::overlay::set_accent_color_override);
}

std::optional<std::string> store_gradient_accent(DocumentEdit& edit, const Color& color, bool picked) {
    return store_layout_accent(edit, color, picked, "Change Gradient Accent Color",
                               compositor::overlay::set_gradient_accent_color,
                               compositor::overlay::set_gradient_accent_color_override);
}

void set_overlay_gradient_accent(DocumentEdit& edit, OverlayType kind, Color color) {
    auto hex = hex_text(color);
    if (!hex) return;
    edit.record("Set Overlay Gradient Accent");
    // Replaces an accent the kind already has; other kinds keep theirs.
    edit.document.overlay.styles.overlay_gradient_accent_overrides.insert_or_assign(kind, std::move(*hex));
}

void reset_overlay_gradient_accent(DocumentEdit& edit, OverlayType kind) {
    edit.record("Reset Overlay Gradient Accent");
    // Erasing a kind without an entry changes nothing, yet the undo step above has been recorded
    // by then.
    edit.document.overlay.styles.overlay_gradient_accent_overrides.erase(kind);
}

void reset_all_gradient_accent_overrides(DocumentEdit& edit) {
    edit.record("Reset All Gradient Accent Overrides");
    edit.document.overlay.styles.overlay_gradient_accent_overrides.clear();
}

void overlay_gradient_accent_picked(DocumentEdit& edit, std::optional<Color> color, OverlayType kind) {
    if (color) set_overlay_gradient_accent(edit, kind, *color);
}

void set_overlay_cyberpunk_palette(DocumentEdit& edit, std::string palette, OverlayType kind) {
    edit.record("Set Overlay Cyberpunk Palette");
    compositor::overlay::set_cyberpunk_palette_override(edit.document.overlay.styles, kind, std::move(palette));
}

void reset_overlay_cyberpunk_palette(DocumentEdit& edit, OverlayType kind) {
    edit.record("Reset Overlay Cyberpunk Palette");
    edit.document.overlay.styles.cyberpunk_palette_overrides.erase(kind);
}

void change_accent_color(DocumentEdit& edit, ElementId id, std::optional<Color> color) {
    auto text = optional_hex(color);
    // Only a refused colour stops here. A call with no colour goes on with an empty inner value,
    // which takes the element's own accent away.
    if (!text) return;
    store_own(edit, id, &InstanceStyle::accent_color, std::move(*text), "Change Accent Color");
}

void change_gradient_accent(DocumentEdit& edit, ElementId id, std::optional<Color> color) {
    auto text = optional_hex(color);
    if (!text) return;
    store_own(edit, id, &InstanceStyle::gradient_accent_color, std::move(*text), "Change Gradient Accent");
}

void change_cyberpunk_palette(DocumentEdit& edit, ElementId id, std::optional<std::string> palette) {
    // An unknown name becomes none before the store, so it clears the element's own palette,
    // whereas a bad colour in the functions above leaves the old value in place.
    if (palette && (palette->empty() || !compositor::drawing::is_known_palette(*palette))) palette.reset();
    store_own(edit, id, &InstanceStyle::cyberpunk_palette, std::move(palette), "Change Cyberpunk Palette");
}

void toggle_sync_styles(DocumentEdit& edit) {
    edit.record("Toggle Sync Styles");
    // The new state is the opposite of the stored flag. The setter also receives the overlay and
    // the segment theme, so writing the flag directly would bypass its handling of them.
    compositor::overlay::set_sync_styles(edit.document.overlay, &edit.document.segment_theme,
                                         !edit.document.overlay.styles.sync_metric_styles);
}

}  // namespace corvanta::app::edits
