#pragma once
// The editor's palette and every button style of the views, plus the few container, field and
// pick-list looks the builders share. Each style is a function of (theme, status); the theme is
// ignored, every colour is written here.
#include "ui/style.h"

namespace corvanta::app::views::button_style {

using ui::Color;

inline constexpr Color ACCENT{1.0f, 0.42f, 0.21f, 1.0f};
inline constexpr Color ACCENT_HOVER{1.0f, 0.52f, 0.35f, 1.0f};
inline constexpr Color ACCENT_PRESSED{0.85f, 0.35f, 0.18f, 1.0f};
inline constexpr Color TEXT{0.95f, 0.95f, 0.96f, 1.0f};
inline constexpr Color TEXT_MUTED{0.65f, 0.65f, 0.68f, 1.0f};
inline constexpr Color TEXT_DISABLED{0.45f, 0.45f, 0.48f, 1.0f};
inline constexpr Color SURFACE_HOVER{0.18f, 0.18f, 0.2f, 1.0f};
inline constexpr Color SURFACE{0.14f, 0.14f, 0.16f, 1.0f};
inline constexpr Color SURFACE_CARD{0.11f, 0.11f, 0.12f, 1.0f};
inline constexpr Color BORDER{0.28f, 0.28f, 0.31f, 1.0f};
inline constexpr Color BORDER_HOVER{0.4f, 0.4f, 0.44f, 1.0f};
inline constexpr Color BORDER_SUBTLE{0.2f, 0.2f, 0.22f, 1.0f};
// Input fields and the left rail.
inline constexpr Color FIELD{0.08f, 0.08f, 0.09f, 1.0f};
inline constexpr Color DANGER{0.95f, 0.35f, 0.4f, 1.0f};
inline constexpr Color AMBER{0.95f, 0.75f, 0.25f, 1.0f};
inline constexpr Color GREEN{0.3f, 0.78f, 0.55f, 1.0f};
inline constexpr Color WHITE{1, 1, 1, 1};

constexpr Color white(float alpha) { return {1, 1, 1, alpha}; }
constexpr Color accent(float alpha) { return ACCENT.with_alpha(alpha); }

using ui::ButtonStyle;
using ui::Status;
using ui::Theme;

// ---- fixed styles -------------------------------------------------------------------------
ButtonStyle primary(const Theme&, Status);
ButtonStyle primary_compact(const Theme&, Status);
ButtonStyle secondary(const Theme&, Status);
ButtonStyle inactive(const Theme&, Status);
ButtonStyle ghost(const Theme&, Status);
ButtonStyle ghost_selected(const Theme&, Status);
ButtonStyle icon(const Theme&, Status);
ButtonStyle accent_text(const Theme&, Status);
ButtonStyle nav(const Theme&, Status);
ButtonStyle nav_selected(const Theme&, Status);
ButtonStyle accent_outline(const Theme&, Status);
ButtonStyle menu_item(const Theme&, Status);
ButtonStyle hover_fill(const Theme&, Status);
ButtonStyle value_text(const Theme&, Status);
ButtonStyle subtle(const Theme&, Status);
ButtonStyle segment(const Theme&, Status);
ButtonStyle toggle_row(const Theme&, Status);
ButtonStyle plain_text(const Theme&, Status);
ButtonStyle plain(const Theme&, Status);
ButtonStyle bare(const Theme&, Status);
ButtonStyle invisible(const Theme&, Status);
ButtonStyle edit_link(const Theme&, Status);
ButtonStyle choice(const Theme&, Status);
ButtonStyle card(const Theme&, Status);
ButtonStyle card_small(const Theme&, Status);
ButtonStyle danger(const Theme&, Status);

// ---- styles built per button from a value --------------------------------------------------
ui::ButtonStyleFn outlined_card(Color border);
// A button filled with `colour` under white text, the same in every state.
ui::ButtonStyleFn filled(Color colour);
// Text in `colour` on no background, the same in every state.
ui::ButtonStyleFn colored_text(Color colour);
ui::ButtonStyleFn selectable_chip(bool selected);
ui::ButtonStyleFn selectable_row(bool selected);
ui::ButtonStyleFn selectable_swatch(bool selected);
// A style picker tile with selection weight w (0..1).
ui::ButtonStyleFn option_tile(float w);
ButtonStyle option_tile_at(float w, Status status);
// The navigation rows of the left sidebar ("Edit layout", "Presets", "Add Overlay").
ui::ButtonStyleFn nav_row(bool selected);

// ---- containers and fields -------------------------------------------------------------------
ui::ContainerStyle tooltip_box();
ui::ContainerStyle inspector_card();
ui::ContainerStyle rule_box();
ui::ContainerStyle sidebar_panel();
ui::ContainerStyle dialog_panel();
ui::ContainerStyle popup_menu();
// The text field of forms and the Shot name (focused: accent border).
ui::TextInputStyle text_field(const Theme&, ui::InputStatus);
// A field without chrome inside a framed box: value white while focused, label grey otherwise.
ui::TextInputStyle bare_text_field(const Theme&, ui::InputStatus);
// Drop-down field and its menu.
ui::PickListStyle pick_list(const Theme&, ui::PickListStatus);

}  // namespace corvanta::app::views::button_style
