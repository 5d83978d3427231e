// The Save Preset card: one name field, Cancel and Save. The name goes to the preset handler as
// typed; the handler trims it and picks the file name.
#include "app/views/dialogs/dialogs.h"
#include "app/views/dialogs/save_card.h"
#include "app/views/look/button_style.h"
#include "app/views/look/dialog_icons.h"
#include "app/views/look/icons.h"
#include "app/views/look/spacing.h"

namespace corvanta::app::views {

namespace {

namespace bs = button_style;
using ui::Length;

Message preset(PresetMessage m) { return Message::Preset{std::move(m)}; }

}  // namespace

ui::Element save_preset_dialog(const AppState& state) {
    if (!state.editor.presets.save_dialog_open) return hidden_dialog();
    auto name = ui::text_input("Enter preset name...", state.editor.presets.name_input);
    name.on_input([](const std::string& t) { return preset(PresetMessage::NameChanged{t}); })
        .on_submit(preset(PresetMessage::ConfirmSave{}))
        .size(14)
        .padding(ui::Padding(8, 16))
        .width(Length::fill())
        .style(ui::TextInputStyleFn(save_card::field_style))
        .id("save_preset.name");
    return save_card::card({"save_preset", "Save Preset", svg_icon(dialog_icons::floppy(), 20, bs::ACCENT),
                            svg_icon(dialog_icons::floppy(), 14, bs::WHITE), 4, preset(PresetMessage::ConfirmSave{}),
                            preset(PresetMessage::CancelSave{})},
                           {{"Name", std::move(name)}});
}

}  // namespace corvanta::app::views
