// Particle system validation: findings of systems, events, emitters, renderers, modules and inputs.
#include "kelvo/overlay_dsl/vfx_checks.h"

#include <gtest/gtest.h>
#include <limits>

#include "forms.h"

namespace kelvo::overlay_dsl {
namespace {

// A document with a parameter, an image and a glTF asset, two timelines with markers, and the
// given systems.
std::string findings_of_systems(std::string_view systems) {
    // The systems text is pasted in unparsed and must be a whole JSON array. Rows rely on the
    // fixed names around it: go exists on main only and stop on other only, img and mdl give the
    // mesh rows a wrong and a right asset type, and gain is the document-level parameter.
    const std::string text = std::string(R"({"schema_version": 1, "metadata": {"name": "x"},
        "assets": [{"id": "img", "type": "image", "uri": "a.png"}, {"id": "mdl", "type": "gltf", "uri": "a.glb"}],
        "parameters": [{"id": "gain", "label": "Gain", "type": "number", "default": 1}],
        "timelines": [{"id": "main", "duration_seconds": 5, "markers": [{"id": "go", "time_seconds": 1}]},
                      {"id": "other", "duration_seconds": 5, "markers": [{"id": "stop", "time_seconds": 1}]}],
        "systems": )") + std::string(systems) +
                             "}";
    // The text is parsed first, so a row has to be well formed; what the table tests are the
    // findings on a document that has already been read. They come back as one path and message
    // per line, or as "valid" when there are none.
    return test::findings_text(test::read_ok<OverlayDslDocument>(text));
}

TEST(VfxSystemChecks, SystemAndIdSteps) {
    // A system may leave out its timeline and duration, but an empty timeline is still looked up
    // and reported as not existing. In the long row the input lists events first and parameters
    // last, so the expected order is that of the checks, not of the input. A blank id is reported
    // as required, and two systems may each have an emitter e without a duplicate.
    const test::ErrorCase cases[] = {
        {R"([{"id": "s", "timeline": "main", "duration_seconds": 2}, {"id": "t"}])", "valid"},
        {R"([{"id": "s", "timeline": "", "duration_seconds": 0}])",
         "systems[0].timeline|timeline '' does not exist\nsystems[0].duration_seconds|system duration must be positive\n"},
        // Ids: parameters, then emitters, then events; a later repeat names the most recent one.
        {R"([{"id": "s", "events": [{"id": "v", "source": {"type": "manual", "event": "tap"}, "action": {"type": "enable_emitter", "emitter": "e", "enabled": true}},
                                    {"id": "v", "source": {"type": "manual", "event": "tap"}, "action": {"type": "enable_emitter", "emitter": "e", "enabled": true}}],
                          "emitters": [{"id": "e"}, {"id": "e"}, {"id": "e"}, {"id": " "}],
                          "parameters": [{"id": "", "label": "P", "type": "number", "default": 1}]},
             {"id": "t", "emitters": [{"id": "e"}]}])",
         "systems[0].parameters[0].id|id is required\n"
         "systems[0].emitters[1].id|duplicate id 'e' also used at systems[0].emitters[0]\n"
         "systems[0].emitters[2].id|duplicate id 'e' also used at systems[0].emitters[1]\n"
         "systems[0].emitters[3].id|id is required\n"
         "systems[0].events[1].id|duplicate id 'v' also used at systems[0].events[0]\n"},
        {R"([{"id": "s", "parameters": [{"id": "p", "label": " ", "type": "integer", "default": 1}]}])",
         "systems[0].parameters[0].label|parameter label is required\n"},
    };
    // The whole text is compared, so an extra finding or a different order fails a row just as a
    // missing finding does.
    for (const auto& c : cases) EXPECT_EQ(findings_of_systems(c.text), c.error) << c.text;
}

TEST(VfxSystemChecks, EventSourcesAndActions) {
    // The timeline argument is a complete key with its trailing comma and space, or nothing,
    // because it is spliced in right after the id. The parameter own belongs to the system under
    // test, while theirs belongs to a second system, so that rows can probe how far a name
    // reaches.
    const auto event = [](std::string_view timeline, std::string_view source, std::string_view action) {
        return std::string(R"([{"id": "s", )") + std::string(timeline) +
               R"("parameters": [{"id": "own", "label": "Own", "type": "number", "default": 0}],
                  "emitters": [{"id": "e"}], "events": [{"id": "v", "source": )" +
               std::string(source) + R"(, "action": )" + std::string(action) + "}]}," +
               R"({"id": "t", "parameters": [{"id": "theirs", "label": "T", "type": "number", "default": 0}]}])";
    };
    // This action and the source below raise no findings by themselves. A row pairs one of them
    // with the half of the event under test, so its findings come from that half or from the
    // timeline.
    const std::string enable = R"({"type": "enable_emitter", "emitter": "e", "enabled": true})";
    const std::string manual = R"({"type": "manual", "event": "tap"})";
    // The systems text is held as a std::string because event returns a temporary; a pointer into
    // it would dangle once the table is built. The expected texts are literals and can stay
    // pointers.
    struct Case {
        std::string systems;
        const char* expected;
    } cases[] = {
        {event("", R"({"type": "manual", "event": " "})", enable),
         "systems[0].events[0].source.event|manual event name is required\n"},
        // A blank marker is reported before the missing timeline.
        {event("", R"({"type": "timeline_marker", "marker": ""})", enable),
         "systems[0].events[0].source.marker|timeline marker id is required\n"},
        {event("", R"({"type": "timeline_marker", "marker": "go"})", enable),
         "systems[0].events[0].source.marker|timeline marker events require a system timeline\n"},
        {event(R"("timeline": "main", )", R"({"type": "timeline_marker", "marker": "go"})", enable), "valid"},
        {event(R"("timeline": "main", )", R"({"type": "timeline_marker", "marker": "stop"})", enable),
         "systems[0].events[0].source.marker|timeline marker 'stop' does not exist on 'main'\n"},
        // A missing timeline is reported once, at the system.
        {event(R"("timeline": "gone", )", R"({"type": "timeline_marker", "marker": "go"})", enable),
         "systems[0].timeline|timeline 'gone' does not exist\n"},
        {event("", R"({"type": "timeline_moment", "moment": "pr"})", enable), "valid"},
        {event(
             "",
             R"({"type": "telemetry_threshold", "input": {"source": "telemetry", "field": "speed"}, "threshold": 1, "direction": "rising"})",
             enable),
         "systems[0].events[0].source.input.field|telemetry field 'speed' is not part of the v1 input contract\n"},
        {event("", manual, R"({"type": "spawn_burst", "emitter": "f", "count": {"source": "parameter", "parameter": "own"}})"),
         "systems[0].events[0].action.emitter|emitter 'f' does not exist\n"},
        {event("", manual, R"({"type": "enable_emitter", "emitter": "E", "enabled": false})"),
         "systems[0].events[0].action.emitter|emitter 'E' does not exist\n"},
        {event("", manual, R"({"type": "spawn_burst", "emitter": "e", "count": {"source": "parameter", "parameter": "theirs"}})"),
         "systems[0].events[0].action.count.parameter|parameter 'theirs' does not exist\n"},
        // Document and own parameters are accepted; another system's is not, and the value is still checked.
        {event("", manual, R"({"type": "set_parameter", "parameter": "gain", "value": 1})"), "valid"},
        {event("", manual, R"({"type": "set_parameter", "parameter": "own", "value": 1})"), "valid"},
        {event("", manual,
               R"({"type": "set_parameter", "parameter": "theirs", "value": {"source": "expression", "expression": "1 +"}})"),
         "systems[0].events[0].action.parameter|parameter 'theirs' does not exist\n"
         "systems[0].events[0].action.value.expression|expression error at byte 3: expected expression. "
         "add a number, variable, function call, or parenthesized expression\n"},
    };
    // Names are matched exactly: emitter E is not found although e exists. The marker stop does
    // exist in the document, but on the timeline other, so a system on main cannot use it. In the
    // last row both the unknown target and the broken expression are reported, the target first.
    for (const auto& c : cases) EXPECT_EQ(findings_of_systems(c.systems), c.expected) << c.systems;
}

TEST(VfxSystemChecks, EmittersRenderersAndModules) {
    // The body is one or more complete keys of the single emitter e; the helper closes the
    // emitter, the system and the array around it.
    const auto emitter = [](std::string_view body) {
        return std::string(R"([{"id": "s", "emitters": [{"id": "e", )") + std::string(body) + "}]}]";
    };
    // A limit of 1 and a missing limit both pass, and 0 does not. The path of an input finding
    // ends in the part at fault: field for telemetry, parameter for a parameter and expression for
    // an expression. A mesh asset gets one message for an unknown id and another for a known id of
    // the wrong kind.
    struct Case {
        std::string systems;
        const char* expected;
    } table[] = {
        {R"([{"id": "s", "emitters": [{"id": "e", "max_particles": 1}, {"id": "f"}]}])", "valid"},
        {emitter(R"("max_particles": 0)"), "systems[0].emitters[0].max_particles|max_particles must be greater than zero\n"},
        {emitter(
             R"("spawn": {"mode": "continuous", "rate": {"source": "telemetry", "field": ""}, "burst_count": {"source": "parameter", "parameter": "nope"}})"),
         "systems[0].emitters[0].spawn.rate.field|telemetry field is required\n"
         "systems[0].emitters[0].spawn.burst_count.parameter|parameter 'nope' does not exist\n"},
        {emitter(R"("renderer": {"type": "sprite", "size": {"source": "expression", "expression": " "}})"),
         "systems[0].emitters[0].renderer.size.expression|expression is required\n"},
        // The conflict comes after the five inputs' findings; a ribbon behaves the same.
        {emitter(
             R"("renderer": {"type": "trail", "lifetime_seconds": {"source": "parameter", "parameter": "x"}, "decay_seconds": 1})"),
         "systems[0].emitters[0].renderer.lifetime_seconds.parameter|parameter 'x' does not exist\n"
         "systems[0].emitters[0].renderer.decay_seconds|decay_seconds conflicts with lifetime_seconds\n"},
        {emitter(R"("renderer": {"type": "ribbon", "decay_seconds": 1, "lifetime_seconds": 2})"),
         "systems[0].emitters[0].renderer.decay_seconds|decay_seconds conflicts with lifetime_seconds\n"},
        {emitter(R"("renderer": {"type": "mesh", "asset": "mdl", "scale": 2})"), "valid"},
        {emitter(R"("renderer": {"type": "mesh", "asset": "img"})"),
         "systems[0].emitters[0].renderer.asset|asset 'img' has the wrong type\n"},
        {emitter(R"("renderer": {"type": "mesh", "asset": "none"})"),
         "systems[0].emitters[0].renderer.asset|asset 'none' does not exist\n"},
        // Module ids, a blank kind, and text inputs naming parameters (checked only for *_parameter names of 10+ bytes).
        {emitter(R"("modules": [{"id": "m", "phase": "render", "kind": "drag", "inputs": {}},
                                 {"id": "m", "phase": "render", "kind": " ", "inputs": {
                                   "target_parameter": "speed", "_parameter": "gain", "parameter": "speed",
                                   "z_parameter": 3, "a": {"source": "parameter", "parameter": "q"}}}])"),
         "systems[0].emitters[0].modules[1].id|duplicate id 'm' also used at systems[0].emitters[0].modules[0]\n"
         "systems[0].emitters[0].modules[1].kind|module kind is required\n"
         "systems[0].emitters[0].modules[1].inputs.a.parameter|parameter 'q' does not exist\n"
         "systems[0].emitters[0].modules[1].inputs.target_parameter|parameter reference 'speed' does not exist\n"},
    };
    // In the module row, _parameter is exactly 10 bytes and names gain, which exists. The key
    // parameter has 9 bytes, so its unknown speed goes unreported, and z_parameter holds a number
    // rather than a text. The findings follow the sorted keys: a comes before target_parameter
    // although the input lists it last.
    for (const auto& c : table) EXPECT_EQ(findings_of_systems(c.systems), c.expected) << c.systems;
}

// This test builds the inputs in C++ and calls the validator directly, since JSON has no literal
// for NaN or infinity.
TEST(VfxSystemChecks, InputRemapsFallbacksAndNonFiniteNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The set holds the one parameter that the bindings below refer to, so the source itself
    // raises nothing and any finding comes from the remap or the fallback.
    const IdSet params{"p"};
    const auto binding = [](std::optional<VfxInputRemap> remap, std::optional<ParameterValue> fallback = std::nullopt) {
        return VfxInput{VfxInputBinding{ParameterSource{"p"}, std::move(fallback), remap}};
    };
    // The remap numbers are input minimum, input maximum, output minimum and output maximum. A
    // falling output such as 1 to 0 is allowed; equal input bounds such as 2 and 2 are not, as
    // they leave no width to map from. Two infinities compare equal, so that row gets both
    // findings, finiteness first. A bad element inside a list fallback is located by its index, as
    // in fallback[0].
    struct Case {
        const char* name;
        VfxInput input;
        const char* expected;
    } cases[] = {
        {"constant", VfxInput{ParameterValue::number(1.5)}, ""},
        {"nan constant", VfxInput{ParameterValue::number(nan)}, "in|number value must be finite\n"},
        {"remap ok", binding(VfxInputRemap{0, 10, 1, 0, true}), ""},
        {"zero range", binding(VfxInputRemap{2, 2, 0, 1, true}), "in.remap|remap input range cannot be zero\n"},
        {"nan output", binding(VfxInputRemap{0, 1, nan, 1, true}), "in.remap|remap values must be finite\n"},
        // NaN bounds never compare equal: only the finiteness finding.
        {"nan inputs", binding(VfxInputRemap{nan, nan, 0, 1, true}), "in.remap|remap values must be finite\n"},
        {"infinite pair", binding(VfxInputRemap{inf, inf, 0, 1, true}),
         "in.remap|remap values must be finite\nin.remap|remap input range cannot be zero\n"},
        {"fallback", binding(std::nullopt, ParameterValue{ParameterValue::List{ParameterValue::number(inf)}}),
         "in.fallback[0]|number value must be finite\n"},
    };
    for (const auto& c : cases) {
        // The list starts empty for each row because the validator adds its findings to the one it
        // is given.
        Findings out;
        validate_vfx_input("in", c.input, params, out);
        // The text is put together here in the same path and message form as the other tables. No
        // findings give an empty string, not the word "valid".
        std::string text;
        for (const auto& f : out) text += f.path + "|" + f.message + "\n";
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kelvo::overlay_dsl
