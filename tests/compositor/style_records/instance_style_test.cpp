/*
 * Tests how the per-instance style settings, the angular side gauge config and the tagged style
 * override are written to JSON and read back. Values go out through the writer and come back
 * through a parsed tree, and in some tests straight from text, so both readers have to agree. The
 * tables of cases hold the reading rules: which spellings, number ranges and shapes are accepted,
 * and which error the others give. Unset settings are left out of the output, and key order
 * matters because settings can also be read from an array by position.
 */
#include "compositor/style_records/instance_style.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "compositor/style_records/style_override.h"
#include "compositor/style_records/value_codecs.h"
#include "core/json/json.h"

namespace corvanta::compositor::style {
namespace {

using layout::OverlayType;

// Takes the value of the parse directly, so the text must be well-formed JSON. The result then
// carries only errors from reading the settings.
json::ReadResult<InstanceStyle> read_tree_text(std::string_view text) {
    return json::read_tree<InstanceStyle>(json::parse(text).value());
}

// Gives each setting a value so that the round trip covers the whole table. The hex colours are
// all different, so two colour keys swapped in the table would show up as a mismatch. A new
// setting needs a line here as well as a new count and positions in the test below.
InstanceStyle everything_set() {
    InstanceStyle s;
    s.speed_unit = SpeedUnit::Knots;
    s.rider_board_columns = {{telemetry::RiderBoardColumn::Power, telemetry::RiderBoardColumn::Speed}};
    s.rider_board_unit_system = UnitSystem::Imperial;
    s.rider_board_decimals = 2;
    // A typed empty vector makes the list set but empty. Plain braces would leave the optional
    // unset and its key would not be written.
    s.stat_card_columns = std::vector<telemetry::RiderBoardColumn>{};
    s.stat_card_unit_system = UnitSystem::Metric;
    s.stat_card_decimals = 0;
    s.speedometer_style = SpeedometerStyle::ApexChronograph;
    s.angular_side_gauge = AngularSideGaugeConfig{};
    s.voxel_luxe_readability = VoxelLuxeAmount::Strong;
    s.voxel_luxe_reflection = VoxelLuxeAmount::Off;
    s.voxel_luxe_number_color = "#010101";
    s.voxel_luxe_label_color = "#020202";
    s.voxel_luxe_side_color = "#030303";
    s.voxel_luxe_rim_color = "#040404";
    s.voxel_luxe_elevation_label_color = "#050505";
    s.voxel_luxe_flame_enabled = true;
    // 4294967295 is the largest 32-bit unsigned value, so a signed or narrower step on the way out
    // or back would change it.
    s.voxel_luxe_flame_peak_value = 4294967295u;
    s.voxel_luxe_flame_color = "#060606";
    s.voxel_luxe_wind_enabled = false;
    s.voxel_luxe_wind_peak_value = 40;
    s.voxel_luxe_wind_color = "#070707";
    s.voxel_luxe_stars_enabled = true;
    s.voxel_luxe_stars_min_value = 1;
    s.voxel_luxe_stars_peak_value = 2;
    s.voxel_luxe_stars_color = "#080808";
    s.voxel_luxe_pixel_animations = PixelAnimationAmount::Arcade;
    s.voxel_luxe_pixel_fire_enabled = true;
    s.voxel_luxe_pixel_fire_min_value = 3;
    s.voxel_luxe_pixel_fire_peak_value = 4;
    s.voxel_luxe_pixel_fire_color = "#090909";
    s.voxel_luxe_pixel_font = PixelFontChoice::Zuvodori;
    s.voxel_luxe_inner_color = "#0A0A0A";
    s.segment_panel_animations = false;
    s.three_digital_splits_show_panel = true;
    s.three_digital_splits_panel_color = "#0B0B0B";
    s.three_digital_splits_panel_opacity = 0.75f;
    s.three_digital_splits_title_color = "#0C0C0C";
    s.three_digital_splits_row_label_color = "#0D0D0D";
    s.three_digital_splits_row_time_color = "#0E0E0E";
    s.three_digital_splits_divider_color = "#0F0F0F";
    s.three_digital_splits_active_row_color = "#101010";
    s.accent_color = "#111111";
    s.gradient_accent_color = "#121212";
    s.cyberpunk_palette = "heat";
    s.theme_bg_visible = false;
    s.show_decimal = true;
    s.show_dual_units = true;
    // The nested style has to exist before a member can be changed through the arrow on the next
    // line.
    s.minimal_text = minimal_text::MinimalTextOverlayStyle{};
    s.minimal_text->show_label = false;
    s.power_display_average_window = telemetry::DisplayAveragingWindow::Seconds30;
    s.power_display_average_scope = telemetry::DisplayAveragingScope::ExportLength;
    s.heart_rate_display_average_window = telemetry::DisplayAveragingWindow::Seconds3;
    s.heart_rate_display_average_scope = telemetry::DisplayAveragingScope::FullRide;
    s.power_gauge_max = 1200;
    // 65535 is the top of the unsigned 16-bit range.
    s.normalized_power_gauge_max = 65535;
    // 0.1 has no exact binary form, so the comparison after the round trip holds only if enough
    // digits are written to recover the same double.
    s.speed_gauge_max_mps = 0.1;
    s.avg_speed_show_bar = false;
    s.avg_speed_show_delta = true;
    s.average_speed_scope = CumulativeScope::WholeRide;
    s.average_power_scope = CumulativeScope::ExportedRange;
    s.average_power_include_zeros = false;
    s.normalized_power_scope = CumulativeScope::WholeRide;
    s.normalized_power_include_zeros = true;
    s.show_np_average = false;
    s.tss_scope = CumulativeScope::WholeRide;
    s.show_if_bar = false;
    s.kilojoules_scope = CumulativeScope::WholeRide;
    s.variability_index_scope = CumulativeScope::WholeRide;
    s.elevation_graph_style = ElevationGraphStyle::Anime;
    s.elevation_scale = 1.25f;
    s.elevation_view_range = ElevationViewRange::Window5km;
    s.elevation_trim_to_clip = true;
    s.power_graph_style = PowerGraphStyle::Editorial;
    s.show_power_graph_watts = false;
    s.power_graph_watts_position = PowerGraphWattsPosition::TopLeft;
    s.show_power_graph_zone = false;
    s.hr_graph_style = HrGraphStyle::Minimal;
    s.show_hr_graph_bpm = false;
    s.hr_graph_bpm_position = HrGraphBpmPosition::TopLeft;
    s.show_hr_graph_zone = false;
    s.g_force_style = GForceStyle::Cyberpunk;
    s.g_force_max_g = 2.5f;
    s.lean_angle_show_max = true;
    s.lean_angle_style = LeanAngleStyle::Cyberpunk;
    s.lap_times_max_rows = 12;
    s.lap_times_show_current_row_highlight = true;
    s.motorsport_panel_style = MotorsportPanelStyle::Outline;
    s.sector_reference = SectorReference::Last;
    s.show_sector_delta = true;
    s.sector_lap_complete_hold_secs = 3.0f;
    s.minimap_style = MiniMapStyle::Cyberpunk;
    s.minimap_rotation = -90.0f;
    s.minimap_trim_to_clip = false;
    s.minimap_dot_color = "#131313";
    s.minimap_dot_scale = 1.5f;
    s.minimap_show_trail = false;
    s.minimap_base_color = "#141414";
    s.minimap_progress_color = "#151515";
    s.minimap_route_width = MiniMapRouteWidth::XThick;
    s.tilemap_style = TileMapStyle::Dark;
    // -128 is the lowest signed 8-bit value, which tests the sign and the end of that range
    // together.
    s.tilemap_zoom_offset = -128;
    s.tilemap_marker_scale = 0.5f;
    s.tilemap_opacity = 0.8f;
    s.tilemap_show_track = true;
    s.use_24h_clock = false;
    s.distance_show_remaining = false;
    s.distance_unit_system = UnitSystem::Imperial;
    s.duration_show_remaining = true;
    s.duration_show_millis = true;
    s.speed_graph_line_color = "#161616";
    s.speed_graph_dot_color = "#171717";
    s.speed_graph_line_width = MiniMapRouteWidth::Thin;
    // If this text failed to parse, the id would not be set and the member count in the round-trip
    // test would drop below 113.
    s.telemetry_track_id = parse_uuid("67e55044-10b1-426f-9247-bb680e5fe0c8");
    return s;
}

TEST(InstanceStyle, EverySettingRoundTripsWithItsKeysInTableOrder) {
    const InstanceStyle s = everything_set();
    const std::string text = json::write_document(s).value();
    auto tree = json::parse(text).value();
    const auto& members = tree.as_object();
    // Stops the test before the fixed indexes below can run past the end. Since unset settings are
    // not written, the count also proves that everything_set left none out.
    ASSERT_EQ(members.size(), 113u);
    // Sample positions at the start, middle and end of the table. A key inserted or removed
    // between two samples shifts the later ones, so the failing lines show roughly where the order
    // changed.
    EXPECT_EQ(members[0].key, "speed_unit");
    EXPECT_EQ(members[48].key, "minimal_text");
    EXPECT_EQ(members[100].key, "tilemap_zoom_offset");
    EXPECT_EQ(members[112].key, "telemetry_track_id");
    EXPECT_EQ(members[112].value.as_string(), "67e55044-10b1-426f-9247-bb680e5fe0c8");
    // Position 31 is the pixel font, whose enumerator is written in lower case.
    EXPECT_EQ(members[31].value.as_string(), "zuvodori");
    auto from_tree = json::read_tree<InstanceStyle>(tree);
    ASSERT_TRUE(from_tree) << from_tree.error().to_string();
    EXPECT_EQ(*from_tree, s);
    // Reads the same text without building a tree first, so a rule added to only one of the two
    // readers is noticed here.
    auto from_text = json::read_document<InstanceStyle>(text);
    ASSERT_TRUE(from_text) << from_text.error().to_string();
    EXPECT_EQ(*from_text, s);
    // The array form holds the same values by position.
    json::Value array = json::Value::array();
    // Dropping the keys leaves position as the only link to a setting. Putting a new setting in
    // the middle of the table would therefore make existing arrays load into the wrong fields.
    for (const auto& m : members) array.as_array().push_back(m.value);
    EXPECT_EQ(json::read_tree<InstanceStyle>(array).value(), s);
}

TEST(InstanceStyle, WritesOnlyTheKeysThatAreSet) {
    InstanceStyle s;
    EXPECT_TRUE(s.is_empty());
    EXPECT_EQ(json::write_document(s).value(), "{}");
    // Setting a single value is enough to end emptiness, and the output must hold that key alone,
    // with no nulls for the others.
    s.tilemap_zoom_offset = -2;
    EXPECT_FALSE(s.is_empty());
    EXPECT_EQ(json::write_document(s).value(), "{\n  \"tilemap_zoom_offset\": -2\n}");
    EXPECT_EQ(read_tree_text("{}").value(), InstanceStyle{});
    // An array may be shorter than the table; the settings it does not reach stay unset.
    EXPECT_EQ(read_tree_text("[]").value(), InstanceStyle{});
}

TEST(InstanceStyle, ANaNScaleIsWrittenAsNullAndReadsBackUnset) {
    InstanceStyle s;
    s.elevation_scale = std::numeric_limits<float>::quiet_NaN();
    // NaN is still a set value, so the style is not empty even though the number will not survive
    // being saved.
    EXPECT_FALSE(s.is_empty());
    const std::string text = json::write_document(s).value();
    EXPECT_EQ(text, "{\n  \"elevation_scale\": null\n}");
    // Compared with a default style, not with s: JSON has no NaN, so null is written, and null
    // reads as unset. A comparison with s would fail anyway, because NaN is not equal to itself.
    EXPECT_EQ(read_tree_text(text).value(), InstanceStyle{});
}

TEST(InstanceStyle, ReadingRules) {
    struct Case {
        std::string text;
        std::string error;  // empty: reads
    };
    // The first rows walk the edge of the unsigned 8-bit range: 255 reads, 256 and -1 are invalid
    // values, and 2.0 is an invalid type because a floating point number is not converted even
    // when it is whole. Later rows show that names are case-sensitive, that an unknown key such as
    // "future_key" is skipped along with whatever it holds, and that a nested object reports its
    // own error.
    const Case cases[] = {
        {R"({"rider_board_decimals": 255})", ""},
        {R"({"rider_board_decimals": 256})", "invalid value: integer `256`, expected u8"},
        {R"({"rider_board_decimals": -1})", "invalid value: integer `-1`, expected u8"},
        {R"({"rider_board_decimals": 2.0})", "invalid type: floating point `2.0`, expected u8"},
        {R"({"rider_board_unit_system": "Metric"})", ""},
        {R"({"rider_board_unit_system": "metric"})", "unknown variant `metric`, expected `Metric` or `Imperial`"},
        {R"({"rider_board_unit_system": 1})", "invalid type: integer `1`, expected string or map"},
        {R"({"rider_board_columns": ["Speed", "Cadence"]})", ""},
        {R"({"rider_board_columns": "Speed"})", "invalid type: string \"Speed\", expected a sequence"},
        {R"({"stat_card_columns": ["Speed", "Pace"]})", "unknown variant `Pace`"},
        {R"({"speedometer_style": "liquid_text"})", ""},
        {R"({"speedometer_style": {"modern": null}})", "invalid type: map, expected a string"},
        {R"({"lean_angle_style": {"minimal": null}})", ""},
        {R"({"minimap_style": "segmented_led"})", ""},
        {R"({"minimap_style": "segmented"})",
         "unknown variant `segmented`, expected one of `modern`, `gradient_fill`, `led`, `segmented_led`, `cyberpunk`, "
         "`minimal`"},
        {R"({"telemetry_track_id": "not a uuid"})", "invalid value: string \"not a uuid\", expected a UUID string"},
        {R"({"telemetry_track_id": 7})", "invalid type: integer `7`, expected a UUID string"},
        {R"({"angular_side_gauge": [], "future_key": {"x": [1]}})", ""},
        {R"({"minimal_text": {"unit_font_role": "Label"}})", "unknown variant `Label`, expected `number` or `label`"},
    };
    for (const auto& c : cases) {
        auto r = read_tree_text(c.text);
        if (c.error.empty()) {
            // The streamed message is evaluated only when the check fails, so error() is not
            // called on a successful result.
            EXPECT_TRUE(r) << c.text << ": " << r.error().to_string();
        } else {
            ASSERT_FALSE(r) << c.text;
            // Only the beginning is compared, as far as the expected text goes. This lets the
            // "Pace" row leave out the long list of column names.
            EXPECT_EQ(r.error().message.substr(0, c.error.size()), c.error) << c.text << ": " << r.error().message;
        }
    }
}

TEST(InstanceStyle, ReadsTheFourUuidFormsAsOneId) {
    const auto expected = parse_uuid("67e55044-10b1-426f-9247-bb680e5fe0c8");
    // Without this check a failed parse would leave nothing meaningful to compare the forms with.
    ASSERT_TRUE(expected);
    // Upper-case digits and missing hyphens must give the same id, with or without braces. The urn
    // form is accepted with hyphens.
    for (const char* form :
         {"67e55044-10b1-426f-9247-bb680e5fe0c8", "67E5504410B1426F9247BB680E5FE0C8", "{67e55044-10b1-426f-9247-bb680e5fe0c8}",
          "{67e5504410b1426f9247bb680e5fe0c8}", "urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8"}) {
        auto s = read_tree_text(std::string(R"({"telemetry_track_id": ")") + form + "\"}");
        ASSERT_TRUE(s) << form;
        EXPECT_EQ(s->telemetry_track_id, expected) << form;
    }
    // These include a last group one digit short, underscores for hyphens, a brace that is never
    // closed and a first character that is not a hex digit. The urn prefix in front of digits
    // without hyphens is refused too, although braces around such digits are fine.
    for (const char* bad : {"", "67e55044-10b1-426f-9247-bb680e5fe0c", "67e55044_10b1_426f_9247_bb680e5fe0c8",
                            "{67e55044-10b1-426f-9247-bb680e5fe0c8", "urn:uuid:67e5504410b1426f9247bb680e5fe0c8",
                            "g7e55044-10b1-426f-9247-bb680e5fe0c8"})
        EXPECT_FALSE(parse_uuid(bad)) << bad;
}

TEST(AngularSideGaugeConfig, LeavesOutTheFirstVariantsAndUnsetValues) {
    AngularSideGaugeConfig g;
    // Handedness and variant are written even at their defaults, while a default fill mode, a
    // false flag and unset values are left out.
    EXPECT_EQ(json::write_document(g).value(), "{\n  \"handedness\": \"left\",\n  \"variant\": \"reduced_rail\"\n}");
    g.fill_mode = GaugeFillMode::Solid;
    g.fill_start_color = "#FF0000";
    g.continuous_neon_threshold_mps = 12.5;
    g.power_surge_threshold_watts = 300.0f;
    // Assigned last but written before the two thresholds: the order of keys comes from the type,
    // not from the order of assignment.
    g.reaction_enabled = true;
    const std::string text = json::write_document(g).value();
    // The watts value keeps its decimal point as 300.0, so it still reads as a floating point
    // number.
    EXPECT_EQ(text,
              "{\n  \"handedness\": \"left\",\n  \"variant\": \"reduced_rail\",\n  \"fill_mode\": \"solid\",\n"
              "  \"fill_start_color\": \"#FF0000\",\n  \"reaction_enabled\": true,\n"
              "  \"continuous_neon_threshold_mps\": 12.5,\n  \"power_surge_threshold_watts\": 300.0\n}");
    EXPECT_EQ(json::read_document<AngularSideGaugeConfig>(text).value(), g);
    // "fill_start_rgb" is not a key of this type, so it is skipped like any unknown key and is not
    // turned into fill_start_color. The handedness after it must still be read.
    auto frame_keys = json::read_document<AngularSideGaugeConfig>(R"({"fill_start_rgb": [1, 0, 0], "handedness": "right"})");
    ASSERT_TRUE(frame_keys);
    EXPECT_EQ(frame_keys->handedness, GaugeHandedness::Right);
    EXPECT_FALSE(frame_keys->fill_start_color);
}

// ---- style override ---------------------------------------------------------------------------

TEST(StyleOverride, EveryVariantRoundTrips) {
    // One value for each of the seven kinds, in the order the unknown-variant message lists them.
    // A new kind needs an entry here to be covered.
    const StyleOverride overrides[] = {
        {AngularSideGaugeLook{}},          {SpeedometerStyle::PixelGlow},     {MetricStyle::GradientRing},
        {SplitsStyle::ThreeDDigital},      {ElevationGraphStyle::RetroPixel}, {MiniMapStyle::Led},
        {segment_overlay::ThemeType::LED},
    };
    for (const auto& o : overrides) {
        json::Writer w;
        StyleOverrideCodec::write(w, o);
        const std::string text = w.take().value();
        json::TreeReader t;
        StyleOverride back;
        ASSERT_TRUE(StyleOverrideCodec::read_tree(t, json::parse(text).value(), back)) << text << ": " << t.error().message;
        EXPECT_EQ(back, o) << text;
        // The two sides must agree: "style" is missing from the text exactly when the kind is
        // AngularSideGauge, which has no inner style to write.
        EXPECT_EQ(text.find("\"style\"") == std::string::npos, o.kind() == StyleOverrideKind::AngularSideGauge) << text;
        // Also fails when "type" is missing, because find then returns npos, which is not less
        // than any position.
        EXPECT_LT(text.find("\"type\""), text.find("}"));
    }
    // A new writer, since the ones in the loop have already given up their text. This pins the
    // exact layout, with the type ahead of the style.
    json::Writer w;
    StyleOverrideCodec::write(w, {MetricStyle::GradientRing});
    EXPECT_EQ(w.take().value(), "{\n  \"type\": \"Metric\",\n  \"style\": \"gradient_ring\"\n}");
}

TEST(StyleOverride, ReadingRules) {
    // A row with an expected value must read to it; a row with nullopt must fail with the given
    // error, which is compared in full here.
    struct Case {
        std::string text;
        std::optional<StyleOverride> expected;
        std::string error;
    };
    // The two keys may come in either order. When the style comes first its value is met before
    // the type that gives it meaning, and there {"modern": {}} is accepted, although MetricStyle
    // read on its own refuses that payload. AngularSideGauge takes a missing or null style but no
    // object, in both orders. The array form needs exactly two elements, type then style, so
    // lengths 0, 1 and 3 are errors, each reported with its length.
    const Case cases[] = {
        {R"({"style": "modern", "type": "Metric"})", StyleOverride{MetricStyle::Modern}, ""},
        {R"({"type": {"Metric": null}, "style": {"apex": null}})", StyleOverride{MetricStyle::Apex}, ""},
        {R"({"type": "SegmentTheme", "style": "RetroPixel"})", StyleOverride{segment_overlay::ThemeType::RetroPixel}, ""},
        {R"({"type": "SegmentTheme", "style": "retro_pixel"})", std::nullopt,
         "unknown variant `retro_pixel`, expected one of `Modern`, `Gradient`, `LED`, `Cyberpunk`, `Minimal`, `RetroPixel`"},
        {R"({"type": "AngularSideGauge"})", StyleOverride{AngularSideGaugeLook{}}, ""},
        {R"({"type": "AngularSideGauge", "style": null})", StyleOverride{AngularSideGaugeLook{}}, ""},
        {R"({"type": "AngularSideGauge", "style": {}})", std::nullopt,
         "invalid type: map, expected unit variant StyleOverride::AngularSideGauge"},
        {R"({"style": {}, "type": "AngularSideGauge"})", std::nullopt,
         "invalid type: map, expected unit variant StyleOverride::AngularSideGauge"},
        {R"({"style": {"modern": {}}, "type": "Metric"})", StyleOverride{MetricStyle::Modern}, ""},
        {R"({"type": "Metric"})", std::nullopt, "missing field `style`"},
        {R"({"style": "modern"})", std::nullopt, "missing field `type`"},
        {R"({"type": "Metric", "note": [1], "style": "minimal"})", StyleOverride{MetricStyle::Minimal}, ""},
        {R"({"type": 3, "style": "modern"})", std::nullopt, "invalid type: integer `3`, expected string or map"},
        {R"({"type": "Mini", "style": "modern"})", std::nullopt,
         "unknown variant `Mini`, expected one of `AngularSideGauge`, `Speedometer`, `Metric`, `Splits`, `ElevationGraph`, "
         "`MiniMap`, `SegmentTheme`"},
        {R"({"type": "Speedometer", "style": "liquid_text"})", StyleOverride{SpeedometerStyle::Modern}, ""},
        {R"({"type": "Speedometer", "style": {"modern": null}})", std::nullopt, "invalid type: map, expected a string"},
        {R"({"type": "MiniMap", "style": "segmented_led"})", StyleOverride{MiniMapStyle::Led}, ""},
        {R"({"type": "Metric", "style": 4})", std::nullopt, "invalid type: integer `4`, expected string or map"},
        {R"(["Splits", "three_d_digital"])", StyleOverride{SplitsStyle::ThreeDDigital}, ""},
        {R"(["Splits"])", std::nullopt, "invalid length 1, expected adjacently tagged enum StyleOverride"},
        {R"([])", std::nullopt, "invalid length 0, expected adjacently tagged enum StyleOverride"},
        {R"([1, "modern"])", std::nullopt, "invalid type: integer `1`, expected variant identifier"},
        {R"(["Metric", "modern", null])", std::nullopt, "invalid length 3, expected fewer elements in array"},
        {R"("Metric")", std::nullopt, "invalid type: string \"Metric\", expected adjacently tagged enum StyleOverride"},
    };
    for (const auto& c : cases) {
        json::TreeReader t;
        StyleOverride out;
        // The output is looked at only when the read succeeds; after a failure just the reader's
        // error is checked.
        const bool ok = StyleOverrideCodec::read_tree(t, json::parse(c.text).value(), out);
        if (c.expected) {
            ASSERT_TRUE(ok) << c.text << ": " << t.error().message;
            EXPECT_EQ(out, *c.expected) << c.text;
        } else {
            ASSERT_FALSE(ok) << c.text;
            EXPECT_EQ(t.error().message, c.error) << c.text;
        }
    }
}

TEST(StyleOverride, TextPathPlacesTheErrorAfterTheValue) {
    // The closing brace is character 18 of this text and two spaces follow it. A missing style can
    // be known only once the object ends, so the error belongs at column 18 and must not move on
    // over the trailing spaces.
    json::Reader r("{\"type\": \"Metric\"}  ");
    StyleOverride out;
    // Uses the text reader because it can report a line and column, which the tree tests above do
    // not check.
    ASSERT_FALSE(StyleOverrideCodec::read(r, out));
    EXPECT_EQ(r.error().to_string(), "missing field `style` at line 1 column 18");
}

}  // namespace
}  // namespace corvanta::compositor::style
