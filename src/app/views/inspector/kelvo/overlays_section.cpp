// The Kelvo overlays section of the All Overlays panel: one card per overlay.
#include "app/views/inspector/kelvo/kelvo_inspector.h"
#include "app/views/kit/buttons.h"
#include "app/views/kit/controls.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views::inspector::kelvo {

namespace {

namespace bs = button_style;
using ui::Length;

constexpr std::string_view kNotDrawn = "Kept with the project; the preview and the export do not draw Kelvo overlays";

// The first source present wins: the overlay's own name, then the definition's name if it is not
// empty, then the id. An overlay without a name whose definition is called "Lap timer" shows "Lap
// timer".
std::string overlay_title(const compositor::overlay_records::ProjectKelvoOverlayConfig& o) {
    if (o.name) return *o.name;
    if (!o.definition.metadata.name.empty()) return o.definition.metadata.name;
    return o.id;
}

// The title column fills the free width and so pushes the two buttons to the right edge. The id
// stands under the title because two overlays may share a name.
ui::Element header(const compositor::overlay_records::ProjectKelvoOverlayConfig& o) {
    auto titles =
        ui::column({ui::text(overlay_title(o)).size(12).color(bs::TEXT), ui::text(o.id).size(10).color(bs::TEXT_DISABLED)});
    titles.spacing(3).width(Length::fill());
    auto save = icon_button(icons::bookmark(), "Save as preset", Message::Kelvo{KelvoMessage::BeginSavePreset{o.id}});
    save.id("kelvo.save." + o.id);
    // The message names only the overlay, not the wanted state, so the receiver has to flip the
    // stored flag itself.
    auto toggle = toggle_switch_button(o.enabled ? 1.0f : 0.0f, Message::Kelvo{KelvoMessage::ToggleEnabled{o.id}});
    toggle.id("kelvo.switch." + o.id);
    // The switch is stored with the project, but no render pass draws a Kelvo overlay yet.
    auto tipped = ui::tooltip(std::move(toggle), tooltip_text(kNotDrawn, 10), ui::TooltipSide::Left);
    auto r = ui::row({titles, save, tipped});
    r.align_y(ui::Align::Center).width(Length::fill());
    return r;
}

}  // namespace

// The header comes first and does not depend on the config, so an overlay whose definition fails
// to build can still be switched or saved as a preset.
ui::Element kelvo_overlay_card(const AppState& state, const compositor::overlay_records::ProjectKelvoOverlayConfig& overlay) {
    std::vector<ui::Element> items{header(overlay)};
    const auto config = app::kelvo::build_runtime_config(overlay);
    if (!config) {
        const auto& findings = config.error().findings;
        // Only the first finding is shown; the fixed sentence covers an error that carries none.
        items.push_back(inspector_note(
            "Config unavailable",
            findings.empty() ? std::string("This overlay definition cannot build a runtime config.") : findings.front().message));
    } else {
        for (const auto& p : config->parameters) items.push_back(parameter_control(state.kelvo, overlay.id, p));
        // The notes from here on are independent of each other. An overlay with no parameters but
        // with bound values shows both "No inspector fields" and "Dynamic bindings".
        if (config->parameters.empty())
            items.push_back(inspector_note("No inspector fields", "This Kelvo overlay does not declare editable parameters."));
        if (!config->override_issues.empty())
            items.push_back(inspector_note("Ignored overrides",
                                           "Some stored values no longer match the overlay definition and are using defaults."));
        if (app::kelvo::has_bound_values(*config))
            items.push_back(inspector_note("Dynamic bindings",
                                           "Telemetry and expression-backed values are driven by the overlay "
                                           "definition and are read-only here."));
    }
    auto body = ui::column(std::move(items));
    body.spacing(8).width(Length::fill());
    auto card = ui::container(body);
    card.width(Length::fill())
        .padding(16)
        .style(ui::ContainerStyle{bs::white(0.018f), std::nullopt, ui::Border{bs::BORDER_SUBTLE, 1, ui::Radius(6)}, {}});
    // The id is built from the overlay's id, like those of the save button and the switch, so it
    // stays the same when the cards change order.
    card.id("kelvo.card." + overlay.id);
    return card;
}

// Returning nothing for an empty project lets the caller leave the section out instead of placing
// an empty column.
std::optional<ui::Element> kelvo_overlays_section(const AppState& state) {
    const auto& overlays = state.document.kelvo_overlays.items;
    if (overlays.empty()) return std::nullopt;
    std::vector<ui::Element> cards;
    for (const auto& o : overlays) cards.push_back(kelvo_overlay_card(state, o));
    auto c = ui::column(std::move(cards));
    c.spacing(16).width(Length::fill());
    return c;
}

}  // namespace corvanta::app::views::inspector::kelvo
