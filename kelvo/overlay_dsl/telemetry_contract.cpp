/*
 * Looks binding names up in a telemetry record. Each lookup strips its own prefix and searches the
 * key table, whose index is also the channel's slot. The name test runs both lookups on an empty
 * record, so a new table key becomes a known name as well.
 */
#include "kelvo/overlay_dsl/telemetry_contract.h"

#include <algorithm>

namespace kelvo::overlay_dsl {
namespace {

std::optional<std::size_t> channel_of(std::string_view key) {
    for (std::size_t i = 0; i < kTelemetryChannelKeys.size(); ++i) {
        if (kTelemetryChannelKeys[i] == key) return i;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::pair<float, bool>> telemetry_input_value(const TelemetryInputs& inputs, std::string_view name) {
    constexpr std::string_view prefix = "telemetry.";
    if (!name.starts_with(prefix)) return std::nullopt;
    const auto i = channel_of(name.substr(prefix.size()));
    // "telemetry.valid.speed_mps" ends here: "valid.speed_mps" is no channel key.
    if (!i) return std::nullopt;
    // The value is returned even when the flag is false, so the caller has to test the flag.
    return std::pair{inputs.channels[*i].value, inputs.channels[*i].valid};
}

std::optional<float> telemetry_input_valid(const TelemetryInputs& inputs, std::string_view name) {
    constexpr std::string_view prefix = "telemetry.valid.";
    if (!name.starts_with(prefix)) return std::nullopt;
    const std::string_view rest = name.substr(prefix.size());
    if (rest == "any") return telemetry_inputs_any_valid(inputs) ? 1.0f : 0.0f;
    const auto i = channel_of(rest);
    if (!i) return std::nullopt;
    return inputs.channels[*i].valid ? 1.0f : 0.0f;
}

bool telemetry_inputs_any_valid(const TelemetryInputs& inputs) {
    return std::any_of(inputs.channels.begin(), inputs.channels.end(), [](const auto& c) { return c.valid; });
}

bool is_telemetry_input_key(std::string_view name) {
    const TelemetryInputs none{};
    // Presence decides, not content: 0.0 from the empty record still counts. The flags vector
    // names below are answered by neither lookup.
    if (telemetry_input_value(none, name) || telemetry_input_valid(none, name)) return true;
    return name == "telemetry.valid_flags" || name == "telemetry.valid_flags.x" || name == "telemetry.valid_flags.y" ||
           name == "telemetry.valid_flags.z" || name == "telemetry.valid_flags.w";
}

}  // namespace kelvo::overlay_dsl
