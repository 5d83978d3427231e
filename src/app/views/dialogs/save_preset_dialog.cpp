// The Save Preset card: the name and description fields, Cancel and Save. Both go to the preset
// handler as typed; the handler trims them and picks the file name.
#include "app/state/editor_view_state.h"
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
    const auto field = [](std::string placeholder, const std::string& value, auto changed, std::string id) {
        return save_card::text_field(
            std::move(placeholder), value, [changed](const std::string& t) { return preset(changed(t)); },
            preset(PresetMessage::ConfirmSave{}), std::move(id));
    };
    auto name = field(
        "Enter preset name...", state.editor.presets.name_input,
        [](const std::string& t) { return PresetMessage::NameChanged{t}; }, "save_preset.name");
    // The preset keeps the description with its layout; an empty one is left out.
    auto description = field(
        "Description (optional)", state.editor.presets.description_input,
        [](const std::string& t) { return PresetMessage::DescriptionChanged{t}; }, "save_preset.description");
    return save_card::card({"save_preset", "Save Preset", svg_icon(dialog_icons::floppy(), 20, bs::ACCENT),
                            svg_icon(dialog_icons::floppy(), 14, bs::WHITE), 4, preset(PresetMessage::ConfirmSave{}),
                            preset(PresetMessage::CancelSave{})},
                           {{"Name", std::move(name)}, {"Description", std::move(description)}});
}

}  // namespace corvanta::app::views
