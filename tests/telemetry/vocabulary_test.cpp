/*
 * Pins down the texts used for the telemetry enums and track sources. The enum names are checked
 * in both directions and for their exact error messages, and the source descriptions are compared
 * character by character, so renaming or reordering a value shows up here.
 */
#include "telemetry/vocabulary.h"

#include <gtest/gtest.h>

#include "core/json/enum_checks.h"
#include "telemetry/track_source.h"

namespace corvanta::telemetry {
namespace {

TEST(TelemetryVocabulary, EveryValueRoundTrips) {
    json::test::expect_text_table_round_trips<RiderBoardColumn>();
    json::test::expect_text_table_round_trips<DisplayAveragingWindow>();
    json::test::expect_text_table_round_trips<DisplayAveragingScope>();
    json::test::expect_text_table_round_trips<SportType>();
}

// Names are matched with exact case and an unknown one is an error, with no default value. The
// numeric value of Drone is fixed as well, so a new sport placed before it would fail.
TEST(TelemetryVocabulary, SportOrderAndNoFallback) {
    EXPECT_EQ(json::to_text(SportType::Running), "Running");
    EXPECT_EQ(static_cast<int>(SportType::Drone), 4);
    EXPECT_EQ(json::test::enum_error<SportType>("\"cycling\""),
              "unknown variant `cycling`, expected one of `Cycling`, `Running`, `Walking`, `Swimming`, `Drone`, "
              "`Motorsport`, `Other`");
    EXPECT_EQ(json::test::enum_error<DisplayAveragingWindow>("\"Seconds5\""),
              "unknown variant `Seconds5`, expected one of `Instant`, `Seconds3`, `Seconds10`, `Seconds30`");
    auto empty = json::read_document<std::vector<RiderBoardColumn>>("[]");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // One bad entry rejects the whole list; the valid first entry is not kept.
    EXPECT_FALSE(json::read_document<std::vector<RiderBoardColumn>>("[\"Speed\", \"speed\"]"));
}

// Quotes, backslashes and newlines in names come out escaped. The stored keys are turned into
// format names, such as csv into RaceBoxCsv.
TEST(TelemetryVocabulary, SourceDebugText) {
    EXPECT_EQ(file_source_debug("/rides/a.fit", TelemetryFileFormat::Fit), "File { path: \"/rides/a.fit\", format: Fit }");
    EXPECT_EQ(strava_source_debug(123, "Morning \"Ride\"\\ \n"),
              "Strava { activity_id: 123, activity_name: \"Morning \\\"Ride\\\"\\\\ \\n\" }");
    ProjectTelemetryTrackSource src{ProjectTelemetryTrackSource::EmbeddedVideo{"/v/GX01.mp4", "gopro_gpmf"}};
    EXPECT_EQ(source_debug(src), "EmbeddedVideo { path: \"/v/GX01.mp4\", source: GoproGpmf }");
    src.kind = ProjectTelemetryTrackSource::File{"r.csv", "csv"};
    EXPECT_EQ(source_debug(src), "File { path: \"r.csv\", format: RaceBoxCsv }");
    src.kind = ProjectTelemetryTrackSource::DjiMp4Metadata{"d.mp4"};
    EXPECT_EQ(source_debug(src), "DjiMp4Metadata { path: \"d.mp4\" }");
}

}  // namespace
}  // namespace corvanta::telemetry
