#pragma once
// The frame loop of the Cycling Default benchmarks: a 1920 x 1080 export frame redrawn by the
// canvas render pass with the sample changing every frame.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <optional>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_registration.h"
#include "cycling_sample.h"

namespace corvanta::bench {

// A 1920 x 1080 export frame, or none after marking the benchmark as failed.
inline std::optional<compositor::drawing::ExportFrame> full_hd_frame(benchmark::State& state) {
    auto frame = compositor::drawing::ExportFrame::create(1920, 1080);
    if (!frame) {
        state.SkipWithError("no frame");
        return std::nullopt;
    }
    return std::move(*frame);
}

// Draws one widget per iteration on a full-HD export frame; `draw` gets the frame and a level
// in 0..1 that changes every iteration.
template <typename Draw>
void run_widget(benchmark::State& state, Draw draw) {
    auto frame = full_hd_frame(state);
    if (!frame) return;
    std::uint32_t i = 0;
    for (auto _ : state) {
        draw(*frame, static_cast<float>(i % 100) / 100.0f);
        benchmark::DoNotOptimize(frame->pixels().data);
        ++i;
    }
}

inline void run_layout_frames(benchmark::State& state, const compositor::layout::OverlayLayout& layout) {
    using namespace compositor;
    renders::register_readout_renders();
    overlay::OverlayCanvas canvas(layout);
    canvas.set_video_dimensions(1920, 1080);
    canvas.set_units(0);
    auto frame = full_hd_frame(state);
    if (!frame) return;
    std::uint32_t i = 0;
    for (auto _ : state) {
        canvas.set_current_time(10.0 + i / 30.0);
        canvas.set_current_sample(cycling_sample(i));
        frame->clear();
        overlay::render_canvas_overlays(canvas, *frame, 1920, 1080, {}, std::nullopt);
        benchmark::DoNotOptimize(frame->pixels().data);
        ++i;
    }
}

}  // namespace corvanta::bench
