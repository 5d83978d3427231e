/*
 * Pins down two text mappings without touching a file: import errors turned into wording, and
 * sport names turned into SportType. The error tests build a value through its factory functions
 * and compare the display, debug and user-facing strings exactly, so any change of wording shows
 * up here. The sport test sends the same text through three lookups side by side, because FIT, GPX
 * and activity names follow different rules.
 */
#include <gtest/gtest.h>

#include "telemetry/importers/import_error.h"
#include "telemetry/importers/sport_tables.h"

namespace corvanta::telemetry {
namespace {

TEST(TelemetryImportError, DisplayAndDebugForms) {
    using E = TelemetryImportError;
    EXPECT_EQ(E::read_error("gone").display(), "Failed to read file: gone");
    EXPECT_EQ(E::parse_error("bad").display(), "Parse error: bad");
    EXPECT_EQ(E::unsupported_format("x").display(), "Unsupported format: x");
    EXPECT_EQ(E::no_data_found().display(), "No valid telemetry data found in file");
    // The inner quotes come out escaped: the payload say "hi" gains a backslash before each quote,
    // which this literal has to escape once more.
    EXPECT_EQ(E::parse_error("say \"hi\"").debug(), "ParseError(\"say \\\"hi\\\"\")");
    EXPECT_EQ(E::no_data_found().debug(), "NoDataFound");
}

TEST(TelemetryImportError, UserSentences) {
    using E = TelemetryImportError;
    struct Case {
        E error;
        const char* sentence;
    };
    // The payload matters as well as the kind: the UTF-8 read failure and the CSV refusal get
    // sentences of their own, while a parse error passes through unchanged, even when empty.
    const Case cases[] = {
        {E::read_error("No such file"), "Couldn't read this telemetry file. Check that it still exists and try again."},
        {E::read_error("Failed to read RaceBox CSV file: stream did not contain valid UTF-8"),
         "Couldn't read this telemetry file: it is not UTF-8 text. Save it as UTF-8 and try again."},
        {E::parse_error("Row 4 has no time"), "Row 4 has no time"},
        {E::parse_error(""), ""},
        {E::unsupported_format(".tcx"),
         "This telemetry file type is not supported. Import a GPX, FIT, or GPS-bearing DJI SRT file."},
        {E::unsupported_format(".kml"),
         "This telemetry file type is not supported. Import a GPX, FIT, or GPS-bearing DJI SRT file."},
        {E::unsupported_format("CSV is not a RaceBox Telemetry Overlay export"),
         "This CSV is not a RaceBox Telemetry Overlay export: its first row (or the one after the RaceBox details) must "
         "name the Time, Latitude and Longitude columns."},
        {E::no_data_found(), "No valid telemetry data was found in this file."},
    };
    for (const auto& c : cases) EXPECT_EQ(import_error_message(c.error), c.sentence) << c.error.debug();
}

TEST(SportTables, FitGpxAndActivityNames) {
    using S = SportType;
    using O = std::optional<SportType>;
    struct Case {
        const char* text;
        O fit, gpx, activity;
    };
    // Blank text gives no sport in all three columns. For unknown text the GPX lookup gives
    // nothing where the other two give Other, as with Kitesurf. KartRun shows precedence among
    // activity keywords: it also contains Run, yet becomes Motorsport.
    const Case cases[] = {
        {" Running\t", S::Running, S::Running, S::Running},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt, std::nullopt},
        {"\xE2\x80\x83hiking\xE3\x80\x80", S::Walking, S::Walking,
         S::Other},  // em space; "hiking" holds no keyword, ideographic space
        {"e_biking", S::Other, std::nullopt, S::Other},
        {"Mountain Biking", S::Other, S::Cycling, S::Other},
        {"running_trail", S::Other, std::nullopt, S::Running},
        {"EBikeRide", S::Other, S::Cycling, S::Cycling},
        {"Hike", S::Other, S::Walking, S::Walking},
        {"VirtualRide", S::Other, S::Cycling, S::Cycling},
        {"TrailRun", S::Other, S::Running, S::Running},
        {"Kitesurf", S::Other, std::nullopt, S::Other},
        {"KartRun", S::Other, std::nullopt, S::Motorsport},
        {"2", S::Other, S::Cycling, S::Other},
        {"track_day", S::Motorsport, std::nullopt, S::Other},
        {"flying", S::Drone, S::Drone, S::Other},
        {"Flight", S::Drone, S::Drone, S::Drone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sport_from_fit_sport(c.text), c.fit) << c.text;
        EXPECT_EQ(sport_from_gpx_type(c.text), c.gpx) << c.text;
        EXPECT_EQ(sport_from_activity_type(c.text), c.activity) << c.text;
    }
}

}  // namespace
}  // namespace corvanta::telemetry
