// Display texts of parameter values and the snapshot with current values.
#include "kelvo/overlay_dsl/value_text.h"

#include <gtest/gtest.h>
#include <limits>

#include "forms.h"

namespace kelvo::overlay_dsl {
namespace {

// Checks the texts shown for parameter values, from single numbers to lists and maps, and the
// document copy that carries the current values as its defaults. The number rules come first
// because values inside lists are written by them too.
TEST(ValueText, Numbers) {
    struct Case {
        double x;
        const char* text;
    } cases[] = {
        {3.0000004, "3"},
        {10.0, "10"},
        {0.0000004, "0"},
        {-0.0000004, "0"},
        {-2.0000001, "-2"},
        {0.12345, "0.123"},
        {2.9999, "3"},
        {1.5, "1.5"},
        {0.5, "0.5"},
        {1.25, "1.25"},
        {2.0004, "2"},
        {-0.0004, "0"},
        {-0.25, "-0.25"},
        {-0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    // Numbers are rounded to three decimals and lose trailing zeros, so 2.9999 becomes 3.000 and
    // then "3". A negative number that rounds to zero also loses its sign: -0.0004 gives "0".
    for (const auto& c : cases) EXPECT_EQ(format_parameter_number(c.x), c.text) << c.x;
}

TEST(ValueText, ValuesOfEveryForm) {
    EXPECT_EQ(resolved_value_text({ParameterType::Vec3, std::vector<double>{1.0, 0.5, 0.25}}), "1, 0.5, 0.25");
    EXPECT_EQ(resolved_value_text({ParameterType::Integer, std::int64_t{-7}}), "-7");
    EXPECT_EQ(resolved_value_text({ParameterType::Boolean, false}), "false");
    EXPECT_EQ(resolved_value_text({ParameterType::Color, std::string("#FF8800")}), "#FF8800");
    EXPECT_EQ(parameter_value_text(ParameterValue{ParameterValue::List{ParameterValue::integer(2), ParameterValue::text("a")}}),
              "2, a");
    EXPECT_EQ(parameter_value_text(ParameterValue{ParameterValue::List{}}), "");
    EXPECT_EQ(parameter_value_text(ParameterValue::boolean(false)), "false");
    EXPECT_EQ(parameter_value_text(ParameterValue::number(0.12345)), "0.123");
    // A map is written as JSON with its keys sorted, so "a" comes first although "b" was given
    // first.
    EXPECT_EQ(parameter_value_text(
                  ParameterValue{ParameterValue::Map{{"b", ParameterValue::integer(1)}, {"a", ParameterValue::text("x")}}}),
              R"({"a":"x","b":1})");
}

TEST(ValueText, SnapshotWritesValuesInForce) {
    const auto doc = test::read_ok<OverlayDslDocument>(R"({"schema_version": 1, "metadata": {"name": "x"},
        "parameters": [{"id": "gain", "label": "Gain", "type": "number", "default": 1},
                       {"id": "tint", "label": "Tint", "type": "color"}],
        "systems": [{"id": "sparks", "parameters": [{"id": "gain", "label": "Gain", "type": "number", "default": 5}]}]})");
    // The id gain exists in the document and in the system. The full key sends 9.5 to the system's
    // parameter, and the document's keeps 1. The parameter tint has no default and gains one, with
    // the text kept as given.
    auto snap = document_with_current_values(
        doc, {{"systems.sparks.parameters.gain", ParameterValue::number(9.5)}, {"tint", ParameterValue::text("ff8800")}});
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->parameters[0].default_value, ParameterValue::number(1.0));
    EXPECT_EQ(snap->parameters[1].default_value, ParameterValue::text("ff8800"));
    EXPECT_EQ(snap->systems[0].parameters[0].default_value, ParameterValue::number(9.5));

    // The snapshot is refused when the document is invalid, even with no overrides to apply.
    auto bad = doc;
    bad.metadata.name = "";
    EXPECT_FALSE(document_with_current_values(bad, {}));
}

}  // namespace
}  // namespace kelvo::overlay_dsl
