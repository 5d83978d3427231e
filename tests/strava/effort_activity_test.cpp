/*
 * Checks how effort and activity records are read from JSON and written back: which members may be
 * absent or null, which number ranges fit, and the exact error text. Most tests run a table of
 * ErrorCase rows through read_message, which yields the error message, or "ok" when the text is
 * accepted. Reading stops at the first problem, so a failing row can leave out whatever would come
 * later. The segments and activities namespaces each have an EffortResponse with different
 * required members, so the qualifier matters.
 */
#include <gtest/gtest.h>

#include "strava/activity_records.h"
#include "strava/segment_effort_records.h"
#include "test_util.h"

namespace corvanta::strava {
namespace {

using testing::ErrorCase;
using testing::pretty;
using testing::read_message;
using testing::write_text;

// The parse result is dereferenced unchecked, so the text must be a valid timestamp with an
// offset.
json::DateTime utc(std::string_view text) { return *json::parse_rfc3339(text); }

// Left without its closing brace so a test can append members before closing it. The +02:00 offset
// makes the time equal to 10:00:00Z.
constexpr const char* kEffortHead = R"({"id": 5, "elapsed_time": 300, "start_date": "2024-05-01T12:00:00+02:00")";

TEST(SegmentEffortSummary, EffortWithoutHeartRateWritesNulls) {
    SegmentEffortSummary e;
    e.effort_id = 77;
    e.activity_id = 12;
    e.elapsed_time = 300;
    e.start_date = utc("2024-05-01T10:00:00.250Z");
    e.average_watts = 251.5F;
    // 1200.1 has no exact float form; widened to double it would print as 1200.0999755859375. The
    // expected text therefore needs the short float form.
    e.distance = 1200.1F;
    EXPECT_EQ(write_text(e), pretty(R"({"effort_id": 77, "activity_id": 12, "elapsed_time": 300, "moving_time": null,
                                        "start_date": "2024-05-01T10:00:00.250Z", "start_index": null,
                                        "end_index": null, "pr_rank": null, "average_watts": 251.5,
                                        "average_heartrate": null, "max_heartrate": null, "average_cadence": null,
                                        "distance": 1200.1})"));
}

TEST(CachedEffortsFile, RoundTripAndErrors) {
    // The segment id is signed and may be negative, whereas cached_at may not, as a row below
    // shows.
    CachedEffortsFile f{-4, {}, 1700000000};
    EXPECT_EQ(write_text(f), pretty(R"({"segment_id": -4, "efforts": [], "cached_at": 1700000000})"));
    SegmentEffortSummary e;
    e.effort_id = 1;
    e.start_date = utc("2024-05-01T10:00:00Z");
    e.max_heartrate = 181.0F;
    // The same effort twice: the round trip must keep both, without merging duplicates.
    f.efforts = {e, e};
    auto text = write_cached_efforts_file(f);
    ASSERT_TRUE(text);
    EXPECT_EQ(read_cached_efforts_file(*text), f);

    // A minimal effort without activity_id or any of the measurements. In the table it is
    // accepted, and the error comes from the incomplete element after it.
    const std::string good = R"({"effort_id": 1, "elapsed_time": 2, "start_date": "2024-05-01T10:00:00Z"})";
    // The last row shows that a record may also be given as an array of its members in order, but
    // then the count must match: 2 elements are refused where 3 are needed.
    const ErrorCase cases[] = {
        {R"({"segment_id": 1, "efforts": []})", "missing field `cached_at`"},
        {R"({"segment_id": 1, "efforts": [], "cached_at": -1})", "invalid value: integer `-1`, expected u64"},
        {R"({"segment_id": 1, "cached_at": 1, "efforts": [)" + good + R"(, {"effort_id": 2}]})", "missing field `elapsed_time`"},
        {R"({"segment_id": 1, "efforts": [], "cached_at": 1} {})", "trailing characters"},
        {R"({"segment_id": 1, "efforts": {}, "cached_at": 1})", "invalid type: map, expected a sequence"},
        {R"([1, []])", "invalid length 2, expected struct CachedEffortsFile with 3 elements"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<CachedEffortsFile>(c.text), c.message) << c.text;
}

TEST(SegmentEffortList, ListFormAndSegmentFormEfforts) {
    auto empty = read_segment_effort_list(" [] ");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // An object where the list should be is an error, not an empty list. to_string adds the
    // position, here that of the opening brace, which the message alone lacks.
    auto object = read_segment_effort_list(R"({"message": "Authorization Error"})");
    ASSERT_FALSE(object);
    EXPECT_EQ(object.error().to_string(), "invalid type: map, expected a sequence at line 1 column 1");

    // The first effort has a null activity and the second an object with an extra member,
    // resource_state, which is skipped.
    auto list = read_segment_effort_list(std::string("[") + kEffortHead + R"(, "activity": null},)" + kEffortHead +
                                         R"(, "activity": {"id": 9, "resource_state": 1}, "pr_rank": 2}])");
    ASSERT_TRUE(list) << list.error().to_string();
    ASSERT_EQ(list->size(), 2u);
    const auto& first = (*list)[0];
    // Members that are null and members that are left out both end up as empty optionals.
    EXPECT_FALSE(first.activity || first.moving_time || first.start_index || first.end_index || first.pr_rank ||
                 first.average_watts || first.average_heartrate || first.max_heartrate || first.average_cadence ||
                 first.distance);
    EXPECT_EQ(first.start_date, utc("2024-05-01T10:00:00Z"));
    EXPECT_EQ((*list)[1].activity, ActivityRef{9});
    EXPECT_EQ((*list)[1].pr_rank, 2u);

    // The fourth row has an outer id, so the missing one is that of the nested activity. A
    // start_date without an offset ends too early for the parser. In array form even trailing
    // nulls count, so 12 elements fail where 13 are expected, although the object form may omit
    // those members.
    const ErrorCase cases[] = {
        {R"({"id": 5, "elapsed_time": -1})", "invalid value: integer `-1`, expected u32"},
        {R"({"id": 5, "elapsed_time": 12.5})", "invalid type: floating point `12.5`, expected u32"},
        {R"({"id": 5, "elapsed_time": 1, "start_date": "2024-05-01T10:00:00"})", "premature end of input"},
        {R"({"id": 5, "activity": {"name": "x"}})", "missing field `id`"},
        {R"({"id": 5})", "missing field `elapsed_time`"},
        {R"([5, null, 1, null, "2024-05-01T10:00:00Z", null, null, null, null, null, null, null])",
         "invalid length 12, expected struct EffortResponse with 13 elements"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<segments::EffortResponse>(c.text), c.message) << c.text;
}

constexpr const char* kSegment = R"({"id": 3, "name": "Col", "distance": 1200, "average_grade": 4.5})";

// Builds a complete effort with both ranks left out; extra is the text of further members, without
// a leading comma. With an empty extra no comma is added, since a trailing one would break the
// JSON.
std::string activity_effort(std::string_view extra) {
    std::string s = std::string(R"({"segment": )") + kSegment +
                    R"(, "start_index": 10, "end_index": 20, "elapsed_time": 60, "start_date": "2024-05-01T10:00:00Z")";
    if (!extra.empty()) s += std::string(", ") + std::string(extra);
    return s + "}";
}

TEST(ActivityEffort, SegmentAndRanks) {
    auto e = json::read_document<activities::EffortResponse>(activity_effort(""));
    ASSERT_TRUE(e) << e.error().to_string();
    EXPECT_FALSE(e->pr_rank || e->kom_rank);
    EXPECT_FALSE(e->segment.maximum_grade || e->segment.climb_category || e->segment.starred);
    // The distance is written as the integer 1200 and still reads into a floating-point member.
    EXPECT_EQ(e->segment.distance, 1200.0F);

    // A rank may be a number or null, as the "ok" row shows. climb_category must fit 8 bits, at
    // most 255, so 300 is refused. The array row stops after pr_rank and so is one element short.
    const ErrorCase cases[] = {
        {R"({"start_index": 1})", "missing field `segment`"},
        {activity_effort(R"("kom_rank": 1, "pr_rank": null)"), "ok"},
        {R"({"segment": {"id": 3, "name": "Col", "distance": 1, "average_grade": 1, "climb_category": 300}})",
         "invalid value: integer `300`, expected u8"},
        {R"({"segment": {"id": 3, "name": "Col", "average_grade": 1}})", "missing field `distance`"},
        {std::string("[") + kSegment + R"(, 1, 2, 3, "2024-05-01T10:00:00Z", null])",
         "invalid length 6, expected struct EffortResponse with 7 elements"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<activities::EffortResponse>(c.text), c.message) << c.text;
}

// Holds members only, without braces, so each test can add its own and wrap the result.
// total_elevation_gain is left out on purpose for the row that expects it to be missing.
constexpr const char* kActivityHead =
    R"("id": 1, "name": "Morning", "sport_type": "", "start_date": "2024-05-01T12:00:00+02:00", "distance": 42195,
       "moving_time": 7200)";

TEST(ActivityList, ReadsActivitiesAndRejectsBadOnes) {
    // The list form does not read segment_efforts, so even a string there is skipped, as is the
    // nested map.
    auto list = read_activity_list(std::string("[{") + kActivityHead +
                                   R"(, "total_elevation_gain": 12.5, "segment_efforts": "skipped", "map": {"a": [1]}}])");
    ASSERT_TRUE(list) << list.error().to_string();
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].start_date, utc("2024-05-01T10:00:00Z"));
    EXPECT_EQ((*list)[0].distance, 42195.0);
    EXPECT_EQ((*list)[0].sport_type, "");
    EXPECT_TRUE(read_activity_list("[]").value().empty());

    // 4294967296 is 2^32, one more than the largest 32-bit unsigned value. A null is refused for a
    // required string, while the empty sport_type above is accepted. A date without a time ends
    // too early.
    const ErrorCase cases[] = {
        {std::string("{") + kActivityHead + "}", "missing field `total_elevation_gain`"},
        {R"({"id": 1, "name": null})", "invalid type: null, expected a string"},
        {R"({"moving_time": 1.5})", "invalid type: floating point `1.5`, expected u32"},
        {R"({"moving_time": -1})", "invalid value: integer `-1`, expected u32"},
        {R"({"moving_time": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"start_date": "2024-05-01"})", "premature end of input"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<ActivityResponse>(c.text), c.message) << c.text;
    auto object = read_activity_list("{}");
    ASSERT_FALSE(object);
    EXPECT_EQ(object.error().message, "invalid type: map, expected a sequence");
}

TEST(DetailedActivity, SegmentEffortsPresenceAndForms) {
    // An empty count means no list was given, whether the member is absent or null; 0 means a list
    // was given and is empty. The reader must keep these two apart.
    struct Case {
        std::string efforts;  // the member text, or empty for no member
        std::optional<std::size_t> count;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {R"("segment_efforts": null)", std::nullopt},
        {R"("segment_efforts": [])", 0},
        {std::string(R"("segment_efforts": [)") + activity_effort("") + "]", 1},
    };
    for (const auto& c : cases) {
        std::string text = std::string("{") + kActivityHead + R"(, "total_elevation_gain": 0)";
        if (!c.efforts.empty()) text += ", " + c.efforts;
        auto a = read_detailed_activity(text + "}");
        ASSERT_TRUE(a) << a.error().to_string();
        EXPECT_EQ(a->segment_efforts.has_value(), c.count.has_value()) << c.efforts;
        if (c.count) {
            EXPECT_EQ(a->segment_efforts->size(), *c.count);
        }
    }
    // The first row fails inside the nested effort, which has only its segment. The two array rows
    // differ just in the final null: 8 elements are accepted, 7 are not, even though that last
    // member may be null.
    const ErrorCase errors[] = {
        {std::string("{") + kActivityHead + R"(, "total_elevation_gain": 0, "segment_efforts": [{"segment": )" + kSegment + "}]}",
         "missing field `start_index`"},
        {R"([1, "n", "Ride", "2024-05-01T10:00:00Z", 1.5, 60, 3, null])", "ok"},
        {R"([1, "n", "Ride", "2024-05-01T10:00:00Z", 1.5, 60, 3])",
         "invalid length 7, expected struct DetailedActivityResponse with 8 elements"},
    };
    for (const auto& c : errors) EXPECT_EQ(read_message<DetailedActivityResponse>(c.text), c.message) << c.text;
}

}  // namespace
}  // namespace corvanta::strava
