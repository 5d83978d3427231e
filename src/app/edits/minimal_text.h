#pragma once
// The edits of the minimal-text theme: its theme-wide overrides (`part` 0 the number, 1 the label,
// 2 the unit; fonts and weights know no unit), the overrides of one overlay kind (the selected
// overlay's own when it is of the kind, else the kind's entry of the theme) and the minimal
// elevation graph. An override equal to what it would inherit is stored as none; a part out of
// range, or a colour or width that is not a number, changes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

using compositor::layout::OverlayType;

// "#RRGGBB" of the stored text when it is a colour, else of `fallback`, else white.
[[nodiscard]] std::string minimal_colour_text(const std::optional<std::string>& text, std::string_view fallback);

// ---- theme-wide ---------------------------------------------------------------------------------
void change_minimal_preset(DocumentEdit& edit, std::string preset);
void change_minimal_font(DocumentEdit& edit, std::string family, std::uint8_t part);
void change_minimal_font_weight(DocumentEdit& edit, std::uint16_t weight, std::uint8_t part);
void reset_minimal_font(DocumentEdit& edit, std::uint8_t part);
void toggle_minimal_global_label(DocumentEdit& edit);
void change_minimal_global_text_color(DocumentEdit& edit, std::optional<Color> color, std::uint8_t part);
void toggle_minimal_global_bold(DocumentEdit& edit, std::uint8_t part);
void toggle_minimal_global_italic(DocumentEdit& edit, std::uint8_t part);
void change_minimal_global_unit_font(DocumentEdit& edit, UnitFontRole role);
void toggle_minimal_global_outline(DocumentEdit& edit);
void change_minimal_global_outline_color(DocumentEdit& edit, std::optional<Color> color);
void change_minimal_global_outline_width(DocumentEdit& edit, float width);
void reset_minimal_global_overrides(DocumentEdit& edit);

// ---- one overlay kind ---------------------------------------------------------------------------
void change_minimal_overlay_font(DocumentEdit& edit, std::string family, std::uint8_t part, OverlayType kind);
void change_minimal_overlay_font_weight(DocumentEdit& edit, std::uint16_t weight, OverlayType kind, std::uint8_t part);
void reset_minimal_overlay_font(DocumentEdit& edit, std::uint8_t part, OverlayType kind);
// The label shows by default in the race broadcast look, hidden in the others.
void toggle_minimal_overlay_label(DocumentEdit& edit, OverlayType kind, bool race_broadcast);
void change_minimal_text_color(DocumentEdit& edit, std::optional<Color> color, std::uint8_t part, OverlayType kind);
void toggle_minimal_bold(DocumentEdit& edit, std::uint8_t part, OverlayType kind);
void toggle_minimal_italic(DocumentEdit& edit, std::uint8_t part, OverlayType kind);
void change_minimal_unit_font(DocumentEdit& edit, UnitFontRole role, OverlayType kind);
void toggle_minimal_outline(DocumentEdit& edit, OverlayType kind);
void change_minimal_outline_color(DocumentEdit& edit, std::optional<Color> color, OverlayType kind);
void change_minimal_outline_width(DocumentEdit& edit, float width, OverlayType kind);
void reset_minimal_overlay(DocumentEdit& edit, OverlayType kind);

// ---- minimal elevation graph --------------------------------------------------------------------
void change_minimal_elevation_graph_color(DocumentEdit& edit, std::optional<Color> color);
void toggle_minimal_elevation_graph_outline(DocumentEdit& edit);
void change_minimal_elevation_graph_outline_color(DocumentEdit& edit, std::optional<Color> color);
void change_minimal_elevation_graph_outline_width(DocumentEdit& edit, float width);
void reset_minimal_elevation_graph(DocumentEdit& edit);

}  // namespace corvanta::app::edits
