#pragma once
#include <ctime>
// Handlers of the layout preset library.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/preset_message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::preset {

Task handle_preset_message(AppState& state, PresetMessage message);
void close_overflow_menu_when_faded(EditorViewState& editor);
// The Save Preset fields, the overflow menus and the pending deletion are emptied.
void clear_edit_state(EditorViewState& editor);
// Lists the user presets again; a listing that fails keeps the old list.
void reload_user_presets(EditorViewState& editor);
// The theme font of an applied preset; true when the family is not installed (a warning notice).
bool apply_font_family_checked(AppState& state, std::optional<std::string> family, std::optional<std::uint16_t> weight);
// "Layout - Mar 05,  9:07 PM": English month and AM/PM whatever the locale.
[[nodiscard]] std::string default_preset_name(const std::tm& local_time);

}  // namespace corvanta::app::handlers::preset
