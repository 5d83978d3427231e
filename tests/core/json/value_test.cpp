/*
 * Checks the Value tree: what parsing keeps, how lookups in large objects follow edits, and which
 * strings and duplicate keys are refused. It then reads records and enumerations from trees, where
 * errors carry no position, and ends with a full write and read of a Sample. The tables in the
 * TreeReader tests expect every text to parse, so that a failure belongs to the tree reader.
 */
#include <gtest/gtest.h>

#include "core/json/sample_records.h"

namespace corvanta::json {
namespace {

TEST(ValueTree, KeepsOrderNumberKindsAndLastDuplicate) {
    // The second b replaces the value of the first but keeps its place, so the object has three
    // members and b stays at index 0. 1.0 is a Float although it is whole, because the kind
    // follows the spelling.
    auto v = parse("{\"b\": 1, \"a\": 1.0, \"b\": [true, null, \"x\"], \"c\": -2}");
    ASSERT_TRUE(v);
    const auto& obj = v->as_object();
    ASSERT_EQ(obj.size(), 3u);
    EXPECT_EQ(obj[0].key, "b");
    EXPECT_TRUE(obj[0].value.is_array());
    EXPECT_EQ(obj[1].value.kind(), Value::Kind::Float);
    EXPECT_EQ(obj[2].value.kind(), Value::Kind::Int);
    EXPECT_EQ(to_text(*v), "{\n  \"b\": [\n    true,\n    null,\n    \"x\"\n  ],\n  \"a\": 1.0,\n  \"c\": -2\n}");
    // Equality includes the number kind, so an integer 1 and a float 1.0 differ.
    EXPECT_NE(Value(std::uint64_t{1}), Value(1.0));
}

TEST(ValueTree, ParseErrorsCarryPositions) {
    auto v = parse("[1,\n 2,]");
    ASSERT_FALSE(v);
    // The position is that of the closing bracket, byte 4 of the second line, not of the comma
    // before it.
    EXPECT_EQ(v.error().to_string(), "trailing comma at line 2 column 4");
}

// Large objects are indexed: every key is found, a repeated key keeps its first place, and the
// index follows erasing and editing through mutable access.
TEST(ValueTree, LargeObjectsFindEveryKey) {
    std::string text = "{";
    constexpr int kKeys = 20000;
    // The member with key kN has value N and stands at index N, which the checks below rely on.
    for (int i = 0; i < kKeys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    // A late repeat of k7, after 20000 other keys, must still be matched with the first one, so
    // the size doesn't grow.
    text += ",\"k7\":\"again\"}";
    auto v = parse(text);
    ASSERT_TRUE(v) << v.error().to_string();
    ASSERT_EQ(v->as_object().size(), static_cast<std::size_t>(kKeys));
    for (int i : {0, 1, 7, 8, 9999, kKeys - 1}) {
        const Value* found = v->find("k" + std::to_string(i));
        ASSERT_NE(found, nullptr) << i;
        // k7 now holds a string, so it is left out here and checked on its own below.
        if (i != 7) {
            EXPECT_EQ(found->as_uint(), static_cast<std::uint64_t>(i));
        }
    }
    EXPECT_EQ(v->as_object()[7].value.as_string(), "again");
    EXPECT_EQ(v->find("k20000"), nullptr);

    EXPECT_TRUE(v->erase("k3"));
    EXPECT_EQ(v->find("k3"), nullptr);
    EXPECT_EQ(v->find("k4")->as_uint(), 4u);
    // Erasing closes the gap: k4 moves from index 4 to index 3, and any stored position after k3
    // has to move with it.
    EXPECT_EQ(v->as_object()[3].key, "k4");
    // Renaming a key through mutable access is seen by the next lookup.
    for (auto& m : v->as_object()) {
        // The key changes behind the tree's back through a plain reference, so a lookup can't rely
        // on an index built before as_object handed out mutable access.
        if (m.key == "k10") m.key = "renamed";
    }
    EXPECT_EQ(v->find("k10"), nullptr);
    EXPECT_EQ(v->find("renamed")->as_uint(), 10u);
    v->set("new", Value(true));
    EXPECT_TRUE(v->find("new")->as_bool());
    // Looked up again after set, to show that adding a member doesn't lose the renamed key.
    EXPECT_EQ(v->find("renamed")->as_uint(), 10u);

    // Copies and equality do not depend on the index.
    Value small = Value::object();
    // Members are added in reverse, so k123 sits at index 19876 and can't be found by taking its
    // number as a position.
    for (int i = kKeys - 1; i >= 0; --i) small.set("k" + std::to_string(i), Value(i));
    Value copy = small;
    EXPECT_EQ(copy, small);
    EXPECT_EQ(copy.find("k123")->as_uint(), 123u);
}

TEST(ValueTree, DuplicateKeysRefusedWhenAsked) {
    const std::string text = "{\"a\": 1,\n \"b\": {\"c\": 1, \"c\": 2}}";
    EXPECT_TRUE(parse(text));
    auto refused = parse(text, DuplicateKeys::Refuse);
    ASSERT_FALSE(refused);
    // Column 18 is the closing quote of the second c, found inside the nested object.
    EXPECT_EQ(refused.error().to_string(), "duplicate field `c` at line 2 column 18");
    // Repeats are judged within one object: c may appear once in a and once in b.
    EXPECT_TRUE(parse("{\"a\": {\"c\": 1}, \"b\": {\"c\": 1}}", DuplicateKeys::Refuse));
}

// Strings must be UTF-8: a malformed sequence is refused where it starts, in keys and values,
// on the fast path and after an escape.
TEST(ValueTree, MalformedUtf8InStringsIsRefused) {
    struct Case {
        const char* name;
        std::string json;
        std::string want;  // empty: reads
    };
    // Each error points at the first byte of the bad sequence. In the case cut short by the quote,
    // that is the byte E2 at column 3, not the quote that ends it. An escape counts as the bytes
    // written, so after \n the next byte is column 5.
    const std::vector<Case> cases = {
        {"two, three and four byte characters", "[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"]", ""},
        {"lone continuation byte", "[\"ab\x80\"]", "invalid unicode code point at line 1 column 5"},
        {"overlong slash", "[\"\xC0\xAF\"]", "invalid unicode code point at line 1 column 3"},
        {"encoded surrogate", "[\"\xED\xA0\x80\"]", "invalid unicode code point at line 1 column 3"},
        {"beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]", "invalid unicode code point at line 1 column 3"},
        {"cut short by the quote", "[\"\xE2\x82\"]", "invalid unicode code point at line 1 column 3"},
        {"after an escape", "[\"\\n\xFF\"]", "invalid unicode code point at line 1 column 5"},
        {"in a key", "{\"\xFE\": 1}", "invalid unicode code point at line 1 column 3"},
    };
    for (const auto& c : cases) {
        auto v = parse(c.json);
        if (c.want.empty()) {
            ASSERT_TRUE(v) << c.name << ": " << v.error().to_string();
            // The one case that reads must return its bytes unchanged, so it is compared in full.
            EXPECT_EQ(v->as_array()[0].as_string(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
        } else {
            ASSERT_FALSE(v) << c.name;
            EXPECT_EQ(v.error().to_string(), c.want) << c.name;
        }
    }
}

struct TreeCase {
    const char* json;
    const char* error;  // empty: reads
};

TEST(TreeReader, RecordFormsAndErrorsWithoutPositions) {
    // Elements are read before the length is judged: six elements with a bad second one report the
    // string, not the length. As in the text form, [1, 2] reports length 3, because roll is
    // defaulted and hfov is the first one lacking.
    const TreeCase cases[] = {
        {"{\"yaw\": 1, \"pitch\": 2, \"hfov\": 3}", ""},
        {"[1, 2, 3, 4, 5]", ""},
        {"[1, 2, 3, 4]", ""},
        {"[1, 2]", "invalid length 3, expected struct View with 5 elements"},
        {"[1, 2, 3, 4, 5, 6]", "invalid length 6, expected fewer elements in array"},
        {"[1, \"x\", 3, 4, 5, 6]", "invalid type: string \"x\", expected f64"},
        {"\"x\"", "invalid type: string \"x\", expected struct View"},
        {"{\"yaw\": 1, \"pitch\": 2}", "missing field `hfov`"},
    };
    for (const auto& c : cases) {
        auto tree = parse(c.json);
        ASSERT_TRUE(tree) << c.json;
        auto r = read_tree<test::View>(*tree);
        // to_string adds no position here, since a tree doesn't record where its values stood in
        // the text.
        EXPECT_EQ(r ? std::string() : r.error().to_string(), c.error) << c.json;
    }
}

TEST(TreeReader, EnumerationFromParsedAndBufferedValues) {
    // A tree is read with its own wording: null gives "expected string or map" here, while the
    // text reader says "expected value". {"led": {}} is refused, though the buffered reading below
    // takes that form.
    const TreeCase cases[] = {
        {"\"segmented_led\"", ""},
        {"{\"led\": null}", ""},
        {"{\"led\": {}}", "invalid type: map, expected unit"},
        {"{}", "invalid value: map, expected map with a single key"},
        {"{\"led\": null, \"modern\": null}", "invalid value: map, expected map with a single key"},
        {"3", "invalid type: integer `3`, expected string or map"},
        {"null", "invalid type: null, expected string or map"},
        {"[\"led\"]", "invalid type: sequence, expected string or map"},
        {"\"LED\"", "unknown variant `LED`, expected one of `modern`, `led`, `segmented_led`, `minimal`"},
    };
    for (const auto& c : cases) {
        auto tree = parse(c.json);
        ASSERT_TRUE(tree);
        auto r = read_tree<test::Look>(*tree);
        EXPECT_EQ(r ? std::string() : r.error().message, c.error) << c.json;
    }
    // The buffered "style" member also takes an empty object as the member's value.
    TreeReader t;
    test::Look look{};
    EXPECT_TRUE(Codec<test::Look>::read_buffered(t, *parse("{\"minimal\": {}}"), look));
    EXPECT_EQ(look, test::Look::Minimal);
    // Only an empty object stands in for null; one with a member is refused.
    EXPECT_FALSE(Codec<test::Look>::read_buffered(t, *parse("{\"minimal\": {\"a\": 1}}"), look));
}

TEST(RecordRoundTrip, WriteReadWriteIsByteIdentical) {
    // The values are chosen so that no omit rule applies, and all ten fields take part in the
    // round trip.
    test::Sample s;
    s.id = 42;
    s.name = "tab\tquote\" é";
    s.ftp = 300;
    s.width = 0.1f;
    s.look = test::Look::Minimal;
    s.side = test::Side::Left;
    s.views = {test::View{1.5, -3, 0, 90, 1}, test::View{}};
    s.flag = true;
    s.visible = {{"speed_gauge", true}, {"clock", false}};
    // The last three digits are the milliseconds, which must appear in the text as .250.
    s.when = DateTime(std::chrono::milliseconds(1714557600250));
    auto text = write_document(s);
    ASSERT_TRUE(text);
    auto back = read_document<test::Sample>(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, s);
    // Comparing texts as well as records also catches a change in key order or number format that
    // equal records would hide.
    EXPECT_EQ(*write_document(*back), *text);
    EXPECT_NE(text->find("\"when\": \"2024-05-01T10:00:00.250Z\""), std::string::npos);
    // The same text read as a tree gives the same record.
    auto tree = read_tree<test::Sample>(*parse(*text));
    ASSERT_TRUE(tree) << tree.error().to_string();
    EXPECT_EQ(*tree, s);
}

}  // namespace
}  // namespace corvanta::json
