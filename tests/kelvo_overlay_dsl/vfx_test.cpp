// Particle inputs, renderers, emitters, modules, events and systems.
#include "forms.h"

namespace kelvo::overlay_dsl {
namespace {

using test::error_of;
using test::ErrorCase;
using test::round_trip;

// The input is raw JSON and becomes the single entry x; the two closing braces end the inputs map
// and then the module.
std::string module_with(const char* input) {
    return std::string(R"({"id":"m","phase":"render","kind":"k","inputs":{"x":)") + input + "}}";
}

VfxInput input_of(const char* input) {
    const auto m = test::read_ok<VfxModule>(module_with(input));
    // If x is missing, an empty input is returned instead of letting at throw, so the caller's own
    // expectations report the failure.
    return m.inputs.count("x") ? m.inputs.at("x") : VfxInput{};
}

// An object is taken as a binding only if all of it fits; otherwise the reader falls back to a
// constant. A misspelt key therefore does not fail but silently turns the input into a map.
TEST(VfxInputs, BindingOrConstant) {
    struct Case {
        const char* input;
        bool binding;
        const char* written;  // as written inside the module's inputs
    };
    // The two forms can be told apart in the written text: a binding has its keys in a fixed order
    // with null for what is absent, a constant map has them sorted. An empty remap is filled with
    // defaults and stays a binding, but one whose clamp is 1 does not fit, and that demotes the
    // whole object. Without a source, a remap alone is a plain map as well.
    const Case cases[] = {
        {"0.5", false, "0.5"},
        {"5", false, "5"},
        {R"({"source":"telemetry","field":"speed"})", true,
         R"({"source":"telemetry","field":"speed","fallback":null,"remap":null})"},
        {R"({"source":"parameter","parameter":"p"})", true,
         R"({"source":"parameter","parameter":"p","fallback":null,"remap":null})"},
        // a misspelt key makes the object a constant map, written sorted
        {R"({"source":"telemetry","field":"speed","fallbak":1})", false, R"({"fallbak":1,"field":"speed","source":"telemetry"})"},
        {R"({"source":"telemetry","field":"x","scale":2})", false, R"({"field":"x","scale":2,"source":"telemetry"})"},
        {R"({"source":"telemetry","field":"x","remap":{"clamp":1}})", false,
         R"({"field":"x","remap":{"clamp":1},"source":"telemetry"})"},
        {R"({"remap":{}})", false, R"({"remap":{}})"},
        {R"({"source":"telemetry","field":"x","remap":{}})", true,
         R"({"source":"telemetry","field":"x","fallback":null,"remap":{"input_min":0.0,"input_max":1.0,"output_min":0.0,"output_max":1.0,"clamp":true}})"},
    };
    for (const auto& c : cases) {
        const VfxInput in = input_of(c.input);
        EXPECT_EQ(in.is_binding(), c.binding) << c.input;
        const std::string written = round_trip<VfxModule>(module_with(c.input));
        // The closing braces pin the end of the value, so a search for 5 cannot succeed on 5.0.
        // This works because inputs is the last key of a written module.
        EXPECT_NE(written.find(std::string(R"("inputs":{"x":)") + c.written + "}}"), std::string::npos) << written;
    }
    // A remap in array form fills the rest with defaults.
    const VfxInput r = input_of(R"({"source":"telemetry","field":"x","remap":[0,10]})");
    // std::get on the next line throws if the input is a constant, so the test stops here first.
    ASSERT_TRUE(r.is_binding());
    // The list gives the input range 0 to 10; the output range 0 to 1 and the clamp are the
    // defaults.
    EXPECT_EQ(std::get<VfxInputBinding>(r.form).remap, (VfxInputRemap{0.0, 10.0, 0.0, 1.0, true}));
    // A constant map holding binding keys reads back as a binding: stated, and kept.
    VfxInput constant{
        ParameterValue{ParameterValue::Map{{"source", ParameterValue::text("telemetry")}, {"field", ParameterValue::text("x")}}}};
    auto back = read_value<VfxModule>(value_tree(VfxModule{"m", VfxModulePhase::Render, "k", true, {{"x", constant}}}));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->inputs.at("x").is_binding());
    // These objects miss the binding form much like the rows above, but each also contains a null,
    // which a constant cannot hold. With both forms ruled out the read fails: fallbak with 1
    // became a map, fallbak with null is an error.
    const ErrorCase failures[] = {
        {R"({"source":"telemetry","field":"x","fallbak":null})", "data did not match any variant of untagged enum VfxInput"},
        {R"({"source":"telemetry","field":"x","remap":{"clamp":1},"fallback":null})",
         "data did not match any variant of untagged enum VfxInput"},
        {R"([1,null])", "data did not match any variant of untagged enum VfxInput"},
    };
    for (const auto& c : failures) EXPECT_EQ(error_of<VfxModule>(module_with(c.text)), c.error) << c.text;
}

TEST(VfxRenderers, FormsAndTexts) {
    // Tags are names in exact case, and indices are refused. As with easings, the lengths leave
    // out the tag: the sprite row with four nulls reports 4 against the 3 fields it allows. A mesh
    // needs its asset, and leaving it out and setting it to null give different messages.
    const ErrorCase cases[] = {
        {R"("sprite")", "invalid type: string \"sprite\", expected internally tagged enum VfxRenderer"},
        {R"({"type":2})", "invalid type: integer `2`, expected variant identifier"},
        {R"({"type":"Sprite"})", "unknown variant `Sprite`, expected one of `sprite`, `ribbon`, `trail`, `mesh`"},
        {R"(["mesh"])", "invalid length 0, expected struct variant VfxRenderer::Mesh with 4 elements"},
        {R"({"type":"mesh"})", "missing field `asset`"},
        {R"({"type":"mesh","asset":null})", "invalid type: null, expected a string"},
        {R"(["sprite",null,null,null,null])", "invalid length 4, expected 3 elements in sequence"},
        {R"(["sprite","m",1,2,3,4])", "invalid length 5, expected 3 elements in sequence"},
        {R"({"type":"trail","size":1})",
         "unknown field `size`, expected one of `material`, `width`, `color`, `opacity`, `decay_seconds`, `lifetime_seconds`"},
        {R"({"type":"sprite","material":5})", "invalid type: integer `5`, expected a string"},
    };
    for (const auto& c : cases) {
        const std::string emitter = std::string(R"({"id":"e","renderer":)") + c.text + "}";
        EXPECT_EQ(error_of<VfxEmitter>(emitter), c.error) << c.text;
    }
    // All six trail fields may be missing, and they are written as null rather than dropped.
    const std::string trail = round_trip<VfxEmitter>(R"({"id":"e","renderer":{"type":"trail"}})");
    EXPECT_NE(trail.find(R"("renderer":{"type":"trail","material":null,"width":null,"color":null,"opacity":null,)"
                         R"("decay_seconds":null,"lifetime_seconds":null})"),
              std::string::npos)
        << trail;
    // After the tag, the two elements fill material and width in field order, and the remaining
    // fields stay unset.
    const auto ribbon = test::read_ok<VfxEmitter>(R"({"id":"e","renderer":["ribbon","glow",0.5]})");
    const auto& r = std::get<RibbonRenderer>(*ribbon.renderer);
    EXPECT_EQ(r.material, "glow");
    // The width is compared as a whole input, which also shows that a bare number took the
    // constant form.
    EXPECT_EQ(r.width, (VfxInput{ParameterValue::number(0.5)}));
}

TEST(VfxEmitters, DefaultsLengthsAndNumbers) {
    // Only id is required. The spawn settings default to a filled object in continuous mode, while
    // the renderer defaults to null.
    EXPECT_EQ(
        round_trip<VfxEmitter>(R"({"id":"e"})"),
        R"({"id":"e","name":null,"enabled":true,"seed":null,"simulation_space":"layer",)"
        R"("spawn":{"mode":"continuous","rate":null,"burst_count":null},"max_particles":null,"renderer":null,"modules":[]})");
    EXPECT_EQ(test::read_ok<VfxEmitter>(R"(["e"])"), test::read_ok<VfxEmitter>(R"({"id":"e"})"));
    // The seed takes the full unsigned 64-bit range, so 18446744073709551615 is read as it is,
    // though the same number as a parameter value turns into floating point. A negative seed is a
    // value error, while 7.0 is a type error. A null spawn is refused although the key may be left
    // out; a null renderer passes, as the ten-element row fails for its length alone.
    const ErrorCase cases[] = {
        {R"([])", "invalid length 0, expected struct VfxEmitter with 9 elements"},
        {R"(["e",null,true,null,"layer",{},null,null,[],1])", "invalid length 10, expected fewer elements in array"},
        {R"({"id":"e","seed":-1})", "invalid value: integer `-1`, expected u64"},
        {R"({"id":"e","seed":7.0})", "invalid type: floating point `7.0`, expected u64"},
        {R"({"id":"e","seed":18446744073709551615})", "ok"},
        {R"({"id":"e","max_particles":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"id":"e","spawn":null})", "invalid type: null, expected struct VfxSpawn"},
        {R"({"id":"e","enabled":1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"id":"e","simulation_space":"Screen"})", "unknown variant `Screen`, expected one of `layer`, `screen`, `world`"},
        {R"({"id":"e","modules":[["m","render"]]})", "invalid length 2, expected struct VfxModule with 5 elements"},
        {R"({"id":"e","modules":[{"kind":"k"}]})", "missing field `id`"},
        {R"({"id":"e","modules":[{"id":"m","kind":"k"}]})", "missing field `phase`"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of<VfxEmitter>(c.text), c.error) << c.text;
}

TEST(VfxSystems, EventsAndSystems) {
    // A system needs nothing but its id, here given as a list of one.
    EXPECT_EQ(round_trip<VfxSystem>(R"(["s"])"),
              R"({"id":"s","name":null,"timeline":null,"duration_seconds":null,"looping":false,"seed":null,)"
              R"("parameters":[],"events":[],"emitters":[]})");
    // Many rows reuse the action spawn_burst with just an emitter, which is valid because count
    // may be missing, as the "ok" row shows. set_parameter has no such leeway: without a value it
    // fails at position 1. Where source and action are both present, a faulty source is what gets
    // reported.
    const ErrorCase events[] = {
        {R"(["e",["manual","go"]])", "invalid length 2, expected struct VfxEvent with 3 elements"},
        {R"({"id":"e","source":"manual","action":["spawn_burst","x"]})",
         "invalid type: string \"manual\", expected internally tagged enum VfxEventSource"},
        {R"({"id":"e","source":["manual"],"action":["spawn_burst","x"]})",
         "invalid length 0, expected struct variant VfxEventSource::Manual with 1 element"},
        {R"({"id":"e","source":["manual","a","b"],"action":["spawn_burst","x"]})",
         "invalid length 2, expected 1 element in sequence"},
        {R"({"id":"e","source":{"type":"manual","event":"a","marker":"m"},"action":["spawn_burst","x"]})",
         "unknown field `marker`, expected `event`"},
        {R"({"id":"e","source":{"type":0,"event":"a"},"action":["spawn_burst","x"]})",
         "invalid type: integer `0`, expected variant identifier"},
        {R"({"id":"e","source":["telemetry_threshold",1],"action":["spawn_burst","x"]})",
         "invalid length 1, expected struct variant VfxEventSource::TelemetryThreshold with 3 elements"},
        {R"({"id":"e","source":{"type":"telemetry_threshold","input":1,"threshold":2,"direction":"up"},"action":["spawn_burst","x"]})",
         "unknown variant `up`, expected one of `rising`, `falling`, `either`"},
        {R"({"id":"e","source":["manual","a"],"action":["spawn_burst"]})",
         "invalid length 0, expected struct variant VfxEventAction::SpawnBurst with 2 elements"},
        {R"({"id":"e","source":["manual","a"],"action":{"type":"enable_emitter","emitter":"x"}})", "missing field `enabled`"},
        {R"({"id":"e","source":["manual","a"],"action":{"type":"enable_emitter","emitter":"x","enabled":1}})",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"id":"e","source":["manual","a"],"action":["set_parameter","p"]})",
         "invalid length 1, expected struct variant VfxEventAction::SetParameter with 2 elements"},
        // a buffered unit moment accepts an empty map
        {R"({"id":"e","source":{"type":"timeline_moment","moment":{"pr":{}}},"action":["spawn_burst","x"]})", "ok"},
        {R"({"id":"e","type":"x","source":["manual","a"],"action":["spawn_burst","x"]})",
         "unknown field `type`, expected one of `id`, `source`, `action`"},
    };
    for (const auto& c : events) EXPECT_EQ(error_of<VfxEvent>(c.text), c.error) << c.text;
    // The two numbers after the tag are the input and the threshold. The input 0.5 is a constant,
    // the threshold 2 is written as 2.0, and the missing direction becomes rising.
    const std::string threshold = round_trip<VfxEvent>(
        R"({"id":"e","source":["telemetry_threshold",0.5,2],"action":{"type":"spawn_burst","emitter":"x","count":null}})");
    EXPECT_EQ(threshold, R"({"id":"e","source":{"type":"telemetry_threshold","input":0.5,"threshold":2.0,"direction":"rising"},)"
                         R"("action":{"type":"spawn_burst","emitter":"x","count":null}})");
}

}  // namespace
}  // namespace kelvo::overlay_dsl
