#pragma once
// Text styling of the text-led looks (minimal, editorial, race broadcast, minimal elevation
// graph): five built-in palettes, overrides for every kind, per kind and per element, and the
// resolution of those four levels into one concrete style.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/geometry.h"
#include "compositor/layout/overlay_type.h"
#include "compositor/style/style_enums.h"

namespace corvanta::compositor::minimal_text {

using layout::OverlayType;
using style::UnitFontRole;

// Optional text settings; unset means "the next level decides". Colours are "#RRGGBB" texts.
struct MinimalTextOverlayStyle {
    std::optional<std::string> number_color;
    std::optional<std::string> label_color;
    std::optional<std::string> unit_color;
    std::optional<std::string> number_font_family;
    std::optional<std::uint16_t> number_font_weight;
    std::optional<std::string> label_font_family;
    std::optional<std::uint16_t> label_font_weight;
    std::optional<bool> show_label;
    std::optional<UnitFontRole> unit_font_role;
    std::optional<bool> number_bold;
    std::optional<bool> number_italic;
    std::optional<bool> label_bold;
    std::optional<bool> label_italic;
    std::optional<bool> unit_bold;
    std::optional<bool> unit_italic;
    std::optional<bool> outline_enabled;
    std::optional<std::string> outline_color;
    std::optional<float> outline_width;

    [[nodiscard]] bool is_unset() const { return *this == MinimalTextOverlayStyle{}; }
    // This style with every field that `over` sets replaced by over's value.
    [[nodiscard]] MinimalTextOverlayStyle overlaid_with(const MinimalTextOverlayStyle& over) const;
    bool operator==(const MinimalTextOverlayStyle&) const = default;
};

struct MinimalTextPalette {
    std::string_view id;
    std::string_view label;
    std::string_view number_color;
    std::string_view label_color;
    std::string_view unit_color;
    std::string_view outline_color;
    float outline_width = 0.0f;
    std::uint16_t number_weight = 700;
    std::uint16_t label_weight = 500;
    UnitFontRole unit_font_role = UnitFontRole::Number;
    bool number_bold = false;
    bool label_bold = false;
    bool unit_bold = false;
    bool outline_enabled = false;
    // Italic flags and show-label are false in every built-in palette; families are unset.
};

// The five built-in palettes in picker order; the first is the default ("classic_white").
[[nodiscard]] const std::array<MinimalTextPalette, 5>& minimal_text_palettes();
inline constexpr std::string_view kDefaultPaletteId = "classic_white";

struct ResolvedMinimalTextStyle {
    drawing::Font number_font;
    drawing::Font label_font;
    drawing::Font unit_font;
    drawing::Rgba number_color;
    drawing::Rgba label_color;
    drawing::Rgba unit_color;
    drawing::Rgba outline_color;
    float outline_width = 0.0f;
    bool unit_uses_label_font = false;
    bool number_bold = false;
    bool number_italic = false;
    bool label_bold = false;
    bool label_italic = false;
    bool unit_bold = false;
    bool unit_italic = false;
    bool show_label = false;
    bool outline_enabled = false;
    bool operator==(const ResolvedMinimalTextStyle&) const = default;
};

// The theme of a layout: a palette choice, global overrides (the same eighteen fields as
// MinimalTextOverlayStyle, kept flat because the file form writes them at the top level) and
// per-kind overrides.
struct MinimalTextTheme {
    std::string preset_id{kDefaultPaletteId};
    std::optional<std::string> number_color;
    std::optional<std::string> label_color;
    std::optional<std::string> unit_color;
    std::optional<std::string> number_font_family;
    std::optional<std::uint16_t> number_font_weight;
    std::optional<std::string> label_font_family;
    std::optional<std::uint16_t> label_font_weight;
    std::optional<bool> show_label;
    std::optional<UnitFontRole> unit_font_role;
    std::optional<bool> number_bold;
    std::optional<bool> number_italic;
    std::optional<bool> label_bold;
    std::optional<bool> label_italic;
    std::optional<bool> unit_bold;
    std::optional<bool> unit_italic;
    std::optional<bool> outline_enabled;
    std::optional<std::string> outline_color;
    std::optional<float> outline_width;
    std::map<OverlayType, MinimalTextOverlayStyle> overlay_styles;

    // Palette "classic_white", nothing overridden.
    [[nodiscard]] static MinimalTextTheme make_default() { return {}; }
    // Exactly the default: such a theme is left out of the style file.
    [[nodiscard]] bool is_default() const;
    // The palette named by preset_id; an unknown id gives "classic_white".
    [[nodiscard]] const MinimalTextPalette& palette() const;
    // The global overrides as one style, and writing them back.
    [[nodiscard]] MinimalTextOverlayStyle global_overrides() const;
    void set_global_overrides(const MinimalTextOverlayStyle& g);
    // The kind's entry for editing, inserted all-unset when missing.
    MinimalTextOverlayStyle& overlay_style_mut(OverlayType kind);
    // Removes the kind's entry when it sets nothing.
    void prune_overlay_style(OverlayType kind);
    // Unsets the eighteen global overrides; preset_id and the per-kind entries stay.
    void clear_global_overrides();

    [[nodiscard]] ResolvedMinimalTextStyle resolve_overlay_style(OverlayType kind,
                                                                 const std::optional<MinimalTextOverlayStyle>& element_override,
                                                                 bool default_show_label) const;

    bool operator==(const MinimalTextTheme&) const = default;
};

// The minimal elevation graph's own settings.
struct MinimalElevationGraphStyle {
    std::optional<std::string> line_color;
    std::optional<bool> outline_enabled;
    std::optional<std::string> outline_color;
    std::optional<float> outline_width;
    bool operator==(const MinimalElevationGraphStyle&) const = default;
};

struct ElevationGraphTextColors {
    drawing::Rgba line_color;
    drawing::Rgba outline_color;
    float outline_width = 0.0f;
    bool outline_enabled = false;
    bool operator==(const ElevationGraphTextColors&) const = default;
};

// Line and outline of the minimal elevation graph: its own settings, else the theme's.
[[nodiscard]] ElevationGraphTextColors resolve_element_text_colors(const MinimalElevationGraphStyle& graph,
                                                                   const MinimalTextTheme& theme);

// "#RRGGBB" (any number of leading '#', either letter case) as an opaque colour; anything else
// is none.
[[nodiscard]] std::optional<drawing::Rgba> parse_hex_color(std::string_view text);

// Font of a text part: the named family (interned) or sans-serif; the weight rounded to the
// nearest hundred in 100..900 (halves up), or 700/400 by `bold` when not given.
[[nodiscard]] drawing::Font minimal_text_font(const std::optional<std::string>& family, std::optional<std::uint16_t> weight,
                                              bool bold, bool italic);

}  // namespace corvanta::compositor::minimal_text
