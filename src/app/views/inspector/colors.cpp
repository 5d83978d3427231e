/*
 * Builds the colour part of an overlay's inspector panel and holds the named presets it offers.
 * colors_section reads the kind's effective style and hands over to a palette list for 3, a
 * gradient accent for 1 and an accent colour otherwise. Each of these builders works out the value
 * in force and whether it is an override, then attaches messages to its buttons; the state itself
 * is read, not changed. For Speedometer-sourced kinds the first two edit the selected element if
 * there is one, and in the remaining cases the value kept for the whole kind.
 */
#include "app/views/inspector/colors.h"

#include <array>

#include "app/message/style_message.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/swatches.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/inspector_icons.h"
#include "app/views/look/palette_chips.h"
#include "compositor/palettes/palette_table.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
namespace styles_state = compositor::overlay::canvas::styles_state;
using ui::Length;

namespace {

// The swatch rows below find these entries by their exact name, so a renamed entry has to be
// renamed there too. The order also matters: preset_colour falls back to index 2, which must stay
// the orange.
constexpr std::array<PresetColour, 12> kPresets = {{
    {"Purple", {0.702f, 0.4f, 1.0f, 1.0f}},
    {"Cyan", {0.0f, 0.749f, 1.0f, 1.0f}},
    {"Orange", {1.0f, 0.42f, 0.208f, 1.0f}},
    {"Green", {0.298f, 0.686f, 0.314f, 1.0f}},
    {"Red", {1.0f, 0.267f, 0.267f, 1.0f}},
    {"Yellow", {1.0f, 0.843f, 0.0f, 1.0f}},
    {"Pink", {1.0f, 0.412f, 0.706f, 1.0f}},
    {"Teal", {0.149f, 0.651f, 0.604f, 1.0f}},
    {"White", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"Light Gray", {0.8f, 0.8f, 0.8f, 1.0f}},
    {"Coral", {1.0f, 0.498f, 0.314f, 1.0f}},
    {"Electric Blue", {0.0f, 0.502f, 1.0f, 1.0f}},
}};

Color from_rgba(const compositor::drawing::Rgba& c) { return {c.r, c.g, c.b, c.a}; }
ui::Color ui_colour(Color c) { return {c.r, c.g, c.b, c.a}; }

// A name that is missing from the presets still yields a swatch, an orange one, because
// preset_colour has a fallback instead of an error.
ui::Element swatch_row(std::span<const std::string_view> names, const std::function<ui::Element(Color)>& swatch) {
    std::vector<ui::Element> items;
    for (auto n : names) items.push_back(swatch(preset_colour(n)));
    auto r = ui::row(std::move(items));
    r.spacing(4);
    return r;
}

// Swatch, "Custom"/"Global" (or "Inherit"), and the action word at the right.
ui::Element header_button(Color displayed, std::string_view state_word, std::string_view action, Message message) {
    // The stretching space between the texts takes the spare width, which pushes the action word
    // to the right edge; it needs the row's fill width below to work.
    auto r = ui::row({color_swatch(displayed, 16), hgap(8), label(state_word, 12, bs::TEXT_MUTED), ui::horizontal_space(),
                      label(action, 12, bs::ACCENT)});
    r.align_y(ui::Align::Center).width(Length::fill());
    auto b = padded_button(r, ui::Padding(8, 16), ui::ButtonStyleFn(bs::secondary), std::move(message));
    b.width(Length::fill());
    return b;
}

// Previews a palette as three chips sampled at its start, middle and end. The sampled alpha is
// replaced by 1, so the chips are opaque whatever the palette returns.
ui::Element palette_strip(const compositor::drawing::GradientPalette& palette) {
    std::array<ui::Color, 3> colours{};
    const float stops[] = {0.0f, 0.5f, 1.0f};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const auto c = palette.color_at(stops[i], 1.0f);
        colours[i] = ui::Color{c.r, c.g, c.b, 1.0f};
    }
    return ui::row(palette_preview_chips(colours));
}

// Works in two scopes. Without an element the list marks and changes the palette of the kind; with
// one it starts from the kind's palette and lets the element's own choice replace it. A stored id
// that is not a known palette is ignored, so the kind's palette stays marked.
ui::Element cyberpunk_palette(const AppState& state, OverlayType kind, const OverlayElement* element) {
    std::string current = state.overlay_canvas.cyberpunk_palette_for(kind);
    if (element && element->style.cyberpunk_palette && compositor::drawing::is_known_palette(*element->style.cyberpunk_palette))
        current = *element->style.cyberpunk_palette;
    std::vector<ui::Element> rows{caption("CYBERPUNK PALETTE")};
    for (const auto& p : compositor::drawing::builtin_palettes()) {
        const bool marked = p.id == current;
        // "default" is stored as the absence of a choice: on an element it sends an empty
        // optional, on a kind it sends the reset message. Any other id is sent as text, copied
        // into a string the message owns.
        Message m = element             ? Message{StyleMessage::ChangeCyberpunkPalette{
                                  element->id, p.id == "default" ? std::nullopt : std::optional<std::string>(p.id)}}
                                : p.id == "default" ? Message{StyleMessage::ResetOverlayCyberpunkPalette{kind}}
                                        : Message{StyleMessage::SetOverlayCyberpunkPalette{std::string(p.id), kind}};
        auto icon = marked ? svg_icon(views::icons::check(), 14, bs::ACCENT) : svg_icon(icons::ring(), 14, bs::TEXT_DISABLED);
        auto r = ui::row(
            {palette_strip(p), hgap(8), label(p.label, 12, marked ? bs::TEXT : bs::TEXT_MUTED), ui::horizontal_space(), icon});
        r.align_y(ui::Align::Center).width(Length::fill());
        auto b = padded_button(r, ui::Padding(8, 16), ui::ButtonStyleFn(marked ? bs::ghost_selected : bs::ghost), std::move(m));
        b.width(Length::fill());
        rows.push_back(b);
    }
    return column(std::move(rows), 4);
}

// Resolves the accent in up to three steps: the canvas-wide colour, then the kind's override, then
// the element's own colour. The swatches appear once the innermost scope in use has an override;
// before that there is just the header with its "Override" button.
ui::Element gradient_accent(const AppState& state, OverlayType kind, const OverlayElement* element) {
    const auto& canvas = state.overlay_canvas;
    const auto kind_override = canvas.overlay_gradient_accent_overrides.find(kind);
    const Color kind_colour = kind_override != canvas.overlay_gradient_accent_overrides.end()
                                  ? from_rgba(kind_override->second)
                                  : from_rgba(canvas.gradient_accent_color);
    bool custom = kind_override != canvas.overlay_gradient_accent_overrides.end();
    Color displayed = kind_colour;
    // With an element, "custom" speaks of the element alone: a kind override still supplies the
    // colour shown, but the header reads "Global". A stored text that does not parse counts as
    // custom while the kind's colour is displayed.
    if (element) {
        custom = element->style.gradient_accent_color.has_value();
        displayed = stored_colour(element->style.gradient_accent_color).value_or(kind_colour);
    }
    // The header button works as a switch. "Override" stores the colour already displayed, so
    // taking over an inherited value keeps the same colour; "Reset" clears the override of the
    // element or of the kind, whichever is being edited.
    Message header = element ? (custom ? Message{StyleMessage::ChangeGradientAccent{std::nullopt, element->id}}
                                       : Message{StyleMessage::ChangeGradientAccent{displayed, element->id}})
                             : (custom ? Message{StyleMessage::ResetOverlayGradientAccent{kind}}
                                       : Message{StyleMessage::SetOverlayGradientAccent{displayed, kind}});
    std::vector<ui::Element> items{caption("GRADIENT ACCENT"),
                                   header_button(displayed, custom ? "Custom" : "Global", custom ? "Reset" : "Override", header)};
    if (custom) {
        // The id is empty when the kind is edited, which lets one swatch builder serve both
        // scopes.
        const std::optional<ElementId> id = element ? std::optional(element->id) : std::nullopt;
        const auto swatch = [&](Color c) { return overlay_gradient_swatch_button(c, displayed, 22, id, kind); };
        constexpr std::string_view first[] = {"Purple", "Cyan", "Orange", "Green", "Red", "Yellow"};
        constexpr std::string_view second[] = {"Pink", "Teal", "White", "Light Gray", "Coral", "Electric Blue"};
        items.push_back(swatch_row(first, swatch));
        items.push_back(swatch_row(second, swatch));
        items.push_back(gap(4));
        items.push_back(padded_button(centred_row({color_swatch(displayed, 16), hgap(8), label("Custom...", 12, bs::TEXT_MUTED)}),
                                      ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary),
                                      Message{StyleMessage::ChooseOverlayGradientAccent{kind}}));
    }
    return column(std::move(items), 4);
}

// Tells whether a look makes use of an accent colour, by the rule in the kind table. The style
// number must come from the same index the caller uses for that kind. With the Speed rule, for
// example, 0, 5 and 6 show the row, while 2 hides it.
bool accent_shown(const AppState& state, OverlayType kind, std::uint8_t style) {
    switch (kind_info(kind).accent) {
        case AccentRule::Speed: return style == 0 || style == 5 || style == 6;
        case AccentRule::GradientEditorial:
        case AccentRule::PowerGraphEditorial: return style == 5;
        case AccentRule::Always: return true;
        // This rule ignores the style argument and asks the inspected element instead; an element
        // without a metric override counts as Modern.
        case AccentRule::LapCounter: {
            const auto m = metric_override(inspected_element(state, kind, ElementPolicy::SelectedOrFirst));
            return !m || *m == MetricStyle::Modern;
        }
        case AccentRule::Metric: return style == 5 || style == 6;
    }
    // Reached when the rule matches none of the cases, so the row stays hidden.
    return false;
}

// Edits the selected element alone, with no kind-wide variant. Without a selection, or with a look
// that has no accent, it returns a space of zero height, so the caller can place the result
// without testing for it.
ui::Element accent_colour(const AppState& state, OverlayType kind) {
    const bool speed = kind_info(kind).source == StyleSource::Speedometer;
    // Speedometer-sourced kinds and the power graph are judged by their effective style, the
    // others by their metric style. The two numberings must not be mixed, since accent_shown
    // compares plain numbers.
    const std::uint8_t style =
        speed || kind == OverlayType::PowerGraph ? effective_style_index(state, kind) : metric_style_index(state, kind);
    const auto* element = selected_of_kind(state, kind);
    if (!element || !accent_shown(state, kind, style)) return ui::space(Length::shrink(), Length::fixed(0));
    const bool custom = element->style.accent_color.has_value();
    const Color displayed = stored_colour(element->style.accent_color).value_or(from_rgba(state.overlay_canvas.accent_color));
    // The caption needs its own index because the power graph is judged by its effective style
    // above but captioned by its metric style here.
    const std::uint8_t caption_style = speed ? style : metric_style_index(state, kind);
    const bool progress = kind != OverlayType::Gradient && caption_style == 6;
    Message header = custom ? Message{StyleMessage::ChangeAccentColor{std::nullopt, element->id}}
                            : Message{StyleMessage::ChangeAccentColor{displayed, element->id}};
    std::vector<ui::Element> items{
        caption(progress ? "PROGRESS BAR COLOR" : "ACCENT COLOR"),
        header_button(displayed, custom ? "Custom" : "Inherit", custom ? "Reset" : "Override", header)};
    // A progress bar look offers the swatches even while the colour is inherited; other looks show
    // them after an override. Here the first row starts with Orange, unlike the gradient list,
    // which starts with Purple.
    if (progress || custom) {
        const auto swatch = [&](Color c) { return accent_swatch_button(displayed, 22, element->id, c); };
        constexpr std::string_view first[] = {"Orange", "Purple", "Cyan", "Green", "Red", "Yellow"};
        constexpr std::string_view second[] = {"Pink", "Teal", "White", "Light Gray", "Coral", "Electric Blue"};
        items.push_back(gap(4));
        items.push_back(swatch_row(first, swatch));
        items.push_back(swatch_row(second, swatch));
    }
    return column(std::move(items), 4);
}

}  // namespace

// The span points at a constant array with static lifetime, so callers may keep it.
std::span<const PresetColour> preset_colours() { return kPresets; }

Color preset_colour(std::string_view name) {
    for (const auto& p : kPresets)
        if (p.name == name) return p.colour;
    return kPresets[2].colour;  // "Vibrant Orange" and anything else: the orange
}

// Missing and unreadable texts give the same empty result, so callers can chain value_or with the
// inherited colour. A caller that must tell them apart has to test the text itself.
std::optional<Color> stored_colour(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    if (const auto c = styles_state::parse_hex_color(*text)) return from_rgba(*c);
    return std::nullopt;
}

std::string colour_text(Color colour) { return styles_state::format_hex_color({colour.r, colour.g, colour.b, colour.a}); }

// The coloured box is the whole button, as the padding is zero. The marked preset gets a white
// border of 2, the others a faint one of 1; being a tolerant match, it also marks a preset whose
// stored text lost a little precision.
ui::Element accent_swatch_button(Color displayed, float side, const ElementId& element, Color preset) {
    const bool marked = same_swatch_colour(displayed, preset);
    auto box = ui::container(ui::space(Length::shrink(), Length::shrink()));
    box.width(side).height(side).style(
        ui::ContainerStyle{ui_colour(preset),
                           std::nullopt,
                           marked ? ui::Border{bs::WHITE, 2, ui::Radius(4)} : ui::Border{bs::white(0.2f), 1, ui::Radius(4)},
                           {}});
    return padded_button(box, ui::Padding(0), ui::ButtonStyleFn(bs::icon),
                         Message{StyleMessage::ChangeAccentColor{preset, element}});
}

// Kinds outside the Speedometer source pass no element to the first two builders, so those edit
// the kind even while an element is selected. accent_colour looks up the selection itself and
// needs no scope.
ui::Element colors_section(const AppState& state, OverlayType kind) {
    const auto style = effective_style_index(state, kind);
    const bool speed = kind_info(kind).source == StyleSource::Speedometer;
    const OverlayElement* scoped = speed ? selected_of_kind(state, kind) : nullptr;
    if (style == 3) return cyberpunk_palette(state, kind, scoped);
    if (style == 1) return gradient_accent(state, kind, scoped);
    return accent_colour(state, kind);
}

}  // namespace corvanta::app::views::inspector
