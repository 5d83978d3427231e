// The Save Kelvo Preset card: name and description fields, Cancel and Save. Both texts make a
// round trip through the Kelvo inspector handler on every keystroke; the handler checks the name.
#include "app/state/kelvo_state.h"
#include "app/views/dialogs/dialogs.h"
#include "app/views/dialogs/save_card.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/spacing.h"

namespace corvanta::app::views {

namespace {

namespace bs = button_style;
using ui::Length;

Message kelvo(KelvoMessage m) { return Message::Kelvo{std::move(m)}; }

template <class Changed>
ui::Element input(std::string placeholder, const std::string& value, Changed changed, std::string id) {
    return save_card::text_field(
        std::move(placeholder), value, [changed](const std::string& t) { return kelvo(changed(t)); },
        kelvo(KelvoMessage::SavePreset{}), std::move(id));
}

}  // namespace

ui::Element save_kelvo_preset_dialog(const AppState& state) {
    if (!state.kelvo.preset_save) return hidden_dialog();
    auto name = input(
        "Preset name", state.kelvo.preset_name_input, [](const std::string& t) { return KelvoMessage::PresetNameChanged{t}; },
        "save_kelvo_preset.name");
    auto description = input(
        "Description (optional)", state.kelvo.preset_description_input,
        [](const std::string& t) { return KelvoMessage::PresetDescriptionChanged{t}; }, "save_kelvo_preset.description");
    return save_card::card({"save_kelvo_preset", "Save Kelvo Preset", svg_icon(icons::bookmark(), 20, bs::ACCENT),
                            svg_icon(icons::bookmark(), 14, bs::WHITE), 6, kelvo(KelvoMessage::SavePreset{}),
                            kelvo(KelvoMessage::CancelSavePreset{})},
                           {{"Name", std::move(name)}, {"Description", std::move(description)}});
}

}  // namespace corvanta::app::views
