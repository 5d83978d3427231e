// Document validation: findings in step order with their paths and texts.
#include <gtest/gtest.h>

#include <limits>

#include "forms.h"
#include "kelvo/overlay_dsl/loader.h"
#include "kelvo/overlay_dsl/validation.h"

namespace kelvo::overlay_dsl {
namespace {

// "path|message" lines of the findings of a JSON document, or "valid".
std::string findings_of(std::string_view text) {
    return test::findings_text(test::read_ok<OverlayDslDocument>(text));
}

TEST(Validation, DocumentSteps) {
    struct Case {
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
    for (const auto& c : cases) EXPECT_EQ(findings_of(c.text), c.expected) << c.text;
}

TEST(Validation, NonFiniteNumbersBuiltInCode) {
    OverlayDslDocument doc;
    doc.schema_version = 1;
    doc.metadata.name = "x";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    doc.transitions.push_back({"t", std::nullopt, Easing::cubic_bezier(nan, 0.0f, 0.5f, 1.0f)});
    doc.transitions.push_back({"u", std::nullopt, Easing::cubic_bezier(0.2f, 0.0f, 0.5f, INFINITY)});
    OverlayTimeline timeline;
    timeline.id = "m";
    timeline.duration_seconds = std::numeric_limits<double>::quiet_NaN();
    timeline.markers.push_back({"a", 1e9, std::nullopt, std::nullopt});
    doc.timelines.push_back(timeline);
    EXPECT_EQ(test::findings_text(doc),
              "transitions[0].easing|cubic bezier control points must be finite\n"
              "transitions[0].easing|cubic bezier x control points must be between 0 and 1\n"
              "transitions[1].easing|cubic bezier control points must be finite\n"
              "timelines[0].duration_seconds|timeline duration must be positive\n");

    Findings f;
    Easing missing;
    missing.kind = EasingKind::Transition;
    validate_easing("k", missing, {}, f);
    missing.transition.transition = "soft";
    validate_easing("k", missing, {"hard"}, f);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].message, "transition reference is required");
    EXPECT_EQ(f[1].path, "k.easing.transition");
    EXPECT_EQ(f[1].message, "transition 'soft' does not exist");
}

TEST(Validation, LoaderRefusesADocumentWithFindings) {
    auto r = load_document_file(R"({"schema_version": 1, "metadata": {"name": ""},
        "assets": [{"id": "a", "type": "image", "uri": ""}]})", "x.json");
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
