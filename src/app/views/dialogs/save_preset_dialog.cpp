// The Save Preset card: one name field, Cancel and Save. The name goes to the preset handler as
// typed; the handler trims it and picks the file name.
#include "app/views/dialogs/dialog_icons.h"
#include "app/views/dialogs/dialogs.h"
#include "app/views/kit/button_style.h"
#include "app/views/kit/icons.h"
#include "app/views/kit/spacing.h"

namespace corvanta::app::views {

namespace {

namespace bs = button_style;
using ui::Length;

ui::Element text(std::string s, float size, ui::Color colour) { return ui::text(std::move(s)).size(size).color(colour); }
Message preset(PresetMessage m) { return Message::Preset{std::move(m)}; }

ui::TextInputStyle name_field(const ui::Theme&, ui::InputStatus status) {
    ui::TextInputStyle t;
    t.background = bs::SURFACE;
    t.border = ui::Border{status == ui::InputStatus::Focused ? bs::ACCENT : bs::BORDER_SUBTLE, 1, ui::Radius(4)};
    t.placeholder = bs::TEXT_DISABLED;
    t.icon = bs::TEXT_DISABLED;
    t.value = bs::TEXT;
    t.selection = bs::ACCENT;
    return t;
}

}  // namespace

ui::Element save_preset_dialog(const AppState& state) {
    if (!state.presets.save_dialog_open) return hidden_dialog();
    const Message close = preset(PresetMessage::CancelSave{});

    auto close_button = ui::button(svg_icon(icons::close(), 16, bs::TEXT_DISABLED));
    close_button.padding(4).style(ui::ButtonStyleFn(bs::icon)).on_press(close).id("save_preset.close");
    auto title = ui::row({svg_icon(dialog_icons::floppy(), 20, bs::ACCENT), hgap(8), text("Save Preset", 16, bs::TEXT),
                          ui::horizontal_space(), close_button});
    title.align_y(ui::Align::Center).width(Length::fill());

    auto name = ui::text_input("Enter preset name...", state.presets.name_input);
    name.on_input([](const std::string& t) { return preset(PresetMessage::NameChanged{t}); })
        .on_submit(preset(PresetMessage::ConfirmSave{}))
        .size(14)
        .padding(ui::Padding(8, 16))
        .width(Length::fill())
        .style(ui::TextInputStyleFn(name_field))
        .id("save_preset.name");

    auto cancel = ui::button(text("Cancel", 12, bs::TEXT_MUTED));
    cancel.padding(ui::Padding(8, 24)).style(ui::ButtonStyleFn(bs::secondary)).on_press(close).id("save_preset.cancel");
    // Always enabled: an empty name is the handler's to refuse.
    auto save = ui::button(
        ui::row({svg_icon(dialog_icons::floppy(), 14, bs::WHITE), hgap(4), text("Save", 12, bs::WHITE)}).align_y(ui::Align::Center));
    save.padding(ui::Padding(8, 24)).style(ui::ButtonStyleFn(bs::primary)).on_press(preset(PresetMessage::ConfirmSave{})).id(
        "save_preset.save");
    auto buttons = ui::row({ui::horizontal_space(), cancel, hgap(8), save});
    buttons.align_y(ui::Align::Center).width(Length::fill());

    auto content = ui::column({title, vgap(24), text("Name", 12, bs::TEXT_MUTED), vgap(4), name, vgap(24), buttons});
    content.width(Length::fill());
    auto card = ui::container(content);
    card.width(420).padding(24).style(bs::dialog_panel()).id("save_preset.card");
    auto layer = ui::modal(card);
    layer.backdrop({0, 0, 0, 0.6f}).on_backdrop_press(close).id("save_preset.modal");
    return layer;
}

}  // namespace corvanta::app::views
