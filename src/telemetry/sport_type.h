#pragma once
// The kind of activity of a project or of one telemetry track.
#include <cstdint>
#include <optional>

namespace corvanta::telemetry {

enum class SportType : std::uint8_t { Cycling, Running, Walking, Swimming, Drone, Motorsport, Other };

// The sport as the overlay canvas holds it: its value, or 7 when none is known.
constexpr std::uint8_t sport_byte(std::optional<SportType> sport) {
    return sport ? static_cast<std::uint8_t>(*sport) : std::uint8_t{7};
}

}  // namespace corvanta::telemetry
