#include <gtest/gtest.h>

#include "telemetry/importers/dji_srt.h"
#include "telemetry/importers/time_text.h"
#include "temp_dir.h"

namespace corvanta::video::embedded_gps::dji_srt {
namespace {

namespace tt = telemetry::time_text;

std::string time_of(const TelemetryPoint& p) { return p.timestamp ? tt::format_rfc3339(*p.timestamp) : "none"; }

std::string legacy_block(int index, const std::string& cue, const std::string& extra = "") {
    return std::to_string(index) + "\n" + cue + "\nHOME(8.6917,47.3669) 2017.08.05 14:05:41\nGPS(8.6917,47.3669,19) BAROMETER:12.5 " + extra + "\n\n";
}

TEST(DjiSrt, CueStartsAndAbsoluteTimes) {
    struct Case {
        std::string cue;
        const char* expect;
    };
    const Case cases[] = {
        {"00:01:02,500 --> 00:01:03,000", "1970-01-01T00:01:02.500Z"},
        {"1:2:3 --> 1:2:4", "1970-01-01T01:02:03Z"},
        {"00:00:01,abc --> 00:00:02,000", "1970-01-01T00:00:01Z"},
        {"00:00:01.500 --> 00:00:02,000", "2017-08-05T14:05:41Z"},  // no cue start: the home line's date
        {"no arrow here", "2017-08-05T14:05:41Z"},
        {"4294967295:00:00,000 --> 4294967295:00:01,000", "2017-08-05T14:05:41Z"},  // beyond the range: no cue start
    };
    for (const Case& c : cases) {
        const auto points = parse_srt_points(legacy_block(1, c.cue));
        ASSERT_EQ(points.size(), 1u) << c.cue;
        EXPECT_EQ(time_of(points[0]), c.expect) << c.cue;
    }

    const auto bracketed = parse_srt_points(
        "1\n00:00:00,000 --> 00:00:00,033\n2023-05-14 10:23:45,123,456\n[latitude: 22.5307] [longtitude: 113.9398] "
        "[rel_alt: 1.300 abs_alt: 90.446]\n");
    ASSERT_EQ(bracketed.size(), 1u);
    EXPECT_EQ(time_of(bracketed[0]), "2023-05-14T10:23:45Z");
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
    // "19m" does not convert: the second block falls through to the bracketed form.
    EXPECT_DOUBLE_EQ(*points[1].latitude, 1.0);
    EXPECT_EQ(time_of(points[1]), "1970-01-01T00:00:02Z");
}

TEST(DjiSrt, FieldReaders) {
    EXPECT_EQ(leading_number("  -1.5abc"), -1.5);
    EXPECT_EQ(leading_number("1-2"), std::nullopt);
    EXPECT_EQ(leading_number("+5"), std::nullopt);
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
    auto kept = parse_srt_points(three);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(time_of(kept[0]), "1970-01-01T00:00:01Z");
    EXPECT_EQ(time_of(kept[1]), "1970-01-01T00:00:01.600Z");

    kept = parse_srt_points(three + block("00:00:02,100 --> 0"));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(time_of(kept[1]), "1970-01-01T00:00:02.100Z");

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
    EXPECT_EQ(missing.error().display(), "Failed to read file: Failed to open " + (dir.path() / "none.srt").string() + ": No such file or directory");

    // The sidecar of a video: its path with the extension SRT, else srt.
    dir.write("clip.srt", legacy_block(1, "00:00:00,000 --> 00:00:01,000"));
    const auto sidecar = parse_dji_srt(dir.path() / "clip.MP4");
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->size(), 1u);
    EXPECT_FALSE(parse_dji_srt(dir.path() / "other.MP4"));
}

}  // namespace
}  // namespace corvanta::video::embedded_gps::dji_srt
