#pragma once
// Handler of the terms dialog.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::legal {

// Accept records the acceptance; Decline closes the program cleanly (the window-close task); the
// Open actions open the pages in the browser.
Task handle_legal_action(AppState& state, LegalAction action);
// The https address of a terms page on the configured site; none when no site is configured.
[[nodiscard]] std::optional<std::string> legal_page_address(const std::string& site, std::string_view page);

}  // namespace corvanta::app::handlers::legal
