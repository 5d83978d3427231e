// Recording time and place from container metadata, and the recording order of several files.
#include "video/metadata/metadata.h"

#include <fstream>
#include <gtest/gtest.h>

#include "telemetry/importers/time_text.h"
#include "video/clips.h"

namespace corvanta::video::metadata {
namespace {

namespace fs = std::filesystem;
using telemetry::time_text::format_rfc3339;

// Writes an absent time as "none", the word the tables below use for text that must be refused, so
// one comparison covers both outcomes.
std::string text_of(const std::optional<telemetry::UtcTime>& t) { return t ? format_rfc3339(*t) : "none"; }

// Latitude comes first and both numbers need a sign, since the second sign is what separates them.
// The altitude, the closing slash and blanks around the text are optional. A latitude beyond 90 is
// refused, which also stops the degrees-and-minutes form: +4041.5 read as degrees is far out of
// range.
TEST(VideoMetadata, Iso6709Locations) {
    struct Row {
        const char* text;
        std::optional<std::pair<double, double>> location;
    };
    const Row rows[] = {
        {"+37.3349-122.0090+030.000/", std::pair{37.3349, -122.009}},
        {"-33.8568+151.2153/", std::pair{-33.8568, 151.2153}},
        {"  +10.5+020.25  ", std::pair{10.5, 20.25}},
        {"+37.3349/", std::nullopt},
        {"37.3349-122.0090/", std::nullopt},
        {"+95.0000+010.0000/", std::nullopt},
        {"+4041.5-07400.0/", std::nullopt},
        {"+abc-122.0/", std::nullopt},
        {"", std::nullopt},
    };
    // The doubles are compared exactly, so the parser has to give the same value as the literal in
    // the row.
    for (const auto& r : rows) EXPECT_EQ(parse_iso6709(r.text), r.location) << r.text;
}

// An offset is subtracted to reach UTC: 10:12:32 at +0200 is 08:12:32Z, and at -0530 it is
// 15:42:32Z. Text without a zone is taken as UTC already. Impossible dates and hours, and an
// offset without minutes, give no time at all.
TEST(VideoMetadata, CreationTimePatterns) {
    struct Row {
        const char* text;
        const char* utc;
    };
    const Row rows[] = {
        {"2019-06-23T10:12:32+0200", "2019-06-23T08:12:32Z"},
        {"2019-06-23T10:12:32+02:00", "2019-06-23T08:12:32Z"},
        {"2019-06-23T08:12:32.000000Z", "2019-06-23T08:12:32Z"},
        {"2019-06-23 10:12:32", "2019-06-23T10:12:32Z"},
        {" 2019-06-23T10:12:32 ", "2019-06-23T10:12:32Z"},
        {"2019-06-23T10:12:32-0530", "2019-06-23T15:42:32Z"},
        {"2019-02-30T10:12:32Z", "none"},
        {"2019-06-23T25:12:32", "none"},
        {"2019-06-23T10:12:32+02", "none"},
        {"yesterday", "none"},
    };
    for (const auto& r : rows) EXPECT_EQ(text_of(parse_creation_time(r.text)), r.utc) << r.text;
}

// Makes a three-picture clip carrying the given key=value entries. The use_metadata_tags flag lets
// the muxer write keys it has no field for, such as the com.apple ones. A failed ffmpeg run is
// recorded with EXPECT, as ASSERT cannot be used in a function that returns a value.
fs::path tagged_clip(const std::string& name, const std::vector<std::string>& metadata) {
    auto out = test::scratch_dir() / name;
    std::vector<std::string> args{"-f",        "lavfi",
                                  "-i",        "testsrc2=size=64x64:rate=10:duration=0.3",
                                  "-c:v",      "libx264",
                                  "-preset",   "ultrafast",
                                  "-movflags", "use_metadata_tags"};
    for (const auto& m : metadata) args.insert(args.end(), {"-metadata", m});
    args.push_back(out.string());
    EXPECT_TRUE(test::run_ffmpeg(args));
    return out;
}

TEST(VideoMetadata, ReadsTheContainerEntries) {
    // The two dates differ by months, so the result shows that the Apple entry wins over
    // creation_time.
    auto both = tagged_clip("both.mov",
                            {"com.apple.quicktime.location.ISO6709=+37.3349-122.0090+030.000/",
                             "com.apple.quicktime.creationdate=2019-06-23T10:12:32+0200", "creation_time=2020-01-01T00:00:00Z"});
    auto m = extract_video_metadata(both.string());
    ASSERT_TRUE(m.location);
    EXPECT_DOUBLE_EQ(m.location->first, 37.3349);
    EXPECT_EQ(text_of(m.creation_time), "2019-06-23T08:12:32Z");

    // An Apple date that cannot be read does not leave the clip undated: creation_time is tried
    // next.
    auto fallback =
        tagged_clip("fallback.mov", {"com.apple.quicktime.creationdate=not a date", "creation_time=2019-06-23T08:12:32.000000Z"});
    m = extract_video_metadata(fallback.string());
    EXPECT_FALSE(m.location);
    EXPECT_EQ(text_of(m.creation_time), "2019-06-23T08:12:32Z");

    auto junk = test::scratch_dir() / "junk_meta.mp4";
    std::ofstream(junk) << "not a video";
    m = extract_video_metadata(junk.string());
    EXPECT_FALSE(m.location);
    EXPECT_FALSE(m.creation_time);
}

TEST(VideoMetadata, SelectedFilesAreImportedInRecordingOrder) {
    auto a = tagged_clip("A.mp4", {"creation_time=2024-05-01T10:05:00Z"});
    auto b = tagged_clip("B.mp4", {"creation_time=2024-05-01T10:00:00Z"});
    auto c = tagged_clip("C.mp4", {});
    auto missing = test::scratch_dir() / "gone.mp4";
    // Probing keeps the given order and one entry per path, even for a file that does not exist;
    // only the sort moves them.
    auto list = probe_creation_times({a, b, missing, c});
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].path, a);
    EXPECT_EQ(text_of(list[0].creation_time), "2024-05-01T10:05:00Z");
    EXPECT_EQ(text_of(list[1].creation_time), "2024-05-01T10:00:00Z");
    EXPECT_FALSE(list[2].creation_time);
    EXPECT_FALSE(list[3].creation_time);
    sort_by_creation_time(list);
    std::vector<fs::path> order;
    for (const auto& f : list) order.push_back(f.path);
    EXPECT_EQ(order, (std::vector<fs::path>{b, a, c, missing}));  // undated by name: C before gone
}

// With equal times, the file name decides and the folder does not: 'C' (0x43) sorts before 'c'
// (0x63), then clip_a before clip_b although /a comes before /x.
TEST(VideoMetadata, EqualTimesFollowTheBytesOfTheFileNames) {
    auto t = telemetry::time_text::parse_rfc3339("2024-05-01T10:00:00Z");
    std::vector<DatedVideoFile> files{{t, "/x/clip_a.mp4"}, {t, "/y/Clip_b.mp4"}, {t, "/a/clip_b.mp4"}, {std::nullopt, ""}};
    sort_by_creation_time(files);
    EXPECT_EQ(files[0].path, "/y/Clip_b.mp4");
    EXPECT_EQ(files[1].path, "/x/clip_a.mp4");
    EXPECT_EQ(files[2].path, "/a/clip_b.mp4");
    EXPECT_EQ(files[3].path, "");
}

}  // namespace
}  // namespace corvanta::video::metadata
