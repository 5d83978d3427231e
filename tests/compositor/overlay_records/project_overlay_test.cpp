/*
 * Checks how the overlay section of a project is read from JSON and written back. Section members
 * are read strictly, so a fault in one fails the whole section, while the two Kelvo lists are read
 * entry by entry: an entry that fails goes unchanged into set_aside and is written after the kept
 * ones. Older key names are brought to the current ones by the list readers, whereas the readers
 * for a single record refuse such input and return an error. The document validator is shared
 * state that the list reader consults, so a test that installs one clears it again before it ends.
 */
#include "compositor/overlay_records/project_overlay.h"

#include <gtest/gtest.h>
#include <string>

#include "compositor/overlay_records/kelvo_records.h"
#include "core/json/json.h"
#include "kelvo/overlay_dsl/validation.h"

namespace corvanta::compositor::overlay_records {
namespace {

namespace dsl = ::kelvo::overlay_dsl;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using project::AspectRatio;

// Returns the result unopened, so that tests can look at the error text as well as the section.
json::ReadResult<ProjectOverlay> read_section(std::string_view text) {
    return json::read_document<ProjectOverlay, ProjectOverlayCodec>(text);
}

// Opens the result at once, so it is meant for sections that are expected to write.
std::string write_section(const ProjectOverlay& s) {
    return json::write_document<ProjectOverlay, ProjectOverlayCodec>(s).value();
}

// Every member has a default: an object without any keys must still give a complete section, not
// an error.
TEST(ProjectOverlaySection, EmptyObjectReadsAsTheNoTelemetrySection) {
    auto s = read_section("{}");
    ASSERT_TRUE(s) << s.error().to_string();
    EXPECT_EQ(s->layout.name, "No Telemetry");
    EXPECT_EQ(s->layout.elements.size(), compositor::layout::overlay_layout::no_telemetry_default_layout().elements.size());
    EXPECT_TRUE(s->aspect_layouts.empty());
    EXPECT_EQ(s->active_aspect, AspectRatio::Original);
    EXPECT_EQ(s->styles, compositor::style::OverlayStyles{});
    EXPECT_TRUE(s->kelvo_overlays.empty());
    EXPECT_TRUE(s->kelvo_timeline_clips.empty());
    const std::string text = write_section(*s);
    // Empty Kelvo lists leave no key behind in the saved text, while an empty aspect_layouts is
    // still written as an empty object.
    EXPECT_EQ(text.find("kelvo"), std::string::npos);
    EXPECT_NE(text.find("\"aspect_layouts\": {}"), std::string::npos);
}

TEST(ProjectOverlaySection, ReadingRules) {
    struct Case {
        std::string text;
        std::string error;  // empty: reads
    };
    // The first two rows show that a Kelvo list of the wrong JSON type does not fail the section,
    // unlike a null active_aspect. The last two use the array form, where position stands for the
    // key: three elements are enough and the rest take defaults, but the section has six members,
    // so the seventh element, 7, is refused.
    const Case cases[] = {
        {R"({"kelvo_overlays": "none", "active_aspect": "square1x1"})", ""},
        {R"({"kelvo_overlays": {}, "kelvo_timeline_clips": 3, "active_aspect": "portrait4x5"})", ""},
        {R"({"active_aspect": null})", "expected value"},
        {R"({"active_aspect": "square"})",
         "unknown variant `square`, expected one of `original`, `landscape16x9`, `portrait9x16`, `square1x1`, `portrait4x5`"},
        {R"({"aspect_layouts": {"square": {}}})", "unknown variant `square`"},
        {R"({"aspect_layouts": {"square1x1": {"layout": {}}}})", "missing field `crop_region`"},
        {R"({"aspect_layouts": {"square1x1": {"layout": {}, "crop_region": null}}})",
         "invalid type: null, expected struct CropRegion"},
        {R"({"aspect_layouts": {"square1x1": {"layout": {}, "crop_region": {"offset_y": 1}}}})", "missing field `offset_x`"},
        {R"({"aspect_layouts": {"square1x1": {"layout": {}, "crop_region": [0.5]}}})",
         "invalid length 1, expected struct CropRegion with 2 elements"},
        {R"({"styles": {}})", "missing field `speedometer_style`"},
        {R"({"layout": {}, "layout": {}})", "duplicate field `layout`"},
        {R"([{}, {}, "original"])", ""},
        {R"([{}, {}, "original", ["modern", "modern", "modern", "Instant", "FullRide", "modern", "Instant", "FullRide",
             "modern", "modern", "modern", "modern", true, "modern", 1.0, "full_ride", "modern", true, "on_marker", true,
             "modern", true, "on_marker", true, "modern"], null, null, 7])",
         "trailing characters"},
    };
    for (const auto& c : cases) {
        auto s = read_section(c.text);
        if (c.error.empty()) {
            EXPECT_TRUE(s) << c.text << ": " << s.error().to_string();
        } else {
            ASSERT_FALSE(s) << c.text;
            // Only the start of the message is compared, so a row may leave out what follows, such
            // as the list of accepted variants.
            EXPECT_EQ(s.error().message.substr(0, c.error.size()), c.error) << c.text << ": " << s.error().message;
        }
    }
    // The key after the unusable Kelvo value must still be read, so skipping that value may not
    // end the reading of the object.
    auto later_keys = read_section(R"({"kelvo_overlays": "none", "active_aspect": "square1x1"})").value();
    EXPECT_EQ(later_keys.active_aspect, AspectRatio::Square1x1);
    // A repeated aspect key replaces the earlier entry, in contrast to a repeated struct field
    // such as layout, which is an error. The crop regions are in array form, offset_x first, so
    // [0.1, 2] gives 0.1 and 2.
    auto twice = read_section(R"({"aspect_layouts": {"square1x1": {"layout": {"name": "A"}, "crop_region": [0, 0]},
                                                      "square1x1": {"layout": {"name": "B"}, "crop_region": [0.1, 2]}}})");
    ASSERT_TRUE(twice) << twice.error().to_string();
    EXPECT_EQ(twice->aspect_layouts.at(AspectRatio::Square1x1).layout.name, "B");
    EXPECT_EQ(twice->aspect_layouts.at(AspectRatio::Square1x1).crop_region.offset_x, 0.1f);
    EXPECT_EQ(twice->aspect_layouts.at(AspectRatio::Square1x1).crop_region.offset_y, 2.0f);
}

// ---- Kelvo lists --------------------------------------------------------------------------------

KelvoOverlayList overlays(std::string_view text) { return read_kelvo_overlays(json::parse(text).value()); }
// The list readers return a list and no error, so a faulty entry can only be noticed through
// set_aside.
KelvoClipList clips(std::string_view text) { return read_kelvo_timeline_clips(json::parse(text).value()); }

// The old keys document, display_name and overrides stand for definition, name and
// parameter_overrides. Entry b carries both forms: the current key wins, and the leftover old key
// does not make the entry fail as an unknown field.
TEST(KelvoOverlays, LegacyKeysAreRenamedWithoutOverwriting) {
    auto list = overlays(
        R"([{"id": "a", "display_name": "Old", "document": {"metadata": {"name": "n"}, "layout": {}}, "overrides": {"speed": 2}},
                             {"id": "b", "name": "New", "display_name": "Old", "definition": {"schema_version": 3, "metadata": {"name": "n"}},
                              "document": {"metadata": {"name": "x"}}}])");
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].name, "Old");
    // The stored document has no schema_version; the list reader fills in 1. A version that is
    // present stays, as the 3 of entry b shows.
    EXPECT_EQ(list.items[0].definition.schema_version, 1u);
    EXPECT_TRUE(list.items[0].definition.layout);
    EXPECT_EQ(list.items[0].parameter_overrides.at("speed"), json::Value(2));
    EXPECT_EQ(list.items[1].name, "New");
    EXPECT_EQ(list.items[1].definition.schema_version, 3u);
    EXPECT_EQ(list.items[1].definition.metadata.name, "n");
    EXPECT_TRUE(list.set_aside.empty());
}

// Entry a uses the short old preset keys, entry b has a field that is not known and entry c holds
// null. Trouble in the preset source costs the overlay only that source, never its place in the
// list.
TEST(KelvoOverlays, PresetSourcesAreRepairedOrDroppedAlone) {
    auto list = overlays(R"([
        {"id": "a", "definition": {"metadata": {"name": "n"}}, "preset": {"kind": "user", "id": "p1", "name": "Preset", "root": "r",
                                                 "path": "x/y.json", "schema": 2, "hash": "abc"}},
        {"id": "b", "definition": {"metadata": {"name": "n"}}, "preset_source": {"preset_id": "p", "preset_name": "n", "source": "bundled",
                                                        "root_id": "r", "relative_path": "p", "schema_version": 1, "colour": 1}},
        {"id": "c", "definition": {"metadata": {"name": "n"}}, "preset_source": null}])");
    ASSERT_EQ(list.items.size(), 3u);
    ASSERT_TRUE(list.items[0].preset_source);
    const auto& source = *list.items[0].preset_source;
    EXPECT_EQ(source.preset_id, "p1");
    EXPECT_EQ(source.preset_name, "Preset");
    EXPECT_EQ(source.source, ProjectKelvoPresetSourceKind::User);
    // The stored preset names no mode, so this is the value filled in for it.
    EXPECT_EQ(source.mode, ProjectKelvoOverlayPresetMode::CopiedSnapshot);
    EXPECT_EQ(source.relative_path, "x/y.json");
    EXPECT_EQ(source.schema_version, 2u);
    EXPECT_EQ(source.document_hash, "abc");
    EXPECT_FALSE(list.items[1].preset_source);
    EXPECT_FALSE(list.items[2].preset_source);
    // Read on its own, a preset source with an unknown field is an error; it is the list reader
    // that turns this into an absent source.
    auto unknown = read_preset_source(json::parse(R"({"preset_id": "p", "colour": 1})").value());
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message,
              "unknown field `colour`, expected one of `preset_id`, `preset_name`, `mode`, `source`, `root_id`, "
              "`relative_path`, `schema_version`, `document_hash`");
}

TEST(KelvoOverlays, FaultyEntriesAreLeftOutButKeptForTheNextSave) {
    std::vector<std::string> validated;
    // The validator records each document it is shown, which lets the test check which entries get
    // that far and in what order. It captures a local by reference, so it must not stay installed
    // after this test.
    set_kelvo_document_validator([&](const dsl::OverlayDslDocument& d) {
        validated.push_back(d.metadata.name);
        return d.metadata.name != "broken";
    });
    auto list = overlays(
        R"([{"id": "a", "definition": {"metadata": {"name": "n"}}}, {"id": "   ", "definition": {"metadata": {"name": "n"}}}, {"id": "a", "definition": {"metadata": {"name": "second"}}},
                             {"id": "d", "definition": {"metadata": {"name": "broken"}}}, {"name": "no id", "definition": {"metadata": {"name": "n"}}}, 7,
                             {"id": "e", "definition": {"metadata": {"name": "n"}}}])");
    // Without this, later reads in the same process would call a lambda whose captured vector is
    // gone.
    set_kelvo_document_validator(nullptr);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].id, "a");
    EXPECT_EQ(list.items[0].definition.metadata.name, "n");  // the first of two equal ids wins
    EXPECT_EQ(list.items[1].id, "e");
    // Of seven entries two are kept. Set aside, in input order, are the blank id, the second "a",
    // the broken document, the entry without an id and the bare 7.
    ASSERT_EQ(list.set_aside.size(), 5u);
    EXPECT_EQ(list.set_aside[0], json::parse(R"({"id": "   ", "definition": {"metadata": {"name": "n"}}})").value());
    EXPECT_EQ(list.set_aside[4], json::Value(7));
    // The entries with a blank or missing id never reach the validator, but the second "a" does:
    // its document is validated even though its id is already taken.
    EXPECT_EQ(validated, (std::vector<std::string>{"n", "second", "broken", "n"}));
    EXPECT_TRUE(overlays("null").empty());
}

// Entries are read in place; one set aside comes back exactly as stored, whether or not its keys
// needed bringing to their current names first.
TEST(KelvoOverlays, SetAsideEntriesKeepTheirStoredKeys) {
    // The blank id is what sets each of these aside. They differ in how much the reader has to
    // adapt first: an old document key, an old preset key, a preset source of the wrong type, and
    // nothing at all.
    const char* overlay_texts[] = {
        R"({"id": " ", "document": {"metadata": {"name": "old key"}}})",
        R"({"id": " ", "definition": {"schema_version": 1, "metadata": {"name": "n"}}, "preset": {"id": "p", "name": "P"}})",
        R"({"id": " ", "definition": {"schema_version": 1, "metadata": {"name": "n"}}, "preset_source": 3})",
        R"({"id": " ", "definition": {"schema_version": 1, "metadata": {"name": "current keys"}}})",
    };
    for (const char* text : overlay_texts) {
        const json::Value stored = json::parse(text).value();
        // Wraps the one entry in an array, because the reader works on the whole list.
        const auto list = read_kelvo_overlays(json::Value(json::Value::Array{stored}));
        EXPECT_TRUE(list.items.empty()) << text;
        // Compared with the value as parsed, so a key renamed or a field filled in on the stored
        // entry would show up here.
        EXPECT_EQ(list.set_aside, std::vector<json::Value>{stored}) << text;
    }
    const json::Value clip = json::parse(R"({"target_overlay_id": "o", "timeline_clip": {"id": " "}})").value();
    const auto clips = read_kelvo_timeline_clips(json::Value(json::Value::Array{clip}));
    EXPECT_TRUE(clips.items.empty());
    EXPECT_EQ(clips.set_aside, std::vector<json::Value>{clip});
}

// The editor installs the document validator: a document that reads but has findings is set aside.
TEST(KelvoOverlays, TheDocumentValidatorSetsAsideDocumentsWithFindings) {
    set_kelvo_document_validator(dsl::is_valid_document);
    // All three documents can be read. The second is refused for its schema_version of 2 and the
    // third for an emitter with max_particles 0, which only the validator objects to: without one,
    // LegacyKeysAreRenamedWithoutOverwriting keeps a document of version 3.
    auto list = overlays(R"([{"id": "ok", "definition": {"metadata": {"name": "n"}}},
                             {"id": "v2", "definition": {"schema_version": 2, "metadata": {"name": "n"}}},
                             {"id": "sys", "definition": {"metadata": {"name": "n"},
                                                          "systems": [{"id": "s", "emitters": [{"id": "e", "max_particles": 0}]}]}}])");
    // Back to no validator, since the other tests rely on documents being accepted as soon as they
    // read.
    set_kelvo_document_validator(nullptr);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].id, "ok");
    EXPECT_EQ(list.set_aside.size(), 2u);
}

// Two of the four documents do not read: one has a layer of type "sphere", the other a "Metadata"
// key, which is unknown because keys are case-sensitive. The blank id sets aside a third entry, so
// only the one with the old key is offered.
TEST(KelvoOverlays, OnlyEntriesWhoseDocumentReadsAreOffered) {
    const char* text = R"([
        {"id": "sphere", "definition": {"schema_version": 1, "metadata": {"name": "s"},
                                        "layers": [{"id": "l1", "type": "sphere"}]}},
        {"id": "   ", "definition": {"schema_version": 1, "metadata": {"name": "blank"}}},
        {"id": "legacy", "document": {"metadata": {"name": "Old"}, "layers": [{"id": "t1", "type": "text", "text": "Hi"}]}},
        {"id": "root", "definition": {"schema_version": 1, "metadata": {"name": "r"}, "Metadata": {}}}])";
    const json::Value stored = json::parse(text).value();
    auto list = read_kelvo_overlays(stored);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].id, "legacy");
    const auto& doc = list.items[0].definition;
    EXPECT_EQ(doc.schema_version, 1u);
    EXPECT_EQ(doc.metadata.name, "Old");
    ASSERT_EQ(doc.layers.size(), 1u);
    EXPECT_EQ(doc.layers[0].id, "t1");
    ASSERT_EQ(list.set_aside.size(), 3u);
    EXPECT_EQ(list.set_aside[0], stored.as_array()[0]);
    EXPECT_EQ(list.set_aside[1], stored.as_array()[1]);
    // Input order is kept among the entries set aside; stored entry 3 lands at index 2 because
    // entry 2 was offered.
    EXPECT_EQ(list.set_aside[2], stored.as_array()[3]);

    // Saved: the offered overlay under its current key, then the others exactly as they were.
    json::Writer w;
    write_kelvo_overlays(w, list);
    const std::string saved = w.take().value();
    EXPECT_EQ(saved.find("\"document\""), std::string::npos);
    EXPECT_EQ(saved.find("\"preset_source\""), std::string::npos);
    // "legacy" was third in the input but is saved first, so a save can change the order of
    // entries across the two groups.
    EXPECT_LT(saved.find("\"legacy\""), saved.find("\"sphere\""));
    // Reading the saved text must sort the entries into the same two groups again, otherwise
    // entries would drift with each save.
    auto again = read_kelvo_overlays(json::parse(saved).value());
    EXPECT_EQ(again, list);
}

// A float member given 1e300 reads as an infinity, which the writer can only put down as null:
// such an entry is kept aside as it was instead of being offered and spoiled by the next save.
TEST(KelvoOverlays, NumbersBeyondAFloatKeepTheEntryAside) {
    // The number is spliced in as text so that the JSON parser sees it exactly as a stored file
    // would hold it.
    const auto overlay_entry = [](std::string_view opacity) {
        return R"({"id": "o", "definition": {"schema_version": 1, "metadata": {"name": "n"},
                   "layers": [{"id": "t", "type": "text", "text": "x", "transform": {"opacity": )" +
               std::string(opacity) + "}}]}}";
    };
    // Here the number sits deep inside the clip, in the easing of a keyframe, so the check has to
    // reach nested members too.
    const auto clip_entry = [](std::string_view x1) {
        return R"({"overlay_id": "o", "clip": {"id": "c", "target_type": "layer", "layer": "t", "start_seconds": 0,
                   "duration_seconds": 1, "keyframes": [{"time_seconds": 0, "target": "opacity", "value": 1,
                   "easing": {"type": "cubic_bezier", "x1": )" +
               std::string(x1) + R"(, "y1": 0, "x2": 1, "y2": 1}}]}})";
    };
    // The largest finite float is about 3.4028e38, so 3.4e38 still fits while 1e300, a normal
    // double, does not. The negative row covers the other infinity.
    struct Case {
        std::string number;
        bool offered;
    } const cases[] = {{"0.5", true}, {"3.4e38", true}, {"1e300", false}, {"-1e300", false}};
    for (const auto& c : cases) {
        const json::Value stored_overlay = json::parse(overlay_entry(c.number)).value();
        const auto o = read_kelvo_overlays(json::Value(json::Value::Array{stored_overlay}));
        EXPECT_EQ(o.items.size(), c.offered ? 1u : 0u) << c.number;
        if (!c.offered) {
            EXPECT_EQ(o.set_aside, std::vector<json::Value>{stored_overlay}) << c.number;
        }

        // The array form has no member to look at: the record itself is checked.
        const json::Value positional = json::parse(R"([["p", null, true, null, {"schema_version": 1, "metadata": {"name": "n"},
            "layers": [{"id": "t", "type": "text", "text": "x", "transform": {"opacity": )" +
                                                   c.number + "}}]}, {}]]")
                                           .value();
        // The positions are id, name, enabled, preset source, definition and parameter overrides.
        const auto p = read_kelvo_overlays(positional);
        EXPECT_EQ(p.items.size(), c.offered ? 1u : 0u) << c.number;

        const json::Value stored_clip = json::parse(clip_entry(c.number)).value();
        const auto k = read_kelvo_timeline_clips(json::Value(json::Value::Array{stored_clip}));
        EXPECT_EQ(k.items.size(), c.offered ? 1u : 0u) << c.number;
        if (!c.offered) {
            EXPECT_EQ(k.set_aside, std::vector<json::Value>{stored_clip}) << c.number;
        }
    }
}

// Pins the error texts of the readers for single records. These do no repairs, so input that a
// list reader would adapt is refused here with a reason.
TEST(KelvoOverlays, RecordTexts) {
    // Generic because the readers return results of different types; each is reduced to "ok" or
    // its message.
    const auto message = [](auto result) { return result ? std::string("ok") : result.error().message; };
    const auto value = [](std::string_view text) { return json::parse(text).value(); };
    EXPECT_EQ(message(read_preset_source(value(R"({"preset_id":"p","preset_name":"n","mode":"copied_snapshot",
        "source":"user","root_id":"r","relative_path":"a","schema_version":1,"comment":"x"})"))),
              "unknown field `comment`, expected one of `preset_id`, `preset_name`, `mode`, `source`, `root_id`, "
              "`relative_path`, `schema_version`, `document_hash`");
    // In array form a clip record needs all three elements, so the enabled flag cannot be left out
    // as it can in an object.
    EXPECT_EQ(message(read_kelvo_timeline_clip(value(R"(["id", false])"))),
              "invalid length 2, expected struct ProjectKelvoTimelineClip with 3 elements");
    EXPECT_EQ(message(read_kelvo_overlay(value(R"({"id":"a","definition":{"schema_version":1,"metadata":{"name":"n"}},
                                                      "parameter_overrides":[]})"))),
              "invalid type: sequence, expected a map");
    // The definition is read as the document it is.
    EXPECT_EQ(message(read_kelvo_overlay(value(R"({"id":"a","definition":{"metadata":{"name":"n"}}})"))),
              "missing field `schema_version`");
    EXPECT_TRUE(message(read_kelvo_overlay(
                            value(R"({"id":"a","definition":{"schema_version":1,"metadata":{"name":"n"},"Metadata":{}}})")))
                    .starts_with("unknown field `Metadata`, expected one of `schema_version`"));
    // Only id and definition are required. The name stays absent and enabled falls back to true.
    auto minimal = read_kelvo_overlay(value(R"({"id":"a","definition":{"schema_version":1,"metadata":{"name":"n"}}})"));
    ASSERT_TRUE(minimal) << minimal.error().message;
    EXPECT_FALSE(minimal->name);
    EXPECT_TRUE(minimal->enabled);
    EXPECT_FALSE(minimal->preset_source);
    EXPECT_TRUE(minimal->parameter_overrides.empty());

    // An entry that does not read takes no id: a later entry with the same id is offered.
    auto list = overlays(R"([{"id": "a", "definition": {"metadata": {"name": "n"}, "layers": [{"id": "l", "type": "sphere"}]}},
                             {"id": "a", "definition": {"metadata": {"name": "n"}}}])");
    // The first entry fails on its layer type before its id counts as used. Compare
    // FaultyEntriesAreLeftOutButKeptForTheNextSave, where the first "a" does read and so blocks
    // the second.
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.set_aside.size(), 1u);
}

// The full text is compared, so key order, indentation and the treatment of absent values are all
// fixed: an absent name is written as null, whereas an absent preset source leaves out its key.
// The document is written with all its members, although only two were given.
TEST(KelvoOverlays, WrittenFormLeavesOutAnAbsentPresetSource) {
    ProjectKelvoOverlayConfig o;
    o.id = "k";
    o.definition = json::read_document<dsl::OverlayDslDocument>(R"({"schema_version": 1, "metadata": {"name": "n"}})").value();
    json::Writer w;
    write_kelvo_overlay(w, o);
    EXPECT_EQ(w.take().value(), R"({
  "id": "k",
  "name": null,
  "enabled": true,
  "definition": {
    "schema_version": 1,
    "metadata": {
      "name": "n",
      "description": null,
      "author": null,
      "created_with": null,
      "tags": [],
      "thumbnail": null,
      "picker_group": null
    },
    "assets": [],
    "parameters": [],
    "transitions": [],
    "layers": [],
    "timelines": [],
    "systems": [],
    "layout": null
  },
  "parameter_overrides": {}
})");
}

// The old names are target_overlay_id and timeline_clip. Refused are a negative start, a zero
// duration, an extra field, a repeated clip id, a blank overlay id and a missing target; the first
// and last entries remain.
TEST(KelvoTimelineClips, ChecksAndLegacyKeys) {
    auto list = clips(R"([
        {"target_overlay_id": "a", "timeline_clip": {"id": "c1", "target_type": "layer", "layer": "l", "start_seconds": 0, "duration_seconds": 2}},
        {"overlay_id": "a", "clip": {"id": "c2", "target_type": "layer", "layer": "l", "start_seconds": -0.5, "duration_seconds": 2}},
        {"overlay_id": "a", "clip": {"id": "c3", "target_type": "layer", "layer": "l", "start_seconds": 1, "duration_seconds": 0}},
        {"overlay_id": "a", "clip": {"id": "c4", "target_type": "layer", "layer": "l", "start_seconds": 1, "duration_seconds": 1}, "extra": true},
        {"overlay_id": "a", "clip": {"id": "c1", "target_type": "layer", "layer": "l", "start_seconds": 5, "duration_seconds": 1}},
        {"overlay_id": "  ", "clip": {"id": "c5", "target_type": "layer", "layer": "l", "start_seconds": 5, "duration_seconds": 1}},
        {"overlay_id": "a", "clip": {"id": "c7", "start_seconds": 1, "duration_seconds": 1}},
        {"overlay_id": "ghost", "enabled": false, "clip": {"id": "c6", "target_type": "layer", "layer": "l", "start_seconds": -0.0, "duration_seconds": 1e-3}}])");
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].overlay_id, "a");
    EXPECT_EQ(list.items[0].clip.id, "c1");
    // No overlay called "ghost" is given to the reader, so a clip is kept whether or not its
    // overlay exists.
    EXPECT_EQ(list.items[1].overlay_id, "ghost");
    const auto& typed = list.items[1].clip;
    EXPECT_EQ(typed.id, "c6");
    EXPECT_EQ(std::get<dsl::LayerTarget>(typed.target).layer, "l");
    // The stored start is -0.0, which is not less than zero and therefore passes the check that
    // refuses -0.5.
    EXPECT_EQ(typed.start_seconds, 0.0);
    EXPECT_FALSE(list.items[1].enabled);
    // A clip without a target is no Kelvo clip.
    ASSERT_EQ(list.set_aside.size(), 6u);
    EXPECT_EQ(list.set_aside[5].find("clip")->find("id")->as_string(), "c7");
}

TEST(KelvoOverlays, ParameterOverridesAndPresets) {
    ProjectKelvoOverlayConfig o;
    o.parameter_overrides["speed"] = json::Value(1.0);
    // The return value tells whether anything changed: the same value again gives false.
    EXPECT_FALSE(set_parameter_override(o, "speed", json::Value(1.0)));
    // The integer 1 and the floating-point 1.0 are different JSON values, so this counts as a
    // change and replaces the stored one.
    EXPECT_TRUE(set_parameter_override(o, "speed", json::Value(1)));
    EXPECT_EQ(o.parameter_overrides.at("speed"), json::Value(1));
    // Non-finite numbers, also inside lists and maps, are kept out: saved as null they would not read back.
    EXPECT_FALSE(set_parameter_override(o, "nan", json::Value(std::nan(""))));
    json::Value nested = json::parse(R"({"v": [1, 2]})").value();
    // The infinity is put in directly, since JSON text has no way to spell one.
    nested.find("v")->as_array()[1] = json::Value(HUGE_VAL);
    EXPECT_FALSE(set_parameter_override(o, "nested", nested));
    // A refused value must leave the earlier override in place, which the check for "speed" below
    // confirms.
    EXPECT_FALSE(set_parameter_override(o, "speed", json::Value(-HUGE_VAL)));
    EXPECT_EQ(o.parameter_overrides.count("nan") + o.parameter_overrides.count("nested"), 0u);
    EXPECT_EQ(o.parameter_overrides.at("speed"), json::Value(1));
    EXPECT_TRUE(set_parameter_override(o, "list", json::parse("[1, \"a\"]").value()));
    // Lists are compared by content: a second, separately parsed list with equal elements is no
    // change.
    EXPECT_FALSE(set_parameter_override(o, "list", json::parse("[1, \"a\"]").value()));

    // The stored path uses forward slashes and stays relative: a leading slash or drive prefix is
    // dropped, and so are "." and ".." parts. A ".." does not remove the part before it, so
    // "/root/./x/../y.json" keeps its "x".
    EXPECT_EQ(preset_relative_path_text("a\\b\\c.json"), "a/b/c.json");
    EXPECT_EQ(preset_relative_path_text("/root/./x/../y.json"), "root/x/y.json");
    EXPECT_EQ(preset_relative_path_text("C:\\presets\\z.json"), "presets/z.json");

    KelvoPresetRecord preset{
        "p1",
        "Gauge",
        json::read_document<dsl::OverlayDslDocument>(R"({"schema_version": 1, "metadata": {"name": "g"}})").value(),
        "h",
        "root",
        "dir\\g.json",
        ProjectKelvoPresetSourceKind::User,
        4};
    // The new overlay takes its name and document from the preset and starts enabled; the preset's
    // path is normalised on the way, from "dir\g.json" to "dir/g.json".
    auto made = kelvo_overlay_from_preset("o1", preset, ProjectKelvoOverlayPresetMode::ExternalReference, {});
    EXPECT_EQ(made.name, "Gauge");
    EXPECT_TRUE(made.enabled);
    ASSERT_TRUE(made.preset_source);
    EXPECT_EQ(made.preset_source->relative_path, "dir/g.json");
    EXPECT_EQ(made.preset_source->mode, ProjectKelvoOverlayPresetMode::ExternalReference);
    EXPECT_EQ(made.definition, preset.document);
    json::Writer w;
    write_kelvo_overlay(w, made);
    const std::string text = w.take().value();
    EXPECT_LT(text.find("\"id\""), text.find("\"name\""));
    EXPECT_LT(text.find("\"preset_source\""), text.find("\"definition\""));
    EXPECT_LT(text.find("\"definition\""), text.find("\"parameter_overrides\": {}"));
    // Read with the strict single-record reader, so the written form must be complete and use
    // current keys without help from the list reader's repairs.
    auto back = read_kelvo_overlay(json::parse(text).value());
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, made);
}

// ---- the whole section --------------------------------------------------------------------------

ProjectOverlay full_section() {
    // Sets many members away from their defaults, because a member that the codec forgot would
    // otherwise come back equal by chance.
    ProjectOverlay s;
    s.layout = compositor::layout::overlay_layout::cycling_default_layout();
    OverlayElement e = OverlayElement::create(OverlayType::Power);
    e.style_override = compositor::style::StyleOverride{compositor::style::AngularSideGaugeLook{}};
    e.style.angular_side_gauge = compositor::style::AngularSideGaugeConfig{};
    e.style.rider_board_columns = {{telemetry::RiderBoardColumn::WattsPerKg}};
    e.style.speed_gauge_max_mps = 16.6;
    e.visibility_window = compositor::layout::VisibilityWindow{1.0, 2.0, 0.1f, 0.2f};
    s.layout.elements.push_back(e);
    // Portrait is inserted before landscape on purpose of order: the saved text is expected to
    // list landscape first, whatever the order of insertion.
    s.aspect_layouts[AspectRatio::Portrait9x16] = {compositor::layout::overlay_layout::motorsport_default_layout(),
                                                   {0.25f, 0.5f}};
    s.aspect_layouts[AspectRatio::Landscape16x9] = {compositor::layout::OverlayLayout::empty(), {0.5f, 0.1f}};
    s.active_aspect = AspectRatio::Portrait9x16;
    s.styles.theme_bg_visible = {{OverlayType::Clock, true}, {OverlayType::Compass, false}};
    s.styles.minimal_text.overlay_style_mut(OverlayType::Power).outline_width = 1.25f;
    s.styles.snap_config.snap_to_guides = false;
    // The second "k1" repeats an id and is set aside, so the section holds both a kept and a
    // stored-only entry. Override "z" comes before "a" in the input to make sorting visible.
    s.kelvo_overlays = read_kelvo_overlays(json::parse(R"([
        {"id": "k1", "name": null, "definition": {"schema_version": 1, "metadata": {"name": "n"},
                                                  "layers": [{"id": "t1", "type": "text", "text": "Hi", "parameters": {"b": 1, "a": 2}}]},
         "parameter_overrides": {"z": 1, "a": {"y": null, "b": true}},
         "preset_source": {"preset_id": "p", "preset_name": "n", "mode": "external_reference", "source": "user",
                           "root_id": "r", "relative_path": "a/b.json", "schema_version": 2}},
        {"id": "k1", "definition": {"metadata": {"name": "n"}}}])")
                                               .value());
    // Clip c2 has a duration of 0 and is therefore set aside, next to the kept c1.
    s.kelvo_timeline_clips = read_kelvo_timeline_clips(json::parse(R"([
        {"overlay_id": "k1", "clip": {"id": "c1", "target_type": "layer", "layer": "l", "start_seconds": 0.5, "duration_seconds": 3, "keyframes": []}},
        {"overlay_id": "k1", "clip": {"id": "c2", "target_type": "layer", "layer": "l", "start_seconds": 1, "duration_seconds": 0}}])")
                                                           .value());
    return s;
}

TEST(ProjectOverlaySection, EveryRecordSavedLoadedAndSavedAgainIsByteIdentical) {
    const ProjectOverlay s = full_section();
    // Makes sure the sample really has an entry of each kind; without them the round trip would
    // prove less.
    ASSERT_EQ(s.kelvo_overlays.items.size(), 1u);
    ASSERT_EQ(s.kelvo_overlays.set_aside.size(), 1u);
    const std::string first = write_section(s);
    auto loaded = read_section(first);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(*loaded, s);
    // Equal sections could still be written differently, for example in another key order, so the
    // text is compared as well.
    EXPECT_EQ(write_section(*loaded), first);
    // Aspect layouts in aspect order, Kelvo parameters by id, set-aside entries after the kept ones.
    EXPECT_LT(first.find("\"landscape16x9\""), first.find("\"portrait9x16\""));
    // The search text with the opening brace matches the override "a", whose value is an object,
    // and not the layer parameter "a", whose value is 2.
    EXPECT_LT(first.find("\"a\": {"), first.find("\"z\": 1"));
    EXPECT_LT(first.find("\"c1\""), first.find("\"c2\""));
    EXPECT_NE(first.find("\"snap_to_guides\": false"), std::string::npos);
}

}  // namespace
}  // namespace corvanta::compositor::overlay_records
