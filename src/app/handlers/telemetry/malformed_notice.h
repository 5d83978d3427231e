#pragma once
// The notice for a telemetry file that could not be read, shared by the import and the add-track paths.
#include <string>

namespace corvanta::app {
struct AppState;
}

namespace corvanta::app::handlers::telemetry {

// Says the problem was reported only when a crash-report client can send it.
std::string malformed_file_notice(const AppState& state);

}  // namespace corvanta::app::handlers::telemetry
