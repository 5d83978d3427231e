/*
 * Fixes the JSON spelling of the overlay style enumerations, since saved documents depend on those
 * texts. One test sends each enumeration through its text table and back; the others cover
 * aliases, the object form with a null payload, exact matching and the wording of errors.
 * Speedometer style gets the most attention because it reads strings only, hides its aliases from
 * error messages and has a separate parsing function that must agree with the JSON reader.
 */
#include "compositor/style/style_enums.h"

#include <gtest/gtest.h>

#include "compositor/style/speedometer_style_text.h"
#include "core/json/enum_checks.h"
#include "core/json/json.h"

namespace corvanta::compositor::style {
namespace {

using json::test::enum_error;
using json::test::expect_text_table_round_trips;

// The enumerations are named one by one, so a new one with a text table is covered only once it
// gets its own line here.
TEST(StyleEnums, EveryValueRoundTrips) {
    expect_text_table_round_trips<MiniMapStyle>();
    expect_text_table_round_trips<MiniMapRouteWidth>();
    expect_text_table_round_trips<MotorsportPanelStyle>();
    expect_text_table_round_trips<TileMapStyle>();
    expect_text_table_round_trips<ElevationGraphStyle>();
    expect_text_table_round_trips<ElevationViewRange>();
    expect_text_table_round_trips<LeanAngleStyle>();
    expect_text_table_round_trips<MetricStyle>();
    expect_text_table_round_trips<SplitsStyle>();
    expect_text_table_round_trips<SpeedometerStyle>();
    expect_text_table_round_trips<GForceStyle>();
    expect_text_table_round_trips<PowerGraphStyle>();
    expect_text_table_round_trips<PowerGraphWattsPosition>();
    expect_text_table_round_trips<HrGraphBpmPosition>();
    expect_text_table_round_trips<PixelFontChoice>();
    expect_text_table_round_trips<PixelAnimationAmount>();
    expect_text_table_round_trips<VoxelLuxeAmount>();
    expect_text_table_round_trips<SpeedUnit>();
    expect_text_table_round_trips<SectionWindowUnit>();
    expect_text_table_round_trips<CumulativeScope>();
    expect_text_table_round_trips<UnitFontRole>();
    expect_text_table_round_trips<CompassStyle>();
    expect_text_table_round_trips<HrGraphStyle>();
    expect_text_table_round_trips<SectorReference>();
    expect_text_table_round_trips<UnitSystem>();
}

TEST(StyleEnums, MiniMapAliasReadsAsLedAndIsListed) {
    // Two texts read as Led but only one is written, so a document holding the alias comes out as
    // "led" when saved again.
    EXPECT_EQ(*json::read_document<MiniMapStyle>("\"segmented_led\""), MiniMapStyle::Led);
    EXPECT_EQ(*json::write_document(MiniMapStyle::Led), "\"led\"");
    // For this enumeration the alias is part of the list of expected names, unlike the speedometer
    // aliases tested below.
    EXPECT_EQ(enum_error<MiniMapStyle>("\"neon\""),
              "unknown variant `neon`, expected one of `modern`, `gradient_fill`, `led`, `segmented_led`, `cyberpunk`, "
              "`minimal`");
}

TEST(StyleEnums, SpeedometerReadsStringsOnlyWithUnlistedAliases) {
    for (const char* alias : {"\"liquid\"", "\"liquid_text\"", "\"arcade_hud\""}) {
        EXPECT_EQ(*json::read_document<SpeedometerStyle>(alias), SpeedometerStyle::Modern) << alias;
    }
    // The alias is not remembered: after one read and write the text is the plain name.
    EXPECT_EQ(*json::write_document(*json::read_document<SpeedometerStyle>("\"liquid_text\"")), "\"modern\"");
    // The object form is refused here but accepted for MetricStyle on the next line, so the two
    // must not share one reading rule.
    EXPECT_EQ(enum_error<SpeedometerStyle>("{\"modern\": null}"), "invalid type: map, expected a string");
    EXPECT_EQ(*json::read_document<MetricStyle>("{\"modern\": null}"), MetricStyle::Modern);
    // "arcade" is only the beginning of the alias "arcade_hud" and must not match it. The message
    // lists the eleven real names and leaves the aliases out.
    EXPECT_EQ(enum_error<SpeedometerStyle>("\"arcade\""),
              "unknown variant `arcade`, expected one of `modern`, `gradient_ring`, `segmented_led`, `cyberpunk`, "
              "`minimal`, `editorial`, `race_broadcast`, `voxel_luxe`, `pixel_glow`, `apex_chronograph`, "
              "`flight_corridor`");
    // The text just refused is valid for another enumeration, so each lookup has to stay within
    // its own table.
    EXPECT_EQ(*json::read_document<PixelAnimationAmount>("\"arcade\""), PixelAnimationAmount::Arcade);
}

TEST(StyleEnums, SpeedometerStyleFromStrMatchesExactly) {
    using drawing::speedometer_style_from_str;
    struct Case {
        const char* text;
        // Numeric value of the enumerator. Checking it pins the declaration order too:
        // "flight_corridor" must be 10, and the three aliases share 0 with "modern".
        int index;
    };
    for (const Case c : {Case{"modern", 0}, Case{"gradient_ring", 1}, Case{"segmented_led", 2}, Case{"cyberpunk", 3},
                         Case{"minimal", 4}, Case{"editorial", 5}, Case{"race_broadcast", 6}, Case{"voxel_luxe", 7},
                         Case{"pixel_glow", 8}, Case{"apex_chronograph", 9}, Case{"flight_corridor", 10}, Case{"liquid", 0},
                         Case{"liquid_text", 0}, Case{"arcade_hud", 0}}) {
        const auto read = speedometer_style_from_str(c.text);
        // Has to stop the test on failure, because the next line dereferences the result.
        ASSERT_TRUE(read) << c.text;
        EXPECT_EQ(static_cast<int>(*read), c.index) << c.text;
    }
    EXPECT_EQ(*json::write_document(*speedometer_style_from_str("arcade_hud")), "\"modern\"");

    const std::string names =
        "expected one of `modern`, `gradient_ring`, `segmented_led`, `cyberpunk`, `minimal`, `editorial`, "
        "`race_broadcast`, `voxel_luxe`, `pixel_glow`, `apex_chronograph`, `flight_corridor`";
    // Neither case folding nor trimming is allowed: a capital letter, a leading space or a
    // trailing space is enough to make a name unknown.
    for (const char* bad : {"Modern", " modern", "", "modern "}) {
        const auto read = speedometer_style_from_str(bad);
        ASSERT_FALSE(read) << bad;
        // The rejected text is echoed unchanged between the backquotes, spaces included.
        EXPECT_EQ(read.error().message, std::string("unknown variant `") + bad + "`, " + names);
    }
    // The function also takes a JSON value. Anything but a string is a type error that names the
    // kind and value found, not an unknown variant.
    EXPECT_EQ(speedometer_style_from_str(json::Value(3)).error().message, "invalid type: integer `3`, expected a string");
    EXPECT_EQ(speedometer_style_from_str(json::Value(true)).error().message, "invalid type: boolean `true`, expected a string");
}

TEST(StyleEnums, TextsBelongToTheirOwnEnumerationOnly) {
    // Anything other than "ok" from enum_error means the text was refused. These checks use names
    // that are valid in a sibling enumeration or differ slightly in spelling, and leave the exact
    // message open.
    EXPECT_NE(enum_error<ElevationGraphStyle>("\"led\""), "ok");
    EXPECT_NE(enum_error<MetricStyle>("\"led\""), "ok");
    EXPECT_NE(enum_error<ElevationGraphStyle>("\"gradient_ring\""), "ok");
    EXPECT_NE(enum_error<SplitsStyle>("\"gradient_fill\""), "ok");
    EXPECT_NE(enum_error<TileMapStyle>("\"streets\""), "ok");
    // Tile map texts start with a capital, so the lower-case form above fails while this one
    // reads.
    EXPECT_EQ(*json::read_document<TileMapStyle>("\"Streets\""), TileMapStyle::Streets);
    EXPECT_EQ(static_cast<int>(TileMapStyle::Streets), 2);
    EXPECT_EQ(*json::read_document<ElevationViewRange>("\"window10km\""), ElevationViewRange::Window10km);
    EXPECT_NE(enum_error<ElevationViewRange>("\"window_10km\""), "ok");
    EXPECT_NE(enum_error<SpeedUnit>("\"km/h\""), "ok");
    // Pins the numeric value next to the text, so reordering the enumerators fails here even if
    // the texts still round-trip.
    EXPECT_EQ(static_cast<int>(*json::read_document<SpeedUnit>("\"kmh\"")), 1);
    // "minimal" before "cyberpunk" in this one.
    EXPECT_EQ(static_cast<int>(*json::read_document<LeanAngleStyle>("\"minimal\"")), 1);
}

TEST(StyleEnums, ObjectFormIsStrict) {
    // A whitespace-padded object form is fine; payloads other than null, a second member or an
    // unknown name are not.
    EXPECT_EQ(*json::read_document<MetricStyle>(" { \"m\\u006fdern\" :\tnull } "), MetricStyle::Modern);
    // The first name is valid in each text, so what gets refused is the payload or the second
    // member.
    for (const char* bad : {"{\"modern\": 0}", "{\"modern\": \"modern\"}", "{\"modern\": []}", "{\"modern\": true}",
                            "{\"modern\": {}}", "{\"modern\": null, \"minimal\": null}"}) {
        EXPECT_NE(enum_error<MetricStyle>(bad), "ok") << bad;
    }
    // rfind with position 0 is a starts-with test, which leaves the list of names after the prefix
    // unchecked.
    EXPECT_EQ(enum_error<MetricStyle>("{\"Modern\": null}").rfind("unknown variant `Modern`", 0), 0u);
}

}  // namespace
}  // namespace corvanta::compositor::style
