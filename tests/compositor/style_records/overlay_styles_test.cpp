/*
 * Turns style records into JSON text and back, checking each direction against the other and
 * against fixed text. Reading cases parse a document, often the shared block of required keys plus
 * a few extra members, and compare the resulting record or the error message. Writing cases set
 * fields on a record, search the text for exact fragments, then read it back and expect an equal
 * record. The last case does the same for the snap settings as a document of their own.
 */
#include "compositor/style_records/overlay_styles.h"

#include <gtest/gtest.h>
#include <string>

#include "core/json/json.h"

namespace corvanta::compositor::style {
namespace {

using layout::OverlayType;

// Nine members without the surrounding braces, so that more can be appended after a comma.
// Removing one would make every document built from this block fail with a missing field error.
constexpr std::string_view kRequired =
    R"("speedometer_style": "modern", "hr_style": "modern", "power_style": "modern", "cadence_style": "modern",
       "elevation_style": "modern", "gradient_style": "modern", "sync_metric_styles": true,
       "elevation_graph_style": "modern", "minimap_style": "modern")";

// The extra text must be bare members, with no braces and no leading comma. When it is empty the
// separating comma is dropped too, because JSON does not allow one before the closing brace.
std::string with_required(std::string_view extra) {
    std::string s = "{" + std::string(kRequired);
    if (!extra.empty()) s += ", " + std::string(extra);
    return s + "}";
}

json::ReadResult<OverlayStyles> read(std::string_view text) { return json::read_document<OverlayStyles>(text); }

std::string write(const OverlayStyles& s) { return json::write_document(s).value(); }

// Keys come out in the order the parsed object holds them, which lets the caller treat front and
// back as the first and last key written.
std::vector<std::string> keys_of(const std::string& text) {
    auto v = json::parse(text).value();
    std::vector<std::string> keys;
    for (const auto& m : v.as_object()) keys.push_back(m.key);
    return keys;
}

TEST(OverlayStyles, DefaultRecordIsWrittenWith86KeysAndReadsBackEqual) {
    const OverlayStyles defaults;
    const std::string text = write(defaults);
    const auto keys = keys_of(text);
    // The array errors further down give the record 92 elements. The six keys checked as absent in
    // this test are left out while unset, and 92 - 6 = 86. Adding a field that is written by
    // default changes this number.
    EXPECT_EQ(keys.size(), 86u);
    EXPECT_EQ(keys.front(), "speedometer_style");
    EXPECT_EQ(keys.back(), "cyberpunk_palette_overrides");
    auto v = json::parse(text).value();
    EXPECT_EQ(v.find("tilemap_style")->as_string(), "Streets");
    EXPECT_EQ(v.find("minimap_route_width")->as_string(), "medium");
    EXPECT_EQ(v.find("max_power_display")->as_uint(), 1400u);
    // Searching the text instead of the parsed value pins the printed digits: 0.35 held as a float
    // and widened to double would print as 0.3499999940395355. The trailing comma proves that no
    // more digits follow.
    EXPECT_NE(text.find("\"tilemap_marker_scale\": 0.35,"), std::string::npos);
    // Unset values take two forms. These colours keep their key with a null value, whereas the
    // keys in the next loop are not written at all, which find reports as nullptr.
    for (const char* colour : {"accent_color", "custom_accent_color", "gradient_accent_color", "custom_gradient_accent_color",
                               "minimap_dot_color", "minimap_base_color", "minimap_progress_color"})
        EXPECT_TRUE(v.find(colour)->is_null()) << colour;
    for (const char* left_out : {"speed_gauge_max_mps", "custom_font_family", "custom_font_weight", "normalized_power_gauge_max",
                                 "minimal_text", "minimal_elevation_graph"})
        EXPECT_EQ(v.find(left_out), nullptr) << left_out;
    auto back = read(text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, defaults);
}

TEST(OverlayStyles, OnlyTheNineRequiredKeysReadAsTheDefaultRecord) {
    auto s = read(with_required(""));
    ASSERT_TRUE(s) << s.error().to_string();
    // This equality could still hold after a default was changed in the record itself, so the
    // lines below pin several defaults by literal value.
    EXPECT_EQ(*s, OverlayStyles{});
    EXPECT_EQ(s->tilemap_style, TileMapStyle::Streets);
    EXPECT_EQ(s->average_speed_scope, CumulativeScope::ExportedRange);
    EXPECT_EQ(s->heart_rate_display_average_scope, telemetry::DisplayAveragingScope::FullRide);
    EXPECT_TRUE(s->average_power_include_zeros);
    EXPECT_FALSE(s->normalized_power_include_zeros);
    EXPECT_EQ(s->minimal_text.preset_id, "classic_white");
}

TEST(OverlayStyles, EveryOptionalValueSurvivesAWriteAndARead) {
    OverlayStyles s;
    s.speedometer_style = SpeedometerStyle::FlightCorridor;
    s.sync_metric_styles = false;
    s.elevation_scale = 2.5f;
    s.snap_config = {false, 0.1f, 0.01f, false};
    s.speed_gauge_max_mps = 27.5;
    s.custom_font_family.emplace("Orbitron");
    s.custom_font_weight = 900;
    s.accent_color = "#FF6B35";
    s.tilemap_zoom_offset = -2;
    s.normalized_power_gauge_max = 400;
    // SpeedTrail is listed first here although ghost_delta is expected first in the text, so
    // output that merely followed this list would fail the order check.
    s.theme_bg_visible = {{OverlayType::SpeedTrail, false}, {OverlayType::GhostDelta, true}};
    s.overlay_gradient_accent_overrides[OverlayType::Power] = "#00FF00";
    s.cyberpunk_palette_overrides[OverlayType::Compass] = "night-drive";
    s.minimal_text.preset_id = "cool_blue";
    // The theme has no entry for this kind yet, so the call has to supply one that belongs to the
    // theme; otherwise the assignment would be lost before writing.
    s.minimal_text.overlay_style_mut(OverlayType::Cadence).show_label = false;
    s.minimal_elevation_graph.outline_width = 1.5f;
    const std::string text = write(s);
    EXPECT_NE(text.find("\"tilemap_zoom_offset\": -2,"), std::string::npos);
    // Kind maps are written in kind order, so two saves of one record are identical.
    EXPECT_LT(text.find("ghost_delta"), text.find("speed_trail"));
    auto back = read(text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, s);
    EXPECT_FALSE(back->snap_config.snap_to_guides);
    // Writing the reread record must give the same bytes, which also covers key order and number
    // formatting that record equality cannot see.
    EXPECT_EQ(write(*back), text);
}

TEST(OverlayStyles, ClearingTheLastElevationGraphSettingRemovesTheKey) {
    OverlayStyles s;
    s.minimal_elevation_graph.outline_enabled = true;
    EXPECT_NE(write(s).find("\"minimal_elevation_graph\""), std::string::npos);
    // Whether the key is written depends on what is set at the time of writing. Resetting the only
    // set member must therefore make the whole nested object disappear, not leave an empty one.
    s.minimal_elevation_graph.outline_enabled.reset();
    EXPECT_EQ(write(s).find("\"minimal_elevation_graph\""), std::string::npos);
}

struct Case {
    std::string name;
    std::string text;
    std::string error;  // empty: reads
};

TEST(OverlayStyles, ReadingRules) {
    // Range cases sit on both sides of a limit: 127 fits an i8 and 128 does not, and 65536 is one
    // more than a u16 holds. A key together with its alias counts as a duplicate in either order,
    // and the message names the current key. The number in a short-array error is not always the
    // array's length: one element reports 2.
    const Case cases[] = {
        {"empty object", "{}", "missing field `speedometer_style`"},
        {"first missing in table order", R"({"sync_metric_styles": true, "cadence_style": "modern"})",
         "missing field `speedometer_style`"},
        {"alias with its key", with_required(R"("gradient_bg_visible": {}, "theme_bg_visible": {})"),
         "duplicate field `theme_bg_visible`"},
        {"key with its alias", with_required(R"("theme_bg_visible": {}, "gradient_bg_visible": {})"),
         "duplicate field `theme_bg_visible`"},
        {"repeated key", with_required(R"("use_24h_clock": true, "use_24h_clock": false)"), "duplicate field `use_24h_clock`"},
        {"zoom offset low edge", with_required(R"("tilemap_zoom_offset": -128)"), ""},
        {"zoom offset high edge", with_required(R"("tilemap_zoom_offset": 127)"), ""},
        {"zoom offset out of range", with_required(R"("tilemap_zoom_offset": 128)"), "invalid value: integer `128`, expected i8"},
        {"max power zero", with_required(R"("max_power_display": 0)"), ""},
        {"max power out of range", with_required(R"("max_power_display": 65536)"),
         "invalid value: integer `65536`, expected u16"},
        {"max power fraction", with_required(R"("max_power_display": 1.5)"), "invalid type: floating point `1.5`, expected u16"},
        {"null in a flag", with_required(R"("show_np_average": null)"), "invalid type: null, expected a boolean"},
        {"speedometer object form", R"({"speedometer_style": {"modern": null}})", "invalid type: map, expected a string"},
        {"unknown kind in a map", with_required(R"("theme_bg_visible": {"gap_tower": true})"), "unknown variant `gap_tower`"},
        {"unknown key with nested value", with_required(R"("future": {"a": [1, {"b": null}]})"), ""},
        {"array of 24",
         R"(["modern","modern","modern","Instant","FullRide","modern","Instant","FullRide","modern","modern","modern","modern",true,"modern",1.0,"full_ride","modern",true,"on_marker",true,"modern",true,"on_marker",true])",
         "invalid length 24, expected struct OverlayStyles with 92 elements"},
        {"array of 1", R"(["modern"])", "invalid length 2, expected struct OverlayStyles with 92 elements"},
        {"not a record", "12", "invalid type: integer `12`, expected struct OverlayStyles"},
    };
    for (const auto& c : cases) {
        auto r = read(c.text);
        // The streamed error text is evaluated only if the check fails, so error() is not called
        // on a successful result.
        if (c.error.empty()) {
            EXPECT_TRUE(r) << c.name << ": " << r.error().to_string();
        } else {
            ASSERT_FALSE(r) << c.name;
            // Only the leading part is compared, so an expected text may stop before the list of
            // accepted variants that can follow an unknown one.
            EXPECT_EQ(r.error().message.substr(0, c.error.size()), c.error) << c.name << ": " << r.error().message;
            EXPECT_TRUE(r.error().has_position) << c.name;
        }
    }
}

// A missing key can only be known once the object has ended, so the position is that of the
// closing brace, the sole character on the third line.
TEST(OverlayStyles, MissingFieldIsPlacedAfterTheClosingBrace) {
    auto r = read("{\n  \"hr_style\": \"modern\"\n}");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "missing field `speedometer_style` at line 3 column 1");
}

TEST(OverlayStyles, AliasesAndFormerNamesReadAsTheirValues) {
    // Three older spellings are read here: "liquid" becomes Modern, "segmented_led" becomes Led,
    // and gradient_bg_visible fills theme_bg_visible. The hr_style value uses the object form with
    // a null payload, which speedometer_style rejects in the table above.
    auto s = read(std::string(R"({"speedometer_style": "liquid", "hr_style": {"apex": null}, "power_style": "modern",
        "cadence_style": "modern", "elevation_style": "modern", "gradient_style": "modern", "sync_metric_styles": false,
        "elevation_graph_style": "modern", "minimap_style": "segmented_led",
        "gradient_bg_visible": {"speed_gauge": false, "speed_gauge": true}})"));
    ASSERT_TRUE(s) << s.error().to_string();
    EXPECT_EQ(s->speedometer_style, SpeedometerStyle::Modern);
    EXPECT_EQ(s->hr_style, MetricStyle::Apex);
    EXPECT_EQ(s->minimap_style, MiniMapStyle::Led);
    EXPECT_FALSE(s->sync_metric_styles);
    // A repeated kind inside a map is accepted, unlike a repeated field of the record, which is an
    // error.
    EXPECT_EQ(s->theme_bg_visible.at(OverlayType::SpeedGauge), true);  // later value of a repeated kind
    // Writing uses current names only, so reading and saving a document once replaces its old
    // spellings.
    const std::string text = write(*s);
    EXPECT_NE(text.find("\"speedometer_style\": \"modern\""), std::string::npos);
    EXPECT_NE(text.find("\"minimap_style\": \"led\""), std::string::npos);
    EXPECT_NE(text.find("\"theme_bg_visible\": {"), std::string::npos);
    EXPECT_EQ(text.find("gradient_bg_visible"), std::string::npos);
}

TEST(OverlayStyles, ANonFiniteNumberIsWrittenAsNullAndReadsBackAsTheDefault) {
    OverlayStyles s;
    // JSON has no notation for NaN or infinity. Both become null, and null reads back as 1.0 for
    // the scale and as unset for the gauge maximum, so the record cannot be expected to equal the
    // original here.
    s.elevation_scale = std::numeric_limits<float>::quiet_NaN();
    s.speed_gauge_max_mps = std::numeric_limits<double>::infinity();
    const std::string text = write(s);
    EXPECT_NE(text.find("\"elevation_scale\": null"), std::string::npos);
    EXPECT_NE(text.find("\"speed_gauge_max_mps\": null"), std::string::npos);
    auto back = read(text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(back->elevation_scale, 1.0f);
    EXPECT_FALSE(back->speed_gauge_max_mps);
}

TEST(SnapConfig, ReadsObjectAndArrayFormsAndKeepsSnapToGuides) {
    // The fourth element may be left out and then reads as true. The first three are required, so
    // two elements fail, and so do five.
    auto three = json::read_document<SnapConfig>("[true, 0.1, 0.01]");
    ASSERT_TRUE(three);
    EXPECT_TRUE(three->snap_to_guides);
    EXPECT_EQ(three->grid_size, 0.1f);
    auto missing = json::read_document<SnapConfig>(R"({"enabled": true, "grid_size": 0.1})");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "missing field `threshold`");
    EXPECT_FALSE(json::read_document<SnapConfig>("[true, 0.1]"));
    EXPECT_FALSE(json::read_document<SnapConfig>("[true, 0.1, 0.01, true, 1]"));
    // The last member is false, the opposite of its value when absent, so losing it on writing
    // would show up in the final comparison.
    const SnapConfig off{true, 0.05f, 0.02f, false};
    const std::string text = json::write_document(off).value();
    EXPECT_EQ(text, "{\n  \"enabled\": true,\n  \"grid_size\": 0.05,\n  \"threshold\": 0.02,\n  \"snap_to_guides\": false\n}");
    EXPECT_EQ(json::read_document<SnapConfig>(text).value(), off);
}

}  // namespace
}  // namespace corvanta::compositor::style
