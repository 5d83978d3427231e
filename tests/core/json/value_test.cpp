#include <gtest/gtest.h>

#include "core/json/sample_records.h"

namespace corvanta::json {
namespace {

TEST(ValueTree, KeepsOrderNumberKindsAndLastDuplicate) {
    auto v = parse("{\"b\": 1, \"a\": 1.0, \"b\": [true, null, \"x\"], \"c\": -2}");
    ASSERT_TRUE(v);
    const auto& obj = v->as_object();
    ASSERT_EQ(obj.size(), 3u);
    EXPECT_EQ(obj[0].key, "b");
    EXPECT_TRUE(obj[0].value.is_array());
    EXPECT_EQ(obj[1].value.kind(), Value::Kind::Float);
    EXPECT_EQ(obj[2].value.kind(), Value::Kind::Int);
    EXPECT_EQ(to_text(*v), "{\n  \"b\": [\n    true,\n    null,\n    \"x\"\n  ],\n  \"a\": 1.0,\n  \"c\": -2\n}");
    EXPECT_NE(Value(std::uint64_t{1}), Value(1.0));
}

TEST(ValueTree, ParseErrorsCarryPositions) {
    auto v = parse("[1,\n 2,]");
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error().to_string(), "trailing comma at line 2 column 4");
}

struct TreeCase {
    const char* json;
    const char* error;  // empty: reads
};

TEST(TreeReader, RecordFormsAndErrorsWithoutPositions) {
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
        EXPECT_EQ(r ? std::string() : r.error().to_string(), c.error) << c.json;
    }
}

TEST(TreeReader, EnumerationFromParsedAndBufferedValues) {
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
    EXPECT_FALSE(Codec<test::Look>::read_buffered(t, *parse("{\"minimal\": {\"a\": 1}}"), look));
}

TEST(RecordRoundTrip, WriteReadWriteIsByteIdentical) {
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
    s.when = DateTime(std::chrono::milliseconds(1714557600250));
    auto text = write_document(s);
    ASSERT_TRUE(text);
    auto back = read_document<test::Sample>(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, s);
    EXPECT_EQ(*write_document(*back), *text);
    EXPECT_NE(text->find("\"when\": \"2024-05-01T10:00:00.250Z\""), std::string::npos);
    // The same text read as a tree gives the same record.
    auto tree = read_tree<test::Sample>(*parse(*text));
    ASSERT_TRUE(tree) << tree.error().to_string();
    EXPECT_EQ(*tree, s);
}

}  // namespace
}  // namespace corvanta::json
