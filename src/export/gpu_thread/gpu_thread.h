#pragma once
// The middle stage of a full export: receives decoded frames and audio from the job, composites
// each frame's overlay with the export's headless renderer and hands encode-ready frames and the
// audio, in input order, to the encode thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/headless/headless_renderer.h"
#include "core/result.h"
#include "export/gpu_thread/export_overlay.h"
#include "export/gpu_thread/pipeline_scheduler.h"
#include "export/gpu_thread/renderer_creation.h"
#include "export/service/export_event.h"
#include "export/service/failure_note.h"
#include "export/service/pipeline_message.h"
#include "export/service/pipeline_stats.h"

namespace corvanta::export_::gpu_thread {

using RendererFactory = std::function<Result<std::unique_ptr<compositor::headless::HeadlessRenderer>>()>;

struct GpuThreadInputs {
    service::PipelineReceiver input{};
    service::PipelineSender output{};
    service::Sender<service::GpuStartup> startup{};
    service::EventSender events{};
    service::SharedFlag cancel_flag{};
    service::SharedFlag pause_flag{};
    service::SharedStatCounters timings{};
    SharedOverlay overlay;
    std::uint32_t output_width = 0;
    std::uint32_t output_height = 0;
    SourceTransform source{};
    std::uint8_t backend = 0;
    bool legacy_compositing = false;  // CPU blend of the overlay (adapter probe's answer)
    bool hdr = false;                 // 10-bit planes: CPU blend in BT.2020
    // Overlay drawing workers of the CPU-blend path: none for the default count, 0 draws every
    // frame on this thread.
    std::optional<std::size_t> overlay_workers{};
    RendererFactory renderer_factory{};                        // empty: create_gpu_renderer
    std::string adapter_name{};                                // the job's adapter probe: reported while no renderer is made
    std::function<void(std::int64_t pts)> before_composite{};  // tests: observe or slow the stage
    service::SharedFailureNote failure{};                      // where the thread's stopping failure goes
    // Plane sets the encoder hands back, for the copies of pictures the decoder still holds; it
    // outlives the thread.
    service::Receiver<service::PlaneBuffers>* recycled_planes = nullptr;
};

// How the export's SDR frames are composited. Gpu: the renderer's compute passes (rotation, crop,
// scale or flip of the source, GPU-drawn layers). CpuBlend: the overlay drawn on the CPU and blended
// into the decoded planes. PassThrough: nothing visible to draw, the decoded planes go on untouched.
enum class CompositePath : std::uint8_t { Gpu, CpuBlend, PassThrough };

[[nodiscard]] std::string_view composite_path_name(CompositePath path);

// Whether a visible element of the overlay is drawn only by the GPU pass.
[[nodiscard]] bool has_gpu_drawn_elements(const ExportOverlay& overlay);

// The fastest path valid for the whole export; a frame the CPU paths cannot take (rotated, another
// size or pixel format) still goes through the renderer. GPU-drawn looks keep the GPU compositing
// on a hardware adapter; on a software one its compute passes cost more than the CPU blend, so
// the looks are drawn on the GPU and blended on the CPU.
[[nodiscard]] CompositePath choose_composite_path(const GpuThreadInputs& in, bool software_adapter = false);

// Whether the export can start without the renderer and its GL context: a CPU-blend or
// pass-through export of canvas-drawn elements only, no animations. The renderer is then made only
// for a frame the CPU paths cannot take.
[[nodiscard]] bool renderer_can_wait(const GpuThreadInputs& in, CompositePath path);

// Runs to completion on the calling thread; reports through the start-up channel (exactly one
// value), the output channel, the events and the log.
void run_gpu_thread(GpuThreadInputs in);

// Quarter turns of a rotation in degrees: 90 -> 1, 180/-180 -> 2, 270/-90 -> 3, else 0.
[[nodiscard]] std::uint8_t rotation_quarter_turns(std::int32_t degrees);

// Blends a premultiplied R, G, B, A overlay into 10-bit little-endian 4:2:0 planes (BT.2020).
// Refuses buffers shorter than the frame needs instead of writing past them.
[[nodiscard]] Status blend_overlay_hdr(std::vector<std::uint8_t>& y, std::vector<std::uint8_t>& u, std::vector<std::uint8_t>& v,
                                       std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba);

enum class AdvanceOutcome : std::uint8_t { Idle, Progressed, Finished };

// Takes the oldest scheduled item and sends it on (frames after their read-back).
[[nodiscard]] Result<AdvanceOutcome> advance_async_pipeline(GpuPipelineScheduler& scheduler,
                                                            compositor::headless::HeadlessRenderer& renderer,
                                                            const service::PipelineSender& output,
                                                            service::PipelineStatCounters& timings,
                                                            const std::atomic<bool>& cancel);
void cancel_async_pipeline(GpuPipelineScheduler& scheduler, compositor::headless::HeadlessRenderer& renderer);

}  // namespace corvanta::export_::gpu_thread
