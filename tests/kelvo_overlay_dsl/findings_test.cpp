// Findings, their text form and the value checks shared by the validation steps.
#include "kelvo/overlay_dsl/findings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelvo::overlay_dsl {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

ParameterValue list(std::vector<ParameterValue> items) { return {ParameterValue::List(std::move(items))}; }

// "path|message" per finding, joined by newlines.
std::string brief(const Findings& f) {
    std::string out;
    for (const auto& d : f) out += d.path + "|" + d.message + "\n";
    return out;
}

TEST(Findings, TextFormHasOneLinePerFinding) {
    const OverlayDslValidationError e{{
        {"metadata.name", "overlay name is required", "add a non-empty metadata.name value"},
        {"assets[0].uri", "asset uri is required", "point the asset at a bundled relative path or supported external uri"},
    }};
    EXPECT_EQ(e.to_string(),
              "Kelvo overlay DSL document is invalid:\n"
              "  - metadata.name: overlay name is required. add a non-empty metadata.name value\n"
              "  - assets[0].uri: asset uri is required. point the asset at a bundled relative path or supported "
              "external uri\n");
    EXPECT_EQ(OverlayDslDiagnostic::keyframe_target("p", "m").hint,
              "use transform.*, opacity, camera.projection.*, light.*, material.*, effect.*, or parameters.<id>");
}

TEST(Findings, ValuesMatchParameterTypes) {
    using T = ParameterType;
    const auto text = [](const char* s) { return ParameterValue::text(s); };
    struct Case {
        ParameterValue value;
        T type;
        bool fits;
    } cases[] = {
        {ParameterValue::integer(2), T::Number, true},
        {ParameterValue::number(2.5), T::Number, true},
        {ParameterValue::number(3.0), T::Integer, false},
        {ParameterValue::integer(3), T::Integer, true},
        {ParameterValue::boolean(true), T::Boolean, true},
        {ParameterValue::integer(1), T::Boolean, false},
        {text("#ff8800"), T::Color, true},
        {text("ff8800"), T::Color, true},
        {text("#FF880080"), T::Color, true},
        {text("ff880080"), T::Color, true},
        {text("#f80"), T::Color, false},
        {text("#ff88001"), T::Color, false},
        {text("##ff8800"), T::Color, false},
        {text("#gg8800"), T::Color, false},
        {list({ParameterValue::integer(1), ParameterValue::number(2.5), ParameterValue::integer(3)}), T::Vec3, true},
        {list({ParameterValue::integer(1), ParameterValue::integer(2)}), T::Vec3, false},
        {list({ParameterValue::integer(1), ParameterValue::integer(2), text("x")}), T::Vec3, false},
        {list({ParameterValue::integer(1), ParameterValue::integer(2)}), T::Vec2, true},
        {text(""), T::Text, true},
        {text("a"), T::Select, true},
        {ParameterValue::integer(7), T::AssetRef, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matches_type(c.value, c.type), c.fits)
            << display_name(c.type) << " " << static_cast<int>(c.value.value.index());
    }
}

TEST(Findings, ParameterDeclarations) {
    const std::set<std::string, std::less<>> assets{"logo2"};
    auto check = [&](OverlayParameter p) {
        Findings f;
        validate_parameter("parameters[1]", p, assets, f);
        return brief(f);
    };
    OverlayParameter base{.id = "p", .label = "P"};

    auto integer = base;
    integer.type = ParameterType::Integer;
    integer.default_value = ParameterValue::number(2.5);
    EXPECT_EQ(check(integer), "parameters[1].default|default value does not match parameter type Integer\n");
    auto number = base;
    number.default_value = ParameterValue::integer(2);
    EXPECT_EQ(check(number), "");

    auto blank = base;
    blank.label = " \t\xE3\x80\x80";  // U+3000 is white space too
    EXPECT_EQ(check(blank), "parameters[1].label|parameter label is required\n");

    auto select = base;
    select.type = ParameterType::Select;
    EXPECT_EQ(check(select), "parameters[1].options|select parameter has no options\n");
    auto number_options = base;
    number_options.options = {
        {"a", ParameterValue::text("x")}, {"b", ParameterValue::integer(1)}, {"c", ParameterValue::text("y")}};
    EXPECT_EQ(check(number_options),
              "parameters[1].options[0].value|option value does not match parameter type\n"
              "parameters[1].options[2].value|option value does not match parameter type\n");

    auto asset = base;
    asset.type = ParameterType::AssetRef;
    asset.default_value = ParameterValue::text("logo");
    EXPECT_EQ(check(asset), "parameters[1].default|asset reference 'logo' does not exist\n");
    asset.default_value = ParameterValue::text("logo2");
    EXPECT_EQ(check(asset), "");
    asset.default_value = ParameterValue::integer(7);
    EXPECT_EQ(check(asset), "parameters[1].default|default value does not match parameter type AssetRef\n");

    struct RangeCase {
        NumericRange range;
        const char* expected;
    } ranges[] = {
        {{10.0, 1.0, 0.0},
         "parameters[1].range|range min is greater than max\nparameters[1].range.step|range step must be positive\n"},
        {{5.0, -kInf, std::nullopt},
         "parameters[1].range.max|range max must be finite\nparameters[1].range|range min is greater than max\n"},
        {{kNaN, 1.0, kNaN},
         "parameters[1].range.min|range min must be finite\nparameters[1].range.step|range step must be positive\n"},
        {{std::nullopt, std::nullopt, kInf}, "parameters[1].range.step|range step must be positive\n"},
        {{0.0, 0.0, 0.5}, ""},
    };
    for (const auto& r : ranges) {
        auto ranged = base;
        ranged.range = r.range;
        EXPECT_EQ(check(ranged), r.expected);
    }
}

TEST(Findings, NonFiniteNumbersInsideValues) {
    Findings f;
    check_json_numbers_finite("P", list({ParameterValue::integer(1), ParameterValue::number(kNaN)}), f);
    ParameterValue::Map m{
        {"b", ParameterValue::number(kInf)}, {"a", ParameterValue::number(kNaN)}, {"c", list({ParameterValue::number(1.0)})}};
    check_json_numbers_finite("Q", ParameterValue{m}, f);
    EXPECT_EQ(brief(f), "P[1]|number value must be finite\nQ.a|number value must be finite\nQ.b|number value must be finite\n");
}

TEST(Findings, FieldChecks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Findings f;
    validate_positive("a", 0.0f, f);
    validate_positive("b", nan, f);
    validate_non_negative("c", 0.0f, f);
    validate_non_negative("d", -0.0f, f);
    validate_non_negative("e", -1.0f, f);
    validate_color("col", {2.0f, -0.5f, nan}, f);
    validate_direction("dir", {-0.0f, 0.0f, 0.0f}, f);
    validate_direction("nan", {nan, 0.0f, 0.0f}, f);
    EXPECT_EQ(brief(f),
              "a|value must be greater than zero\n"
              "b|value must be finite\n"
              "e|value cannot be negative\n"
              "col.g|value cannot be negative\n"
              "col.b|value must be finite\n"
              "dir|direction cannot be zero\n"
              "nan.x|value must be finite\n");
}

}  // namespace
}  // namespace kelvo::overlay_dsl
