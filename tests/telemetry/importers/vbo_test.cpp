/*
 * Checks the VBO text reader on documents built in memory: what it reads from a good file, how it
 * dates the rows, and the exact text of its refusals. Tests that can use a fixed layout build it
 * with file() and pass it to parse(); those about the sections themselves write out their own
 * text. Data rows carry only a time of day, so the date comes from the UTC Date Started comment
 * and moves on when the clock goes back.
 */
#include <gtest/gtest.h>

#include "telemetry/importers/time_text.h"
#include "telemetry/importers/vbo_parser.h"
#include "temp_dir.h"

namespace corvanta::telemetry {
namespace {

namespace vbo = vbo_parser;

std::string file(const std::string& columns, const std::string& data,
                 const std::string& comments = "UTC Date Started : 01/05/2024 10:15:30") {
    return "File created on 01/05/2024\r\n\r\n[header]\r\nsatellites\r\ntime\r\n\r\n[comments]\r\n" + comments +
           "\r\n\r\n[ Column Names ]\r\n" + columns + "\r\n[data]\r\n" + data;
}

ImportResult<TelemetryTrack> parse(const std::string& text) { return vbo::parse_vbo_content(text, "/tmp/x/run.vbo"); }

TEST(VboReader, SamplesTimesAndCoordinates) {
    // Coordinates are in minutes: 3036 / 60 gives 50.6, and -15 / 60 gives -0.25 with the sign
    // kept. Velocity is in km/h, so 36 / 3.6 gives 10 m/s. The second row writes its time with
    // colons and stops after velocity, which covers the other time form and a short row.
    const std::string text = file("sats time lat long velocity heading height LongAcc lean-angle x-rotation-gyroscope",
                                  "008 101530.25 +03036.0000 -00015.0000 036.0 090.0 +0120.5 0.30 12.0 1.5\r\n"
                                  "008 10:15:31.250 +03036.0010 -00015.0000 036.0\r\n");
    auto track = parse(text);
    ASSERT_TRUE(track) << track.error().display();
    ASSERT_EQ(track->points.size(), 2u);
    const TelemetryPoint& p = track->points[0];
    EXPECT_EQ(time_text::format_rfc3339(*p.timestamp), "2024-05-01T10:15:30.250Z");
    EXPECT_EQ(time_text::format_rfc3339(*track->points[1].timestamp), "2024-05-01T10:15:31.250Z");
    EXPECT_DOUBLE_EQ(*p.latitude, 50.6);
    EXPECT_DOUBLE_EQ(*p.longitude, -0.25);
    EXPECT_DOUBLE_EQ(*p.speed_mps, 10.0);
    EXPECT_DOUBLE_EQ(*p.heading_deg, 90.0);
    EXPECT_DOUBLE_EQ(*p.elevation_m, 120.5);
    ASSERT_TRUE(p.motorsport);
    EXPECT_DOUBLE_EQ(*p.motorsport->g_force_longitudinal, 0.3);
    EXPECT_DOUBLE_EQ(*p.motorsport->lean_angle, 12.0);
    EXPECT_DOUBLE_EQ(*p.motorsport->gyro_x, 1.5);
    EXPECT_FALSE(p.motorsport->lap_number);
    EXPECT_FALSE(track->points[1].elevation_m);  // short row: optional channels absent
    EXPECT_EQ(track->name, "run.vbo");
    EXPECT_EQ(track->source_name, "run.vbo");
    EXPECT_EQ(track->sport, SportType::Motorsport);
    EXPECT_EQ(track->sport_confidence, SportConfidence::Explicit);
    // Lap timing is present but empty when the document has no [laptiming] section.
    EXPECT_EQ(track->lap_timing, LapTiming{});
}

TEST(VboReader, RowsAfterMidnightContinueOnTheNextDay) {
    // The second row's time is earlier than the first's, which moves the date to 2 May; the third
    // goes forward again and must stay on that day.
    auto track = parse(file("time lat lng", "235959.00 1 1\n000010.00 1 1\n000011.00 1 1\n"));
    ASSERT_TRUE(track);
    EXPECT_EQ(time_text::format_rfc3339(*track->points[0].timestamp), "2024-05-01T23:59:59Z");
    EXPECT_EQ(time_text::format_rfc3339(*track->points[1].timestamp), "2024-05-02T00:00:10Z");
    EXPECT_EQ(time_text::format_rfc3339(*track->points[2].timestamp), "2024-05-02T00:00:11Z");
}

// Every row that goes back past midnight counts a day; a file doing it over and over must not
// count past the last date a time can hold: past it the rows stand at the clock's end.
TEST(VboReader, DayCounterStopsAtTheLastRepresentableDay) {
    struct Case {
        int roll_overs;
        std::string last_time;
    };
    // 2260-01-01 is day 105920; the last whole day that fits is day 106750.
    const Case cases[] = {{830, "2262-04-10T00:00:00Z"}, {831, "2262-04-11T23:47:16.854775807Z"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll_overs);
        std::string rows = "000000.00 1 1\n";
        // Each pair goes forward to 23:00 and back to 00:00, so it adds exactly one day: 105920 +
        // 830 = 106750, the last whole day. One pair more must give the largest value a 64-bit
        // nanosecond clock holds.
        for (int k = 0; k < c.roll_overs; ++k) rows += "230000.00 1 1\n000000.00 1 1\n";
        const auto track = parse(file("time lat lng", rows, "UTC Date Started : 01/01/2260 00:00:00"));
        ASSERT_TRUE(track) << track.error().display();
        EXPECT_EQ(time_text::format_rfc3339(*track->points.back().timestamp), c.last_time);
    }
}

TEST(VboReader, TimeWords) {
    struct Case {
        const char* word;
        const char* expect;  // time of day or the reason
    };
    // Words without colons are cut by position: two bytes of hour, two of minute, the rest
    // seconds, so +11530.00 has the hour "+1". In 1059nan the seconds do parse as a number and
    // fail the range check instead, and 59.9999999996 seconds comes to a full 60 once rounded to
    // nanoseconds. The accented letter is two bytes long and lies across the cut after the hour.
    const Case cases[] = {
        {"101530.25", "10:15:30.250"},
        {"10:15:30.250", "10:15:30.250"},
        {"1:2:3", "01:02:03"},
        {"+11530.00", "01:15:30"},
        {"1015", "expected HHMMSS.ss"},
        {"246000.00", "time out of range"},
        {"105961.00", "second out of range"},
        {"1059nan", "second out of range"},
        {"10x930.00", "invalid minute: invalid digit found in string"},
        {"1x5930.00", "invalid hour: invalid digit found in string"},
        {"1059x0.00", "invalid second: invalid float literal"},
        {"105959.9999999996", "time out of range"},
        {"1\xC3\xA9"
         "5930",
         "missing hour"},
        {"10:15:30x", "trailing input"},
        {"10:15", "premature end of input"},
        {"10:a:30", "input contains invalid characters"},
        {"25:00:00", "input is out of range"},
    };
    for (const Case& c : cases) {
        const auto r = vbo::parse_time_of_day(c.word);
        std::string got;
        if (r) {
            // The result is nanoseconds since midnight, so it formats as a time on 1970-01-01;
            // dropping the 11 characters of date and "T" and the final "Z" leaves the time of day.
            const auto t = time_text::format_rfc3339(UtcTime(std::chrono::nanoseconds(*r)));
            got = t.substr(11, t.size() - 12);
        } else {
            got = r.error();
        }
        EXPECT_EQ(got, c.expect) << c.word;
    }
}

TEST(VboReader, TimingLinesCommentsAndColumns) {
    // The empty second Venue must not wipe out the first, and the second [column names] section
    // must not replace the columns already read. Column names match in any letter case, and the
    // start date may lack seconds.
    const std::string text =
        "[comments]\nUTC Date Started : 01/05/2024 10:15\nSerial Number : 12345\nVenue : Spa\nVenue :\n"
        "[laptiming]\nStart +3036.1 -15.2 +3036.2 -15.3 \xC2\xAC Start/Finish\nSplit  one +1 +2 +3 +4\n+1 +2 +3 +4 +5\n"
        "[column names]\nSATS TIME Lat LNG\n[column names]\nignored\n[data]\n1 101530.00 +60 +60\n";
    auto track = parse(text);
    ASSERT_TRUE(track) << track.error().display();
    const LapTiming& lt = *track->lap_timing;
    EXPECT_EQ(track->name, "Spa");
    EXPECT_EQ(lt.track_name, "Spa");
    EXPECT_EQ(lt.serial_number, "12345");
    // A gate takes its name from the text after the not sign, else from the words before its
    // numbers joined by single spaces, else it is "Gate".
    ASSERT_EQ(lt.gates.size(), 3u);
    EXPECT_EQ(lt.gates[0].name, "Start/Finish");
    EXPECT_NEAR(lt.gates[0].latitude_1, 50.60166666, 1e-6);
    EXPECT_NEAR(lt.gates[0].longitude_2, -0.255, 1e-12);
    EXPECT_EQ(lt.gates[1].name, "Split one");
    EXPECT_EQ(lt.gates[2].name, "Gate");
    EXPECT_DOUBLE_EQ(*track->points[0].latitude, 1.0);
}

TEST(VboReader, ErrorTexts) {
    struct Case {
        std::string text;
        std::string error;
    };
    // The [laptiming] cases hold no data rows, so their errors must come from the section itself
    // and not from the missing data, which has its own message in the last case.
    const Case cases[] = {
        {file("time lat lng", "1015 1 1\n"), "Parse error: VBO invalid time '1015': expected HHMMSS.ss"},
        {file("time lat lng", "246000.00 1 1\n"), "Parse error: VBO invalid time '246000.00': time out of range"},
        {file("sats time long velocity", "1 101530.00 1 1\n"), "Parse error: VBO missing required column 'lat'"},
        {file("sats lat lng", "1 1 1\n"), "Parse error: VBO missing required column 'time'"},
        {file("time lat lng", "101530.00 1\n"), "Parse error: VBO data row missing lng"},
        {file("time lat lng", "101530.00 x 1\n"), "Parse error: VBO invalid lat 'x': invalid float literal"},
        {file("time lat lng velocity", "101530.00 1 1 fast\n"),
         "Parse error: VBO line 13 invalid velocity 'fast': invalid float literal"},
        {file("time lat lng", "101530.00 1 1\n", "UTC Date Started : 2024-05-01"),
         "Parse error: VBO invalid UTC Date Started '2024-05-01'"},
        {file("time lat lng", "101530.00 1 1\n", "Venue : x"), "Parse error: VBO missing UTC Date Started comment"},
        {"[data]\n101530.00 1 1\n", "Parse error: VBO data appeared before [column names]"},
        {"[laptiming]\nStart finish\n", "Parse error: VBO invalid laptiming row 'Start finish'"},
        {"[laptiming]\nStart 1 2 3\n", "Parse error: VBO laptiming row missing gate endpoints 'Start 1 2 3'"},
        {"[laptiming]\nStart 1 x 3 4\n", "Parse error: VBO invalid gate longitude 1 'x': invalid float literal"},
        {"[comments]\nnothing here\n", "No valid telemetry data found in file"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.text);
        ASSERT_FALSE(r) << c.error;
        EXPECT_EQ(r.error().display(), c.error);
    }

    // A lone 0xAC byte is the not sign in Windows-1252 but is not valid UTF-8, so the file is
    // refused as unreadable before its gate line is parsed.
    test::TempDir dir;
    auto cp1252 = vbo::parse_vbo_file(dir.write("a.vbo", "[laptiming]\nStart 1 2 3 4 \xAC Finish\n"));
    ASSERT_FALSE(cp1252);
    EXPECT_EQ(cp1252.error().display(), "Failed to read file: Failed to read VBO file: stream did not contain valid UTF-8");
}

}  // namespace
}  // namespace corvanta::telemetry
