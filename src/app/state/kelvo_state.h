#pragma once
// The Kelvo editing state outside the document: the inspector's text drafts, the presets known to
// the editor and the "Save Kelvo Preset" dialog.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "compositor/overlay_records/kelvo_lists.h"  // the preset record stays declared only

namespace corvanta::app {

struct KelvoState {
    // The texts of the inspector's text fields, by overlay id + U+001F + override key.
    std::unordered_map<std::string, std::string> parameter_drafts;
    // The presets known to the editor; overlays that refer to a preset resolve through it.
    std::vector<compositor::overlay_records::KelvoPresetRecord> preset_library;
    // The overlay whose "Save Kelvo Preset" dialog is open, and the dialog's two texts.
    std::optional<std::string> preset_save;
    std::string preset_name_input;
    std::string preset_description_input;
};

}  // namespace corvanta::app
