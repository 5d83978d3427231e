/*
 * Checks the CSV and GPX writers against exact output text, then feeds written GPX to the GPX
 * parser. Tracks are built in memory with chosen channels left unset, since how an absent value is
 * written matters as much as how a number is formatted. CSV keeps an empty cell for it, whereas
 * GPX leaves the whole element out. The last test ties writer and parser together, so a change to
 * one that the other does not follow fails there.
 */
#include "telemetry/importers/export.h"

#include <gtest/gtest.h>

#include "telemetry/importers/gpx_parser.h"
#include "telemetry/importers/time_text.h"

namespace corvanta::telemetry {
namespace {

// Dereferences the parse result directly, so the argument must be valid RFC 3339 text.
UtcTime at(const char* rfc3339) { return *time_text::parse_rfc3339(rfc3339); }

TEST(CsvWriter, HeaderAndNumberForms) {
    TelemetryTrack empty;
    // A track without points still yields the header line, here with its 14 columns in their fixed
    // order.
    EXPECT_EQ(export_::write_csv(empty),
              "timestamp,latitude,longitude,elevation_m,speed_mps,heading_deg,vertical_speed_mps,heart_rate_bpm,"
              "cadence_rpm,power_w,temperature_c,distance_m,distance_home_m,gradient_pct\n");

    TelemetryTrack t;
    TelemetryPoint only_time;
    only_time.timestamp = at("2024-05-01T10:00:00Z");
    TelemetryPoint full;
    full.timestamp = at("2024-05-01T10:00:00.123456Z");
    full.latitude = 45.5;
    full.longitude = 12.345678901;
    full.elevation_m = 120.0;
    full.speed_mps = 0.1;
    full.heading_deg = 270.0;
    full.vertical_speed_mps = -0.5;
    full.heart_rate_bpm = 142;
    full.cadence_rpm = 90;
    full.power_w = 250;
    full.temperature_c = -5;
    full.distance_m = 1234.5;
    // Small enough that default formatting would switch to an exponent; the expected cell is plain
    // decimal, 0.0000001.
    full.distance_home_m = 1e-7;
    full.gradient_pct = 5.0;
    full.motion_distance_m = 99.0;  // not a column
    // Half a second is padded to .500, while a whole second gets no fraction and microseconds keep
    // six digits.
    TelemetryPoint half_second;
    half_second.timestamp = at("2024-05-01T10:00:00.5Z");
    t.points = {only_time, full, half_second};
    const std::string csv = export_::write_csv(t);
    // Drops the header, which was checked above. A row with only a time then ends in 13 commas,
    // one before each of the other columns.
    const std::string rows = csv.substr(csv.find('\n') + 1);
    EXPECT_EQ(rows,
              "2024-05-01T10:00:00Z,,,,,,,,,,,,,\n"
              "2024-05-01T10:00:00.123456Z,45.5,12.345678901,120,0.1,270,-0.5,142,90,250,-5,1234.5,0.0000001,5\n"
              "2024-05-01T10:00:00.500Z,,,,,,,,,,,,,\n");
}

TEST(GpxWriter, OneLineWithItsNumberForms) {
    TelemetryTrack t;
    t.name = "Fish & Chips <ride>";
    t.sport = SportType::Cycling;
    TelemetryPoint a;
    a.latitude = 45.5;
    a.longitude = 7.0;
    a.elevation_m = 120.0;
    a.timestamp = at("2024-05-01T10:00:00.123456Z");
    a.speed_mps = 5.25;
    a.heart_rate_bpm = 140;
    a.cadence_rpm = 85;
    a.temperature_c = -3;
    a.power_w = 200;
    // With power as its only channel, the point must get an extensions element without an empty
    // TrackPointExtension inside, and no ele or time.
    TelemetryPoint power_only;
    power_only.latitude = 45.6;
    power_only.longitude = 7.1;
    power_only.power_w = 180;
    t.points = {a, power_only};
    const auto gpx = export_::write_gpx(t);
    ASSERT_TRUE(gpx);
    // GPX has fixed precision, unlike CSV: seven decimals for coordinates, three for elevation and
    // speed, and milliseconds for time, so .123456 becomes .123.
    EXPECT_EQ(
        *gpx,
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<gpx version="1.1" creator="Corvanta" xmlns="http://www.topografix.com/GPX/1/1" )"
        R"(xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1" )"
        R"(xmlns:gpxpx="http://www.garmin.com/xmlschemas/PowerExtension/v1">)"
        R"(<trk><name>Fish &amp; Chips &lt;ride&gt;</name><type>cycling</type><trkseg>)"
        R"(<trkpt lat="45.5000000" lon="7.0000000"><ele>120.000</ele><time>2024-05-01T10:00:00.123Z</time>)"
        R"(<extensions><gpxtpx:TrackPointExtension><gpxtpx:speed>5.250</gpxtpx:speed><gpxtpx:hr>140</gpxtpx:hr>)"
        R"(<gpxtpx:cad>85</gpxtpx:cad><gpxtpx:atemp>-3</gpxtpx:atemp></gpxtpx:TrackPointExtension>)"
        R"(<gpxpx:PowerInWatts>200</gpxpx:PowerInWatts></extensions></trkpt>)"
        R"(<trkpt lat="45.6000000" lon="7.1000000"><extensions><gpxpx:PowerInWatts>180</gpxpx:PowerInWatts></extensions></trkpt>)"
        R"(</trkseg></trk></gpx>)");
}

TEST(GpxWriter, NamesTypesAndSegments) {
    struct Case {
        std::optional<std::string> name, source;
        std::optional<SportType> sport;
        const char* expect;
    };
    // The name falls back from name to source_name to the word Telemetry. Drone and Other produce
    // no type element, and a track without points has no trkseg.
    const Case cases[] = {
        {std::nullopt, std::nullopt, SportType::Drone, "<trk><name>Telemetry</name></trk>"},
        {std::nullopt, "ride.fit", SportType::Running, "<trk><name>ride.fit</name><type>running</type></trk>"},
        {std::nullopt, std::nullopt, SportType::Other, "<trk><name>Telemetry</name></trk>"},
    };
    for (const Case& c : cases) {
        TelemetryTrack t;
        t.name = c.name;
        t.source_name = c.source;
        t.sport = c.sport;
        EXPECT_NE(export_::write_gpx(t)->find(c.expect), std::string::npos) << c.expect;
    }

    TelemetryTrack t;
    for (int i = 0; i < 6; ++i) {
        TelemetryPoint p;
        // The comma operator puts both assignments under the if, so point 3 has neither
        // coordinate.
        if (i != 3) p.latitude = 1.0 + i, p.longitude = 2.0;
        t.points.mut().push_back(p);
    }
    // The gap index counts all points, including point 3, which is not written for lack of a
    // position. The break must still take effect: latitude 3 ends one segment and latitude 5 opens
    // the next.
    t.gaps = {3};
    const std::string gpx = *export_::write_gpx(t);
    EXPECT_NE(gpx.find(R"(<trkpt lat="3.0000000" lon="2.0000000"></trkpt></trkseg><trkseg><trkpt lat="5.0000000")"),
              std::string::npos)
        << gpx;
}

TEST(GpxWriter, WrittenTrackReadsBackWithItsChannels) {
    TelemetryTrack t;
    t.name = "Loop";
    t.sport = SportType::Cycling;
    for (int i = 0; i < 3; ++i) {
        TelemetryPoint p;
        p.timestamp = at("2024-05-01T10:00:00Z") + std::chrono::seconds(i);
        // Steps of 0.0001 degrees fit in the seven decimals written, and whole seconds fit in the
        // milliseconds, so the values can be compared after the round trip without a loose
        // tolerance.
        p.latitude = 45.0 + i * 0.0001;
        p.longitude = 7.0;
        p.elevation_m = 100.0 + i;
        p.heart_rate_bpm = static_cast<std::uint8_t>(140 + i);
        p.cadence_rpm = static_cast<std::uint8_t>(85 + i);
        p.temperature_c = static_cast<std::int8_t>(20 - i);
        p.power_w = static_cast<std::uint16_t>(200 + i);
        t.points.mut().push_back(p);
    }
    const auto gpx = export_::write_gpx(t);
    ASSERT_TRUE(gpx);
    auto back = gpx_parser::parse_gpx_text(*gpx, "loop.gpx");
    ASSERT_TRUE(back) << back.error().display();
    EXPECT_EQ(back->name, "Loop");
    EXPECT_EQ(back->sport, SportType::Cycling);
    ASSERT_EQ(back->points.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const TelemetryPoint& p = back->points[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.timestamp, t.points[static_cast<std::size_t>(i)].timestamp);
        EXPECT_DOUBLE_EQ(*p.latitude, 45.0 + i * 0.0001);
        EXPECT_EQ(p.heart_rate_bpm, 140 + i);
        EXPECT_EQ(p.cadence_rpm, 85 + i);
        EXPECT_EQ(p.temperature_c, 20 - i);
        EXPECT_EQ(p.power_w, 200 + i);
    }
}

}  // namespace
}  // namespace corvanta::telemetry
