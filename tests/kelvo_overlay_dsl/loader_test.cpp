// Loading overlay documents from JSON and YAML texts and files.
#include "kelvo/overlay_dsl/loader.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "common/process_temp_dir.h"
#include "forms.h"
#include "kelvo/overlay_dsl/strict_keys.h"
#include "kelvo/overlay_dsl/yaml_tree.h"
#include "kelvo_overlay_dsl/hostile_yaml.h"

namespace kelvo::overlay_dsl {
namespace {

// Valid as JSON and as YAML.
constexpr const char* kMinimal = R"({"schema_version": 1, "metadata": {"name": "x"}})";

// The bytes are handed in beside the path, so the paths in these tests need not exist on disk; the
// name decides the format. Errors come back as the full text a user would see.
std::string load_text(std::string_view bytes, const char* path) {
    auto r = load_document_file(bytes, path);
    return r ? std::string("ok") : r.error().to_string();
}

// "ok" or the text of the strict check's error on a JSON text.
std::string strict(std::string_view json_text) {
    // Runs the key check on its own, without the record reader, so a case may leave out required
    // fields such as schema_version and still reach the part it is about.
    auto e = check_strict_fields(test::tree(json_text));
    // The sense is the reverse of the loader's result: here a value means that an error was found,
    // and an empty result means the keys passed.
    if (!e) return "ok";
    return OverlayDocumentLoadError{*e}.to_string();
}

TEST(DocumentLoader, FormatFromFileName) {
    // Shared by the names without an extension. A name that is only a leading dot and a word, such
    // as ".json", counts as one of them, and so does one whose extension is not valid UTF-8. "a."
    // is different: it has an extension, the empty one, which is unsupported.
    const std::string no_ext = "overlay document has no extension. use .json, .yaml, .yml, or .cvoverlay";
    struct Case {
        const char* path;
        std::string expected;
    } cases[] = {
        {"presets/overlay.CVOVERLAY", "ok"},
        {"overlay.Yml", "ok"},
        {"overlay.yaml", "ok"},
        {"overlay.cvoverlay.json", "ok"},
        {"/a.b/overlay.JSON", "ok"},
        {".json", no_ext},
        {"dir/.json", no_ext},
        {"overlay", no_ext},
        {"..", no_ext},
        {"dir/", no_ext},
        {"a.Txt", "unsupported overlay document extension 'Txt'. use .json, .yaml, .yml, or .cvoverlay"},
        {"a.", "unsupported overlay document extension ''. use .json, .yaml, .yml, or .cvoverlay"},
        {"a.\xff", no_ext},
    };
    // The text is valid in both formats, so a case can only turn on how its name is judged. An
    // unsupported extension is quoted with its case kept, as 'Txt' shows.
    for (const auto& c : cases) EXPECT_EQ(load_text(kMinimal, c.path), c.expected) << c.path;

    // The extension rule on its own: leading dots dropped, ASCII case ignored.
    EXPECT_EQ(document_format_from_extension(".cvoverlay.json"), OverlayDocumentFormat::Json);
    EXPECT_EQ(document_format_from_extension("..YAML"), OverlayDocumentFormat::Yaml);
    // The extension may come without its dot, and cvoverlay means YAML.
    EXPECT_EQ(document_format_from_extension("cvoverlay"), OverlayDocumentFormat::Yaml);
    EXPECT_EQ(document_format_from_extension(""), std::nullopt);
    // The whole extension has to match; beginning with "json" is not enough.
    EXPECT_EQ(document_format_from_extension("json5"), std::nullopt);

    // A YAML-only text proves the format really followed the name.
    EXPECT_EQ(load_text("schema_version: 1\nmetadata: {name: x}\n", "a.CVOVERLAY"), "ok");
    // The same kind of text under a .json name is refused by the JSON parser, so the loader does
    // not try the other format after a failure.
    EXPECT_NE(load_text("schema_version: 1\nmetadata: {name: x}\n", "a.json").find("invalid JSON overlay document: "),
              std::string::npos);
}

// A message gives one key, the path of the object holding it, and the keys allowed there. In a
// layer these are the shared keys plus those of its type; for the unknown type "blob" only the
// shared ones remain, and the type itself is not reported by this check.
TEST(DocumentLoader, StrictKeyCheckRefusals) {
    struct Case {
        // Each text holds just enough structure to lead to the offending key. Indexes in paths
        // count from 0, so the second layer is layers[1].
        const char* text;
        std::string expected;
    } cases[] = {
        {R"({"schema_version": 1, "colour": 1, "shade": 2})",
         "unknown field 'colour' at $. Expected one of: schema_version, metadata, assets, parameters, transitions, "
         "layers, timelines, systems, layout. remove the field or rename it to one of the expected schema keys"},
        {"[1]", "unknown field '<non-object>' at $. Expected one of: object. replace this value with a mapping/object"},
        {R"({"metadata": null})",
         "unknown field '<non-object>' at $.metadata. Expected one of: object. replace this value with a "
         "mapping/object"},
        {R"({"layers": [{}, {"id": "t", "type": "text", "asset": "a"}]})",
         "unknown field 'asset' at $.layers[1]. Expected one of: id, name, type, parent, visible, transform, timing, "
         "blend_mode, parameters, bindings, text. remove the field or rename it to one of the expected schema keys"},
        {R"({"layers": [{"type": "blob", "asset": "a"}]})",
         "unknown field 'asset' at $.layers[0]. Expected one of: id, name, type, parent, visible, transform, timing, "
         "blend_mode, parameters, bindings. remove the field or rename it to one of the expected schema keys"},
        {R"({"layers": [{"type": "image", "transform": {"opacity": 1, "alpha": 1}}]})",
         "unknown field 'alpha' at $.layers[0].transform. Expected one of: position, scale, rotation_degrees, anchor, "
         "opacity. remove the field or rename it to one of the expected schema keys"},
        {R"({"assets": [{"type": "image", "family": "x"}]})",
         "unknown field 'family' at $.assets[0]. Expected one of: id, name, type, uri. remove the field or rename it "
         "to one of the expected schema keys"},
        {R"({"timelines": [{"clips": [{"keyframes": [{"easing": {"type": "linear", "x1": 0}}]}]}]})",
         "unknown field 'x1' at $.timelines[0].clips[0].keyframes[0].easing. Expected one of: type. remove the field "
         "or rename it to one of the expected schema keys"},
        {R"({"systems": [{"emitters": [{"modules": [{"inputs": {"a": 1, "rate": {"source": "parameter", "field": "x"}}}]}]}]})",
         "unknown field 'field' at $.systems[0].emitters[0].modules[0].inputs.rate. Expected one of: source, "
         "parameter, fallback, remap. remove the field or rename it to one of the expected schema keys"},
        {R"({"systems": [{"emitters": [{"spawn": {"rate": {"source": "telemetry", "remap": {"clamp": true, "lo": 0}}}}]}]})",
         "unknown field 'lo' at $.systems[0].emitters[0].spawn.rate.remap. Expected one of: input_min, input_max, "
         "output_min, output_max, clamp. remove the field or rename it to one of the expected schema keys"},
        {R"({"systems": [{"events": [{"action": {"type": "set_parameter", "value": {"source": "expression", "remap": 3}}}]}]})",
         "unknown field '<non-object>' at $.systems[0].events[0].action.value.remap. Expected one of: object. "
         "replace this value with a mapping/object"},
        {R"({"systems": [{"parameters": [{"options": [{"label": "a", "value": 1, "x": 2}]}]}]})",
         "unknown field 'x' at $.systems[0].parameters[0].options[0]. Expected one of: label, value. remove the field "
         "or rename it to one of the expected schema keys"},
        // The first offending key in document order wins, also across records.
        {R"({"assets": [{"type": "gltf", "bad": 1}], "layers": [{"worse": 1}]})",
         "unknown field 'bad' at $.assets[0]. Expected one of: id, name, type, uri, base, scene. remove the field or "
         "rename it to one of the expected schema keys"},
    };
    // Where an object is needed and something else stands, the key is given as '<non-object>' and
    // the advice changes. A module input is checked only once it is an object with a source:
    // beside the plain number "a", it is "rate" that gets refused.
    for (const auto& c : cases) EXPECT_EQ(strict(c.text), c.expected) << c.text;
}

TEST(DocumentLoader, StrictKeyCheckLetsThroughWhatTheReaderDecides) {
    // Passing means only that no key was refused. The directional light below has neither color
    // nor intensity, and finding that is the reader's work, not this check's.
    const char* passing[] = {
        // Trail keys on a ribbon; plain-number and source-less module inputs are not key-checked.
        R"({"systems": [{"emitters": [{"renderer": {"type": "ribbon", "width": 1, "decay_seconds": 1, "lifetime_seconds": 2},
             "modules": [{"inputs": {"a": 1, "b": {"x": 1}}}]}]}]})",
        // Spot lights and shadows, which the light reader accepts.
        R"({"layers": [{"type": "light", "light": {"kind": "spot", "color": [1, 1, 1], "intensity": 1, "range": 4,
             "inner_angle_degrees": 10, "outer_angle_degrees": 20, "shadow": {}}},
           {"type": "light", "light": {"kind": "directional", "shadow": {}}}]})",
        // Not arrays: left to the reader.
        R"({"assets": {"id": "a"}, "layers": 3})",
        // The layout has its own reader and rules.
        R"({"layout": {"anything": 1}})",
    };
    for (const char* text : passing) EXPECT_EQ(strict(text), "ok") << text;

    // An assets object passes the key check and is refused by the reader as a shape error.
    EXPECT_EQ(load_text(R"({"schema_version": 1, "metadata": {"name": "x"}, "assets": {}})", "a.json")
                  .rfind("invalid JSON overlay document shape: ", 0),
              0u);
    // The unknown type gets through the key check, since the layer has only shared keys, and is
    // then refused by the record reader. The prefix says YAML because of the file name, although
    // the text is also JSON.
    const std::string unknown_kind =
        load_text(R"({"schema_version": 1, "metadata": {"name": "x"}, "layers": [{"id": "l", "type": "blob"}]})", "a.yaml");
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The parser's own wording after the prefix is left open.
    EXPECT_EQ(unknown_kind.rfind("invalid YAML overlay document shape: ", 0), 0u) << unknown_kind;
    EXPECT_NE(unknown_kind.find(". fix the field type, required field, or enum tag shown by the parser"), std::string::npos);
}

// Parser messages are checked by prefix or position where their wording belongs to the parser, and
// in full where the loader or the tree conversion words them.
TEST(DocumentLoader, ParseErrorsCarryTheirReader) {
    EXPECT_EQ(load_text(R"({"schema_version": 1,)", "a.json").rfind("invalid JSON overlay document: ", 0), 0u);
    // The stray brace is on the second line, which shows that lines are counted from 1 across the
    // newline.
    EXPECT_NE(load_text("{\n  \"a\": }", "a.json").find(" at line 2 column "), std::string::npos);
    EXPECT_EQ(load_text("a: [1, 2", "a.yml").rfind("invalid YAML overlay document: ", 0), 0u);
    // A second document is an error, not something to ignore: dropping it would lose part of a
    // file without a word. The position given is that of the `---` line.
    EXPECT_EQ(load_text("a: 1\n---\nb: 2\n", "a.yml"),
              "invalid YAML overlay document: expected one YAML document, found a second at line 2, column 1");
    // A key given twice is refused in the JSON form as it is in the YAML one.
    EXPECT_EQ(load_text("{\"schema_version\": 1, \"metadata\": {\"name\": \"x\", \"name\": \"y\"}}", "a.json"),
              "invalid JSON overlay document: duplicate field `name` at line 1 column 54");
    // The two formats find the repeat at different stages. JSON reports it while parsing, with
    // column 54, the closing quote of the second "name". YAML reports it while the parsed mapping
    // is turned into a tree, so the message has the normalizing prefix and no position.
    EXPECT_EQ(load_text("schema_version: 1\nmetadata: {name: x, name: y}\n", "a.yaml"),
              "invalid YAML overlay document: could not normalize YAML mapping: duplicate field `name`");
    // Column 3 is the bad byte itself, after the bracket and the quote. A lone 0xFF can never
    // occur in UTF-8.
    EXPECT_EQ(load_text("[\"\xFF\"]", "a.json"), "invalid JSON overlay document: invalid unicode code point at line 1 column 3");
}

// Tiny broken texts on which the YAML library's multi-document reader never returns: each is the
// loader's error, and the documents around them still load.
TEST(DocumentLoader, BrokenYamlIsAnErrorNotAHang) {
    // A stray comma stands alone, after block and flow values, after a directive, after an anchor
    // and after a document marker. If the loader hung on one of them, the test run would stop here
    // rather than report a failure.
    for (const char* text : {",", ", ,", ",,,,", "a: 1\n,", "- a\n- b\n,\n", "[a]\n,", "{a: 1} ,", "? a\n: b\n,",
                             "%YAML 1.2\n---\n,", "'x'\n,", "&a b\n,", "--- ,"}) {
        const std::string got = load_text(text, "bad.yaml");
        EXPECT_EQ(got.rfind("invalid YAML overlay document: ", 0), 0u) << "[" << text << "] " << got;
    }
    // A good text loaded after the broken ones shows that the errors left no state behind.
    EXPECT_EQ(load_text(kMinimal, "ok.yaml"), "ok");
    // Empty text is valid YAML and becomes null, so it passes the parser and is refused by the key
    // check, which needs an object at the root.
    EXPECT_EQ(load_text("", "empty.yaml").rfind("unknown field '<non-object>' at $. ", 0), 0u);
}

std::string yaml_json(std::string_view yaml) {
    auto v = yaml_to_tree(yaml);
    // The stage tells a text the parser could not follow from one that parsed but has no JSON
    // form. Tests compare the prefix, so moving a refusal from one stage to the other shows up.
    if (!v) return (v.error().stage == YamlTreeError::Stage::Parse ? "parse: " : "normalize: ") + v.error().message;
    return json::to_text(*v);
}

// Only true, false and null in their accepted spellings turn into such values; yes, no and on stay
// texts. 007 is decimal 7, while 0o17 is 15 and 0x1F is 31. Quoted scalars, and near-numbers such
// as 1_000 or a bare 0x, stay texts.
TEST(YamlTree, ScalarsFollowTheCoreSchema) {
    struct Case {
        const char* yaml;
        // Infinity, NaN and 1e999, which overflows a double, are written as null because JSON has
        // no form for them. 18446744073709551615 is 2^64 - 1 and stays an integer; one more
        // becomes a float.
        const char* json;
    } cases[] = {
        {"[~, null, NULL, , true, False, yes, no, on]", R"([null,null,null,null,true,false,"yes","no","on"])"},
        {"[7, -3, +4, 0o17, 0x1F, 007, -0]", "[7,-3,4,15,31,7,0]"},
        {"[1.5, -.5, 1e3, 2., .inf, -.Inf, .nan, 1e999]", "[1.5,-0.5,1000.0,2.0,null,null,null,null]"},
        {R"(['7', "true", "", '~', 1_000, 0x, 1.2.3])", R"(["7","true","","~","1_000","0x","1.2.3"])"},
        {"[18446744073709551615, -9223372036854775808, 18446744073709551616]",
         "[18446744073709551615,-9223372036854775808,1.8446744073709552e19]"},
        // Keys: texts as written, numbers in their decimal text, booleans as words.
        {"{7: a, 0x10: b, 1.50: c, true: d, 'x y': e}", R"({"7":"a","16":"b","1.5":"c","true":"d","x y":"e"})"},
        // A tagged value becomes a one-entry object named after its tag.
        {"{a: !thing 3, b: !other {c: 1}}", R"({"a":{"!thing":3},"b":{"!other":{"c":1}}})"},
        // Aliases are expanded.
        {"{a: &x [1, 2], b: *x}", R"({"a":[1,2],"b":[1,2]})"},
        {"", "null"},
    };
    for (const auto& c : cases) {
        auto expected = json::parse(c.json);
        ASSERT_TRUE(expected) << c.json;
        // The expected text is parsed and written again by the same writer, so spacing and number
        // spelling in the table do not matter.
        EXPECT_EQ(yaml_json(c.yaml), json::to_text(*expected)) << c.yaml;
    }
}

TEST(YamlTree, KeysAndShapesThatHaveNoJsonForm) {
    // These texts are all valid YAML, so the refusals come from the conversion. A key has to
    // become a JSON string, and null, lists, mappings, tagged keys and non-finite numbers have no
    // agreed text. A value of .nan becomes null, but as a key it is an error.
    struct Case {
        const char* yaml;
        const char* expected;
    } cases[] = {
        {"~: 1", "normalize: mapping key is null"},
        {"? [a]\n: 1", "normalize: mapping key is a sequence"},
        {"? {a: 1}\n: 1", "normalize: mapping key is a mapping"},
        {"!t k: 1", "normalize: mapping key 'k' is tagged"},
        {".nan: 1", "normalize: mapping key '.nan' is not a finite number"},
        {"a: 1\nb: 2\na: 3", "normalize: duplicate field `a`"},
        // 7 and '7' are the same key once converted.
        {"7: 1\n'7': 2", "normalize: duplicate field `7`"},
    };
    for (const auto& c : cases) EXPECT_EQ(yaml_json(c.yaml), c.expected) << c.yaml;

    // Through the loader, the same refusal carries the words "could not normalize YAML mapping" in
    // place of the stage.
    EXPECT_EQ(load_text("schema_version: 1\n~: x\n", "a.yml"),
              "invalid YAML overlay document: could not normalize YAML mapping: mapping key is null");
    // A number as key does convert, to the text '7', so the conversion lets it through and the key
    // check refuses it as an unknown field.
    EXPECT_EQ(load_text("schema_version: 1\n7: x\n", "a.yml"),
              "unknown field '7' at $. Expected one of: schema_version, metadata, assets, parameters, transitions, "
              "layers, timelines, systems, layout. remove the field or rename it to one of the expected schema keys");
}

TEST(YamlTree, ExpansionAndDepthAreBounded) {
    // Nine levels of nine aliases: 9^9 nodes if expanded.
    std::string bomb = "a0: &a0 [x, x, x, x, x, x, x, x, x]\n";
    // Each level adds one short line but multiplies what it stands for by nine: a1 holds 81
    // scalars, a2 holds 729, and so on. The conversion must count nodes as it goes, since building
    // the tree first would use up the memory.
    for (int i = 1; i <= 9; ++i) {
        const std::string prev = "*a" + std::to_string(i - 1);
        bomb += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [";
        for (int k = 0; k < 9; ++k) bomb += (k ? ", " : "") + prev;
        bomb += "]\n";
    }
    EXPECT_EQ(yaml_json(bomb), "normalize: document expands to too many nodes");

    // These lists nest one level less than the limit and must not be refused by the conversion.
    // The text further down goes one level past the limit and must be.
    std::string deep(kYamlMaxDepth - 1, '[');
    deep += std::string(kYamlMaxDepth - 1, ']');
    EXPECT_EQ(yaml_json(deep).find("normalize"), std::string::npos);
    std::string deeper(kYamlMaxDepth + 1, '[');
    deeper += std::string(kYamlMaxDepth + 1, ']');
    EXPECT_EQ(yaml_json(deeper), "normalize: document is nested too deeply");

    // Far deeper texts are refused by the parser or the conversion, never by a crash.
    for (const char* open : {"[", "{a: ", "- "}) {
        std::string very_deep;
        for (int i = 0; i < 100'000; ++i) very_deep += open;
        // With position 0, rfind gives either 0 or npos, so this too means "begins with". Either
        // stage may refuse the text, as both messages share the prefix; what matters is that the
        // deep recursion does not exhaust the stack.
        EXPECT_NE(load_text(very_deep, "deep.yaml").rfind("invalid YAML overlay document: ", 0), std::string::npos) << open;
    }
    // The JSON parser needs a depth bound of its own, since it shares no code path with the YAML
    // conversion before the tree exists.
    std::string deep_json(100'000, '[');
    EXPECT_EQ(load_text(deep_json, "deep.json").rfind("invalid JSON overlay document: ", 0), 0u);
}

// Texts nested past what the parser follows say so, whichever way they open and whether or not
// they close again (yaml-cpp's own text for it is "bad file").
TEST(YamlTree, DeepTextsSayTheyAreNestedTooDeeply) {
    // Unlike the text just past kYamlMaxDepth above, which reaches the conversion, these are
    // refused at the parse stage: the expected message has no "could not normalize" part.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"open flow lists", std::string(20'000, '[')},
        {"closed flow lists", std::string(5'000, '[') + std::string(5'000, ']')},
        {"open flow maps",
         [] {
             // std::string can repeat a single character but not a group, so a loop builds this
             // one: 10,000 times 4 bytes, or 40,000 bytes.
             std::string t;
             for (int i = 0; i < 10'000; ++i) t += "{a: ";
             return t;
         }()},
        {"preset whose layer nests", "schema_version: 1\nmetadata: {name: N}\nlayers: " + std::string(20'000, '[')},
    };
    for (const auto& c : cases) {
        // Keeps the cases under 65,536 bytes, so that depth and not size is the reason for the
        // refusal.
        ASSERT_LE(c.text.size(), 64u * 1024u) << c.name;
        EXPECT_EQ(load_text(c.text, "deep.yaml"), "invalid YAML overlay document: document is nested too deeply") << c.name;
    }
}

// A small text can name a long one thousands of times, in lists, keys, merges and anchors of
// anchors: the tree is weighed by what it would hold, and refused before it is built.
TEST(YamlTree, AliasesAreBudgetedByTheTextTheyRepeat) {
    for (const auto& f : kelvo::test::hostile_yaml::crafted()) {
        // The texts themselves are small, far under the 16 MB budget; only the repeated aliases
        // carry them over it. The tags case, for example, repeats 30,000 bytes a thousand times.
        EXPECT_LE(f.text.size(), 64u * 1024u) << f.name;
        // Several of these texts have root keys the schema does not know, such as s0 or m0. The
        // budget error is still the one expected, so weighing has to come before the key check.
        // The mildest case, 600 keys of 30,000 bytes, is 18 MB, not far over the limit.
        EXPECT_EQ(load_text(f.text, f.name),
                  "invalid YAML overlay document: could not normalize YAML mapping: document expands to more than 16 MB "
                  "of text once its aliases are repeated")
            << f.name;
    }
    // Aliases within the budget still stand for what they name.
    const std::string text(1000, 'z');
    const std::string json = yaml_json("a: &a " + text + "\nb: " + kelvo::test::hostile_yaml::aliases("a", 100));
    // The anchored text counts once and its 100 aliases once each, which makes 101 copies of 1,000
    // letters. Nothing else in the output contains a z, so the count shows that every alias was
    // expanded in full.
    EXPECT_EQ(std::count(json.begin(), json.end(), 'z'), 101 * 1000) << json.substr(0, 80);
    EXPECT_EQ(load_text("schema_version: 1\nmetadata: {name: &n N, tags: [*n, *n]}\n", "ok.yaml"), "ok");
}

TEST(DocumentLoader, YamlAndJsonGiveTheSameDocument) {
    // The document has spots where the formats could drift apart: a text that looks like a number,
    // an integer 3 beside a float 3.0, and nested lists.
    const char* json_text = R"({"schema_version": 1, "metadata": {"name": "Ride", "tags": ["a"]},
        "parameters": [{"id": "n", "label": "N", "type": "integer", "default": 3},
                       {"id": "f", "label": "F", "type": "number", "default": 3.0}],
        "layers": [{"id": "t", "type": "text", "text": "42", "transform": {"opacity": 0.5}}]})";
    // The "42" is quoted because a plain 42 would be read as an integer, and a text layer needs a
    // string.
    const char* yaml_text = R"(schema_version: 1
metadata:
  name: Ride
  tags: [a]
parameters:
  - {id: n, label: N, type: integer, default: 3}
  - {id: f, label: F, type: number, default: 3.0}
layers:
  - id: t
    type: text
    text: "42"
    transform: {opacity: 0.5}
)";
    // The format is passed in directly here, so no file name plays a part.
    auto from_json = parse_document_text(json_text, OverlayDocumentFormat::Json);
    auto from_yaml = parse_document_text(yaml_text, OverlayDocumentFormat::Yaml);
    // Stops before the results are used below. The streamed error text is evaluated only when the
    // assertion fails, so asking for an error on a good result does not happen.
    ASSERT_TRUE(from_json) << from_json.error().to_string();
    ASSERT_TRUE(from_yaml) << from_yaml.error().to_string();
    // Compares the complete records, so a field read differently by one format fails even if it is
    // not named here.
    EXPECT_EQ(*from_yaml, *from_json);
    // Integer and float defaults stay apart.
    EXPECT_NE(from_yaml->parameters[0].default_value, from_yaml->parameters[1].default_value);
}

TEST(DocumentFile, SizeLimitIsCheckedBeforeReading) {
    corvanta::testing::ProcessTempDir dir("kelvo_loader_");
    // Makes a file of a given length without writing its content: ftruncate extends the new, empty
    // file, and the added bytes read as zeros. A 16 MB case therefore costs little to set up.
    auto sized = [&](const char* name, off_t size) {
        const auto p = dir.path() / name;
        const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        return p;
    };
    // The limit itself is allowed: 16777216 bytes are read in full. The content is not JSON, which
    // does not matter, as this step reads bytes and parses nothing.
    const auto at_limit = sized("limit.json", static_cast<off_t>(kMaxDocumentFileBytes));
    auto ok = read_document_file(at_limit);
    ASSERT_TRUE(ok) << ok.error().to_string();
    EXPECT_EQ(ok->size(), kMaxDocumentFileBytes);

    const auto over = sized("over.json", static_cast<off_t>(kMaxDocumentFileBytes) + 1);
    auto refused = read_document_file(over);
    ASSERT_FALSE(refused);
    // One byte more is refused, and the message names the path, the actual size and the limit.
    // Moving the limit means changing these numbers too.
    EXPECT_EQ(refused.error().to_string(),
              "could not read overlay document " + over.string() + ": file too large (16777217 bytes; limit 16777216)");

    auto missing = read_document_file(dir.path() / "missing.yaml");
    ASSERT_FALSE(missing);
    // Only the file name is looked for, because the rest of the message may depend on the system.
    EXPECT_NE(missing.error().to_string().find("missing.yaml"), std::string::npos);
    // A directory can be opened on POSIX systems, so it has to be refused as well as a missing
    // file.
    EXPECT_FALSE(read_document_file(dir.path()));

    { std::ofstream(dir.path() / "small.yml") << "schema_version: 1\nmetadata: {name: x}\n"; }
    // The stream above was a temporary, destroyed at the end of its statement, so the file is
    // flushed and closed before it is read back.
    auto small = read_document_file(dir.path() / "small.yml");
    ASSERT_TRUE(small);
    // Joins the two steps as a caller would: read the bytes first, then load them with the same
    // path, whose .yml ending selects YAML.
    EXPECT_TRUE(load_document_file(*small, dir.path() / "small.yml"));
}

}  // namespace
}  // namespace kelvo::overlay_dsl
