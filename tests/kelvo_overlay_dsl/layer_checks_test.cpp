// Layer findings: references, transforms, cameras, lights, asset parameters and bindings.
#include <gtest/gtest.h>
#include <limits>

#include "forms.h"
#include "kelvo/overlay_dsl/validation.h"

namespace kelvo::overlay_dsl {
namespace {

// "path|message" lines of the findings of a document holding these assets and layers.
std::string layer_findings(const std::string& layers) {
    // The given layers are spliced between the brackets as raw JSON, so a case may hold several
    // layers joined by commas. Around them stand the names a case can refer to: a texture 'tex', a
    // font 'fnt' and a number parameter 'gain'. There are no systems, so a VFX system name is not
    // found.
    const std::string text = R"({"schema_version": 1, "metadata": {"name": "x"},
        "assets": [{"id": "tex", "type": "texture", "uri": "t.png"}, {"id": "fnt", "type": "font", "uri": "f.ttf", "family": "F"}],
        "parameters": [{"id": "gain", "label": "Gain", "type": "number"}],
        "layers": [)" + layers +
                             "]}";
    // The text has to pass the reader first, so a case must have the right shape; the result then
    // holds only what validation itself reports.
    return test::findings_text(test::read_ok<OverlayDslDocument>(text));
}

TEST(LayerChecks, FindingsPerLayer) {
    // Several cases put an accepted value beside a refused one. Opacity 1 passes and 1.0001 does
    // not; spot angles of 30 and 30 pass, 40 and 30 do not; near 0.1 with far 0.1 is refused
    // because far must be greater. A layer may name itself as child or parent, but an empty parent
    // is still looked up and not found.
    struct Case {
        const char* layers;
        // Findings stand in the order validation reports them. In the asset parameter case only
        // 'logo_asset' is reported: 'logo' lacks the suffix, 'Logo_Asset' differs in case and
        // 'icon_asset' holds a number, not a name.
        const char* expected;
    } cases[] = {
        {R"({"id": "a", "type": "group", "children": ["a", "b"], "parent": "a"})",
         "layers[0].children[1]|child layer 'b' does not exist\n"},
        {R"({"id": "a", "type": "text", "text": "", "parent": "", "transform": {"opacity": 1}})",
         "layers[0].parent|parent layer '' does not exist\n"},
        {R"({"id": "a", "type": "text", "text": "", "transform": {"opacity": 1.0001}, "timing": {"start_seconds": -1, "duration_seconds": 0, "stretch": 0}})",
         "layers[0].transform.opacity|opacity must be between 0 and 1\nlayers[0].timing.start_seconds|start time must be "
         "non-negative\n"
         "layers[0].timing.duration_seconds|duration must be positive\nlayers[0].timing.stretch|stretch must be positive\n"},
        {R"({"id": "a", "type": "image", "asset": "tex"}, {"id": "b", "type": "image", "asset": "fnt"}, {"id": "c", "type": "lottie", "asset": "nope"})",
         "layers[1].asset|asset 'fnt' has the wrong type\nlayers[2].asset|asset 'nope' does not exist\n"},
        {R"({"id": "a", "type": "vfx_system", "system": "sparks"})", "layers[0].system|VFX system 'sparks' does not exist\n"},
        {R"({"id": "a", "type": "camera", "projection": {"projection": "perspective", "fov_degrees": 50, "near": 0.1, "far": 0.1}},
            {"id": "b", "type": "camera", "projection": {"projection": "orthographic", "height": 0, "near": -1, "far": 10}})",
         "layers[0].projection|far clip plane must be greater than near clip plane\n"
         "layers[1].projection.height|value must be greater than zero\nlayers[1].projection.near|value must be greater than "
         "zero\n"},
        {R"({"id": "a", "type": "light", "light": {"kind": "spot", "color": [1, 1, 1], "intensity": 1, "range": 1, "inner_angle_degrees": 40, "outer_angle_degrees": 30}},
            {"id": "b", "type": "light", "light": {"kind": "spot", "color": [1, 1, 1], "intensity": 1, "range": 1, "inner_angle_degrees": 30, "outer_angle_degrees": 30}},
            {"id": "c", "type": "light", "light": {"kind": "directional", "direction": [0, 0, 0], "color": [1, -1, 1], "intensity": 1}},
            {"id": "d", "type": "light", "light": {"kind": "rect_area", "color": [1, 1, 1], "intensity": -2, "width": 1, "height": 0}})",
         "layers[0].light|inner angle must be less than or equal to outer angle\n"
         "layers[2].light.direction|direction cannot be zero\nlayers[2].light.color.g|value cannot be negative\n"
         "layers[3].light.intensity|value cannot be negative\nlayers[3].light.height|value must be greater than zero\n"},
        {R"({"id": "a", "type": "text", "text": "", "parameters": {"logo_asset": "missing", "logo": "missing", "Logo_Asset": "missing", "icon_asset": 3, "_asset": "tex"}})",
         "layers[0].parameters.logo_asset|asset reference 'missing' does not exist\n"},
        {R"({"id": "a", "type": "text", "text": "", "bindings": [
              {"target": " ", "source": "telemetry", "field": "telemetry.Speed_Ratio"},
              {"target": "t", "source": "telemetry", "field": "telemetry.valid.any"},
              {"target": "t", "source": "parameter", "parameter": "gain2"},
              {"target": "t", "source": "expression", "expression": "  "},
              {"target": "t", "source": "expression", "expression": "(1 + 2"},
              {"target": "t", "source": "expression", "expression": "gain * telemetry.speed_ratio"}]})",
         "layers[0].bindings[0].target|binding target is required\n"
         "layers[0].bindings[0].field|telemetry field 'telemetry.Speed_Ratio' is not part of the v1 input contract\n"
         "layers[0].bindings[2].parameter|parameter 'gain2' does not exist\n"
         "layers[0].bindings[3].expression|expression is required\n"
         "layers[0].bindings[4].expression|expression error at byte 6: expected ')' after expression. complete the expression "
         "syntax\n"},
    };
    // Whole texts are compared, so an extra finding fails a case as much as a lost one. In the
    // bindings case byte 6 is the end of '(1 + 2', counted from 0, and the first binding gives two
    // findings because a blank target does not end its checks.
    for (const auto& c : cases) EXPECT_EQ(layer_findings(c.layers), c.expected) << c.layers;
}

// JSON has no literal for NaN or infinity, so this document is built as a record and goes to
// validation without the reader.
TEST(LayerChecks, NonFiniteFieldsBuiltInCode) {
    OverlayDslDocument doc;
    doc.schema_version = 1;
    doc.metadata.name = "x";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    OverlayLayer layer;
    layer.id = "a";
    // Only y is NaN, and the finding names that component. The zero-direction message must not
    // appear beside it.
    layer.kind = LightLayer{DirectionalLight{{0.0f, nan, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, std::nullopt}};
    // Two bad components give one finding for the scale as a whole, with no component in its path.
    layer.transform.scale = {1.0f, nan, INFINITY};
    // Ordered comparisons with NaN are false, so a check written as "below 0 or above 1" would let
    // it through; the expected range message pins that it is refused.
    layer.transform.opacity = nan;
    doc.layers.push_back(layer);
    EXPECT_EQ(test::findings_text(doc),
              "layers[0].transform.scale|value contains a non-finite number\n"
              "layers[0].transform.opacity|opacity must be between 0 and 1\n"
              "layers[0].light.direction.y|value must be finite\n");
}

}  // namespace
}  // namespace kelvo::overlay_dsl
