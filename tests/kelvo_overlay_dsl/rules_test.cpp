// The common reading rules and message forms, through small records of the document.
#include <cmath>
#include <limits>

#include "forms.h"
#include "kelvo/overlay_dsl/vfx.h"

namespace kelvo::overlay_dsl {
namespace {

using test::error_of;
using test::ErrorCase;

TEST(DocumentRules, MessagesOfTreeReading) {
    const ErrorCase cases[] = {
        // integers: floats are the wrong kind, out of range the wrong value
        {R"({"schema_version":1.0,"metadata":{"name":"x"}})", "invalid type: floating point `1.0`, expected u32"},
        {R"({"schema_version":-1,"metadata":{"name":"x"}})", "invalid value: integer `-1`, expected u32"},
        {R"({"schema_version":4294967296,"metadata":{"name":"x"}})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"schema_version":4294967295,"metadata":{"name":"x"}})", "ok"},
        // missing keys in declared order, null for a required text
        {R"({})", "missing field `schema_version`"},
        {R"({"schema_version":1})", "missing field `metadata`"},
        {R"({"schema_version":1,"metadata":{"name":null}})", "invalid type: null, expected a string"},
        // a list key given null is not absent
        {R"({"schema_version":1,"metadata":{"name":"x"},"layers":null})", "invalid type: null, expected a sequence"},
        // unknown keys in their three list forms
        {R"({"schema_version":1,"metadata":{"name":"x"},"Metadata":1})",
         "unknown field `Metadata`, expected one of `schema_version`, `metadata`, `assets`, `parameters`, "
         "`transitions`, `layers`, `timelines`, `systems`, `layout`"},
        {R"({"schema_version":1,"metadata":{"name":"x"},"parameters":[{"id":"p","label":"P","type":"number","options":[{"label":"a","value":1,"x":2}]}]})",
         "unknown field `x`, expected `label` or `value`"},
        {R"({"schema_version":1,"metadata":{"name":"x"},"assets":[{"id":"a","type":"image","uri":"a.png","family":"f"}]})",
         "unknown field `family`, expected `uri`"},
        // array forms: too long, too short
        {R"([1,{"name":"x"},[],[],[],[],[],[],null,5])", "invalid length 10, expected fewer elements in array"},
        {R"({"schema_version":1,"metadata":[]})", "invalid length 0, expected struct OverlayMetadata with 7 elements"},
        {R"([1,["x"]])", "ok"},
        {R"("doc")", "invalid type: string \"doc\", expected struct OverlayDslDocument"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of<OverlayDslDocument>(c.text), c.error) << c.text;
}

TEST(DocumentRules, MessagesOfBufferedReading) {
    const ErrorCase cases[] = {
        // an over-long list counts "N elements in sequence" once buffered
        {R"({"id":"l","type":"light","light":{"kind":"point","color":[1,1,1,1],"intensity":1,"radius":1}})",
         "invalid length 4, expected 3 elements in sequence"},
        {R"({"id":"l","type":"shape","shape":"rect","extra":1})", "unknown field `extra`, expected `shape`"},
        // a merged integer tag selects by position; an own-value integer tag is the wrong kind
        {R"({"id":"l","type":2,"text":"Hi"})", "ok"},
        {R"({"id":"l","type":10})", "invalid value: integer `10`, expected variant index 0 <= i < 10"},
        {R"({"id":"l","type":"camera","projection":{"projection":1,"height":2,"near":0,"far":1}})", "ok"},
        {R"({"id":"l","type":"camera","projection":"perspective"})",
         "invalid type: string \"perspective\", expected internally tagged enum CameraProjection"},
        {R"({"id":"l","type":"light","light":{"kind":4}})", "invalid value: integer `4`, expected variant index 0 <= i < 4"},
        // a unit member given an empty map in buffered reading
        {R"({"id":"l","type":"shape","shape":{"rect":{}}})", "ok"},
        {R"({"id":"l","type":"shape","shape":{"rect":1}})", "invalid type: integer `1`, expected unit"},
        {R"({"id":"l","type":"shape","shape":{"rect":null,"ellipse":null}})",
         "invalid value: map, expected map with a single key"},
        {R"({"id":"l","type":"shape","shape":3})", "invalid type: integer `3`, expected string or map"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of<OverlayLayer>(c.text), c.error) << c.text;
}

TEST(DocumentRules, RepeatedKeysOnAHandBuiltTree) {
    // Parsed text keeps one entry per key, so a repeated key can only come from a built tree.
    json::Value v = json::Value::object();
    v.as_object().push_back({"id", "a"});
    v.as_object().push_back({"id", "b"});
    auto r = read_value<OverlayMetadata>(v);
    EXPECT_EQ(r.error().message,
              "unknown field `id`, expected one of `name`, `description`, `author`, "
              "`created_with`, `tags`, `thumbnail`, `picker_group`");
    // The repetition is found before the second value is looked at.
    json::Value m = json::Value::object();
    m.as_object().push_back({"name", "x"});
    m.as_object().push_back({"name", nullptr});
    EXPECT_EQ(read_value<OverlayMetadata>(m).error().message, "duplicate field `name`");
    // A bad first tag is reported where it stands, before a later repeated tag.
    json::Value layer = json::Value::object();
    layer.as_object().push_back({"id", "l"});
    layer.as_object().push_back({"type", "sphere"});
    layer.as_object().push_back({"type", "text"});
    EXPECT_EQ(read_value<OverlayLayer>(layer).error().message,
              "unknown variant `sphere`, expected one of `group`, `shape`, `text`, `image`, `lottie`, `gltf_mesh`, "
              "`kelvo_recipe`, `vfx_system`, `camera`, `light`");
    layer.as_object()[1].value = "text";
    EXPECT_EQ(read_value<OverlayLayer>(layer).error().message, "duplicate field `type`");
}

TEST(DocumentRules, FloatForms) {
    struct Case {
        float f32;
        const char* text;
    };
    const Case f32_cases[] = {{1e12f, "1000000000000.0"}, {1e13f, "1e13"}, {1.5e14f, "1.5e14"}, {0.000001f, "0.000001"},
                              {0.0000001f, "1e-7"},       {0.1f, "0.1"},   {1500.0f, "1500.0"}, {123.25f, "123.25"},
                              {1.25e-7f, "1.25e-7"},      {-0.0f, "-0.0"}};
    for (const auto& c : f32_cases) {
        LayerTransform t;
        t.opacity = c.f32;
        const std::string text = compact_json(t);
        EXPECT_NE(text.find(std::string("\"opacity\":") + c.text + "}"), std::string::npos) << text;
    }
    struct Case64 {
        double f64;
        const char* text;
    };
    const Case64 f64_cases[] = {{1e15, "1000000000000000.0"},
                                {1e16, "1e16"},
                                {0.00001, "0.00001"},
                                {0.000001, "1e-6"},
                                {std::numeric_limits<double>::infinity(), "null"}};
    for (const auto& c : f64_cases) {
        LayerTiming t;
        t.start_seconds = c.f64;
        EXPECT_EQ(compact_json(t), std::string("{\"start_seconds\":") + c.text + ",\"duration_seconds\":null,\"stretch\":1.0}");
    }
    // An integer for a float key reads as the float and is written with its fraction.
    EXPECT_EQ(compact_json(test::read_ok<LayerTiming>("[3]")), R"({"start_seconds":3.0,"duration_seconds":null,"stretch":1.0})");
    // Beyond the 32-bit range a float key reads an infinity, written as null.
    const auto far = test::read_ok<LayerTransform>(R"({"opacity":1e39})");
    EXPECT_TRUE(std::isinf(far.opacity));
    EXPECT_NE(compact_json(far).find("\"opacity\":null"), std::string::npos);
}

TEST(DocumentRules, TextEscapes) {
    TextLayer t{
        "a\n\tb\"c\x01"
        "d\\"};
    OverlayLayer l;
    l.id = "t";
    l.kind = t;
    const std::string text = compact_json(l);
    EXPECT_NE(text.find(R"("text":"a\n\tb\"c\u0001d\\")"), std::string::npos) << text;
}

TEST(DocumentRules, DeepValuesFailAtTheNestingLimit) {
    // Built without the parser, whose own allowance would stop it first.
    json::Value v = json::Value(1);
    for (int i = 0; i < 10000; ++i) {
        json::Value::Array a;
        a.push_back(std::move(v));
        v = json::Value(std::move(a));
    }
    json::Value param = json::Value::object();
    param.set("id", "p");
    param.set("label", "P");
    param.set("type", "number");
    param.set("default", std::move(v));
    auto r = read_value<OverlayParameter>(param);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "recursion limit exceeded");
    // Take the tree apart level by level, so its destruction is not deeply recursive either.
    json::Value* deep = param.find("default");
    while (deep->is_array() && !deep->as_array().empty()) {
        json::Value inner = std::move(deep->as_array()[0]);
        *deep = std::move(inner);
    }
    // An input nested as deep in maps fails too; both of its forms give up at the limit.
    json::Value input = json::Value(0.5);
    for (int i = 0; i < 10000; ++i) {
        json::Value m = json::Value::object();
        m.set("source", "telemetry");
        m.set("fallback", std::move(input));
        input = std::move(m);
    }
    json::Value module = json::Value::object();
    module.set("id", "m");
    module.set("phase", "render");
    module.set("kind", "k");
    json::Value inputs = json::Value::object();
    inputs.set("x", std::move(input));
    module.set("inputs", std::move(inputs));
    auto m = read_value<VfxModule>(module);
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error().message, "data did not match any variant of untagged enum VfxInput");
    json::Value* top = module.find("inputs")->find("x");
    while (top->is_object() && top->find("fallback")) {
        json::Value inner = std::move(*top->find("fallback"));
        *top = std::move(inner);
    }
}

}  // namespace
}  // namespace kelvo::overlay_dsl
