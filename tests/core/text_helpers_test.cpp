/*
 * Pins text formatting, UTF-8 repair, case mapping and trimming with literal bytes. Invalid input
 * is part of the contract: the counting, taking, lossy and full case helpers treat a bad byte as
 * one replacement character, while ASCII lowering and trimming pass it through unchanged.
 */
#include "core/text_helpers.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

// Only exact ties go to the even digit: 0.5 gives 0 and 2.5 gives 2. The double nearest 1.175 is
// slightly above it, so it rounds up to 1.18. A negative value rounded to zero keeps its sign, and
// negative decimals act as 0.
TEST(Fixed, RoundsCorrectlyWithTiesToEven) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {36.0, 0, "36"},  {23.46, 1, "23.5"},    {0.5, 0, "0"},      {2.5, 0, "2"},      {-1.26, 1, "-1.3"},
        {0.06, 1, "0.1"}, {0.0294, 4, "0.0294"}, {1.175, 2, "1.18"}, {-0.04, 1, "-0.0"}, {10.0, -3, "10"},
    };
    for (const Case& c : cases) EXPECT_EQ(fixed(c.value, c.decimals), c.expected) << c.value;
}

TEST(Utf8, CountsScalarsAndReplacesBadBytes) {
    EXPECT_EQ(utf8_scalar_count(""), 0u);
    EXPECT_EQ(utf8_scalar_count("km/h"), 4u);
    EXPECT_EQ(utf8_scalar_count("\xE2\x86\x91"
                                "10"),
              3u);  // ↑10
    // The literal is split because a hex escape takes every hex digit that follows, so "\xFEb"
    // would be read as one escape.
    EXPECT_EQ(utf8_scalar_count("a\xFF\xFE"
                                "b"),
              4u);
    EXPECT_EQ(utf8_scalar_count("\xC3"), 1u);  // truncated sequence
    // The limit counts scalars, so two of them are three bytes here; a limit beyond the end, as in
    // the next check, takes the whole text.
    EXPECT_EQ(utf8_take("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
    EXPECT_EQ(utf8_take("a\xFF"
                        "b",
                        5),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(Utf8, LossyCopyAndEncoding) {
    // Overlong, surrogate, past U+10FFFF and truncated forms each lose their first byte only.
    EXPECT_EQ(utf8_lossy("\xC3\xA9\xF0\x9F\x9A\xB4"), "\xC3\xA9\xF0\x9F\x9A\xB4");
    EXPECT_EQ(utf8_lossy("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(utf8_lossy("\xED\xA0\x80"
                         "a"),
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
              "a");
    EXPECT_EQ(utf8_lossy("\xF4\x90\x80\x80").substr(0, 3), "\xEF\xBF\xBD");
    // A truncated sequence yields one mark per byte, here two, not one for the whole fragment.
    EXPECT_EQ(utf8_lossy("x\xE2\x86"), "x\xEF\xBF\xBD\xEF\xBF\xBD");

    std::string out;
    // These are the last and first code points around each change of encoded length, from one byte
    // up to four, ending at the highest valid one.
    for (const char32_t cp : {U'\x41', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000', U'\x10FFFF'})
        append_utf8(out, cp);
    EXPECT_EQ(out, "A\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
    EXPECT_EQ(utf8_lossy(out), out);
}

TEST(CaseMapping, UsesFullUnicodeMapping) {
    EXPECT_EQ(upper_full("Speed"), "SPEED");
    // One letter becomes two, so full mapping cannot work character by character in place.
    EXPECT_EQ(upper_full("stra\xC3\x9F"
                         "e"),
              "STRASSE");
    EXPECT_EQ(upper_full("\xC3\xA9t\xC3\xA9"), "\xC3\x89T\xC3\x89");
    EXPECT_EQ(lower_full("BPM"), "bpm");
    EXPECT_EQ(lower_full("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(upper_full("a\xFF"), "A\xEF\xBF\xBD");
    // ASCII lowering leaves every other byte as it is, valid UTF-8 or not.
    EXPECT_EQ(ascii_lower("\xC3\x89T\xC3\x89.MP4\xFF"), "\xC3\x89t\xC3\x89.mp4\xFF");
}

TEST(TextHelpers, UnicodeWhiteSpaceTrimAndBlank) {
    struct Case {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"  a b\t", "a b"},
        {"\xE3\x80\x80x\xC2\xA0", "x"},        // U+3000 and U+00A0
        {"\xE2\x80\x8B x", "\xE2\x80\x8B x"},  // U+200B is not White_Space
        {"\xFF ", "\xFF"},                     // invalid bytes are kept
        {" \n\x0B\x0C\r\xC2\x85", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trim_space(c.text), c.trimmed) << c.text;
        // Blank must agree with trimming to nothing, so the empty string is blank and a lone
        // U+200B would not be.
        EXPECT_EQ(is_blank(c.text), std::string_view(c.trimmed).empty()) << c.text;
    }
}

}  // namespace
}  // namespace corvanta
