#pragma once
// The body of one full export: checks, output and encoder, then the pipeline scope in which this
// thread decodes the clips while the GPU thread composites and the encode thread encodes.
#include "export/export_error.h"
#include "export/export_job.h"
#include "export/ffmpeg/av_ptr.h"
#include "export/gpu_thread/export_overlay.h"
#include "export/gpu_thread/gpu_thread.h"
#include "export/job/adapter_probe.h"
#include "export/service/export_event.h"
#include "export/service/tiles/tile_prefetch.h"

namespace corvanta::export_::job {

struct FullExportOptions {
    gpu_thread::RendererFactory renderer_factory;               // tests: a factory that fails
    std::function<void(std::int64_t pts)> before_composite;     // tests: runs on the GPU thread per frame
    AdapterProbe adapter_probe;                                 // empty: the GL adapter of the job's backend
    std::shared_ptr<service::tiles::TileBackend> tile_backend;  // empty: the raster tile service
    service::tiles::PrefetchLimits tile_limits;
    // Tests: each picture as the encoder is handed it, on the encode thread, which has ended when
    // the export returns.
    std::function<void(const AVFrame&)> encoder_input;
    // Threads filtering frames side by side; 0: as many as the machine takes, 1: each frame on
    // the export's own graph as it is decoded.
    unsigned filter_workers = 0;
};

// Before anything else, when the job wants map tiles: the composed maps of the layout's tile map
// views along the job's track, into the job's drawing inputs. Never fails the export.
void prefetch_job_tiles(ExportJob& job, const service::EventSender& events, const service::SharedFlag& cancel_flag,
                        const FullExportOptions& options);

// The export service's default job body: draws the job's overlay elements with its drawing inputs.
ExportResult run_full_export(ExportJob& job, const service::EventSender& events, const service::SharedFlag& cancel_flag,
                             const service::SharedFlag& pause_flag, const FullExportOptions& options = {});

// The frames the export writes: every clip at the output rate (the first clip's), every
// speed-th kept.
[[nodiscard]] std::uint64_t estimated_frame_total(const ExportJob& job, av::Rational output_rate);
// The least the file surely takes, which the disk is asked for before the first frame: the low
// end of the told size when the dialog measured one, else what the plainest picture takes at the
// codec's quality (nothing for ProRes, whose size follows its pictures too).
[[nodiscard]] std::uint64_t least_output_bytes(const ExportJob& job, std::uint32_t output_width, std::uint32_t output_height,
                                               av::Rational output_rate);

}  // namespace corvanta::export_::job
