// A canvas-drawn layout blended on the CPU starts the composite stage without a GPU renderer; the
// renderer is made for the first frame the CPU paths cannot take, and the frames keep their order.
#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

#include "compositor/layout/overlay_layout.h"
#include "export/gpu_thread/gpu_thread.h"
#include "export_fixture.h"

namespace corvanta::export_::job::testing {
namespace {

using service::PipelineMessage;

// Both dimensions are even, so each chroma plane is exactly half the size in each direction.
constexpr std::uint32_t kWidth = 320, kHeight = 180;
constexpr int kFrames = 8;

// A picture with detail; `padding` bytes after each row, which the CPU paths do not take.
PipelineMessage::VideoFrame picture(int n, std::size_t padding) {
    // With a padding of 16 the luma stride is 336 and the chroma stride 168. Only the first kWidth
    // bytes of a luma row get the pattern; the padding stays 0, so a reader that ignored the
    // stride would shift every row after the first.
    PipelineMessage::VideoFrame f;
    f.y_stride = kWidth + padding;
    f.u_stride = f.v_stride = kWidth / 2 + padding / 2;
    f.y.assign(f.y_stride * kHeight, 0);
    f.u.assign(f.u_stride * (kHeight / 2), 128);
    f.v.assign(f.v_stride * (kHeight / 2), 128);
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x)
            f.y[y * f.y_stride + x] = static_cast<std::uint8_t>(40 + (x + 2 * y + n) % 150);
    // The pts is the frame's index, which lets the test check the output order.
    f.pts = n;
    f.timeline_time = f.telemetry_time = 1.0 + n / 30.0;
    telemetry::TelemetryPoint p;
    p.speed_mps = 8.0 + n;
    p.heart_rate_bpm = static_cast<std::uint8_t>(130 + n);
    p.power_w = static_cast<std::uint16_t>(200 + 5 * n);
    f.sample = p;
    return f;
}

struct StageRun {
    std::vector<PipelineMessage::EncodeFrame> frames;
    int gpu_reports = 0;
};

// Runs the whole stage on kFrames pictures and returns what came out. `padded_frame` is the index
// of the one picture with padded rows; -1 matches no index, so every picture is packed.
StageRun composite(const gpu_thread::SharedOverlay& overlay, int padded_frame) {
    auto [in_tx, in_rx] = service::make_pipe<PipelineMessage>(4);
    auto [out_tx, out_rx] = service::make_pipe<PipelineMessage>(4);
    auto [start_tx, start_rx] = service::make_pipe<service::GpuStartup>(1);
    auto [events_tx, events_rx] = service::make_pipe<service::ExportEvent>(0);
    gpu_thread::GpuThreadInputs in;
    in.input = std::move(in_rx);
    in.output = std::move(out_tx);
    in.startup = std::move(start_tx);
    in.events = events_tx;
    in.cancel_flag = std::make_shared<std::atomic<bool>>(false);
    in.pause_flag = std::make_shared<std::atomic<bool>>(false);
    in.timings = std::make_shared<service::PipelineStatCounters>();
    in.overlay = overlay;
    in.output_width = kWidth;
    in.output_height = kHeight;
    in.overlay_workers = 3;
    std::thread stage([in = std::move(in)]() mutable { gpu_thread::run_gpu_thread(std::move(in)); });
    // Feeding has its own thread so that this one can drain the output meanwhile: there are more
    // frames than the 4 given to either pipe. A refused send ends the feed early.
    std::thread feed([&, tx = std::move(in_tx)]() mutable {
        for (int n = 0; n < kFrames; ++n)
            if (!tx.send(picture(n, n == padded_frame ? 16 : 0))) return;
        (void)tx.send(PipelineMessage::EndOfStream{});
    });
    StageRun run;
    // Ends at the end marker, or when the pipe yields nothing more, so a stage that stops early
    // shows up as missing frames.
    while (auto m = out_rx.recv()) {
        if (m->is<PipelineMessage::EndOfStream>()) break;
        if (auto* e = std::get_if<PipelineMessage::EncodeFrame>(&m->value)) run.frames.push_back(std::move(*e));
    }
    // Both threads are joined before the start-up answer and the events are read, so no report can
    // still be on its way when they are counted.
    feed.join();
    stage.join();
    auto started = start_rx.try_recv();
    EXPECT_TRUE(started && *started) << (started && !*started ? started->error().message : "no start-up answer");
    while (auto e = events_rx.try_recv())
        if (e->get_if<service::ExportEvent::GpuInfo>()) ++run.gpu_reports;
    return run;
}

TEST(RendererOnNeed, ACanvasLayoutMakesTheRendererOnlyForAFrameTheCpuCannotTake) {
    ExportJob job = make_job({make_clip("on_need.mp4", 64, 36, 1)}, 1, "on_need_out.mp4");
    job.overlay_elements = compositor::layout::overlay_layout::cycling_default_layout().elements;
    const auto overlay = gpu_thread::overlay_from_job(job);
    // The rest of the test rests on this: if the renderer could not wait for this layout, a count
    // of 0 reports would not be expected.
    ASSERT_TRUE(gpu_thread::renderer_can_wait(
        gpu_thread::GpuThreadInputs{.overlay = overlay, .output_width = kWidth, .output_height = kHeight},
        gpu_thread::CompositePath::CpuBlend));

    const StageRun packed = composite(overlay, -1);
    ASSERT_EQ(packed.frames.size(), static_cast<std::size_t>(kFrames));
    EXPECT_EQ(packed.gpu_reports, 0) << "no renderer was made";

    // Frame 4 sits mid-stream, so there are frames before and after the switch whose order could
    // go wrong.
    const StageRun padded = composite(overlay, 4);
    ASSERT_EQ(padded.frames.size(), static_cast<std::size_t>(kFrames));
    EXPECT_EQ(padded.gpu_reports, 1) << "the renderer was made once, for the padded frame";
    for (int n = 0; n < kFrames; ++n) {
        const auto& a = packed.frames[static_cast<std::size_t>(n)];
        const auto& b = padded.frames[static_cast<std::size_t>(n)];
        EXPECT_EQ(b.pts, n);
        ASSERT_EQ(a.y.size(), b.y.size()) << n;
        // The GPU composite of the padded frame draws what the CPU blend draws, within rounding.
        std::size_t apart = 0, drawn = 0;
        // The unpadded input has the same byte layout as the packed output, so index i is the same
        // pixel in both.
        const auto input = picture(n, 0);
        for (std::size_t i = 0; i < a.y.size(); ++i) {
            apart += std::abs(a.y[i] - b.y[i]) > 3;
            drawn += a.y[i] != input.y[i];
        }
        EXPECT_GT(drawn, 500u) << "frame " << n << " has its overlay";
        // For a packed 320 x 180 plane of 57600 bytes, fewer than 576 may differ by more than 3.
        EXPECT_LT(apart, a.y.size() / 100) << "frame " << n;
    }
}

}  // namespace
}  // namespace corvanta::export_::job::testing
