#pragma once
// The names under which a binding may read telemetry: a value and a validity name per channel,
// the validity of the whole record, and the validity flags vector.
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace kelvo::overlay_dsl {

inline constexpr std::array<std::string_view, 16> kTelemetryChannelKeys = {
    "speed_mps",        "speed_ratio",           "normalized_intensity", "power_watts",   "power_ratio", "heart_rate_bpm",
    "heart_rate_ratio", "cadence_rpm",           "cadence_ratio",        "grade_percent", "grade_ratio", "wbal_joules",
    "wbal_ratio",       "segment_delta_seconds", "segment_delta_ratio",  "event_trigger"};

struct TelemetryChannel {
    float value = 0.0f;
    bool valid = false;
};

struct TelemetryInputs {
    std::array<TelemetryChannel, 16> channels{};  // in the order of kTelemetryChannelKeys
};

// "telemetry.<key>": the channel's value and valid flag.
std::optional<std::pair<float, bool>> telemetry_input_value(const TelemetryInputs& inputs, std::string_view name);
// "telemetry.valid.<key>" or "telemetry.valid.any": 1.0 or 0.0.
std::optional<float> telemetry_input_valid(const TelemetryInputs& inputs, std::string_view name);
bool telemetry_inputs_any_valid(const TelemetryInputs& inputs);
// Exactly the 38 names of the contract.
bool is_telemetry_input_key(std::string_view name);

}  // namespace kelvo::overlay_dsl
