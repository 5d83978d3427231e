/*
 * Declares plain records that compare by value and are tied to JSON through the enum_table and
 * record_spec overloads, which are selected by argument type.
 */
#pragma once
// Document parameters: the tunable values an overlay offers, with their type, default, range and
// choices.
#include <optional>
#include <string>
#include <vector>

#include "kelvo/overlay_dsl/parameter_value.h"
#include "kelvo/overlay_dsl/schema.h"

namespace kelvo::overlay_dsl {

// The order is a contract: kParameterTypeTexts and the names in display_name are both indexed by
// it, so a new type needs an entry at the same position in both.
enum class ParameterType : std::uint8_t { Number, Integer, Boolean, Text, Color, Select, Vec2, Vec3, Vec4, AssetRef };
// Spellings used in documents, such as "asset_ref", as opposed to the "AssetRef" shown in
// messages.
inline constexpr std::string_view kParameterTypeTexts[] = {"number", "integer", "boolean", "text", "color",
                                                           "select", "vec2",    "vec3",    "vec4", "asset_ref"};
constexpr json::EnumTable<ParameterType> enum_table(ParameterType) { return {"ParameterType", kParameterTypeTexts}; }
// The name the validator prints ("Number", "AssetRef").
std::string_view display_name(ParameterType t);

// A bound without a value is unset, which differs from a bound of 0.
struct NumericRange {
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> step;
    bool operator==(const NumericRange&) const = default;
};

struct ParameterOption {
    std::string label;
    ParameterValue value;
    bool operator==(const ParameterOption&) const = default;
};

struct OverlayParameter {
    std::string id;
    std::string label{};
    ParameterType type = ParameterType::Number;
    // Without a value, the runtime configuration falls back to the first option of a Select or, if
    // the parameter is not required, to a default for its type.
    std::optional<ParameterValue> default_value{};
    std::optional<std::string> description{};
    bool required = false;
    std::optional<NumericRange> range{};
    std::vector<ParameterOption> options{};
    bool operator==(const OverlayParameter&) const = default;
};

const json::RecordSpec<NumericRange>& record_spec(const NumericRange*);
const json::RecordSpec<ParameterOption>& record_spec(const ParameterOption*);
const json::RecordSpec<OverlayParameter>& record_spec(const OverlayParameter*);

}  // namespace kelvo::overlay_dsl
