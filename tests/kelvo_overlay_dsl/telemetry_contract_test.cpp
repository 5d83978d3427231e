// The telemetry names a binding may read.
#include "kelvo/overlay_dsl/telemetry_contract.h"

#include <gtest/gtest.h>
#include <string>

namespace kelvo::overlay_dsl {
namespace {

// Pins the names a binding may read and what a lookup returns for them. The first test builds the
// full list from the channel keys and tries near misses; the second fills one channel and reads it
// through the value and the validity lookups.
TEST(TelemetryContract, ExactlyTheContractNames) {
    std::vector<std::string> names;
    for (auto key : kTelemetryChannelKeys) {
        names.push_back("telemetry." + std::string(key));
        names.push_back("telemetry.valid." + std::string(key));
    }
    for (const char* n : {"telemetry.valid.any", "telemetry.valid_flags", "telemetry.valid_flags.x", "telemetry.valid_flags.y",
                          "telemetry.valid_flags.z", "telemetry.valid_flags.w"}) {
        names.push_back(n);
    }
    // Two names per channel key plus the six fixed ones: 2 * 16 + 6 = 38. Adding a channel key
    // moves this count by two.
    EXPECT_EQ(names.size(), 38u);  // the contract's size, as documented for preset authors
    for (const auto& n : names) EXPECT_TRUE(is_telemetry_input_key(n)) << n;

    // Names match exactly: case, a trailing space or a missing prefix is enough to refuse one.
    for (const char* n : {"telemetry.Speed_Ratio", "speed_ratio", "telemetry.speed_ratio ", "telemetry.valid.", "telemetry.any",
                          "telemetry.valid_flags.v", "telemetry.valid_flags.xy", "telemetry.", "telemetry.valid.valid.any", ""}) {
        EXPECT_FALSE(is_telemetry_input_key(n)) << n;
    }
}

TEST(TelemetryContract, Lookups) {
    TelemetryInputs inputs;
    // Channels are found by position, so this index must agree with the place of power_watts among
    // the keys.
    inputs.channels[3] = {250.0f, true};  // power_watts
    const auto power = telemetry_input_value(inputs, "telemetry.power_watts");
    ASSERT_TRUE(power);
    EXPECT_EQ(power->first, 250.0f);
    EXPECT_TRUE(power->second);
    EXPECT_EQ(telemetry_input_valid(inputs, "telemetry.valid.power_watts"), 1.0f);
    EXPECT_EQ(telemetry_input_valid(inputs, "telemetry.valid.cadence_rpm"), 0.0f);
    EXPECT_EQ(telemetry_input_valid(inputs, "telemetry.valid.any"), 1.0f);
    EXPECT_FALSE(telemetry_input_value(inputs, "telemetry.valid.power_watts"));
    EXPECT_EQ(telemetry_input_valid(TelemetryInputs{}, "telemetry.valid.any"), 0.0f);
}

}  // namespace
}  // namespace kelvo::overlay_dsl
