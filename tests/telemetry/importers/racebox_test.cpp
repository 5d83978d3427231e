/*
 * Feeds small RaceBox CSV texts to the parser and checks the track that comes out or the exact
 * wording of the refusal. Most tests go through parse, which needs no file on disk; the header,
 * row-splitting and metadata helpers are also called directly, and the last test reads real files.
 * The tables of cases pin down which column wins, which unit applies and which odd cells are
 * dropped rather than refused. Error texts are compared whole, so rewording a message in the
 * parser means changing it here too.
 */
#include <gtest/gtest.h>

#include "telemetry/importers/racebox_csv_parser.h"
#include "telemetry/importers/time_text.h"
#include "temp_dir.h"

namespace corvanta::telemetry {
namespace {

namespace rb = racebox_csv_parser;

// The path need not exist: its last part, session.csv, is what the tests expect as the source
// name, and as the track's name when no Track row gives one.
ImportResult<TelemetryTrack> parse(const std::string& text) { return rb::parse_racebox_text(text, "/x/session.csv"); }

// Used by the first test and the file-reading one, so a change here affects both. The byte order
// mark is a literal of its own because a hex escape runs on over hex digits, and the F of Format
// is one. The blank lines, the "Lap,unused" row and the sector time of 0 are there to be passed
// over.
constexpr const char* kMetadataExport =
    "\xEF\xBB\xBF"
    "Format,RaceBox CSV\r\n"
    "Track,Spa\r\n"
    "Laps,2\r\n"
    "Best Lap Time,92.4\r\n"
    "\r\n"
    "Lap 3,92.4,sectors,30.1,0,31.2\r\n"
    "Incomplete lap,45.0\r\n"
    "Lap,unused\r\n"
    "Record,Time,Lap,Speed (km/h),Latitude,Longitude,Altitude,G Force X,Heading,Lean Angle,GyroX,GyroY,GyroZ\r\n"
    "1,2024-05-01T10:15:30.250+02:00,3,36,50.1,5.9,400,0.8,90,12.5,1,2,3\r\n"
    "\r\n"
    "2,1714551331.25,3,,,,,,,,,,\r\n";

TEST(RaceBoxCsv, MetadataExportGivesLapsAndMotorsportSamples) {
    auto track = parse(kMetadataExport);
    ASSERT_TRUE(track) << track.error().display();
    EXPECT_EQ(track->name, "Spa");
    EXPECT_EQ(track->source_name, "session.csv");
    EXPECT_EQ(track->sport, SportType::Motorsport);
    EXPECT_EQ(track->sport_confidence, SportConfidence::Explicit);
    ASSERT_TRUE(track->lap_timing);
    const LapTiming& lt = *track->lap_timing;
    EXPECT_EQ(lt.track_name, "Spa");
    EXPECT_EQ(lt.lap_count, 2);
    EXPECT_EQ(lt.best_lap_time, 92.4);
    ASSERT_EQ(lt.laps.size(), 2u);
    // The sectors read 30.1, 0 and 31.2; the zero is dropped instead of being kept as a time. The
    // last field tells a complete lap from an incomplete one, which has no number either.
    EXPECT_EQ(lt.laps[0], (LapRecord{{30.1, 31.2}, 92.4, 3, true}));
    EXPECT_EQ(lt.laps[1], (LapRecord{{}, 45.0, std::nullopt, false}));

    ASSERT_EQ(track->points.size(), 2u);
    const TelemetryPoint& p = track->points[0];
    // The offset is taken off: 10:15:30.250 at +02:00 is 08:15:30.250 UTC.
    EXPECT_EQ(time_text::format_rfc3339(*p.timestamp), "2024-05-01T08:15:30.250Z");
    // Seconds since 1970 with a fraction: the same instant, to within the precision of a double.
    const auto apart = *track->points[1].timestamp - *p.timestamp - std::chrono::seconds(1);
    EXPECT_LT(std::chrono::abs(apart), std::chrono::microseconds(1));
    EXPECT_DOUBLE_EQ(*p.speed_mps, 10.0);  // 36 km/h by the header's unit
    EXPECT_DOUBLE_EQ(*p.latitude, 50.1);
    EXPECT_DOUBLE_EQ(*p.elevation_m, 400.0);
    ASSERT_TRUE(p.motorsport);
    EXPECT_EQ(p.motorsport->lap_number, 3);
    // The sign is turned round: 0.8 in the G Force X column is stored as -0.8 longitudinal.
    EXPECT_DOUBLE_EQ(*p.motorsport->g_force_longitudinal, -0.8);
    EXPECT_DOUBLE_EQ(*p.motorsport->lean_angle, 12.5);
    EXPECT_DOUBLE_EQ(*p.motorsport->gyro_z, 3.0);
    // An empty cell leaves its field unset, not zero; the lap cell of this row is filled.
    EXPECT_FALSE(track->points[1].latitude);
    EXPECT_TRUE(track->points[1].motorsport);
}

// Seconds since 1970 give the very instant the RFC 3339 text gives, digit for digit.
TEST(RaceBoxCsv, UnixSecondsAreExact) {
    const std::string header = "Record,Time,Lap,Speed (km/h),Latitude,Longitude\r\n";
    struct Case {
        std::string seconds;
        std::string rfc3339;
    };
    // For -1.5 the fraction has to count backwards along with the whole seconds: 1.5 s before 1970
    // is 23:59:58.500, whereas adding the half to -1 would give 23:59:59.500.
    const Case cases[] = {
        {"1714551330.25", "2024-05-01T08:15:30.250Z"},
        {"1714551330.123456789", "2024-05-01T08:15:30.123456789Z"},
        {"1714551330.1234567891", "2024-05-01T08:15:30.123456789Z"},  // cut after nanoseconds, as in the text form
        {"1714551330", "2024-05-01T08:15:30Z"},
        {"-1.5", "1969-12-31T23:59:58.500Z"},
        {"1.7145513301e9", "2024-05-01T08:15:30.100Z"},  // other number forms still read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Both rows of one file name the same instant, first in seconds and then as text, so the
        // two readers are held against each other as well as against the expected text.
        const auto track = parse(header + "1," + c.seconds + ",1,36,50,6\r\n2," + c.rfc3339 + ",1,36,50,6\r\n");
        ASSERT_TRUE(track) << track.error().display();
        ASSERT_EQ(track->points.size(), 2u);
        EXPECT_EQ(*track->points[0].timestamp, *track->points[1].timestamp);
        EXPECT_EQ(time_text::format_rfc3339(*track->points[0].timestamp), c.rfc3339);
    }
}

TEST(RaceBoxCsv, HeaderColumnsAndSpeedUnits) {
    // header_name drops a unit in brackets, while normalize_header keeps it. Both lower-case the
    // name and remove its spaces, but a unit written without brackets stays part of the name.
    EXPECT_EQ(rb::header_name(" Speed (km/h)"), "speed");
    EXPECT_EQ(rb::header_name("G Force X"), "gforcex");
    EXPECT_EQ(rb::header_name("Speed kph"), "speedkph");
    EXPECT_EQ(rb::header_name("ÄLTITUDE (m)"), "ältitude");
    EXPECT_EQ(rb::normalize_header("Speed (km/h)"), "speed(km/h)");
    // The spaces removed include ones beyond ASCII: here an em space in front, a tab inside and a
    // no-break space at the end.
    EXPECT_EQ(rb::normalize_header("\xE2\x80\x83Lean\tAngle\xC2\xA0"), "leanangle");
    // Lower-casing may grow a character: U+0130 becomes "i" with a combining dot.
    EXPECT_EQ(rb::normalize_header("\xC4\xB0"
                                   "D"),
              "i\xCC\x87"
              "d");

    struct Case {
        std::string header;
        std::string row;
        std::optional<double> speed;
        std::optional<double> g_long;
        std::optional<double> altitude;
    };
    // A bare Speed is metres per second, but a separate kph column makes it km/h: 36 gives 10 and
    // the 99 under kph is not used. "Speed kph" as one name is not a speed column at all. GForceX
    // is preferred to X, and of two altitude columns the later one wins. In the last case the row
    // ends before its Time column, which counts as a missing time.
    const Case cases[] = {
        {"Time,Latitude,Longitude,Speed", "0,1,2,10", 10.0, std::nullopt, std::nullopt},
        {"Time,Latitude,Longitude,Speed (m/s)", "0,1,2,10", 10.0, std::nullopt, std::nullopt},
        {"Time,Latitude,Longitude,Speed,kph", "0,1,2,36,99", 10.0, std::nullopt, std::nullopt},
        {"Time,Latitude,Longitude,KPH (km/h)", "0,1,2,36", 10.0, std::nullopt, std::nullopt},
        {"Time,Latitude,Longitude,Speed kph", "0,1,2,36", std::nullopt, std::nullopt, std::nullopt},
        {"Time,Latitude,Longitude,X,GForceX", "0,1,2,0.5,0.8", std::nullopt, -0.8, std::nullopt},
        {"Time,Latitude,Longitude,X", "0,1,2,0.5", std::nullopt, -0.5, std::nullopt},
        {"Time,Latitude,Longitude,Altitude,Altitude (m)", "0,1,2,100,200", std::nullopt, std::nullopt, 200.0},
        {"Latitude,Longitude,Altitude,Time", "1,2", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string text = c.header + "\n" + c.row + "\n";
        auto track = parse(text);
        if (c.header.starts_with("Latitude,Longitude,Altitude,Time")) {
            ASSERT_FALSE(track);
            EXPECT_EQ(track.error().display(), "Parse error: RaceBox CSV line 2 missing Time");
            continue;
        }
        ASSERT_TRUE(track) << c.header << ": " << track.error().display();
        const TelemetryPoint& p = track->points[0];
        if (c.speed)
            EXPECT_NEAR(*p.speed_mps, *c.speed, 1e-12) << c.header;
        else
            EXPECT_FALSE(p.speed_mps) << c.header;
        EXPECT_EQ(p.motorsport->g_force_longitudinal, c.g_long) << c.header;
        EXPECT_EQ(p.elevation_m, c.altitude) << c.header;
        // Without a Track row the file name stands in.
        EXPECT_EQ(track->name, "session.csv");
        // The lap timing must be present though empty; an unset optional would not equal a default
        // LapTiming.
        EXPECT_EQ(track->lap_timing, LapTiming{});
    }
}

TEST(RaceBoxCsv, ErrorTexts) {
    const std::string header = "Time,Lap,Speed,Latitude,Longitude\n";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "Unsupported format: RaceBox CSV file is empty"},
        {"\nTime,Latitude,Longitude\n0,1,2\n", "Unsupported format: CSV is not a RaceBox Telemetry Overlay export"},
        {"format,RaceBox CSV\n" + header, "Unsupported format: CSV is not a RaceBox Telemetry Overlay export"},
        {"Format,RaceBox CSV\nTrack,Spa\n", "Parse error: RaceBox CSV missing data header row"},
        {"Format,RaceBox CSV\nLap x,90\n" + header, "Parse error: Invalid RaceBox lap row: Lap x"},
        {"Format,RaceBox CSV\nLap 3\n" + header, "Parse error: RaceBox CSV missing required lap time"},
        {"Format,RaceBox CSV\nLap 3,abc\n" + header, "Parse error: RaceBox CSV invalid lap time 'abc': invalid float literal"},
        {"Format,RaceBox CSV\nLap 3,90,sectors,1e\n" + header,
         "Parse error: RaceBox CSV invalid sector time '1e': invalid float literal"},
        {"Format,RaceBox CSV\nLaps,-1\n" + header, "Parse error: RaceBox CSV invalid Laps '-1': invalid digit found in string"},
        {"Format,RaceBox CSV\nLaps,70000\n" + header,
         "Parse error: RaceBox CSV invalid Laps '70000': number too large to fit in target type"},
        {"Format,RaceBox CSV\nBest Lap Time,1;5\n" + header,
         "Parse error: RaceBox CSV invalid Best Lap Time '1;5': invalid float literal"},
        {header + "10:15:30,1,2,3,4\n", "Parse error: RaceBox CSV line 2 has invalid Time '10:15:30'"},
        {header + "\n,1,2,3,4\n", "Parse error: RaceBox CSV line 3 missing Time"},
        {header + "0,x,2,3,4\n", "Parse error: RaceBox CSV invalid Lap 'x': invalid digit found in string"},
        {header + "0,1,2,3,4 5\n", "Parse error: RaceBox CSV invalid Longitude '4 5': invalid float literal"},
        {header + "0,1,2,1,2,3\n0,1,2,3,4\n", ""},
        {header, "No valid telemetry data found in file"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.text);
        if (c.error.empty()) {
            EXPECT_TRUE(r) << c.text;
            continue;
        }
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().display(), c.error) << c.text;
    }
}

// Quotes keep a cell's commas; a file cut at semicolons is read as one cut at commas; a decimal
// comma is read in a cell it cannot split, and named where it splits every row.
TEST(RaceBoxCsv, DecimalCommasQuotesAndSemicolons) {
    // Blanks around a quoted cell and its outer quotes go. A quote in the middle of a cell stays
    // in the text but still shields what follows, so x"y,z is one cell, its quote open to the end
    // of the row.
    EXPECT_EQ(rb::split_row(R"(1, "46,5" ,"",x"y,z)"), (rb::Cells{"1", "46,5", "", R"(x"y,z)"}));
    EXPECT_EQ(rb::split_row("a;\"b;c\";d", ';'), (rb::Cells{"a", "b;c", "d"}));

    struct Case {
        const char* name;
        std::string text;
        double speed_kmh, latitude;
    };
    const Case read[] = {
        {"quoted", "Time,Speed (km/h),Latitude,Longitude\n\"1714551330,5\",\"46,5\",\"50,1\",\"5,9\"\n", 46.5, 50.1},
        {"semicolons", "Time;Speed (km/h);Latitude;Longitude\n1714551330,5;46,5;50,1;5,9\n", 46.5, 50.1},
        {"semicolons, points", "Time;Speed (km/h);Latitude;Longitude\n1714551330.5;46.5;50.1;5.9\n", 46.5, 50.1},
        {"semicolons, metadata", "Format;RaceBox CSV\nTrack;Spa\nTime;Speed (km/h);Latitude;Longitude\n1714551330,5;46,5;50,1;5,9\n",
         46.5, 50.1},
    };
    for (const Case& c : read) {
        auto track = parse(c.text);
        ASSERT_TRUE(track) << c.name << ": " << track.error().display();
        ASSERT_EQ(track->points.size(), 1u) << c.name;
        const auto& p = track->points[0];
        // Compared exactly, so the parser's result must be the very double that dividing by 3.6
        // gives; multiplying by a rounded reciprocal could differ in the last bit.
        EXPECT_EQ(p.speed_mps, c.speed_kmh / 3.6) << c.name;
        EXPECT_EQ(p.latitude, c.latitude) << c.name;
        EXPECT_EQ(p.timestamp, time_text::from_unix_seconds(1714551330.5)) << c.name;
        EXPECT_TRUE(track->import_warnings.empty()) << c.name;
    }
    // Picks the case with a Track row by its position, so a case inserted before it would shift
    // this index.
    EXPECT_EQ(parse(read[3].text)->name, "Spa");

    // Each row falls into seven cells under four columns, because 46,5 and 50,1 and 5,9 each
    // become two.
    auto split = parse("Time,Speed,Latitude,Longitude\n1714551330,46,5,50,1,5,9\n1714551331,46,5,50,1,5,9\n");
    ASSERT_FALSE(split);
    EXPECT_EQ(split.error().display(),
              "Parse error: This CSV writes its numbers with decimal commas (as in 36,00) between columns cut at commas, so "
              "its values cannot be told apart. Export it with decimal points, or with semicolons between the columns.");
    // Two commas in one cell are no decimal comma.
    auto two = parse("Time;Latitude;Longitude\n0;50,1,2;5\n");
    ASSERT_FALSE(two);
    EXPECT_EQ(two.error().display(), "Parse error: RaceBox CSV invalid Latitude '50,1,2': invalid float literal");
}

// One LapTiming is carried through the rows, so their order matters: the empty Track clears the
// name set just before, and the two ignored lap rows must leave the list empty for the count of
// one at the end.
TEST(RaceBoxCsv, MetadataRowsReplaceAndIgnore) {
    LapTiming t;
    ASSERT_TRUE(rb::apply_metadata_row(rb::split_row("Track,Spa"), t));
    ASSERT_TRUE(rb::apply_metadata_row(rb::split_row("Track,"), t));
    EXPECT_FALSE(t.track_name);
    ASSERT_TRUE(rb::apply_metadata_row(rb::split_row("lap 3,90"), t));
    ASSERT_TRUE(rb::apply_metadata_row(rb::split_row("Lap"), t));
    EXPECT_TRUE(t.laps.empty());
    // The number takes a plus sign and spare blanks, and the lap time may be negative. Among the
    // sectors the empty cell, -1 and nan are dropped without an error, leaving only 2; text that
    // is no number, such as 1e, is refused instead.
    ASSERT_TRUE(rb::apply_metadata_row(rb::split_row("Lap  +7 ,-5,sectors,,-1,nan,2"), t));
    ASSERT_EQ(t.laps.size(), 1u);
    EXPECT_EQ(t.laps[0], (LapRecord{{2.0}, -5.0, 7, true}));
}

TEST(RaceBoxCsv, FileReading) {
    test::TempDir dir;
    // The byte B0 is a degree sign in Latin-1 but cannot stand alone in UTF-8, so the file is
    // refused as unreadable, not for a bad latitude.
    auto latin1 = rb::parse_racebox_csv(dir.write("a.csv", "Time,Latitude,Longitude\n0,\xB0,1\n"));
    ASSERT_FALSE(latin1);
    EXPECT_EQ(latin1.error().display(),
              "Failed to read file: Failed to read RaceBox CSV file: stream did not contain valid UTF-8");
    auto ok = rb::parse_racebox_csv(dir.write("b.csv", kMetadataExport));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->source_name, "b.csv");
}

}  // namespace
}  // namespace corvanta::telemetry
