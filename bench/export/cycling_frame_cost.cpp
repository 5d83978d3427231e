// The drawing of Cycling Default frames alone, for an instruction count that does not depend on
// the machine's load: run under `valgrind --tool=callgrind --instr-atstart=no`, only the measured
// frames are counted. The values move as an export's do (a new reading each second of a 30 fps
// video, the clock every frame), or, with "changing", every value is new on every frame; with
// "stroked" no outline mask is kept (every outline is stroked).
// Usage: bench_cycling_frame_cost [frames=60] [steady|changing] [kept|stroked]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <valgrind/callgrind.h>

#include "../overlay_frame/cycling_sample.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/text/outline_cache.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_registration.h"

int main(int argc, char** argv) {
    using namespace corvanta::compositor;
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const bool changing = argc > 2 && std::strcmp(argv[2], "changing") == 0;
    const bool stroked = argc > 3 && std::strcmp(argv[3], "stroked") == 0;
    if (stroked) drawing::text::set_outline_cache_budget(0);
    renders::register_readout_renders();
    overlay::OverlayCanvas canvas(layout::overlay_layout::cycling_default_layout());
    canvas.set_video_dimensions(1920, 1080);
    canvas.set_units(0);
    auto frame = drawing::ExportFrame::create(1920, 1080);
    if (!frame) {
        std::fprintf(stderr, "%s\n", frame.error().message.c_str());
        return 1;
    }
    const auto draw = [&](int i) {
        const int reading = changing ? i : i / 30;
        canvas.set_current_time(10.0 + i / 30.0);
        canvas.set_current_sample(corvanta::bench::cycling_sample(static_cast<std::uint32_t>(reading)));
        frame->clear();
        overlay::render_canvas_overlays(canvas, *frame, 1920, 1080, {}, std::nullopt);
    };
    // Fonts, shapes and the first masks are made before the count starts.
    int i = 0;
    for (; i < 90; ++i) draw(i);
    const auto before = drawing::text::outline_cache_stats();
    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_START_INSTRUMENTATION;
    for (int n = 0; n < frames; ++n, ++i) draw(i);
    CALLGRIND_STOP_INSTRUMENTATION;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto after = drawing::text::outline_cache_stats();
    std::printf("%s values, outlines %s: %d frames, %.2f ms a frame; outlines laid from masks %llu, stroked %llu\n",
                changing ? "changing" : "steady", stroked ? "stroked" : "kept", frames, ms / frames,
                static_cast<unsigned long long>(after.hits - before.hits),
                static_cast<unsigned long long>(after.misses - before.misses));
    return 0;
}
