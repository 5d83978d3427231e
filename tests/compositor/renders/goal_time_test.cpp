/*
 * Pins the arithmetic and text rules behind a goal time: projecting a finish from distance and
 * speed, reading a typed goal and writing seconds as clock text. Inputs that cannot be used give
 * an empty result instead of zero or an error, and the tables below mark where that limit lies.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "compositor/renders/readout_formats.h"

namespace corvanta::compositor::renders {
namespace {

TEST(EstimateFinish, ProjectsAtTheAverageSpeed) {
    // The pair holds the total time and the time left: 10000 / 5 = 2000 s and (10000 - 5000) / 5 =
    // 1000 s.
    EXPECT_EQ(estimate_finish(5000, 10000, 5), (std::pair{2000.0, 1000.0}));
    EXPECT_EQ(estimate_finish(0, 10000, 5), (std::pair{2000.0, 2000.0}));
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // Refused are a goal already reached or passed, a speed that is not positive, a negative
    // distance and values that are not finite. The last row has finite inputs, but 1e308 / 1e-300
    // overflows to infinity.
    const double refused[][3] = {{10000, 10000, 5},  {10001, 10000, 5},  {5000, 10000, 0}, {5000, 10000, -1},
                                 {5000, 10000, inf}, {0, 0, 5},          {-1, 10000, 5},   {nan, 10000, 5},
                                 {5000, nan, 5},     {5000, 10000, nan}, {5000, inf, 5},   {1, 1e308, 1e-300}};
    for (const auto& r : refused) EXPECT_FALSE(estimate_finish(r[0], r[1], r[2])) << r[0] << " " << r[1] << " " << r[2];
}

TEST(GoalTime, ParsesMinutesOrClockTexts) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> seconds;
    };
    // One part means minutes, two mean minutes and seconds, three start with hours. The leading
    // part may exceed 59, the later ones may not. The largest total is 1193046 * 3600 + 28 * 60 +
    // 15 = 4294967295. The no-break space is a literal of its own because the digit after it would
    // otherwise join the hex escape.
    const Case cases[] = {
        {"1:30:00", 5400},
        {"45:30", 2730},
        {"45", 2700},
        {"90:00", 5400},
        {" 1:05 ", 65},
        {"+5", 300},
        {"0:00", 0},
        {"\xC2\xA0"
         "2:00\t",
         120},
        {"1:60", {}},
        {"1:60:00", {}},
        {"1:00:60", {}},
        {"1:2:3:4", {}},
        {"1::2", {}},
        {"1:a", {}},
        {"-5", {}},
        {"1: 05", {}},
        {"", {}},
        {"   ", {}},
        {"+", {}},
        {"++5", {}},
        {":5", {}},
        {"5:", {}},
        {"4294967296", {}},
        // 2^32 - 1 minutes, and an hours part that overflows the total.
        {"4294967295", {}},
        {"1193047:00:00", {}},
        {"1193046:28:15", 4294967295U},
        {"71582788:15", 4294967295U},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_goal_time(c.text), c.seconds) << '"' << c.text << '"';
}

TEST(GoalTime, ClockText) {
    // Minutes get a leading zero only once there are hours, and hours do not roll over into days:
    // 90061 s is 25 * 3600 + 61.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {3599, "59:59"}, {3600, "1:00:00"}, {3661, "1:01:01"}, {90061, "25:01:01"}};
    for (const auto& [t, text] : cases) EXPECT_EQ(format_elapsed_seconds(t), text) << t;
}

}  // namespace
}  // namespace corvanta::compositor::renders
