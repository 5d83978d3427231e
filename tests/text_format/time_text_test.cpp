#include "text_format/time_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace corvanta::text_format {
namespace {

struct NumberCase {
    double input;
    const char* expected;
};

TEST(FormatTimecodeCentiseconds, CarriesRoundsAndClamps) {
    const double inf = std::numeric_limits<double>::infinity();
    const NumberCase cases[] = {
        {0.0, "0:00.00"},
        {65.432, "1:05.43"},
        {59.999, "1:00.00"},       // hundredths carry into seconds and minutes
        {3599.996, "1:00:00.00"},  // and into the hour form
        {3723.5, "1:02:03.50"},
        {-2.0, "0:00.00"},
        {0.005, "0:00.01"},  // half away from zero
        {std::nan(""), "0:00.00"},
        {3600.0 * 1000, "1000:00:00.00"},
        // Saturates at the largest count instead of wrapping.
        {inf, "51240955760304:18:36.15"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_timecode_centiseconds(c.input), c.expected) << c.input;
    }
}

TEST(FormatSignedDelta, SignAndRounding) {
    const NumberCase cases[] = {
        {5.4, "+0:05"},     {-65.5, "-1:06"},  // 65.5 rounds to 66
        {-0.2, "-0:00"},    {0.0, "+0:00"},   {-0.0, "+0:00"},         {std::nan(""), "+0:00"},
        {3600.0, "+60:00"}, {59.5, "+1:00"},  {1e300, "+71582788:15"},  // saturates at 4294967295 s
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_signed_delta(c.input), c.expected) << c.input;
    }
}

TEST(TruncateWithEllipsis, KeepsTheEnd) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {"/Videos/ride.mp4", 11, "...ride.mp4"},
        {"/Videos/ride.mp4", 16, "/Videos/ride.mp4"},  // exactly the maximum: unchanged
        {"abcdef", 3, "..."},
        {"abcdef", 4, "...f"},
        {"abcdef", 0, ""},
        {"", 0, ""},
        // Counted in characters: "é" and "日" are multi-byte but one character each.
        {"caf\u00e9 \u65e5\u672c.mp4", 9, "...\u65e5\u672c.mp4"},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9", 5, "\u00e9\u00e9\u00e9\u00e9\u00e9"},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 5, "...\u00e9\u00e9"},
        {"a\U0001F6B4b\U0001F6B4c", 4, "...c"},
        {"a\U0001F6B4b\U0001F6B4c", 5, "a\U0001F6B4b\U0001F6B4c"},
        {"xa\U0001F6B4b\U0001F6B4c", 5, "...\U0001F6B4c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncate_with_ellipsis(c.text, c.max), c.expected) << c.text << " / " << c.max;
    }
}

}  // namespace
}  // namespace corvanta::text_format
