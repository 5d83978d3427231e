// What the voxel-luxe speedometers and readouts hand the pipeline, shared by the preview and the
// export: readouts, dial frames, asset packs, speed-reactive intensities and the grown rectangle.
#include "compositor/headless/voxel_luxe_looks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace corvanta::compositor::headless {
namespace {

namespace vl = voxel_luxe;
using layout::OverlayElement;
using layout::OverlayType;
using S = style::SpeedometerStyle;

// Pins the unit to km/h, so the expected texts hold whatever `in.imperial` says; a test that wants
// the unit to follow the unit system must reset it on a copy.
OverlayElement element(OverlayType kind) {
    auto e = OverlayElement::create(kind);
    e.style.speed_unit = style::SpeedUnit::Kmh;
    return e;
}

TEST(VoxelLuxeLooks, IntensitiesFollowPeaksRangesAndTheRatio) {
    vl::VoxelLuxeControls c;
    c.wind_enabled = true;
    c.wind_peak_value = 72;  // km/h
    c.stars_enabled = true;
    // Stars count from their minimum, not from zero: (speed - 20) / (40 - 20), held within 0 to 1.
    // At 10 m/s in mph that is (22.3694 - 20) / 20 = 0.11847.
    c.stars_min_value = 20;
    c.stars_peak_value = 40;
    c.pixel_fire_enabled = true;  // no peak: the ratio
    struct Row {
        std::optional<double> mps;
        bool imperial;
        // Order: flame, wind, stars, pixel fire. The flame is not enabled in these rows, so its
        // slot stays 0.
        std::array<float, 4> want;
    };
    const Row rows[] = {
        {10.0, false, {0.0f, 0.5f, 0.8f, 0.3f}},              // 36 km/h: half the wind peak, stars 16/20
        {5.0, false, {0.0f, 0.25f, 0.0f, 0.3f}},              // 18 km/h: below the stars minimum
        {30.0, false, {0.0f, 1.0f, 1.0f, 0.3f}},              // beyond every peak
        {10.0, true, {0.0f, 22.3694f / 72, 0.11847f, 0.3f}},  // mph against the same thresholds
        {std::nullopt, false, {0.0f, 0.0f, 0.0f, 0.3f}},      // no speed counts as 0
    };
    for (const auto& r : rows) {
        // The ratio is handed in apart from the speed, which is why pixel fire keeps 0.3 in the
        // row without a speed while wind and stars drop to 0.
        const auto got = speed_effect_intensities(c, r.mps, r.imperial, 0.3f);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], r.want[i], 1e-3) << "speed " << r.mps.value_or(-1) << " #" << i;
    }
    // 15 m/s is 54 km/h, just past this minimum. The plain range formula would give (54 - 50) /
    // (40 - 50), a negative share, so this case needs its own answer.
    c.stars_min_value = 50;  // a minimum at or above the peak: full once reached
    EXPECT_FLOAT_EQ(speed_effect_intensities(c, 15.0, false, 0.3f)[2], 1.0f);
    c.flame_enabled = true;  // the flame follows the ratio without a peak
    // A ratio that is not a number must come out as 0 rather than pass through to the pipeline.
    EXPECT_FLOAT_EQ(speed_effect_intensities(c, 15.0, false, std::nanf(""))[0], 0.0f);
}

TEST(VoxelLuxeLooks, SpeedometerReadoutsAndDialFrames) {
    telemetry::TelemetryPoint sample;
    sample.speed_mps = 10.0;
    sample.distance_m = 1234.0;
    renders::ReadoutInputs in;
    // `in` holds only a pointer, so the sample must outlive each look built from it. The steps
    // below share this one `in` and change it in turn; their order matters.
    in.current_sample = &sample;

    const auto gauge = element(OverlayType::SpeedGauge);
    const auto luxe = voxel_luxe_speedometer_look(in, gauge, S::VoxelLuxe, 0.4f);
    ASSERT_TRUE(luxe);
    const auto& m = std::get<vl::MetricContent>(luxe->content);
    // 10 m/s x 3.6 = 36 km/h, written without decimals.
    EXPECT_EQ(m.value, "36");
    EXPECT_EQ(m.unit_label.kind, vl::UnitLabelKind::Kmh);
    EXPECT_EQ(luxe->area, LookArea::Spill);
    EXPECT_EQ(luxe->pack.kind, vl::VoxelLuxeAssetPack::Kind::Luxe);

    const auto pixel = voxel_luxe_speedometer_look(in, gauge, S::PixelGlow, 0.4f);
    ASSERT_TRUE(pixel);
    EXPECT_EQ(pixel->pack.kind, vl::VoxelLuxeAssetPack::Kind::PixelGlow);

    // With its flame on, a readout asks for the plume's room above; a dial keeps its rectangle.
    auto burning = gauge;
    burning.style.voxel_luxe_flame_enabled = true;
    EXPECT_EQ(voxel_luxe_speedometer_look(in, burning, S::VoxelLuxe, 0.4f)->area, LookArea::FlameSpill);
    EXPECT_EQ(voxel_luxe_speedometer_look(in, burning, S::PixelGlow, 0.4f)->area, LookArea::FlameSpill);
    EXPECT_EQ(voxel_luxe_speedometer_look(in, burning, S::ApexChronograph, 0.4f)->area, LookArea::Element);

    const auto apex = voxel_luxe_speedometer_look(in, gauge, S::ApexChronograph, 0.4f);
    ASSERT_TRUE(apex);
    EXPECT_EQ(apex->area, LookArea::Element);
    EXPECT_EQ(apex->controls.readability, style::VoxelLuxeAmount::Off);
    EXPECT_EQ(apex->controls.reflection, style::VoxelLuxeAmount::Off);
    EXPECT_NEAR(*std::get<vl::ApexFrame>(apex->content).speed, 36.0f, 1e-4);

    // The dial's and the corridor's full scale: its own for the unit, the sport's for a race, the
    // layout's over both.
    for (const auto look : {S::ApexChronograph, S::FlightCorridor}) {
        SCOPED_TRACE(look == S::ApexChronograph ? "chronograph" : "corridor");
        // Captures `in` by reference, so each call sees the sport, unit system and styles set just
        // before it. The content is copied out of the returned look, since `get_if` hands back a
        // pointer that would otherwise outlive the temporary.
        const auto maximum = [&](const layout::OverlayElement& g) {
            const auto content = voxel_luxe_speedometer_look(in, g, look, 0.4f)->content;
            if (const auto* corridor = std::get_if<vl::FlightCorridorFrame>(&content)) return corridor->maximum;
            return std::get<vl::ApexFrame>(content).maximum;
        };
        auto automatic = gauge;
        // Without a unit of its own this gauge follows `in.imperial`, while `gauge` stays in km/h.
        // The pair tells a scale chosen by the element's unit from one chosen by the unit system.
        automatic.style.speed_unit.reset();
        EXPECT_FLOAT_EQ(maximum(gauge), 120.0f);
        in.project_sport = telemetry::SportType::Motorsport;
        EXPECT_NEAR(maximum(gauge), 250.0f, 1e-3);
        in.imperial = true;
        EXPECT_NEAR(maximum(gauge), 250.0f, 1e-3);  // the motorsport layout's km/h in either unit system
        // A round figure for mph, not the km/h scale converted: 250 km/h would be about 155.34
        // mph, which the tolerance of 1e-3 rejects.
        EXPECT_NEAR(maximum(automatic), 155.0f, 1e-3);
        style::OverlayStyles styles;
        styles.speed_gauge_max_mps = 50.0;
        in.styles = &styles;
        // 50 m/s x 3.6 = 180 km/h. Motorsport is still set here, so this also shows the layout's
        // maximum winning over the sport's 250.
        EXPECT_NEAR(maximum(gauge), 180.0f, 1e-3);
        // `styles` dies at the end of this pass of the loop, so the pointer to it must be cleared
        // before then.
        in.styles = nullptr;
        in.project_sport = telemetry::SportType::Cycling;
        EXPECT_FLOAT_EQ(maximum(automatic), 80.0f);
        // Puts the unit system and the sport back, so that the second look starts from the 120
        // km/h default and the checks after the loop read km/h without a sport.
        in.imperial = false;
        in.project_sport.reset();
    }

    const auto corridor = voxel_luxe_speedometer_look(in, gauge, S::FlightCorridor, 0.4f);
    ASSERT_TRUE(corridor);
    const auto& f = std::get<vl::FlightCorridorFrame>(corridor->content);
    EXPECT_EQ(f.distance_m, 1234.0f);
    EXPECT_EQ(f.unit, "KMH");

    // A section average reads its own speed, "--" without one; other looks give nothing.
    const auto section = element(OverlayType::SectionAvgSpeed);
    const auto none = voxel_luxe_speedometer_look(in, section, S::VoxelLuxe, 0.4f);
    ASSERT_TRUE(none);
    // The current sample still carries 10 m/s, so "--" shows that a section average does not fall
    // back on the current speed.
    EXPECT_EQ(std::get<vl::MetricContent>(none->content).value, "--");
    in.section_stats = telemetry::SectionStats{5.0, std::nullopt};
    // 5 m/s x 3.6 = 18, where the current sample would have given "36".
    EXPECT_EQ(std::get<vl::MetricContent>(voxel_luxe_speedometer_look(in, section, S::VoxelLuxe, 0.4f)->content).value, "18");
    EXPECT_FALSE(voxel_luxe_speedometer_look(in, gauge, S::Modern, 0.4f));

    // No sample: the readout reads "--", the dial has no speed.
    in.current_sample = nullptr;
    EXPECT_EQ(std::get<vl::MetricContent>(voxel_luxe_speedometer_look(in, gauge, S::VoxelLuxe, 0.0f)->content).value, "--");
    // The speed is empty rather than 0, so a dial can tell a missing sample from standing still.
    EXPECT_FALSE(std::get<vl::ApexFrame>(voxel_luxe_speedometer_look(in, gauge, S::ApexChronograph, 0.0f)->content).speed);
}

TEST(VoxelLuxeLooks, MetricReadoutsTakeTheTwoDimensionalTexts) {
    telemetry::TelemetryPoint sample;
    sample.elevation_m = 123.4;
    renders::ReadoutInputs in;
    in.current_sample = &sample;
    const drawing::ElementStyleContext context;

    const auto e = element(OverlayType::Elevation);
    const auto luxe = voxel_luxe_metric_look(in, e, style::MetricStyle::VoxelLuxe, context);
    ASSERT_TRUE(luxe);
    EXPECT_EQ(std::get<vl::MetricContent>(luxe->content).value, "123");
    EXPECT_EQ(luxe->area, LookArea::Spill);
    // The metric look takes no speed ratio, and all four effect intensities stay at zero.
    EXPECT_EQ(luxe->intensities, (std::array<float, 4>{}));
    const auto retro = voxel_luxe_metric_look(in, e, style::MetricStyle::RetroPixel, context);
    ASSERT_TRUE(retro);
    EXPECT_EQ(retro->pack.kind, vl::VoxelLuxeAssetPack::Kind::PixelGlow);

    EXPECT_FALSE(voxel_luxe_metric_look(in, e, style::MetricStyle::Modern, context));
    EXPECT_FALSE(voxel_luxe_metric_look(in, element(OverlayType::Temperature), style::MetricStyle::VoxelLuxe, context));
}

TEST(VoxelLuxeLooks, PlacementGrowsReadoutsAndKeepsDials) {
    VoxelLuxeLook look;
    look.content = vl::MetricContent{"36", {}};
    const auto id = telemetry::Uuid::new_v4();
    const auto grown = place_voxel_luxe_look(look, id, {200, 100, 100, 50}, 0.5f, {});
    ASSERT_TRUE(grown);
    // A readout grows by 18% of its width on each side and 30% of its height downwards: 200 - 18 =
    // 182, 100 + 36 = 136 and 50 + 15 = 65. The top edge stays put.
    EXPECT_FLOAT_EQ(grown->rect.x, 182.0f);
    EXPECT_FLOAT_EQ(grown->rect.y, 100.0f);
    EXPECT_FLOAT_EQ(grown->rect.w, 136.0f);
    EXPECT_FLOAT_EQ(grown->rect.h, 65.0f);
    // The fractions lead back from the grown rectangle to the element's own size: 50 / 65 in
    // height and 100 / 136 in width. They must change together with the growth.
    EXPECT_FLOAT_EQ(grown->data.content_height_fraction, 0.7692308f);
    EXPECT_FLOAT_EQ(grown->data.content_width_fraction, 0.7352941f);
    EXPECT_EQ(grown->data.overlay_id, id);
    EXPECT_FLOAT_EQ(grown->data.opacity, 0.5f);

    // Each area over the element (200, 100, 100, 50): covered rectangle and content fractions.
    struct Row {
        LookArea area;
        drawing::RectF want;
        float height_fraction, width_fraction;
        // Room above the element as a share of the content's height, which counts that room: 50 /
        // (50 + 50) = 0.5 for the flame. Areas that do not grow upwards leave it at 0.
        float top_room = 0.0f;
    };
    const Row rows[] = {
        {LookArea::Element, {200, 100, 100, 50}, 1.0f, 1.0f},
        {LookArea::Splits, {200, 100, 100, 65}, 0.7692308f, 1.0f},
        // the top-left panel (56 x 22) grown like a readout to the sides, but not down onto its graph
        {LookArea::ElevationPanel, {200 - 0.18f * 56, 100, 56 * 1.36f, 22}, 1.0f, 0.7352941f},
        // the flame's room: the element's height again above it, half of the content's height
        {LookArea::FlameSpill, {182, 50, 136, 115}, 100.0f / 115.0f, 0.7352941f, 0.5f},
    };
    for (const auto& r : rows) {
        // Only the area changes between rows. For the flame the top moves from 100 to 50, and the
        // height is 50 of room, 50 of element and the usual 15 below, 115 in all.
        look.area = r.area;
        const auto p = place_voxel_luxe_look(look, id, {200, 100, 100, 50}, 1.0f, {});
        ASSERT_TRUE(p);
        EXPECT_FLOAT_EQ(p->rect.x, r.want.x) << static_cast<int>(r.area);
        EXPECT_FLOAT_EQ(p->rect.y, r.want.y) << static_cast<int>(r.area);
        EXPECT_FLOAT_EQ(p->rect.w, r.want.w) << static_cast<int>(r.area);
        EXPECT_FLOAT_EQ(p->rect.h, r.want.h) << static_cast<int>(r.area);
        EXPECT_FLOAT_EQ(p->data.content_height_fraction, r.height_fraction) << static_cast<int>(r.area);
        EXPECT_FLOAT_EQ(p->data.content_width_fraction, r.width_fraction) << static_cast<int>(r.area);
        EXPECT_FLOAT_EQ(p->data.content_top_room, r.top_room) << static_cast<int>(r.area);
    }
    look.area = LookArea::Element;
    EXPECT_FALSE(place_voxel_luxe_look(look, id, {0, 0, 0.5f, 50}, 1.0f, {})) << "under one pixel";
    look.area = LookArea::ElevationPanel;
    // The size limit applies to the panel, not the element: 1.5 px is tall enough for an element,
    // but the panel takes 22 / 50 of it, 0.66 px.
    EXPECT_FALSE(place_voxel_luxe_look(look, id, {0, 0, 100, 1.5f}, 1.0f, {})) << "a panel under one pixel";
}

TEST(VoxelLuxeLooks, PreviewPlacesTheElementInTheLetterboxedVideo) {
    auto e = OverlayElement::create(OverlayType::Power);
    e.position = {0.25f, 0.5f};
    VoxelLuxeLook look;
    // This area adds no growth, so the placed rectangle can be compared directly with the
    // element's own.
    look.area = LookArea::Element;
    const auto id = telemetry::Uuid::new_v4();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        drawing::RectF bounds;
        float aspect;
        drawing::RectF video;  // inside the bounds
    };
    // The video is the largest rectangle of its aspect that fits, centred in the bounds. For 4:3
    // in 1600 x 900 the height limits: 900 x 4 / 3 = 1200 wide, leaving (1600 - 1200) / 2 = 200
    // each side. For 21:9 the width limits, and the bands lie above and below.
    const Row rows[] = {
        {{10, 20, 1600, 900}, 4.0f / 3.0f, {200, 0, 1200, 900}},  // bands left and right
        {{0, 0, 1600, 900}, 21.0f / 9.0f, {0, 107.142857f, 1600, 685.714286f}},
        {{0, 0, 1000, 1000}, 16.0f / 9.0f, {0, 218.75f, 1000, 562.5f}},
        {{0, 0, 1000, 400}, 16.0f / 9.0f, {144.444444f, 0, 711.111111f, 400}},
        {{0, 0, 1000, 1000}, 0.0f, {0, 218.75f, 1000, 562.5f}},  // unusable aspects are 16:9
        {{0, 0, 1000, 1000}, -1.0f, {0, 218.75f, 1000, 562.5f}},
        {{0, 0, 1000, 1000}, inf, {0, 218.75f, 1000, 562.5f}},
        {{0, 0, 1000, 1000}, std::nanf(""), {0, 218.75f, 1000, 562.5f}},
    };
    for (const auto& r : rows) {
        const auto p = place_look_in_video(look, id, e, r.bounds, r.aspect, style::MetricStyle::Apex, 1.0f, {});
        ASSERT_TRUE(p) << r.aspect;
        // The element is sized against the video, not the bounds. The style must match the one
        // passed above, as it is an input to the size. Since `pixel_rect` supplies the expected
        // values, these rows test the fitting and the offsets, not the element's size itself.
        const auto want = e.pixel_rect(r.video.w, r.video.h, std::nullopt, style::MetricStyle::Apex);
        // Both offsets count: the bounds' place in the window and the video's place within the
        // bounds. Only the first row has bounds away from the origin, so it alone would catch a
        // lost bounds offset.
        EXPECT_NEAR(p->rect.x, r.bounds.x + r.video.x + want.x, 1e-2) << r.aspect;
        EXPECT_NEAR(p->rect.y, r.bounds.y + r.video.y + want.y, 1e-2) << r.aspect;
        EXPECT_NEAR(p->rect.w, want.w, 1e-2) << r.aspect;
        EXPECT_NEAR(p->rect.h, want.h, 1e-2) << r.aspect;
    }
    EXPECT_FALSE(place_look_in_video(look, id, e, {0, 0, 0, 300}, 1.5f, std::nullopt, 1.0f, {})) << "no width";
    // Zero opacity yields no placement at all, rather than one that is drawn invisibly.
    EXPECT_FALSE(place_look_in_video(look, id, e, {0, 0, 1000, 1000}, 1.5f, std::nullopt, 0.0f, {})) << "faded out";
}

}  // namespace
}  // namespace corvanta::compositor::headless
