// Parameter values, parameters, assets, easings, timelines and the document root.
#include <cstdio>

#include "forms.h"

namespace kelvo::overlay_dsl {
namespace {

using test::error_of;
using test::ErrorCase;
using test::round_trip;

// The value is pasted in as raw JSON, so a text case has to bring its own quotes. It ends up as
// the last key of the input, whereas in the written form further keys follow it.
std::string parameter_with_default(const char* value) {
    return std::string(R"({"id":"p","label":"P","type":"number","default":)") + value + "}";
}

// Each row is read twice: into a struct, to see which alternative the value took, and through
// round_trip, to see the text that comes back. The spelling of a number decides its form, not its
// size alone: 5.0 and 1e3 are whole but stay floating point.
TEST(ParameterValues, FormsByKindAndTheirWrittenText) {
    struct Case {
        const char* value;
        // These are positions in the variant inside ParameterValue, so reordering its alternatives
        // breaks the table. By the rows, 0 is an integer, 1 a floating point number, 2 a boolean,
        // 3 a text, 4 a list and 5 a map.
        int form;  // index of the form, -1 for a failure
        const char* written;
    };
    // 9223372036854775807 is the largest signed 64-bit integer and keeps form 0. One more no
    // longer fits, so it falls over to form 1 and is written as a rounded double. Map keys come
    // back sorted at both levels, whatever their input order.
    const Case cases[] = {
        {"9223372036854775807", 0, "9223372036854775807"},
        {"9223372036854775808", 1, "9.223372036854776e18"},
        {"18446744073709551615", 1, "1.8446744073709552e19"},
        {"-5", 0, "-5"},
        {"5.0", 1, "5.0"},
        {"1e3", 1, "1000.0"},
        {"true", 2, "true"},
        {R"("x")", 3, R"("x")"},
        {R"([1,"a",true])", 4, R"([1,"a",true])"},
        {R"({"b":1,"a":{"d":2,"c":3}})", 5, R"({"a":{"c":3,"d":2},"b":1})"},
        {"[1,null]", -1, ""},
        {R"({"a":null})", -1, ""},
    };
    for (const auto& c : cases) {
        const std::string text = parameter_with_default(c.value);
        // The failing rows hide a null inside a list or a map. One nested null makes the whole
        // value fail, and the message names the untagged enum rather than the element at fault.
        if (c.form < 0) {
            EXPECT_EQ(error_of<OverlayParameter>(text), "data did not match any variant of untagged enum ParameterValue");
            continue;
        }
        const auto p = test::read_ok<OverlayParameter>(text);
        // The assertion ends the test when the default is absent, because the next line
        // dereferences it.
        ASSERT_TRUE(p.default_value) << c.value;
        EXPECT_EQ(static_cast<int>(p.default_value->value.index()), c.form) << c.value;
        const std::string written = round_trip<OverlayParameter>(text);
        // The trailing comma pins the end of the value: without it, a search for -5 would also
        // succeed on -5.0. It can be relied on because description is written after default.
        EXPECT_NE(written.find(std::string("\"default\":") + c.written + ","), std::string::npos) << written;
    }
}

TEST(Parameters, KeysDefaultsAndErrors) {
    // A parameter may be given as a list in field order. Three elements are enough here; the other
    // five take their defaults, and all eight keys are written even when null or empty.
    EXPECT_EQ(round_trip<OverlayParameter>(R"(["p","P","number"])"),
              R"({"id":"p","label":"P","type":"number","default":null,"description":null,"required":false,)"
              R"("range":null,"options":[]})");
    // An expected text of "ok" stands for a successful read. Absent and null differ for required
    // and options: leaving them out gives the default, while an explicit null is a type error. The
    // nine-element row has null for default, description and range, and only its length is
    // refused.
    const ErrorCase cases[] = {
        {R"(["p","P"])", "invalid length 2, expected struct OverlayParameter with 8 elements"},
        {R"(["p","P","number",null,null,false,null,[],1])", "invalid length 9, expected fewer elements in array"},
        {R"({"id":"p","label":"P","type":"float"})",
         "unknown variant `float`, expected one of `number`, `integer`, `boolean`, `text`, `color`, `select`, "
         "`vec2`, `vec3`, `vec4`, `asset_ref`"},
        {R"({"id":"p","label":"P","type":{"vec3":null}})", "ok"},
        {R"({"id":"p","label":"P","type":"number","required":null})", "invalid type: null, expected a boolean"},
        {R"({"id":"p","label":"P","type":"number","options":null})", "invalid type: null, expected a sequence"},
        {R"({"id":"p","label":"P","type":"select","options":[{"label":"a","value":null}]})",
         "data did not match any variant of untagged enum ParameterValue"},
        {R"({"id":"p","label":"P","type":"select","options":[{"label":"a"}]})", "missing field `value`"},
        {R"({"id":"p","label":"P","type":"number","hint":"x"})",
         "unknown field `hint`, expected one of `id`, `label`, `type`, `default`, `description`, `required`, "
         "`range`, `options`"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of<OverlayParameter>(c.text), c.error) << c.text;
    // A range with one bound is accepted. The missing max and step are written as null, and the
    // integer 0 comes back as 0.0 because the bounds are held as floating point.
    const std::string range = round_trip<OverlayParameter>(R"({"id":"p","label":"P","type":"number","range":{"min":0}})");
    EXPECT_NE(range.find(R"("range":{"min":0.0,"max":null,"step":null})"), std::string::npos) << range;
    EXPECT_EQ(test::read_ok<NumericRange>("[0,100,5]"), (NumericRange{0.0, 100.0, 5.0}));
}

TEST(Assets, KindsMergedIntoTheAsset) {
    // The tag may be a variant index as well as a name: 3 selects gltf, and the name is what gets
    // written. The fields of the kind sit beside id and name instead of in a nested object, in a
    // fixed order that ignores the input's.
    EXPECT_EQ(round_trip<OverlayAsset>(R"({"type":3,"uri":"a.glb","id":"m"})"),
              R"({"id":"m","name":null,"type":"gltf","uri":"a.glb","base":"project","scene":null})");
    EXPECT_EQ(round_trip<OverlayAsset>(R"({"type":"image","uri":"a.png","id":"i"})"),
              R"({"id":"i","name":null,"type":"image","uri":"a.png"})");
    // Rows lacking several fields pin which one is reported first: id before type, and uri before
    // family. An unknown key is judged against the chosen kind, so the message lists gltf's three
    // fields and not id or name. A list is refused outright, unlike for parameters.
    const ErrorCase cases[] = {
        {R"({"uri":"a"})", "missing field `id`"},
        {R"({"id":"a","uri":"a"})", "missing field `type`"},
        {R"({"id":"a","type":5,"uri":"a"})", "invalid value: integer `5`, expected variant index 0 <= i < 5"},
        {R"({"id":"a","type":"font","uri":"a"})", "missing field `family`"},
        {R"({"id":"a","type":"font"})", "missing field `uri`"},
        {R"({"id":"a","type":"gltf","uri":"a","base":"bundle"})", "unknown variant `bundle`, expected `project` or `preset`"},
        {R"({"id":"a","type":"gltf","uri":"a","base":{"preset":{}}})", "ok"},
        {R"({"id":"a","type":"gltf","uri":"a","base":{"preset":1}})", "invalid type: integer `1`, expected unit"},
        {R"({"id":"a","type":"gltf","uri":"a","colour":1})", "unknown field `colour`, expected one of `uri`, `base`, `scene`"},
        {R"(["a","b","image","c"])", "invalid type: sequence, expected struct OverlayAsset"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of<OverlayAsset>(c.text), c.error) << c.text;
}

TEST(Easings, TagsFormsAndTexts) {
    // Lengths in these messages leave out the tag: the cubic_bezier row with three elements
    // reports length 2, for its two numbers. Too few and too many elements are worded differently.
    // A numeric tag is refused here, although assets accept one.
    const ErrorCase cases[] = {
        {R"("linear")", "invalid type: string \"linear\", expected internally tagged enum Easing"},
        {R"({"type":0})", "invalid type: integer `0`, expected variant identifier"},
        {R"([0])", "invalid type: integer `0`, expected variant identifier"},
        {R"([])", "missing field `type`"},
        {R"(["cubic_bezier",0.42,0])", "invalid length 2, expected struct variant Easing::CubicBezier with 4 elements"},
        {R"(["cubic_bezier",0.42,0,0.58,1,2])", "invalid length 5, expected 4 elements in sequence"},
        {R"(["linear",0])", "invalid length 1, expected 0 elements in sequence"},
        {R"(["transition"])", "invalid length 0, expected struct variant Easing::Transition with 1 element"},
        {R"(["transition","a","b"])", "invalid length 2, expected 1 element in sequence"},
        {R"({"type":"cubic_bezier","x1":0,"y1":0,"x2":1})", "missing field `y2`"},
        {R"({"type":"bounce"})",
         "unknown variant `bounce`, expected one of `linear`, `ease`, `ease_in`, `ease_out`, `ease_in_out`, "
         "`ease_in_quad`, `ease_out_quad`, `ease_in_out_quad`, `ease_in_cubic`, `ease_out_cubic`, "
         "`ease_in_out_cubic`, `smoothstep`, `smootherstep`, `step_start`, `step_end`, `cubic_bezier`, `transition`"},
    };
    for (const auto& c : cases) {
        // The easing is read as a field of a preset, and its error text is expected to come
        // through the outer type unchanged.
        const std::string preset = std::string(R"({"id":"t","easing":)") + c.text + "}";
        EXPECT_EQ(error_of<TransitionPreset>(preset), c.error) << c.text;
    }
    // In object form a variant without fields ignores stray keys such as x1, whereas the list form
    // above rejects a surplus element.
    EXPECT_EQ(test::read_ok<TransitionPreset>(R"({"id":"t","easing":{"type":"ease_in","x1":5}})").easing.kind,
              EasingKind::EaseIn);
    // The control points are floats. 0.1f has to be written as 0.1, not as the longer digits it
    // shows once widened to double.
    TransitionPreset p{"t", std::nullopt, Easing::cubic_bezier(0.25f, 0.1f, 0.25f, 1.0f)};
    EXPECT_EQ(compact_json(p.easing), R"({"type":"cubic_bezier","x1":0.25,"y1":0.1,"x2":0.25,"y2":1.0})");
    // A list of two elements reads its second as the name.
    EXPECT_EQ(error_of<TransitionPreset>(R"(["t",["linear"]])"), "invalid type: sequence, expected a string");
    EXPECT_EQ(error_of<TransitionPreset>(R"(["t","n"])"), "invalid length 2, expected struct TransitionPreset with 3 elements");
    // The reported number is the position where a required element was missing, not the length of
    // the list. The absent name at position 1 is tolerated, so the reader stops at position 2, for
    // easing.
    EXPECT_EQ(error_of<TransitionPreset>(R"(["t"])"), "invalid length 2, expected struct TransitionPreset with 3 elements");
}

TEST(Timelines, ClipsKeyframesAndMarkers) {
    // The third element is the duration. With the list ending there, fps falls back to 60 and both
    // collections to empty lists.
    EXPECT_EQ(round_trip<OverlayTimeline>(R"(["t",null,8])"),
              R"({"id":"t","name":null,"duration_seconds":8.0,"fps":60.0,"clips":[],"markers":[]})");
    EXPECT_EQ(
        round_trip<TimelineClip>(R"({"id":"c","target_type":"layer","layer":"l","start_seconds":0,"duration_seconds":2})"),
        R"({"id":"c","target_type":"layer","layer":"l","start_seconds":0.0,"duration_seconds":2.0,"track":0,"keyframes":[]})");
    // As with assets, the tag may be an index. Index 1 selects the system target, and its key is
    // then system instead of layer.
    const auto sys =
        test::read_ok<TimelineClip>(R"({"id":"c","target_type":1,"system":"s","start_seconds":0,"duration_seconds":2})");
    EXPECT_EQ(std::get<SystemTarget>(sys.target).system, "s");
    // Which target keys are allowed depends on target_type, so system is unknown on a layer clip.
    // When id and target_type are both missing, id is reported. The track is a 32-bit unsigned
    // integer: 4294967296 is one past its maximum, and 2.0 is refused although it is whole.
    const ErrorCase clips[] = {
        {R"({"id":"c","target_type":"layer","layer":"l","system":"s","start_seconds":0,"duration_seconds":2})",
         "unknown field `system`, expected `layer`"},
        {R"({"id":"c","target_type":"layer","start_seconds":0,"duration_seconds":2})", "missing field `layer`"},
        {R"({"id":"c","start_seconds":0,"duration_seconds":2})", "missing field `target_type`"},
        {R"({"start_seconds":0,"duration_seconds":2})", "missing field `id`"},
        {R"({"id":"c","target_type":3,"start_seconds":0,"duration_seconds":2})",
         "invalid value: integer `3`, expected variant index 0 <= i < 3"},
        {R"({"id":"c","target_type":"layer","layer":"l","start_seconds":0,"duration_seconds":2,"track":4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"id":"c","target_type":"layer","layer":"l","start_seconds":0,"duration_seconds":2,"track":2.0})",
         "invalid type: floating point `2.0`, expected u32"},
        {R"({"id":"c","target_type":"layer","layer":"l","start_seconds":0,"duration_seconds":2,"keyframes":[[0,"x"]]})",
         "invalid length 2, expected struct Keyframe with 4 elements"},
        {R"(["c"])", "invalid type: sequence, expected struct TimelineClip"},
    };
    for (const auto& c : clips) EXPECT_EQ(error_of<TimelineClip>(c.text), c.error) << c.text;
    // Again the position counts: the missing name passes, and the missing duration at position 2
    // is the error.
    EXPECT_EQ(error_of<OverlayTimeline>(R"(["t1"])"), "invalid length 2, expected struct OverlayTimeline with 6 elements");
    // Markers read straight from the tree: a unit moment takes only null.
    const ErrorCase markers[] = {
        {R"({"id":"m","time_seconds":1,"moment":{"sprint":null}})", "ok"},
        {R"({"id":"m","time_seconds":1,"moment":{"pr":1}})", "invalid type: integer `1`, expected unit"},
        {R"({"id":"m","time_seconds":1,"moment":{"pr":{}}})", "invalid type: map, expected unit"},
        {R"({"id":"m","time_seconds":1,"moment":3})", "invalid type: integer `3`, expected string or map"},
    };
    for (const auto& c : markers) EXPECT_EQ(error_of<TimelineMarker>(c.text), c.error) << c.text;
    // A keyframe list may stop after its value, and the easing then becomes linear. The clip row
    // above stops one element earlier and fails.
    EXPECT_EQ(round_trip<Keyframe>(R"([1,"transform.opacity",0.5])"),
              R"({"time_seconds":1.0,"target":"transform.opacity","value":0.5,"easing":{"type":"linear"}})");
}

// This is the 64-bit FNV-1a hash: each byte is xored in before the multiplication, and swapping
// the two steps would give different results. Unsigned arithmetic makes the overflow wrap modulo
// 2^64, which the hash relies on.
std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Going through unsigned char keeps bytes above 127 from being sign-extended where char is
    // signed, which would disturb the upper bits of the hash.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

TEST(DocumentRoot, MinimalDocumentBytesAndFingerprint) {
    const std::string bytes = round_trip<OverlayDslDocument>(R"({"schema_version":1,"metadata":{"name":"x"}})");
    EXPECT_EQ(bytes, R"({"schema_version":1,"metadata":{"name":"x","description":null,"author":null,)"
                     R"("created_with":null,"tags":[],"thumbnail":null,"picker_group":null},"assets":[],)"
                     R"("parameters":[],"transitions":[],"layers":[],"timelines":[],"systems":[],"layout":null})");
    EXPECT_EQ(bytes.size(), 243u);
    // Sixteen hex digits plus the terminating zero. The format pads with leading zeros, so a small
    // hash still fills all sixteen places.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(bytes)));
    // A change to any default, key name or key order in the written document alters the bytes, and
    // the length and this fingerprint have to be updated with it.
    EXPECT_STREQ(hex, "35232783fecff3a6");
    // The value tree holds exactly the written keys.
    const json::Value tree = value_tree(test::read_ok<OverlayDslDocument>(R"({"schema_version":1,"metadata":{"name":"x"}})"));
    EXPECT_EQ(tree.as_object().size(), 9u);
    EXPECT_EQ(tree.find("metadata")->as_object().size(), 7u);
    // The key layout must be present and hold null: find returns a pointer that is dereferenced
    // here, so leaving the key out would not pass as null.
    EXPECT_TRUE(tree.find("layout")->is_null());
}

}  // namespace
}  // namespace kelvo::overlay_dsl
