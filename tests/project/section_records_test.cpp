/*
 * Checks that the records of a project read from JSON and write back with exact text, exact error
 * messages and exact stopping places. The record tests read small texts, compare defaults and
 * rewritten output, then run tables in which "ok" stands for a successful read. The list tests at
 * the end compare two routes to one result: writing points in deferred parts against writing them
 * in place, and reading tracks or points on several threads against reading on one. Those parallel
 * reads go through one shared template, which takes a test's own `read` lambda and `Case` type, so
 * both tests must give these the same shape.
 */
#include <gtest/gtest.h>

#include "project/display_records.h"
#include "project/line_openings.h"
#include "project/point_list_read.h"
#include "project/telemetry_records.h"
#include "project/timeline_records.h"
#include "project/track_list_read.h"
#include "test_util.h"

namespace corvanta::project {
namespace {

using testing::pretty;
using testing::read_error;
using testing::read_message;
using testing::write_text;

struct ErrorCase {
    std::string text;
    std::string message;  // "ok" when the text reads
};

// Whole numbers stand here where the record holds floating point: `duration` is 10 in this text
// but comes back as 10.0 when written, so rewriting does not reproduce the input letter for
// letter.
constexpr const char* kMinimalClip =
    R"({"id": 3, "path": "media/c.mp4", "filename": "c.mp4", "resolution": [1920, 1080], "fps": 29.97,
        "duration": 10, "timeline_start": 0, "gap_before": 0})";

// `t` with its `nth` (from 0) `from` after the first replaced by `to`.
std::string with_nth_replaced(std::string t, std::string_view from, std::string_view to, std::size_t nth) {
    // The text must hold at least `nth` + 1 matches. With `nth` 1 the loop runs once and lands on
    // the second match; the step of `at + 1` keeps it from finding the same match again. A final
    // miss leaves `npos`, and `replace` then throws `std::out_of_range`.
    std::size_t at = t.find(from);
    for (std::size_t k = 0; k < nth; ++k) at = t.find(from, at + 1);
    return t.replace(at, from.size(), to);
}

// Pretty text on one line: each line break goes with the indent after it.
std::string on_one_line(std::string_view pretty) {
    std::string out;
    for (std::size_t i = 0; i < pretty.size(); ++i) {
        // Turns `{`, line break, two spaces, `"a"` into `{"a"`, while the space after a colon
        // stays because it follows no line break. Dropping breaks cannot alter a JSON string,
        // since a line break inside one is written as an escape.
        if (pretty[i] != '\n')
            out += pretty[i];
        else
            while (i + 1 < pretty.size() && pretty[i + 1] == ' ') ++i;
    }
    return out;
}

TEST(TimelineRecords, MinimalClipReadsDefaultsAndWritesTwelveMembers) {
    auto c = json::read_document<ProjectClip>(kMinimalClip);
    ASSERT_TRUE(c) << c.error().to_string();
    EXPECT_FALSE(c->flip_horizontal);
    EXPECT_FALSE(c->flip_vertical);
    EXPECT_EQ(c->rotation, 0);
    EXPECT_FALSE(c->is_hdr);
    EXPECT_FALSE(c->has_embedded_gps);
    EXPECT_FALSE(c->reframe);
    // `has_embedded_gps` is false and `reframe` unset, and neither is written, whereas the flips,
    // `rotation` and `is_hdr` are written even at their defaults. That is eight given members plus
    // four defaulted ones.
    EXPECT_EQ(write_text(*c), pretty(R"({"id": 3, "path": "media/c.mp4", "filename": "c.mp4", "resolution": [1920, 1080],
                         "fps": 29.97, "duration": 10.0, "timeline_start": 0.0, "gap_before": 0.0,
                         "flip_horizontal": false, "flip_vertical": false, "rotation": 0, "is_hdr": false})"));
}

// A case read on several threads gives what the one-thread read gives, and takes the parallel
// path when the case says so; the same with the line openings an enclosing list found, from the
// text's start or from the first element.
template <typename Read, typename Case>
void expect_parallel_read_as_serial(const Read& read, const Case& c) {
    // The one-thread result is the reference for the reads below. Its own success is checked
    // against `c.reads` first, because two reads that wrongly fail alike would still compare
    // equal.
    const auto serial = read(c.text, false, nullptr, c.wraps);
    EXPECT_EQ(serial.ok, c.reads) << c.name << ": " << serial.error;
    bool took_parallel = false;
    EXPECT_TRUE(read(c.text, true, &took_parallel, c.wraps) == serial) << c.name;
    EXPECT_EQ(took_parallel, c.parallel) << c.name;
    // Each case text must contain a `{`, or the second start would be `npos`. For a list wrapped
    // in outer brackets, start 0 lies before all of them and the other start lies past them, on
    // the first element.
    for (const std::size_t from : {std::size_t{0}, c.text.find('{')}) {
        const LineOpenings lines = LineOpenings::find(c.text, from);
        // `shared` is not passed to `read`; it only has to be alive while the read runs. Declaring
        // it inside the loop ends it before the next start offset is tried, so the openings of one
        // round do not reach the next.
        const SharedLineOpenings shared(lines);
        took_parallel = false;
        EXPECT_TRUE(read(c.text, true, &took_parallel, c.wraps) == serial) << c.name << " with openings from " << from;
        EXPECT_EQ(took_parallel, c.parallel) << c.name << " with openings from " << from;
    }
}

TEST(TimelineRecords, ClipGroupAndTimelineErrors) {
    // Holds the other required members and ends after a comma, so a case adds its `resolution` and
    // the closing brace. `resolution` is left out because a second one would be a repeated key.
    const std::string clip_head = R"({"id": 3, "path": "a", "filename": "a", "fps": 1, "duration": 1,
                                      "timeline_start": 0, "gap_before": 0, )";
    // The bounds are those of the field types. 18446744073709551615 is the largest u64, so `id` is
    // accepted and the error moves on to the missing `path`; 3000000000 exceeds the i32 maximum of
    // 2147483647, while -90 is fine because `rotation` is signed. `recording_time_utc` is taken as
    // plain text, without a check that it is a date.
    const ErrorCase clip_cases[] = {
        {clip_head + R"("resolution": [1920]})", "invalid length 1, expected a tuple of size 2"},
        {clip_head + R"("resolution": [1, 2, 3]})", "trailing characters"},
        {clip_head + R"("resolution": [1920.0, 1080]})", "invalid type: floating point `1920.0`, expected u32"},
        {clip_head + R"("resolution": [1, 2], "rotation": -90})", "ok"},
        {clip_head + R"("resolution": [1, 2], "rotation": 3000000000})", "invalid value: integer `3000000000`, expected i32"},
        {R"({"id": 18446744073709551615})", "missing field `path`"},
        {R"({"id": -1})", "invalid value: integer `-1`, expected u64"},
        {clip_head + R"("resolution": [1, 2], "recording_time_utc": "not a date"})", "ok"},
    };
    for (const auto& c : clip_cases) EXPECT_EQ(read_message<ProjectClip>(c.text), c.message) << c.text;

    // A record may also be given as a list, matched by position. Four elements for five fields
    // report length 4, so the null in third place was accepted and the fault is the absent fifth
    // element. Clip ids are not looked up here, as a group has no clips to compare them with.
    const ErrorCase group_cases[] = {
        {R"({"id": 1, "name": "Group 1", "clip_ids": [7, 99]})", "ok"},
        {R"({"id": 1, "name": "Group 1"})", "missing field `clip_ids`"},
        {R"([1, "Group 1", null, 0])", "invalid length 4, expected struct ProjectClipGroup with 5 elements"},
    };
    for (const auto& c : group_cases) EXPECT_EQ(read_message<ProjectClipGroup>(c.text), c.message) << c.text;

    // A default covers an absent member but not a null one, hence the error for `groups`. In list
    // form the third place must be present, though null will do, while the fifth may be left off:
    // two elements fail and four read.
    const ErrorCase timeline_cases[] = {
        {R"({"clips": []})", "missing field `last_position`"},
        {R"({"clips": [], "last_position": 0, "groups": null})", "invalid type: null, expected a sequence"},
        {R"([[], []])", "invalid length 2, expected struct ProjectTimeline with 5 elements"},
        {R"([[], [], null, 4.5])", "ok"},
    };
    for (const auto& c : timeline_cases) EXPECT_EQ(read_message<ProjectTimeline>(c.text), c.message) << c.text;

    auto g = json::read_document<ProjectClipGroup>(group_cases[0].text);
    EXPECT_EQ(g->telemetry_offset_seconds, 0.0);
    EXPECT_FALSE(g->color);
}

TEST(TimelineRecords, TimelineWritesNullActiveClipAndNoTrim) {
    ProjectTimeline t;
    t.last_position = 2.5;
    // The two unset optionals differ in the output: `active_clip_id` is written as null, while
    // `video_trim` is left out entirely. Setting both below then checks that they survive a round
    // trip.
    EXPECT_EQ(write_text(t), pretty(R"({"clips": [], "groups": [], "active_clip_id": null, "last_position": 2.5})"));
    t.video_trim = VideoTrim{1, 2};
    t.active_clip_id = 4;
    auto back = json::read_document<ProjectTimeline>(write_text(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
}

TEST(TelemetryRecords, PointsWriteOnlyWhatTheyHold) {
    StoredTelemetryPoint p;
    p.timestamp = "2024-05-01T10:20:30+00:00";
    p.speed = 5.5;
    EXPECT_EQ(write_text(p), pretty(R"({"timestamp": "2024-05-01T10:20:30+00:00", "speed": 5.5})"));
    EXPECT_EQ(write_text(StoredDroneTelemetry{}), "{}");
    EXPECT_EQ(write_text(StoredTelemetryPoint{}), "{}");

    // Null leaves `drone` unset, while an empty object creates a `motorsport` block with nothing
    // in it; the two states must stay distinct. The value of `alt` is skipped whole, nested list
    // and object included.
    auto sub = json::read_document<StoredTelemetryPoint>(R"({"drone": null, "motorsport": {}, "alt": [1, {"x": 2}]})");
    ASSERT_TRUE(sub);
    EXPECT_FALSE(sub->drone);
    ASSERT_TRUE(sub->motorsport);
    EXPECT_EQ(*sub->motorsport, StoredMotorsportTelemetry{});

    // 300 is past the u8 maximum of 255 and 200 past the i8 maximum of 127. A number with a
    // decimal point is refused for an integer field even when its fraction is zero, as with 250.0.
    // The empty list reads because no field of a point is required.
    const ErrorCase cases[] = {
        {R"({"hr": 300})", "invalid value: integer `300`, expected u8"},
        {R"({"temp": -5})", "ok"},
        {R"({"temp": 200})", "invalid value: integer `200`, expected i8"},
        {R"({"power": 250.0})", "invalid type: floating point `250.0`, expected u16"},
        {R"({"lat": 1, "lat": 2})", "duplicate field `lat`"},
        {"[]", "ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<StoredTelemetryPoint>(c.text), c.message) << c.text;
}

TEST(TelemetryRecords, LegacySection) {
    auto t = json::read_document<ProjectTelemetry>(R"({"offset_seconds": 0})");
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, ProjectTelemetry{});

    // These messages carry positions, and the column depends on the kind of error. A missing field
    // is reported at the closing brace of the record that lacks it, such as column 45 for the
    // inner brace of `trim`. An unknown variant is reported at the closing quote of its string,
    // column 40, and the null `source` at its first letter, column 33. Changing the spacing in a
    // text therefore changes its expected column.
    const ErrorCase cases[] = {
        {"{\n  \"file_path\": \"a.fit\"\n}", "missing field `offset_seconds` at line 3 column 1"},
        {R"({"offset_seconds": 0, "source": "Strava"})",
         "unknown variant `Strava`, expected `file` or `strava` at line 1 column 40"},
        {R"({"offset_seconds": 0, "source": null})", "expected value at line 1 column 33"},
        {R"({"offset_seconds": 0, "source": {"strava": null}})", "ok"},
        {R"({"offset_seconds": 0, "trim": {"in_point": 1}})", "missing field `out_point` at line 1 column 45"},
        {"[null, 2.5]", "invalid length 2, expected struct ProjectTelemetry with 5 elements at line 1 column 11"},
        {"[null, 2.5, null]", "ok"},
        {R"({"offset_seconds": 0, "embedded_data": {"name": "x"}})", "missing field `points` at line 1 column 52"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_error<ProjectTelemetry>(c.text), c.message) << c.text;

    EmbeddedTelemetry e;
    e.name = "Ride";
    auto one = json::read_document<EmbeddedTelemetry>(R"({"points": [], "name": "Ride", "recording_start": "soon"})");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->recording_start, "soon");
    // The reported length is the place of the first required element that is absent, not the
    // number given. One element is present, the next two have defaults, and `points` in the fourth
    // place has none, so the message says 3.
    EXPECT_EQ(read_message<EmbeddedTelemetry>(R"(["x"])"), "invalid length 3, expected struct EmbeddedTelemetry with 4 elements");
}

// A track's source read on its own from text: the messages of the tag and of the variants, with
// the position the pull reader reports.
TEST(TelemetryRecords, TrackSourceTextsAndPositions) {
    // The codec is named explicitly, so the source is read as a whole document instead of as a
    // member of a track.
    const auto read = [](std::string_view text) {
        return json::read_document<ProjectTelemetryTrackSource, TrackSourceCodec>(text);
    };
    const auto message = [&](std::string_view text) {
        auto r = read(text);
        return r ? std::string("ok") : r.error().message;
    };
    const auto positioned_error = [&](std::string_view text) {
        auto r = read(text);
        return r ? std::string("ok") : r.error().to_string();
    };
    // The tag stands second here, after a member that belongs to the chosen variant, so the reader
    // must cope with `path` before it knows which variant it is reading. The unknown `note` is
    // skipped along with its nested value.
    auto file = read(R"({"path":"a.gpx","type":"file","format":"gpx","note":{"x":[1]}})");
    ASSERT_TRUE(file) << file.error().to_string();
    EXPECT_EQ(std::get<ProjectTelemetryTrackSource::File>(file->kind).path, "a.gpx");
    // In list form the tag is not counted in the length: `["strava",5]` has one element of the two
    // needed, and the list with "a" and "b" has two where one is expected. 9223372036854775808 is
    // one more than an i64 can hold.
    const ErrorCase messages[] = {
        {R"({"type":"strava","activity_id":1.0,"activity_name":"x"})", "invalid type: floating point `1.0`, expected i64"},
        {R"({"type":"strava","activity_id":9223372036854775808,"activity_name":"x"})",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {R"({"type":"embedded_video"})", "missing field `path`"},
        {R"(["strava",5])", "invalid length 1, expected struct variant ProjectTelemetryTrackSource::Strava with 2 elements"},
        {R"(["dji_mp4_metadata","a","b"])", "invalid length 2, expected 1 element in sequence"},
        {R"({"type":"file","path":"a","path":"b","format":"gpx"})", "duplicate field `path`"},
        {R"({"type":1,"path":"a"})", "invalid type: integer `1`, expected variant identifier"},
    };
    for (const auto& c : messages) EXPECT_EQ(message(c.text), c.message) << c.text;
    // Column 37 is the closing brace, where the absence of `activity_id` becomes certain; column
    // 14 is the closing quote of "File". Variant names are matched with case, so "File" is not
    // `file`.
    const ErrorCase positioned[] = {
        {R"({"type":"strava","activity_name":"x"})", "missing field `activity_id` at line 1 column 37"},
        {R"({"type":"File","path":"a"})",
         "unknown variant `File`, expected one of `file`, `strava`, `embedded_video`, `dji_mp4_metadata` at line 1 column 14"},
    };
    for (const auto& c : positioned) EXPECT_EQ(positioned_error(c.text), c.message) << c.text;
}

constexpr const char* kTrackMinimal =
    R"({"id": "t1", "name": "Ride", "source": {"path": "a.gpx", "type": "file", "format": "gpx"}})";

TEST(TelemetryRecords, TrackDefaultsAndSourceForms) {
    auto t = json::read_document<ProjectTelemetryTrack>(kTrackMinimal);
    ASSERT_TRUE(t) << t.error().to_string();
    EXPECT_TRUE(t->enabled);
    EXPECT_EQ(t->priority, 0);
    EXPECT_EQ(t->offset_seconds, 0.0);
    EXPECT_FALSE(t->capabilities);
    EXPECT_EQ(t->source.kind.index(), 0u);
    EXPECT_EQ(std::get<0>(t->source.kind).path, "a.gpx");
    // The input had `path` before `type`, but the writer puts the tag first, so the order of the
    // input's members is not kept.
    EXPECT_EQ(write_text(*t), pretty(R"({"id": "t1", "name": "Ride", "enabled": true, "priority": 0, "offset_seconds": 0.0,
                         "source": {"type": "file", "path": "a.gpx", "format": "gpx"}})"));

    ProjectTelemetryTrack strava = *t;
    // A negative id and a name with quotes need the sign and the escapes to survive writing and
    // reading back.
    strava.source.kind = ProjectTelemetryTrackSource::Strava{-42, "Morning \"Ride\""};
    auto back = json::read_document<ProjectTelemetryTrack>(write_text(strava));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->source, strava.source);

    // Left open after `"source": `, so each case supplies the source value and closes the track
    // itself.
    const std::string head = R"({"id": "t1", "name": "R", "source": )";
    // Null is accepted for the optional members but not for `enabled`, which has a default and no
    // unset state. The list forms again count up to the first required element: `["t1", "R",
    // true]` passes over four defaulted places and stops at `source`, giving 7, while `["t1"]`
    // stops at `name`, giving 1.
    const ErrorCase cases[] = {
        {head + R"({"path": "a"}})", "missing field `type`"},
        {head + R"({"type": "gpx_file", "path": "a"}})",
         "unknown variant `gpx_file`, expected one of `file`, `strava`, `embedded_video`, `dji_mp4_metadata`"},
        {head + R"({"type": "strava", "activity_id": 5}})", "missing field `activity_name`"},
        {head + R"(["dji_mp4_metadata", "v.mp4"]})", "ok"},
        {head + R"(["file", "a.gpx"]})",
         "invalid length 1, expected struct variant ProjectTelemetryTrackSource::File with 2 elements"},
        {head + R"(["strava"]})",
         "invalid length 0, expected struct variant ProjectTelemetryTrackSource::Strava with 2 elements"},
        {head + R"(7})", "invalid type: integer `7`, expected internally tagged enum ProjectTelemetryTrackSource"},
        {R"({"id": "t1", "name": "R"})", "missing field `source`"},
        {R"({"name": "R"})", "missing field `id`"},
        {head + R"({"type": "file", "path": "a", "format": "gpx"}, "enabled": null})", "invalid type: null, expected a boolean"},
        {head + R"({"type": "file", "path": "a", "format": "gpx"}, "priority": 256})",
         "invalid value: integer `256`, expected u8"},
        {head + R"({"type": "file", "path": "a", "format": "gpx"}, "color": null, "trim": null, "sport_type": null,
                   "capabilities": null, "rider_id": null, "drift_correction": null, "embedded_data": null})",
         "ok"},
        {head + R"({"type": "file", "path": "a", "format": "gpx"}, "sport_type": "cycling"})",
         "unknown variant `cycling`, expected one of `Cycling`, `Running`, `Walking`, `Swimming`, `Drone`, "
         "`Motorsport`, `Other`"},
        {R"(["t1", "R", true])", "invalid length 7, expected struct ProjectTelemetryTrack with 13 elements"},
        {R"(["t1"])", "invalid length 1, expected struct ProjectTelemetryTrack with 13 elements"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<ProjectTelemetryTrack>(c.text), c.message) << c.text;
}

TEST(TelemetryRecords, MultiTrackSection) {
    auto v2 = json::read_document<ProjectTelemetryV2>(std::string(R"({"tracks": [)") + kTrackMinimal + "]}");
    ASSERT_TRUE(v2);
    EXPECT_EQ(write_text(*v2).find("telemetry_auto_merged"), std::string::npos);
    EXPECT_EQ(write_text(*v2).rfind("\n  \"tracks\""), 1u);  // the only key of the section
    EXPECT_EQ(write_text(*v2).find("rider_metadata"), std::string::npos);

    // The key `r` appears twice in the map. The later value replaces the earlier one whole instead
    // of merging with it, so the `ftp` of 200 is gone and the map ends with two entries, `r` and
    // `s`. A repeated field of a record, by contrast, is an error.
    auto riders = json::read_document<ProjectTelemetryV2>(
        R"({"tracks": [], "rider_metadata": {"r": {"ftp": 200}, "r": {"rider_weight_kg": 72.5}, "s": {}}})");
    ASSERT_TRUE(riders);
    ASSERT_EQ(riders->rider_metadata.size(), 2u);
    EXPECT_EQ(riders->rider_metadata["r"], (RiderMetadata{.rider_weight_kg = 72.5F}));

    // A switchpoint with neither member names `time`, so the missing fields are checked in a fixed
    // order and the first one is reported. 70000 is past the u16 maximum of 65535.
    const ErrorCase cases[] = {
        {"{}", "missing field `tracks`"},
        {"[]", "invalid length 0, expected struct ProjectTelemetryV2 with 7 elements"},
        {R"({"tracks": [], "rider_metadata": null})", "invalid type: null, expected a map"},
        {R"({"tracks": [], "rider_metadata": {"r": {"ftp": 70000}}})", "invalid value: integer `70000`, expected u16"},
        {R"({"tracks": [], "rider_switchpoints": [{"time": 3}]})", "missing field `track_id`"},
        {R"({"tracks": [], "rider_switchpoints": [{}]})", "missing field `time`"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<ProjectTelemetryV2>(c.text), c.message) << c.text;
}

TEST(DisplayRecords, DefaultsNullsAndErrors) {
    auto d = json::read_document<ProjectDisplay>("{}");
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, ProjectDisplay{});
    EXPECT_EQ(d->unit_system, DisplayUnitSystem::Imperial);
    EXPECT_EQ(d->sidebar_widths, (StoredSidebarWidths{220.0F, 240.0F}));
    // Unset values such as `ftp` are written as null, while the unset targets, `target_distance_m`
    // and `target_finish_seconds`, do not appear at all.
    EXPECT_EQ(write_text(*d),
              pretty(R"({"unit_system": "imperial", "sidebar_widths": {"left": 220.0, "right": 240.0}, "ftp": null,
                         "cp": null, "w_prime": null, "max_hr": null, "max_hr_source": null, "max_hr_offset": null,
                         "rider_weight_kg": null})"));
    // The default widths hold for each side separately: giving only `right` as 300 leaves `left`
    // at 220.
    EXPECT_EQ(json::read_document<ProjectDisplay>(R"({"sidebar_widths": {"right": 300}})")->sidebar_widths,
              (StoredSidebarWidths{220.0F, 300.0F}));
    EXPECT_EQ(json::read_document<ProjectDisplay>(R"({"target_distance_m": 42195})")->target_distance_m, 42195.0);
    auto two = json::read_document<ProjectDisplay>(R"(["metric", [250, 260]])");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->unit_system, DisplayUnitSystem::Metric);
    EXPECT_EQ(two->sidebar_widths.right, 260.0F);

    // `max_hr_source` may be null because it is optional; `unit_system` and `sidebar_widths` may
    // be absent but not null. For `max_hr`, 255 is the largest value that fits and 256 the first
    // that does not.
    const ErrorCase cases[] = {
        {R"({"unit_system": "Imperial"})", "unknown variant `Imperial`, expected `metric` or `imperial`"},
        {R"({"unit_system": null})", "expected value"},
        {R"({"sidebar_widths": null})", "invalid type: null, expected struct StoredSidebarWidths"},
        {R"({"max_hr_source": null})", "ok"},
        {R"({"max_hr_source": "fit"})", "unknown variant `fit`, expected one of `Strava`, `FitFile`, `Manual`"},
        {R"({"max_hr": 255})", "ok"},
        {R"({"max_hr": 256})", "invalid value: integer `256`, expected u8"},
        {R"({"target_finish_seconds": 3600.5})", "invalid type: floating point `3600.5`, expected u32"},
        {R"({"ftp": 1, "ftp": 2})", "duplicate field `ftp`"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_message<ProjectDisplay>(c.text), c.message) << c.text;
}

}  // namespace
}  // namespace corvanta::project

namespace corvanta::project {
namespace {

// A long list of points written in parts, made later in any order, is byte for byte the text of
// writing it in place, at any depth and in the compact form too.
TEST(TelemetryRecords, PointsWrittenInPartsGiveTheInPlaceText) {
    std::vector<ProjectTelemetryTrack> tracks(3);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        auto& t = tracks[i];
        t.id = "t" + std::to_string(i);
        t.name = "Tab\there \"quoted\"";
        t.source.kind = ProjectTelemetryTrackSource::Strava{static_cast<std::int64_t>(i), "x"};
        t.capabilities = telemetry::TelemetryTrackCapabilities{};
        EmbeddedTelemetry e{"e", 5, std::nullopt, {}};
        std::vector<StoredTelemetryPoint> stored;
        // Parts of 2048 points: the first list ends inside its third part, the last fills two.
        const int count = i == 0 ? 5000 : i == 2 ? 4096 : 3;
        for (int k = 0; k < count; ++k) {
            StoredTelemetryPoint p;
            p.lat = 45.0 + k;
            // Every third point carries a nested block, so the points of a part differ in length
            // and depth.
            if (k % 3 == 0) {
                p.drone = StoredDroneTelemetry{};
                p.drone->gimbal_yaw = 0.1 * k;
            }
            stored.push_back(p);
        }
        e.points = testing::stored_points(stored);
        t.embedded_data = e;
    }
    // Leaves the middle track with embedded data but an empty list, which must be written without
    // any deferred part.
    tracks[1].embedded_data->points.clear();

    for (const bool compact : {false, true}) {
        for (int depth = 0; depth < 3; ++depth) {
            auto text = [&](bool in_parts) {
                json::Writer w = compact ? json::Writer::compact() : json::Writer();
                // The one difference between the two texts compared: with false the writer must
                // leave nothing to be made later, which the count of 0 below confirms.
                w.keep_deferred(in_parts);
                // Opens `depth` + 1 objects, each but the innermost holding the next under
                // "outer". The tracks then stand at a different indentation for each depth, which
                // text made later must reproduce. The loop after the last member closes the same
                // number of objects.
                for (int d = 0; d <= depth; ++d) {
                    w.begin_object();
                    if (d < depth) w.key("outer");
                }
                w.key("tracks");
                TrackListCodec::write(w, tracks);
                // A member after the list shows that the comma and the indentation are right once
                // writing resumes behind deferred parts.
                w.key("after");
                w.boolean(true);
                for (int d = 0; d <= depth; ++d) w.end_object();
                auto parts = *w.take_parts();
                std::size_t deferred = 0;
                // Runs backwards so that a part whose text depended on an earlier one having been
                // made would show up as a difference. Parts without `make` already hold their text
                // and are left alone.
                for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
                    if (!it->make) continue;
                    ++deferred;
                    it->text = *it->make();
                }
                // 5000 points make three parts (2048, 2048 and 904), the emptied track makes none,
                // and 4096 points make exactly two with no empty third: 3 + 0 + 2 = 5.
                EXPECT_EQ(deferred, in_parts ? 5u : 0u);
                std::string joined;
                for (const auto& p : parts) joined += p.text;
                return joined;
            };
            EXPECT_EQ(text(true), text(false)) << "depth " << depth << (compact ? " compact" : "");
        }
    }
}

// A track list may be read one track per thread; the result, the place where reading stops and
// any error with its place are those of the one-thread reader, whatever the text's layout.
TEST(TelemetryRecords, ParallelTrackListReadEqualsSerialRead) {
    std::vector<ProjectTelemetryTrack> tracks(3);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        auto& t = tracks[i];
        t.id = "t" + std::to_string(i);
        t.name = "Ride " + std::to_string(i);
        t.source.kind = ProjectTelemetryTrackSource::Strava{static_cast<std::int64_t>(i), "x"};
        EmbeddedTelemetry e{"e", 5, std::nullopt, {}};
        std::vector<StoredTelemetryPoint> stored;
        for (int k = 0; k < 20; ++k) {
            StoredTelemetryPoint p;
            p.timestamp = "2024-05-01T10:00:00+00:00";
            p.lat = 45.0 + k * 1e-5;
            p.hr = static_cast<std::uint8_t>(120 + k);
            stored.push_back(p);
        }
        e.points = testing::stored_points(stored);
        t.embedded_data = e;
    }
    const std::string pretty_text = *json::write_document(tracks);

    struct Outcome {
        bool ok = false;
        std::size_t stop = 0;
        std::string error;
        std::vector<ProjectTelemetryTrack> tracks;
        // Compares the tracks and the stopping place of failed reads too, so whatever was read
        // before an error must also match.
        bool operator==(const Outcome&) const = default;
    };
    // In parallel where the layout allows (whatever the size), else on one thread as the codec does.
    auto read = [](const std::string& text, bool parallel, bool* took_parallel = nullptr, int wraps = 0) {
        json::Reader r(text);
        // Each call steps into one of the outer brackets at the front of the text and uses up one
        // nesting level, so that the read below starts at the list itself. Those brackets need no
        // closing, as reading stops behind the list.
        for (int i = 0; i < wraps; ++i) EXPECT_TRUE(r.enter());
        Outcome o;
        const bool in_parallel = parallel && read_tracks_in_parallel(r, o.tracks, 0);
        if (took_parallel) *took_parallel = in_parallel;
        // Goes on with the same reader and the same vector after the parallel attempt declines.
        // The attempt must therefore leave both as it found them, or the stopping place, error or
        // tracks would differ from the one-thread read.
        o.ok = in_parallel || json::Codec<std::vector<ProjectTelemetryTrack>>::read(r, o.tracks);
        o.stop = r.position();
        if (!o.ok) o.error = r.error().to_string();
        return o;
    };
    auto replaced = [&](std::string_view from, std::string_view to, std::size_t nth) {
        return with_nth_replaced(pretty_text, from, to, nth);
    };
    // Ends at the closing brace of the last track, without the line break and bracket that end the
    // list, so a case can supply its own ending or none.
    const std::string last_close = pretty_text.substr(0, pretty_text.rfind('}') + 1);
    const std::string one_line = on_one_line(pretty_text);
    struct Case {
        std::string name;
        std::string text;
        bool reads;
        bool parallel;  // the parallel reading takes the result
        int wraps = 0;  // arrays the list stands in (the nesting allowance is shared)
    };
    // An hr of 125 occurs once per track, at point 5, so match 1 lies in the second track. For the
    // nesting cases, the list, track, embedded data, points list and point take five levels: 122 +
    // 5 = 127 still reads, and one more bracket makes 128, which does not.
    const Case cases[] = {
        {"as written", pretty_text, true, true},
        {"followed by more text", "  " + pretty_text + ", 5", true, true},
        {"on one line", one_line, true, false},
        // An unknown member whose object opens a line at the elements' indentation.
        {"brace line inside a track", replaced("\"name\"", "\"extra\":\n  {\"a\": 1},\n    \"name\"", 0), true, true},
        {"bad value in the second track", replaced("\"hr\": 125", "\"hr\": 300", 1), false, false},
        {"trailing comma", last_close + ",\n  ]", false, false},
        {"unclosed list", last_close, false, false},
        {"second track not an object", replaced("\n  {", "\n  7, {", 1), false, false},
        {"points at the nesting limit", std::string(122, '[') + pretty_text, true, true, 122},
        {"points past the nesting limit", std::string(123, '[') + pretty_text, false, false, 123},
    };
    for (const auto& c : cases) expect_parallel_read_as_serial(read, c);
    // The cases above only compare one read with another; this ties the result to the tracks that
    // were written.
    EXPECT_EQ(read(pretty_text, true).tracks, tracks);
}

}  // namespace
}  // namespace corvanta::project

namespace corvanta::project {
namespace {

// A list of points may be read in parts on several threads; the points, the place where reading
// stops and any error with its place are those of the one-thread reader, whatever the layout.
TEST(TelemetryRecords, PointListReadInPartsEqualsOneThreadRead) {
    std::vector<StoredTelemetryPoint> stored;
    for (int k = 0; k < 40; ++k) {
        StoredTelemetryPoint p;
        p.timestamp = "2024-05-01T10:00:" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "+00:00";
        p.lat = 45.0 + k * 1e-5;
        p.hr = static_cast<std::uint8_t>(120 + k);
        // Points 0, 7, 14 and so on get a nested lap block, which makes them one level deeper than
        // the rest.
        if (k % 7 == 0) {
            p.motorsport = StoredMotorsportTelemetry{};
            p.motorsport->lap_number = static_cast<std::uint16_t>(k / 7);
        }
        stored.push_back(p);
    }
    // The list as it stands in a project: two levels deep.
    json::Writer w;
    w.begin_object();
    w.key("points");
    w.begin_array();
    for (const auto& p : testing::stored_points(stored)) json::write_record(w, stored_point_spec(), p);
    w.end_array();
    w.end_object();
    const std::string object_text = *w.take();
    // Cuts from the first `[` to the last `]`, which are the list's own because the points contain
    // no brackets. The elements keep their indentation of four spaces and the closing bracket its
    // two, as inside the enclosing object; the cases below rely on those widths.
    const std::string pretty_text = object_text.substr(object_text.find('['), object_text.rfind(']') + 1 - object_text.find('['));

    struct Outcome {
        bool ok = false;
        std::size_t stop = 0;
        std::string error;
        std::vector<telemetry::TelemetryPoint> points;
        bool operator==(const Outcome&) const = default;
    };
    // In parts of a few points each where the layout allows, else on one thread as the codec does.
    auto read = [](const std::string& text, bool parallel, bool* took_parallel = nullptr, int wraps = 0) {
        json::Reader r(text);
        for (int i = 0; i < wraps; ++i) EXPECT_TRUE(r.enter());
        Outcome o;
        const bool in_parts = parallel && read_points_in_parallel(r, o.points, {0, 200});
        if (took_parallel) *took_parallel = in_parts;
        o.ok = in_parts;
        // Runs only when the parts were declined, and depends on the reader still standing before
        // the list and on `o.points` still being empty.
        if (!in_parts && r.peek_ws() == '[' && r.enter()) {
            bool first = true;
            // A result of 1 means another element follows. Any other value ends the loop, both at
            // the closing bracket and on an error, so `r.failed()` has to tell the two apart
            // afterwards.
            for (int k; (k = r.next_element(first)) == 1;) {
                // The point is added before it is read, so a point that fails halfway stays at the
                // end of the list and takes part in the comparison.
                o.points.emplace_back();
                if (!json::read_record(r, stored_point_spec(), o.points.back())) break;
            }
            o.ok = !r.failed();
            // Gives back the nesting level taken by `enter`, and only after a list that was read
            // to its end.
            if (o.ok) r.leave();
        }
        o.stop = r.position();
        if (!o.ok) o.error = r.error().to_string();
        return o;
    };
    auto replaced = [&](std::string_view from, std::string_view to, std::size_t nth) {
        return with_nth_replaced(pretty_text, from, to, nth);
    };
    const std::string last_close = pretty_text.substr(0, pretty_text.rfind('}') + 1);
    const std::string one_line = on_one_line(pretty_text);
    struct Case {
        std::string name;
        std::string text;
        bool reads;
        bool parallel;  // the parts are taken
        int wraps = 0;  // arrays the list stands in (the nesting allowance is shared)
    };
    // An hr of 150 belongs to point 30 alone, so match 0 is enough to reach a later part. Here,
    // unlike in the track list, an inner line that looks like an element or like the closing
    // bracket makes the parallel read decline, though the text is valid and still reads on one
    // thread. The deepest points take three levels (list, point, lap block), so 124 + 3 = 127
    // reads and 125 + 3 = 128 does not.
    const Case cases[] = {
        {"as written", pretty_text, true, true},
        {"followed by more text", pretty_text + ",\n  \"next\": [\n    {}\n  ]", true, true},
        {"on one line", one_line, true, false},
        {"carriage returns", replaced("\n", "\r\n", 30), true, true},
        // Unknown members whose values open lines at the elements' and the bracket's indentation.
        {"brace line inside a point", replaced("\"lat\"", "\"extra\":\n    {\"a\": 1},\n      \"lat\"", 20), true, false},
        {"bracket line inside a point", replaced("\"lat\"", "\"extra\": [\n  ],\n      \"lat\"", 20), true, false},
        {"bad value in a later part", replaced("\"hr\": 150", "\"hr\": 300", 0), false, false},
        {"repeated key in a later part", replaced("\"hr\": 150", "\"hr\": 150, \"hr\": 1", 0), false, false},
        {"trailing comma", last_close + ",\n  ]", false, false},
        {"unclosed list", last_close, false, false},
        {"element not an object", replaced("\n    {", "\n    7, {", 25), false, false},
        // Lines that only look like elements claim no memory before the first is read.
        {"brace lines",
         "[\n    {" +
             [] {
                 std::string s;
                 // Each brace is followed by another brace where a key should stand, so the very
                 // first point is already an error, although 501 lines look like the start of an
                 // element.
                 for (int i = 0; i < 500; ++i) s += "\n    {";
                 return s;
             }() +
             "\n  ]",
         false, false},
        // The lap blocks stand deepest.
        {"list at the nesting limit", std::string(124, '[') + pretty_text, true, true, 124},
        {"list past the nesting limit", std::string(125, '[') + pretty_text, false, false, 125},
    };
    for (const auto& c : cases) expect_parallel_read_as_serial(read, c);
    // Passes the points read through a `TelemetryTrack` before comparing, and checks them against
    // the source data, which the cases above do not do.
    EXPECT_EQ(telemetry::TelemetryTrack::from_points(read(pretty_text, true).points).points, testing::stored_points(stored));
}

}  // namespace
}  // namespace corvanta::project
