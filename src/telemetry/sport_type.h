#pragma once
// The kind of activity of a project or of one telemetry track.
#include <cstdint>

namespace corvanta::telemetry {

enum class SportType : std::uint8_t { Cycling, Running, Walking, Swimming, Drone, Motorsport, Other };

}  // namespace corvanta::telemetry
