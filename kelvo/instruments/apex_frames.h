#pragma once
// The per-frame inputs of the Apex gauges, kept apart from the renderer so that a caller can hold
// and compare them without the scene headers. Equality is exact (a NaN never equals).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvo::apex_instruments {

enum class ApexInstrumentKind : std::uint8_t { Elevation = 0, Power = 1, HeartRate = 2, Cadence = 3 };

struct ApexMetricFrame {
    std::optional<float> value;
    float maximum = 600.0f;
    bool operator==(const ApexMetricFrame&) const = default;  // NaN never equals
};
struct ApexCadenceFrame {
    ApexMetricFrame metric;
    std::string unit;
    bool operator==(const ApexCadenceFrame&) const = default;
};
struct ApexElevationFrame {
    std::vector<std::array<float, 2>> points;   // normalised distance, elevation
    std::vector<std::uint32_t> segment_starts;  // ascending
    std::optional<float> position;
    float progress = 0.0f;
    float marker_height = 0.0f;
    std::optional<float> elevation;
    std::string elevation_unit;
    std::vector<std::string> axis_labels;
    std::string distance_unit;
    bool operator==(const ApexElevationFrame&) const = default;
};
struct ApexPowerFrame {
    ApexMetricFrame metric;
    bool operator==(const ApexPowerFrame&) const = default;
};
struct ApexHeartRateFrame {
    ApexMetricFrame metric;
    bool operator==(const ApexHeartRateFrame&) const = default;
};
// The variant index is the kind.
using ApexInstrumentFrame = std::variant<ApexElevationFrame, ApexPowerFrame, ApexHeartRateFrame, ApexCadenceFrame>;
inline ApexInstrumentKind kind_of(const ApexInstrumentFrame& f) { return static_cast<ApexInstrumentKind>(f.index()); }

}  // namespace kelvo::apex_instruments
