#pragma once
// The notices for a telemetry file that could not be read, or was read only in part, shared by
// the import and the add-track paths.
#include <optional>
#include <string>
#include <vector>

namespace corvanta::app {
struct AppState;
}

namespace corvanta::app::handlers::telemetry {

// Says the problem was reported only when a crash-report client can send it.
std::string malformed_file_notice(const AppShellState& shell);

// What the reader had to leave out of a damaged file (a bad checksum, a cut-off end), as one
// warning; none for a file read whole.
std::optional<std::string> partial_file_notice(const std::vector<std::string>& import_warnings);

}  // namespace corvanta::app::handlers::telemetry
