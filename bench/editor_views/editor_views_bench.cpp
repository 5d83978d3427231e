// One view pass of both side columns, built and laid out headless: a project with 60 overlays
// (a speed gauge selected, two speed tracks), 3 telemetry tracks, on the Files and Overlays tabs.
#include <benchmark/benchmark.h>

#include "app/views/sidebars/left_sidebar.h"
#include "sidebars_host_view.h"
#include "ui/layout.h"
#include "ui/text_measure.h"

namespace {

using namespace corvanta;

app::AppState busy_project(app::views::RailTab tab) {
    auto s = app::views::sidebars_host::fixture_project();
    for (const char* name : {"bike.fit", "hr.csv"}) {
        telemetry::TelemetryTrack track;
        track.points.resize(3600);
        auto e = telemetry::TelemetryTrackEntry::create(
            std::move(track), telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{name, "fit"}});
        e.name = name;
        e.capabilities.has_speed = true;
        s.expanded_track_ids.insert(e.id);
        s.track_manager.add_track(std::move(e));
    }
    s.track_manager.entries[0].capabilities.has_speed = true;
    auto& elements = s.overlay_canvas.layout.elements;
    elements.clear();
    for (int i = 0; i < 60; ++i)
        elements.push_back(compositor::layout::OverlayElement::create(i % 2 ? compositor::layout::OverlayType::SpeedGauge
                                                                             : compositor::layout::OverlayType::SpeedGraph));
    s.selected_overlay = elements[31].id;
    s.left_panel = static_cast<std::uint8_t>(tab);
    return s;
}

void view_pass(benchmark::State& state, app::views::RailTab tab) {
    const auto s = busy_project(tab);
    ui::FixedTextMeasurer text;
    for (auto _ : state) {
        auto root = app::views::sidebars_host::host_view(s);
        ui::layout(root.node(), {1920, 1080}, {text, 16});
        benchmark::DoNotOptimize(root.node().bounds);
    }
}

void BM_SidebarsFilesTab(benchmark::State& state) { view_pass(state, app::views::RailTab::Files); }
void BM_SidebarsOverlaysTab(benchmark::State& state) { view_pass(state, app::views::RailTab::Overlays); }
BENCHMARK(BM_SidebarsFilesTab)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SidebarsOverlaysTab)->Unit(benchmark::kMicrosecond);

}  // namespace
