/*
 * Checks how a canvas's elements are split into an ordered plan of canvas runs and GPU steps, and
 * how one element's GPU kind is chosen. Small layouts go through plan_of to build_render_plan, and
 * the steps are compared whole, so their order counts too. element_gpu_kind is checked with styles
 * that come from the element, its override, the canvas or the app theme, and gpu_layer_kind on
 * plain numbers. Kind 9 is the answer for an element that stays on the canvas, such as a clock.
 */
#include "compositor/canvas/render_plan.h"

#include <gtest/gtest.h>

#include "canvas_fixtures.h"

namespace corvanta::compositor::overlay {
namespace {

using layout::OverlayType;
using render_plan::build_render_plan;
using render_plan::gpu_layer_kind;
using segment_overlay::ThemeType;
using testing::canvas_with;
using testing::element;

using Step = RenderPlanStep;

layout::OverlayElement with_override(layout::OverlayElement e, style::StyleOverride::Payload p) {
    e.style_override = style::StyleOverride{p};
    return e;
}

// Passes the full element count, so no element is cut off; PlansOnlyTheGivenCount covers other
// counts.
std::vector<Step> plan_of(const OverlayCanvas& c, ThemeType app_theme = ThemeType::Modern) {
    return build_render_plan(c, app_theme, c.layout.elements.size());
}

TEST(RenderPlan, RunsAndGpuSteps) {
    auto voxel_graph = element(OverlayType::ElevationGraph);
    voxel_graph.style.elevation_graph_style = style::ElevationGraphStyle::VoxelLuxe;
    auto apex_hr = with_override(element(OverlayType::HeartRate), style::MetricStyle::Apex);
    const auto panel = with_override(element(OverlayType::SegmentProgress), ThemeType::RetroPixel);

    struct Case {
        const char* name;
        OverlayCanvas canvas;
        std::vector<Step> expected;
    };
    const auto speed = element(OverlayType::SpeedGauge);
    const auto clock = element(OverlayType::Clock);
    // A canvas step is a half-open range of element indices, and a GPU step is a kind followed by
    // one index. With apex_hr between two pairs of clocks, canvas(0, 2) draws elements 0 and 1,
    // gpu(7, 2) draws element 2 and canvas(3, 5) the rest. For kinds 3 and 5 the run below ends
    // one later, so element 1 is in both steps. No empty run is put before a leading GPU step or
    // between adjacent ones.
    Case cases[] = {
        {"empty", canvas_with({}), {}},
        {"all canvas", canvas_with({speed, clock, clock, clock, clock}), {Step::canvas(0, 5)}},
        {"lone speed trail", canvas_with({element(OverlayType::SpeedTrail)}), {Step::gpu(0, 0)}},
        {"gpu between runs",
         canvas_with({clock, clock, apex_hr, clock, clock}),
         {Step::canvas(0, 2), Step::gpu(7, 2), Step::canvas(3, 5)}},
        {"voxel graph also in the run below",
         canvas_with({clock, voxel_graph, clock}),
         {Step::canvas(0, 2), Step::gpu(3, 1), Step::canvas(2, 3)}},
        // Where a small file has no place for the panel, the canvas draws a card in its stead.
        {"pixel segment panel also in the run below",
         canvas_with({clock, panel, clock}),
         {Step::canvas(0, 2), Step::gpu(5, 1), Step::canvas(2, 3)}},
        {"adjacent gpu elements",
         canvas_with({element(OverlayType::SpeedTrail), apex_hr, clock}),
         {Step::gpu(0, 0), Step::gpu(7, 1), Step::canvas(2, 3)}},
    };
    for (auto& c : cases) EXPECT_EQ(plan_of(c.canvas), c.expected) << c.name;
}

TEST(RenderPlan, OverridesMoveElementsToAndFromTheGpu) {
    // Both sources are set on one element, kind 1 from the speedometer style and kind 6 from the
    // override, so the case shows which one wins.
    auto voxel_speed = with_override(element(OverlayType::SpeedGauge), style::AngularSideGaugeLook{});
    voxel_speed.style.speedometer_style = style::SpeedometerStyle::VoxelLuxe;
    auto voxel_canvas_speed = element(OverlayType::SpeedGauge);
    voxel_canvas_speed.style.speedometer_style = style::SpeedometerStyle::VoxelLuxe;
    const auto editorial_splits = with_override(element(OverlayType::Splits), style::MetricStyle::Editorial);
    const auto digital_splits = with_override(element(OverlayType::Splits), style::SplitsStyle::ThreeDDigital);
    const auto led_progress = with_override(element(OverlayType::SegmentProgress), ThemeType::LED);
    const auto plain_progress = element(OverlayType::SegmentProgress);
    const auto retro_hr = with_override(element(OverlayType::HeartRate), style::MetricStyle::RetroPixel);
    const auto anime_power = with_override(element(OverlayType::Power), style::MetricStyle::Anime);
    const auto side_power = with_override(element(OverlayType::Power), style::AngularSideGaugeLook{});
    const auto voxel_grade = with_override(element(OverlayType::Gradient), style::MetricStyle::VoxelLuxe);
    const auto apex_grade = with_override(element(OverlayType::Gradient), style::MetricStyle::Apex);

    // The elements in the table are not part of this canvas; it only lends its styles, which are
    // still at their defaults there.
    OverlayCanvas c(layout::OverlayLayout::empty());
    struct Case {
        const char* name;
        layout::OverlayElement e;
        ThemeType app_theme;
        std::uint8_t kind;
    };
    // An override can also keep an element off the GPU: led_progress gives 9 under the same app
    // theme that gives plain_progress 5.
    const Case cases[] = {
        {"side gauge wins over voxel speedometer", voxel_speed, ThemeType::Modern, 6},
        {"voxel speedometer", voxel_canvas_speed, ThemeType::Modern, 1},
        {"editorial metric override maps to minimal splits", editorial_splits, ThemeType::Modern, 9},
        {"three-d digital splits", digital_splits, ThemeType::Modern, 4},
        {"own segment theme beats the app theme", led_progress, ThemeType::RetroPixel, 9},
        {"app retro pixel theme", plain_progress, ThemeType::RetroPixel, 5},
        {"retro pixel readout", retro_hr, ThemeType::Modern, 2},
        {"anime power", anime_power, ThemeType::Modern, 8},
        {"side gauge power", side_power, ThemeType::Modern, 6},
        {"voxel grade", voxel_grade, ThemeType::Modern, 2},
        {"apex is not a grade primitive", apex_grade, ThemeType::Modern, 9},
    };
    for (const auto& k : cases) EXPECT_EQ(render_plan::element_gpu_kind(c, k.e, k.app_theme), k.kind) << k.name;

    // The canvas-wide styles count when the element has none of its own.
    c.styles.speedometer_style = style::SpeedometerStyle::FlightCorridor;
    EXPECT_EQ(render_plan::element_gpu_kind(c, element(OverlayType::SectionAvgSpeed), ThemeType::Modern), 1);
    c.styles.splits_style = style::SplitsStyle::ThreeDDigital;
    EXPECT_EQ(render_plan::element_gpu_kind(c, element(OverlayType::Splits), ThemeType::Modern), 4);
    c.styles.elevation_graph_style = style::ElevationGraphStyle::Anime;
    EXPECT_EQ(render_plan::element_gpu_kind(c, element(OverlayType::ElevationGraph), ThemeType::Modern), 8);
}

TEST(RenderPlan, KindIsAPureFunctionOfBytes) {
    // What counts is the argument that belongs to the element's type. Going from 6 to 10 takes a
    // SpeedGauge from kind 9 to kind 1, while a Clock stays at 9 with every style number above
    // zero and the flag on.
    EXPECT_EQ(gpu_layer_kind(7, OverlayType::SpeedGauge, 6, 0, 0, 0, false), 9);
    EXPECT_EQ(gpu_layer_kind(7, OverlayType::SpeedGauge, 10, 0, 0, 0, false), 1);
    EXPECT_EQ(gpu_layer_kind(0, OverlayType::HeartRate, 0, 0, 0, 0, false), 9);  // no side gauge for HR
    EXPECT_EQ(gpu_layer_kind(7, OverlayType::Cadence, 0, 9, 0, 0, false), 7);
    EXPECT_EQ(gpu_layer_kind(7, OverlayType::ElevationGraph, 0, 0, 7, 0, false), 3);
    EXPECT_EQ(gpu_layer_kind(7, OverlayType::Clock, 10, 10, 9, 5, true), 9);
}

TEST(RenderPlan, PlansOnlyTheGivenCount) {
    // A count of 1 stops before the speed trail, so its GPU step is left out. A count of 10 is
    // more than the two elements, and the plan must end with the last one.
    OverlayCanvas c = canvas_with({element(OverlayType::Clock), element(OverlayType::SpeedTrail)});
    EXPECT_EQ(build_render_plan(c, ThemeType::Modern, 1), (std::vector<Step>{Step::canvas(0, 1)}));
    EXPECT_EQ(build_render_plan(c, ThemeType::Modern, 10), (std::vector<Step>{Step::canvas(0, 1), Step::gpu(0, 1)}));
}

}  // namespace
}  // namespace corvanta::compositor::overlay
