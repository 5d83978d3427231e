// The value-tree form of the writer, the tagged-value reader and the errors of tree reading.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "core/json/sample_records.h"
#include "core/json/tagged.h"

namespace corvanta::json {
namespace {

using test::Sample;
using test::View;

// Runs one Codec<Sample>::write against both kinds of writer and compares the results. look, side
// and flag keep their defaults, so both forms leave these keys out.
TEST(TreeWriter, BuildsTheTreeTheTextWriterDescribes) {
    Sample s;
    s.id = 7;
    s.name = "a\nb";
    s.ftp = 250;
    s.width = 0.1f;
    s.views = {View{1.5, -2.0, 0.0, 90.0, 1.0}};
    s.visible = {{"b", true}, {"a", false}};
    Writer w = Writer::tree();
    Codec<Sample>::write(w, s);
    const Value tree = w.take_tree();
    // Same keys in the same order as the text form.
    Writer text = Writer::compact();
    Codec<Sample>::write(text, s);
    auto parsed = parse(*text.take());
    ASSERT_TRUE(parsed);
    // An ASSERT, because the loop below indexes both objects by the same position.
    ASSERT_EQ(tree.as_object().size(), parsed->as_object().size());
    for (std::size_t i = 0; i < tree.as_object().size(); ++i) EXPECT_EQ(tree.as_object()[i].key, parsed->as_object()[i].key);
    // A 32-bit float is widened, not re-read from its short text; integers keep their kind.
    EXPECT_EQ(tree.find("width")->as_double(), static_cast<double>(0.1f));
    EXPECT_EQ(tree.find("id")->kind(), Value::Kind::UInt);
    EXPECT_EQ(tree.find("views")->as_array()[0].find("pitch")->as_double(), -2.0);
    // The tree reads back to the same record.
    EXPECT_EQ(*read_tree<Sample>(tree), s);
}

TEST(TreeWriter, NonFiniteFloatsAndNegativeIntegers) {
    Writer w = Writer::tree();
    w.begin_array();
    // JSON has no text for NaN or infinity, so both become null.
    w.f64(std::numeric_limits<double>::quiet_NaN());
    w.f32(-std::numeric_limits<float>::infinity());
    w.i64(-3);
    w.i64(3);
    w.end_array();
    const Value v = w.take_tree();
    const auto& a = v.as_array();
    EXPECT_TRUE(a[0].is_null());
    EXPECT_TRUE(a[1].is_null());
    EXPECT_EQ(a[2].kind(), Value::Kind::Int);
    // The sign of the value decides the kind, not the call: i64(3) is stored as UInt, just as the
    // parser stores a plain 3.
    EXPECT_EQ(a[3].kind(), Value::Kind::UInt);
}

// A small tagged enumeration: a unit member and a member with one key.
struct Plain {
    bool operator==(const Plain&) const = default;
};
struct Sized {
    std::uint32_t size = 0;
    bool operator==(const Sized&) const = default;
};
using Shape = std::variant<Plain, Sized>;
const RecordSpec<Plain>& record_spec(const Plain*) {
    // The empty list is spelled out with its type; the spec has no fields, so the array form may
    // hold nothing but the tag.
    static const RecordSpec<Plain> spec{"variant Shape::Plain", std::initializer_list<FieldSpec<Plain>>{}};
    return spec;
}
const RecordSpec<Sized>& record_spec(const Sized*) {
    // reject_unknown is set for Sized but not for Plain, which is why an extra key fails one
    // member and passes in the other.
    static const RecordSpec<Sized> spec{
        "variant Shape::Sized", {field<&Sized::size>("size")}, RecordOptions{.reject_unknown = true}};
    return spec;
}
const TaggedSpec& tagged_spec(const Shape*) {
    // The names follow the order of the variant's alternatives: index 0 is Plain, index 1 is
    // Sized.
    static constexpr std::string_view names[] = {"plain", "sized"};
    static const TaggedSpec spec{"Shape", "type", names};
    return spec;
}

// text must be valid JSON, because the parse result is dereferenced without a check.
std::string tagged_error(std::string_view text) {
    auto v = parse(text);
    TreeReader t;
    Shape s;
    if (TaggedCodec<Shape>::read_tree(t, *v, s)) return "ok";
    return t.take_error().message;
}

TEST(TaggedReader, OwnValueSetting) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The tag may stand anywhere in an object but must come first in an array. Lengths in the
    // errors leave the tag out: ["sized"] has length 0 and ["sized",1,2] has length 2.
    const Case cases[] = {
        {R"({"size":3,"type":"sized"})", "ok"},
        {R"(["sized",3])", "ok"},
        {R"({"type":"plain","anything":[1]})", "ok"},
        {R"(["plain",1])", "invalid length 1, expected 0 elements in sequence"},
        {R"(["sized"])", "invalid length 0, expected struct variant Shape::Sized with 1 element"},
        {R"(["sized",1,2])", "invalid length 2, expected 1 element in sequence"},
        {R"({"type":1,"size":3})", "invalid type: integer `1`, expected variant identifier"},
        {R"({"size":3})", "missing field `type`"},
        {R"([])", "missing field `type`"},
        {R"({"type":"round"})", "unknown variant `round`, expected `plain` or `sized`"},
        {R"({"type":"sized","size":3,"x":1})", "unknown field `x`, expected `size`"},
        {R"("sized")", "invalid type: string \"sized\", expected internally tagged enum Shape"},
    };
    for (const auto& c : cases) EXPECT_EQ(tagged_error(c.text), c.error) << c.text;
    Writer w = Writer::compact();
    TaggedCodec<Shape>::write(w, Shape{Sized{4}});
    EXPECT_EQ(*w.take(), R"({"type":"sized","size":4})");
}

TEST(TaggedReader, BufferedSettingTakesPositions) {
    // The same text is refused in the test above. With the scope in place, the number 1 is taken
    // as a position and selects Sized.
    auto v = parse(R"({"type":1,"size":3})");
    TreeReader t;
    TreeReader::BufferedScope scope(t);
    Shape s;
    ASSERT_TRUE(TaggedCodec<Shape>::read_tree(t, *v, s));
    EXPECT_EQ(s, Shape{Sized{3}});
    auto far = parse(R"({"type":2})");
    EXPECT_FALSE(TaggedCodec<Shape>::read_tree(t, *far, s));
    // Two members give the valid positions 0 and 1, so 2 is the first one refused.
    EXPECT_EQ(t.take_error().message, "invalid value: integer `2`, expected variant index 0 <= i < 2");
}

TEST(TreeReaderErrors, AttemptsDropTheirErrorsAndTheAllowance) {
    TreeReader t;
    const Value v("x");
    std::uint32_t n = 0;
    for (int i = 0; i < 200; ++i) {
        // Each round enters one level and then fails to read a string as a number. Were the level
        // kept after a failure, 200 rounds would add up to 200 levels.
        EXPECT_FALSE(attempt(t, [&] { return t.enter() && Codec<std::uint32_t>::read_tree(t, v, n); }));
    }
    EXPECT_FALSE(t.failed());
    // The allowance was given back after each failed attempt.
    EXPECT_TRUE(t.enter());
    // Outside attempt the error is kept, which shows that the earlier clean state came from
    // attempt and not from the read.
    EXPECT_FALSE(Codec<std::uint32_t>::read_tree(t, v, n));
    EXPECT_EQ(t.error().message, "invalid type: string \"x\", expected u32");
}

}  // namespace
}  // namespace corvanta::json
