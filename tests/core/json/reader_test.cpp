/*
 * Pins down how the text reader turns JSON into records, numbers, strings and enumerations, and
 * the exact words and positions of its errors. Most tests pass a literal to read_document and
 * compare the value or the error, with error_of_sample as the short way for Sample. Two randomized
 * tests compare numbers with std::from_chars, which serves as the reference for rounding. The
 * expected texts depend on the field order, defaults and aliases set in the Sample and View specs,
 * so a change there moves expectations here.
 */
#include <bit>
#include <charconv>
#include <gtest/gtest.h>
#include <string>

#include "core/json/number_format.h"
#include "core/json/sample_records.h"
#include "core/json/value.h"

namespace corvanta::json {
namespace {

using test::Sample;
using test::View;

// Reduces a read to one string, so a document that unexpectedly reads shows up as "ok" against the
// expected error. to_string includes the position, unlike error().message, which other tests
// compare.
std::string error_of_sample(std::string_view text) {
    auto r = read_document<Sample>(text);
    return r ? std::string("ok") : r.error().to_string();
}

// Both members are C strings, so a document with an embedded zero byte can't be listed this way.
struct ErrorCase {
    const char* text;
    const char* error;
};

TEST(RecordReader, ErrorTextsAndPositions) {
    const ErrorCase cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   \n", "EOF while parsing a value at line 2 column 0"},
        {"{}", "missing field `id` at line 1 column 2"},
        {"{\"id\": 1}", "missing field `name` at line 1 column 9"},
        {"{\"id\": 1, \"name\": \"a\"} x", "trailing characters at line 1 column 24"},
        {"{\"id\": 1, \"name\": \"a\"}{}", "trailing characters at line 1 column 23"},
        {"{\"id\": 1, \"id\": 1, \"name\": \"a\"}", "duplicate field `id` at line 1 column 14"},
        {"{\"id\": \"7\"}", "invalid type: string \"7\", expected u32 at line 1 column 10"},
        {"{\"id\": 4294967296}", "invalid value: integer `4294967296`, expected u32 at line 1 column 17"},
        {"{\"id\": -1}", "invalid value: integer `-1`, expected u32 at line 1 column 9"},
        {"{\"id\": 1.0}", "invalid type: floating point `1.0`, expected u32 at line 1 column 10"},
        {"{\"id\": 18446744073709551616}",
         "invalid type: floating point `1.8446744073709552e19`, expected u32 at line 1 column 27"},
        {"{\"id\": 1, \"name\": \"a\", \"ftp\": 65536}", "invalid value: integer `65536`, expected u16 at line 1 column 35"},
        {"{\"id\": 1, \"name\": \"a\", \"width\": null}", "invalid type: null, expected f32 at line 1 column 36"},
        {"{\"id\": 1, \"name\": \"a\", \"width\": true}", "invalid type: boolean `true`, expected f32 at line 1 column 36"},
        {"{\"id\": 1, \"name\": \"a\", \"views\": {}}", "invalid type: map, expected a sequence at line 1 column 33"},
        {"{\"id\": 1, \"name\": \"a\", \"look\": \"Modern\"}",
         "unknown variant `Modern`, expected one of `modern`, `led`, `segmented_led`, `minimal` at line 1 column 39"},
        {"{\"id\": 1, \"name\": \"a\", \"side\": \"up\"}",
         "unknown variant `up`, expected `left` or `right` at line 1 column 35"},
        {"{\"id\": 1, \"name\": \"a\", \"look\": null}", "expected value at line 1 column 32"},
        {"{\"id\": 1, \"name\": \"a\", \"look\": {\"led\": 1}}", "invalid type: integer `1`, expected unit at line 1 column 40"},
        {"{\"id\": 1, \"name\": \"a\", \"look\": {}}", "expected value at line 1 column 33"},
        {"{\"id\": 1, \"name\": \"a\", \"look\": {\"led\": null, \"minimal\": null}}", "expected value at line 1 column 44"},
        {"{\"id\": 1, \"name\": \"a\", \"look\": {\"led\": nul}}", "expected ident at line 1 column 43"},
        {"{\"id\": 1, \"name\": \"a\", \"when\": \"2024-05-01\"}", "premature end of input at line 1 column 43"},
        {"{\"id\": 1, \"name\": \"a\", \"when\": 5}",
         "invalid type: integer `5`, expected an RFC 3339 formatted date and time string at line 1 column 32"},
        {"[1]", "invalid length 1, expected struct Sample with 10 elements at line 1 column 3"},
        {"[1, \"a\", null, 1, \"led\", null, [], false, {}, null, 0]", "trailing characters at line 1 column 53"},
        {"[1, \"a\", null, 1, \"led\", null, [], false, {}, null,]", "trailing comma at line 1 column 52"},
        {"\"x\"", "invalid type: string \"x\", expected struct Sample at line 1 column 3"},
        {"{\"id\" 1}", "expected `:` at line 1 column 7"},
        {"{\"id\": 1 \"name\": 1}", "expected `,` or `}` at line 1 column 10"},
        {"{\"id\": 1,}", "trailing comma at line 1 column 10"},
        {"{id: 1}", "key must be a string at line 1 column 2"},
        {"{\"id\": 1, \"zz\": [1 2]}", "expected `,` or `]` at line 1 column 20"},
        {"{\"id\": 1, \"zz\": [1, tru]}", "expected ident at line 1 column 24"},
        {"{\"id\": 1, \"zz\": \"abc", "EOF while parsing a string at line 1 column 20"},
        {"{\"id\": 1, \"zz\": \"a\x01\"}",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 19"},
        {"{\"id\": 1, \"zz\": \"\\x\"}", "invalid escape at line 1 column 19"},
        {"{\"id\": 1, \"zz\": \"\\ud800\"}", "lone leading surrogate in hex escape at line 1 column 23"},
        // Only \udc80-\udcff stand for bytes; other lone trailing surrogates stay refused.
        {"{\"id\": 1, \"zz\": \"\\udc7f\"}", "invalid unicode code point at line 1 column 23"},
        {"{\"id\": 1, \"zz\": \"\\ude00\"}", "invalid unicode code point at line 1 column 23"},
        // A byte order mark is skipped, and the columns still count it.
        {"\xEF\xBB\xBF{\"id\": x}", "expected value at line 1 column 11"},
        {"{\"id\": 1, \"zz\": 1e400}", "number out of range at line 1 column 21"},
        {"{\"id\": 1, \"zz\": 01}", "invalid number at line 1 column 18"},
        {"{\"id\": 1, \"zz\": -a}", "invalid number at line 1 column 18"},
        {"{\"id\": 1,\n \"name\": 2}", "invalid type: integer `2`, expected a string at line 2 column 10"},
        {"{\"id\": 1, \"zz\": [", "EOF while parsing a list at line 1 column 17"},
        {"{\"id\": 1, \"zz\": {\"a\": 1", "EOF while parsing an object at line 1 column 23"},
    };
    // The full text is compared, so a shift of one column fails a case even when the wording still
    // matches.
    for (const auto& c : cases) EXPECT_EQ(error_of_sample(c.text), c.error) << c.text;
}

TEST(RecordReader, ObjectFormFillsDefaultsAndSkipsUnknownKeys) {
    auto r = read_document<Sample>(
        "{\"unknown\": {\"deep\": [1, {\"x\": null}]}, \"\\u0069d\": 3, \"unknown\": 1, \"name\": \"n\","
        " \"ID\": \"skipped\", \"look\": {\"segmented_led\" : null }, \"shown\": {\"k\": true, \"k\": false},"
        " \"when\": \"2024-05-01T10:00:00+02:00\"}");
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->id, 3u);
    EXPECT_EQ(r->name, "n");
    EXPECT_FALSE(r->ftp);
    // width is absent from the document, so it ends with the 280 that Sample's member initializer
    // gives.
    EXPECT_EQ(r->width, 280.0f);
    EXPECT_EQ(r->look, test::Look::Led);
    EXPECT_EQ(r->visible.at("k"), false);  // a map keeps the later value of a repeated key
    // The offset is folded into UTC: 10:00 at +02:00 is 08:00Z, and the original offset is not
    // written back.
    EXPECT_EQ(format_rfc3339(*r->when), "2024-05-01T08:00:00Z");
}

TEST(RecordReader, AliasCountsAsTheSameField) {
    // The second key is shown, yet the error names visible, the field's main name. Column 45 is
    // the closing quote of shown, so the repeat is caught before its value is read.
    EXPECT_EQ(error_of_sample("{\"id\": 1, \"name\": \"a\", \"visible\": {}, \"shown\": {}}"),
              "duplicate field `visible` at line 1 column 45");
}

TEST(RecordReader, ArrayFormTakesDefaultsOnlyForDefaultedTail) {
    // ftp is optional: absent in the object form, but its element is required in the array form.
    EXPECT_EQ(error_of_sample("[1, \"a\"]"), "invalid length 2, expected struct Sample with 10 elements at line 1 column 8");
    // The four elements fill id, name, ftp and width by position. The six fields after them are
    // all defaulted in the spec, so the array may stop here.
    auto r = read_document<Sample>("[1, \"a\", 250, 10]");
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->ftp, 250);
    EXPECT_EQ(r->width, 10.0f);

    // View: roll defaulted, hfov required.
    auto v = read_document<View>("[1, 2]");
    ASSERT_FALSE(v);
    // The reported length is the index of the first absent element that is required, not the
    // number supplied. Two elements are given, roll at index 2 takes its default, and hfov at
    // index 3 stops the read, hence 3.
    EXPECT_EQ(v.error().to_string(), "invalid length 3, expected struct View with 5 elements at line 1 column 6");
    auto v4 = read_document<View>("[1, 2, 3, 4]");
    ASSERT_TRUE(v4);
    // Only lens at index 4 is absent; it is defaulted and stays 0.
    EXPECT_EQ(*v4, (View{1, 2, 3, 4, 0}));
}

TEST(RecordReader, NestingAllowanceCountsReadValuesOnly) {
    // Builds n opening brackets followed by n closing ones: nested(2) is [[]].
    auto nested = [](int n) {
        return std::string(static_cast<std::size_t>(n), '[') + std::string(static_cast<std::size_t>(n), ']');
    };
    // These two reads fix the limit on both sides: 127 levels read, and the 128th opening bracket
    // is refused where it stands, at column 128.
    EXPECT_TRUE(read_document<Value>(nested(127)));
    auto deep = read_document<Value>(nested(128));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().to_string(), "recursion limit exceeded at line 1 column 128");

    // A skipped value under an unknown key may be nested any depth, without recursion.
    for (int depth : {200, 100000}) {
        // name comes after the skipped value, so the read succeeds only if skipping stops exactly
        // at the end of the nested arrays.
        std::string text = "{\"id\": 1, \"skip\": " + nested(depth) + ", \"name\": \"a\"}";
        auto r = read_document<Sample>(text);
        // The streamed r.error() is evaluated only when the expectation fails, so a successful
        // result is never asked for its error.
        EXPECT_TRUE(r) << depth << ": " << r.error().to_string();
    }
    // A malformed skipped value still fails the document.
    EXPECT_EQ(error_of_sample("{\"id\": 1, \"skip\": [[1,]], \"name\": \"a\"}"), "trailing comma at line 1 column 23");
}

TEST(RecordReader, NumbersReadByKind) {
    // Integer literals are accepted for double fields. 1E-400 is too small for a double and reads
    // as 0, whereas a number too large, such as 1e400 in the error table, is an error.
    auto v = read_document<View>("{\"yaw\": 5, \"pitch\": -3, \"hfov\": 1e2, \"lens\": 1E-400}");
    ASSERT_TRUE(v) << v.error().to_string();
    EXPECT_EQ(v->yaw, 5.0);
    EXPECT_EQ(v->pitch, -3.0);
    EXPECT_EQ(v->hfov, 100.0);
    EXPECT_EQ(v->lens, 0.0);

    struct Wide {
        std::int8_t offset = 0;
        std::uint64_t id = 0;
        float f = 0;
    };
    (void)sizeof(Wide);
    // -128 is the lowest std::int8_t, so the check for range must treat the negative side
    // separately from 127.
    auto i8 = read_document<std::int8_t>("-128");
    ASSERT_TRUE(i8);
    EXPECT_EQ(*i8, -128);
    auto bad = read_document<std::int8_t>("200");
    ASSERT_FALSE(bad);
    // The type in the message is the target's, i8, and the value is still shown as the integer
    // that was read.
    EXPECT_EQ(bad.error().message, "invalid value: integer `200`, expected i8");
    // The two extremes of the 64-bit types must survive exactly; a detour through double would
    // lose their low digits.
    EXPECT_EQ(*read_document<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(*read_document<std::int64_t>("-9223372036854775808"), INT64_MIN);
    // Out-of-range for a float32 becomes infinity, never undefined behaviour.
    EXPECT_TRUE(std::isinf(*read_document<float>("1e300")));
}

// Numbers of every length (the eight-digit steps, the exact path, the full conversion, integers
// past 64 bits) read as the full conversion gives them, and integers as their value.
TEST(RecordReader, NumbersOfEveryLengthReadAsTheFullConversion) {
    // The seed is fixed, so a failing text can be met again by running the test again. The
    // multiplication wraps modulo 2^64, which is well defined for unsigned types.
    std::uint64_t seed = 12345;
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, so the upper 31 are used;
        // the small remainders taken below would otherwise follow a pattern.
        return seed >> 33;
    };
    auto digits = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + next() % 10);
        return s;
    };
    for (int k = 0; k < 20000; ++k) {
        std::string text = next() % 4 == 0 ? "-" : "";
        // whole is a count of digits from 0 to 23, not a value, so the integers run past the 20
        // digits of UINT64_MAX.
        const std::size_t whole = next() % 24;
        // The first digit is drawn from 1 to 9, because JSON allows no leading zero; a count of 0
        // stands for the single digit 0.
        const std::string w = whole == 0 ? "0" : std::to_string(1 + next() % 9) + digits(whole - 1);
        text += w;
        const bool fraction = next() % 3 != 0;
        if (fraction) text += "." + digits(1 + next() % 26);
        const bool exponent = next() % 4 == 0;
        // Exponents run from -39 to 39. With at most 23 whole digits the result stays far inside
        // the range of a double, so from_chars finds no overflow.
        if (exponent) text += (next() % 2 ? "e-" : "E+") + std::to_string(next() % 40);
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        auto as_double = read_document<double>(text);
        ASSERT_TRUE(as_double) << text << ": " << as_double.error().to_string();
        EXPECT_EQ(*as_double, expected) << text;
        // Only plain unsigned integers are also read as std::uint64_t. A 20-digit text may fit or
        // not, so both branches below are reached from here.
        if (!fraction && !exponent && text[0] != '-' && whole <= 20) {
            std::uint64_t u = 0;
            const auto r = std::from_chars(text.data(), text.data() + text.size(), u);
            auto as_u64 = read_document<std::uint64_t>(text);
            // from_chars reports a value past 64 bits through ec, and that decides whether the
            // reader is expected to accept the text.
            if (r.ec == std::errc()) {
                ASSERT_TRUE(as_u64) << text;
                EXPECT_EQ(*as_u64, u) << text;
            } else {
                // Past 64 bits the number is a float.
                EXPECT_FALSE(as_u64) << text;
            }
        }
    }
    // This is UINT64_MAX plus one, the first integer that no longer keeps its integer kind.
    EXPECT_EQ(read_document<std::uint64_t>("18446744073709551616").error().message,
              "invalid type: floating point `1.8446744073709552e19`, expected u64");
    EXPECT_EQ(*read_document<double>("123456789012345678901234567890"), 1.2345678901234568e29);
    // Sixteen fraction digits make exactly two steps of eight, with none left over.
    EXPECT_EQ(*read_document<double>("0.1234567812345678"), 0.1234567812345678);
}

// The digits a save writes for doubles of every magnitude a ride holds read back to the very
// value, and digit strings at or beside the halfway point between two doubles round as the full
// conversion rounds them (ties to even), through the product and the quotient forms.
TEST(RecordReader, LongDigitStringsRoundAsTheFullConversion) {
    std::uint64_t seed = 777;
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // All 64 bits are returned here, unlike the test above, because the shifts below need the
        // full width.
        return seed;
    };
    // Compares bit patterns instead of values, so 0.0 and -0.0 would count as different. A failing
    // ASSERT_TRUE returns from this lambda only, and the loops go on with the next text.
    auto check = [](const std::string& text) {
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        auto got = read_document<double>(text);
        ASSERT_TRUE(got) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(expected)) << text;
    };
    for (int k = 0; k < 20000; ++k) {
        // A double between about 1e-6 and 1e16 with a random mantissa, in the writer's form.
        const std::uint64_t exponent = 1003 + next() % 50;
        // The shift leaves 52 random bits for the mantissa, so the exponent above them is
        // untouched and the sign bit stays 0. Exponent fields 1003 to 1052, less the bias of 1023,
        // give values from 2^-20 to just under 2^30.
        const double v = std::bit_cast<double>((exponent << 52) | (next() >> 12));
        std::string written;
        ASSERT_TRUE(append_f64(written, k % 2 ? -v : v));
        check(written);
        // check only shows agreement with from_chars; this shows that the written digits lead back
        // to the very double they came from.
        EXPECT_EQ(*read_document<double>(written), k % 2 ? -v : v) << written;
    }
    for (int k = 0; k < 5000; ++k) {
        // Whole numbers past 2^53 are halfway between two doubles when odd at the last kept bit.
        const std::uint64_t n = (std::uint64_t{1} << 53) + (next() >> (11 + next() % 10));
        // n | 1 makes sure an odd number, and so a tie, is tried even when n is even.
        for (const std::uint64_t m : {n, n | 1, n + 1}) {
            const std::string d = std::to_string(m);
            check(d + ".0");
            check(d + "e0");
            // This form and the next move the point but keep the value: 9007199254740993 becomes
            // 9007199254.740993e6 and then 0.9007199254740993e16.
            check(d.substr(0, 10) + "." + d.substr(10) + "e" + std::to_string(d.size() - 10));
            check("0." + d + "e" + std::to_string(d.size()));
            // A negative exponent divides by a power of ten up to 10^22, the largest one a double
            // holds exactly.
            check(d + "e-" + std::to_string(1 + next() % 22));
            check(d.substr(0, d.size() - 3) + "e3");
        }
    }
}

TEST(RecordReader, ByteOrderMarkBeforeTheDocumentIsSkipped) {
    auto s = read_document<std::string>("\xEF\xBB\xBF\"x\"");
    ASSERT_TRUE(s) << s.error().to_string();
    EXPECT_EQ(*s, "x");
    // Whitespace may follow the mark, and the tree parser skips the mark as the typed reader does.
    auto tree = parse("\xEF\xBB\xBF {\"a\": 1}");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->is_object());
    // Only at the start: a second mark is not whitespace.
    EXPECT_FALSE(read_document<std::string>("\xEF\xBB\xBF\xEF\xBB\xBF\"x\""));
}

TEST(RecordReader, StringEscapesDecode) {
    auto s = read_document<std::string>(R"("a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00")");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, "a\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(EnumReader, StringOnlyFormAndHiddenAliases) {
    // liquid is an alias for index 0, so it reads as Modern.
    EXPECT_EQ(*read_document<test::Gauge>("\"liquid\""), test::Gauge::Modern);
    auto obj = read_document<test::Gauge>("{\"modern\": null}");
    ASSERT_FALSE(obj);
    EXPECT_EQ(obj.error().message, "invalid type: map, expected a string");
    auto unknown = read_document<test::Gauge>("\"arcade\"");
    ASSERT_FALSE(unknown);
    // The message leaves liquid out, while errors for Look do list segmented_led; the false at the
    // end of Gauge's table marks the difference.
    EXPECT_EQ(unknown.error().message, "unknown variant `arcade`, expected `modern` or `ring`");
    // Aliases are read but never written.
    EXPECT_EQ(*write_document(*read_document<test::Look>("\"segmented_led\"")), "\"led\"");
}

}  // namespace
}  // namespace corvanta::json
