/*
 * Turns the canvas's element list into an ordered plan that alternates runs of 2-D elements with
 * single elements given to a GPU layer. build_render_plan classifies the elements in list order
 * through element_gpu_kind, which resolves each one's styles and hands plain numbers to
 * gpu_layer_kind for the choice. plan_from_kinds then groups the resulting kinds into steps. Plan
 * indexes are positions in the layout's element list, so a plan fits only the list and styles it
 * was built from.
 */
#include "compositor/canvas/render_plan.h"

#include <algorithm>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/style_tables.h"

namespace corvanta::compositor::overlay::render_plan {

namespace {
using K = layout::OverlayType;

std::uint8_t by_metric(std::uint8_t metric) {
    if (metric == 7 || metric == 8) return kVoxelLuxeReadout;
    if (metric == 9) return kApexInstrument;
    if (metric == 10) return kAnimeInstrument;
    return kCanvas;
}
}  // namespace

// Depends on its arguments alone. Each type looks only at the style that concerns it, and whatever
// matches no case falls back to kCanvas.
std::uint8_t gpu_layer_kind(std::uint8_t override_kind, layout::OverlayType type, std::uint8_t speedometer_style,
                            std::uint8_t metric_style, std::uint8_t elevation_graph_style, std::uint8_t splits_style,
                            bool retro_pixel_segment) {
    // Tested before the styles for speed and power, so the side gauge wins there even with a
    // speedometer style of 7 to 10; other types ignore it.
    const bool side_gauge = override_kind == 0;
    const bool gpu_speedometer = speedometer_style >= 7 && speedometer_style <= 10;
    switch (type) {
        case K::SpeedGauge:
            if (side_gauge) return kAngularSideGauge;
            return gpu_speedometer ? kVoxelLuxeSpeedometer : kCanvas;
        case K::Power:
            if (side_gauge) return kAngularSideGauge;
            return by_metric(metric_style);
        case K::HeartRate:
        case K::Cadence: return by_metric(metric_style);
        case K::SectionAvgSpeed: return gpu_speedometer ? kVoxelLuxeSpeedometer : kCanvas;
        case K::Elevation:
        case K::Gradient:
        // Narrower than by_metric: styles 9 and 10 stay on the canvas for these types.
        case K::SectionAvgGrade: return metric_style == 7 || metric_style == 8 ? kVoxelLuxeReadout : kCanvas;
        case K::ElevationGraph:
            if (elevation_graph_style == 6 || elevation_graph_style == 7) return kVoxelLuxeElevationGraph;
            if (elevation_graph_style == 8) return kApexInstrument;
            if (elevation_graph_style == 9) return kAnimeInstrument;
            return kCanvas;
        case K::Splits: return splits_style == 5 ? kThreeDDigitalSplits : kCanvas;
        case K::SegmentProgress: return retro_pixel_segment ? kPixelSegmentPanel : kCanvas;
        case K::SpeedTrail: return kSpeedTrail;
        default: return kCanvas;
    }
}

std::uint8_t element_gpu_kind(const OverlayCanvas& canvas, const layout::OverlayElement& e,
                              segment_overlay::ThemeType app_segment_theme) {
    const auto& ov = e.style_override;
    const std::uint8_t override_kind = ov ? static_cast<std::uint8_t>(ov->kind()) : kNoOverride;
    const auto speedometer = static_cast<std::uint8_t>(canvas.element_speedometer_style(e));
    const auto metric = static_cast<std::uint8_t>(canvas.resolve_element_style(e));
    const auto elevation = static_cast<std::uint8_t>(e.style.elevation_graph_style.value_or(canvas.styles.elevation_graph_style));
    // The canvas-wide style holds unless the element's override carries a splits style, or a
    // metric style that metric_as_splits converts.
    std::uint8_t splits = static_cast<std::uint8_t>(canvas.styles.splits_style);
    if (ov) {
        if (const auto* s = std::get_if<style::SplitsStyle>(&ov->payload)) splits = static_cast<std::uint8_t>(*s);
        if (const auto* m = std::get_if<style::MetricStyle>(&ov->payload))
            splits = static_cast<std::uint8_t>(metric_as_splits(static_cast<std::uint8_t>(*m)));
    }
    bool retro = false;
    if (e.overlay_type == K::SegmentProgress) {
        const auto own = layout::override_segment_theme(e);
        // The element's own theme beats the app's; for types other than segment progress the flag
        // stays false.
        retro = own.value_or(app_segment_theme) == segment_overlay::ThemeType::RetroPixel;
    }
    return gpu_layer_kind(override_kind, e.overlay_type, speedometer, metric, elevation, splits, retro);
}

// Steps keep element order. With 2-D elements at 0, 1 and 3 and a speed trail at 2, the plan is
// canvas [0, 2), GPU 2, canvas [3, 4). An empty list gives an empty plan.
std::vector<RenderPlanStep> plan_from_kinds(const std::vector<std::uint8_t>& kinds) {
    std::vector<RenderPlanStep> plan;
    const std::uint64_t end = kinds.size();
    std::uint64_t r = 0;
    while (true) {
        std::uint64_t j = r;
        while (j < end && kinds[j] == kCanvas) ++j;
        if (j == end) {
            if (r < end) plan.push_back(RenderPlanStep::canvas(r, end));
            return plan;
        }
        const std::uint8_t k = kinds[j];
        // The voxel-luxe elevation graph also draws its 2-D part on the canvas below it; the Pixel
        // Segment panel its 2-D card, where a small file has no place for the panel.
        const std::uint64_t run_end = k == kVoxelLuxeElevationGraph || k == kPixelSegmentPanel ? j + 1 : j;
        // Skips the empty run that would arise when a GPU element comes first or directly follows
        // another.
        if (run_end > r) plan.push_back(RenderPlanStep::canvas(r, run_end));
        plan.push_back(RenderPlanStep::gpu(k, j));
        r = j + 1;
    }
}

std::vector<RenderPlanStep> build_render_plan(const OverlayCanvas& canvas, segment_overlay::ThemeType app_segment_theme,
                                              std::size_t count) {
    // A count beyond the list is cut to its size, while a smaller one plans just the leading
    // elements.
    const std::size_t n = std::min(count, canvas.layout.elements.size());
    std::vector<std::uint8_t> kinds;
    kinds.reserve(n);
    for (std::size_t i = 0; i < n; ++i) kinds.push_back(element_gpu_kind(canvas, canvas.layout.elements[i], app_segment_theme));
    return plan_from_kinds(kinds);
}

}  // namespace corvanta::compositor::overlay::render_plan
