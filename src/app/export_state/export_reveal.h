#pragma once
// Shows a finished export in the desktop's file manager.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/result.h"
#include "platform/process.h"

namespace corvanta::app::handlers::export_ {

using ProcessRunner = std::function<Result<platform::ProcessOutput>(const std::vector<std::string>&)>;

// "file://" and the path with every byte outside the unreserved set and "/" percent-encoded.
std::string file_uri(const std::filesystem::path& path);

// Asks the file manager over D-Bus (FileManager1.ShowItems) to select the file; when that fails,
// opens the containing folder with xdg-open. Argument vectors only; both children are waited for.
// True when one of them succeeded.
bool reveal_in_file_manager(const std::filesystem::path& path, const ProcessRunner& run);

}  // namespace corvanta::app::handlers::export_
