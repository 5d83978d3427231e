/*
 * Merges a preset's layout and styles into the document as one undo step, and settles which theme
 * font the styles end up with. A preset without styles leaves the font as it was, while one whose
 * styles name no family clears it.
 */
#include "app/edits/layout_presets.h"

#include "compositor/canvas/settings_edits.h"

namespace corvanta::app::edits {

bool set_theme_font(compositor::style::OverlayStyles& styles, std::optional<std::string> family,
                    std::optional<std::uint16_t> weight, bool installed) {
    if (!family) {
        styles.custom_font_family.reset();
        styles.custom_font_weight.reset();
        return false;
    }
    styles.custom_font_family = std::move(family);
    if (installed) {
        styles.custom_font_weight = weight;
        return false;
    }
    styles.custom_font_weight.reset();
    return true;
}

bool apply_layout_preset(DocumentEdit& edit, const compositor::layout::LayoutPreset& preset, bool font_installed) {
    auto& overlay = edit.document.overlay;
    edit.record("Apply Preset");
    compositor::layout::overlay_layout::merge_preset_into_layout(overlay.layout, preset.layout);
    if (!preset.styles) return false;
    compositor::overlay::apply_styles(overlay.styles, *preset.styles);
    // Comes after apply_styles so that the installed check has the last word on family and weight.
    return set_theme_font(overlay.styles, preset.styles->custom_font_family, preset.styles->custom_font_weight, font_installed);
}

}  // namespace corvanta::app::edits
