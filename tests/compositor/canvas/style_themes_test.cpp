/*
 * Checks the ways one choice of style spreads over a canvas: an overlay theme, a metric style, or
 * switching sync on, which starts from the speedometer style. After a call, bytes_of turns the
 * style enums into numbers that are compared with a row of expected values. The tests also follow
 * what goes with the styles: the segment theme, per-element overrides, the compass animation and
 * the base layer cache. Some loops reuse one canvas, so a family that the call leaves alone
 * carries its value from row to row.
 */
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/style_tables.h"

namespace corvanta::compositor::overlay {
namespace {

using layout::OverlayType;
using segment_overlay::ThemeType;
using testing::canvas_with;
using testing::element;
using testing::fill_base_cache;

// The bytes the themes write, read back as numbers.
struct Bytes {
    // The rows below and the return in bytes_of fill these fields by position, so a change of
    // order here has to be made there too.
    int speedometer, metric, splits, elevation_graph, power_graph, hr_graph, minimap, compass;
    bool operator==(const Bytes&) const = default;
};

// hr_style stands for the whole metric group, which is right only if the group agrees, so that is
// checked first. A mismatch is reported but does not stop the test.
Bytes bytes_of(const OverlayCanvas& c) {
    const auto& s = c.styles;
    // Every byte of the metric group moves together.
    for (MetricField f : metric_group_fields()) EXPECT_EQ(s.*f, s.hr_style);
    return {static_cast<int>(s.speedometer_style),     static_cast<int>(s.hr_style),          static_cast<int>(s.splits_style),
            static_cast<int>(s.elevation_graph_style), static_cast<int>(s.power_graph_style), static_cast<int>(s.hr_graph_style),
            static_cast<int>(s.minimap_style),         static_cast<int>(s.compass_style)};
}

std::ostream& operator<<(std::ostream& o, const Bytes& b) {
    return o << b.speedometer << " " << b.metric << " " << b.splits << " " << b.elevation_graph << " " << b.power_graph << " "
             << b.hr_graph << " " << b.minimap << " " << b.compass;
}

TEST(StyleThemes, OverlayThemeRows) {
    struct Row {
        std::uint8_t theme;
        Bytes expected;
        ThemeType segment;
    };
    // The families do not share one numbering: theme 7 writes speedometer 7 and elevation graph 6,
    // and 0 to the others. Theme 5 gives power graph 5 but splits 4.
    const Row rows[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0}, ThemeType::Modern},    {1, {1, 1, 1, 1, 1, 1, 1, 1}, ThemeType::Gradient},
        {3, {3, 3, 3, 3, 3, 3, 3, 3}, ThemeType::Cyberpunk}, {4, {4, 4, 4, 4, 4, 4, 4, 0}, ThemeType::Minimal},
        {5, {5, 5, 4, 4, 5, 4, 4, 0}, ThemeType::Minimal},   {6, {6, 6, 4, 5, 4, 4, 4, 0}, ThemeType::Minimal},
        {7, {7, 0, 0, 6, 0, 0, 0, 0}, ThemeType::Modern},    {8, {8, 0, 0, 7, 0, 0, 0, 0}, ThemeType::Modern},
        {9, {9, 9, 4, 8, 0, 0, 0, 0}, ThemeType::Modern},    {10, {10, 10, 4, 9, 0, 0, 0, 0}, ThemeType::Modern},
    };
    for (const auto& r : rows) {
        OverlayCanvas c(layout::OverlayLayout::empty());
        c.styles.sync_metric_styles = false;
        // Theme 3 puts 3 in every family, so a 0 expected by a row has to be written and cannot be
        // a leftover. The call also turns sync on, which is why sync is switched off again before
        // the call under test.
        c.apply_overlay_theme(3);  // start from another row
        c.styles.sync_metric_styles = false;
        // The segment theme is only stored if there is a segment state. The timestamp and the
        // cache are filled after theme 3, since that call would clear them.
        c.segment_state = SegmentOverlayState{};
        c.compass_animation.last_update = std::chrono::steady_clock::now();
        fill_base_cache(c);
        c.apply_overlay_theme(r.theme);
        EXPECT_EQ(bytes_of(c), r.expected) << "theme " << int(r.theme);
        EXPECT_TRUE(c.styles.sync_metric_styles);
        EXPECT_EQ(c.segment_state->theme.theme_type, r.segment);
        EXPECT_FALSE(c.compass_animation.last_update);
        EXPECT_FALSE(c.caches.base_layer.filled());
    }
}

TEST(StyleThemes, MetricStyleWithoutSyncChangesOneFamily) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    c.styles.sync_metric_styles = false;
    c.set_metric_style(OverlayType::HeartRate, 3);
    EXPECT_EQ(c.styles.hr_style, style::MetricStyle::Cyberpunk);
    EXPECT_EQ(c.styles.power_style, style::MetricStyle::Modern);
    EXPECT_EQ(c.styles.speedometer_style, style::SpeedometerStyle::Modern);

    c.set_metric_style(OverlayType::Splits, 7);
    EXPECT_EQ(c.styles.splits_style, style::SplitsStyle::Minimal);
    c.set_metric_style(OverlayType::Splits, 2);
    EXPECT_EQ(c.styles.splits_style, style::SplitsStyle::SegmentedLed);
    c.set_metric_style(OverlayType::GradeAdjustedPace, 5);
    EXPECT_EQ(c.styles.gap_style, style::MetricStyle::Editorial);

    // Without sync this call changes no style for SpeedGauge, yet the cached base layer is dropped
    // all the same.
    const style::OverlayStyles before = c.styles;
    fill_base_cache(c);
    c.set_metric_style(OverlayType::SpeedGauge, 6);
    EXPECT_EQ(c.styles, before);
    EXPECT_FALSE(c.caches.base_layer.filled());
}

TEST(StyleThemes, MetricStyleWithSyncMovesEveryFamilyButLeavesOverridesAndCompass) {
    auto banner = element(OverlayType::SegmentBanner);
    banner.style_override = style::StyleOverride{ThemeType::LED};
    OverlayCanvas c = canvas_with({banner});
    c.segment_state = SegmentOverlayState{};
    // These two values are markers: the HR graph stays at 3 and the compass at 1 through all the
    // rows. Style 3 would match the HR graph either way, but the 3 next to style 5 shows that it
    // was left alone.
    c.styles.hr_graph_style = style::HrGraphStyle::Cyberpunk;
    c.styles.compass_style = style::CompassStyle::GradientRing;
    const auto instant = std::chrono::steady_clock::now();
    c.compass_animation.last_update = instant;

    struct Row {
        std::uint8_t s;
        Bytes expected;
        ThemeType segment;
    };
    const Row rows[] = {
        {3, {3, 3, 3, 3, 3, 3, 3, 1}, ThemeType::Cyberpunk}, {5, {5, 5, 4, 4, 5, 3, 4, 1}, ThemeType::Minimal},
        {6, {6, 6, 4, 5, 4, 3, 4, 1}, ThemeType::Minimal},   {7, {7, 7, 4, 6, 4, 3, 4, 1}, ThemeType::Modern},
        {10, {10, 10, 4, 9, 4, 3, 4, 1}, ThemeType::Modern},
    };
    for (const auto& r : rows) {
        // The kind does not matter.
        c.set_metric_style(r.s % 2 ? OverlayType::Clock : OverlayType::MiniMap, r.s);
        EXPECT_EQ(bytes_of(c), r.expected) << "style " << int(r.s);
        EXPECT_EQ(c.segment_state->theme.theme_type, r.segment);
    }
    EXPECT_TRUE(c.layout.elements[0].style_override);
    EXPECT_EQ(c.compass_animation.last_update, instant);
}

TEST(StyleThemes, SyncSwitch) {
    auto banner = [](ThemeType t) {
        auto e = element(OverlayType::SegmentBanner);
        e.style_override = style::StyleOverride{t};
        return e;
    };
    OverlayCanvas c = canvas_with({banner(ThemeType::LED), banner(ThemeType::Cyberpunk)});
    c.segment_state = SegmentOverlayState{};
    c.styles.power_style = style::MetricStyle::Editorial;
    c.styles.hr_graph_style = style::HrGraphStyle::Minimal;
    c.styles.compass_style = style::CompassStyle::Cyberpunk;

    fill_base_cache(c);
    // Switching sync off leaves the styles as they are, so Editorial power may go on differing
    // from the rest of its group.
    c.set_sync_styles(false);
    EXPECT_FALSE(c.styles.sync_metric_styles);
    EXPECT_EQ(c.styles.power_style, style::MetricStyle::Editorial);
    EXPECT_TRUE(c.layout.elements[0].style_override);
    EXPECT_FALSE(c.caches.base_layer.filled());

    // Sync takes the speedometer as its source. PixelGlow is 8 and goes with 0 for the metric
    // group, so Editorial power is overwritten, while HR graph 4 and compass 3 are still the
    // values set above.
    c.styles.speedometer_style = style::SpeedometerStyle::PixelGlow;
    c.set_sync_styles(true);
    EXPECT_EQ(bytes_of(c), (Bytes{8, 0, 0, 7, 0, 4, 0, 3}));
    EXPECT_EQ(c.segment_state->theme.theme_type, ThemeType::Modern);
    EXPECT_FALSE(c.layout.elements[0].style_override);
    EXPECT_TRUE(c.layout.elements[1].style_override);

    struct Row {
        style::SpeedometerStyle s;
        Bytes expected;
    };
    const Row rows[] = {
        {style::SpeedometerStyle::Minimal, {4, 4, 4, 4, 4, 4, 4, 3}},
        {style::SpeedometerStyle::RaceBroadcast, {6, 6, 4, 5, 4, 4, 4, 3}},
        {style::SpeedometerStyle::ApexChronograph, {9, 9, 4, 8, 0, 4, 4, 3}},
        {style::SpeedometerStyle::VoxelLuxe, {7, 0, 0, 6, 0, 4, 0, 3}},
    };
    for (const auto& r : rows) {
        // Writing the field spreads nothing by itself, so the call has to do it even though sync
        // is already on. VoxelLuxe gives the metric group 0 here, where set_metric_style with 7
        // gives it 7.
        c.styles.speedometer_style = r.s;
        c.set_sync_styles(true);
        EXPECT_EQ(bytes_of(c), r.expected) << "speedometer " << int(r.s);
    }
}

TEST(StyleThemes, ThemeChangeClearsOnlyTheFirstSegmentOverrideOfEachKind) {
    auto with = [](OverlayType kind, style::StyleOverride::Payload p) {
        auto e = element(kind);
        e.style_override = style::StyleOverride{p};
        return e;
    };
    // Of the two banners only the first loses its override. The progress element is the first of
    // its kind but keeps its override, because that holds a metric style and not a segment theme.
    OverlayCanvas c = canvas_with(
        {with(OverlayType::SegmentBanner, ThemeType::LED), with(OverlayType::SegmentBanner, ThemeType::Minimal),
         with(OverlayType::SegmentProgress, style::MetricStyle::Apex), with(OverlayType::SegmentResult, ThemeType::RetroPixel)});
    c.apply_overlay_theme(2);  // no segment state: nothing stored, overrides still cleared
    EXPECT_FALSE(c.segment_state);
    EXPECT_FALSE(c.layout.elements[0].style_override);
    EXPECT_TRUE(c.layout.elements[1].style_override);
    EXPECT_TRUE(c.layout.elements[2].style_override);
    EXPECT_FALSE(c.layout.elements[3].style_override);
}

}  // namespace
}  // namespace corvanta::compositor::overlay
