#pragma once
// Fonts of the overlays: the theme font and weight picker, the text-style sections (theme-wide
// and per kind) with their rows, and the typography section that picks between them.
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// The text part a text-style row edits: 0 number, 1 label, 2 unit.
enum class TextRole : std::uint8_t { Number = 0, Label = 1, Unit = 2 };
// Which level a text-style builder edits.
enum class TextLevel : std::uint8_t { Global, PerKind };

ui::Element font_weight_picker(const AppState& state);
ui::Element global_text_fonts_section(const AppState& state, std::string_view title);
ui::Element text_style_fonts_section(const AppState& state, OverlayType kind);
// "MINIMAL TEXT", "EDITORIAL TEXT" or "RACE BROADCAST TEXT" for the kind's current look.
[[nodiscard]] std::string_view text_style_title(const AppState& state, OverlayType kind);
ui::Element typography_section(const AppState& state, OverlayType kind);
// "3D DIGITAL" / "RETRO PIXEL" for a metric kind drawn in those looks; none otherwise.
std::optional<ui::Element> style_effects_section(const AppState& state, OverlayType kind);

// Rows of the text-style sections; `kind` is read only by the per-kind level.
ui::Element text_style_row(const AppState& state, TextLevel level, OverlayType kind, TextRole role, std::string_view caption);
ui::Element text_color_preset_list(const AppState& state, TextLevel level, OverlayType kind, std::optional<TextRole> role,
                                   std::string_view caption);
ui::Element font_family_picker(const AppState& state, TextLevel level, OverlayType kind, TextRole role, std::string_view caption);
ui::Element text_style_choice_button(std::string_view caption, bool selected, Message message);

}  // namespace corvanta::app::views::inspector
