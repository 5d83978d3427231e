#pragma once
// What the 3-D anime instruments show each frame: the elevation line (see elevation_apex.h), the
// power and heart-rate readings with their last minute, or the caller's cadence frame. The 2-D
// side only prepares these values; the engine draws them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "compositor/graphs/elevation_apex.h"
#include "telemetry/profiles/display_averaging.h"

namespace corvanta::compositor::drawing {

using AnimeHistory = telemetry::display_averaging::History;  // 61 seconds, the playhead's last

struct AnimePowerFrame {
    std::optional<float> value;
    float maximum = 1.0f;
    AnimeHistory history{};
    std::string label;
    bool operator==(const AnimePowerFrame&) const = default;
};

struct AnimeHeartRateFrame {
    std::optional<float> value;
    std::optional<std::uint8_t> zone;  // 1..5
    AnimeHistory history{};
    std::string label;
    bool operator==(const AnimeHeartRateFrame&) const = default;
};

// Filled in by the caller and carried as it is.
struct AnimeCadenceFrame {
    std::optional<float> value;
    float maximum = 1.0f;
    AnimeHistory history{};
    std::string label;
    bool operator==(const AnimeCadenceFrame&) const = default;
};

// Alternatives in tag order: elevation, power, heart rate, cadence.
using AnimeInstrumentInput =
    std::variant<elevation::apex::ApexElevationFrame, AnimePowerFrame, AnimeHeartRateFrame, AnimeCadenceFrame>;

using AveragingSamples = std::optional<std::span<const telemetry::display_averaging::AveragingSample>>;

[[nodiscard]] AnimeInstrumentInput anime_power_input(bool present, std::uint16_t watts, std::uint16_t maximum,
                                                     AveragingSamples samples, double time,
                                                     telemetry::DisplayAveragingWindow window, bool scope_limited,
                                                     double scope_start);

// `max_heart_rate`: the rider's maximum with its offset, limited to 100..230 by the caller.
[[nodiscard]] AnimeInstrumentInput anime_heart_rate_input(bool present, std::uint8_t bpm, bool zone_enabled,
                                                          std::uint8_t max_heart_rate, AveragingSamples samples, double time,
                                                          telemetry::DisplayAveragingWindow window, bool scope_limited,
                                                          double scope_start);

}  // namespace corvanta::compositor::drawing
