// The export's drawing of a layout's overlay frames alone, over a ride with a route and an
// elevation profile, for an instruction count that does not depend on the machine's load: run under
// `valgrind --tool=callgrind --instr-atstart=no`, only the measured frames are counted. The ride's
// progress moves every frame and the readings each second, as in a 30 fps export.
// Usage: bench_overlay_frame_cost [layout=cycling] [frames=60]
//   layout: cycling, motorsport, or a built-in preset's name applied to the Cycling Default.
//   OVERLAY_FRAME_RAW=file writes the last frame drawn, 1920x1080 premultiplied BGRA.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <valgrind/callgrind.h>

#include "compositor/canvas/settings_edits.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/presets/builtin_presets.h"
#include "compositor/renders/canvas_registration.h"
#include "telemetry/track.h"

namespace {

using namespace corvanta;

// A loop with hills, power and heart rate, one point a second, 10 m apart.
telemetry::TelemetryTrack ride() {
    telemetry::TelemetryTrack t;
    for (int i = 0; i <= 1500; ++i) {
        const double f = i / 1500.0;
        telemetry::TelemetryPoint p;
        p.latitude = 46.0 + 0.05 * std::sin(f * 6.283);
        p.longitude = 7.0 + 0.08 * std::cos(f * 6.283);
        p.distance_m = f * 15000.0;
        p.elevation_m = 500.0 + 200.0 * std::sin(f * 9.0);
        p.power_w = static_cast<std::uint16_t>(180 + 80 * std::sin(f * 31.0));
        p.heart_rate_bpm = static_cast<std::uint8_t>(140 + 20 * std::sin(f * 13.0));
        p.cadence_rpm = static_cast<std::uint8_t>(85 + 5 * std::sin(f * 7.0));
        p.speed_mps = 9.0 + 2.0 * std::cos(f * 17.0);
        p.timestamp = telemetry::UtcTime{} + std::chrono::seconds(i);
        t.points.mut().push_back(p);
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace corvanta::compositor;
    const std::string name = argc > 1 ? argv[1] : "cycling";
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    renders::register_readout_renders();
    headless::DrawingInputs inputs;
    inputs.imperial = true;
    auto layout = layout::overlay_layout::cycling_default_layout();
    if (name == "motorsport") {
        layout = layout::overlay_layout::motorsport_default_layout();
    } else if (name != "cycling") {
        bool found = false;
        for (const auto& preset : layout::preset::builtin::builtin_layout_presets()) {
            if (preset.name != name) continue;
            layout::overlay_layout::merge_preset_into_layout(layout, preset.layout);
            if (preset.styles) overlay::apply_styles(inputs.styles, *preset.styles);
            found = true;
        }
        if (!found) {
            std::fprintf(stderr, "no layout \"%s\"\n", name.c_str());
            return 1;
        }
    }
    const auto track = ride();
    inputs.series.route = std::make_shared<const overlay::profiles::RouteProfile>(
        *overlay::profiles::RouteProfile::build(track.points, track.gaps));
    inputs.series.elevation = std::make_shared<const telemetry::ElevationSparkline>(*track.elevation_sparkline());
    auto frame = drawing::ExportFrame::create(1920, 1080);
    if (!frame) {
        std::fprintf(stderr, "%s\n", frame.error().message.c_str());
        return 1;
    }
    headless::OverlayFrameState state;
    const auto draw = [&](int i) {
        headless::FrameInputs in;
        in.elements = layout.elements;
        in.sample = track.points[static_cast<std::size_t>(300 + i / 30)];
        in.ride_progress = static_cast<float>(300.0 + i / 30.0) / 1500.0f;
        in.timeline_time = in.timing_time = in.profile_time = 10.0 + i / 30.0;
        frame->clear();
        headless::draw_export_overlays(inputs, state, in, *frame, headless::OverlayPass::Composite);
    };
    // Fonts, shapes, kept layers and the first masks are made before the count starts.
    int i = 0;
    for (; i < 90; ++i) draw(i);
    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_START_INSTRUMENTATION;
    for (int n = 0; n < frames; ++n, ++i) draw(i);
    CALLGRIND_STOP_INSTRUMENTATION;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d frames at 1920x1080, %.2f ms a frame\n", name.c_str(), frames, ms / frames);
    // The last frame's premultiplied BGRA rows, to compare builds pixel by pixel.
    if (const char* raw = std::getenv("OVERLAY_FRAME_RAW")) {
        const auto px = frame->pixels();
        if (std::FILE* f = std::fopen(raw, "wb")) {
            for (std::uint32_t y = 0; y < px.height; ++y) std::fwrite(px.data + std::size_t{y} * px.stride, 4, px.width, f);
            std::fclose(f);
        }
    }
    return 0;
}
