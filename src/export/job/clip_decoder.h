#pragma once
// Opening export clips and turning their decoded frames into filtered, numbered VideoFrames with
// the telemetry of their instant.
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "export/export_error.h"
#include "export/export_job.h"
#include "export/ffmpeg/av_ptr.h"
#include "export/job/hw_decode.h"
#include "export/service/export_thread/filter_workers.h"
#include "export/service/pipeline_message.h"
#include "export/service/pipeline_stats.h"

namespace corvanta::export_::job {

// The first clip as the job plans the export with it.
struct VideoInput {
    av::InputPtr input;
    av::CodecContextPtr decoder;
    int video_stream = -1;
    int audio_stream = -1;  // -1: none or muted
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t display_width = 0;
    std::uint32_t display_height = 0;
    std::int32_t rotation = 0;
    double fps = 0;
    av::Rational time_base{1, 90000};
    int codec_id = 0;
    int pixel_format = -1;
    int color_space = 2;  // FFmpeg numbers
    int color_range = 0;
    int color_trc = 2;
};

// Error texts: "Failed to open input \"...\": ...", "No video stream found", "Decoder not found" ...
[[nodiscard]] Result<VideoInput> open_video_input(const std::filesystem::path& path, bool audio_muted);

// One clip opened for decoding in the pipeline.
struct OpenedClip {
    av::InputPtr input;
    av::CodecContextPtr decoder;
    int video_stream = -1;
    int audio_stream = -1;
    std::int32_t rotation = 0;
    bool hw_configured = false;
};

// The first clip as the job opened it, handed on as open_clip would open it for software
// decoding, so the pipeline does not open the file again.
[[nodiscard]] OpenedClip opened_clip_from(VideoInput&& first, std::size_t clip_index);

// "Failed to open clip N \"path\": ...", "No video stream found in clip N", ...
[[nodiscard]] ExportOutcome<OpenedClip> open_clip(const std::filesystem::path& path, std::size_t clip_index,
                                                  AVBufferRef* hw_device);

enum class DecodeStepOutcome : std::uint8_t { Continue, ClipFinished, DownstreamClosed };

// How many output frames a clip of `seconds` gives at the output's rate, every `step`-th kept:
// the instants In + j x step / rate before the Out point less half an output frame.
[[nodiscard]] std::int64_t clip_output_frames(double seconds, double output_fps, std::int64_t step);

// The export's frames over one of its clips. Output frame j shows the instant j x step / rate of
// the clips laid end to end, so a sped-up export steps across a cut as within a clip: a clip
// `before` seconds into the export and `seconds` long takes the instants that fall in it (counted
// as clip_output_frames counts them), the first of them `phase` seconds after its In point.
struct ClipGrid {
    std::int64_t frames = 0;
    double phase = 0;
};
[[nodiscard]] ClipGrid clip_grid(double before, double seconds, double output_fps, std::int64_t step);

// The size and pixel format of the pictures a filter graph was built for.
struct PictureShape {
    int width = 0;
    int height = 0;
    int format = -1;
    std::int32_t turn = 0;  // clockwise degrees the pictures turn before they are fitted
    friend bool operator==(const PictureShape&, const PictureShape&) = default;
};

// Everything one decode step reads or advances; lives for one clip, except the shared counters.
struct DecodeContext {
    const ExportJob* job = nullptr;
    const ExportClip* clip = nullptr;
    std::size_t clip_index = 0;
    av::Rational time_base{1, 90000};
    double in_point = 0;
    double out_point = 0;
    double clip_fps = 30;
    double timeline_offset = 0;  // where the clip's In point sits on the timeline
    std::int64_t frame_step = 1;
    std::int64_t in_window_frames = 0;
    // The clip is timed at the output's rate: output frame j of the clip shows the clip at
    // In + grid_phase + j x frame_step / output_rate, from the latest decoded frame at that instant
    // (a faster clip drops frames, a slower one repeats them).
    av::Rational output_rate{30, 1};
    std::int64_t clip_targets = 0;  // the clip's output frames (clip_grid)
    double grid_phase = 0;          // from In to the clip's first output instant (clip_grid)
    std::int64_t next_target = 0;
    double decoded_until = 0;  // where the latest decoded frame ends, in the clip's time
    std::int32_t rotation = 0;
    // Clockwise degrees from the first clip's turn to this clip's (0 to 270): its pictures are
    // turned by that first, then fitted into the first clip's frame, which every clip's graph
    // and the GPU pass turn by the first clip's turn.
    std::int32_t turn_from_first = 0;
    bool filter_expects_nv12 = false;
    bool hw_transferred = false;
    bool sw_met_nv12_filter = false;
    AVFilterGraph* graph = nullptr;  // the export's, built for the first clip's pictures
    PictureShape graph_shape;        // what it takes
    // Pictures of another size, format or turn (a later clip of another camera) go through a graph
    // of their own that first fits them into the first clip's frame; rebuilt when the shape changes.
    av::FilterGraphPtr* fit_graph = nullptr;
    PictureShape* fit_shape = nullptr;
    std::function<ExportOutcome<av::FilterGraphPtr>(const AVFrame& picture, std::int32_t turn)> build_fit_graph;
    // Copies of the export's graph filtering several frames at once (null: each frame is filtered
    // here, on `graph`); pictures of another shape still go through the fitting graph here, after
    // the frames in flight.
    service::export_thread::job::FilterWorkers* workers = nullptr;
    // Each frame in flight through the workers: the instant it shows and the output frames it
    // takes, oldest first.
    struct InFlight {
        double t = 0;
        std::int64_t first_target = 0;
        std::int64_t repeats = 0;
        bool past_out = false;
    };
    std::deque<InFlight> in_flight;
    AVFrame* filtered = nullptr;  // reusable sink frame
    AVFrame* nv12 = nullptr;      // reusable transfer / conversion target
    av::SwsPtr* nv12_converter = nullptr;
    struct ConverterKey {
        int width = 0;
        int format = -1;
        int height = 0;
    };
    ConverterKey* converter_key = nullptr;
    std::uint64_t* output_frames = nullptr;
    std::optional<double> route_length_m;
    bool rider_samples = false;         // the overlay compares riders: every frame carries their samples
    std::size_t* tile_index = nullptr;  // the tile state in use, kept across clips
    const service::PipelineSender* frame_tx = nullptr;
    service::Receiver<service::PlaneBuffers>* plane_return = nullptr;
    service::PipelineStatCounters* timings = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    bool zero_copy = true;
    // Runs after a frame is counted and before it is sent (the continuous audio track catches up
    // to the video here, so its packets travel ahead of the frame).
    std::function<ExportResult(std::uint64_t frames_counted)> frame_counted;
};

// Unspecified (and FFmpeg's count value 18) colour space -> BT.709; non-full range -> limited.
void normalize_frame_color_tags(AVFrame* frame);

// Tightly packed 4:2:0 or 4:2:2 planes of a frame (2 bytes per sample for 10-bit formats).
void pack_yuv420_planes(const AVFrame* frame, service::Bytes& y, service::Bytes& u, service::Bytes& v);

// Filters the decoded frame and sends the output frames it shows (a frame through the workers is
// sent once the frames before it are). ClipFinished comes after every frame in flight was sent.
[[nodiscard]] ExportOutcome<DecodeStepOutcome> decode_filter_step(DecodeContext& ctx, AVFrame* decoded);

// Sends the frames still in flight through the workers, in order.
[[nodiscard]] ExportOutcome<DecodeStepOutcome> send_frames_in_flight(DecodeContext& ctx);

}  // namespace corvanta::export_::job
