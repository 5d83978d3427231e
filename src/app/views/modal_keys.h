#pragma once
// Which keys still act while a dialog covers the window: only the dialog's own.
#include <optional>

#include "app/state/app_state.h"

namespace corvanta::app::views {

struct ModalKeys {
    // The Escape cascade closes this dialog; any other dialog waits for its own buttons.
    bool escape_closes = false;
};

// The keys of the dialog drawn on top, or none while no dialog covers the window. Its text
// inputs keep their own keys (typing, Enter, Escape), which they take before any shortcut.
[[nodiscard]] std::optional<ModalKeys> modal_keys(const AppState& state);

}  // namespace corvanta::app::views
