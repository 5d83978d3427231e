// The preset store on real folders: names, files, listing rules and read-back.
#include "kelvo/presets/preset_store.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

#include "common/process_temp_dir.h"
#include "kelvo/overlay_dsl/value_text.h"
#include "kelvo/overlay_dsl/yaml_tree.h"
#include "kelvo/presets/yaml_writer.h"
#include "kelvo_overlay_dsl/hostile_yaml.h"

namespace kelvo::presets {
namespace {
namespace fs = std::filesystem;

// Runs the preset store against real files in a temporary folder, from saving a document through
// listing to reading it back. The YAML text below feeds the save tests: it is parsed into a
// document, saved under a name and compared with what the store returns. The listing tests plant
// good, broken, linked or oversized files by hand and check which become entries and which become
// failures. Both come back in one catalog, so a bad file must not end a listing. The name tests
// and the YAML writer test need no folder.
const char* kYamlPreset = R"(schema_version: 1
metadata:
  name: Hand Written
  picker_group: " Speed & Power "
  thumbnail: thumbs/a.png
parameters:
  - {id: count, label: Count, type: integer, default: 3}
  - {id: gain, label: Gain, type: number, default: 3.0}
  - {id: title, label: Title, type: text, default: "0x1F"}
layers:
  - {id: t, type: text, text: "yes", transform: {opacity: 0.5}}
timelines:
  - id: main
    duration_seconds: 10
    fps: 30
    markers: [{id: go, time_seconds: 10}]
    clips:
      - {id: c, target_type: layer, layer: t, start_seconds: 0, duration_seconds: 2,
         keyframes: [{time_seconds: 0, target: transform.opacity, value: 0},
                     {time_seconds: 1, target: transform.opacity, value: 1, easing: {type: cubic_bezier, x1: 0.2, y1: 0, x2: 0.8, y2: 1}}]}
systems:
  - id: sparks
    timeline: main
    seed: 9
    emitters:
      - id: e
        spawn: {mode: continuous, rate: {source: parameter, parameter: gain, fallback: 2}}
        renderer: {type: sprite, size: 0.1, color: "#ffcc00"}
)";

// Gives each test a preset root below a temporary folder. The root itself is not made here, so a
// save into a new store has to make its own folders; files placed directly in dir_ lie outside the
// root.
class PresetStore : public ::testing::Test {
protected:
    fs::path root_path() const { return dir_.path() / "Kelvo Presets"; }
    PresetRoot root() const { return {"user", root_path(), PresetSource::User}; }
    // Writes raw text, valid or not, without going through the store. Missing folders on the way
    // are made, and an existing file is replaced.
    void write(const fs::path& rel, std::string_view text) {
        fs::create_directories((root_path() / rel).parent_path());
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a test lists the folder.
        std::ofstream(root_path() / rel) << text;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A failed parse is reported and an empty document returned, because a function that returns a
    // value cannot use the ASSERT macros.
    dsl::OverlayDslDocument hand_written() {
        auto d = dsl::parse_document_text(kYamlPreset, dsl::OverlayDocumentFormat::Yaml);
        EXPECT_TRUE(d) << d.error().to_string();
        return d ? *d : dsl::OverlayDslDocument{};
    }
    corvanta::testing::ProcessTempDir dir_{"kelvo_presets_"};
};

TEST(PresetNames, Normalisations) {
    struct Case {
        const char* text;
        const char* slug;
    } slugs[] = {{"My Ride", "my-ride"}, {"  Speed & Power ", "speed-power"}, {"!!!", "fallback"},
                 {"   ", "fallback"},    {"Café 2024", "caf-2024"},           {"--a--b--", "a-b"}};
    // Letters are lowered, and a run of other characters becomes one hyphen, with none at the
    // ends: in "Café 2024" the é and the space together give the single hyphen of caf-2024. A text
    // with nothing usable takes the fallback.
    for (const auto& c : slugs) EXPECT_EQ(slugify(c.text, "fallback"), c.slug) << c.text;
    // The literal holds two backslashes. They count as separators, repeated separators shrink to
    // one, and the outer spaces and last slash go.
    EXPECT_EQ(normalize_preset_key(" A\\\\B//c/ "), "a/b/c");
    // The .. segment is dropped, not resolved: resolving it would cancel Road and give
    // x.cvoverlay.
    EXPECT_EQ(normalize_relative_path("./Road/../X.cvoverlay"), "road/x.cvoverlay");
    EXPECT_EQ(category_label("road-racing_2024"), "Road Racing 2024");
    // An id joins source, root id and relative path in lower case, so two paths that differ only
    // in case share one id.
    EXPECT_EQ(preset_id({"User", "/x", PresetSource::User}, "Custom/My-Ride.cvoverlay"), "user:user:custom/my-ride.cvoverlay");
    EXPECT_EQ(fnv1a_hex(""), "cbf29ce484222325");
    // FNV-1a mixes a byte in by xor before it multiplies; the reverse order, FNV-1, gives another
    // value for this input.
    EXPECT_EQ(fnv1a_hex("a"), "af63dc4c8601ec8c");
}

TEST_F(PresetStore, SavingNamesAndFiles) {
    const auto doc = hand_written();
    // The order of the rows matters, since each save sees the files of those before it. Names
    // clash without regard to case: "my ride" meets My Ride and My Ride 2 and becomes my ride 3.
    // "!!!" is kept as a name but leaves nothing for a slug, so its file is called preset.
    struct Case {
        const char* name;
        const char* saved_name;
        const char* file;
    } cases[] = {
        {"My Ride", "My Ride", "custom/my-ride.cvoverlay"},
        {"My Ride", "My Ride 2", "custom/my-ride-2.cvoverlay"},
        {"my ride", "my ride 3", "custom/my-ride-3.cvoverlay"},
        {"!!!", "!!!", "custom/preset.cvoverlay"},
        {"   ", "Untitled Preset", "custom/untitled-preset.cvoverlay"},
    };
    for (const auto& c : cases) {
        // With no category given, the preset goes into the custom folder. The first pass finds no
        // preset root at all, so the save has to create it.
        auto saved = save_preset(root(), {c.name, doc, std::nullopt, std::nullopt});
        ASSERT_TRUE(saved) << saved.error().message;
        EXPECT_EQ(saved->entry.name, c.saved_name);
        EXPECT_EQ(saved->entry.relative_path, fs::path(c.file));
        EXPECT_EQ(saved->entry.id, std::string("user:user:") + c.file);
    }
    // A file already holding the stem's name moves the save on to the next number; the name is kept.
    write("custom/new-one.cvoverlay", "not a preset");
    auto next = save_preset(root(), {"New One", doc, std::string("  about  "), std::nullopt});
    ASSERT_TRUE(next) << next.error().message;
    EXPECT_EQ(next->entry.name, "New One");
    EXPECT_EQ(next->entry.description, "about");
    EXPECT_EQ(next->entry.relative_path, fs::path("custom/new-one-2.cvoverlay"));
    EXPECT_EQ(read(root_path() / "custom/new-one.cvoverlay"), "not a preset");
    // No temporary file is left behind.
    for (const auto& e : fs::directory_iterator(root_path() / "custom")) {
        // A leftover is recognised by its leading dot, so temporary names must keep that dot for
        // this check to see them.
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
    }
}

TEST_F(PresetStore, SavedPresetReadsBackEqual) {
    const auto doc = hand_written();
    auto saved = save_preset(root(), {"Round Trip", doc, std::nullopt, std::string("Road Racing")});
    ASSERT_TRUE(saved) << saved.error().message;
    const std::string text = read(saved->entry.path);
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    EXPECT_NE(text.find("\"default\": 3.0"), std::string::npos) << text;  // the float stays a float
    // Without the quotes a YAML reader could take 0x1F for a hexadecimal number.
    EXPECT_NE(text.find("\"default\": \"0x1F\""), std::string::npos) << text;
    EXPECT_EQ(saved->entry.category, "road-racing");
    EXPECT_EQ(saved->entry.category_label, "Road Racing");
    EXPECT_EQ(saved->entry.picker_group_label, "Speed & Power");
    EXPECT_EQ(saved->entry.picker_group, "speed-power");
    ASSERT_TRUE(saved->entry.thumbnail);
    // The path starts from the preset root, not from the road-racing folder that holds the file.
    // The test creates no such image, so the entry does not depend on one being present.
    EXPECT_EQ(saved->entry.thumbnail->path, root_path() / "thumbs/a.png");

    auto expected = doc;
    // Only the name differs from the source document. The category shows in the folder and the
    // entry, and adds nothing to the document.
    expected.metadata.name = "Round Trip";
    EXPECT_EQ(saved->entry.document.document, expected);
    // The hash covers the document's compact JSON, not the YAML bytes on disk.
    EXPECT_EQ(saved->entry.document_hash, fnv1a_hex(dsl::compact_json(expected)));
    // Index 0 is count with the integer 3, index 1 is gain with 3.0. They must compare unequal, or
    // the document equality above would not notice a float saved as an integer.
    EXPECT_NE(expected.parameters[0].default_value, expected.parameters[1].default_value);
}

// A hand-written file goes the whole way: read, validated, configured with one override, saved
// with the values in force, listed, and read back equal.
TEST_F(PresetStore, AHandWrittenPresetGoesTheWholeWay) {
    // Lies beside the preset root, so the listing further down finds only the saved copy.
    const fs::path source = dir_.path() / "hand.cvoverlay";
    std::ofstream(source) << kYamlPreset;
    auto bytes = dsl::read_document_file(source);
    ASSERT_TRUE(bytes) << bytes.error().to_string();
    auto loaded = dsl::load_document_file(*bytes, source);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    const auto& doc = loaded->document;
    EXPECT_TRUE(dsl::validate_document(doc));

    // The loaded document keeps its 3.0 for gain; the 4.5 is passed separately to the two calls
    // that need it.
    const dsl::ParameterOverrides overrides{{"gain", dsl::ParameterValue{4.5}}};
    auto config = dsl::build_runtime_config(doc, loaded->gltf_assets, overrides);
    ASSERT_TRUE(config) << config.error().to_string();
    ASSERT_EQ(config->parameters.size(), 3u);
    EXPECT_TRUE(config->parameters[1].source.is_override());
    EXPECT_TRUE(config->override_issues.empty());
    ASSERT_EQ(config->layers.size(), 1u);
    ASSERT_EQ(config->systems.size(), 1u);
    // Emitter e sets no seed of its own; the 9 comes from the system.
    EXPECT_EQ(config->systems[0].emitters.at(0).seed, 9u);
    // Marker go belongs to timeline main and reaches the system through its timeline reference. It
    // stands at second 10 of a 10-second timeline, so a marker exactly at the end is valid.
    EXPECT_EQ(config->systems[0].markers.at(0).id, "go");

    // Puts the values in force into the parameter defaults, which is what lets a save keep them:
    // gain leaves here with 4.5 as its default.
    auto current = dsl::document_with_current_values(doc, overrides);
    ASSERT_TRUE(current);
    auto saved = save_preset(root(), {"My Ride", *current, std::string("hand made"), std::nullopt});
    ASSERT_TRUE(saved) << saved.error().message;

    const PresetCatalog catalog = list_presets({root()});
    EXPECT_TRUE(catalog.failures.empty());
    ASSERT_EQ(catalog.entries.size(), 1u);
    const PresetEntry& listed = catalog.entries[0];
    EXPECT_EQ(listed.id, saved->entry.id);
    EXPECT_EQ(listed.category, "custom");
    EXPECT_EQ(listed.category_label, "Custom");
    EXPECT_EQ(listed.description, "hand made");
    auto expected = *current;
    expected.metadata.name = "My Ride";
    expected.metadata.description = "hand made";
    EXPECT_EQ(listed.document.document, expected);
    EXPECT_EQ(listed.document.document.parameters[1].default_value, dsl::ParameterValue{4.5});
    EXPECT_EQ(listed.document_hash, saved->entry.document_hash);
}

TEST_F(PresetStore, SavingRefusesAnInvalidDocument) {
    auto doc = hand_written();
    doc.layers.push_back(doc.layers[0]);  // duplicate layer id
    auto refused = save_preset(root(), {"Bad", doc, std::nullopt, std::nullopt});
    ASSERT_FALSE(refused);
    // rfind with position 0 can match only at the beginning, so this tests the prefix and leaves
    // the findings after it open.
    EXPECT_EQ(refused.error().message.rfind("saved preset would be invalid: Kelvo overlay DSL document is invalid:\n", 0), 0u)
        << refused.error().message;
    EXPECT_FALSE(fs::exists(root_path() / "custom/bad.cvoverlay"));
}

// A link inside the preset folder that leads out of it (to another folder of presets, to the
// root of the disk) is not followed: the listing holds the folder's own presets only, names each
// link it left alone, and ends at once instead of walking the disk.
TEST_F(PresetStore, LinksOutOfTheFolderAreNotFollowed) {
    const std::string ok = "schema_version: 1\nmetadata: {name: N}\n";
    // Goes first because it creates the preset root, in which the links below are made.
    write("own/mine.yaml", ok);
    fs::create_directories(dir_.path() / "elsewhere");
    std::ofstream(dir_.path() / "elsewhere" / "theirs.yaml") << ok;
    fs::create_directory_symlink(dir_.path() / "elsewhere", root_path() / "borrowed");
    fs::create_symlink(dir_.path() / "elsewhere" / "theirs.yaml", root_path() / "one.yaml");
    fs::create_directory_symlink("/", root_path() / "disk");
    // Inside: followed, and the folder it leads to is listed once.
    fs::create_directory_symlink(root_path() / "own", root_path() / "alias");

    const auto catalog = list_presets({root()});
    std::string listed;
    for (const auto& e : catalog.entries) listed += e.relative_path.string() + "\n";
    // alias and own lead to the same folder, which is listed once, under the name that sorts
    // first; own/mine.yaml is absent for that reason.
    EXPECT_EQ(listed, "alias/mine.yaml\n");
    std::string failures;
    for (const auto& f : catalog.failures) failures += f.path.filename().string() + ": " + f.message + "\n";
    EXPECT_EQ(failures,
              "borrowed: not followed: the link leads out of the preset folder\n"
              "disk: not followed: the link leads out of the preset folder\n"
              "one.yaml: not followed: the link leads out of the preset folder\n");
}

TEST_F(PresetStore, ListingRules) {
    const std::string ok = "schema_version: 1\nmetadata: {name: N}\n";
    write("top.yaml", ok);
    // The category comes from the first folder only, so 2024 plays no part in it. The thumbnail
    // path climbs with .. and must give no thumbnail.
    write("Road-Racing/2024/deep.yml", "schema_version: 1\nmetadata: {name: Deep, thumbnail: ../x.png}\n");
    write(".hidden.yaml", ok);
    write(".cache/inside.yaml", ok);
    write("notes.txt", "ignored");
    write("broken.json", "{\"schema_version\": 1,");
    write("dup/A.yaml", ok);
    // Differs from dup/A.yaml only in case, so both have the id user:user:dup/a.yaml and the
    // second becomes a failure. Keeping them as two files needs a file system that tells case
    // apart.
    write("dup/a.YAML", ok);
    write("thumbs/good.yaml", "schema_version: 1\nmetadata: {name: G, thumbnail: .cover.png}\n");
    // Points back at the root. The walk must not go round through it, and it appears neither as an
    // entry nor as a failure.
    fs::create_directory_symlink(root_path(), root_path() / "loop");
    std::ofstream(dir_.path() / "file-root") << "x";

    // A root that does not exist goes into missing_roots, while one that exists but is a file
    // counts as a failure.
    const auto catalog = list_presets({root(),
                                       {"gone", dir_.path() / "missing", PresetSource::Bundled},
                                       {"file", dir_.path() / "file-root", PresetSource::Bundled}});
    std::string listed;
    for (const auto& e : catalog.entries) listed += e.category + "|" + e.relative_path.string() + "\n";
    // Entries are ordered by category, and a file directly in the root counts as uncategorized.
    // The relative path keeps its own case although the category is lowered.
    EXPECT_EQ(listed,
              "dup|dup/A.yaml\n"
              "road-racing|Road-Racing/2024/deep.yml\n"
              "thumbs|thumbs/good.yaml\n"
              "uncategorized|top.yaml\n");
    ASSERT_EQ(catalog.missing_roots.size(), 1u);
    EXPECT_EQ(catalog.missing_roots[0].id, "gone");
    std::string failures;
    for (const auto& f : catalog.failures) {
        // The kind is written as a number, so adding or moving an enumerator ahead of these
        // changes the expected text.
        failures += std::to_string(static_cast<int>(f.kind)) + "|" + f.path.filename().string() + "|" + f.id + "\n";
    }
    EXPECT_EQ(failures,
              "0|file-root|\n"
              "4|broken.json|\n"
              "5|a.YAML|user:user:dup/a.yaml\n");
    for (const auto& e : catalog.entries) {
        if (e.name == "Deep") {
            EXPECT_FALSE(e.thumbnail);
        }
        if (e.name == "G") {
            EXPECT_TRUE(e.thumbnail);
        }
        if (e.name == "Deep") {
            EXPECT_EQ(e.category_label, "Road Racing");
        }
    }
}

// A preset the YAML library cannot end on sits beside good ones: the listing finishes, keeps the
// good ones and reports the bad one.
TEST_F(PresetStore, ListingSurvivesABrokenPreset) {
    const std::string ok = "schema_version: 1\nmetadata: {name: N}\n";
    write("a-good.yaml", ok);
    // The bad file's name sorts between the two good ones, so a listing in name order has to get
    // past it to reach z-good.yml.
    write("comma.yaml", ",");
    write("z-good.yml", ok);
    const auto catalog = list_presets({root()});
    std::string listed;
    for (const auto& e : catalog.entries) listed += e.relative_path.string() + "\n";
    EXPECT_EQ(listed, "a-good.yaml\nz-good.yml\n");
    ASSERT_EQ(catalog.failures.size(), 1u);
    EXPECT_EQ(catalog.failures[0].path.filename(), "comma.yaml");
    EXPECT_NE(catalog.failures[0].message.find("invalid YAML overlay document: "), std::string::npos)
        << catalog.failures[0].message;
}

// A preset of a few kilobytes whose aliases repeat a long text is skipped as its file, with the
// reason; the good preset beside it is listed.
TEST_F(PresetStore, APresetWhoseAliasesExpandPastTheBudgetIsSkippedByName) {
    write("a-good.yaml", "schema_version: 1\nmetadata: {name: N, tags: [&t one, *t, *t]}\n");
    const auto files = kelvo::test::hostile_yaml::crafted();
    for (const auto& f : files) write(fs::path("custom") / f.name, f.text);
    const auto catalog = list_presets({root()});
    ASSERT_EQ(catalog.entries.size(), 1u);
    EXPECT_EQ(catalog.entries[0].relative_path, "a-good.yaml");
    EXPECT_EQ(catalog.entries[0].document.document.metadata.tags, (std::vector<std::string>{"one", "one", "one"}));
    ASSERT_EQ(catalog.failures.size(), files.size());
    for (const auto& f : files) {
        // Looks each file up by path, so the order of the failures does not matter.
        const auto named = std::find_if(catalog.failures.begin(), catalog.failures.end(),
                                        [&](const PresetLoadFailure& e) { return e.path == root_path() / "custom" / f.name; });
        ASSERT_NE(named, catalog.failures.end()) << f.name;
        EXPECT_NE(named->message.find("document expands to more than 16 MB of text once its aliases are repeated"),
                  std::string::npos)
            << f.name << ": " << named->message;
    }
}

// Valid presets of 20 KB whose 900 aliased tags each keep about 29 MB: the listing keeps what
// fits its total and skips the rest by name, with the reason; a preset that cannot fit even as
// its text is skipped before its document is built. Small presets listed before them stay.
TEST_F(PresetStore, TheListingKeepsUnderItsTotalAndSkipsThePresetsPastIt) {
    // 900 tags of 16,500 characters make 14.85 million, reported as 15 MB. The entry holds them
    // twice, in its document and in its own tags, so one preset takes about 29 MB. One fits under
    // 32 MB and a second does not: 1 of 20 is listed, and 41 of 43 with the forty small ones.
    const struct {
        const char* name;
        int small;    // small presets, listed first
        int aliased;  // aliased-tag presets after them
        std::size_t listed;
    } cases[] = {
        {"one aliased preset", 0, 1, 1},
        {"twenty aliased presets", 0, 20, 1},
        {"small presets and three aliased", 40, 3, 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the files of the previous case must go or they would be
        // listed too.
        fs::remove_all(root_path());
        for (int i = 0; i < c.small; ++i)
            write("a-small-" + std::to_string(100 + i) + ".yaml", "schema_version: 1\nmetadata: {name: S, tags: [a, b]}\n");
        for (int i = 0; i < c.aliased; ++i) {
            const std::string text = kelvo::test::hostile_yaml::aliased_tags_preset("Tags " + std::to_string(i), 900, 16'500);
            ASSERT_LE(text.size(), 64u * 1024u);
            write(fs::path("tags") / ("b-tags-" + std::to_string(100 + i) + ".cvoverlay"), text);
        }
        const auto catalog = list_presets({root()});
        ASSERT_EQ(catalog.entries.size(), c.listed);
        std::size_t kept = 0;
        for (const auto& e : catalog.entries) {
            // Adds up from outside what an entry holds. The tags are counted again below because
            // the entry keeps them beside its document.
            kept += dsl::compact_json(e.document.document).size() + e.name.size() + e.description.value_or("").size();
            for (const auto& t : e.tags) kept += t.size();
        }
        EXPECT_LE(kept, kMaxListedPresetBytes);
        // Each planted file ends up as an entry or a failure: 0 + 20 - 1 leaves 19, and 40 + 3 -
        // 41 leaves 2.
        ASSERT_EQ(catalog.failures.size(), static_cast<std::size_t>(c.small + c.aliased) - c.listed);
        for (const auto& f : catalog.failures) {
            EXPECT_EQ(f.kind, PresetLoadFailure::Kind::ReadFile);
            EXPECT_EQ(f.path.parent_path(), root_path() / "tags");
            EXPECT_EQ(f.message,
                      "skipped: with it the listed presets would keep more than 32 MB once read (its text is 15 MB once its "
                      "aliases are repeated)");
        }
    }
}

// What a preset may name and weigh is checked on its text, before its document is built: more
// aliases than a hand-made preset names, or a text too large for what is left of the total. A
// folder of two hundred aliased presets of 61 KB, once fifteen seconds of reading at every start,
// is a list of refusals by name beside the good preset.
TEST_F(PresetStore, APresetIsMeasuredBeforeItsDocumentIsBuilt) {
    namespace hostile = kelvo::test::hostile_yaml;
    const struct {
        const char* name;
        // Called only after the folder has been cleared, so a case's files do not appear while the
        // table is being built.
        std::function<void()> plant;
        std::size_t listed;  // the good preset among them
        std::size_t refused;
        const char* said;
    } cases[] = {
        {"two hundred presets of 15,000 aliases",
         [&] {
             for (int i = 0; i < 200; ++i)
                 write(fs::path("tags") / ("t-" + std::to_string(1000 + i) + ".cvoverlay"),
                       hostile::aliased_tags_preset("T" + std::to_string(i)));
         },
         1, 200, "skipped: it names 15000 aliases, at most 1000"},
        {"a thousand and one aliases", [&] { write("t.yaml", hostile::aliased_tags_preset("T", 1001, 10)); }, 1, 1,
         "skipped: it names 1001 aliases, at most 1000"},
        {"a thousand aliases", [&] { write("t.yaml", hostile::aliased_tags_preset("T", 1000, 10)); }, 2, 0, nullptr},
        {"anchors of anchors within the alias count", [&] { write("t.yaml", hostile::crafted()[1].text); }, 1, 1,
         "invalid YAML overlay document: could not normalize YAML mapping: document expands to more than 16 MB of text once "
         "its aliases are repeated"},
        {"a text that leaves too little of the total",
         [&] {
             // b is read before c and takes most of the total, so c is the one refused. The good
             // preset and b make the 2 listed.
             write("b.yaml", hostile::aliased_tags_preset("B", 900, 16'500));
             write("c.yaml", hostile::aliased_tags_preset("C", 900, 16'500));
         },
         2, 1,
         "skipped: with it the listed presets would keep more than 32 MB once read (its text is 15 MB once its aliases are "
         "repeated)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_path());
        write("a-good.yaml", "schema_version: 1\nmetadata: {name: N}\n");
        c.plant();
        const auto catalog = list_presets({root()});
        EXPECT_EQ(catalog.entries.size(), c.listed);
        EXPECT_TRUE(std::any_of(catalog.entries.begin(), catalog.entries.end(),
                                [](const PresetEntry& e) { return e.relative_path == "a-good.yaml"; }));
        // Has to stop the test on a wrong count: the case that expects no refusal has a null said,
        // which the loop below must not reach.
        ASSERT_EQ(catalog.failures.size(), c.refused);
        for (const auto& f : catalog.failures) EXPECT_EQ(f.message, c.said) << f.path;
    }
}

// A listing is read a few files a step: every step hands over what it read, and the steps
// together are the whole listing.
TEST_F(PresetStore, AListingReadsAFewFilesAStep) {
    for (int i = 0; i < 40; ++i)
        write("p-" + std::to_string(100 + i) + ".yaml", "schema_version: 1\nmetadata: {name: P" + std::to_string(i) + "}\n");
    write("p-200.yaml", ",");
    // This name and the next differ only in case, so one becomes an entry and the other a failure.
    // With the broken file, the 43 files give 41 entries and 2 failures.
    write("p-201.YAML", "schema_version: 1\nmetadata: {name: Twin}\n");
    write("P-201.yaml", "schema_version: 1\nmetadata: {name: Twin}\n");
    PresetListing listing({root(), {"gone", dir_.path() / "missing", PresetSource::Bundled}});
    std::vector<std::size_t> sizes;
    std::vector<PresetEntry> read;
    std::size_t failures = 0, missing = 0;
    while (!listing.done()) {
        // A step reads at most 16 files, and a failed file uses up a place like a good one: 43
        // files take steps of 16, 16 and 11. The missing root has no files and takes no place.
        auto step = listing.next(16);
        sizes.push_back(step.entries.size() + step.failures.size());
        failures += step.failures.size();
        missing += step.missing_roots.size();
        for (auto& e : step.entries) read.push_back(std::move(e));
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{16, 16, 11}));
    EXPECT_EQ(failures, 2u);  // the broken one and the twin
    EXPECT_EQ(missing, 1u);
    // The steps' entries are put into listing order here, because the comparison below goes by
    // position.
    sort_entries(read);
    const auto whole = list_presets({root()});
    ASSERT_EQ(read.size(), whole.entries.size());
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].id, whole.entries[i].id);
}

TEST(YamlWriter, WritesWhatReadsBack) {
    // Holds values that are easily changed on the way through YAML: a 2.0 that must not become 2,
    // a very large number, a string with a newline and quotes, empty and nested collections, and
    // an empty key.
    auto tree = corvanta::json::parse(R"({"a": [1, -2, 2.0, 1e300, "x\n\"y\"", true, null, [], {}, [[1]], {"k": {"z": []}}],
                                          "b": null, "": "empty key", "c": {"d": "é"}})");
    ASSERT_TRUE(tree);
    dsl::drop_null_members(*tree);
    auto text = to_yaml(*tree);
    ASSERT_TRUE(text) << text.error().message;
    auto back = dsl::yaml_to_tree(*text);
    ASSERT_TRUE(back) << back.error().message << "\n" << *text;
    // The comparison is with the tree after its null members were dropped, so b is not expected
    // back.
    EXPECT_EQ(*back, *tree) << *text;
    EXPECT_EQ(tree->find("b"), nullptr);

    // An infinite number makes the writer return an error instead of text.
    EXPECT_FALSE(to_yaml(corvanta::json::Value(std::numeric_limits<double>::infinity())));
}

}  // namespace
}  // namespace kelvo::presets
