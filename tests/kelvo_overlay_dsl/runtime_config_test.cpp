// Resolving parameters of a document with a project's overrides.
#include "kelvo/overlay_dsl/runtime_config.h"

#include <gtest/gtest.h>

#include "forms.h"

namespace kelvo::overlay_dsl {
namespace {

using K = ParameterIssue::Kind;

// The id "gain" stands both at the top and inside the system "sparks", so the tests can tell the
// plain key from the path key. The parameters differ in what they can fall back on: "gain" and
// "count" have defaults, "mode" has only options, and "tint", "pick" and "pos" have neither.
// Reordering them changes the issue order expected further down.
const char* kDocument = R"({"schema_version": 1, "metadata": {"name": "x"},
  "assets": [{"id": "logo", "type": "image", "uri": "l.png"}, {"id": "inter", "type": "font", "uri": "i.ttf", "family": "Inter"}],
  "parameters": [
    {"id": "gain", "label": "Gain", "type": "number", "default": 2},
    {"id": "count", "label": "Count", "type": "integer", "default": 4},
    {"id": "mode", "label": "Mode", "type": "select", "required": true, "options": [{"label": "A", "value": "a"}, {"label": "B", "value": "b"}]},
    {"id": "tint", "label": "Tint", "type": "color"},
    {"id": "pick", "label": "Pick", "type": "asset_ref"},
    {"id": "pos", "label": "Pos", "type": "vec3"}
  ],
  "systems": [{"id": "sparks", "parameters": [{"id": "gain", "label": "Gain", "type": "number", "default": 1}]}]})";

// Reads each member of a JSON object as one override under its own key. A member that can't be
// read fails the test by name and is left out, so the remaining overrides still take part.
ParameterOverrides overrides_of(const char* json_text) {
    ParameterOverrides out;
    auto tree = test::tree(json_text);
    for (const auto& m : tree.as_object()) {
        auto v = read_value<ParameterValue>(m.value);
        EXPECT_TRUE(v) << m.key;
        if (v) out[m.key] = *v;
    }
    return out;
}

// The result refers into `c`, so the config must be held in a named variable for as long as the
// reference is used; passing a temporary and keeping the reference would leave it dangling.
const ResolvedParameter& find(const OverlayRuntimeConfig& c, std::string_view key) {
    for (const auto& p : c.parameters) {
        if (p.key == key) return p;
    }
    // Static, because the function returns a reference and must have something that outlives the
    // call when the key is absent. The failure recorded next does not stop the test.
    static const ResolvedParameter none;
    ADD_FAILURE() << "no parameter " << key;
    return none;
}

// Parses the shared document anew for each call and resolves it with the given overrides. A failed
// resolution is recorded with its text and yields a default-constructed config, so callers carry
// on to their own checks.
OverlayRuntimeConfig build(const char* overrides) {
    const auto doc = test::read_ok<OverlayDslDocument>(kDocument);
    auto c = build_runtime_config(doc, {}, overrides_of(overrides));
    EXPECT_TRUE(c) << (c ? "" : c.error().to_string());
    return c ? std::move(*c) : OverlayRuntimeConfig{};
}

TEST(RuntimeConfig, DefaultsAndTheirSources) {
    const auto c = build("{}");
    // Six document parameters plus one from the system. This must be an assertion that stops the
    // test, since back() on an empty vector is undefined.
    ASSERT_EQ(c.parameters.size(), 7u);
    EXPECT_EQ(c.parameters.back().key, "systems.sparks.parameters.gain");
    EXPECT_EQ(c.parameters.back().system_id, "sparks");
    const auto& gain = find(c, "gain");
    EXPECT_EQ(gain.value, (RuntimeParameterValue{ParameterType::Number, 2.0}));
    // The source holds either an override's key as a string or the kind of fallback used, here the
    // default.
    EXPECT_EQ(gain.source.from, (std::variant<std::string, FallbackKind>(FallbackKind::Default)));
    const auto& mode = find(c, "mode");
    EXPECT_EQ(mode.value, (RuntimeParameterValue{ParameterType::Select, std::string("a")}));
    // Being required does not fail "mode" although it has no default: its first option, "a",
    // supplies the value.
    EXPECT_EQ(mode.fallback_kind, FallbackKind::FirstOption);
    const auto& tint = find(c, "tint");
    EXPECT_EQ(tint.value, (RuntimeParameterValue{ParameterType::Color, std::string("#FFFFFF")}));
    EXPECT_EQ(tint.fallback_kind, FallbackKind::TypeDefault);
    EXPECT_EQ(find(c, "pos").value, (RuntimeParameterValue{ParameterType::Vec3, std::vector<double>{0, 0, 0}}));
    EXPECT_TRUE(c.override_issues.empty());
}

TEST(RuntimeConfig, OverridesAndTheirIssues) {
    // Ten overrides go in: four are taken and six end up as issues.
    const auto c = build(R"({"gain": 2.5, "systems.sparks.parameters.gain": 7, "count": 3.0, "tint": "ff8800",
        "mode": "zzz", "pick": "nope", "pos": [1, 2], "b": 1, "a": 1, "sparks.gain": 1})");
    EXPECT_EQ(find(c, "gain").value, (RuntimeParameterValue{ParameterType::Number, 2.5}));
    EXPECT_EQ(find(c, "gain").source.from, (std::variant<std::string, FallbackKind>(std::string("gain"))));
    EXPECT_EQ(find(c, "systems.sparks.parameters.gain").value, (RuntimeParameterValue{ParameterType::Number, 7.0}));
    // 3.0 is refused for an integer parameter even though it is whole, so the default 4 stands.
    EXPECT_EQ(find(c, "count").value, (RuntimeParameterValue{ParameterType::Integer, std::int64_t{4}}));
    EXPECT_EQ(find(c, "tint").value, (RuntimeParameterValue{ParameterType::Color, std::string("ff8800")}));
    // A text outside the option list is still kept for a select, and it raises no issue.
    EXPECT_EQ(find(c, "mode").value, (RuntimeParameterValue{ParameterType::Select, std::string("zzz")}));
    // Refused overrides in parameter order, then unknown keys in key order.
    const std::vector<OverrideIssue> expected{
        {"count", {K::TypeMismatch, ParameterType::Integer, {}}},
        {"pick", {K::MissingAsset, ParameterType::AssetRef, "nope"}},
        {"pos", {K::TypeMismatch, ParameterType::Vec3, {}}},
        {"a", {}},
        {"b", {}},
        {"sparks.gain", {}},
    };
    EXPECT_EQ(c.override_issues, expected);
    // Refused and unknown keys are listed together, in the same order as the issues.
    EXPECT_EQ(c.ignored_override_keys(), (std::vector<std::string>{"count", "pick", "pos", "a", "b", "sparks.gain"}));

    const auto assets = build(R"({"pick": "inter", "pos": [1, 2.5, 3]})");
    EXPECT_EQ(find(assets, "pick").value, (RuntimeParameterValue{ParameterType::AssetRef, std::string("inter")}));
    EXPECT_EQ(find(assets, "pos").value, (RuntimeParameterValue{ParameterType::Vec3, std::vector<double>{1, 2.5, 3}}));
    EXPECT_TRUE(build(R"({"pick": ""})").override_issues.empty());
}

TEST(RuntimeConfig, RequiredParameterNeedsAValue) {
    auto doc = test::read_ok<OverlayDslDocument>(R"({"schema_version": 1, "metadata": {"name": "x"},
        "parameters": [{"id": "speed", "label": "Speed", "type": "number", "required": true}]})");
    // Unlike "mode", this required parameter has no options, and the number type's own default is
    // not used in its place, so the build fails.
    auto failed = build_runtime_config(doc, {}, {});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string(),
              "Kelvo overlay DSL document is invalid:\n  - parameters.speed: required parameter has no default or "
              "valid override. add a default value to the overlay definition or persist a valid project override\n");

    auto ok = build_runtime_config(doc, {}, {{"speed", ParameterValue::integer(3)}});
    ASSERT_TRUE(ok);
    // The integer 3 is widened to 3.0 for a number parameter; the opposite direction, 3.0 for an
    // integer, is refused.
    EXPECT_EQ(ok->parameters[0].value, (RuntimeParameterValue{ParameterType::Number, 3.0}));
    EXPECT_FALSE(ok->parameters[0].fallback);
    EXPECT_EQ(ok->parameters[0].fallback_kind, FallbackKind::Missing);

    // The valid override stays in place so that the schema version is the only finding left.
    doc.schema_version = 2;
    auto version = build_runtime_config(doc, {}, {{"speed", ParameterValue::integer(3)}});
    ASSERT_FALSE(version);
    ASSERT_EQ(version.error().findings.size(), 1u);
    EXPECT_EQ(version.error().findings[0].hint, "set schema_version to 1 or migrate the preset before importing it");
}

TEST(RuntimeConfig, ValuesBackToDocumentForm) {
    const RuntimeParameterValue colour{ParameterType::Color, std::string("#ff8800")};
    EXPECT_EQ(colour.to_parameter_value(), ParameterValue::text("#ff8800"));
    const RuntimeParameterValue vec{ParameterType::Vec2, std::vector<double>{1, 2}};
    // Vector components come back as numbers, not integers, even when whole.
    EXPECT_EQ(vec.to_parameter_value(),
              (ParameterValue{ParameterValue::List{ParameterValue::number(1), ParameterValue::number(2)}}));
    EXPECT_EQ((RuntimeParameterValue{ParameterType::Integer, std::int64_t{3}}).to_parameter_value(), ParameterValue::integer(3));
    EXPECT_EQ(
        parameter_issue_diagnostic(OverlayParameter{.id = "p"}, "first option", {K::TypeMismatch, ParameterType::Select, {}})
            .message,
        "first option value does not match parameter type Select");
}

}  // namespace
}  // namespace kelvo::overlay_dsl
