/*
 * Checks how the project's enumerations are read from JSON and written back. One test runs the
 * shared round-trip helper over the types, and the others pin single texts, numeric values and the
 * exact wording of read errors. The helper enum_error gives "ok" in place of an error when a text
 * reads.
 */
#include "project/project_enums.h"

#include <gtest/gtest.h>

#include "core/json/enum_checks.h"
#include "project/camera_enums.h"
#include "project/export_enums.h"

namespace corvanta::project {
namespace {

using json::test::enum_error;
using json::test::expect_text_table_round_trips;

TEST(ProjectEnums, EveryValueRoundTrips) {
    // Types cannot be listed at run time, so an enumeration is covered by this test only when it
    // has its own line.
    expect_text_table_round_trips<Anchor>();
    expect_text_table_round_trips<VisibilityMode>();
    expect_text_table_round_trips<LottiePlaybackMode>();
    expect_text_table_round_trips<DisplayUnitSystem>();
    expect_text_table_round_trips<MaxHrSource>();
    expect_text_table_round_trips<ProjectTelemetrySource>();
    expect_text_table_round_trips<LayoutPresetSource>();
    expect_text_table_round_trips<AspectPreset>();
    expect_text_table_round_trips<SegmentFilter>();
    expect_text_table_round_trips<ShotCurve>();
    expect_text_table_round_trips<CameraMove>();
    expect_text_table_round_trips<MoveSide>();
    expect_text_table_round_trips<MovePace>();
    expect_text_table_round_trips<SteerFeel>();
    expect_text_table_round_trips<ExportFormat>();
    expect_text_table_round_trips<ExportQuality>();
    expect_text_table_round_trips<ExportQualityLevel>();
    expect_text_table_round_trips<OverlayFps>();
    expect_text_table_round_trips<MapOrientation>();
    expect_text_table_round_trips<ExportGraphicsBackend>();
}

TEST(ProjectEnums, TextsAreCaseExactAndOwnedByOneEnumeration) {
    // The cast pins the numeric value too, so renumbering Anchor fails here even if its texts
    // still read.
    EXPECT_EQ(static_cast<int>(*json::read_document<Anchor>("\"center\"")), 4);
    EXPECT_NE(enum_error<Anchor>("\"centre\""), "ok");
    EXPECT_EQ(static_cast<int>(*json::read_document<MaxHrSource>("\"FitFile\"")), 1);
    // ProjectTelemetrySource takes `strava` and MaxHrSource takes `Strava`; each refuses the
    // other's spelling.
    EXPECT_EQ(enum_error<ProjectTelemetrySource>("\"Strava\""), "unknown variant `Strava`, expected `file` or `strava`");
    EXPECT_EQ(enum_error<MaxHrSource>("\"strava\""), "unknown variant `strava`, expected one of `Strava`, `FitFile`, `Manual`");
    // MovePace and SteerFeel share the text "normal"; the type asked for decides which value comes
    // out.
    EXPECT_EQ(static_cast<int>(*json::read_document<MovePace>("\"normal\"")), 1);
    EXPECT_EQ(static_cast<int>(*json::read_document<SteerFeel>("\"normal\"")), 1);
    EXPECT_EQ(static_cast<int>(*json::read_document<ShotCurve>("\"smooth\"")), 0);
    EXPECT_EQ(enum_error<ExportGraphicsBackend>("\"auto\""), "unknown variant `auto`, expected one of `Auto`, `Dx12`, `Vulkan`");
    EXPECT_NE(enum_error<ExportQuality>("\"High\""), "ok");
    EXPECT_EQ(static_cast<int>(*json::read_document<ExportQualityLevel>("\"High\"")), 3);
    EXPECT_EQ(enum_error<MapOrientation>("\"northUp\""), "unknown variant `northUp`, expected `FollowDirection` or `NorthUp`");
    // An object with the variant as its key and null as its value reads like the plain string, and
    // writing gives the string form.
    EXPECT_EQ(*json::write_document(*json::read_document<CameraMove>("{\"glance\": null}")), "\"glance\"");
}

// The object form {"all": null} is broken at a different point in each row but the last: key type,
// missing key, value, closing brace, colon. The last row is a plain string, and shows that "prs"
// is not taken for "pronly".
TEST(ProjectEnums, SegmentFilterObjectFormErrors) {
    EXPECT_EQ(enum_error<SegmentFilter>("{1: null}"), "invalid type: integer `1`, expected variant identifier");
    EXPECT_EQ(enum_error<SegmentFilter>("{}"), "expected value");
    EXPECT_EQ(enum_error<SegmentFilter>("{\"all\": false}"), "invalid type: boolean `false`, expected unit");
    EXPECT_EQ(enum_error<SegmentFilter>("{\"all\": null"), "EOF while parsing an object");
    EXPECT_EQ(enum_error<SegmentFilter>("{\"all\" null}"), "expected `:`");
    EXPECT_EQ(enum_error<SegmentFilter>("\"prs\""),
              "unknown variant `prs`, expected one of `all`, `pronly`, `komonly`, `top10only`, `climbsonly`, `smart`");
}

}  // namespace
}  // namespace corvanta::project
