#include "core/json/date_time.h"

#include <gtest/gtest.h>
#include <optional>

namespace corvanta::json {
namespace {

TEST(Rfc3339, ParsesOffsetsIntoUtc) {
    auto t = parse_rfc3339("2024-05-01T10:00:00+02:00");
    ASSERT_TRUE(t);
    EXPECT_EQ(format_rfc3339(*t), "2024-05-01T08:00:00Z");
    auto f = parse_rfc3339("2024-05-01t10:15:30.25-01:30");
    ASSERT_TRUE(f);
    EXPECT_EQ(format_rfc3339(*f), "2024-05-01T11:45:30.250Z");
}

TEST(Rfc3339, FailureTexts) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"2024-05-01", "premature end of input"},
        {"2024-05-01T10:00:00", "premature end of input"},
        {"2024/05/01T10:00:00Z", "input contains invalid characters"},
        {"2024-05-01T10:00:00Zx", "trailing input"},
        {"2024-13-01T10:00:00Z", "input is out of range"},
        {"2023-02-29T10:00:00Z", "input is out of range"},
        {"2024-05-01T24:00:00Z", "input is out of range"},
        {"2024-05-01T10:00:00.Z", "input contains invalid characters"},
        {"", "premature end of input"},
        {"4048-05-01T10:00:00Z", "input is out of range"},
        {"1500-05-01T10:00:00Z", "input is out of range"},
    };
    for (const auto& c : cases) {
        auto r = parse_rfc3339(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().message, c.error) << c.text;
    }
}

TEST(Rfc3339, OutputForms) {
    using namespace std::chrono;
    DateTime base = sys_days(year(2024) / May / 1) + hours(10);
    EXPECT_EQ(format_rfc3339(base), "2024-05-01T10:00:00Z");
    EXPECT_EQ(format_rfc3339(base + milliseconds(250)), "2024-05-01T10:00:00.250Z");
    EXPECT_EQ(format_rfc3339(base + microseconds(1)), "2024-05-01T10:00:00.000001Z");
    EXPECT_EQ(format_rfc3339(base + nanoseconds(5)), "2024-05-01T10:00:00.000000005Z");
    EXPECT_EQ(format_rfc3339(base, TimeForm::UtcOffset), "2024-05-01T10:00:00+00:00");
    EXPECT_EQ(format_rfc3339(base, TimeForm::Millis), "2024-05-01T10:00:00.000Z");
    EXPECT_EQ(format_rfc3339(base + nanoseconds(123456789), TimeForm::Millis), "2024-05-01T10:00:00.123Z");
}

// Every field at its widest and narrowest, in every form, near both ends of the time range.
TEST(Rfc3339, FormatsEveryFieldAtItsWidth) {
    using namespace std::chrono;
    const struct {
        DateTime t;
        TimeForm form;
        const char* text;
    } cases[] = {
        {sys_days(year(1700) / January / 1), TimeForm::UtcOffset, "1700-01-01T00:00:00+00:00"},
        {sys_days(year(2261) / December / 31) + hours(23) + minutes(59) + seconds(59) + nanoseconds(999'999'999), TimeForm::Utc,
         "2261-12-31T23:59:59.999999999Z"},
        {sys_days(year(1970) / January / 1) + microseconds(40), TimeForm::UtcOffset, "1970-01-01T00:00:00.000040+00:00"},
        {sys_days(year(2000) / February / 29) + hours(9) + milliseconds(7), TimeForm::Utc, "2000-02-29T09:00:00.007Z"},
        {sys_days(year(1969) / December / 31) + hours(23) + seconds(5) + microseconds(999'999), TimeForm::Millis,
         "1969-12-31T23:00:05.999Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_rfc3339(c.t, c.form), c.text);
}

// The forms the program writes read back to what was written, in every form and at the ends of
// the range; near misses of those forms read as any text does, with the same error texts.
TEST(Rfc3339, WrittenFormsReadBackAndNearMissesReadAsAnyText) {
    using namespace std::chrono;
    for (const auto& t :
         {DateTime(sys_days(year(2024) / May / 1) + hours(6)),
          DateTime(sys_days(year(2000) / February / 29) + hours(23) + minutes(59) + seconds(59) + milliseconds(7)),
          DateTime(sys_days(year(1678) / January / 1)),
          DateTime(sys_days(year(2261) / December / 31) + hours(12) + milliseconds(999))}) {
        for (const auto form : {TimeForm::Utc, TimeForm::UtcOffset, TimeForm::Millis}) {
            const std::string text = format_rfc3339(t, form);
            auto back = parse_rfc3339(text);
            ASSERT_TRUE(back) << text;
            EXPECT_EQ(*back, t) << text;
        }
    }
    const DateTime six = sys_days(year(2024) / May / 1) + hours(6);
    struct Case {
        const char* text;
        std::optional<DateTime> time;  // else the error
        const char* error = "";
    };
    const Case cases[] = {
        {"2024-05-01t06:00:00Z", six},
        {"2024-05-01 06:00:00+00:00", six},
        {"2024-05-01T08:00:00+02:00", six},
        {"2024-05-01T06:00:00.25Z", six + milliseconds(250)},
        {"2024-05-01T05:59:60Z", six},  // a leap second counts on
        {"1677-09-22T00:00:00Z", sys_days(year(1677) / September / 22)},
        {"2024-05-01T06:00:00+00:01", six - minutes(1)},
        {"2023-02-29T06:00:00+00:00", std::nullopt, "input is out of range"},
        {"2024-05-01T06:00:61Z", std::nullopt, "input is out of range"},
        {"2024-00-01T06:00:00.000Z", std::nullopt, "input is out of range"},
        {"2024-05-01T06:00:0xZ", std::nullopt, "input contains invalid characters"},
        {"2024-05-01T06:00:00.2x0Z", std::nullopt, "input contains invalid characters"},
        {"2024-05-01T06:00:00+00:00 ", std::nullopt, "trailing input"},
        {"2024-05-01T06:00:00-00:0", std::nullopt, "premature end of input"},
        {"1500-05-01T06:00:00+00:00", std::nullopt, "input is out of range"},
    };
    for (const auto& c : cases) {
        auto r = parse_rfc3339(c.text);
        if (c.time) {
            ASSERT_TRUE(r) << c.text << ": " << r.error().message;
            EXPECT_EQ(*r, *c.time) << c.text;
        } else {
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error().message, c.error) << c.text;
        }
    }
}

}  // namespace
}  // namespace corvanta::json
