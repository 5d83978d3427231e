#pragma once
// The autosave offered back at start: the same folder and names the autosave writer and the
// clean-up after a save use.
#include <optional>

#include "app/state/app_state.h"

namespace corvanta::app {
struct AutosaveRecovery;
}  // namespace corvanta::app

namespace corvanta::app::project_io {

// The autosave file to offer and its "Last saved: ..." text, or none when there is nothing to
// recover (no known folder, no folder yet, no autosave file in it).
std::optional<AutosaveRecovery> find_autosave();

}  // namespace corvanta::app::project_io
