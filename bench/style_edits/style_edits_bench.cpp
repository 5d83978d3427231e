// A theme change on a layout of twelve overlays, as the inspector sends it: the undo snapshot,
// the new styles, the cleared caches and the next 1920 x 1080 preview draw. Goal: under 16 ms.
#include <array>
#include <benchmark/benchmark.h>

#include "app/message/style_message.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/test_env.h"
#include "app/update.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/renders/canvas_registration.h"

namespace {

using namespace corvanta;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

// The order sets the place on the grid, and twelve kinds fill four columns by three rows exactly.
constexpr std::array<OverlayType, 12> kKinds = {
    OverlayType::SpeedGauge,   OverlayType::HeartRate,       OverlayType::Power,        OverlayType::Cadence,
    OverlayType::Elevation,    OverlayType::Gradient,        OverlayType::Temperature,  OverlayType::Clock,
    OverlayType::AveragePower, OverlayType::NormalizedPower, OverlayType::DistanceLeft, OverlayType::RideDuration};

app::AppState twelve_overlays() {
    app::testing::test_home();
    app::AppState s = app::state::defaults::build_initial_state_from({}, false);
    s.shell.native_menu_installed = true;
    auto& elements = s.document.overlay.layout.elements;
    // Removes whatever the initial state brought along, so the layout holds just these twelve
    // elements.
    elements.clear();
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        auto e = OverlayElement::create(kKinds[i]);
        // Columns start at 0.02, 0.26, 0.50 and 0.74, rows at 0.05, 0.35 and 0.65. With a size of
        // 0.2 nothing overlaps and the last row ends at 0.85; a thirteenth element would start at
        // 0.95 and end at 1.15.
        e.position = {0.02f + 0.24f * static_cast<float>(i % 4), 0.05f + 0.3f * static_cast<float>(i / 4)};
        e.size = {0.2f, 0.2f};
        elements.push_back(e);
    }
    s.overlay_canvas.set_video_dimensions(1920, 1080);
    // Gives the readouts current values, so that the preview has figures to draw.
    telemetry::TelemetryPoint sample;
    sample.speed_mps = 9.5;
    sample.heart_rate_bpm = 151;
    sample.power_w = 260;
    sample.cadence_rpm = 88;
    sample.gradient_pct = 4.2;
    sample.elevation_m = 640;
    sample.temperature_c = 19;
    s.overlay_canvas.set_current_time(600);
    s.overlay_canvas.set_current_sample(sample);
    return s;
}

void BM_ThemeChangeAndNextPreviewDraw(benchmark::State& state) {
    // The render functions are registered before the first draw; the handler benchmark draws
    // nothing and does without them.
    compositor::renders::register_readout_renders();
    app::AppState s = twelve_overlays();
    auto frame = compositor::drawing::ExportFrame::create(1920, 1080);
    if (!frame) {
        // SkipWithError does not leave the function, so the return is needed to keep the loop from
        // using an empty frame.
        state.SkipWithError("no frame");
        return;
    }
    // Neighbours differ, and so do the last and the first, so each dispatch in the cycle asks for
    // a theme other than the one before it.
    constexpr std::array<app::OverlayTheme, 4> kThemes = {app::OverlayTheme::Cyberpunk, app::OverlayTheme::Modern,
                                                          app::OverlayTheme::GradientRing, app::OverlayTheme::Editorial};
    std::size_t i = 0;
    for (auto _ : state) {
        app::update_dispatch(s, app::StyleMessage::ChangeOverlayTheme{kThemes[i++ % kThemes.size()]});
        frame->clear();
        compositor::overlay::render_canvas_overlays(s.overlay_canvas, *frame, 1920, 1080, {}, std::nullopt);
        benchmark::DoNotOptimize(frame->pixels().data);
    }
}
// Runs for at least two seconds; at the 16 ms goal that is some 125 passes, or about 31 for each
// theme.
BENCHMARK(BM_ThemeChangeAndNextPreviewDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The handler alone, without the draw: snapshot, styles and cleared caches.
void BM_ThemeChangeHandler(benchmark::State& state) {
    app::AppState s = twelve_overlays();
    std::size_t i = 0;
    for (auto _ : state) {
        // Alternates Modern and Cyberpunk, starting with Modern, so no two dispatches in a row ask
        // for the same theme.
        app::update_dispatch(
            s, app::StyleMessage::ChangeOverlayTheme{i++ % 2 ? app::OverlayTheme::Cyberpunk : app::OverlayTheme::Modern});
        benchmark::DoNotOptimize(s.document.overlay.styles);
    }
}
BENCHMARK(BM_ThemeChangeHandler)->Unit(benchmark::kMicrosecond);

}  // namespace

// Expands to main, which runs every benchmark registered in the linked program, so a program can
// contain this line only once.
BENCHMARK_MAIN();
