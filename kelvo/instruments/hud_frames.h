#pragma once
// The per-frame inputs of the holographic looks, kept apart from the drawing so that a caller can
// hold and compare them without the renderer's headers. Equality is exact (a NaN never equals).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvo::holographic {

struct FlightCorridorFrame {
    std::optional<float> speed;
    float maximum = 80.0f;
    std::string unit;
    double distance_m = 0.0;
    bool operator==(const FlightCorridorFrame&) const = default;
};

using HistorySamples = std::array<std::optional<float>, 61>;
struct HeartRateFrame {
    std::string label;
    std::optional<float> value;
    HistorySamples history{};
    std::optional<std::uint8_t> zone;
    bool operator==(const HeartRateFrame&) const = default;
};
struct PowerFrame {
    std::string label;
    std::optional<float> value;
    HistorySamples history{};
    float maximum = 1400.0f;
    bool operator==(const PowerFrame&) const = default;
};
struct CadenceFrame {
    std::optional<double> revolutions;
    std::optional<float> value;
    bool running = false;
    bool operator==(const CadenceFrame&) const = default;
};
struct ElevationProfileFrame {
    std::vector<std::array<float, 2>> points;
    std::vector<std::uint32_t> gaps;  // sorted
    std::string value_unit;
    std::vector<std::string> distance_labels;
    std::string distance_unit;
    std::optional<float> position;
    std::optional<float> value;
    float position_height = 0.0f;
    bool operator==(const ElevationProfileFrame&) const = default;
};
// The anime look's input; the index is the tag.
using AnimeInstrumentFrame = std::variant<ElevationProfileFrame, PowerFrame, HeartRateFrame, CadenceFrame>;

}  // namespace kelvo::holographic
