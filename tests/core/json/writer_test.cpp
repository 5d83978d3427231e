#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/json/number_format.h"
#include "core/json/sample_records.h"
#include "core/json/writer.h"

namespace corvanta::json {
namespace {

struct F64Case {
    double v;
    const char* text;
};

TEST(NumberFormat, Float64Forms) {
    const F64Case cases[] = {
        {0.1, "0.1"},          {1.0, "1.0"},          {250.0, "250.0"},     {0.0, "0.0"},
        {-0.0, "-0.0"},        {1e16, "1e16"},        {1.5e16, "1.5e16"},   {9999999999999998.0, "9999999999999998.0"},
        {0.00001, "0.00001"},  {1e-6, "1e-6"},        {2.5e-7, "2.5e-7"},   {-1234.5, "-1234.5"},
        {123456789.125, "123456789.125"}, {1e300, "1e300"}, {5e-324, "5e-324"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_f64(c.v), c.text) << c.text;
}

TEST(NumberFormat, Float32UsesShortestSinglePrecisionDigitsAndItsOwnThresholds) {
    struct Case {
        float v;
        const char* text;
    };
    const Case cases[] = {
        {0.1f, "0.1"},   {1.0f, "1.0"},     {280.0f, "280.0"}, {0.35f, "0.35"},
        {1e12f, "1000000000000.0"}, {1e13f, "1e13"}, {1e-6f, "0.000001"}, {1e-7f, "1e-7"},
        {16777216.0f, "16777216.0"}, {std::numeric_limits<float>::quiet_NaN(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_f32(c.v), c.text) << c.text;
}

TEST(Writer, PrettyLayoutWithoutFinalLineFeed) {
    Writer w;
    w.begin_object();
    w.key("a");
    w.u64(1);
    w.key("list");
    w.begin_array();
    w.i64(-5);
    w.begin_object();
    w.end_object();
    w.begin_array();
    w.end_array();
    w.end_array();
    w.key("nested");
    w.begin_object();
    w.key("x");
    w.null();
    w.end_object();
    w.end_object();
    EXPECT_EQ(*w.take(),
              "{\n"
              "  \"a\": 1,\n"
              "  \"list\": [\n"
              "    -5,\n"
              "    {},\n"
              "    []\n"
              "  ],\n"
              "  \"nested\": {\n"
              "    \"x\": null\n"
              "  }\n"
              "}");
}

TEST(Writer, EmptyRecordIsTwoBraces) {
    Writer w;
    w.begin_object();
    w.end_object();
    EXPECT_EQ(*w.take(), "{}");
}

TEST(Writer, EscapesOnlyWhatJsonRequires) {
    Writer w;
    w.string("q\"b\\t\tc\x01 e\xC3\xA9 / \x7f \b\f\n\r");
    EXPECT_EQ(*w.take(), "\"q\\\"b\\\\t\\tc\\u0001 e\xC3\xA9 / \x7f \\b\\f\\n\\r\"");
}

TEST(Writer, InvalidUtf8PathFailsTheWholeDocument) {
    Writer w;
    w.begin_object();
    w.key("path");
    w.path(std::filesystem::path("/home/a/clip\xff.mp4"));
    w.end_object();
    auto r = w.take();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "path contains invalid UTF-8 characters");
}

// A value written apart at its depth and kept as a piece gives the text of writing it in place;
// take() and the joined pieces agree.
TEST(Writer, PiecesWrittenApartJoinToTheInPlaceText) {
    auto inner = [](Writer& w) {
        w.begin_object();
        w.key("a");
        w.begin_array();
        w.i64(1);
        w.end_array();
        w.end_object();
    };
    auto document = [&](bool pieces) {
        Writer w;
        w.begin_object();
        w.key("list");
        w.begin_array();
        for (int i = 0; i < 2; ++i) {
            if (!pieces) {
                inner(w);
                continue;
            }
            Writer part(2);
            inner(part);
            w.raw_piece(*part.take());
        }
        w.end_array();
        w.key("after");
        w.boolean(true);
        w.end_object();
        return w;
    };
    Writer in_place = document(false);
    const std::string expected = *in_place.take();
    Writer joined = document(true);
    EXPECT_EQ(*joined.take(), expected);
    Writer apart = document(true);
    const auto pieces = *apart.take_pieces();
    EXPECT_EQ(pieces.size(), 5u);
    std::string text;
    for (const auto& p : pieces) text += p;
    EXPECT_EQ(text, expected);
}

TEST(Utf8, ValidityAroundTheAsciiFastPath) {
    const std::string ascii(21, 'a');
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {ascii, true},
        {ascii + "\xC3\xA9" + ascii, true},
        {"\xC3\xA9" + ascii, true},
        {ascii.substr(0, 7) + "\xE2\x82\xAC" + ascii, true},
        {ascii + "\xC3", false},
        {ascii.substr(0, 8) + "\xFF" + ascii, false},
        {ascii.substr(0, 15) + "\xED\xA0\x80", false},  // a surrogate
        {ascii + "\xC0\xAF", false},                    // overlong
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text.size();
}

TEST(RecordWriter, WrittenRulesDecideWhichMembersAppear) {
    test::Sample s;
    s.id = 7;
    s.name = "x";
    auto text = write_document(s);
    ASSERT_TRUE(text);
    // look at its default, no side, no views, flag false: all left out; optionals written as null.
    EXPECT_EQ(*text,
              "{\n"
              "  \"id\": 7,\n"
              "  \"name\": \"x\",\n"
              "  \"ftp\": null,\n"
              "  \"width\": 280.0,\n"
              "  \"visible\": {},\n"
              "  \"when\": null\n"
              "}");

    s.look = test::Look::Led;
    s.side = test::Side::Right;
    s.flag = true;
    s.views.push_back(test::View{1, 2, 0, 90, 0});
    s.visible["b"] = true;
    s.visible["a"] = false;
    auto full = write_document(s);
    ASSERT_TRUE(full);
    EXPECT_NE(full->find("\"look\": \"led\""), std::string::npos);
    EXPECT_NE(full->find("\"side\": \"right\""), std::string::npos);
    EXPECT_NE(full->find("\"flag\": true"), std::string::npos);
    // Maps are written in key order so that two saves give the same bytes.
    EXPECT_LT(full->find("\"a\": false"), full->find("\"b\": true"));
}

}  // namespace
}  // namespace corvanta::json
