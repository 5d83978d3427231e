// Document validation: findings in step order with their paths and texts.
#include "kelvo/overlay_dsl/validation.h"

#include <gtest/gtest.h>
#include <limits>

#include "forms.h"
#include "kelvo/overlay_dsl/loader.h"

namespace kelvo::overlay_dsl {
namespace {

// "path|message" lines of the findings of a JSON document, or "valid".
std::string findings_of(std::string_view text) { return test::findings_text(test::read_ok<OverlayDslDocument>(text)); }

// The whole findings text is compared, so an extra finding, a missing one or a changed order fails
// the test. Order goes by validation step and not by place in the document: in the assets case
// both duplicate ids come before the blank uri of assets[1]. An unsupported schema version does
// not end the run, as the missing name is still reported after it.
TEST(Validation, DocumentSteps) {
    struct Case {
        // Must parse even when the document is invalid, because findings_of reads it before
        // validation sees it.
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"schema_version": 1, "metadata": {"name": "x"}})", "valid"},
        {R"({"schema_version": 2, "metadata": {"name": "   "}})",
         "schema_version|unsupported schema version 2; expected 1\nmetadata.name|overlay name is required\n"},
        {R"({"schema_version": 1, "metadata": {"name": "x"}, "assets": [
             {"id": "a", "type": "image", "uri": "1.png"}, {"id": "a", "type": "image", "uri": " "},
             {"id": "a", "type": "font", "uri": "f.ttf", "family": "F"}, {"id": "a ", "type": "image", "uri": "2.png"}]})",
         "assets[1].id|duplicate id 'a' also used at assets[0]\nassets[2].id|duplicate id 'a' also used at assets[1]\n"
         "assets[1].uri|asset uri is required\n"},
        // Ids are unique per section: an asset and a layer may share one.
        {R"({"schema_version": 1, "metadata": {"name": "x"}, "assets": [{"id": "logo", "type": "image", "uri": "l.png"}],
            "layers": [{"id": "logo", "type": "image", "asset": "logo"}, {"id": "", "type": "group", "children": []},
                       {"id": "", "type": "group", "children": []}, {"id": "b", "type": "group", "children": []}, {"id": "logo", "type": "group", "children": []}]})",
         "layers[1].id|id is required\nlayers[2].id|id is required\nlayers[4].id|duplicate id 'logo' also used at layers[0]\n"},
        {R"({"schema_version": 1, "metadata": {"name": "x"},
            "transitions": [{"id": "t", "easing": {"type": "transition", "transition": "t"}},
                            {"id": "u", "name": "", "easing": {"type": "cubic_bezier", "x1": 1.5, "y1": -2, "x2": 0.5, "y2": 3}}]})",
         "transitions[0].easing|transition presets must use an inline easing curve\n"
         "transitions[1].name|transition name cannot be empty\n"
         "transitions[1].easing|cubic bezier x control points must be between 0 and 1\n"},
        // Timeline findings come after the earlier steps even when the timelines come first in the file.
        {R"({"timelines": [{"id": "m", "duration_seconds": 4, "fps": 0,
              "clips": [{"id": "c", "target_type": "layer", "layer": "l", "start_seconds": 0, "duration_seconds": 1},
                        {"id": "c", "target_type": "layer", "layer": "l", "start_seconds": 0, "duration_seconds": 1}],
              "markers": [{"id": "end", "time_seconds": 4}, {"id": "zero", "time_seconds": -0.0},
                          {"id": "early", "time_seconds": -0.5}, {"id": "late", "time_seconds": 4.01}]},
             {"id": "n", "duration_seconds": 4, "clips": [{"id": "c", "target_type": "layer", "layer": "l", "start_seconds": 0, "duration_seconds": 1}]}],
            "schema_version": 1, "metadata": {"name": "x"}, "layers": [{"id": "l", "type": "text", "text": ""}],
            "parameters": [{"id": "p", "label": "", "type": "integer", "default": 2.5}]})",
         "parameters[0].label|parameter label is required\n"
         "parameters[0].default|default value does not match parameter type Integer\n"
         "timelines[0].fps|timeline fps must be positive\n"
         "timelines[0].clips[1].id|duplicate id 'c' also used at timelines[0].clips[0]\n"
         "timelines[0].markers[2].time_seconds|marker time must be inside the timeline\n"
         "timelines[0].markers[3].time_seconds|marker time must be inside the timeline\n"},
    };
    // A duplicate id names the nearest earlier use, so the third 'a' points at assets[1] and not
    // assets[0]. Ids are compared with their spaces, which keeps 'a ' apart from 'a', yet a name
    // or uri made of spaces counts as empty. Two empty ids are each reported as required, not as
    // duplicates. Clip ids are unique per timeline, so 'c' may return in timeline n. Both ends of
    // a timeline belong to it: in 4 seconds, markers at 4 and -0.0 pass while 4.01 and -0.5 do
    // not.
    for (const auto& c : cases) EXPECT_EQ(findings_of(c.text), c.expected) << c.text;
}

TEST(Validation, NonFiniteNumbersBuiltInCode) {
    // Built in code because JSON has no way to write NaN or infinity. The version and name are
    // filled in so that only the planted faults are reported.
    OverlayDslDocument doc;
    doc.schema_version = 1;
    doc.metadata.name = "x";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN in x1 gives two findings, since it is not finite and does not pass the range check for
    // x either.
    doc.transitions.push_back({"t", std::nullopt, Easing::cubic_bezier(nan, 0.0f, 0.5f, 1.0f)});
    // The infinity sits in y2, which has no range, so only the finiteness finding follows.
    doc.transitions.push_back({"u", std::nullopt, Easing::cubic_bezier(0.2f, 0.0f, 0.5f, INFINITY)});
    OverlayTimeline timeline;
    timeline.id = "m";
    // A NaN duration is reported as not positive. The marker at 1e9 seconds gets no finding of its
    // own, as there is no usable duration to hold it against.
    timeline.duration_seconds = std::numeric_limits<double>::quiet_NaN();
    timeline.markers.push_back({"a", 1e9, std::nullopt, std::nullopt});
    doc.timelines.push_back(timeline);
    EXPECT_EQ(test::findings_text(doc),
              "transitions[0].easing|cubic bezier control points must be finite\n"
              "transitions[0].easing|cubic bezier x control points must be between 0 and 1\n"
              "transitions[1].easing|cubic bezier control points must be finite\n"
              "timelines[0].duration_seconds|timeline duration must be positive\n");

    // validate_easing is called directly here. It appends to the list it is given, so both calls
    // add to f, and it extends the caller's path "k" with the field at fault.
    Findings f;
    Easing missing;
    missing.kind = EasingKind::Transition;
    validate_easing("k", missing, {}, f);
    // The name is now set but is not among the known ones. Two findings in total mean that the
    // first call, with no name at all, reported the missing reference and did not also call it
    // unknown.
    missing.transition.transition = "soft";
    validate_easing("k", missing, {"hard"}, f);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].message, "transition reference is required");
    EXPECT_EQ(f[1].path, "k.easing.transition");
    EXPECT_EQ(f[1].message, "transition 'soft' does not exist");
}

TEST(Validation, LoaderRefusesADocumentWithFindings) {
    // Two faults from different steps, to show that the loader gathers all findings into one
    // error. Each line there holds the path, the message and the help text.
    auto r = load_document_file(R"({"schema_version": 1, "metadata": {"name": ""},
        "assets": [{"id": "a", "type": "image", "uri": ""}]})",
                                "x.json");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(),
              "Kelvo overlay DSL document is invalid:\n"
              "  - metadata.name: overlay name is required. add a non-empty metadata.name value\n"
              "  - assets[0].uri: asset uri is required. point the asset at a bundled relative path or supported "
              "external uri\n");
}

}  // namespace
}  // namespace kelvo::overlay_dsl

namespace kelvo::overlay_dsl {
namespace {

TEST(Validation, ClipsAndKeyframes) {
    const char* text = R"({"schema_version": 1, "metadata": {"name": "x"},
        "layers": [{"id": "l", "type": "text", "text": ""}],
        "timelines": [{"id": "m", "duration_seconds": 4, "clips": [
          {"id": "a", "target_type": "layer", "layer": "l", "start_seconds": 3, "duration_seconds": 2, "keyframes": [
            {"time_seconds": 2, "target": "opacity", "value": 1},
            {"time_seconds": 2.0, "target": "opacity", "value": 0},
            {"time_seconds": 2, "target": " opacity", "value": 0},
            {"time_seconds": 2.5, "target": " ", "value": 0, "easing": {"type": "transition", "transition": "soft"}}]},
          {"id": "b", "target_type": "system", "system": "s", "start_seconds": 0, "duration_seconds": 1},
          {"id": "c", "target_type": "parameter", "parameter": "p", "start_seconds": -1, "duration_seconds": 0}]}]})";
    // Clip a ends at 3 + 2 = 5, past the 4 seconds of the timeline. Keyframe times count from the
    // start of the clip, and its end is included, so 2 passes in a clip of 2 seconds and 2.5 does
    // not. A duplicate needs the same time and the same target text: 2 and 2.0 are equal, but '
    // opacity' with its space is another target. One fault does not hide the next, as the last
    // keyframe is reported for its time, target and easing.
    EXPECT_EQ(findings_of(text),
              "timelines[0].clips[0].duration_seconds|clip extends past the timeline duration\n"
              "timelines[0].clips[0].keyframes[1]|duplicate keyframe for target 'opacity' at 2 seconds\n"
              "timelines[0].clips[0].keyframes[3].time_seconds|keyframe time must be inside the clip\n"
              "timelines[0].clips[0].keyframes[3].target|keyframe target is required\n"
              "timelines[0].clips[0].keyframes[3].easing.transition|transition 'soft' does not exist\n"
              "timelines[0].clips[1].system|target system 's' does not exist\n"
              "timelines[0].clips[2].start_seconds|start time must be non-negative\n"
              "timelines[0].clips[2].duration_seconds|duration must be positive\n"
              "timelines[0].clips[2].parameter|target parameter 'p' does not exist\n");
}

}  // namespace
}  // namespace kelvo::overlay_dsl

namespace kelvo::overlay_dsl {
namespace {

// The findings of one keyframe (kind, id, target, value) on a document with one layer, system and
// parameter of each kind the grammar tells apart.
std::string keyframe_findings(const char* kind, const char* id, const std::string& target, const char* value) {
    std::string text = R"({"schema_version": 1, "metadata": {"name": "x"},
        "assets": [{"id": "m", "type": "gltf", "uri": "m.glb"}],
        "parameters": [{"id": "col", "label": "C", "type": "color", "default": "#000000"},
                       {"id": "n", "label": "N", "type": "integer", "default": 1}],
        "layers": [{"id": "t", "type": "text", "text": ""}, {"id": "g", "type": "gltf_mesh", "asset": "m"},
          {"id": "pc", "type": "camera", "projection": {"projection": "perspective", "fov_degrees": 50, "near": 0.1, "far": 10}},
          {"id": "oc", "type": "camera", "projection": {"projection": "orthographic", "height": 2, "near": 0.1, "far": 10}},
          {"id": "pl", "type": "light", "light": {"kind": "point", "color": [1, 1, 1], "intensity": 1, "radius": 1}},
          {"id": "rl", "type": "light", "light": {"kind": "rect_area", "color": [1, 1, 1], "intensity": 1, "width": 1, "height": 1}}],
        "systems": [{"id": "s", "parameters": [{"id": "rate", "label": "R", "type": "number", "default": 1}]}],
        "timelines": [{"id": "m", "duration_seconds": 4, "clips": [{"id": "c", "target_type": ")";
    // The kind is written twice, as the target type and as the name of the key that holds the id,
    // for example "target_type": "layer", "layer": "t". The target goes between quotes without
    // escaping, while the value is raw JSON and so can be a number, a string or an array.
    text += std::string(kind) + R"(", ")" + kind + R"(": ")" + id +
            R"(", "start_seconds": 0, "duration_seconds": 2, "keyframes": [{"time_seconds": 1, "target": )" + "\"" + target +
            "\"" + R"(, "value": )" + value + "}]}]}]}";
    std::string out;
    const std::string all = findings_of(text);
    const std::string prefix = "timelines[0].clips[0].keyframes[0]";
    // Keeps the lines about the one keyframe and cuts off the shared prefix, leaving for example
    // ".target|keyframe target is required". Findings about the clip itself are dropped, and so is
    // the word "valid", so an empty result means only that the keyframe has no findings.
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = all.find('\n', at);
        const std::string line = all.substr(at, end - at);
        if (line.starts_with(prefix)) out += line.substr(prefix.size()) + "\n";
        // The last line may have no line break. Adding 1 to npos would wrap to 0 and start the
        // loop again, so the end of the text is set by hand.
        at = end == std::string::npos ? all.size() : end + 1;
    }
    return out;
}

TEST(Validation, KeyframeTargetGrammar) {
    struct Case {
        const char* kind;
        const char* id;
        const char* target;
        // Raw JSON, so a string value carries its own quotes.
        const char* value;
        const char* expected;
    } cases[] = {
        {"layer", "t", "opacity", "0.5", ""},
        {"layer", "t", " opacity ", "1", ""},
        {"layer", "t", "transform.position", "[1, 2, 3]", ""},
        {"layer", "t", "transform.scale.x", "true", ".value|target 'transform.scale.x' requires a numeric value\n"},
        {"layer", "t", "transform.skew", "1", ".target|layer keyframe target 'transform.skew' is not supported by schema v1\n"},
        {"layer", "t", "", "1", ".target|keyframe target is required\n"},
        {"layer", "t", "parameters.", "1", ".target|parameter keyframe target is missing the parameter id\n"},
        {"layer", "t", "parameters.nothing_here", "\"x\"", ""},
        {"layer", "t", "effect.", "1", ".target|effect keyframe target is missing the parameter id\n"},
        {"layer", "t", "effect.intensity", "1", ""},
        {"layer", "t", "camera.projection.near", "1",
         ".target|camera keyframe target 'camera.projection.near' requires a camera layer\n"},
        {"layer", "pc", "camera.projection.height", "1",
         ".target|camera keyframe target 'camera.projection.height' is not supported by this projection\n"},
        {"layer", "oc", "camera.projection.fov_degrees", "1",
         ".target|camera keyframe target 'camera.projection.fov_degrees' is not supported by this projection\n"},
        {"layer", "oc", "camera.projection.height", "2", ""},
        {"layer", "pc", "camera.projection.far", "\"far\"", ".value|target 'camera.projection.far' requires a numeric value\n"},
        {"layer", "pl", "light.range", "1", ".target|light keyframe target 'light.range' is not supported by this light kind\n"},
        {"layer", "pl", "light.", "1", ".target|light keyframe target 'light.' is not supported by this light kind\n"},
        {"layer", "pl", "light.radius", "2", ""},
        {"layer", "rl", "light.two_sided", "1", ".value|target 'light.two_sided' requires a boolean value\n"},
        {"layer", "rl", "light.two_sided", "true", ""},
        {"layer", "pl", "light.color", "[1, 0.5]", ".value|target 'light.color' requires a numeric vec3 value\n"},
        {"layer", "t", "light.color", "[1, 1, 1]", ".target|light keyframe target 'light.color' requires a light layer\n"},
        {"layer", "g", "material.base_color", "[1, 1, 1]", ".value|target 'material.base_color' requires a numeric vec4 value\n"},
        {"layer", "g", "material.base_color", "[1, 1, 1, 1]", ""},
        {"layer", "g", "material.sheen", "1",
         ".target|material keyframe target 'material.sheen' is not supported by schema v1\n"},
        {"layer", "t", "material.roughness", "1",
         ".target|material keyframe target 'material.roughness' requires a glTF mesh layer\n"},
        {"layer", "missing", "transform.skew", "1", ""},
        {"parameter", "col", "value", "\"#FF8800\"", ""},
        {"parameter", "col", "value", "\"ff8800cc\"", ""},
        {"parameter", "col", "value", "\"#FF88\"", ".value|target 'value' requires a value matching parameter 'col' (Color)\n"},
        {"parameter", "n", "value", "2.5", ".value|target 'value' requires a value matching parameter 'n' (Integer)\n"},
        {"parameter", "n", "", "2",
         ".target|keyframe target is required\n"
         ".target|document parameter keyframe target '' is not supported by schema v1\n"},
        {"parameter", "n", "opacity", "2",
         ".target|document parameter keyframe target 'opacity' is not supported by schema v1\n"},
        {"system", "s", "", "1",
         ".target|keyframe target is required\n"
         ".target|system keyframe target '' is not supported by schema v1\n"},
        {"system", "s", "parameters.rate", "3", ""},
        {"system", "s", "parameters.rate", "\"fast\"",
         ".value|target 'parameters.rate' requires a value matching parameter 'rate' (Number)\n"},
        {"system", "s", "parameters. ", "1", ".target|system parameter keyframe target is missing the parameter id\n"},
        {"system", "s", "parameters. rate", "1", ".target|system parameter ' rate' does not exist\n"},
        {"system", "s", "rate", "1", ".target|system keyframe target 'rate' is not supported by schema v1\n"},
    };
    // Spaces around a whole target are ignored, but a parameter id is taken as it stands: ' rate'
    // does not exist, and a blank id counts as missing. An empty target gives one finding on a
    // layer and two on a parameter or system, where it is also unsupported. A layer's parameters
    // and effect targets need an id but are not looked up. If the layer itself does not exist, the
    // target goes unchecked, so transform.skew passes there. Colors may drop the '#' and may have
    // six or eight digits.
    for (const auto& c : cases) {
        EXPECT_EQ(keyframe_findings(c.kind, c.id, c.target, c.value), c.expected)
            << c.kind << " " << c.id << " '" << c.target << "' " << c.value;
    }
}

TEST(Validation, NonFiniteKeyframeEntryIsReportedOnceByTheFinitenessWalk) {
    auto doc = test::read_ok<OverlayDslDocument>(R"({"schema_version": 1, "metadata": {"name": "x"},
        "layers": [{"id": "l", "type": "text", "text": ""}],
        "timelines": [{"id": "m", "duration_seconds": 4, "clips": [{"id": "a", "target_type": "layer", "layer": "l",
          "start_seconds": 0, "duration_seconds": 2, "keyframes": [{"time_seconds": 1, "target": "transform.position", "value": [1, 2, 3]}]}]}]})");
    // The entry is changed after reading, since the JSON text could not hold a NaN. This needs the
    // value to have been read as a list; std::get throws otherwise.
    auto& list = std::get<ParameterValue::List>(doc.timelines[0].clips[0].keyframes[0].value.value);
    list[1].value = std::numeric_limits<double>::quiet_NaN();
    // The path points at the entry inside the list. The NaN still counts as a number for the vec3
    // check, which therefore adds no second finding.
    EXPECT_EQ(test::findings_text(doc), "timelines[0].clips[0].keyframes[0].value[1]|number value must be finite\n");
}

TEST(Validation, DuplicateKeyframeTimeIsWrittenWithoutExponent) {
    const char* text = R"({"schema_version": 1, "metadata": {"name": "x"}, "layers": [{"id": "l", "type": "text", "text": ""}],
        "timelines": [{"id": "m", "duration_seconds": 4, "clips": [
          {"id": "a", "target_type": "layer", "layer": "l", "start_seconds": 0, "duration_seconds": 2, "keyframes": [
            {"time_seconds": 1e-7, "target": "opacity", "value": 1}, {"time_seconds": 1e-7, "target": "opacity", "value": 1},
            {"time_seconds": 0.25, "target": "opacity", "value": 1}, {"time_seconds": 0.25, "target": "opacity", "value": 1}]}]}]})";
    // Two pairs at different times, so the second keyframe of each pair is the duplicate. A time
    // of 1e-7 must be spelled out in full, and 0.25 must not gain trailing zeros.
    EXPECT_EQ(findings_of(text),
              "timelines[0].clips[0].keyframes[1]|duplicate keyframe for target 'opacity' at 0.0000001 seconds\n"
              "timelines[0].clips[0].keyframes[3]|duplicate keyframe for target 'opacity' at 0.25 seconds\n");
}

}  // namespace
}  // namespace kelvo::overlay_dsl
