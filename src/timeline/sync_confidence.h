#pragma once
// How a clip was synchronised to the telemetry; kept per clip by the editor.
#include <cstdint>

namespace corvanta::timeline {

enum class SyncConfidence : std::uint8_t { High, Medium, Low, Manual, Unsynced };

}  // namespace corvanta::timeline
