// Layers, their kinds, bindings and the scene records of camera and light layers.
#include "forms.h"

namespace kelvo::overlay_dsl {
namespace {

using test::error_of;
using test::ErrorCase;
using test::round_trip;

// Pins the complete written form. An absent name, parent and duration are written as null rather
// than left out, numbers of the transform and timing keep a decimal point, and the kind's own key,
// children, stands right after type and ahead of the shared keys. Changing the order of writing
// breaks this text.
TEST(Layers, GroupLayerWritesEveryKeyInDeclaredOrder) {
    EXPECT_EQ(round_trip<OverlayLayer>(R"({"id":"g","type":"group","children":[]})"),
              R"({"id":"g","name":null,"type":"group","children":[],"parent":null,"visible":true,)"
              R"("transform":{"position":[0.5,0.5,0.0],"scale":[1.0,1.0,1.0],"rotation_degrees":[0.0,0.0,0.0],)"
              R"("anchor":[0.5,0.5,0.0],"opacity":1.0},"timing":{"start_seconds":0.0,"duration_seconds":null,)"
              R"("stretch":1.0},"blend_mode":"normal","parameters":{},"bindings":[]})");
}

// When several fields are missing, one is reported: id comes before type, as the text with only
// children shows, and type before children. A stray key is answered with the keys of the layer's
// kind alone, so an image layer lists `asset` and not the shared keys.
TEST(Layers, KindsAndTheirErrors) {
    // Arrays have two length errors: four numbers for a position are too many, two are too few. A
    // transform may be an array of its five fields, so six entries are refused, while a layer
    // itself has no array form. Leaving out visible gives true, but an explicit null is an error.
    const ErrorCase cases[] = {
        {R"({"id":"g"})", "missing field `type`"},
        {R"({"type":"group"})", "missing field `id`"},
        {R"({"children":[]})", "missing field `id`"},
        {R"({"id":"g","type":"group"})", "missing field `children`"},
        {R"({"id":"i","type":"image","asset":"a","children":[]})", "unknown field `children`, expected `asset`"},
        {R"({"id":"i","type":"text","text":"Hi","colour":1})", "unknown field `colour`, expected `text`"},
        {R"({"id":"i","type":"Group","children":[]})",
         "unknown variant `Group`, expected one of `group`, `shape`, `text`, `image`, `lottie`, `gltf_mesh`, "
         "`kelvo_recipe`, `vfx_system`, `camera`, `light`"},
        {R"({"id":"i","type":"shape","shape":"circle"})",
         "unknown variant `circle`, expected one of `rect`, `ellipse`, `line`, `polyline`, `polygon`, `path`"},
        {R"({"id":"i","type":"kelvo_recipe","recipe":5})", "invalid type: integer `5`, expected a string"},
        {R"({"id":"i","type":"group","children":[],"transform":{"size":1}})",
         "unknown field `size`, expected one of `position`, `scale`, `rotation_degrees`, `anchor`, `opacity`"},
        {R"({"id":"i","type":"group","children":[],"transform":{"position":[1,2,3,4]}})",
         "invalid length 4, expected fewer elements in array"},
        {R"({"id":"i","type":"group","children":[],"transform":{"position":[1,2]}})",
         "invalid length 2, expected an array of length 3"},
        {R"({"id":"i","type":"group","children":[],"transform":[[1,2,3],[1,1,1],[0,0,0],[0,0,0],1,5]})",
         "invalid length 6, expected fewer elements in array"},
        {R"({"id":"i","type":"group","children":[],"visible":null})", "invalid type: null, expected a boolean"},
        {R"({"id":"i","type":"group","children":[],"blend_mode":"Add"})",
         "unknown variant `Add`, expected one of `normal`, `add`, `multiply`, `screen`"},
        {R"([1])", "invalid type: sequence, expected struct OverlayLayer"},
        {R"(["i","group"])", "invalid type: sequence, expected struct OverlayLayer"},
    };
    // A case that is read without complaint gives "ok", which equals none of the messages, so a
    // reader that grows more lenient fails here too.
    for (const auto& c : cases) EXPECT_EQ(error_of<OverlayLayer>(c.text), c.error) << c.text;
}

TEST(Layers, TagMayStandAnywhereAndKindsReadByPosition) {
    // The shape comes before the tag that says which kind it belongs to, so the reader cannot
    // judge a key by its kind until it has found type. The shape is also given as a one-entry
    // object with a null value, which means the same as the plain string "polygon".
    const auto a = test::read_ok<OverlayLayer>(R"({"shape":{"polygon":null},"id":"s","type":"shape"})");
    EXPECT_EQ(std::get<ShapeLayer>(a.kind).shape, LayerShapeKind::Polygon);
    // A number stands for the kind's place in the list, counted from 0: group is 0, shape 1, text
    // 2. Reordering the kinds would therefore change what such documents mean.
    const auto b = test::read_ok<OverlayLayer>(R"({"id":"t","type":2,"text":"Hi"})");
    EXPECT_EQ(std::get<TextLayer>(b.kind).text, "Hi");
    // A mesh layer without node writes node as null right after asset.
    const std::string mesh = round_trip<OverlayLayer>(R"({"id":"m","type":"gltf_mesh","asset":"a","node":null})");
    // The sought text runs on to "parent", which shows that nothing is written between the kind's
    // keys and the shared ones.
    EXPECT_NE(mesh.find(R"("type":"gltf_mesh","asset":"a","node":null,"parent")"), std::string::npos) << mesh;
    // Parameters are written in key order whatever their order in the document.
    const std::string params = round_trip<OverlayLayer>(R"({"id":"t","type":"text","text":"x","parameters":{"b":1,"a":2.5}})");
    // The 1 comes back without a decimal point, so an integer parameter stays apart from a float
    // one.
    EXPECT_NE(params.find(R"("parameters":{"a":2.5,"b":1})"), std::string::npos) << params;
    // Array forms of transform and timing.
    const auto c =
        test::read_ok<OverlayLayer>(R"({"id":"t","type":"text","text":"x","transform":[[1,2,3]],"timing":[0,null,2]})");
    // A short array fills fields from the front and leaves the rest at their defaults: the single
    // entry is the position, and scale stays at 1, 1, 1.
    EXPECT_EQ(c.transform.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(c.transform.scale, (Vec3{1, 1, 1}));
    // The timing array is start, duration, stretch; null in the second place means no duration,
    // and the 2 after it still lands in stretch.
    EXPECT_FALSE(c.timing.duration_seconds);
    EXPECT_EQ(c.timing.stretch, 2.0f);
}

TEST(SceneRecords, LightsCamerasAndShadows) {
    // The length in a positional error is the place, counted from 0 after the tag, of the first
    // needed entry that is absent. A point light with only its color stops at intensity, place 1.
    // A bare "spot" also reports 1, not 0, since its direction has a default.
    const ErrorCase cases[] = {
        {R"({"kind":"point","color":[1,1,1],"intensity":2})", "missing field `radius`"},
        {R"({"kind":"point","color":[1,1],"intensity":2,"radius":5})", "invalid length 2, expected an array of length 3"},
        {R"(["point",[1,1,1]])", "invalid length 1, expected struct variant LightKind::Point with 3 elements"},
        {R"(["spot"])", "invalid length 1, expected struct variant LightKind::Spot with 7 elements"},
        {R"({"color":[1,1,1]})", "missing field `kind`"},
        {R"({"kind":"directional","color":[1,1,1],"intensity":1,"shadow":{"resolution":1024.0}})",
         "invalid type: floating point `1024.0`, expected u32"},
        {R"({"kind":"directional","color":[1,1,1],"intensity":1,"shadow":{"resolution":-1}})",
         "invalid value: integer `-1`, expected u32"},
        {R"({"kind":"directional","color":[1,1,1],"intensity":1,"shadow":5})",
         "invalid type: integer `5`, expected struct SceneShadowMap"},
    };
    for (const auto& c : cases) {
        // The light is read inside a whole layer, yet the expected messages are bare: the layer's
        // reader adds no path or prefix to an error from within.
        const std::string layer = std::string(R"({"id":"l","type":"light","light":)") + c.text + "}";
        EXPECT_EQ(error_of<OverlayLayer>(layer), c.error) << c.text;
    }
    // Positional and object forms of a point light are equal.
    const auto pos = test::read_ok<OverlayLayer>(R"({"id":"l","type":"light","light":["point",[1,1,1],2,5]})");
    const auto obj = test::read_ok<OverlayLayer>(
        R"({"id":"l","type":"light","light":{"kind":"point","color":[1,1,1],"intensity":2,"radius":5}})");
    // After the tag, the array's entries are color, intensity and radius, so 2 and 5 land in the
    // same fields as the named ones.
    EXPECT_EQ(pos, obj);
    // A directional light's default direction, written without a shadow key.
    const std::string dir =
        round_trip<OverlayLayer>(R"({"id":"l","type":"light","light":{"kind":"directional","color":[1,1,1],"intensity":1}})");
    // The closing brace directly after intensity proves that shadow is left out when absent,
    // unlike a layer's name or parent, which are written as null.
    EXPECT_NE(dir.find(R"("light":{"kind":"directional","direction":[0.0,0.0,1.0],"color":[1.0,1.0,1.0],"intensity":1.0},)"),
              std::string::npos)
        << dir;
    // An empty shadow map gives the nine defaults, written back with nine keys.
    const std::string shadow =
        round_trip<OverlayLayer>(R"({"id":"l","type":"light","light":{"kind":"spot","color":[1,1,1],"intensity":1,"range":4,)"
                                 R"("inner_angle_degrees":10,"outer_angle_degrees":20,"shadow":{}}})");
    // A spot light's default direction points along negative z, the opposite of the directional
    // light's default above.
    EXPECT_NE(shadow.find(R"("direction":[0.0,0.0,-1.0])"), std::string::npos) << shadow;
    // An empty shadow object is not the same as no shadow: it turns one on with every default
    // filled in.
    EXPECT_NE(shadow.find(R"("shadow":{"enabled":true,"resolution":512,"strength":0.45,"extent":3.0,"depth_range":12.0,)"
                          R"("bias_constant":2,"bias_slope_scale":1.5,"bias_clamp":0.0,"receiver_bias":0.0015}})"),
              std::string::npos)
        << shadow;
    // Camera projections: a missing inner tag, and a perspective camera written tag first.
    EXPECT_EQ(error_of<OverlayLayer>(R"({"id":"c","type":"camera","projection":{"fov_degrees":40,"near":0.1,"far":10}})"),
              "missing field `projection`");
    EXPECT_EQ(error_of<OverlayLayer>(R"({"id":"c","type":"camera","projection":{"projection":"fisheye"}})"),
              "unknown variant `fisheye`, expected `perspective` or `orthographic`");
    // The tag has the same name as the field that holds the record, and here it stands second. It
    // is written back first, whatever its place in the input.
    const std::string cam = round_trip<OverlayLayer>(
        R"({"id":"c","type":"camera","projection":{"far":10,"projection":"perspective","fov_degrees":40,"near":0.5}})");
    EXPECT_NE(cam.find(R"("projection":{"projection":"perspective","fov_degrees":40.0,"near":0.5,"far":10.0})"),
              std::string::npos)
        << cam;
}

TEST(Bindings, SourcesMergedIntoTheBinding) {
    // The keys of the source lie beside target and fallback in one object, so which keys are known
    // depends on source: `field` is right for telemetry and unknown for parameter. Source may also
    // be a number from 0 to 2, which makes 3 an invalid value rather than an invalid type.
    const ErrorCase cases[] = {
        {R"({"target":"t","field":"f"})", "missing field `source`"},
        {R"({"source":"telemetry","field":"f"})", "missing field `target`"},
        {R"({"target":"t","source":"expression"})", "missing field `expression`"},
        {R"({"target":"t","source":"formula"})",
         "unknown variant `formula`, expected one of `telemetry`, `parameter`, `expression`"},
        {R"({"target":"t","source":3})", "invalid value: integer `3`, expected variant index 0 <= i < 3"},
        {R"({"target":"t","source":"telemetry","field":"f","parameter":"p"})", "unknown field `parameter`, expected `field`"},
        {R"({"target":"t","source":"parameter","field":"f"})", "unknown field `field`, expected `parameter`"},
        {R"({"target":"t","source":"parameter","parameter":"p","fallback":[1,null]})",
         "data did not match any variant of untagged enum ParameterValue"},
        {R"(["t","telemetry","f"])", "invalid type: sequence, expected struct TelemetryBinding"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of<TelemetryBinding>(c.text), c.error) << c.text;
    // The input keys are in alphabetical order; the output puts target and source first, then the
    // source's own key, then fallback.
    EXPECT_EQ(
        round_trip<TelemetryBinding>(R"({"field":"telemetry.speed_ratio","fallback":0.5,"source":"telemetry","target":"o"})"),
        R"({"target":"o","source":"telemetry","field":"telemetry.speed_ratio","fallback":0.5})");
    // Index 2 is the third source, expression, and it is written back by name. The absent fallback
    // becomes null.
    EXPECT_EQ(round_trip<TelemetryBinding>(R"({"target":"o","source":2,"expression":"1+1"})"),
              R"({"target":"o","source":"expression","expression":"1+1","fallback":null})");
}

}  // namespace
}  // namespace kelvo::overlay_dsl
