// The default layouts' frames are the same bytes whether their text outlines are stroked or laid
// from kept masks.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/drawing/outline_cache_budget.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/text/outline_cache.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_registration.h"

namespace corvanta::compositor::headless {
namespace {

using drawing::testing::OutlineCacheBudget;

// Frames of a ride whose readings change every third frame while the clock runs.
std::vector<std::vector<std::uint8_t>> frames_of(const layout::OverlayLayout& layout) {
    // A new canvas for each call, so nothing held by a canvas passes between the runs being
    // compared.
    overlay::OverlayCanvas canvas(layout);
    canvas.set_video_dimensions(1280, 720);
    canvas.set_units(0);
    auto frame = drawing::ExportFrame::create(1280, 720);
    EXPECT_TRUE(frame);
    std::vector<std::vector<std::uint8_t>> out;
    for (int i = 0; i < 9; ++i) {
        // Integer division holds each reading for three frames: frames 0 to 2 show 8.3 m/s, 3 to 5
        // show 9.0 and 6 to 8 show 9.7. Held texts can be met again while changed ones bring new
        // outlines.
        const int reading = i / 3;
        telemetry::TelemetryPoint sample;
        sample.speed_mps = 8.3 + reading * 0.7;
        sample.heart_rate_bpm = static_cast<std::uint8_t>(131 + reading * 3);
        sample.power_w = static_cast<std::uint16_t>(212 + reading * 17);
        sample.cadence_rpm = static_cast<std::uint8_t>(86 + reading);
        sample.gradient_pct = -3.5 + reading * 1.5;
        sample.elevation_m = 412.0 + reading * 2;
        canvas.set_current_time(10.0 + i / 30.0);
        canvas.set_current_sample(sample);
        // The one frame is reused, so ink of the previous picture has to go before the next is
        // drawn.
        frame->clear();
        overlay::render_canvas_overlays(canvas, *frame, 1280, 720, {}, std::nullopt);
        const auto px = frame->pixels();
        // Copied out because the next turn draws over the same pixels. Whole strides are taken, so
        // any row padding is compared too.
        out.emplace_back(px.data, px.data + static_cast<std::size_t>(px.stride) * px.height);
    }
    return out;
}

TEST(KeptOutlines, DefaultLayoutFramesAreTheSameBytesAsStrokedOnes) {
    renders::register_readout_renders();
    const layout::OverlayLayout layouts[] = {layout::overlay_layout::cycling_default_layout(),
                                             layout::overlay_layout::motorsport_default_layout()};
    for (const auto& l : layouts) {
        std::vector<std::vector<std::uint8_t>> stroked;
        {
            // A budget of zero keeps no masks, which makes these frames the stroked reference. The
            // block confines it to this run.
            OutlineCacheBudget off(0);
            stroked = frames_of(l);
        }
        OutlineCacheBudget on(drawing::text::k_outline_cache_default_bytes);
        const auto first = frames_of(l);  // the first sights make masks
        const auto again = frames_of(l);  // laid from masks
        // Guards against an empty proof: with no masks reused, the frames would match without
        // testing anything.
        EXPECT_GT(drawing::text::outline_cache_stats().hits, 10u);
        for (std::size_t i = 0; i < stroked.size(); ++i) {
            // Compared inside EXPECT_TRUE so that a mismatch reports the frame number and not
            // megabytes of pixels.
            EXPECT_TRUE(first[i] == stroked[i]) << "frame " << i;
            EXPECT_TRUE(again[i] == stroked[i]) << "frame " << i;
        }
    }
}

}  // namespace
}  // namespace corvanta::compositor::headless
