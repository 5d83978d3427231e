#pragma once
// How a track's sport was decided.
#include <cstdint>

namespace corvanta::telemetry {

enum class SportConfidence : std::uint8_t {
    Explicit,   // taken from the file
    Heuristic,  // guessed from the data
    Unknown,
};

}  // namespace corvanta::telemetry
