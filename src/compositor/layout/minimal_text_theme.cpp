/*
 * Works out the colours, fonts and outline of the minimal text look. Each setting is taken from
 * the first level that has it: the element's own style, the theme's entry for the overlay kind,
 * the theme's global values, then the palette or a fixed default. Unset optionals mean "ask the
 * next level", so merging and resolving test whether a field is set, not what it holds. The
 * elevation graph puts its own settings on top of that result.
 */
#include "compositor/layout/minimal_text_theme.h"

#include <cmath>

#include "compositor/drawing/family_names.h"
#include "core/text_helpers.h"
#include "text_format/value_text.h"

namespace corvanta::compositor::minimal_text {

namespace {

using Style = MinimalTextOverlayStyle;

// Rows are filled by position, so their order must follow the struct's fields. The first row also
// serves as the fallback for an unknown preset id.
constexpr std::array<MinimalTextPalette, 5> kPalettes{{
    {"classic_white", "Classic White", "#FFFFFF", "#D8D8D8", "#F2F2F2", "#000000", 0.0f, 700, 500, UnitFontRole::Number, true,
     false, false, false},
    {"high_contrast", "High Contrast", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#000000", 2.0f, 800, 600, UnitFontRole::Label, true,
     true, true, true},
    {"warm_orange", "Warm Orange", "#FF6B35", "#F5F0EB", "#FFB088", "#111111", 1.25f, 700, 500, UnitFontRole::Number, true, false,
     false, true},
    {"cool_blue", "Cool Blue", "#4CC9F0", "#EEF8FF", "#B7E8FA", "#071018", 1.25f, 700, 500, UnitFontRole::Label, true, false,
     false, true},
    {"monochrome", "Monochrome", "#F4F4F4", "#BDBDBD", "#DADADA", "#000000", 0.0f, 500, 400, UnitFontRole::Label, false, false,
     false, false},
}};

// The first level that sets a field: the override, then the theme's global value.
template <typename T>
std::optional<T> first_set(const std::optional<Style>& o, std::optional<T> Style::*m, const std::optional<T>& global) {
    // Tests presence, not value: a show_label set to false in the override wins over a global
    // true.
    if (o && (*o).*m) return (*o).*m;
    return global;
}

// Text that does not parse falls straight to the palette colour, not to a lower override level;
// white is the last resort.
drawing::Rgba colour(const std::optional<std::string>& chosen, std::string_view palette_text) {
    if (chosen) {
        if (auto c = parse_hex_color(*chosen)) return *c;
    }
    if (auto c = parse_hex_color(palette_text)) return *c;
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

// Takes only the family from the source font. A number font of weight 800 therefore still gives a
// unit of plain Bold or Normal weight.
drawing::Font unit_font(const drawing::Font& family_source, bool bold, bool italic) {
    drawing::Font f;
    f.family = family_source.family;
    f.weight = bold ? drawing::FontWeight::Bold : drawing::FontWeight::Normal;
    f.style = italic ? drawing::FontStyle::Italic : drawing::FontStyle::Normal;
    return f;
}

}  // namespace

const std::array<MinimalTextPalette, 5>& minimal_text_palettes() { return kPalettes; }

// Fields set in the argument win and unset ones leave this style's value, so a merge can never
// clear a field. A field missing from the list below would be ignored when merging.
MinimalTextOverlayStyle MinimalTextOverlayStyle::overlaid_with(const MinimalTextOverlayStyle& over) const {
    MinimalTextOverlayStyle out = *this;
    // Generic because the member pointers differ in type.
    const auto take = [&](auto member) {
        if (over.*member) out.*member = over.*member;
    };
    take(&Style::number_color);
    take(&Style::label_color);
    take(&Style::unit_color);
    take(&Style::number_font_family);
    take(&Style::number_font_weight);
    take(&Style::label_font_family);
    take(&Style::label_font_weight);
    take(&Style::show_label);
    take(&Style::unit_font_role);
    take(&Style::number_bold);
    take(&Style::number_italic);
    take(&Style::label_bold);
    take(&Style::label_italic);
    take(&Style::unit_bold);
    take(&Style::unit_italic);
    take(&Style::outline_enabled);
    take(&Style::outline_color);
    take(&Style::outline_width);
    return out;
}

// An entry in overlay_styles counts as a change even when all its fields are unset, which is why
// emptied entries need pruning.
bool MinimalTextTheme::is_default() const {
    return preset_id == kDefaultPaletteId && global_overrides().is_unset() && overlay_styles.empty();
}

const MinimalTextPalette& MinimalTextTheme::palette() const {
    for (const auto& p : kPalettes) {
        if (p.id == preset_id) return p;
    }
    return kPalettes[0];
}

// Filled by position in the style's field order. Neighbouring fields share types, so swapping two
// would still compile and mix up settings.
MinimalTextOverlayStyle MinimalTextTheme::global_overrides() const {
    return {number_color,      label_color, unit_color,     number_font_family, number_font_weight, label_font_family,
            label_font_weight, show_label,  unit_font_role, number_bold,        number_italic,      label_bold,
            label_italic,      unit_bold,   unit_italic,    outline_enabled,    outline_color,      outline_width};
}

// Replaces rather than merges: an unset field in the argument clears the theme's value, which
// clear_global_overrides relies on.
void MinimalTextTheme::set_global_overrides(const MinimalTextOverlayStyle& g) {
    number_color = g.number_color;
    label_color = g.label_color;
    unit_color = g.unit_color;
    number_font_family = g.number_font_family;
    number_font_weight = g.number_font_weight;
    label_font_family = g.label_font_family;
    label_font_weight = g.label_font_weight;
    show_label = g.show_label;
    unit_font_role = g.unit_font_role;
    number_bold = g.number_bold;
    number_italic = g.number_italic;
    label_bold = g.label_bold;
    label_italic = g.label_italic;
    unit_bold = g.unit_bold;
    unit_italic = g.unit_italic;
    outline_enabled = g.outline_enabled;
    outline_color = g.outline_color;
    outline_width = g.outline_width;
}

// Looking up a kind without an entry creates an empty one; prune_overlay_style removes it if
// nothing was set.
MinimalTextOverlayStyle& MinimalTextTheme::overlay_style_mut(OverlayType kind) { return overlay_styles[kind]; }

void MinimalTextTheme::prune_overlay_style(OverlayType kind) {
    auto it = overlay_styles.find(kind);
    if (it != overlay_styles.end() && it->second.is_unset()) overlay_styles.erase(it);
}

void MinimalTextTheme::clear_global_overrides() { set_global_overrides({}); }

// First joins the kind's entry and the element's style into one override, then resolves each field
// through that override, the global values and the default.
ResolvedMinimalTextStyle MinimalTextTheme::resolve_overlay_style(OverlayType kind,
                                                                 const std::optional<MinimalTextOverlayStyle>& element,
                                                                 bool default_show_label) const {
    const MinimalTextPalette& p = palette();
    const Style g = global_overrides();
    std::optional<Style> o;
    auto entry = overlay_styles.find(kind);
    if (element) {
        // Merged field by field: if the kind sets label_color and the element sets only
        // number_color, both apply.
        o = (entry != overlay_styles.end() ? entry->second : Style{}).overlaid_with(*element);
    } else if (entry != overlay_styles.end()) {
        o = entry->second;
    }
    const auto pick = [&](auto member) { return first_set(o, member, g.*member); };

    ResolvedMinimalTextStyle r;
    // Settled before the unit font, which depends on whether the label shows.
    r.show_label = pick(&Style::show_label).value_or(default_show_label);
    const UnitFontRole role = pick(&Style::unit_font_role).value_or(p.unit_font_role);
    // With the label hidden, the unit takes the number's font family even when its role is Label,
    // so it matches the text beside it.
    r.unit_uses_label_font = role == UnitFontRole::Label && r.show_label;
    r.number_bold = pick(&Style::number_bold).value_or(p.number_bold);
    r.number_italic = pick(&Style::number_italic).value_or(false);
    r.label_bold = pick(&Style::label_bold).value_or(p.label_bold);
    r.label_italic = pick(&Style::label_italic).value_or(false);
    r.unit_bold = pick(&Style::unit_bold).value_or(p.unit_bold);
    r.unit_italic = pick(&Style::unit_italic).value_or(false);
    r.outline_enabled = pick(&Style::outline_enabled).value_or(p.outline_enabled);

    r.number_font = minimal_text_font(pick(&Style::number_font_family),
                                      pick(&Style::number_font_weight).value_or(p.number_weight), r.number_bold, r.number_italic);
    r.label_font = minimal_text_font(pick(&Style::label_font_family), pick(&Style::label_font_weight).value_or(p.label_weight),
                                     r.label_bold, r.label_italic);
    // Must follow the two fonts above, as it copies the family from one of them.
    r.unit_font = unit_font(r.unit_uses_label_font ? r.label_font : r.number_font, r.unit_bold, r.unit_italic);

    r.number_color = colour(pick(&Style::number_color), p.number_color);
    r.label_color = colour(pick(&Style::label_color), p.label_color);
    r.unit_color = colour(pick(&Style::unit_color), p.unit_color);
    r.outline_color = colour(pick(&Style::outline_color), p.outline_color);
    const float width = pick(&Style::outline_width).value_or(p.outline_width);
    // Negative and NaN widths become 0, so -1 draws like no width.
    r.outline_width = std::isnan(width) ? 0.0f : std::fmax(width, 0.0f);
    return r;
}

// The graph's own settings come first, then the theme's result for the ElevationGraph kind. The
// line has no theme colour of its own and borrows the number colour.
ElevationGraphTextColors resolve_element_text_colors(const MinimalElevationGraphStyle& graph, const MinimalTextTheme& theme) {
    // Every built-in palette leaves the label hidden by default.
    const ResolvedMinimalTextStyle r = theme.resolve_overlay_style(OverlayType::ElevationGraph, std::nullopt, false);
    ElevationGraphTextColors out;
    // Unset and unreadable texts both give nothing, so either one falls back to the theme.
    const auto parsed = [](const std::optional<std::string>& t) { return t ? parse_hex_color(*t) : std::nullopt; };
    out.line_color = parsed(graph.line_color).value_or(r.number_color);
    out.outline_color = parsed(graph.outline_color).value_or(r.outline_color);
    out.outline_enabled = graph.outline_enabled.value_or(r.outline_enabled);
    // The graph's width is a raw setting, so it is clamped again here.
    const float width = graph.outline_width.value_or(r.outline_width);
    out.outline_width = std::isnan(width) ? 0.0f : std::fmax(width, 0.0f);
    return out;
}

// Channels of 0 to 255 are scaled to 0 to 1 with full opacity: #FF6B35 gives about 1.0, 0.42 and
// 0.21.
std::optional<drawing::Rgba> parse_hex_color(std::string_view text) {
    const auto rgb = text_format::parse_hex_rgb_lenient(text);
    if (!rgb) return std::nullopt;
    return drawing::Rgba{(*rgb)[0] / 255.0f, (*rgb)[1] / 255.0f, (*rgb)[2] / 255.0f, 1.0f};
}

drawing::Font minimal_text_font(const std::optional<std::string>& family, std::optional<std::uint16_t> weight, bool bold,
                                bool italic) {
    drawing::Font f;
    if (family)
        f.family = drawing::static_family_name(*family);
    else
        f.family = drawing::GenericFamily::SansSerif;
    // The bold flag decides the weight only when no numeric weight is given.
    int w = bold ? 700 : 400;
    if (weight) {
        // Nearest hundred, halves up, inside 100..900.
        w = (static_cast<int>(*weight) + 50) / 100 * 100;
        // Rounding alone can leave the range: 40 rounds to 0 and is raised to 100, while 1000 is
        // lowered to 900. Inside it, 649 gives 600 and 650 gives 700.
        w = w < 100 ? 100 : (w > 900 ? 900 : w);
    }
    f.weight = static_cast<drawing::FontWeight>(w);
    f.style = italic ? drawing::FontStyle::Italic : drawing::FontStyle::Normal;
    return f;
}

}  // namespace corvanta::compositor::minimal_text
