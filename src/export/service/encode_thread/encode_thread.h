#pragma once
// The last stage of a full export: encodes composited frames, interleaves audio by time, writes
// the trailer and reports progress, low disk space, diagnostics and completion.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"
#include "export/export_error.h"
#include "export/export_job.h"
#include "export/ffmpeg/av_ptr.h"
#include "export/service/export_event.h"
#include "export/service/output_checks.h"
#include "export/service/pipeline_message.h"
#include "export/service/pipeline_stats.h"
#include "export/service/utils/output_context_guard.h"

namespace corvanta::export_::service::encode_thread {

// The thread's end when its input closes without an end of stream: the GPU thread stopped first.
inline constexpr std::string_view kGpuDisconnectedText = "GPU thread disconnected unexpectedly";

struct EncodeThreadInputs {
    PipelineReceiver messages;
    EventSender events;
    SharedFlag cancel_flag;
    SharedFlag pause_flag;
    av::CodecContextPtr primary_encoder;
    utils::OutputContextGuard output;
    av::FramePtr cpu_frame;      // yuv420p, yuv422p (ProRes 422), nv12, yuv420p10le or yuv420p10be
    av::FramePtr convert_frame;  // optional
    av::SwsPtr convert_scaler;   // optional: cpu_frame -> convert_frame ("ProRes conversion error: ")
    av::FramePtr p010_frame;     // optional
    av::SwsPtr p010_scaler;      // optional: cpu_frame -> p010_frame
    int video_stream_index = 0;
    av::Rational encoder_time_base{1, 30};
    av::Rational video_stream_time_base{1, 30};
    int packet_duration = 1;
    bool has_audio_output = false;
    std::optional<av::Rational> audio_stream_time_base;
    std::uint64_t total_frames = 0;
    std::chrono::steady_clock::time_point job_started = std::chrono::steady_clock::now();
    std::filesystem::path output_path;  // the target; the finished file is moved here
    std::uint64_t estimated_output_bytes = 0;
    std::string encoder_name;
    std::uint32_t output_width = 0;
    std::uint32_t output_height = 0;
    SharedStatCounters timings;
    std::optional<SourceVideoDiagnostics> source_diagnostics;
    std::optional<Sender<PlaneBuffers>> plane_return;
    // Where the periodic free-space check measures (replaceable in tests).
    std::function<std::optional<DiskInfo>(const std::filesystem::path&)> disk_probe;
    std::chrono::milliseconds disk_check_interval{30'000};
    // What the file takes so far against the space its disk had at the start: the export stops
    // once the rest cannot fit. None: not checked.
    std::optional<SpaceProjection> space;
    // Tests: each picture as the encoder is handed it, on this thread.
    std::function<void(const AVFrame&)> encoder_input;
};

// Runs until EndOfStream (success), cancellation or the first error.
ExportResult run_encode_thread(EncodeThreadInputs inputs);

// Drains the encoder into the muxer: rescaled to the stream, duration fixed. Count or error text.
Result<std::uint64_t> write_encoded_packets(AVCodecContext* encoder, AVFormatContext* output, int stream_index,
                                            av::Rational encoder_time_base, av::Rational stream_time_base, int packet_duration);

// Copies tightly packed Y, U, V into the frame (U and V interleaved for nv12; a chroma row for every
// row for yuv422p). False when a buffer is shorter than the layout needs (nothing is read past it).
bool fill_cpu_frame(std::span<const std::uint8_t> y, std::span<const std::uint8_t> u, std::span<const std::uint8_t> v,
                    AVFrame* dst, int width, int height);

// One plane: a block copy when the stride equals the row length, else row by row.
void copy_plane(const std::uint8_t* src, std::uint8_t* dst, std::size_t dst_stride, std::size_t row_bytes, std::size_t rows);

// A frame of the given FFmpeg pixel format with its buffers allocated.
Result<av::FramePtr> allocate_frame(int pixel_format, int width, int height);

// The thread entry: a panic or exception inside becomes "Encode thread panicked" (logged with
// its payload) instead of ending the program.
ExportResult encode_thread_entry(EncodeThreadInputs inputs) noexcept;

}  // namespace corvanta::export_::service::encode_thread
