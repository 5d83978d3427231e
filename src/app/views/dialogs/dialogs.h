#pragma once
// The modal dialogs stacked above the editor (settings, keyboard shortcuts, terms, save preset)
// and the preset library drawer. Each dialog is an empty element of no size while hidden.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views {

// ---- settings ----------------------------------------------------------------------------
ui::Element settings_modal(const AppState& state);
ui::Element settings_dialog(const AppState& state);
// Option `index` (0 Auto, 1 DirectX 12, 2 Vulkan) of the export back-end choice; a back-end this
// system lacks (DirectX 12 off Windows) is shown without a message, with a tooltip saying so.
ui::Element graphics_backend_option(ExportGraphicsBackend current, std::size_t index);
// Whether this system has the export back-end.
[[nodiscard]] bool backend_available_here(ExportGraphicsBackend backend);

// ---- keyboard shortcuts --------------------------------------------------------------------
struct ShortcutEntry {
    std::string keys;
    std::string_view action;
};
ui::Element shortcuts_dialog(const EditorViewState& editor);
ui::Element shortcut_group(std::string_view title, std::span<const ShortcutEntry> entries);
ui::Element shortcut_row(std::string_view keys, std::string_view action);

// ---- terms ---------------------------------------------------------------------------------
ui::Element terms_dialog(const AppShellState& shell);

// ---- presets -------------------------------------------------------------------------------
ui::Element save_preset_dialog(const EditorViewState& editor);
// The Save Kelvo Preset dialog, open while a Kelvo overlay is being saved as a user preset.
ui::Element save_kelvo_preset_dialog(const KelvoState& kelvo);
ui::Element preset_library(const EditorViewState& editor);
// The presets in the inspector, shown while the preset panel is open and nothing is selected.
ui::Element preset_panel(const EditorViewState& editor);
// What the drawer and the panel share: Import and Save Layout, and the question before a preset is
// deleted (none while no deletion waits).
ui::Element preset_header_buttons();
std::optional<ui::Element> preset_delete_question(const EditorViewState& editor);
ui::Element preset_row(std::string name, Message apply, Message duplicate, std::optional<Message> export_message,
                       std::optional<Message> delete_message);
ui::Element tooltip_icon_button(std::string_view svg, std::string_view tooltip, Message message);

// An empty element that takes no room (a hidden dialog).
ui::Element hidden_dialog();

}  // namespace corvanta::app::views
