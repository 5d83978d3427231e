#include "telemetry/importers/dji_srt.h"

#include <gtest/gtest.h>

#include "telemetry/importers/time_text.h"
#include "temp_dir.h"

namespace corvanta::telemetry::dji_srt {
namespace {

namespace tt = telemetry::time_text;

std::string time_of(const TelemetryPoint& p) { return p.timestamp ? tt::format_rfc3339(*p.timestamp) : "none"; }

std::string legacy_block(int index, const std::string& cue, const std::string& extra = "") {
    return std::to_string(index) + "\n" + cue +
           "\nHOME(8.6917,47.3669) 2017.08.05 14:05:41\nGPS(8.6917,47.3669,19) BAROMETER:12.5 " + extra + "\n\n";
}

TEST(DjiSrt, CueStartsAndAbsoluteTimes) {
    struct Case {
        std::string cue;
        const char* expect;
        const char* dated;  // with the home line's whole-second date
    };
    // A lone whole-second date puts its cue in the middle of that second.
    const Case cases[] = {
        {"00:01:02,500 --> 00:01:03,000", "1970-01-01T00:01:02.500Z", "2017-08-05T14:05:41.500Z"},
        {"1:2:3 --> 1:2:4", "1970-01-01T01:02:03Z", "2017-08-05T14:05:41.500Z"},
        {"00:00:01,abc --> 00:00:02,000", "1970-01-01T00:00:01Z", "2017-08-05T14:05:41.500Z"},
        // A dot before the milliseconds: no cue start, so the date as written.
        {"00:00:01.500 --> 00:00:02,000", "none", "2017-08-05T14:05:41Z"},
        {"no arrow here", "none", "2017-08-05T14:05:41Z"},
        {"4294967295:00:00,000 --> 4294967295:00:01,000", "none", "2017-08-05T14:05:41Z"},  // beyond the range
    };
    for (const Case& c : cases) {
        // Without a date line the cue times count from 1970.
        const auto points = parse_srt_points("1\n" + c.cue + "\nGPS(8.6917,47.3669,19) BAROMETER:12.5\n");
        ASSERT_EQ(points.size(), 1u) << c.cue;
        EXPECT_EQ(time_of(points[0]), c.expect) << c.cue;
        // The home line's date anchors the cue.
        const auto dated = parse_srt_points(legacy_block(1, c.cue));
        ASSERT_EQ(dated.size(), 1u) << c.cue;
        EXPECT_EQ(time_of(dated[0]), c.dated) << c.cue;
    }

    const auto bracketed = parse_srt_points(
        "1\n00:00:00,000 --> 00:00:00,033\n2023-05-14 10:23:45,123,456\n[latitude: 22.5307] [longtitude: 113.9398] "
        "[rel_alt: 1.300 abs_alt: 90.446]\n");
    ASSERT_EQ(bracketed.size(), 1u);
    EXPECT_EQ(time_of(bracketed[0]), "2023-05-14T10:23:45.123456Z");  // milliseconds, then microseconds
    EXPECT_DOUBLE_EQ(*bracketed[0].longitude, 113.9398);
    EXPECT_DOUBLE_EQ(*bracketed[0].elevation_m, 1.3);
    EXPECT_FALSE(bracketed[0].drone);
}

TEST(DjiSrt, LegacyChannels) {
    const auto points = parse_srt_points(
        "1\r\n00:00:01,000 --> 00:00:02,000\r\nGPS (8.6917, 47.3669, 19), H 12.6m, H.S 3.50m/s, V.S -1.20m/s, "
        "F.PRY (-2.1, 0.5, 178.0), G.PRY (-30.0,0,a)\r\n \r\n"
        "2\n00:00:02,000 --> 00:00:03,000\nGPS(8.6917,47.3669,19m) [latitude: 1] [longitude: 2]\n");
    ASSERT_EQ(points.size(), 2u);
    const TelemetryPoint& p = points[0];
    EXPECT_DOUBLE_EQ(*p.latitude, 47.3669);
    EXPECT_DOUBLE_EQ(*p.longitude, 8.6917);
    EXPECT_DOUBLE_EQ(*p.elevation_m, 12.6);
    EXPECT_DOUBLE_EQ(*p.speed_mps, 3.5);
    EXPECT_DOUBLE_EQ(*p.vertical_speed_mps, -1.2);
    ASSERT_TRUE(p.drone);
    EXPECT_DOUBLE_EQ(*p.drone->horizontal_speed, 3.5);
    EXPECT_DOUBLE_EQ(*p.drone->aircraft_yaw, 178.0);
    EXPECT_DOUBLE_EQ(*p.drone->gimbal_pitch, -30.0);
    EXPECT_FALSE(p.drone->gimbal_yaw);
    // A unit after the third number is the Matrice form: latitude first.
    EXPECT_DOUBLE_EQ(*points[1].latitude, 8.6917);
    EXPECT_DOUBLE_EQ(*points[1].elevation_m, 19.0);
    EXPECT_EQ(time_of(points[1]), "1970-01-01T00:00:02Z");
}

// Three blocks of each legacy form a drone writes: where its position, height and date come from.
TEST(DjiSrt, LegacyFormsGiveTheirDates) {
    struct Case {
        const char* name;
        std::string block;  // with %d for 0, 1, 2
        double lat, lon;
        std::optional<double> elevation;
        const char *first, *last;
    };
    const Case cases[] = {
        {"home line and date, cue counted from 0",
         "%d\n00:00:0%d,000 --> 00:00:0%d,900\nHOME(8.6917,47.3669) 2020.06.01 10:20:3%d\nGPS(8.6917,47.3669,19) "
         "BAROMETER:12.5\n",
         47.3669, 8.6917, 12.5, "2020-06-01T10:20:30.500Z", "2020-06-01T10:20:32.500Z"},
        {"dotted date line without a cue", "%d\n2019.03.04 09:08:0%d\nGPS(7.1,45.2,0) BAROMETER:3.0\n", 45.2, 7.1, 3.0,
         "2019-03-04T09:08:00Z", "2019-03-04T09:08:02Z"},
        {"Hb altitude", "%d\n00:00:0%d,000 --> 00:00:0%d,900\n2018-07-08 11:12:1%d\nGPS(7.1,45.2,0) Hb:55.5m\n", 45.2, 7.1, 55.5,
         "2018-07-08T11:12:10.500Z", "2018-07-08T11:12:12.500Z"},
        {"Matrice: latitude first, unit on the altitude",
         "%d\n00:00:0%d,000 --> 00:00:0%d,900\n2021-09-10 08:00:0%d\nGPS(45.1234,7.6543,0.0M) BAROMETER:101.5M\n", 45.1234,
         7.6543, 101.5, "2021-09-10T08:00:00.500Z", "2021-09-10T08:00:02.500Z"},
    };
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < 3; ++i) {
            std::string b = c.block;
            for (std::size_t pos; (pos = b.find("%d")) != std::string::npos;) b.replace(pos, 2, std::to_string(i));
            text += b + "\n";
        }
        const auto points = parse_srt_points(text);
        ASSERT_EQ(points.size(), 3u) << c.name;
        EXPECT_DOUBLE_EQ(*points[0].latitude, c.lat) << c.name;
        EXPECT_DOUBLE_EQ(*points[0].longitude, c.lon) << c.name;
        EXPECT_EQ(points[0].elevation_m, c.elevation) << c.name;
        EXPECT_EQ(time_of(points[0]), c.first) << c.name;
        EXPECT_EQ(time_of(points[2]), c.last) << c.name;
    }
}

// A date centuries from the others is no drone's: it counts as unreadable, and the cues keep the
// date that is (their nanosecond distance would overflow the clock's sums).
TEST(DjiSrt, DatesOutsideTheRecordingYearsAreUnreadable) {
    std::string text = legacy_block(1, "00:00:01,000 --> 00:00:02,000");
    text.replace(text.find("2017.08.05"), 10, "1702.08.05");
    text += legacy_block(2, "00:00:02,000 --> 00:00:03,000");
    for (const char* year : {"1702", "2262", "9999"}) {
        std::string t = text;
        t.replace(t.find("1702"), 4, year);
        const SrtParse parsed = parse_srt(t);
        ASSERT_EQ(parsed.points.size(), 2u) << year;
        EXPECT_TRUE(parsed.start_known) << year;
        EXPECT_EQ(time_of(parsed.points[1]), "2017-08-05T14:05:41.500Z") << year;
        ASSERT_EQ(parsed.warnings.size(), 1u) << year;
        EXPECT_EQ(parsed.warnings[0], "1 subtitle date could not be read") << year;
    }
}

// A cue hours past a year is no frame's time: it takes none, and the others keep theirs.
TEST(DjiSrt, CuesPastAYearGiveNoTime) {
    std::string text = legacy_block(1, "00:00:01,000 --> 00:00:02,000");
    text += legacy_block(2, "2001022:00:02,000 --> 2001022:00:03,000");
    const SrtParse parsed = parse_srt(text);
    ASSERT_FALSE(parsed.points.empty());
    EXPECT_EQ(time_of(parsed.points[0]), "2017-08-05T14:05:41.500Z");
    for (const auto& p : parsed.points) EXPECT_LT(time_of(p), "2018") << time_of(p);
}

// Current firmware writes a frame per block: the frames follow their cues, anchored by the date
// lines, to the millisecond where they give it and by the seconds' tick-overs where they do not.
TEST(DjiSrt, BracketedFramesKeepSubSecondTimes) {
    const auto frames = [](bool fraction, int count, int first_ms) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            const int ms = first_ms + i * 100;  // ten frames a second
            const int cue = i * 100;
            char buf[400];
            std::snprintf(buf, sizeof buf,
                          "%d\n00:00:%02d,%03d --> 00:00:%02d,%03d\n<font size=\"28\">FrameCnt: %d\n2024-05-01 10:20:%02d%s\n"
                          "[latitude: 22.5307] [longitude: 113.9398] [rel_alt: 1.300 abs_alt: 90.446]</font>\n\n",
                          i + 1, cue / 1000, cue % 1000, (cue + 99) / 1000, (cue + 99) % 1000, i + 1, 30 + ms / 1000,
                          fraction ? (std::string(".") + std::to_string(1000 + ms % 1000).substr(1)).c_str() : "");
            text += buf;
        }
        return parse_srt_points(text);
    };
    // With milliseconds: every frame at its own time, although the drone hovers on one spot.
    auto points = frames(true, 25, 450);
    ASSERT_EQ(points.size(), 25u);
    EXPECT_EQ(time_of(points[0]), "2024-05-01T10:20:30.450Z");
    EXPECT_EQ(time_of(points[1]), "2024-05-01T10:20:30.550Z");
    EXPECT_EQ(time_of(points[24]), "2024-05-01T10:20:32.850Z");
    // Whole seconds: the frames where the second ticks over pin the offset to one frame.
    points = frames(false, 25, 450);
    ASSERT_EQ(points.size(), 25u);
    EXPECT_EQ(time_of(points[6]), "2024-05-01T10:20:31.050Z");
    EXPECT_EQ(time_of(points[7]), "2024-05-01T10:20:31.150Z");
    EXPECT_EQ(time_of(points[0]), "2024-05-01T10:20:30.450Z");
    for (std::size_t i = 1; i < points.size(); ++i) EXPECT_LT(*points[i - 1].timestamp, *points[i].timestamp) << i;
    // Equal time and position is a repeat; a repeated position at a new time is not.
    const std::string one = "1\n2024-05-01 10:20:30.100\n[latitude: 22.5] [longitude: 113.9]\n\n";
    EXPECT_EQ(parse_srt_points(one + one).size(), 1u);
}

TEST(DjiSrt, FieldReaders) {
    // A number is a whole token, with at most a unit after it, and finite.
    const struct {
        const char* text;
        std::optional<double> value;
    } tokens[] = {
        {"  -1.5 abc", -1.5},        {"55.5m", 55.5},
        {"101.5M]", 101.5},          {"0.00m/s,", 0.0},
        {"2.5e2]", 250.0},           {"1E-1 ", 0.1},
        {"  -1.5abc", std::nullopt}, {"45abc", std::nullopt},
        {"1e999]", std::nullopt},    {"-1e999", std::nullopt},
        {"45e", std::nullopt},       {"1-2", std::nullopt},
        {"+5", std::nullopt},        {"1/1000.0", std::nullopt},
        {"12mm", std::nullopt},
    };
    for (const auto& t : tokens) EXPECT_EQ(leading_number(t.text), t.value) << t.text;
    EXPECT_EQ(bracketed_number("[latitude: 1e999] [longitude: 7]", "latitude"), std::nullopt);
    EXPECT_EQ(bracketed_number("[latitude: 45abc]", "latitude"), std::nullopt);
    EXPECT_EQ(number_after_key("H.S 12km", "H.S"), std::nullopt);
    EXPECT_TRUE(parse_srt_points("1\n2024-05-01 10:20:30.100\n[latitude: 1e999] [longitude: 7.6]\n\n").empty());
    EXPECT_EQ(bracketed_number("[latitude: +22.5]", "latitude"), std::nullopt);
    EXPECT_EQ(bracketed_number("[rel_alt: 1.3 abs_alt: 90.4]", "abs_alt"), std::nullopt);
    EXPECT_EQ(colon_number("[gb_yaw : 10.5 gb_pitch:-3]", "gb_pitch"), -3.0);
    EXPECT_EQ(number_after_key("H.S 0.00m/s", "H.S"), 0.0);
    EXPECT_FALSE(pry_triple("F.PRY (1,2)", "F.PRY"));
}

TEST(DjiSrt, DuplicateRemoval) {
    const std::string still = "GPS(8.6917,47.3669,19) BAROMETER:12.5\n\n";
    const auto block = [&](const char* cue) { return std::string("1\n") + cue + "\n" + still; };
    const std::string three = block("00:00:01,000 --> 0") + block("00:00:01,300 --> 0") + block("00:00:01,600 --> 0");
    // Still blocks at one spot but at their own times are all kept; a block repeating time and
    // position is not.
    auto kept = parse_srt_points(three + block("00:00:01,600 --> 0"));
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(time_of(kept[0]), "1970-01-01T00:00:01Z");
    EXPECT_EQ(time_of(kept[2]), "1970-01-01T00:00:01.600Z");

    const std::string position = "[latitude: 22.5] [longitude: 113.9] [rel_alt: 5]\n\n";
    EXPECT_EQ(parse_srt_points(position + position).size(), 1u);
    const std::string attitude = "[latitude: 22.5] [longitude: 113.9] [gb_yaw: 3]\n\n";
    EXPECT_EQ(parse_srt_points(attitude + attitude).size(), 2u);
}

TEST(DjiSrt, ImportedTrackAndFailureTexts) {
    test::TempDir dir;
    auto track = import_dji_srt_file(dir.write("DJI_0001.SRT", legacy_block(1, "00:00:00,000 --> 00:00:01,000", "H.S 2.0") +
                                                                   legacy_block(2, "00:00:01,000 --> 00:00:02,000", "H.S 2.0")));
    ASSERT_TRUE(track) << track.error().display();
    EXPECT_EQ(track->name, "DJI_0001");
    EXPECT_EQ(track->source_name, "DJI_0001.SRT");
    EXPECT_EQ(track->sport, telemetry::SportType::Drone);
    EXPECT_EQ(track->sport_confidence, telemetry::SportConfidence::Explicit);
    EXPECT_EQ(track->points.size(), 2u);

    struct Case {
        const char* text;
        FailureReason reason;
    };
    const Case cases[] = {
        {"1\n00:00:00,000 --> 00:00:01,000\n[iso: 100] [shutter: 1/50]\n", FailureReason::CameraOnly},
        {"1\n00:00:00,000 --> 00:00:01,000\nhello\n", FailureReason::NoPosition},
        {"just words", FailureReason::NotDjiSrt},
    };
    for (const Case& c : cases) {
        auto r = import_dji_srt_file(dir.write("x.srt", c.text));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), telemetry::TelemetryImportError::parse_error(failure_text(c.reason)));
    }
    EXPECT_EQ(std::string(failure_text(FailureReason::NoPosition)),
              "No GPS or altitude telemetry was found in this SRT file. Import a GPS-bearing DJI SRT, GPX, or FIT file.");

    auto missing = import_dji_srt_file(dir.path() / "none.srt");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(),
              "Failed to read file: Failed to open " + (dir.path() / "none.srt").string() + ": No such file or directory");

    // The sidecar of a video: its path with the extension SRT, else srt.
    dir.write("clip.srt", legacy_block(1, "00:00:00,000 --> 00:00:01,000"));
    const auto sidecar = parse_dji_srt(dir.path() / "clip.MP4");
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->points.size(), 1u);
    EXPECT_FALSE(parse_dji_srt(dir.path() / "other.MP4"));
}

}  // namespace
}  // namespace corvanta::telemetry::dji_srt
