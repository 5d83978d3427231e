#pragma once
// Small normalised graphs of a whole track. x runs along the recording from 0 to 1
// (distance_m / distance_scale); y is the value scaled to 0..1.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvanta::telemetry {

struct SparkPoint {
    float x = 0.0F;
    float y = 0.0F;
    bool operator==(const SparkPoint&) const = default;
};

struct ElevationSparkline {
    std::vector<SparkPoint> points;
    std::vector<std::size_t> breaks;  // indices into points at which a new line starts
    double min_value = 0.0;
    double max_value = 0.0;
    double distance_scale = 1.0;
};

struct PowerSparkPoint {
    float x = 0.0F;
    float y = 0.0F;
    std::uint16_t watts = 0;
};

struct PowerSparkline {
    std::vector<PowerSparkPoint> points;
    double min_value = 0.0;  // after the 2500 W clamp
    double max_value = 0.0;
    double distance_scale = 1.0;
    std::optional<std::uint16_t> reference;  // carried for the drawing code
};

struct HeartRateSparkPoint {
    float x = 0.0F;
    float y = 0.0F;
    std::uint8_t bpm = 0;
};

struct HeartRateSparkline {
    std::vector<HeartRateSparkPoint> points;
    double distance_scale = 1.0;
    std::uint8_t min_value = 0;
    std::uint8_t max_value = 0;
    std::optional<std::uint8_t> reference;
};

struct SpeedSparkline {
    std::vector<SparkPoint> points;
    double min_value = 0.0;  // always 0
    double max_value = 0.0;
    double distance_scale = 1.0;
    // Average speed in m/s; no producer here: the series refresh fills it from the track summary.
    std::optional<double> average_mps;
};

}  // namespace corvanta::telemetry
