// One view pass of the right column with a metric panel open: the speed gauge in 3D Digital
// (wind streaks on), the speed gauge drawn as the angular side gauge, and the W' balance panel.
// The layout holds 60 other overlays and a font catalogue of 400 families.
#include <benchmark/benchmark.h>

#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/views/sidebars/right_sidebar.h"
#include "ui/layout.h"
#include "ui/text_measure.h"

namespace {

using namespace corvanta;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

// Times how long it takes to build and lay out the right sidebar for one selected overlay. Each
// benchmark configures an element and hands it to a helper that makes a complete app state around
// it; the timing loop then only reads that state. Setup cost therefore stays outside the
// measurement, and the cases differ only in the selected element.
app::AppState panel_project(OverlayElement selected) {
    app::AppState s;
    auto& elements = s.document.overlay.layout.elements;
    // Drops whatever a default state holds, so the list is exactly 61 elements: 30 Power (even i),
    // 30 HeartRate (odd i), then the selected one at index 60.
    elements.clear();
    for (int i = 0; i < 60; ++i) elements.push_back(OverlayElement::create(i % 2 ? OverlayType::HeartRate : OverlayType::Power));
    elements.push_back(selected);
    // The selection is by id, so it must match the element pushed above; without it the state
    // would not point at the panel under test.
    s.editor.selected_overlay = selected.id;
    s.editor.right_sidebar_width = 320;
    std::vector<compositor::font_discovery::FontFamilyEntry> families;
    for (int i = 0; i < 400; ++i)
        families.push_back({"Family " + std::to_string(i),
                            compositor::font_discovery::font_weight_entries(std::vector<std::uint16_t>{400, 700})});
    s.shell.system_font_families =
        std::make_shared<const std::vector<compositor::font_discovery::FontFamilyEntry>>(std::move(families));
    s.document.overlay.ftp = 280;
    s.document.overlay.w_prime = 22500;
    return s;
}

void pass(benchmark::State& state, const app::AppState& s) {
    ui::FixedTextMeasurer text;
    for (auto _ : state) {
        // The tree is rebuilt in every iteration, so its construction and destruction are timed
        // along with the layout.
        auto root = app::views::right_sidebar(s);
        ui::layout(root.node(), {1920, 1080}, {text, 16});
        benchmark::DoNotOptimize(root.node().bounds);
    }
}

void BM_SpeedGaugePanel3DDigital(benchmark::State& state) {
    auto e = OverlayElement::create(OverlayType::SpeedGauge);
    e.style.speedometer_style = compositor::style::SpeedometerStyle::VoxelLuxe;
    e.style.voxel_luxe_wind_enabled = true;
    pass(state, panel_project(e));
}

void BM_SpeedGaugePanelAngular(benchmark::State& state) {
    auto e = OverlayElement::create(OverlayType::SpeedGauge);
    e.style.speedometer_style = compositor::style::SpeedometerStyle::VoxelLuxe;
    // The speedometer style stays VoxelLuxe here; the angular look is asked for through this
    // override, with its settings stored separately in the style below.
    e.style_override = compositor::style::StyleOverride{compositor::style::AngularSideGaugeLook{}};
    compositor::style::AngularSideGaugeConfig c;
    c.fill_mode = compositor::style::GaugeFillMode::Gradient;
    e.style.angular_side_gauge = c;
    pass(state, panel_project(e));
}

// Uses the element as created, with no style changes. The temporary state lives until pass
// returns, so the reference it takes stays valid.
void BM_WbalPanel(benchmark::State& state) { pass(state, panel_project(OverlayElement::create(OverlayType::WbalGauge))); }

BENCHMARK(BM_SpeedGaugePanel3DDigital)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpeedGaugePanelAngular)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WbalPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
