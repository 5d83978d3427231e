/*
 * Checks the texts for zone durations and shares through tables of inputs at the rounding edges,
 * including zero, negative and NaN values.
 */
#include "compositor/widgets/zone_formats.h"

#include <gtest/gtest.h>
#include <limits>

namespace corvanta::compositor::drawing {
namespace {

TEST(ZoneFormatsTest, Durations) {
    // Rounding comes before the split into hours: 3599.5 becomes 3600 and gains an hour field,
    // while 3599.4 stays at 59:59.
    const std::pair<float, const char*> cases[] = {
        {45.0f, "0:45"},
        {3599.4f, "59:59"},
        {3599.5f, "1:00:00"},
        {3725.0f, "1:02:05"},
        {-12.0f, "0:00"},
        {0.0f, "0:00"},
        {std::numeric_limits<float>::quiet_NaN(), "0:00"},
        {36000.0f, "10:00:00"},
    };
    for (const auto& [s, want] : cases) EXPECT_EQ(format_duration_hms(s), want) << s;
    telemetry::ZoneReading r;
    r.total_seconds = 3725.0f;
    EXPECT_EQ(format_duration_hms(r), "1:02:05");
}

TEST(ZoneFormatsTest, Shares) {
    struct Case {
        float zone, total;
        const char* want;
    };
    // A share above zero never reads "0%": 0.3% gives "<1%", and so does time in a zone with a
    // total of zero.
    const Case cases[] = {
        {995, 1000, "100%"}, {3, 1000, "<1%"}, {0, 1000, "0%"}, {10, 1000, "1%"},
        {5, 0, "<1%"},       {0, 0, "0%"},     {-5, 100, "0%"}, {500, 1000, "50%"},
    };
    for (const auto& c : cases) EXPECT_EQ(zone_share_text(c.zone, c.total), c.want) << c.zone << " of " << c.total;
}

}  // namespace
}  // namespace corvanta::compositor::drawing
