// What the Apex and anime instruments, the elevation panel, the 3D Digital splits and the Pixel
// Segment panels hand the voxel-luxe pipeline, shared by the preview and the export.
#include "compositor/headless/instrument_looks.h"

#include <cmath>
#include <gtest/gtest.h>

namespace corvanta::compositor::headless {
namespace {

namespace vl = voxel_luxe;
namespace hud = kelvo::holographic;
namespace ai = kelvo::apex_instruments;
using layout::OverlayElement;
using layout::OverlayType;
using Kind = vl::VoxelLuxeAssetPack::Kind;

// A 10 km climb from 100 m to 300 m, sampled every kilometre.
telemetry::ElevationSparkline climb() {
    telemetry::ElevationSparkline s{{}, {}, 100.0, 300.0, 10000.0};
    // Both coordinates run from 0 to 1, so the climb is a straight line: at i = 5 the point is
    // (0.5, 0.5). The float divisor matters, as integer division would put the first ten points at
    // 0.
    for (int i = 0; i <= 10; ++i) s.points.push_back({i / 10.0f, i / 10.0f});
    return s;
}

// The inputs point at this object's own sample and line. A test can therefore change f.sample and
// the next look sees it, but a copied Fixture would still point into the one it was copied from.
struct Fixture {
    telemetry::TelemetryPoint sample;
    telemetry::ElevationSparkline line = climb();
    renders::GraphInputs in;
    Fixture() {
        sample.power_w = 240;
        sample.heart_rate_bpm = 150;
        sample.cadence_rpm = 90;
        sample.cadence_revolutions = 12.5;
        sample.elevation_m = 123.4;
        in.readout.current_sample = &sample;
        in.elevation = &line;
        in.ride_progress = 0.5f;
    }
};

TEST(InstrumentLooks, ApexInstrumentsByKind) {
    Fixture f;
    // An FTP of 250 differs from the 1400 expected below, so a scale taken from it would fail the
    // check.
    f.in.readout.ftp = 250;
    f.in.readout.max_hr = 185;
    // The offset is added to the maximum: 185 + 5 gives the 190 bpm that tops the heart rate
    // scale.
    f.in.readout.max_hr_offset = 5;

    const auto power = apex_instrument_look(f.in, OverlayElement::create(OverlayType::Power));
    ASSERT_TRUE(power);
    const auto& pf = std::get<ai::ApexPowerFrame>(std::get<vl::InstrumentContent>(power->content).frame);
    // The scale tops at the power display's maximum, not at the FTP the ride's efforts pass.
    EXPECT_EQ(pf.metric, (ai::ApexMetricFrame{240.0f, 1400.0f}));
    EXPECT_EQ(power->pack.kind, Kind::ApexInstrument);
    EXPECT_EQ(power->pack.payload, 1);  // the renderer of its kind
    EXPECT_EQ(power->area, LookArea::Element);
    EXPECT_EQ(power->controls.readability, style::VoxelLuxeAmount::Off);
    EXPECT_EQ(power->controls.reflection, style::VoxelLuxeAmount::Off);

    const auto hr = apex_instrument_look(f.in, OverlayElement::create(OverlayType::HeartRate));
    ASSERT_TRUE(hr);
    EXPECT_EQ(std::get<ai::ApexHeartRateFrame>(std::get<vl::InstrumentContent>(hr->content).frame).metric,
              (ai::ApexMetricFrame{150.0f, 190.0f}));
    EXPECT_EQ(hr->pack.payload, 2);

    // The element's own maximum over the layout's; the layout's over the default; never under 1 W.
    const auto power_top = [&](const OverlayElement& e) {
        // The look is a temporary that dies with this statement, so the maximum has to be returned
        // by value.
        return std::get<ai::ApexPowerFrame>(std::get<vl::InstrumentContent>(apex_instrument_look(f.in, e)->content).frame)
            .metric.maximum;
    };
    // The inputs keep a pointer to this local, so the changes to it below take effect without
    // setting the pointer again.
    style::OverlayStyles styles;
    styles.max_power_display = 900;
    f.in.readout.styles = &styles;
    auto own = OverlayElement::create(OverlayType::Power);
    EXPECT_EQ(power_top(own), 900.0f);
    own.style.power_gauge_max = 1200;
    EXPECT_EQ(power_top(own), 1200.0f);
    styles.max_power_display = 0;
    // A new element is needed here, because own still carries 1200, which would win over the
    // layout's 0.
    EXPECT_EQ(power_top(OverlayElement::create(OverlayType::Power)), 1.0f);
    // Left in place, the layout's 0 would hold the power scale at 1 in the next checks instead of
    // 1400.
    f.in.readout.styles = nullptr;

    // Without FTP or a maximum heart rate: the power's scale stands and 200 bpm; no reading: no value.
    f.in.readout.ftp.reset();
    f.in.readout.max_hr.reset();
    f.sample.power_w.reset();
    const auto bare = apex_instrument_look(f.in, OverlayElement::create(OverlayType::Power));
    EXPECT_EQ(std::get<ai::ApexPowerFrame>(std::get<vl::InstrumentContent>(bare->content).frame).metric,
              (ai::ApexMetricFrame{std::nullopt, 1400.0f}));
    // The offset of 5 is still set here, yet the top is 200 and not 205: the offset applies to a
    // given maximum, not to the default.
    EXPECT_EQ(
        std::get<ai::ApexHeartRateFrame>(
            std::get<vl::InstrumentContent>(apex_instrument_look(f.in, OverlayElement::create(OverlayType::HeartRate))->content)
                .frame)
            .metric.maximum,
        200.0f);

    // Cadence by the project's sport; the elevation graph with four axis labels.
    const auto cadence = [&] {
        return std::get<ai::ApexCadenceFrame>(
            std::get<vl::InstrumentContent>(apex_instrument_look(f.in, OverlayElement::create(OverlayType::Cadence))->content)
                .frame);
    };
    EXPECT_EQ(cadence(), (ai::ApexCadenceFrame{{90.0f, 120.0f}, "RPM"}));
    f.in.readout.project_sport = telemetry::SportType::Running;
    // The sport changes the scale and the unit but not the reading: 90 stays 90 and is not doubled
    // for steps.
    EXPECT_EQ(cadence(), (ai::ApexCadenceFrame{{90.0f, 200.0f}, "SPM"}));

    const auto elevation = apex_instrument_look(f.in, OverlayElement::create(OverlayType::ElevationGraph));
    ASSERT_TRUE(elevation);
    const auto& ef = std::get<ai::ApexElevationFrame>(std::get<vl::InstrumentContent>(elevation->content).frame);
    EXPECT_EQ(ef.points.size(), 11u);
    // Through the far end, which the axis is labelled with.
    EXPECT_EQ(ef.axis_labels, (std::vector<std::string>{"0", "2.5", "5", "7.5", "10"}));
    EXPECT_EQ(ef.position, 0.5f);
    // 123.4 has no exact binary form and floats near it lie about 0.000008 apart, hence a
    // tolerance instead of equality.
    EXPECT_NEAR(*ef.elevation, 123.4f, 1e-4);
    EXPECT_EQ(elevation->pack.payload, 0);

    // A type without an Apex instrument gives an empty optional, so callers must test the result
    // before reading it.
    EXPECT_FALSE(apex_instrument_look(f.in, OverlayElement::create(OverlayType::Temperature)));
}

TEST(InstrumentLooks, AnimeInstrumentsCarryLabelsZonesAndHistory) {
    Fixture f;
    f.in.readout.max_hr = 190;
    telemetry::display_averaging::DisplayAveragingSeries series;
    // The sums and counts are running totals, so a window's average is a difference of sums over a
    // difference of counts. From second 50 to second 60 that is (12200 - 10200) / (61 - 51) = 200
    // W.
    for (int s = 0; s <= 60; ++s)  // a steady 200 W and 150 bpm every second
        series.samples.push_back(
            {s * 1000, 200u * (s + 1), 150u * (s + 1), static_cast<std::uint32_t>(s + 1), static_cast<std::uint32_t>(s + 1)});
    f.in.readout.averaging = &series;
    // In seconds, while the samples are stamped in milliseconds: 60.0 falls on the last one, at
    // 60000. A whole minute then lies behind it, which fills the history from slot 0 to slot 60.
    f.in.readout.telemetry_time = 60.0;

    auto power_element = OverlayElement::create(OverlayType::Power);
    power_element.style.power_display_average_window = telemetry::DisplayAveragingWindow::Seconds10;
    power_element.style.power_gauge_max = 0;
    const auto power = anime_instrument_look(f.in, power_element);
    ASSERT_TRUE(power);
    const auto& pf = std::get<hud::PowerFrame>(std::get<vl::AnimeInstrumentContent>(power->content).frame);
    EXPECT_EQ(pf.label, "10S POWER");
    EXPECT_EQ(pf.maximum, 1.0f);  // a maximum of 0 is carried as 1
    // The live sample says 240 W, so 200 can only have come from the series.
    EXPECT_EQ(pf.value, 200.0f);  // the ten-second average, as the readout shows
    EXPECT_EQ(pf.history[60], 200.0f);
    EXPECT_EQ(pf.history[0], 200.0f);
    EXPECT_EQ(power->pack.kind, Kind::AnimeInstrument);
    EXPECT_EQ(power->area, LookArea::Element);

    // Zones of 190 bpm: 150 -> 3, 175 -> 5, 113 -> 1; none without a maximum.
    auto hr_element = OverlayElement::create(OverlayType::HeartRate);
    // Writes the live sample that the inputs point at, then returns the frame by value because the
    // look ends with the call. The bpm set here stays in place for later calls.
    const auto zone = [&](std::uint8_t bpm) {
        f.sample.heart_rate_bpm = bpm;
        const auto look = anime_instrument_look(f.in, hr_element);
        return std::get<hud::HeartRateFrame>(std::get<vl::AnimeInstrumentContent>(look->content).frame);
    };
    // As shares of 190 bpm these are about 79%, 92% and 59%. The series holds a steady 150 bpm
    // throughout, so the differing zones follow the live sample and not the average.
    EXPECT_EQ(zone(150).zone, 3);
    EXPECT_EQ(zone(175).zone, 5);
    EXPECT_EQ(zone(113).zone, 1);
    EXPECT_EQ(zone(150).label, "HEART RATE");
    f.in.readout.max_hr.reset();
    EXPECT_FALSE(zone(150).zone);

    // No samples: the whole history is absent.
    f.in.readout.averaging = nullptr;
    // The live sample still reads 150 bpm here, so the history is filled from the series alone.
    // The slot exists but holds no value.
    EXPECT_FALSE(zone(150).history[60]);

    const auto cadence = anime_instrument_look(f.in, OverlayElement::create(OverlayType::Cadence));
    const auto& cf = std::get<hud::CadenceFrame>(std::get<vl::AnimeInstrumentContent>(cadence->content).frame);
    // The frame carries the count of turns, 12.5, beside the rate of 90.
    EXPECT_EQ(cf, (hud::CadenceFrame{12.5, 90.0f, false}));

    const auto elevation = anime_instrument_look(f.in, OverlayElement::create(OverlayType::ElevationGraph));
    const auto& ef = std::get<hud::ElevationProfileFrame>(std::get<vl::AnimeInstrumentContent>(elevation->content).frame);
    EXPECT_EQ(ef.distance_labels, (std::vector<std::string>{"0", "2.5", "5", "7.5", "10"}));
    EXPECT_EQ(ef.value_unit, "M");
    EXPECT_EQ(ef.distance_unit, "KM");
    // The height comes from the profile at the ride's progress: halfway along the straight climb
    // is 0.5, or 200 m. The sample's 123.4 m would have given about 0.12.
    EXPECT_FLOAT_EQ(ef.position_height, 0.5f);
}

TEST(InstrumentLooks, ElevationPanelShowsTheElevationInTheTopLeftPanel) {
    Fixture f;
    auto e = OverlayElement::create(OverlayType::ElevationGraph);
    e.style.voxel_luxe_elevation_label_color = "#ff8800";
    struct Row {
        bool imperial;
        bool has_sample;
        bool retro;
        const char* value;
        Kind pack;
    };
    // 123.4 m is 404.86 ft, so the 405 shows that the value is rounded and not cut off. Without a
    // sample the panel is still drawn, with dashes for the value.
    const Row rows[] = {
        {false, true, false, "123", Kind::Luxe},
        {true, true, true, "405", Kind::PixelGlow},  // 123.4 m in feet
        {false, false, false, "--", Kind::Luxe},
    };
    // The unit system and the sample pointer are set anew on every pass, so no row inherits them
    // from the one before.
    for (const auto& r : rows) {
        f.in.readout.imperial = r.imperial;
        f.in.readout.current_sample = r.has_sample ? &f.sample : nullptr;
        const auto look = elevation_panel_look(f.in, e, r.retro);
        ASSERT_TRUE(look);
        const auto& m = std::get<vl::MetricContent>(look->content);
        EXPECT_EQ(m.value, r.value);
        EXPECT_EQ(drawing::speedometer::voxel_luxe::unit_label_text(m.unit_label), "ELEV");
        EXPECT_EQ(look->pack.kind, r.pack);
        EXPECT_EQ(look->area, LookArea::ElevationPanel);
        EXPECT_EQ(look->controls.label_color, "#ff8800");
    }
    // The sample pointer is still null from the last row, but that row did get a look, so it is
    // the element's type that is refused here.
    EXPECT_FALSE(elevation_panel_look(f.in, OverlayElement::create(OverlayType::Elevation), false));
}

TEST(InstrumentLooks, SplitsPanelRowsAndTheRunningSplit) {
    auto e = OverlayElement::create(OverlayType::Splits);
    e.style.three_digital_splits_title_color = "#112233";
    drawing::SplitsView view;
    view.unit_label = "KM";
    // The second and third numbers are the total and the split's own seconds: 240 + 245 = 485. The
    // rows show the split's own time, so the second reads 4:05 and not 8:05.
    view.recent = {{1000, 240, 240, 1000.0 / 240, 0, 1, false}, {2000, 485, 245, 1000.0 / 245, 5, 2, false}};
    // The running split covers 500 m in 115 s, from 485 s to 600 s, and becomes the third row
    // after the two finished ones.
    view.current = telemetry::Split{2500, 600, 115, 500.0 / 115, 0, 3, true};
    const auto look = splits_panel_look(view, e);
    const auto& c = std::get<vl::SplitsContent>(look.content);
    ASSERT_EQ(c.rows.size(), 3u);
    EXPECT_EQ(c.rows[0], (vl::VoxelLuxeSplitsRow{"1", "4:00"}));
    EXPECT_EQ(c.rows[1], (vl::VoxelLuxeSplitsRow{"2", "4:05"}));
    EXPECT_EQ(c.rows[2].label, "3");
    // Counted from zero, so 2 marks the row labelled 3.
    EXPECT_EQ(c.active_row, 2u);
    EXPECT_EQ(c.controls.title_color, "#112233");
    EXPECT_EQ(look.area, LookArea::Splits);

    // With no splits to show, the panel keeps one placeholder row and marks none as active. The
    // content is copied out, since the look it comes from is a temporary.
    const auto empty = std::get<vl::SplitsContent>(splits_panel_look(std::nullopt, e).content);
    EXPECT_EQ(empty.rows, (std::vector<vl::VoxelLuxeSplitsRow>{{"1", "0:00"}}));
    EXPECT_FALSE(empty.active_row);
}

TEST(InstrumentLooks, SegmentPanelsOnePerShownSegmentWithTheirOwnIds) {
    namespace so = segment_overlay::state;
    so::SegmentOverlayEntry a;
    a.name = "Col A";
    a.phase = so::Active{100.0};
    a.start_time = 100.0;
    a.end_time = 400.0;
    a.end_distance = 1000.0;
    a.distance = 1000.0f;
    a.segment_index = 4;
    // Sharing a's phase and times leaves only the name and the segment index to tell the two
    // panels apart.
    auto b = a;
    b.name = "Col B";
    b.segment_index = 9;
    auto gone = a;  // finished long ago: no panel
    gone.segment_index = 11;
    // Its 50.0 lies 60 before the 110.0 passed below. The entry stays in the completed list, so
    // leaving it out is up to segment_panel_looks.
    gone.phase = so::Completed{{}, 50.0};
    so::SegmentOverlayState state;
    state.active = {a, b};
    state.completed = {gone};

    const auto e = OverlayElement::create(OverlayType::SegmentProgress);
    const auto panels = segment_panel_looks(state, e, 110.0, 500.0, true);
    // Stops the test here if a panel is absent, because the checks below index both. The panels
    // come in the order of the active list.
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(std::get<vl::PixelSegmentPanelContent>(panels[0].look.content).name, "Col A");
    EXPECT_EQ(std::get<vl::PixelSegmentPanelContent>(panels[1].look.content).name, "Col B");
    // The id is built from the element's id and the segment's own index, 4, not from its place in
    // the list, 0.
    EXPECT_EQ(panels[0].id, segment_panel_id(e.id, 4));
    EXPECT_NE(panels[0].id, panels[1].id);
    EXPECT_NE(panels[0].id, e.id);
    EXPECT_EQ(panels[0].look.area, LookArea::Element);
    EXPECT_EQ(panels[0].look.pack.kind, Kind::PixelGlow);
    EXPECT_GT(panels[0].opacity, 0.0f);
    // Unlike the splits panel there is no placeholder: an empty state gives no panels.
    EXPECT_TRUE(segment_panel_looks(so::SegmentOverlayState{}, e, 110.0, 500.0, true).empty());
}

}  // namespace
}  // namespace corvanta::compositor::headless
