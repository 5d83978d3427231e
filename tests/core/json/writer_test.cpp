#include "core/json/writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>

#include "core/json/number_format.h"
#include "core/json/record.h"
#include "core/json/sample_records.h"
#include "core/json/value.h"

namespace corvanta::json {
namespace {

struct F64Case {
    double v;
    const char* text;
};

TEST(NumberFormat, Float64Forms) {
    const F64Case cases[] = {
        {0.1, "0.1"},
        {1.0, "1.0"},
        {250.0, "250.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1e16, "1e16"},
        {1.5e16, "1.5e16"},
        {9999999999999998.0, "9999999999999998.0"},
        {0.00001, "0.00001"},
        {1e-6, "1e-6"},
        {2.5e-7, "2.5e-7"},
        {-1234.5, "-1234.5"},
        {123456789.125, "123456789.125"},
        {1e300, "1e300"},
        {5e-324, "5e-324"},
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
        {0.1f, "0.1"},
        {1.0f, "1.0"},
        {280.0f, "280.0"},
        {0.35f, "0.35"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e13"},
        {1e-6f, "0.000001"},
        {1e-7f, "1e-7"},
        {16777216.0f, "16777216.0"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_f32(c.v), c.text) << c.text;
}

// The shortest text of a value in plain notation, as the general search gives it.
template <typename F>
std::string shortest_plain(F v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string text(buf, r.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

// Values of a few decimals take a quicker way; it must give the digits of the full search for
// every thousandth below 1000 and for the values just beside them.
TEST(NumberFormat, FewDecimalValuesMatchTheShortestDigits) {
    for (int i = 1; i < 1000000; i += 3) {
        const double d = i / 1000.0;
        for (double v : {d, -d, std::nextafter(d, 0.0), std::nextafter(d, 2000.0)}) {
            ASSERT_EQ(format_f64(v), shortest_plain(v)) << i;
        }
        const float f = static_cast<float>(d);
        for (float v : {f, -f, std::nextafter(f, 0.0f), std::nextafter(f, 2000.0f)}) {
            ASSERT_EQ(format_f32(v), shortest_plain(v)) << i;
        }
    }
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

std::string reference_escape(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += c == '\t' ? "\\t" : c == '\r' ? "\\r" : c == '\b' ? "\\b" : c == '\f' ? "\\f" : buf;
        } else
            out += ch;
    }
    return out + "\"";
}

// Escapes found at every place of the eight-byte steps and around the 4096-byte chunks of a long
// text, and keys written both ways.
TEST(Writer, EscapesAtEveryPlaceOfALongText) {
    for (std::size_t at : {0, 1, 7, 8, 9, 15, 16, 4095, 4096, 4097, 9999}) {
        for (char special : {'"', '\\', '\n', '\x1f', 'x'}) {
            std::string s(10000, 'a');
            s[at] = special;
            s[s.size() - 1 - at % 5] = '\t';
            Writer w;
            w.string(s);
            ASSERT_EQ(*w.take(), reference_escape(s)) << at << " " << int(special);
        }
    }
    Writer w = Writer::compact();
    w.begin_object();
    w.plain_key("plain");
    w.i64(1);
    w.key("quote\"d");
    w.i64(2);
    w.end_object();
    EXPECT_EQ(*w.take(), "{\"plain\":1,\"quote\\\"d\":2}");
    EXPECT_TRUE(Writer::is_plain_key("start_seconds"));
    EXPECT_FALSE(Writer::is_plain_key("a\"b"));
}

// A document of several mebibytes is kept in pieces; whichever way it is taken, it is the same
// text, and lines deeper than the usual indentation still get two spaces per level.
TEST(Writer, LargeAndDeepDocumentsKeepTheirText) {
    constexpr int kDeep = 170;
    auto document = [](Writer& w) {
        w.begin_array();
        for (int i = 0; i < 200000; ++i) {
            w.begin_object();
            w.plain_key("name");
            w.string("item " + std::to_string(i));
            w.plain_key("value");
            w.f64(i * 0.25);
            w.end_object();
        }
        w.end_array();
    };
    Writer whole;
    document(whole);
    const std::string text = *whole.take();
    Writer apart;
    document(apart);
    const auto pieces = *apart.take_pieces();
    EXPECT_GT(pieces.size(), 1u);
    std::string joined;
    for (const auto& p : pieces) joined += p;
    EXPECT_EQ(joined, text);

    const auto tree = parse(text);
    ASSERT_TRUE(tree);
    const auto& items = tree->as_array();
    ASSERT_EQ(items.size(), 200000u);
    EXPECT_EQ(items[123456].find("name")->as_string(), "item 123456");
    EXPECT_EQ(items[123457].find("value")->as_double(), 123457 * 0.25);

    // Deeper than any reader takes, but the writer must still lay it out.
    Writer deep;
    for (int d = 0; d < kDeep; ++d) deep.begin_array();
    deep.u64(7);
    for (int d = 0; d < kDeep; ++d) deep.end_array();
    const std::string deep_text = *deep.take();
    std::string expected;
    for (int d = 0; d < kDeep; ++d) expected += (d ? "\n" + std::string(2 * d, ' ') : "") + "[";
    expected += "\n" + std::string(2 * kDeep, ' ') + "7";
    for (int d = kDeep - 1; d >= 0; --d) expected += "\n" + std::string(2 * d, ' ') + "]";
    EXPECT_EQ(deep_text, expected);
}

// Bytes that are not UTF-8 are written as \udc80-\udcff and read back as the same bytes; the
// document itself stays UTF-8, and well-formed sequences (also across the 4096-byte chunks)
// are copied as they are.
TEST(Writer, BytesThatAreNotUtf8ComeBackFromTheirEscape) {
    std::string across_chunk(4095, 'a');
    across_chunk += "\xE2\x82\xAC";  // a euro sign split by the chunk boundary
    std::string bad_at_chunk(4095, 'a');
    bad_at_chunk +=
        "\xE2\x82"
        "b";
    struct Case {
        std::string text;
        std::string_view written;  // "" when only the round trip is checked
    };
    const Case cases[] = {
        {"caf\xe9.mp4", "\"caf\\udce9.mp4\""},
        {"\xff\xfe", "\"\\udcff\\udcfe\""},
        {"e\xC3\xA9\xC3", "\"e\xC3\xA9\\udcc3\""},      // a sequence cut at the end
        {"\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},  // an encoded surrogate
        {"\xC0\x80", "\"\\udcc0\\udc80\""},             // an overlong form
        {"\x80 quote\" \xF4\x90\x80\x80", ""},
        {"01234567\xe9"
         "89abcdef\xe9",
         ""},  // inside the eight-byte steps
        {across_chunk, ""},
        {bad_at_chunk, ""},
    };
    for (const auto& c : cases) {
        Writer w;
        w.string(c.text);
        auto text = w.take();
        ASSERT_TRUE(text);
        EXPECT_TRUE(is_valid_utf8(*text)) << *text;
        if (!c.written.empty()) {
            EXPECT_EQ(*text, c.written);
        }
        auto back = read_document<std::string>(*text);
        ASSERT_TRUE(back) << back.error().to_string();
        EXPECT_EQ(*back, c.text) << *text;
        auto tree = parse(*text);
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->as_string(), c.text);
    }
    Writer across;
    across.string(across_chunk);
    EXPECT_EQ(*across.take(), "\"" + across_chunk + "\"");

    Writer paths;
    paths.begin_object();
    paths.key("path");
    paths.path(std::filesystem::path("/home/a/clip\xff.mp4"));
    paths.key("k\xe9y");
    paths.i64(1);
    paths.end_object();
    auto doc = paths.take();
    ASSERT_TRUE(doc);
    EXPECT_EQ(*doc, "{\n  \"path\": \"/home/a/clip\\udcff.mp4\",\n  \"k\\udce9y\": 1\n}");
    EXPECT_FALSE(Writer::is_plain_key("k\xe9y"));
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

// Elements written later in a writer of their own give the text of writing them in place, in
// the pretty and the compact form, whether the array held members before them or not, however the
// document is taken; a tree writer writes them at once.
TEST(Writer, DeferredElementsGiveTheInPlaceText) {
    auto element = [](Writer& w, int i) {
        w.begin_object();
        w.key("i");
        w.i64(i);
        w.key("list");
        w.begin_array();
        w.string("x\t" + std::to_string(i));
        w.end_array();
        w.end_object();
    };
    auto document = [&](Writer w, bool defer) {
        w.keep_deferred(defer);
        w.begin_object();
        w.key("before");
        w.begin_array();
        w.end_array();
        w.key("items");
        w.begin_array();
        for (int run = 0; run < 3; ++run) {
            w.deferred_elements([=](Writer& part) {
                for (int i = 0; i <= run; ++i) element(part, 10 * run + i);
            });
            if (run == 1) element(w, 99);  // in place between two runs
        }
        w.end_array();
        w.key("after");
        w.boolean(true);
        w.end_object();
        return w;
    };
    for (const bool compact : {false, true}) {
        auto fresh = [&] { return compact ? Writer::compact() : Writer(); };
        const std::string expected = *document(fresh(), false).take();
        EXPECT_EQ(*document(fresh(), true).take(), expected);
        std::string joined;
        const auto pieces = *document(fresh(), true).take_pieces();
        for (const auto& p : pieces) joined += p;
        EXPECT_EQ(joined, expected);
        auto parts = *document(fresh(), true).take_parts();
        std::size_t made = 0;
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
            if (it->make) it->text = *it->make(), ++made;
        }
        EXPECT_EQ(made, 3u);
        joined.clear();
        for (const auto& p : parts) joined += p.text;
        EXPECT_EQ(joined, expected);
        EXPECT_EQ(document(Writer::tree(), true).take_tree(), *parse(expected));
    }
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
