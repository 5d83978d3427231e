#pragma once
// The autosave of an untitled project, offered for recovery at start.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/state/app_state.h"

namespace corvanta::app::project_io {

// `corvanta/untitled.autosave` under the local data folder.
std::filesystem::path autosave_path();

// "Last saved: " and the local time as "%B %d, %Y at %l:%M %p".
std::string last_saved_text(std::chrono::system_clock::time_point when);

// The autosave file and its "Last saved: ..." text, or none when there is no autosave.
std::optional<AutosaveRecovery> find_autosave(const std::filesystem::path& path = autosave_path());

}  // namespace corvanta::app::project_io
