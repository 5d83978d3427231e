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

// The sport of a byte the canvas holds; none for 7 and anything past the last sport.
constexpr std::optional<SportType> sport_of_byte(std::uint8_t code) {
    if (code > static_cast<std::uint8_t>(SportType::Other)) return std::nullopt;
    return static_cast<SportType>(code);
}

}  // namespace corvanta::telemetry
