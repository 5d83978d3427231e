// Every text reader keeps only points whose numbers are numbers, and takes a position off the
// globe from its point, which keeps its time and other channels; both are counted in the import's
// warnings. A decimal comma is read where
// the file's cells allow it (a spreadsheet's own cell), and refused where it would split a cell.
#include <gtest/gtest.h>

#include "spreadsheet_fixtures.h"
#include "telemetry/admission.h"
#include "telemetry/importers/parse_telemetry_file.h"
#include "telemetry/importers/racebox_csv_parser.h"
#include "telemetry/importers/vbo_parser.h"
#include "telemetry/importers/xlsx_parser.h"
#include "temp_dir.h"

namespace corvanta::telemetry {
namespace {

struct Case {
    const char* name;
    std::string bad_row;  // one row between two good ones
};

// Two good rows and the bad one: one point is left out, two stay, the warning says 1.
void expect_one_left_out(const ImportResult<TelemetryTrack>& track, const char* name) {
    ASSERT_TRUE(track) << name << ": " << track.error().display();
    EXPECT_EQ(track->points.size(), 2u) << name;
    for (const auto& p : track->points) EXPECT_TRUE(is_sound_point(p)) << name;
    ASSERT_EQ(track->import_warnings.size(), 1u) << name;
    EXPECT_EQ(track->import_warnings[0], "1 point left out: values that are not numbers") << name;
}

// Two good rows and one whose place is off the globe: all three stay, the middle one without its
// place but with its time and speed, and nothing is worked out from where it is not.
void expect_place_taken(const ImportResult<TelemetryTrack>& track, const char* name) {
    ASSERT_TRUE(track) << name << ": " << track.error().display();
    ASSERT_EQ(track->points.size(), 3u) << name;
    const TelemetryPoint& p = track->points[1];
    EXPECT_FALSE(p.latitude || p.longitude) << name;
    EXPECT_TRUE(p.timestamp) << name;
    EXPECT_NEAR(p.speed_mps.value_or(0), 10.0, 1e-9) << name;
    EXPECT_TRUE(track->points[0].is_fix() && track->points[2].is_fix()) << name;
    EXPECT_LT(track->total_distance_m.value_or(0), 100.0) << name;
    EXPECT_EQ(track->import_warnings, std::vector<std::string>{"1 point kept without its place: a position off the globe"})
        << name;
}

TEST(ValuesThatAreNotNumbers, VboRowsAreLeftOut) {
    const std::string head =
        "File created on 01/05/2024\r\n\r\n[comments]\r\nUTC Date Started : 01/05/2024 10:15:30\r\n\r\n"
        "[ Column Names ]\r\ntime lat long velocity height\r\n[data]\r\n"
        "101530.00 +03036.0000 -00015.0000 036.0 10\r\n";
    const std::string tail = "101532.00 +03036.0010 -00015.0000 036.0 10\r\n";
    const Case cases[] = {
        {"nan latitude", "101531.00 nan -00015.0000 036.0 10\r\n"},
        {"inf longitude", "101531.00 +03036.0000 inf 036.0 10\r\n"},
        {"1e999 speed", "101531.00 +03036.0000 -00015.0000 1e999 10\r\n"},
        {"nan height", "101531.00 +03036.0000 -00015.0000 036.0 NaN\r\n"},
    };
    for (const Case& c : cases) expect_one_left_out(vbo_parser::parse_vbo_content(head + c.bad_row + tail, "run.vbo"), c.name);
    const Case off_globe[] = {
        {"latitude off the globe", "101531.00 99999999 -00015.0000 036.0 10\r\n"},
        {"longitude off the globe", "101531.00 +03036.0000 -10801.0000 036.0 10\r\n"},
    };
    for (const Case& c : off_globe) expect_place_taken(vbo_parser::parse_vbo_content(head + c.bad_row + tail, "run.vbo"), c.name);
    // A word that is no number at all stays an error naming it.
    auto bad = vbo_parser::parse_vbo_content(head + "101531.00 45abc -00015.0000 036.0 10\r\n", "run.vbo");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().display().find("'45abc'"), std::string::npos) << bad.error().display();
}

TEST(ValuesThatAreNotNumbers, RaceBoxRowsAreLeftOut) {
    const std::string head = "Record,Time,Lap,Speed (km/h),Latitude,Longitude,Altitude\r\n1,1714551330,1,36,50.1,5.9,400\r\n";
    const std::string tail = "3,1714551332,1,36,50.1,5.9,400\r\n";
    const Case cases[] = {
        {"nan time", "2,nan,1,36,50.1,5.9,400\r\n"},
        {"inf time", "2,-inf,1,36,50.1,5.9,400\r\n"},
        {"inf speed", "2,1714551331,1,inf,50.1,5.9,400\r\n"},
        {"1e999 latitude", "2,1714551331,1,36,1e999,5.9,400\r\n"},
        {"nan altitude", "2,1714551331,1,36,50.1,5.9,nan\r\n"},
    };
    for (const Case& c : cases)
        expect_one_left_out(racebox_csv_parser::parse_racebox_text(head + c.bad_row + tail, "s.csv"), c.name);
    const Case off_globe[] = {
        {"latitude 99999999", "2,1714551331,1,36,99999999,5.9,400\r\n"},
        {"longitude -180.5", "2,1714551331,1,36,50.1,-180.5,400\r\n"},
    };
    for (const Case& c : off_globe)
        expect_place_taken(racebox_csv_parser::parse_racebox_text(head + c.bad_row + tail, "s.csv"), c.name);
    // Decimal commas in a file whose cells are cut at commas: the cells would shift, and the
    // warning names the cause.
    auto split = racebox_csv_parser::parse_racebox_text(head + "2,1714551331,1,36,00,50,1,5,9,400\r\n" + tail, "s.csv");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->points.size(), 2u);
    EXPECT_EQ(split->import_warnings,
              std::vector<std::string>{"1 point left out: a decimal comma (as in 36,00) split its values"});
    // The edges of the globe are positions.
    auto edges = racebox_csv_parser::parse_racebox_text(head + "2,1714551331,1,36,-90,180,0\r\n" + tail, "s.csv");
    ASSERT_TRUE(edges);
    EXPECT_EQ(edges->points.size(), 3u);
    EXPECT_TRUE(edges->import_warnings.empty());
}

TEST(ValuesThatAreNotNumbers, SpreadsheetRowsAreLeftOut) {
    test::TempDir dir;
    const struct {
        const char* name;
        std::vector<std::string> bad_row;
    } cases[] = {
        {"nan time", {"t:nan", "5"}}, {"inf speed", {"1", "t:inf"}}, {"1e999 speed", {"1", "t:1e999"}},
        // Numbers, but none a ride can hold (a time past 2262, a speed past any vehicle's), are the
        // admission step's: every way in against every rule in tests/app_project/ways_in_test.cpp.
    };
    for (const auto& c : cases) {
        test::write_xlsx(dir.path() / "ride.xlsx", {{"s:Time (s)", "s:Speed (m/s)"}, {"0", "5"}, c.bad_row, {"2", "5"}});
        expect_one_left_out(xlsx_parser::parse_xlsx_file(dir.path() / "ride.xlsx"), c.name);
    }
    // The fastest a ride may go stays, through the admission step too.
    test::write_xlsx(dir.path() / "ride.xlsx", {{"s:Time (s)", "s:Speed (m/s)"}, {"0", "5"}, {"1", "1000"}});
    auto fast = parse_telemetry_file(dir.path() / "ride.xlsx");
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->points.size(), 2u);
    EXPECT_TRUE(fast->import_warnings.empty());
    // A speed typed as text with a decimal comma is read as the number it writes.
    test::write_xlsx(dir.path() / "ride.xlsx", {{"s:Time (s)", "s:Speed (m/s)"}, {"0", "t:5,5"}, {"1", "s: 6,25 "}});
    auto commas = xlsx_parser::parse_xlsx_file(dir.path() / "ride.xlsx");
    ASSERT_TRUE(commas);
    ASSERT_EQ(commas->points.size(), 2u);
    EXPECT_EQ(commas->points[0].speed_mps, 5.5);
    EXPECT_EQ(commas->points[1].speed_mps, 6.25);
    EXPECT_TRUE(commas->import_warnings.empty());
    // Every row left out: no data, not an empty track.
    test::write_xlsx(dir.path() / "ride.xlsx", {{"s:Time (s)", "s:Speed (m/s)"}, {"t:nan", "5"}});
    auto none = xlsx_parser::parse_xlsx_file(dir.path() / "ride.xlsx");
    ASSERT_FALSE(none);
}

}  // namespace
}  // namespace corvanta::telemetry
