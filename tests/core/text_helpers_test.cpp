#include "core/text_helpers.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(Fixed, RoundsCorrectlyWithTiesToEven) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {36.0, 0, "36"},      {23.46, 1, "23.5"},  {0.5, 0, "0"},    {2.5, 0, "2"},    {-1.26, 1, "-1.3"},
        {0.06, 1, "0.1"},     {0.0294, 4, "0.0294"}, {1.175, 2, "1.18"}, {-0.04, 1, "-0.0"}, {10.0, -3, "10"},
    };
    for (const Case& c : cases) EXPECT_EQ(fixed(c.value, c.decimals), c.expected) << c.value;
}

TEST(Utf8, CountsScalarsAndReplacesBadBytes) {
    EXPECT_EQ(utf8_scalar_count(""), 0u);
    EXPECT_EQ(utf8_scalar_count("km/h"), 4u);
    EXPECT_EQ(utf8_scalar_count("\xE2\x86\x91" "10"), 3u);  // ↑10
    EXPECT_EQ(utf8_scalar_count("a\xFF\xFE" "b"), 4u);
    EXPECT_EQ(utf8_scalar_count("\xC3"), 1u);  // truncated sequence
    EXPECT_EQ(utf8_take("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
    EXPECT_EQ(utf8_take("a\xFF" "b", 5), "a\xEF\xBF\xBD" "b");
}

TEST(CaseMapping, UsesFullUnicodeMapping) {
    EXPECT_EQ(upper_full("Speed"), "SPEED");
    EXPECT_EQ(upper_full("stra\xC3\x9F" "e"), "STRASSE");
    EXPECT_EQ(upper_full("\xC3\xA9t\xC3\xA9"), "\xC3\x89T\xC3\x89");
    EXPECT_EQ(lower_full("BPM"), "bpm");
    EXPECT_EQ(lower_full("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(upper_full("a\xFF"), "A\xEF\xBF\xBD");
}

}  // namespace
}  // namespace corvanta
