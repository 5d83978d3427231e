/*
 * Builds the inspector's font and text-style controls from the current state. The code here
 * changes no state: a control carries the message for an edit, and the next build shows what came
 * of it. Theme-wide and per-kind text sections share one body, shared_body, which is given a level
 * and the values to show. The global level reads the theme's fields and falls back to its palette,
 * while the kind level reads a resolved style and looks at the kind's raw entry to learn what is
 * overridden. Font lists need the system font catalogue and show a loading text until it is there.
 */
#include "app/views/inspector/fonts.h"

#include <algorithm>
#include <fmt/format.h>

#include "app/message/style_message.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/colors.h"
#include "app/views/inspector/effects_section.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/buttons.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/swatches.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "compositor/layout/minimal_text_theme.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
namespace mt = compositor::minimal_text;
using compositor::font_discovery::FontFamilyEntry;
using compositor::style::UnitFontRole;
using ui::Length;

namespace {

using Catalogue = std::shared_ptr<const std::vector<FontFamilyEntry>>;
// Limit handed to display_text for names on screen. It never touches the names sent in messages,
// which come from the catalogue itself.
constexpr std::size_t kShownNameChars = 64;

// The colour, bold, italic and font messages carry the role as this number, so renumbering
// TextRole changes what they mean to their receiver.
std::uint8_t part(TextRole r) { return static_cast<std::uint8_t>(r); }

// Exact, case-sensitive search. Null stands for three cases alike: no catalogue yet, no name
// stored, or a stored name the catalogue does not hold. The result points into the catalogue's
// vector, so it must not be kept longer than the catalogue.
const FontFamilyEntry* find_family(const Catalogue& catalogue, const std::optional<std::string>& name) {
    if (!catalogue || !name) return nullptr;
    for (const auto& f : *catalogue)
        if (f.name == *name) return &f;
    return nullptr;
}

// Stands in for a whole picker while the catalogue pointer is null.
ui::Element loading() { return label("Loading fonts...", 12, bs::TEXT_DISABLED); }

// The family list: every catalogue name, the shown family selected (also when it is not among
// them); a choice sends the family's own name.
ui::Element family_list(const Catalogue& catalogue, const std::optional<std::string>& shown, std::string placeholder,
                        std::function<Message(std::string)> on_family, ui::Padding padding) {
    std::vector<std::string> names;
    // The catalogue must not be null here; both callers return loading() first.
    names.reserve(catalogue->size());
    std::optional<std::size_t> selected;
    for (std::size_t i = 0; i < catalogue->size(); ++i) {
        const auto& name = (*catalogue)[i].name;
        if (shown && name == *shown) selected = i;
        // Row i has to stay catalogue entry i, because the callback below looks the family up by
        // row number. Sorting or filtering only the names would send a different family from the
        // one clicked.
        names.push_back(display_text(name, kShownNameChars));
    }
    auto pick = ui::pick_list(std::move(names), selected, std::move(placeholder));
    // A stored family that the catalogue lacks has no row to select, so its name is written into
    // the node directly. With the families A and B and a stored C, selected stays empty and the
    // value becomes C.
    if (shown && !selected) pick.node().value = display_text(*shown, kShownNameChars);
    // The shared pointer is captured by value, which keeps the vector alive as long as the
    // callback, even if the state takes a new catalogue meanwhile. The full name is sent, not the
    // display text.
    pick.on_select_index([catalogue, on_family](std::size_t i) { return on_family((*catalogue)[i].name); });
    pick.size(12).padding(padding).width(Length::fill()).style(ui::PickListStyleFn(bs::pick_list));
    return pick;
}

// Keeps two parallel lists, labels for the screen and numbers for the message, so both must be
// filled in the same loop pass.
ui::Element weight_list(const FontFamilyEntry& family, std::optional<std::uint16_t> weight,
                        std::function<Message(std::uint16_t)> on_weight, ui::Padding padding) {
    std::vector<std::string> labels;
    std::vector<std::uint16_t> weights;
    std::optional<std::size_t> selected;
    for (const auto& w : family.weights) {
        // labels.size() is the index this entry is about to get, so the test must come before the
        // push. With weights 400 and 700 and a stored 700, the second pass sees size 1 and selects
        // row 1. The first match wins, and a weight the family lacks selects nothing.
        if (!selected && weight && w.weight == *weight) selected = labels.size();
        labels.push_back(w.label);
        weights.push_back(w.weight);
    }
    auto pick = ui::pick_list(std::move(labels), selected);
    // The numbers move into the callback, so it holds no pointer to the family entry.
    pick.on_select_index([weights = std::move(weights), on_weight](std::size_t i) { return on_weight(weights[i]); });
    pick.size(12).padding(padding).width(Length::fill()).style(ui::PickListStyleFn(bs::pick_list));
    return pick;
}

ui::Element reset_button(std::string_view text, Message message) {
    return padded_button(
        centred_row({svg_icon(views::icons::reset(), 14, bs::TEXT_MUTED), hgap(4), label(text, 12, bs::TEXT_MUTED)}),
        ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary), std::move(message));
}

const mt::MinimalTextTheme& theme(const AppState& s) { return s.document.overlay.styles.minimal_text; }

// The overrides stored for the kind as they are, without any fallback; null when the kind has no
// entry. It uses find, so looking does not add an entry. Use resolved() for the values to show and
// this one to ask what the kind itself sets.
const mt::MinimalTextOverlayStyle* kind_entry(const AppState& s, OverlayType kind) {
    const auto& map = theme(s).overlay_styles;
    const auto it = map.find(kind);
    return it == map.end() ? nullptr : &it->second;
}

// The element's own text style, when the selected overlay is of the kind.
std::optional<mt::MinimalTextOverlayStyle> element_text_style(const AppState& s, OverlayType kind) {
    if (const auto* e = selected_of_kind(s, kind)) return e->style.minimal_text;
    return std::nullopt;
}

// Source of the values shown at the kind level, apart from the font pickers. The selected
// element's own style goes in as well, so the same kind can show other values once an element of
// it is selected.
mt::ResolvedMinimalTextStyle resolved(const AppState& s, OverlayType kind) {
    return theme(s).resolve_overlay_style(kind, element_text_style(s, kind), is_race_broadcast(s, kind));
}

// Channels are copied without scaling, so both types must use the same range.
Color from_rgba(const compositor::drawing::Rgba& c) { return {c.r, c.g, c.b, c.a}; }

// Lets the palette's colour texts go through the same parser as stored ones. The result may be
// empty, so callers need a fallback.
std::optional<Color> parse(std::string_view text) { return stored_colour(std::string(text)); }

// The values the shared body shows at one level.
struct BodyValues {
    bool show_label = false;
    UnitFontRole unit_font = UnitFontRole::Number;
    bool outline = false;
    // In pixels and not yet limited; shared_body clamps it for the text and the slider.
    float outline_width = 0;
    // Decides whether the "Reset Text Overrides" button is added.
    bool any_override = false;
};

// Each value is the theme's own field if set, else the palette's. With no outline width stored and
// a palette width of 1.5, the row shows 1.5. Show Label takes no palette value and falls back to
// off.
BodyValues global_values(const AppState& s) {
    const auto& t = theme(s);
    const auto& p = t.palette();
    return {t.show_label.value_or(false), t.unit_font_role.value_or(p.unit_font_role),
            t.outline_enabled.value_or(p.outline_enabled), t.outline_width.value_or(p.outline_width),
            !t.global_overrides().is_unset()};
}

// The resolved style already holds final values, so no fallback is needed. The last value is fixed
// at true, which offers the reset button for a kind even when it has no entry.
BodyValues kind_values(const AppState& s, OverlayType kind) {
    const auto r = resolved(s, kind);
    return {r.show_label, r.unit_uses_label_font ? UnitFontRole::Label : UnitFontRole::Number, r.outline_enabled, r.outline_width,
            true};
}

// The level picks the caption style, the animation keys, the slider id and the message of each
// row; the kind matters only for the per-kind variants. A new row therefore needs both a global
// and a per-kind message. The rows come back as a plain vector so that the global section can put
// its preset list in front.
std::vector<ui::Element> shared_body(const AppState& s, TextLevel level, OverlayType kind, const BodyValues& v) {
    const bool global = level == TextLevel::Global;
    std::vector<ui::Element> items;
    items.push_back(text_style_row(s, level, kind, TextRole::Number, "Number"));
    items.push_back(font_family_picker(s, level, kind, TextRole::Number, global ? "NUMBER FONT" : "Number Font"));
    // The keys differ by level, so the theme's switch and a kind's switch are looked up separately
    // in the animation state.
    const std::string_view label_key = global ? "minimal_text.global.show_label" : "minimal_text.show_label";
    items.push_back(
        toggle_row("Show Label", std::nullopt, s.editor.ui_animations.switch_value(label_key, v.show_label),
                   global ? Message{StyleMessage::ToggleMinimalGlobalLabel{}} : Message{StyleMessage::ToggleMinimalLabel{kind}},
                   10, 12, 12));
    // Hiding the label only leaves out its rows; stored label colours and fonts are not touched
    // here.
    if (v.show_label) {
        items.push_back(text_style_row(s, level, kind, TextRole::Label, "Label"));
        items.push_back(font_family_picker(s, level, kind, TextRole::Label, global ? "LABEL FONT" : "Label Font"));
    }
    items.push_back(text_style_row(s, level, kind, TextRole::Unit, "Unit"));
    // The flag is tested a second time because this row belongs below the Unit rows. It chooses
    // between the number font and the label font, so it is left out along with the label.
    if (v.show_label) {
        const auto unit_message = [&](UnitFontRole r) {
            return global ? Message{StyleMessage::ChangeMinimalGlobalUnitFont{r}}
                          : Message{StyleMessage::ChangeMinimalUnitFont{r, kind}};
        };
        auto r =
            ui::row({label("Unit Font", 12, bs::TEXT_DISABLED), ui::horizontal_space(),
                     text_style_choice_button("Number", v.unit_font == UnitFontRole::Number, unit_message(UnitFontRole::Number)),
                     text_style_choice_button("Label", v.unit_font == UnitFontRole::Label, unit_message(UnitFontRole::Label))});
        r.spacing(8).align_y(ui::Align::Center).width(Length::fill());
        items.push_back(r);
    }
    const std::string_view outline_key = global ? "minimal_text.global.outline" : "minimal_text.outline";
    auto outline_toggle = toggle_row(
        "Outline", std::nullopt, s.editor.ui_animations.switch_value(outline_key, v.outline),
        global ? Message{StyleMessage::ToggleMinimalGlobalOutline{}} : Message{StyleMessage::ToggleMinimalOutline{kind}}, 10, 12,
        12);
    // The text is bounded only from below, so it can show a stored width beyond the slider's end:
    // 9.5 reads "9.5px" while the slider stands at 8, and -1 reads "0.0px".
    auto width_row = ui::row({label("Outline Width", 12, bs::TEXT_DISABLED), ui::horizontal_space(),
                              label(fmt::format("{:.1f}px", std::fmax(v.outline_width, 0.0f)), 12, bs::TEXT_MUTED)});
    width_row.align_y(ui::Align::Center).width(Length::fill());
    // The lower bound is applied first. fmax returns its other argument for a NaN, so a NaN width
    // ends up as 0 and the slider gets a value within 0 to 8.
    auto slider = ui::slider(0.0, 8.0, std::fmin(std::fmax(v.outline_width, 0.0f), 8.0f));
    slider.step(0.25).width(Length::fill()).id(global ? "minimal-global-outline-width" : "minimal-outline-width");
    // The kind is captured by value because the callback runs after this function has returned.
    // The slider reports a double and the messages hold a float.
    if (global)
        slider.on_change([](double w) { return Message{StyleMessage::ChangeMinimalGlobalOutlineWidth{static_cast<float>(w)}}; });
    else
        slider.on_change([kind](double w) {
            return Message{StyleMessage::ChangeMinimalOutlineWidth{static_cast<float>(w), kind}};
        });
    // Passing no role makes the colour list edit the outline instead of a text part.
    items.push_back(column(
        {outline_toggle, column({width_row, slider}, 4), text_color_preset_list(s, level, kind, std::nullopt, "Outline Color")},
        4));
    if (v.any_override)
        items.push_back(reset_button("Reset Text Overrides", global ? Message{StyleMessage::ResetMinimalGlobalOverrides{}}
                                                                    : Message{StyleMessage::ResetMinimalOverlay{kind}}));
    return items;
}

// The per-kind title's style index: the speed kinds and the power graph by their own style.
std::uint8_t title_style_index(const AppState& s, OverlayType kind) {
    if (kind_info(kind).source == StyleSource::Speedometer || kind == OverlayType::PowerGraph)
        return effective_style_index(s, kind);
    return metric_style_index(s, kind);
}

}  // namespace

// The weight list needs the chosen family's catalogue entry, but the reset button needs only a
// stored family. A stored font missing from this system can therefore still be reset, though it
// has no weights to offer.
ui::Element font_weight_picker(const AppState& state) {
    const auto& catalogue = state.shell.system_font_families;
    if (!catalogue) return loading();
    const auto& styles = state.document.overlay.styles;
    std::vector<ui::Element> items{
        caption("FONT"), gap(4),
        family_list(
            catalogue, styles.custom_font_family, "Theme Default",
            [](std::string name) { return Message{StyleMessage::SetThemeFont{std::move(name)}}; }, ui::Padding(4, 8))};
    if (const auto* family = find_family(catalogue, styles.custom_font_family)) {
        items.push_back(gap(4));
        items.push_back(caption("WEIGHT"));
        items.push_back(gap(4));
        items.push_back(weight_list(
            *family, styles.custom_font_weight, [](std::uint16_t w) { return Message{StyleMessage::SetFontWeight{w}}; },
            ui::Padding(4, 8)));
    }
    items.push_back(gap(4));
    if (styles.custom_font_family) items.push_back(reset_button("Reset to Default", Message{StyleMessage::ResetThemeFont{}}));
    return column(std::move(items), 0);
}

// The selected flag changes only the look; a selected button still carries its message.
ui::Element text_style_choice_button(std::string_view text, bool selected, Message message) {
    return padded_button(label(text, 12, selected ? bs::TEXT : bs::TEXT_MUTED), ui::Padding(4, 8),
                         ui::ButtonStyleFn(selected ? bs::ghost_selected : bs::secondary), std::move(message));
}

// Works in two steps. The branches settle the current colour, whether it is an override, and the
// two ways to change it: set for a given colour, pick for "Custom...". The drawing below is then
// the same for both levels and all roles. An empty role means the outline colour.
ui::Element text_color_preset_list(const AppState& s, TextLevel level, OverlayType kind, std::optional<TextRole> role,
                                   std::string_view caption_text) {
    const auto& t = theme(s);
    const auto& p = t.palette();
    Color current{1, 1, 1, 1};
    bool has_override = false;
    std::function<Message(std::optional<Color>)> set;
    // A placeholder that each path below replaces. The same paths must also fill set, since
    // calling an empty std::function throws.
    Message pick = Message{Message::Noop{}};
    if (level == TextLevel::Global) {
        // Anything that is neither Number nor Label is taken as Unit, here and in the matching
        // chains below, so a new role would need its own case in each.
        const std::optional<std::string>* field = !role                       ? &t.outline_color
                                                  : *role == TextRole::Number ? &t.number_color
                                                  : *role == TextRole::Label  ? &t.label_color
                                                                              : &t.unit_color;
        const std::string_view preset = !role                       ? p.outline_color
                                        : *role == TextRole::Number ? p.number_color
                                        : *role == TextRole::Label  ? p.label_color
                                                                    : p.unit_color;
        has_override = field->has_value();
        // Tries the stored text, then the palette's, then white. A stored text that gives no
        // colour still counts as an override, so "Use Default" stays available to clear it.
        current = stored_colour(*field).value_or(parse(preset).value_or(Color{1, 1, 1, 1}));
        if (role) {
            set = [r = part(*role)](std::optional<Color> c) { return Message{StyleMessage::ChangeMinimalGlobalTextColor{c, r}}; };
            pick = Message{StyleMessage::ChooseMinimalGlobalTextColor{part(*role)}};
        } else {
            set = [](std::optional<Color> c) { return Message{StyleMessage::ChangeMinimalGlobalOutlineColor{c}}; };
            pick = Message{StyleMessage::ChooseMinimalGlobalOutlineColor{}};
        }
    } else {
        const auto r = resolved(s, kind);
        // The colour shown comes from the resolved style, but the override test asks only the
        // kind's own entry. A colour that reaches the kind from elsewhere is shown without "Use
        // Default".
        const auto* entry = kind_entry(s, kind);
        current = from_rgba(!role                       ? r.outline_color
                            : *role == TextRole::Number ? r.number_color
                            : *role == TextRole::Label  ? r.label_color
                                                        : r.unit_color);
        if (entry)
            has_override = (!role                       ? entry->outline_color
                            : *role == TextRole::Number ? entry->number_color
                            : *role == TextRole::Label  ? entry->label_color
                                                        : entry->unit_color)
                               .has_value();
        if (role) {
            set = [rp = part(*role), kind](std::optional<Color> c) {
                return Message{StyleMessage::ChangeMinimalTextColor{c, rp, kind}};
            };
            pick = Message{StyleMessage::ChooseMinimalTextColor{part(*role), kind}};
        } else {
            set = [kind](std::optional<Color> c) { return Message{StyleMessage::ChangeMinimalOutlineColor{c, kind}}; };
            pick = Message{StyleMessage::ChooseMinimalOutlineColor{kind}};
        }
    }
    const auto presets = preset_colours();
    std::vector<ui::Element> first, second;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        // The first six presets fill the upper row and the rest the lower one. set(c) runs now,
        // while building, so each swatch holds a finished message and not a callback.
        const Color c = presets[i].colour;
        (i < 6 ? first : second).push_back(swatch_button(c, same_swatch_colour(c, current), set(c)));
    }
    auto row1 = ui::row(std::move(first));
    row1.spacing(4);
    auto row2 = ui::row(std::move(second));
    row2.spacing(4);
    std::vector<ui::Element> actions{
        padded_button(centred_row({color_swatch(current, 16), hgap(8), label("Custom...", 12, bs::TEXT_MUTED)}),
                      ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary), pick)};
    // The same builder clears the override when given no colour, which keeps it on the right level
    // and role.
    if (has_override)
        actions.push_back(padded_button(label("Use Default", 12, bs::TEXT_MUTED), ui::Padding(4, 8),
                                        ui::ButtonStyleFn(bs::secondary), set(std::nullopt)));
    auto action_row = ui::row(std::move(actions));
    action_row.spacing(8);
    return column({label(caption_text, 12, bs::TEXT_DISABLED), row1, row2, action_row}, 4);
}

ui::Element text_style_row(const AppState& s, TextLevel level, OverlayType kind, TextRole role, std::string_view caption_text) {
    bool bold = false, italic = false;
    if (level == TextLevel::Global) {
        const auto& t = theme(s);
        const auto& p = t.palette();
        switch (role) {
            // Bold falls back to the palette, italic to off. With number_bold unset and a palette
            // that is bold, the B toggle shows as on. The comma puts both assignments before the
            // break.
            case TextRole::Number: bold = t.number_bold.value_or(p.number_bold), italic = t.number_italic.value_or(false); break;
            case TextRole::Label: bold = t.label_bold.value_or(p.label_bold), italic = t.label_italic.value_or(false); break;
            case TextRole::Unit: bold = t.unit_bold.value_or(p.unit_bold), italic = t.unit_italic.value_or(false); break;
        }
    } else {
        const auto r = resolved(s, kind);
        bold = role == TextRole::Number ? r.number_bold : role == TextRole::Label ? r.label_bold : r.unit_bold;
        italic = role == TextRole::Number ? r.number_italic : role == TextRole::Label ? r.label_italic : r.unit_italic;
    }
    const bool global = level == TextLevel::Global;
    const auto p = part(role);
    // The toggle messages name the part, and the kind where needed, but not the wanted state.
    auto style_row = ui::row({label("Style", 12, bs::TEXT_DISABLED), ui::horizontal_space(),
                              font_style_toggle("B", "Bold", bold, ui::FontStyle::Normal, 700,
                                                global ? Message{StyleMessage::ToggleMinimalGlobalBold{p}}
                                                       : Message{StyleMessage::ToggleMinimalBold{p, kind}}),
                              font_style_toggle("I", "Italic", italic, ui::FontStyle::Italic, 400,
                                                global ? Message{StyleMessage::ToggleMinimalGlobalItalic{p}}
                                                       : Message{StyleMessage::ToggleMinimalItalic{p, kind}})});
    style_row.spacing(8).align_y(ui::Align::Center).width(Length::fill());
    return column({label(caption_text, 12, bs::TEXT_MUTED), text_color_preset_list(s, level, kind, role, "Color"), style_row}, 4);
}

// Serves the number and label fonts only: any role other than Number reads the label fields. The
// unit has no family of its own here and gets the "Unit Font" choice in shared_body instead.
ui::Element font_family_picker(const AppState& s, TextLevel level, OverlayType kind, TextRole role,
                               std::string_view caption_text) {
    const auto& catalogue = s.shell.system_font_families;
    if (!catalogue) return loading();
    const auto& t = theme(s);
    const bool number = role == TextRole::Number;
    const bool global = level == TextLevel::Global;
    // Starts from the theme's fonts at both levels; a kind's entry then replaces family and weight
    // separately. With theme font A at 400 and an entry that sets only 700, the picker shows A
    // with 700 marked.
    std::optional<std::string> family = number ? t.number_font_family : t.label_font_family;
    std::optional<std::uint16_t> weight = number ? t.number_font_weight : t.label_font_weight;
    bool kind_sets = false;
    if (!global) {
        if (const auto* e = kind_entry(s, kind)) {
            const auto& ef = number ? e->number_font_family : e->label_font_family;
            const auto& ew = number ? e->number_font_weight : e->label_font_weight;
            // Noted before merging, because afterwards the theme's values and the kind's can no
            // longer be told apart.
            kind_sets = ef.has_value() || ew.has_value();
            if (ef) family = ef;
            if (ew) weight = ew;
        }
        // Only the kind level falls back to the palette's weight. At the global level an unset
        // weight stays empty and no row is marked.
        if (!weight) weight = number ? t.palette().number_weight : t.palette().label_weight;
    }
    const auto p = part(role);
    std::vector<ui::Element> items{global ? caption(caption_text) : label(caption_text, 12, bs::TEXT_DISABLED), gap(4),
                                   family_list(
                                       catalogue, family, global ? "Preset Default" : "Use Global",
                                       [global, p, kind](std::string name) {
                                           return global
                                                      ? Message{StyleMessage::ChangeMinimalFont{std::move(name), p}}
                                                      : Message{StyleMessage::ChangeMinimalOverlayFont{std::move(name), p, kind}};
                                       },
                                       ui::Padding(8, 16))};
    // The merged family is looked up, so a kind without its own family still gets the weights of
    // the theme's.
    const auto* found = find_family(catalogue, family);
    if (found) {
        items.push_back(gap(4));
        items.push_back(weight_list(
            *found, weight,
            [global, p, kind](std::uint16_t w) {
                // Mind the field order: the kind comes before the part here, while
                // ChangeMinimalOverlayFont above takes the part first.
                return global ? Message{StyleMessage::ChangeMinimalFontWeight{w, p}}
                              : Message{StyleMessage::ChangeMinimalOverlayFontWeight{w, kind, p}};
            },
            ui::Padding(8, 16)));
    }
    // For a kind the test is its own entry and not the family shown, since that may be the
    // theme's. An entry with just a weight is enough to offer the reset.
    if (global ? found != nullptr : kind_sets) {
        items.push_back(gap(4));
        items.push_back(reset_button("Reset", global ? Message{StyleMessage::ResetMinimalFont{p}}
                                                     : Message{StyleMessage::ResetMinimalOverlayFont{p, kind}}));
    }
    return column(std::move(items), 0);
}

ui::Element global_text_fonts_section(const AppState& state, std::string_view title) {
    const auto& t = theme(state);
    std::vector<ui::Element> head{label(title, 10, bs::TEXT_DISABLED), gap(4)};
    for (const auto& preset : mt::minimal_text_palettes()) {
        // Marked by preset id, so an id that matches no palette marks no button.
        const bool marked = t.preset_id == preset.id;
        auto b = padded_button(label(preset.label, 12, marked ? bs::TEXT : bs::TEXT_MUTED), ui::Padding(8, 16),
                               ui::ButtonStyleFn(marked ? bs::ghost_selected : bs::ghost),
                               Message{StyleMessage::ChangeMinimalPreset{std::string(preset.id)}});
        b.width(Length::fill());
        head.push_back(b);
    }
    std::vector<ui::Element> items{column(std::move(head), 4)};
    // The kind is a filler that the global level ignores. The returned vector lives until the loop
    // ends, so its elements can be moved out.
    for (auto& e : shared_body(state, TextLevel::Global, OverlayType::GhostDelta, global_values(state)))
        items.push_back(std::move(e));
    return column(std::move(items), 8);
}

std::string_view text_style_title(const AppState& state, OverlayType kind) {
    // Tested first, so a race broadcast look wins whatever the style index is.
    if (is_race_broadcast(state, kind)) return "RACE BROADCAST TEXT";
    return title_style_index(state, kind) == 5 ? "EDITORIAL TEXT" : "MINIMAL TEXT";
}

ui::Element text_style_fonts_section(const AppState& state, OverlayType kind) {
    return titled_section(text_style_title(state, kind),
                          column(shared_body(state, TextLevel::PerKind, kind, kind_values(state, kind)), 8));
}

std::optional<ui::Element> style_effects_section(const AppState& state, OverlayType kind) {
    return metric_voxel_luxe_section(state, kind);
}

// The effects rows are added below the fonts and never replace them; without effects the fonts are
// returned without an outer column.
ui::Element typography_section(const AppState& state, OverlayType kind) {
    auto fonts = uses_text_style_fonts(state, kind) ? text_style_fonts_section(state, kind) : font_weight_picker(state);
    if (auto effects = style_effects_section(state, kind)) return column({fonts, *effects}, 16);
    return fonts;
}

}  // namespace corvanta::app::views::inspector
