// The minimal-text theme: theme-wide overrides, per-kind and per-element overrides, and the
// minimal elevation graph. An override that equals what it would inherit is never stored.
#include "app/edits/minimal_text.h"

#include <algorithm>
#include <cmath>

#include "app/edits/element_edits.h"
#include "compositor/canvas/overlay_canvas.h"

namespace corvanta::app::edits {

namespace {

namespace mt = compositor::minimal_text;
using mt::MinimalTextOverlayStyle;
using compositor::overlay::canvas::styles_state::format_hex_color;

// The values are the `part` numbers the public functions take, and part_of casts straight to them,
// so they must keep their order: the font functions accept only those up to Label.
enum class Part : std::uint8_t { Number = 0, Label = 1, Unit = 2 };

// Hands out the document's own theme, so a write through the reference is an edit and belongs
// after `record`.
mt::MinimalTextTheme& theme(Document& document) { return document.overlay.styles.minimal_text; }

// What a level inherits: the palette at the theme-wide level, the theme-wide overrides over the
// palette at the per-overlay level.
struct Inherited {
    // Kept as normalised text rather than as parsed colours, because colour_override compares them
    // with the text of the newly chosen colour.
    std::string number_color, label_color, unit_color, outline_color;  // "#RRGGBB"
    // None when no theme-wide override names one; palette_values never fills these four, so at the
    // theme-wide level there is nothing to compare a font with.
    std::optional<std::string> number_family, label_family;
    std::optional<std::uint16_t> number_weight, label_weight;
    UnitFontRole unit_role = UnitFontRole::Number;
    bool number_bold = false, label_bold = false, unit_bold = false;
    bool number_italic = false, label_italic = false, unit_italic = false;
    bool outline_enabled = false;
    float outline_width = 0;
};

// Colours pass through minimal_colour_text without an override, which brings the palette's text
// into one form. Italic is left at false for all three parts, so that is what the theme-wide level
// inherits.
Inherited palette_values(const mt::MinimalTextPalette& p) {
    Inherited i;
    i.number_color = minimal_colour_text(std::nullopt, p.number_color);
    i.label_color = minimal_colour_text(std::nullopt, p.label_color);
    i.unit_color = minimal_colour_text(std::nullopt, p.unit_color);
    i.outline_color = minimal_colour_text(std::nullopt, p.outline_color);
    i.unit_role = p.unit_font_role;
    i.number_bold = p.number_bold;
    i.label_bold = p.label_bold;
    i.unit_bold = p.unit_bold;
    i.outline_enabled = p.outline_enabled;
    i.outline_width = p.outline_width;
    return i;
}

// Starts from the palette and lets each theme-wide override replace its value. The result holds
// copies, so it stays as it was while an edit changes the theme.
Inherited theme_values(const mt::MinimalTextTheme& t) {
    const auto& p = t.palette();
    Inherited i = palette_values(p);
    i.number_color = minimal_colour_text(t.number_color, p.number_color);
    i.label_color = minimal_colour_text(t.label_color, p.label_color);
    i.unit_color = minimal_colour_text(t.unit_color, p.unit_color);
    i.outline_color = minimal_colour_text(t.outline_color, p.outline_color);
    i.number_family = t.number_font_family;
    i.label_family = t.label_font_family;
    i.number_weight = t.number_font_weight;
    i.label_weight = t.label_font_weight;
    i.unit_role = t.unit_font_role.value_or(p.unit_font_role);
    i.number_bold = t.number_bold.value_or(p.number_bold);
    i.label_bold = t.label_bold.value_or(p.label_bold);
    i.unit_bold = t.unit_bold.value_or(p.unit_bold);
    i.number_italic = t.number_italic.value_or(false);
    i.label_italic = t.label_italic.value_or(false);
    i.unit_italic = t.unit_italic.value_or(false);
    i.outline_enabled = t.outline_enabled.value_or(p.outline_enabled);
    // A negative stored width counts as 0, and so does one that is not a number, since fmax takes
    // the other value.
    i.outline_width = std::fmax(t.outline_width.value_or(p.outline_width), 0.0f);
    return i;
}

// Ignores case, so "#ff8800" and "#FF8800" are the same colour. The casts are needed because
// tolower is undefined for negative char values.
bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Rule C: no colour, or the reference colour, is no value.
std::optional<std::optional<std::string>> colour_override(const std::optional<Color>& color, std::string_view reference) {
    // The result has two layers: an outer none refuses the colour, while an inner none is a valid
    // answer that clears the override. Callers have to test the outer one before they assign the
    // inner one.
    if (!color) return std::optional<std::string>{};
    auto hex = hex_text(*color);
    if (!hex) return std::nullopt;  // refused
    if (same_text(*hex, reference)) return std::optional<std::string>{};
    return std::optional<std::string>{std::move(hex)};
}

// Returns the field itself, so that callers can assign or reset the override of a part chosen at
// run time.
std::optional<std::string>& colour_field(MinimalTextOverlayStyle& s, Part p) {
    return p == Part::Number ? s.number_color : p == Part::Label ? s.label_color : s.unit_color;
}
const std::string& colour_of(const Inherited& i, Part p) {
    return p == Part::Number ? i.number_color : p == Part::Label ? i.label_color : i.unit_color;
}
std::optional<bool>& bold_field(MinimalTextOverlayStyle& s, Part p) {
    return p == Part::Number ? s.number_bold : p == Part::Label ? s.label_bold : s.unit_bold;
}
std::optional<bool>& italic_field(MinimalTextOverlayStyle& s, Part p) {
    return p == Part::Number ? s.number_italic : p == Part::Label ? s.label_italic : s.unit_italic;
}
bool bold_of(const Inherited& i, Part p) {
    return p == Part::Number ? i.number_bold : p == Part::Label ? i.label_bold : i.unit_bold;
}
bool italic_of(const Inherited& i, Part p) {
    return p == Part::Number ? i.number_italic : p == Part::Label ? i.label_italic : i.unit_italic;
}
// The same choice over a resolved style, which gives the value in effect, whereas the Inherited
// overload gives the value an override is measured against.
bool bold_of(const mt::ResolvedMinimalTextStyle& r, Part p) {
    return p == Part::Number ? r.number_bold : p == Part::Label ? r.label_bold : r.unit_bold;
}
bool italic_of(const mt::ResolvedMinimalTextStyle& r, Part p) {
    return p == Part::Number ? r.number_italic : p == Part::Label ? r.label_italic : r.unit_italic;
}

// Checks the number before the cast, so no Part outside the enum can arise. Fonts pass false for
// `unit_allowed`: the unit has no family or weight here, only a role that picks its font, so 2 is
// turned away.
std::optional<Part> part_of(std::uint8_t v, bool unit_allowed = true) {
    if (v > (unit_allowed ? 2 : 1)) return std::nullopt;
    return static_cast<Part>(v);
}

// Rule T.
void toggle(std::optional<bool>& field, bool current, bool inherited) {
    // `current` is the value in effect, not the field. With bold inherited as on and nothing
    // stored, the first toggle stores false; the second arrives at true, which equals the
    // inherited value, so the field goes back to none.
    const bool next = !current;
    field = next == inherited ? std::nullopt : std::optional<bool>(next);
}

// Rule W: returns false for a width that is not a number.
bool outline_width(MinimalTextOverlayStyle& s, float width, float reference, bool inherited_on) {
    // Has to come before the clamp, which would let a NaN through into the stored width.
    if (!std::isfinite(width)) return false;
    const float x = std::clamp(width, 0.0f, 8.0f);
    // Compared with a small tolerance instead of for equality. With a reference of 2, a width of
    // 12 is stored as 8, and a width of 2 clears the override.
    s.outline_width = std::fabs(x - reference) > 1.1920929e-7f ? std::optional<float>(x) : std::nullopt;
    // A width above 0 also switches the outline on, or it would have no visible effect. The test
    // is whether `outline_enabled` holds a value, so an explicit false stays off.
    if (x > 0 && !s.outline_enabled && !inherited_on) s.outline_enabled = true;
    return true;
}

// Rule O.
void outline_toggle(std::optional<bool>& enabled, std::optional<float>& width, bool current, bool inherited_on,
                    float inherited_width, float current_width) {
    // Only `enabled` changes here; the two width steps below still go by `current`, the state
    // before the toggle.
    toggle(enabled, current, inherited_on);
    // Going back to an inherited off drops the width too, so no lone width keeps the override
    // alive. Where the inherited state is on, the width is kept for the next time the outline is
    // shown.
    if (current && !inherited_on) width.reset();
    // Gives a newly shown outline a width of at least 1 when the inherited one is thinner. With an
    // inherited and current width of 0.5 and none stored, 1 is stored; a stored width is left
    // alone, even a thin one.
    if (!current && inherited_width < 1 && !width) width = std::fmax(1.0f, current_width);
}

// ---- theme-wide level ---------------------------------------------------------------------------

template <class F>
void edit_global(DocumentEdit& edit, std::string_view label, F change) {
    auto& t = theme(edit.document);
    // A copy, so that `change` can work on it and still refuse: returning false leaves both the
    // document and the undo history untouched.
    auto g = t.global_overrides();
    const Inherited palette = palette_values(t.palette());
    if (!change(g, palette)) return;
    // Recorded only once the change is accepted, but before it reaches the document, so the write
    // belongs to this step.
    edit.record(label);
    theme(edit.document).set_global_overrides(g);
}

// ---- per-overlay level --------------------------------------------------------------------------

// The kind's style with the selected overlay's own override. Of what it resolves, only whether the
// label shows depends on `label_shown_by_default`, and only the label's toggle reads that.
mt::ResolvedMinimalTextStyle resolved(DocumentEdit& edit, OverlayType kind, bool label_shown_by_default) {
    // Stays none unless the selected overlay is of this kind, so an overlay of another kind has no
    // influence on the result.
    std::optional<MinimalTextOverlayStyle> own;
    if (const OverlayElement* e = selected_of(edit, {kind})) own = e->style.minimal_text;
    return theme(edit.document).resolve_overlay_style(kind, own, label_shown_by_default);
}

// Records, then edits the selected element's own override (when it is of the kind) or the
// kind's theme entry, removing what became empty.
template <class F>
void edit_overlay(DocumentEdit& edit, OverlayType kind, std::string_view label, F change, bool label_shown_by_default = false) {
    // Both are taken before anything is written, so `change` measures against the state the user
    // saw and not against its own half-made edit.
    const Inherited inherited = theme_values(theme(edit.document));
    const auto current = resolved(edit, kind, label_shown_by_default);
    // Unlike edit_global, this records without asking `change`, which has no way to refuse.
    // Callers must therefore turn away bad parts, colours and widths before they call, or an empty
    // undo step is left behind.
    edit.record(label);
    if (OverlayElement* e = selected_of(edit, {kind})) {
        // An element without an override starts from an empty one, and is put back to none below
        // if the change left nothing set. The kind's theme entry is not touched in this branch.
        MinimalTextOverlayStyle s = e->style.minimal_text.value_or(MinimalTextOverlayStyle{});
        change(s, inherited, current);
        e->style.minimal_text = s.is_unset() ? std::nullopt : std::optional(s);
    } else {
        // Here the entry is edited in place, and pruning has to follow, so that an entry whose
        // last override was cleared does not linger.
        change(theme(edit.document).overlay_style_mut(kind), inherited, current);
        theme(edit.document).prune_overlay_style(kind);
    }
}

// ---- minimal elevation graph --------------------------------------------------------------------

template <class F>
void edit_graph(DocumentEdit& edit, std::string_view label, F change) {
    // There is one graph style for the whole document. Its text is resolved without any element's
    // own override, so the selected overlay does not affect what the graph is compared with.
    auto& graph = edit.document.overlay.styles.minimal_elevation_graph;
    // The graph reads the text's colours and outline, which the label's default does not change.
    const auto text = theme(edit.document).resolve_overlay_style(OverlayType::ElevationGraph, std::nullopt, false);
    // Edited as a copy for the same reason as in edit_global: a refused change must leave no undo
    // step and no partial edit.
    auto next = graph;
    if (!change(next, text)) return;
    edit.record(label);
    edit.document.overlay.styles.minimal_elevation_graph = next;
}

}  // namespace

// Tries the override, then the fallback, then white. Text that does not parse counts as missing,
// so a damaged override shows the palette's colour instead of failing. Parsing and formatting
// again also gives equal colours equal text.
std::string minimal_colour_text(const std::optional<std::string>& text, std::string_view fallback) {
    if (text)
        if (auto c = mt::parse_hex_color(*text)) return format_hex_color(*c);
    if (auto c = mt::parse_hex_color(fallback)) return format_hex_color(*c);
    return "#FFFFFF";
}

// ---- theme-wide ---------------------------------------------------------------------------------

void change_minimal_preset(DocumentEdit& edit, std::string preset) {
    // Choosing the preset already in use takes no undo step. Otherwise only the id changes, and
    // the theme-wide and per-overlay overrides stay in place over the new palette.
    if (theme(edit.document).preset_id == preset) return;
    edit.record("Change Minimal Preset");
    theme(edit.document).preset_id = std::move(preset);
}

// An empty family clears the override. A family is stored without a comparison, since the palette
// level offers none to equal.
void change_minimal_font(DocumentEdit& edit, std::string family, std::uint8_t part) {
    const auto p = part_of(part, false);
    if (!p) return;
    edit_global(edit, "Change Minimal Font", [&](MinimalTextOverlayStyle& g, const Inherited&) {
        (*p == Part::Number ? g.number_font_family : g.label_font_family) =
            family.empty() ? std::nullopt : std::optional<std::string>(family);
        return true;
    });
}

// Stored as given, without a range check or a comparison; reset_minimal_font is the way back to no
// weight.
void change_minimal_font_weight(DocumentEdit& edit, std::uint16_t weight, std::uint8_t part) {
    const auto p = part_of(part, false);
    if (!p) return;
    edit_global(edit, "Change Minimal Font Weight", [&](MinimalTextOverlayStyle& g, const Inherited&) {
        (*p == Part::Number ? g.number_font_weight : g.label_font_weight) = weight;
        return true;
    });
}

// Clears family and weight together, since a weight left behind would go on to apply to whatever
// family is used next.
void reset_minimal_font(DocumentEdit& edit, std::uint8_t part) {
    const auto p = part_of(part, false);
    if (!p) return;
    edit_global(edit, "Reset Minimal Font", [&](MinimalTextOverlayStyle& g, const Inherited&) {
        (*p == Part::Number ? g.number_font_family : g.label_font_family).reset();
        (*p == Part::Number ? g.number_font_weight : g.label_font_weight).reset();
        return true;
    });
}

void toggle_minimal_global_label(DocumentEdit& edit) {
    bool old = false;
    edit_global(edit, "Toggle Minimal Global Label", [&](MinimalTextOverlayStyle& g, const Inherited&) {
        // Without an override the theme-wide label is off, so this level stores either true or
        // nothing.
        old = g.show_label.value_or(false);
        toggle(g.show_label, old, false);
        return true;
    });
    // `old` was filled inside the edit, so this has to come after it. The value being moved to
    // goes first and the one being left second: 1 and 0 when the label has just been switched on.
    edit.ease_to("minimal_text.global.show_label", old ? 0.0f : 1.0f, old ? 1.0f : 0.0f);
}

void change_minimal_global_text_color(DocumentEdit& edit, std::optional<Color> color, std::uint8_t part) {
    const auto p = part_of(part);
    if (!p) return;
    edit_global(edit, "Change Minimal Global Text Color", [&](MinimalTextOverlayStyle& g, const Inherited& palette) {
        // The reference is the palette's colour for this part, so picking that colour again
        // removes the override. A refused colour ends the edit before it is recorded.
        auto value = colour_override(color, colour_of(palette, *p));
        if (!value) return false;
        colour_field(g, *p) = std::move(*value);
        return true;
    });
}

void toggle_minimal_global_bold(DocumentEdit& edit, std::uint8_t part) {
    const auto p = part_of(part);
    if (!p) return;
    edit_global(edit, "Toggle Minimal Global Bold", [&](MinimalTextOverlayStyle& g, const Inherited& palette) {
        // No resolved style is at hand on this level, so the value in effect is the stored
        // override, or else the palette's.
        toggle(bold_field(g, *p), bold_field(g, *p).value_or(bold_of(palette, *p)), bold_of(palette, *p));
        return true;
    });
}

void toggle_minimal_global_italic(DocumentEdit& edit, std::uint8_t part) {
    const auto p = part_of(part);
    if (!p) return;
    edit_global(edit, "Toggle Minimal Global Italic", [&](MinimalTextOverlayStyle& g, const Inherited& palette) {
        // The inherited italic is always off here, so the field ends as true or none, never as a
        // stored false.
        toggle(italic_field(g, *p), italic_field(g, *p).value_or(italic_of(palette, *p)), italic_of(palette, *p));
        return true;
    });
}

void change_minimal_global_unit_font(DocumentEdit& edit, UnitFontRole role) {
    edit_global(edit, "Change Minimal Global Unit Font", [&](MinimalTextOverlayStyle& g, const Inherited& palette) {
        // Picking the palette's own role clears the override, so the theme follows the role of a
        // preset chosen later.
        g.unit_font_role = role == palette.unit_role ? std::nullopt : std::optional(role);
        return true;
    });
}

void toggle_minimal_global_outline(DocumentEdit& edit) {
    bool old = false;
    edit_global(edit, "Toggle Minimal Global Outline", [&](MinimalTextOverlayStyle& g, const Inherited& palette) {
        old = g.outline_enabled.value_or(palette.outline_enabled);
        // The palette's width serves as the current one as well: outline_toggle reads it only when
        // no width is stored, and then the palette's is the one in effect.
        outline_toggle(g.outline_enabled, g.outline_width, old, palette.outline_enabled, palette.outline_width,
                       palette.outline_width);
        return true;
    });
    edit.ease_to("minimal_text.global.outline", old ? 0.0f : 1.0f, old ? 1.0f : 0.0f);
}

void change_minimal_global_outline_color(DocumentEdit& edit, std::optional<Color> color) {
    edit_global(edit, "Change Minimal Global Outline Color", [&](MinimalTextOverlayStyle& g, const Inherited& palette) {
        auto value = colour_override(color, palette.outline_color);
        if (!value) return false;
        g.outline_color = std::move(*value);
        return true;
    });
}

void change_minimal_global_outline_width(DocumentEdit& edit, float width) {
    edit_global(edit, "Change Minimal Global Outline Width", [&](MinimalTextOverlayStyle& g, const Inherited& palette) {
        // The result is passed on, so a width that is not a number takes no undo step.
        return outline_width(g, width, palette.outline_width, palette.outline_enabled);
    });
}

// Takes an undo step even when there was nothing to clear. Overrides of single kinds and elements
// are kept.
void reset_minimal_global_overrides(DocumentEdit& edit) {
    edit.record("Reset Minimal Global Overrides");
    theme(edit.document).clear_global_overrides();
}

// ---- per overlay kind ---------------------------------------------------------------------------

void change_minimal_overlay_font(DocumentEdit& edit, std::string family, std::uint8_t part, OverlayType kind) {
    const auto p = part_of(part, false);
    if (!p) return;
    edit_overlay(edit, kind, "Change Minimal Overlay Font", [&](MinimalTextOverlayStyle& s, const Inherited& i, const auto&) {
        // Measured against the theme-wide family. If that is set to the family chosen, nothing is
        // stored and the overlay follows later theme changes; if none is set, the family is
        // stored.
        const auto& inherited = *p == Part::Number ? i.number_family : i.label_family;
        std::optional<std::string> value;
        if (!family.empty()) value = family;
        (*p == Part::Number ? s.number_font_family : s.label_font_family) =
            inherited && value && *inherited == *value ? std::nullopt : value;
    });
}

void change_minimal_overlay_font_weight(DocumentEdit& edit, std::uint16_t weight, OverlayType kind, std::uint8_t part) {
    const auto p = part_of(part, false);
    if (!p) return;
    edit_overlay(edit, kind, "Change Minimal Overlay Font Weight",
                 [&](MinimalTextOverlayStyle& s, const Inherited& i, const auto&) {
                     // An empty optional never equals a number, so without a theme-wide weight the
                     // choice is always stored. With 700 theme-wide, choosing 700 clears the
                     // override and choosing 400 stores it.
                     const auto& inherited = *p == Part::Number ? i.number_weight : i.label_weight;
                     (*p == Part::Number ? s.number_font_weight : s.label_font_weight) =
                         inherited == weight ? std::nullopt : std::optional<std::uint16_t>(weight);
                 });
}

void reset_minimal_overlay_font(DocumentEdit& edit, std::uint8_t part, OverlayType kind) {
    const auto p = part_of(part, false);
    if (!p) return;
    edit_overlay(edit, kind, "Reset Minimal Overlay Font", [&](MinimalTextOverlayStyle& s, const Inherited&, const auto&) {
        (*p == Part::Number ? s.number_font_family : s.label_font_family).reset();
        (*p == Part::Number ? s.number_font_weight : s.label_font_weight).reset();
    });
    // edit_overlay prunes the kind's entry only when it edited that entry; this call covers the
    // case where a selected element was edited instead.
    theme(edit.document).prune_overlay_style(kind);
}

void toggle_minimal_overlay_label(DocumentEdit& edit, OverlayType kind, bool race_broadcast) {
    bool old = false;
    edit_overlay(
        edit, kind, "Toggle Minimal Label",
        [&](MinimalTextOverlayStyle& s, const Inherited&, const mt::ResolvedMinimalTextStyle& current) {
            const auto& t = theme(edit.document);
            // For `race_broadcast` the label shows unless the theme says otherwise. The same flag
            // goes to edit_overlay as the default for resolving, and the two must agree, or the
            // toggle would compare the current state with the wrong inherited one.
            const bool inherited = race_broadcast ? t.show_label.value_or(true) : t.show_label.value_or(false);
            old = current.show_label;
            toggle(s.show_label, old, inherited);
        },
        race_broadcast);
    // Plays after the edit for the same reason as the theme-wide label, under a key of its own.
    edit.ease_to("minimal_text.show_label", old ? 0.0f : 1.0f, old ? 1.0f : 0.0f);
}

void change_minimal_text_color(DocumentEdit& edit, std::optional<Color> color, std::uint8_t part, OverlayType kind) {
    const auto p = part_of(part);
    // A colour with a component that is not finite is stopped here, because edit_overlay would
    // already have recorded a step by the time colour_override refused it.
    if (!p || (color && !is_finite(*color))) return;
    edit_overlay(edit, kind, "Change Minimal Text Color", [&](MinimalTextOverlayStyle& s, const Inherited& i, const auto&) {
        // Dereferenced without a test: this relies on hex_text accepting every colour that passed
        // the check above.
        colour_field(s, *p) = *colour_override(color, colour_of(i, *p));
    });
}

void toggle_minimal_bold(DocumentEdit& edit, std::uint8_t part, OverlayType kind) {
    const auto p = part_of(part);
    if (!p) return;
    edit_overlay(edit, kind, "Toggle Minimal Bold",
                 [&](MinimalTextOverlayStyle& s, const Inherited& i, const mt::ResolvedMinimalTextStyle& current) {
                     // Starts from the resolved state, which takes in the overrides of the kind
                     // and the element, but compares the outcome with the theme-wide value alone.
                     toggle(bold_field(s, *p), bold_of(current, *p), bold_of(i, *p));
                 });
}

void toggle_minimal_italic(DocumentEdit& edit, std::uint8_t part, OverlayType kind) {
    const auto p = part_of(part);
    if (!p) return;
    edit_overlay(edit, kind, "Toggle Minimal Italic",
                 [&](MinimalTextOverlayStyle& s, const Inherited& i, const mt::ResolvedMinimalTextStyle& current) {
                     toggle(italic_field(s, *p), italic_of(current, *p), italic_of(i, *p));
                 });
}

void change_minimal_unit_font(DocumentEdit& edit, UnitFontRole role, OverlayType kind) {
    edit_overlay(edit, kind, "Change Minimal Unit Font", [&](MinimalTextOverlayStyle& s, const Inherited& i, const auto&) {
        // Compared with the theme-wide role, which is itself the palette's when no override is
        // set.
        s.unit_font_role = role == i.unit_role ? std::nullopt : std::optional(role);
    });
}

void toggle_minimal_outline(DocumentEdit& edit, OverlayType kind) {
    edit_overlay(edit, kind, "Toggle Minimal Outline",
                 [&](MinimalTextOverlayStyle& s, const Inherited& i, const mt::ResolvedMinimalTextStyle& current) {
                     // Takes the resolved width as the current one, so an outline switched on
                     // where the inherited width is below 1 keeps a larger width already in
                     // effect.
                     outline_toggle(s.outline_enabled, s.outline_width, current.outline_enabled, i.outline_enabled,
                                    i.outline_width, current.outline_width);
                 });
}

void change_minimal_outline_color(DocumentEdit& edit, std::optional<Color> color, OverlayType kind) {
    // Checked up front for the same reason as the text colour; no colour at all is allowed and
    // clears the override.
    if (color && !is_finite(*color)) return;
    edit_overlay(edit, kind, "Change Minimal Outline Color", [&](MinimalTextOverlayStyle& s, const Inherited& i, const auto&) {
        s.outline_color = *colour_override(color, i.outline_color);
    });
}

void change_minimal_outline_width(DocumentEdit& edit, float width, OverlayType kind) {
    // With this check passed, outline_width cannot return false, which is why its result is
    // ignored below.
    if (!std::isfinite(width)) return;
    edit_overlay(edit, kind, "Change Minimal Outline Width", [&](MinimalTextOverlayStyle& s, const Inherited& i, const auto&) {
        outline_width(s, width, i.outline_width, i.outline_enabled);
    });
}

void reset_minimal_overlay(DocumentEdit& edit, OverlayType kind) {
    edit.record("Reset Minimal Overlay");
    // With an element of the kind selected, only its own override goes and the kind's entry still
    // applies to it. Without one, the entry for the whole kind is erased.
    if (OverlayElement* e = selected_of(edit, {kind}))
        e->style.minimal_text.reset();
    else
        theme(edit.document).overlay_styles.erase(kind);
}

// ---- minimal elevation graph --------------------------------------------------------------------

void change_minimal_elevation_graph_color(DocumentEdit& edit, std::optional<Color> color) {
    edit_graph(edit, "Change Minimal Elevation Graph Color", [&](auto& graph, const mt::ResolvedMinimalTextStyle& text) {
        // An unset line takes the number colour of the elevation graph's text, so choosing that
        // colour clears the override. The resolved colour is not text and has to be formatted
        // before the comparison.
        auto value = colour_override(color, format_hex_color(text.number_color));
        if (!value) return false;
        graph.line_color = std::move(*value);
        return true;
    });
}

void toggle_minimal_elevation_graph_outline(DocumentEdit& edit) {
    bool old = false;
    edit_graph(edit, "Toggle Minimal Elevation Graph Outline", [&](auto& graph, const mt::ResolvedMinimalTextStyle& text) {
        // The graph's own setting wins, else the text's outline decides, so the first toggle of an
        // untouched graph reverses what the text shows.
        old = graph.outline_enabled.value_or(text.outline_enabled);
        outline_toggle(graph.outline_enabled, graph.outline_width, old, text.outline_enabled, text.outline_width,
                       graph.outline_width.value_or(text.outline_width));
        return true;
    });
    edit.ease_to("elevation_graph.minimal.outline", old ? 0.0f : 1.0f, old ? 1.0f : 0.0f);
}

void change_minimal_elevation_graph_outline_color(DocumentEdit& edit, std::optional<Color> color) {
    edit_graph(edit, "Change Minimal Elevation Graph Outline Color", [&](auto& graph, const mt::ResolvedMinimalTextStyle& text) {
        // Measured against the text's outline colour, not its number colour as for the line.
        auto value = colour_override(color, format_hex_color(text.outline_color));
        if (!value) return false;
        graph.outline_color = std::move(*value);
        return true;
    });
}

void change_minimal_elevation_graph_outline_width(DocumentEdit& edit, float width) {
    edit_graph(edit, "Change Minimal Elevation Graph Outline Width", [&](auto& graph, const mt::ResolvedMinimalTextStyle& text) {
        if (!std::isfinite(width)) return false;
        const float x = std::clamp(width, 0.0f, 8.0f);
        // Follows the same rule as outline_width, repeated because the graph has a style type of
        // its own. With a text outline of 1, a width of 3 is stored and a width of 1 clears the
        // override.
        graph.outline_width = std::fabs(x - text.outline_width) > 1.1920929e-7f ? std::optional<float>(x) : std::nullopt;
        // An explicit off on the graph is respected here too; only an outline unset on the graph
        // and off in the text is switched on.
        if (x > 0 && !graph.outline_enabled && !text.outline_enabled) graph.outline_enabled = true;
        return true;
    });
}

void reset_minimal_elevation_graph(DocumentEdit& edit) {
    edit.record("Reset Minimal Elevation Graph");
    // A default value drops the line colour and the outline settings at once, so the graph follows
    // the text again.
    edit.document.overlay.styles.minimal_elevation_graph = {};
}

}  // namespace corvanta::app::edits
