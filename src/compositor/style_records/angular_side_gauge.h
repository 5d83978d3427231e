/*
 * Holds the gauge's settings as plain data, with the enumerations they use and their stored texts.
 * Each enumeration's texts follow its enumerator order, and record_spec links the struct to its
 * JSON keys. InstanceStyle keeps the whole struct as a single optional setting.
 */
#pragma once
// Stored settings of the angular side gauge look (an element's "angular_side_gauge" style key).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/record.h"

namespace corvanta::compositor::style {

enum class GaugeHandedness : std::uint8_t { Left, Right };
inline constexpr std::string_view kGaugeHandednessTexts[] = {"left", "right"};
constexpr json::EnumTable<GaugeHandedness> enum_table(GaugeHandedness) { return {"GaugeHandedness", kGaugeHandednessTexts}; }

enum class AngularSideGaugeVariant : std::uint8_t { ReducedRail, BlueGlass, GraphiteTrack, PrismaticTelemetry };
// The position in this list selects the variant, so "graphite_track" at index 2 is GraphiteTrack;
// add a new variant and its text at the same place.
inline constexpr std::string_view kAngularSideGaugeVariantTexts[] = {"reduced_rail", "blue_glass", "graphite_track",
                                                                     "prismatic_telemetry"};
constexpr json::EnumTable<AngularSideGaugeVariant> enum_table(AngularSideGaugeVariant) {
    return {"AngularSideGaugeVariant", kAngularSideGaugeVariantTexts};
}

// VariantDefault is an explicit choice at value 0 and is also what the field starts with.
enum class GaugeFillMode : std::uint8_t { VariantDefault, Solid, Gradient };
inline constexpr std::string_view kGaugeFillModeTexts[] = {"variant_default", "solid", "gradient"};
constexpr json::EnumTable<GaugeFillMode> enum_table(GaugeFillMode) { return {"GaugeFillMode", kGaugeFillModeTexts}; }

enum class GaugeFillDirection : std::uint8_t { AlongFill, AcrossGauge };
inline constexpr std::string_view kGaugeFillDirectionTexts[] = {"along_fill", "across_gauge"};
constexpr json::EnumTable<GaugeFillDirection> enum_table(GaugeFillDirection) {
    return {"GaugeFillDirection", kGaugeFillDirectionTexts};
}

// Every key may be missing; the initializers are what a missing key reads as. The writer leaves
// out unset values and the two enumerations when they hold their first variant.
struct AngularSideGaugeConfig {
    GaugeHandedness handedness = GaugeHandedness::Left;
    AngularSideGaugeVariant variant = AngularSideGaugeVariant::ReducedRail;
    // This initializer gives a missing key its meaning and also decides when the key is omitted,
    // so changing it changes how stored documents without the key are read.
    GaugeFillMode fill_mode = GaugeFillMode::VariantDefault;
    std::optional<std::string> fill_start_color;
    std::optional<std::string> fill_end_color;
    GaugeFillDirection fill_direction = GaugeFillDirection::AlongFill;
    std::optional<float> fill_opacity;
    // Three states: empty, false and true. An explicit false is kept and written, whereas an empty
    // value leaves no key.
    std::optional<bool> reaction_enabled;
    std::optional<bool> sparks_enabled;
    std::optional<bool> border_flash_enabled;
    std::optional<float> reaction_intensity;
    std::optional<bool> continuous_neon_enabled;
    std::optional<double> continuous_neon_threshold_mps;  // m/s
    std::optional<bool> power_surge_enabled;
    std::optional<float> power_surge_threshold_watts;

    // Compares member by member, so an empty optional differs from one holding false or 0.
    // InstanceStyle's own defaulted comparison depends on this operator.
    bool operator==(const AngularSideGaugeConfig&) const = default;
};
// Takes the pointer as a type tag; callers need no instance.
const json::RecordSpec<AngularSideGaugeConfig>& record_spec(const AngularSideGaugeConfig*);

}  // namespace corvanta::compositor::style
