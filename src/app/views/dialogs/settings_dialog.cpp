// The settings card: General, Beta Features and Advanced; every control applies at once.
#include "app/state/editor_view_state.h"
#include "app/views/dialogs/dialogs.h"
#include "app/views/kit/buttons.h"
#include "app/views/kit/controls.h"
#include "app/views/look/button_style.h"
#include "app/views/look/dialog_icons.h"
#include "app/views/look/icons.h"
#include "app/views/look/spacing.h"

namespace corvanta::app::views {

namespace {

namespace bs = button_style;
using ui::Length;
using project::DisplayUnitSystem;

// Builds the settings card from the preferences and the open document, and the modal layer that
// holds it. Small helpers make the cards: a pair of buttons for a two-way choice, a toggle for a
// switch, and a row of three for the export back-end. No control keeps a value of its own; each
// sends a settings message, and the card shows the result when it is next built from the state.
// The modal function checks whether the dialog is open, while the card function builds it
// regardless.
ui::Element text(std::string s, float size, ui::Color colour) {
    return ui::text(std::move(s)).size(size).line_height(1.3f).color(colour);
}

Message settings(SettingsMessage m) { return Message::Settings{std::move(m)}; }

ui::ContainerStyle card_style() { return {bs::SURFACE, std::nullopt, ui::Border{bs::BORDER_SUBTLE, 1, ui::Radius(4)}, {}}; }

ui::Element card(ui::Element content) {
    auto c = ui::container(std::move(content));
    c.width(Length::fill()).padding(16).style(card_style());
    return c;
}

// Selection changes only the look: the selected button keeps its message, so pressing it again
// sends the value already in use. Messages therefore have to carry the wanted value and not ask
// for a flip.
ui::Element choice_button(std::string_view label, bool selected, Message message) {
    auto b = ui::button(text(std::string(label), 10, selected ? bs::WHITE : bs::TEXT_MUTED));
    b.padding(ui::Padding(4, 16, 4, 16)).on_press(std::move(message));
    b.style(ui::ButtonStyleFn(selected ? bs::primary : bs::secondary));
    return b;
}

ui::Element section_header(std::string_view icon, std::string title) {
    return ui::row({svg_icon(icon, 16, bs::TEXT_MUTED), hgap(8), text(std::move(title), 12, bs::TEXT_MUTED)})
        .align_y(ui::Align::Center);
}

// One side of a two-way choice. The card does not check that exactly one side is selected; callers
// ensure it by passing a condition and its negation.
struct Choice {
    std::string_view label;
    bool selected;
    Message message;
};

// The space between label and buttons takes the spare width, keeping the buttons at the right edge
// whatever the label's length. The help text wraps below, so a longer one makes the card taller,
// not wider.
ui::Element choice_card(std::string label, const Choice& a, const Choice& b, std::string help) {
    auto top = ui::row({text(std::move(label), 12, bs::TEXT), ui::horizontal_space(),
                        choice_button(a.label, a.selected, a.message), hgap(4), choice_button(b.label, b.selected, b.message)});
    top.align_y(ui::Align::Center).width(Length::fill());
    return card(ui::column({top, vgap(4), text(std::move(help), 10, bs::TEXT_DISABLED).wrap(true)}));
}

// The switch is drawn at one of its two ends, 1 for on and 0 for off, with no position between.
// The message has to hold the state wanted after the press, which the caller works out.
ui::Element toggle_card(std::string_view label, std::string_view description, bool on, Message message) {
    auto c = ui::container(toggle_row(label, description, on ? 1.0f : 0.0f, std::move(message), 10, 12));
    c.width(Length::fill()).style(card_style());
    return c;
}

// Built by hand instead of through choice_card because the title carries a badge. The two buttons
// follow the same rule: each sends the fixed value it stands for, so On sends true even when the
// beta is already on.
ui::Element multi_athlete_card(bool on) {
    auto badge = ui::container(text("BETA", 10, bs::ACCENT));
    badge.padding(ui::Padding(2, 4, 2, 4))
        .style(ui::ContainerStyle{bs::SURFACE_CARD, std::nullopt, ui::Border{bs::ACCENT, 1, ui::Radius(4)}, {}});
    auto title = ui::row({text("Multi-athlete comparisons", 12, bs::TEXT), hgap(8), badge}).align_y(ui::Align::Center);
    auto choices = ui::row({choice_button("On", on, settings(SettingsMessage::SetMultiAthleteBeta{true})), hgap(4),
                            choice_button("Off", !on, settings(SettingsMessage::SetMultiAthleteBeta{false}))})
                       .align_y(ui::Align::Center);
    auto top = ui::row({title, ui::horizontal_space(), choices});
    top.align_y(ui::Align::Center).width(Length::fill());
    return card(ui::column({top, vgap(4),
                            text("Compare telemetry from multiple athletes and use comparison overlays. This beta may "
                                 "change as we learn from creators.",
                                 10, bs::TEXT_DISABLED)
                                .wrap(true)}));
}

// The numbers are positions in the option table of graphics_backend_option; reordering that table
// reorders these buttons.
ui::Element backend_card(ExportGraphicsBackend current) {
    auto top =
        ui::row({text("Export graphics backend", 12, bs::TEXT), ui::horizontal_space(), graphics_backend_option(current, 0),
                 hgap(4), graphics_backend_option(current, 1), hgap(4), graphics_backend_option(current, 2)});
    top.align_y(ui::Align::Center).width(Length::fill());
    return card(ui::column(
        {top, vgap(4), text("Use Auto unless support asks you to try a specific backend.", 10, bs::TEXT_DISABLED).wrap(true)}));
}

}  // namespace

// Shrinks to its content in both directions, and as it has none it takes no room. Callers can thus
// place a dialog in the layout without first asking whether it is open.
ui::Element hidden_dialog() { return ui::space(Length::shrink(), Length::shrink()); }

// Decides whether an option gets a working button or one with only a tooltip. On Windows every
// back-end passes; elsewhere Auto alone does.
bool backend_available_here(ExportGraphicsBackend backend) {
#ifdef _WIN32
    (void)backend;
    // The parameter plays no part in this branch; the cast above keeps the compiler from warning
    // that it is unused.
    return true;
#else
    // Exports here draw with OpenGL whichever is chosen: a Vulkan choice would change nothing.
    return backend == ExportGraphicsBackend::Auto;
#endif
}

ui::Element graphics_backend_option(ExportGraphicsBackend current, std::size_t index) {
    struct Option {
        std::string_view label;
        ExportGraphicsBackend value;
    };
    // On this system every choice draws with OpenGL; the value is kept for the preferences file.
    static constexpr Option kOptions[] = {{"Auto", ExportGraphicsBackend::Auto},
                                          {"DirectX 12", ExportGraphicsBackend::Dx12},
                                          {"Vulkan", ExportGraphicsBackend::Vulkan}};
    // An index past the table falls back to Auto instead of reading beyond the end: 2 gives
    // Vulkan, 3 or more gives Auto.
    const Option& o = kOptions[index < 3 ? index : 0];
    // Compared with the stored preference and not with what the system can use, so a stored Vulkan
    // choice still shows as selected where Vulkan is not offered.
    const bool selected = current == o.value;
    if (backend_available_here(o.value))
        return choice_button(o.label, selected, settings(SettingsMessage::SetExportGraphicsBackend{o.value}));
    // DirectX 12 and Vulkan export back-ends exist on Windows only: shown, but not chosen here.
    auto b = ui::button(text(std::string(o.label), 10, selected ? bs::WHITE : bs::TEXT_DISABLED));
    // Without an on_press the button sends nothing. The selected look is kept so that a preference
    // saved with this back-end stays visible, and the user can move away from it by pressing Auto.
    b.padding(ui::Padding(4, 16, 4, 16)).style(ui::ButtonStyleFn(selected ? bs::primary : bs::secondary));
    auto tip = ui::tooltip(b, tooltip_text("Not available on Linux", 10), ui::TooltipSide::Top);
    tip.gap(4);
    return tip;
}

ui::Element settings_dialog(const AppState& state) {
    const auto& prefs = state.preferences;
    // The units in use: the overlay style action "Toggle Units" changes them too.
    const bool imperial = state.document.overlay.unit_system == 1;
    // Copied into short names because each value is used several times below: once to mark the
    // current choice and again, often negated, for the other side or for the message.
    const bool centis = prefs.ui.show_playhead_centiseconds, auto_sync = prefs.ui.auto_sync_on_import;
    const bool segments = prefs.ui.auto_enable_strava_segments_on_import, keyframes = prefs.ui.camera_keyframes;

    auto close = ui::button(svg_icon(icons::close(), 16, bs::TEXT_DISABLED));
    close.padding(4).style(ui::ButtonStyleFn(bs::icon)).on_press(settings(SettingsMessage::CloseSettings{})).id("settings.close");
    auto title = ui::column({ui::row({text("Settings", 16, bs::TEXT), ui::horizontal_space(), close})
                                 .align_y(ui::Align::Center)
                                 .width(Length::fill()),
                             vgap(16)});

    // The two-way choices send fixed values, while the toggles send the opposite of what is shown:
    // with segments on, a press sends false. A toggle's message is thus right only for the state
    // it was built from.
    auto general = ui::column({
        section_header(dialog_icons::gear(), "General"),
        vgap(8),
        choice_card("Units", {"Metric", !imperial, settings(SettingsMessage::SetUnitSystem{DisplayUnitSystem::Metric})},
                    {"Imperial", imperial, settings(SettingsMessage::SetUnitSystem{DisplayUnitSystem::Imperial})},
                    "Display distances, speeds, and elevations in your preferred units."),
        vgap(8),
        choice_card("Playhead timestamp", {"Seconds", !centis, settings(SettingsMessage::SetPlayheadCentiseconds{false})},
                    {"Centiseconds", centis, settings(SettingsMessage::SetPlayheadCentiseconds{true})},
                    "Show centiseconds on the timeline playhead for frame-accurate editing."),
        vgap(8),
        choice_card("Auto-sync clips to telemetry", {"On", auto_sync, settings(SettingsMessage::SetAutoSyncOnImport{true})},
                    {"Off", !auto_sync, settings(SettingsMessage::SetAutoSyncOnImport{false})},
                    "Automatically align video clips to your telemetry on import. When off, right-click a clip to "
                    "sync it manually."),
        vgap(8),
        toggle_card("Enable Strava segments on import", "When off, segment data still loads, but every segment starts hidden.",
                    segments, settings(SettingsMessage::SetStravaSegmentsOnImport{!segments})),
        vgap(8),
        toggle_card("Show 360 camera keyframes",
                    "For full control: every keyframe of a Shot, Pan and Zoom graphs, and a curve per move. Off: the "
                    "simpler Shots view.",
                    keyframes, settings(SettingsMessage::SetCameraKeyframes{!keyframes})),
    });
    auto beta = ui::column(
        {section_header(dialog_icons::people(), "Beta Features"), vgap(8), multi_athlete_card(prefs.labs.multi_track_telemetry)});
    auto advanced =
        ui::column({section_header(dialog_icons::gear(), "Advanced"), vgap(8), backend_card(prefs.export_.graphics_backend)});
    auto body = ui::column({title, general, beta, advanced});
    // The spacing of 16 adds to the gap that ends the title column, so the title stands 32 above
    // General while the sections are 16 apart. With a padding of 24 on both sides, the card's
    // width of 500 leaves 452 for the setting cards.
    body.spacing(16).padding(24).width(Length::fill());
    auto dialog = ui::container(body);
    dialog.width(500).style(bs::dialog_panel()).id("settings.card");
    return dialog;
}

ui::Element settings_modal(const AppState& state) {
    // Returns before the card is built, so a closed dialog costs no layout and its controls do not
    // exist.
    if (!state.editor.settings_modal_open) return hidden_dialog();
    // The backdrop takes every press away from the editor and answers none of them.
    // A window shorter than the card scrolls it, so its last section stays in reach; a taller one
    // keeps it in the middle.
    auto centre = ui::container(settings_dialog(state));
    centre.width(Length::fill()).height(Length::fill()).center();
    // The scrollable wraps the centring container and not the other way round, so the whole card
    // moves when it scrolls.
    auto scroll = ui::scrollable(centre);
    scroll.width(Length::fill()).height(Length::fill());
    auto layer = ui::modal(scroll);
    // No backdrop press is set, unlike the save dialogs: a stray click leaves the settings open,
    // and the close button in the title is what sends CloseSettings.
    layer.backdrop({0, 0, 0, 0.6f}).id("settings.modal");
    return layer;
}

}  // namespace corvanta::app::views
