/*
 * Pins the JSON form of the Strava section of a project: which members may be left out, how null,
 * empty and missing differ, the exact failure texts, and the text written back. Two builders
 * supply a valid segment as an object or as a positional array, so a case states just what it
 * changes. Tests read a text into the structs, compare values or messages, and where output
 * matters write the result and compare it or read it again. The section is also tested as a
 * json::Value inside a larger document, where it has to be checked while that document is being
 * read.
 */
#include "strava/project_strava.h"

#include <cmath>
#include <gtest/gtest.h>

#include "test_util.h"

namespace corvanta::strava {
namespace {

using testing::ErrorCase;
using testing::pretty;
using testing::read_message;
using testing::write_text;

// The ten required keys of a segment.
constexpr const char* kSegmentHead =
    R"("segment_id": 7, "name": "Col", "visible": true, "start_time_seconds": 10, "end_time_seconds": 95.5,
       "distance": 1200.5, "average_grade": 4.2, "is_pr": false, "is_kom": false, "climb_category": 3)";

// Appends extra after the ten required members. It must be bare member text without a leading
// comma, and a key from the head would count as a duplicate. The segment_id digit lands at offset
// 15, which some error cases replace by position, so the start of kSegmentHead must not shift.
std::string segment_with(std::string_view extra) {
    std::string s = std::string("{") + kSegmentHead;
    if (!extra.empty()) s += std::string(", ") + std::string(extra);
    return s + "}";
}

// Array form with the first n of the 23 elements.
std::string segment_array(std::size_t n) {
    // The order is the positional order of the members, so element 14 (4.2) is average_grade and
    // element 19 (3) is climb_category. Callers must keep n at 23 or below, as the loop does not
    // check it.
    static const char* const kElements[] = {"7",    "\"Col\"", "true",  "null",   "10",   "95.5", "null", "null",
                                            "null", "null",    "null",  "1200.5", "0",    "0",    "4.2",  "0",
                                            "null", "false",   "false", "3",      "null", "0",    "0"};
    std::string s = "[";
    for (std::size_t i = 0; i < n; ++i) s += (i ? ", " : "") + std::string(kElements[i]);
    return s + "]";
}

TEST(ProjectStrava, SegmentWithoutComparisonDataWritesNullsAndLeavesOutTrack) {
    // No optional key is given, so the values below come from the defaults.
    auto seg = json::read_document<ProjectSegment>(segment_with(""));
    ASSERT_TRUE(seg) << seg.error().to_string();
    EXPECT_EQ(seg->start_distance_meters, 0.0);
    EXPECT_EQ(seg->end_distance_meters, 0.0);
    EXPECT_EQ(seg->max_grade, 0.0F);
    EXPECT_EQ(seg->start_index, 0u);
    EXPECT_EQ(seg->end_index, 0u);
    EXPECT_FALSE(seg->pr_elapsed_time || seg->kom_elapsed_time || seg->second_best_time || seg->previous_pr_stats ||
                 seg->current_effort_stats || seg->effort_start_date || seg->gradient_profile || seg->source_track_id);

    // Empty optionals are written as null, except source_track_id, whose key is left out entirely.
    // The start time was read from 10 and is written as 10.0.
    EXPECT_EQ(write_text(*seg), pretty(R"({"segment_id": 7, "name": "Col", "visible": true, "start_time_seconds": 10.0,
                         "end_time_seconds": 95.5, "pr_elapsed_time": null, "second_best_time": null,
                         "previous_pr_stats": null, "current_effort_stats": null, "kom_elapsed_time": null,
                         "distance": 1200.5, "start_distance_meters": 0.0, "end_distance_meters": 0.0,
                         "average_grade": 4.2, "max_grade": 0.0, "effort_start_date": null, "is_pr": false,
                         "is_kom": false, "climb_category": 3, "gradient_profile": null, "start_index": 0,
                         "end_index": 0})"));
}

TEST(ProjectStrava, EmptySectionReadsDefaultsAndWritesEveryMember) {
    auto s = read_project_strava("{}");
    ASSERT_TRUE(s);
    // A missing member and a default-constructed one must be equal, so the struct's own initial
    // values have to match the defaults of the reader.
    EXPECT_EQ(*s, ProjectStrava{});
    EXPECT_EQ(write_text(*s), pretty(R"({"activity_id": null, "athlete": null, "segments": [],
                                         "segment_filter": "all", "segments_collapsed": false})"));
}

TEST(ProjectStrava, FullSectionRoundTripsByteForByte) {
    ProjectStrava s;
    s.activity_id = -12;
    s.athlete = ProjectStravaAthlete{42, "Ana", "Díaz"};
    s.segment_filter = SegmentFilter::Top10Only;
    s.segments_collapsed = true;
    ProjectSegment seg;
    // Passing this through a double would give 9007199254740992, so the round trip shows that ids
    // stay integers.
    seg.segment_id = 9007199254740993;  // beyond a double's exact integers
    seg.name = "Climb \"A\"";
    seg.source_track_id = "67e55044-10b1-426f-9247-bb680e5fe0c8";
    // The largest 32-bit unsigned value; climb_category below is likewise at its 8-bit maximum,
    // 255.
    seg.pr_elapsed_time = 4294967295u;
    seg.previous_pr_stats = ProjectPreviousPrStats{250.5F, 150.0F, 171.0F, 88.0F, 1200.0F, 300u, 310u, "2024-05-01T10:00:00Z"};
    // Set and empty members are mixed, so a value that slipped to a neighbouring member would show
    // up in the comparison.
    seg.current_effort_stats = ProjectCurrentEffortStats{0.1F, std::nullopt, 180.0F, std::nullopt};
    seg.distance = 0.1F;
    seg.climb_category = 255;
    seg.gradient_profile = std::vector<float>{1.0F, -2.5F};
    seg.end_index = 77;
    // Two equal segments: the list must keep both, with no merging by segment_id.
    s.segments = {seg, seg};

    auto text = write_project_strava(s);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(R"("source_track_id": "67e55044-10b1-426f-9247-bb680e5fe0c8")"), std::string::npos);
    // A float is written in its own shortest form. Widened to double first, 0.1F would come out as
    // 0.10000000149011612.
    EXPECT_NE(text->find(R"("average_watts": 0.1)"), std::string::npos);
    auto back = read_project_strava(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, s);
    // Equal structs do not prove equal text, so the second write is compared with the first as
    // well.
    EXPECT_EQ(write_project_strava(*back), text);
}

TEST(ProjectStrava, SegmentReadErrorsAndEdges) {
    // In array form the reported length is the index of the first element that is missing and has
    // no default. With 12 elements the two distances at 12 and 13 fall back to 0, so average_grade
    // at 14 is named. With 6 elements the read stops at pr_elapsed_time: an object may omit it, an
    // array may not. With 22, end_index has a default and the read succeeds. The stats array of
    // nulls has nine elements for eight members, hence the trailing characters.
    const ErrorCase cases[] = {
        {segment_array(12), "invalid length 14, expected struct ProjectSegment with 23 elements"},
        {segment_array(6), "invalid length 6, expected struct ProjectSegment with 23 elements"},
        {segment_array(17), "invalid length 17, expected struct ProjectSegment with 23 elements"},
        {segment_array(22), "ok"},
        {segment_array(23), "ok"},
        {segment_array(23).insert(1, "0, "), "invalid type: integer `7`, expected a string"},
        {R"({"segment_id": 1, "visible": true})", "missing field `name`"},
        {segment_with("").replace(15, 1, "5.0"), "invalid type: floating point `5.0`, expected i64"},
        {segment_with("").replace(15, 1, "-5"), "ok"},
        {std::string(R"({"climb_category": 3, )") + kSegmentHead + "}", "duplicate field `climb_category`"},
        {segment_with(R"("start_index": -1)"), "invalid value: integer `-1`, expected u32"},
        {segment_with(R"("max_grade": null)"), "invalid type: null, expected f32"},
        {segment_with(R"("pr_elapsed_time": 1.5)"), "invalid type: floating point `1.5`, expected u32"},
        {segment_with(R"("gradient_profile": {})"), "invalid type: map, expected a sequence"},
        {segment_with(R"("gradient_profile": ["x"])"), "invalid type: string \"x\", expected f32"},
        {segment_with(R"("current_effort_stats": {"average_watts": "x"})"), "invalid type: string \"x\", expected f32"},
        {segment_with(R"("previous_pr_stats": [null, null, null, null, null, null, null, null, null])"), "trailing characters"},
    };
    // read_message gives "ok" for a text that reads, so good and bad inputs share one table.
    for (const auto& c : cases) EXPECT_EQ(read_message<ProjectSegment>(c.text), c.message) << c.text;

    std::string category = segment_with("");
    // 19 is the length of the text searched for. The value is swapped in place because a second
    // climb_category would fail as a duplicate before the range check. 256 is one above the
    // largest u8.
    category.replace(category.find("\"climb_category\": 3"), 19, "\"climb_category\": 256");
    EXPECT_EQ(read_message<ProjectSegment>(category), "invalid value: integer `256`, expected u8");
}

TEST(ProjectStrava, GradientProfileAndStatsKeepPresenceApart) {
    struct Case {
        std::string extra;
        // Two levels: nullopt means that no profile is known, an empty vector means a profile
        // without points.
        std::optional<std::vector<float>> profile;
    };
    const Case cases[] = {
        {R"("gradient_profile": [])", std::vector<float>{}},
        {R"("gradient_profile": null)", std::nullopt},
        {R"("gradient_profile": [1, 2.5])", std::vector<float>{1.0F, 2.5F}},
    };
    for (const auto& c : cases) {
        auto seg = json::read_document<ProjectSegment>(segment_with(c.extra));
        ASSERT_TRUE(seg) << c.extra;
        EXPECT_EQ(seg->gradient_profile, c.profile) << c.extra;
    }
    auto empty = json::read_document<ProjectSegment>(segment_with(R"("gradient_profile": [])"));
    // The difference must survive writing too: an empty profile is written as [] and not as null.
    EXPECT_NE(write_text(*empty).find(R"("gradient_profile": [],)"), std::string::npos);

    // An empty object and an empty array both give stats with each member unset, which is not the
    // same as no stats. The date is kept as plain text, so a word that is no date reads without
    // complaint.
    auto stats = json::read_document<ProjectSegment>(
        segment_with(R"("current_effort_stats": {}, "previous_pr_stats": [], "effort_start_date": "whenever")"));
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->current_effort_stats, ProjectCurrentEffortStats{});
    EXPECT_EQ(stats->previous_pr_stats, ProjectPreviousPrStats{});
    EXPECT_EQ(stats->effort_start_date, "whenever");
}

TEST(ProjectStrava, NonFiniteGradeWritesNullAndReadsBack) {
    ProjectStrava s;
    ProjectSegment seg;
    // JSON has no form for NaN or infinity, so both are written as null. A null in the profile
    // reads back as NaN, which means the infinity is not restored.
    seg.gradient_profile = std::vector<float>{1.5F, std::nanf(""), INFINITY};
    s.segments = {seg};
    auto text = write_project_strava(s);
    ASSERT_TRUE(text);
    // Eight spaces is the depth of a profile element: section, segment list, segment, profile, at
    // two spaces each.
    EXPECT_NE(text->find("1.5,\n        null,\n        null\n"), std::string::npos) << *text;
    auto back = read_project_strava(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    const auto& g = *back->segments[0].gradient_profile;
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0], 1.5F);
    // Checked one by one because NaN is not equal to itself, so comparing the whole section would
    // fail.
    EXPECT_TRUE(std::isnan(g[1]) && std::isnan(g[2]));
}

TEST(ProjectStrava, SectionReadErrorsAndEdges) {
    // A member that may be missing may still refuse null, as segments and segments_collapsed do.
    // Filter names are matched by exact case. The array [5] fails at athlete, index 1, which has
    // no default in array form; [5, null] supplies it and the other three members fall back to
    // theirs.
    const ErrorCase cases[] = {
        {R"({"segments": null})", "invalid type: null, expected a sequence"},
        {R"({"segments_collapsed": null})", "invalid type: null, expected a boolean"},
        {R"({"segment_filter": "All"})",
         "unknown variant `All`, expected one of `all`, `pronly`, `komonly`, `top10only`, `climbsonly`, `smart`"},
        {R"({"segment_filter": {"smart": null}})", "ok"},
        {R"({"activity_id": 1.5})", "invalid type: floating point `1.5`, expected i64"},
        {R"({"athlete": {"id": 1, "firstname": "A"}})", "missing field `lastname`"},
        {R"({"athlete": "Ana"})", "invalid type: string \"Ana\", expected struct ProjectStravaAthlete"},
        {R"({"athlete": [1, "A"]})", "invalid length 2, expected struct ProjectStravaAthlete with 3 elements"},
        {R"({"segments": [{"segment_id": 1}]})", "missing field `name`"},
        {R"([5])", "invalid length 1, expected struct ProjectStrava with 5 elements"},
        {R"([5, null])", "ok"},
        {R"("strava")", "invalid type: string \"strava\", expected struct ProjectStrava"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<ProjectStrava>(c.text), c.message) << c.text;

    // Looks at the values behind the "ok" above: the three members missing from the array have
    // their defaults.
    auto two = read_project_strava("[5, null]");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->activity_id, 5);
    EXPECT_TRUE(two->segments.empty());
    EXPECT_EQ(two->segment_filter, SegmentFilter::All);
    EXPECT_FALSE(two->segments_collapsed);
}

// A document holding the section as a JSON value, as the project document does.
struct Host {
    // Kept as a tree and not as a ProjectStrava; the codec named in record_spec checks the section
    // as it is read.
    std::optional<json::Value> strava;
    // Stands behind the section in the texts, so reading it shows that the codec stopped exactly
    // at the section's end.
    int after = 0;
};
// The pointer argument has no name and is never read; its type alone selects this overload for
// Host.
const json::RecordSpec<Host>& record_spec(const Host*) {
    // Built once on the first call and then shared, which makes it valid to return a reference.
    static const json::RecordSpec<Host> spec{
        "Host",
        {json::field<&Host::strava, ProjectStravaValueCodec>("strava", json::Missing::optional),
         json::field<&Host::after>("after", json::Missing::defaulted)}};
    return spec;
}

TEST(ProjectStrava, ValueCodecChecksWithPositionsAndKeepsCanonicalForm) {
    auto bad = json::read_document<Host>("{\"strava\": {\"segments\": [\n  {\"segment_id\": 1}]}}");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().to_string(), "missing field `name` at line 2 column 19");

    auto none = json::read_document<Host>(R"({"strava": null, "after": 3})");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->strava);
    EXPECT_EQ(none->after, 3);

    // The unknown member is dropped and missing ones are filled in, so the stored tree equals the
    // one made from a ProjectStrava with the same id. Writing the host then gives all five
    // members.
    auto host = json::read_document<Host>(R"({"strava": {"activity_id": 8, "unknown": [1]}, "after": 1})");
    ASSERT_TRUE(host) << host.error().to_string();
    ASSERT_TRUE(host->strava);
    ProjectStrava expected;
    expected.activity_id = 8;
    EXPECT_EQ(*host->strava, project_strava_to_value(expected));
    EXPECT_EQ(project_strava_from_value(*host->strava), expected);
    EXPECT_EQ(write_text(*host), pretty(R"({"strava": {"activity_id": 8, "athlete": null, "segments": [],
                                           "segment_filter": "all", "segments_collapsed": false}, "after": 1})"));

    // A tree has no text positions, so the bare message is compared here.
    auto tree_error = project_strava_from_value(json::Value(json::Value::Object{{"segments", json::Value()}}));
    ASSERT_FALSE(tree_error);
    EXPECT_EQ(tree_error.error().message, "invalid type: null, expected a sequence");
}

}  // namespace
}  // namespace corvanta::strava
