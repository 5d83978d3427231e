#pragma once
// Accent and gradient accent colours (layout-wide, per kind and per element), cyberpunk palettes
// and the metric style sync.
#include <optional>
#include <string>

#include "app/edits/element_edits.h"

namespace corvanta::app::edits {

// A colour, or none, as the text stored for it; refused (none at all) for a colour that is not a
// number.
[[nodiscard]] std::optional<std::optional<std::string>> optional_hex(const std::optional<Color>& color);

// The layout-wide accent; `picked` (from the chooser) also makes it the user's own accent. Answers
// the "#RRGGBB" stored, none for a colour that is not a number (nothing is stored).
std::optional<std::string> store_accent(DocumentEdit& edit, const Color& color, bool picked);
std::optional<std::string> store_gradient_accent(DocumentEdit& edit, const Color& color, bool picked);

// ---- per kind ---------------------------------------------------------------------------------
void set_overlay_gradient_accent(DocumentEdit& edit, OverlayType kind, Color color);
void reset_overlay_gradient_accent(DocumentEdit& edit, OverlayType kind);
void reset_all_gradient_accent_overrides(DocumentEdit& edit);
// The chooser's answer: none (a cancel) changes nothing.
void overlay_gradient_accent_picked(DocumentEdit& edit, std::optional<Color> color, OverlayType kind);
void set_overlay_cyberpunk_palette(DocumentEdit& edit, std::string palette, OverlayType kind);
void reset_overlay_cyberpunk_palette(DocumentEdit& edit, OverlayType kind);

// ---- per element ------------------------------------------------------------------------------
void change_accent_color(DocumentEdit& edit, ElementId id, std::optional<Color> color);
void change_gradient_accent(DocumentEdit& edit, ElementId id, std::optional<Color> color);
// A palette that is empty or unknown is stored as none.
void change_cyberpunk_palette(DocumentEdit& edit, ElementId id, std::optional<std::string> palette);

void toggle_sync_styles(DocumentEdit& edit);

}  // namespace corvanta::app::edits
