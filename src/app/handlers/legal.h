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
// The page at a path ("/eula") of the makers' web site, when the site is a web address.
[[nodiscard]] std::optional<std::string> website_page(std::string_view website, std::string_view path);
// The setting CORVANTA_WEBSITE_URL, else the makers' own site.
[[nodiscard]] std::string website_from_environment();
inline constexpr std::string_view kDefaultWebsite = "https://corvanta.app";

}  // namespace corvanta::app::handlers::legal
