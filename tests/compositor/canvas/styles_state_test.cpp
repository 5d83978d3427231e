/*
 * Checks the canvas's style state: colour text, the style an element resolves to, saving and
 * restoring, palettes, label toggles, segment themes, power readouts and the copy for export
 * preview. The canvas works with typed colours while a style document holds them as text, so
 * capture_styles writes the text and apply_styles or show_settings reads it back. Several tests
 * fill the base layer cache first, to see whether a call drops it or leaves it.
 */
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"

namespace corvanta::compositor::overlay {
namespace {

using canvas::styles_state::format_hex_color;
using canvas::styles_state::parse_hex_color;
using layout::OverlayType;
using style::MetricStyle;
using testing::canvas_with;
using testing::element;
using testing::fill_base_cache;

TEST(StylesState, HexColourText) {
    const drawing::Rgba orange{1.0f, 107.0f / 255.0f, 53.0f / 255.0f, 1.0f};
    // Leading # signs are optional and may repeat, but exactly six hex digits must follow: 6B is
    // 107 and 35 is 53. Five digits, seven digits, a space or a G give no colour.
    for (const char* text : {"#FF6B35", "FF6B35", "##FF6B35", "#ff6b35"}) EXPECT_EQ(parse_hex_color(text), orange) << text;
    for (const char* text : {"#FF6B3", "#FF6B355", "#FG6B35", "", "#", "FF 6B35"}) EXPECT_FALSE(parse_hex_color(text)) << text;
    // The text has no place for alpha. In the next check 0.999 times 255 is 254.745, which is cut
    // to 254 and written FE, while 2.0 ends at FF and -1.0 at 00.
    EXPECT_EQ(format_hex_color(orange), "#FF6B35");
    // Channels are cut, not rounded, and clamped.
    EXPECT_EQ(format_hex_color({0.999f, 2.0f, -1.0f, 0.5f}), "#FEFF00");
}

TEST(StylesState, ResolveElementStyle) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    c.styles.hr_style = MetricStyle::Cyberpunk;
    c.styles.gradient_style = MetricStyle::Editorial;
    c.styles.splits_style = style::SplitsStyle::ThreeDDigital;

    auto with_override = [](layout::OverlayElement e, style::StyleOverride::Payload p) {
        e.style_override = style::StyleOverride{p};
        return e;
    };
    auto elevation = element(OverlayType::ElevationGraph);
    elevation.style.elevation_graph_style = style::ElevationGraphStyle::Anime;
    auto cyber_elevation = element(OverlayType::ElevationGraph);
    cyber_elevation.style.elevation_graph_style = style::ElevationGraphStyle::Cyberpunk;

    struct Case {
        layout::OverlayElement e;
        MetricStyle expected;
    };
    // An elevation graph's own style comes before a metric override, so Anime beats Minimal, while
    // its Cyberpunk is not carried over and gives Modern. Splits styles are translated:
    // ThreeDDigital becomes Minimal and Cyberpunk stays Cyberpunk. An override from an unrelated
    // family, such as a speedometer style on heart rate, is passed over and the canvas style
    // counts.
    const Case cases[] = {
        {with_override(elevation, MetricStyle::Minimal), MetricStyle::Anime},
        {cyber_elevation, MetricStyle::Modern},
        {element(OverlayType::HeartRate), MetricStyle::Cyberpunk},
        {with_override(element(OverlayType::HeartRate), MetricStyle::Apex), MetricStyle::Apex},
        {element(OverlayType::SectionAvgGrade), MetricStyle::Editorial},
        {with_override(element(OverlayType::Splits), style::SplitsStyle::ThreeDDigital), MetricStyle::Minimal},
        {with_override(element(OverlayType::Splits), style::SplitsStyle::Cyberpunk), MetricStyle::Cyberpunk},
        {element(OverlayType::Splits), MetricStyle::Minimal},  // canvas three_d_digital
        {with_override(element(OverlayType::HeartRate), style::SpeedometerStyle::Editorial), MetricStyle::Cyberpunk},
        {element(OverlayType::MiniMap), MetricStyle::Modern},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(c.resolve_element_style(cases[i].e), cases[i].expected) << "case " << i;
}

TEST(StylesState, CaptureAndApplyRoundTrip) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    c.styles.snap_config = {false, 0.1f, 0.07f, false};
    // Capture compares with a tolerance, so this colour counts as the default and is left out
    // instead of being written as text.
    c.set_accent_color({1.0f, 0.4205f, 0.208f, 1.0f});  // within 0.001 of the default
    c.set_gradient_accent_color({0.2f, 0.3f, 0.4f, 1.0f});
    c.minimap_dot_color = drawing::Rgba{0, 1, 0, 1};
    c.overlay_gradient_accent_overrides[OverlayType::Power] = {1, 0, 0, 1};
    c.styles.hr_style = MetricStyle::Minimal;
    c.styles.cyberpunk_palette_overrides[OverlayType::Compass] = "ice";

    const style::OverlayStyles captured = c.capture_styles();
    EXPECT_FALSE(captured.accent_color);
    // Text keeps 8 bits a channel: 0.3 times 255 is 76.5, cut to 76, which is 4C. That is why the
    // restored colour below has 76/255 and not 0.3.
    EXPECT_EQ(captured.gradient_accent_color, "#334C66");
    EXPECT_EQ(captured.minimap_dot_color, "#00FF00");
    EXPECT_EQ(captured.overlay_gradient_accent_overrides.at(OverlayType::Power), "#FF0000");
    // Capture copies all four snap values. It is applying that takes only two, so the threshold of
    // 0.07 is dropped there and d keeps its own 0.02.
    EXPECT_EQ(captured.snap_config, c.styles.snap_config);

    OverlayCanvas d(layout::OverlayLayout::empty());
    fill_base_cache(d);
    d.apply_styles(captured);
    EXPECT_FALSE(d.caches.base_layer.filled());
    EXPECT_EQ(d.accent_color, kDefaultAccent);
    // The text context has its own copy of the accent colours, so applying styles must keep both
    // places in step.
    EXPECT_EQ(d.text_context.accent_color, kDefaultAccent);
    EXPECT_EQ(d.gradient_accent_color, (drawing::Rgba{51.0f / 255.0f, 76.0f / 255.0f, 102.0f / 255.0f, 1.0f}));
    EXPECT_EQ(d.text_context.gradient_accent_color, d.gradient_accent_color);
    EXPECT_EQ(d.minimap_dot_color, (drawing::Rgba{0, 1, 0, 1}));
    EXPECT_EQ(d.styles.hr_style, MetricStyle::Minimal);
    EXPECT_EQ(d.styles.cyberpunk_palette_overrides.at(OverlayType::Compass), "ice");
    // Snapping: only grid size and enabled travel.
    EXPECT_FALSE(d.styles.snap_config.enabled);
    EXPECT_FLOAT_EQ(d.styles.snap_config.grid_size, 0.1f);
    EXPECT_FLOAT_EQ(d.styles.snap_config.threshold, 0.02f);
    EXPECT_TRUE(d.styles.snap_config.snap_to_guides);
    // The colour keys are kept typed only.
    EXPECT_FALSE(d.styles.gradient_accent_color);
    EXPECT_TRUE(d.styles.overlay_gradient_accent_overrides.empty());
}

TEST(StylesState, ApplyDropsUnreadableColoursAndCaptureKeepsAFontNotInstalled) {
    style::OverlayStyles s;
    // Neither five digits nor a word can be read as a colour. A bad accent leaves the default, a
    // bad minimap colour leaves none, and of the two overrides only the one for Cadence is stored.
    s.accent_color = "#12345";
    s.minimap_base_color = "green";
    s.overlay_gradient_accent_overrides[OverlayType::Power] = "nope";
    s.overlay_gradient_accent_overrides[OverlayType::Cadence] = "#0000FF";
    s.custom_font_family = "Missing Sans";
    OverlayCanvas c(layout::OverlayLayout::empty());
    // Set beforehand so that the check below can see apply_styles reset it. The flag comes back
    // once show_settings is given the same family.
    c.custom_font_missing = true;
    c.apply_styles(s);
    EXPECT_EQ(c.accent_color, kDefaultAccent);
    EXPECT_FALSE(c.minimap_base_color);
    EXPECT_EQ(c.overlay_gradient_accent_overrides.size(), 1u);
    EXPECT_FALSE(c.custom_font_missing);

    // A family that is not installed draws as the theme's font, and capture writes it back.
    layout::OverlaySettings shown;
    shown.layout = layout::OverlayLayout::empty();
    shown.styles = s;
    c.show_settings(shown, false);
    EXPECT_TRUE(c.custom_font_missing);
    EXPECT_FALSE(pass_text_context(c).font);
    EXPECT_EQ(c.capture_styles().custom_font_family, "Missing Sans");
}

// Shown once, a document whose values the setters store normalised is not shown again, yet one
// the canvas has since moved away from is.
TEST(StylesState, ADocumentStoredNormalisedIsShownAgainOnlyWhenTheCanvasMoved) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    layout::OverlaySettings shown;
    shown.layout = layout::OverlayLayout::empty();
    // The scale is capped at 2, and the rotation wraps by full turns: 400 - 360 = 40.
    shown.styles.elevation_scale = 3.0f;
    shown.styles.minimap_rotation = 400.0f;
    c.show_settings(shown);
    EXPECT_FLOAT_EQ(c.styles.elevation_scale, 2.0f);
    EXPECT_FLOAT_EQ(c.styles.minimap_rotation, 40.0f);
    c.show_settings(shown);
    EXPECT_FLOAT_EQ(c.styles.elevation_scale, 2.0f);
    // The document is the same as before, so only the canvas's own value can tell that it must be
    // shown again. That value has to be compared with the stored 2.0, since the document's 3.0 is
    // never what the canvas holds.
    c.set_elevation_scale(1.0f);
    c.show_settings(shown);
    EXPECT_FLOAT_EQ(c.styles.elevation_scale, 2.0f);
    shown.styles.elevation_scale = 0.5f;
    c.show_settings(shown);
    EXPECT_FLOAT_EQ(c.styles.elevation_scale, 0.5f);
}

TEST(StylesState, PalettesAndKindContexts) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    c.set_cyberpunk_palette_override(OverlayType::Compass, "ice");
    EXPECT_EQ(c.cyberpunk_palette_for(OverlayType::Compass), "ice");
    // Choosing "default" removes the entry instead of storing it. Ids are matched with their case,
    // so "Ice" names no palette and stores nothing.
    c.set_cyberpunk_palette_override(OverlayType::Compass, "default");
    EXPECT_FALSE(c.styles.cyberpunk_palette_overrides.contains(OverlayType::Compass));
    c.set_cyberpunk_palette_override(OverlayType::Compass, "Ice");
    EXPECT_FALSE(c.styles.cyberpunk_palette_overrides.contains(OverlayType::Compass));
    // A stored id from elsewhere that names no palette reads as "default".
    c.styles.cyberpunk_palette_overrides[OverlayType::Power] = "neon noir";
    // Writing to the map directly skips the setter's check, so the lookup has to make it again.
    EXPECT_EQ(c.cyberpunk_palette_for(OverlayType::Power), "default");

    c.styles.cyberpunk_palette_overrides[OverlayType::Cadence] = "toxic";
    c.overlay_gradient_accent_overrides[OverlayType::Cadence] = {0, 0, 1, 1};
    OverlayTextContext base;
    base.text = {0.5f, 0.5f, 0.5f, 1};
    // The result is the base context with this kind's palette and gradient accent put in; the text
    // colour passes through unchanged.
    const auto cadence = c.kind_text_context(base, OverlayType::Cadence);
    EXPECT_EQ(cadence.palette_id, "toxic");
    EXPECT_EQ(cadence.gradient_accent_color, (drawing::Rgba{0, 0, 1, 1}));
    EXPECT_EQ(cadence.text, base.text);
    // HeartRate has no override of either sort, so it gets the canvas's gradient accent and
    // "default". The id stored for Power above plays no part.
    const auto power = c.kind_text_context(base, OverlayType::HeartRate);
    EXPECT_EQ(power.gradient_accent_color, c.gradient_accent_color);
    EXPECT_EQ(power.palette_id, "default");
}

TEST(StylesState, LabelTogglesWriteOnlyTheFirstElement) {
    OverlayCanvas c = canvas_with({element(OverlayType::Power), element(OverlayType::Power)});
    fill_base_cache(c);
    // The answer is the element's new state, true and then false. The flag is optional, and on the
    // second Power element it stays unset.
    EXPECT_TRUE(c.toggle_bold_labels(OverlayType::Power));
    EXPECT_EQ(c.layout.elements[0].bold_labels, true);
    EXPECT_FALSE(c.layout.elements[1].bold_labels);
    EXPECT_FALSE(c.caches.base_layer.filled());
    EXPECT_FALSE(c.toggle_bold_labels(OverlayType::Power));

    // A kind absent from the layout answers the flipped canvas flag and stores nothing.
    fill_base_cache(c);
    EXPECT_TRUE(c.toggle_icon_labels(OverlayType::Clock));
    EXPECT_TRUE(c.caches.base_layer.filled());
    c.styles.overlay_icon_labels = true;
    EXPECT_FALSE(c.toggle_icon_labels(OverlayType::Clock));
}

TEST(StylesState, SegmentThemeTypeFollowsSyncAndClearsOnlyFirstOverrides) {
    auto banner = [](segment_overlay::ThemeType t) {
        auto e = element(OverlayType::SegmentBanner);
        e.style_override = style::StyleOverride{t};
        return e;
    };
    auto metric_banner = element(OverlayType::SegmentResult);
    metric_banner.style_override = style::StyleOverride{MetricStyle::Editorial};
    OverlayCanvas c =
        canvas_with({banner(segment_overlay::ThemeType::LED), banner(segment_overlay::ThemeType::Minimal), metric_banner});
    c.segment_state = SegmentOverlayState{};
    // A marker value: it would survive if only the theme's type and name were changed.
    c.segment_state->theme.result.duration_hold = 9.0f;
    c.styles.clock_style = MetricStyle::Cyberpunk;

    // Sync is on by default, so the segment theme reaches the metric styles too: RetroPixel brings
    // the PixelGlow speedometer and Modern power. The clock style does not follow, so its
    // Cyberpunk stays.
    c.set_segment_theme_type(segment_overlay::ThemeType::RetroPixel);
    EXPECT_EQ(c.segment_state->theme.theme_type, segment_overlay::ThemeType::RetroPixel);
    EXPECT_EQ(c.segment_state->theme.name, "Retro Pixel");
    EXPECT_NE(c.segment_state->theme.result.duration_hold, 9.0f);  // the whole theme is replaced
    EXPECT_FALSE(c.layout.elements[0].style_override);
    EXPECT_TRUE(c.layout.elements[1].style_override);
    EXPECT_TRUE(c.layout.elements[2].style_override);  // another variant stays
    EXPECT_EQ(c.styles.speedometer_style, style::SpeedometerStyle::PixelGlow);
    EXPECT_EQ(c.styles.elevation_graph_style, style::ElevationGraphStyle::RetroPixel);
    EXPECT_EQ(c.styles.power_style, MetricStyle::Modern);
    EXPECT_EQ(c.styles.clock_style, MetricStyle::Cyberpunk);

    c.set_segment_theme_type(segment_overlay::ThemeType::LED);
    EXPECT_EQ(c.styles.minimap_style, style::MiniMapStyle::Led);
    EXPECT_EQ(c.styles.wbal_style, MetricStyle::SegmentedLed);
    EXPECT_EQ(c.styles.temperature_style, MetricStyle::Modern);  // never follows

    // With sync off neither call may touch the metric styles, so the speedometer still has
    // SegmentedLed from the LED theme.
    c.styles.sync_metric_styles = false;
    c.apply_segment_theme_type(segment_overlay::ThemeType::Cyberpunk);
    c.set_segment_theme_type(segment_overlay::ThemeType::Cyberpunk);
    EXPECT_EQ(c.styles.speedometer_style, style::SpeedometerStyle::SegmentedLed);
}

TEST(StylesState, SegmentEditsNeedASegmentState) {
    testing::FakeLottieLoader loader;
    OverlayCanvas c(layout::OverlayLayout::empty());
    // With no segment state the setters have nothing to write to, and they must not create one.
    // Enabling the celebration still succeeds and keeps the loaded animation; only the theme part
    // is left out.
    c.set_result_hold_duration(4.0f);
    c.set_ghost_bar(false);
    ASSERT_TRUE(c.enable_result_celebration("success", "{}", {}, 1.0f));
    EXPECT_FALSE(c.segment_state);
    EXPECT_TRUE(c.contains_lottie_source("success"));

    c.segment_state = SegmentOverlayState{};
    c.set_result_hold_duration(4.0f);
    c.set_ghost_bar(false);
    EXPECT_EQ(c.segment_state->theme.result.duration_hold, 4.0f);
    EXPECT_FALSE(c.segment_state->theme.progress.show_ghost_bar);
    segment_overlay::CelebrationPosition right{segment_overlay::CelebrationPosition::Kind::RightOfCard};
    ASSERT_TRUE(c.enable_result_celebration("success", "{}", right, 1.0f));
    const auto& mode = c.segment_state->theme.result.celebration;
    ASSERT_EQ(mode.kind, segment_overlay::CelebrationMode::Kind::Lottie);
    EXPECT_EQ(mode.lottie->animation_id, "success");
    EXPECT_EQ(mode.lottie->position, right);

    // A document that cannot be loaded keeps the previous celebration.
    const auto bad = c.enable_result_celebration("other", "garbage", {}, 0.5f);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "not a Lottie document");
    EXPECT_EQ(c.segment_state->theme.result.celebration.lottie->animation_id, "success");
    c.disable_result_celebration();
    EXPECT_EQ(c.segment_state->theme.result.celebration.kind, segment_overlay::CelebrationMode::Kind::None);
}

TEST(StylesState, DisplayedPowerAveragesTheElementsWindow) {
    auto series = std::make_shared<telemetry::display_averaging::DisplayAveragingSeries>();
    std::uint64_t sum = 0;
    // Each sample holds totals up to and including its own second, so an average is the difference
    // of two sums over the difference of two counts. For seconds 11 to 20 that is (2100 - 550) /
    // 10 = 155.
    for (int k = 0; k <= 20; ++k) {
        sum += static_cast<std::uint64_t>(10 * k);  // 10 k W at second k
        series->samples.push_back({k * 1000, sum, 0, static_cast<std::uint32_t>(k + 1), 0});
    }
    OverlayCanvas c = canvas_with({element(OverlayType::Power)});
    c.display_averaging = series;
    c.telemetry_time = 20.0;
    c.in_point_telemetry_time = 16.0;
    auto e = c.layout.elements[0];
    e.style.power_display_average_window = telemetry::DisplayAveragingWindow::Seconds10;

    e.style.power_display_average_scope = telemetry::DisplayAveragingScope::FullRide;
    EXPECT_EQ(c.displayed_power(e), 155);  // seconds 11..20
    // The window may not reach back before second 16, so five samples are left: (2100 - 1200) / 5
    // = 180.
    e.style.power_display_average_scope = telemetry::DisplayAveragingScope::ExportLength;
    EXPECT_EQ(c.displayed_power(e), 180);  // from the In point on

    // Instant reads the sample; nothing averaged falls back to the stored averages.
    e.style.power_display_average_window = telemetry::DisplayAveragingWindow::Instant;
    // No sample has been set yet, so there is nothing to show, and the series is not used in its
    // place.
    EXPECT_FALSE(c.displayed_power(e));
    telemetry::TelemetryPoint p;
    p.power_w = 321;
    c.set_current_sample(p);
    EXPECT_EQ(c.displayed_power(e), 321);
    e.style.power_display_average_window = telemetry::DisplayAveragingWindow::Seconds3;
    // Without the series a window falls back to the values set here, power first and heart rate
    // second.
    c.display_averaging.reset();
    c.set_averaged_values(250, 150);
    EXPECT_EQ(c.displayed_power(e), 250);
    e.style.heart_rate_display_average_window = telemetry::DisplayAveragingWindow::Seconds30;
    EXPECT_EQ(c.displayed_heart_rate(e), 150);
}

TEST(StylesState, PowerSideGaugeInput) {
    OverlayCanvas c = canvas_with({element(OverlayType::Power)});
    telemetry::TelemetryPoint p;
    p.power_w = 500;
    c.set_current_sample(p);
    // 500 W against a maximum of 1000 fills half the gauge.
    c.set_power_gauge_max(1000);
    auto e = c.layout.elements[0];
    auto g = c.power_side_gauge_input(e, 0.5f, {1, 2, 3, 4});
    EXPECT_FLOAT_EQ(g.gauge_max, 1000.0f);
    EXPECT_FLOAT_EQ(*g.value, 0.5f);
    EXPECT_FALSE(g.ftp);
    e.style.power_gauge_max = 250;  // the element's own maximum wins; the value caps at 1
    // An FTP of 0 counts as no FTP. The value would be 500 / 250 = 2 before the cap.
    c.ftp = 0;
    g = c.power_side_gauge_input(e, 0.5f, {1, 2, 3, 4});
    EXPECT_FLOAT_EQ(*g.value, 1.0f);
    EXPECT_FALSE(g.ftp);
    // With a canvas maximum of 0 and none on the element, the gauge must still end up with a
    // maximum of 1, because the power is divided by it.
    c.set_power_gauge_max(0);
    e.style.power_gauge_max.reset();
    EXPECT_FLOAT_EQ(c.power_side_gauge_input(e, 1.0f, {}).gauge_max, 1.0f);
}

TEST(StylesState, ExportPreviewCopyIsIndependent) {
    testing::FakeLottieLoader loader;
    OverlayCanvas c = canvas_with({element(OverlayType::Power)});
    ASSERT_TRUE(c.load_lottie_animation("a", "{}", 1024, 1024));
    telemetry::TelemetryPoint p;
    p.speed_mps = 5.0;
    c.set_current_sample(p);
    c.segment_state = SegmentOverlayState{};
    fill_base_cache(c);

    // The copy carries the current sample over but starts without the Lottie sources and with an
    // empty base layer, while c keeps both of those.
    OverlayCanvas copy = c.export_preview_copy();
    EXPECT_TRUE(copy.export_preview);
    EXPECT_FALSE(c.export_preview);
    EXPECT_FALSE(copy.contains_lottie_source("a"));
    EXPECT_TRUE(c.contains_lottie_source("a"));
    EXPECT_FALSE(copy.caches.base_layer.filled());
    EXPECT_EQ(copy.current_sample, c.current_sample);

    // One write each goes to the copy's layout, styles and segment state. If any of these were
    // shared, the change would show up in c, whose cache must stay filled as well.
    copy.layout_mut().elements[0].opacity = 0.2f;
    copy.set_cyberpunk_palette_override(OverlayType::Power, "ice");
    copy.segment_state->theme.name = "changed";
    EXPECT_FLOAT_EQ(c.layout.elements[0].opacity, 1.0f);
    EXPECT_TRUE(c.styles.cyberpunk_palette_overrides.empty());
    EXPECT_EQ(c.segment_state->theme.name, "");
    EXPECT_TRUE(c.caches.base_layer.filled());
}

}  // namespace
}  // namespace corvanta::compositor::overlay
