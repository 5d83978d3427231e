#pragma once
// Handler of the terms dialog.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/legal_action.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::legal {

// Accept records the acceptance; Decline closes the program cleanly (the window-close task); the
// Open actions open the pages in the browser.
Task handle_legal_action(AppState& state, LegalAction action);
// A configured page address when it may be handed to the browser: an http or https address
// without white space or control characters; none otherwise.
[[nodiscard]] std::optional<std::string> legal_page_address(std::string_view setting);
// The three page addresses from the settings CORVANTA_EULA_URL, CORVANTA_PRIVACY_URL and
// CORVANTA_TERMS_URL (empty when unset).
[[nodiscard]] AppShellState::LegalPages legal_pages_from_environment();

}  // namespace corvanta::app::handlers::legal
