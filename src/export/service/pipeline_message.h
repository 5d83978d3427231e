#pragma once
// The one message type on the two pipeline channels of a full export:
// decode -> GPU thread (frame channel) and GPU thread -> encode thread (encode channel).
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"
#include "export/ffmpeg/av_ptr.h"
#include "export/service/pipe.h"
#include "telemetry/point.h"
#include "telemetry/track_id.h"

namespace corvanta::export_::service {

using Bytes = std::vector<std::uint8_t>;

enum class AudioPacketPath : std::uint8_t { Passthrough, Reencode, ReencodeFlush, ContinuousAac };
std::string_view audio_packet_path_name(AudioPacketPath path);

// Where an audio packet came from; printed in diagnostics, never used for decisions.
struct AudioPacketTrace {
    std::optional<std::uint32_t> clip;
    std::optional<std::int64_t> src_pts;
    std::optional<std::int64_t> src_dts;
    av::Rational src_tb{0, 1};
    double src_t = 0;
    double trim_start = 0;
    double trim_end = 0;
    double cumulative = 0;
    double out_t = 0;
    AudioPacketPath path = AudioPacketPath::Passthrough;
};

enum class NativeEncoderKind : std::uint8_t { MacIosurfaceVideotoolbox, WindowsD3dNvenc };
std::string_view native_encoder_kind_name(NativeEncoderKind kind);

enum class NativeEncodeStage : std::uint8_t { D3dRender, D3dNvencEncode, D3dNvencFlush, D3dNvencPacketForwarding };
std::string_view native_encode_stage_text(NativeEncodeStage stage);

struct PipelineMessage {
    struct NativeEncoderActivated {
        NativeEncoderKind kind = NativeEncoderKind::WindowsD3dNvenc;
    };
    // The GPU-resident encode path failed; the encode thread ends with this error.
    struct Error {
        NativeEncodeStage stage = NativeEncodeStage::D3dRender;
        std::string message;
    };
    // One decoded, filtered frame with what the compositor needs for it.
    struct VideoFrame {
        std::optional<double> heading;
        std::optional<std::size_t> tile_index;
        std::optional<telemetry::TelemetryPoint> sample;
        // Each rider track's sample at the frame, when the overlay compares riders.
        std::optional<std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint>> track_samples;
        av::FramePtr frame;  // when present its planes are read in place; y/u/v are not read
        Bytes y, u, v;       // tightly packed 4:2:0 planes (4:2:2 for ProRes 422) when frame is absent
        std::size_t y_stride = 0;
        std::size_t u_stride = 0;
        std::size_t v_stride = 0;
        std::int64_t pts = 0;  // output frame number
        double timeline_time = 0;
        double telemetry_time = 0;
        double track_time = 0;
        double entry_track_time = 0;
        float route_progress = 0;
        std::int32_t rotation = 0;
    };
    // One composited frame for the primary encoder; pts in encoder ticks.
    struct EncodeFrame {
        Bytes y, u, v;
        std::int64_t pts = 0;
        av::FramePtr frame{};  // when present the picture, in its own planes; y/u/v are empty
    };
    // Compressed audio as plain bytes with microsecond timestamps.
    struct AudioData {
        AudioPacketTrace trace;
        Bytes data;
        std::int64_t pts_us = 0;
        std::int64_t dts_us = 0;
        std::int64_t dur_us = 0;
        std::uint32_t stream_index = 0;
    };
    // Compressed audio as an owned FFmpeg packet in its own time base.
    struct AudioPacket {
        AudioPacketTrace trace;
        av::PacketPtr packet;
        av::Rational time_base;
        std::int64_t pts_us = 0;
        std::int64_t dts_us = 0;
        std::int64_t dur_us = 0;
        std::uint32_t stream_index = 0;
    };
    // A frame that goes to the encoder without compositing.
    struct DirectFrame {
        std::vector<Bytes> planes;
        std::int64_t pts = 0;
        bool ten_bit = true;
    };
    // A packet of a native GPU encoder, timestamps in the encoder time base.
    struct NativePacket {
        Bytes data;
        std::optional<Bytes> extradata;
        std::int64_t pts = 0;
        std::int64_t dts = 0;
        std::int64_t duration = 0;
        bool key = false;
    };
    struct EndOfStream {};

    using Value = std::variant<NativeEncoderActivated, Error, VideoFrame, EncodeFrame, AudioData, AudioPacket, DirectFrame,
                               NativePacket, EndOfStream>;

    template <typename T>
    requires std::is_constructible_v<Value, T&&> PipelineMessage(T&& v)
        : value(std::forward<T>(v)) {}  // NOLINT(google-explicit-constructor)

    template <typename T>
    [[nodiscard]] bool is() const noexcept {
        return std::holds_alternative<T>(value);
    }

    Value value;
};

using VideoFrame = PipelineMessage::VideoFrame;

// "Windows GPU-resident " + stage + " failed: " + message.
std::string pipeline_error_text(const PipelineMessage::Error& error);

// Three plane buffers sent back for reuse; only their allocations matter.
struct PlaneBuffers {
    Bytes y, u, v;
};

// The GPU thread's one start-up value: success, or the reason it could not start.
using GpuStartup = Status;

// Messages, frames and the sound's packets between them (about three of those to two frames):
// enough frames ahead of each stage that a slower stretch upstream (a heavier overlay, a machine
// busy elsewhere) is drawn from what waits in the channel while the encoder goes on.
inline constexpr std::size_t kFrameChannelCapacity = 8;
inline constexpr std::size_t kEncodeChannelCapacity = 12;
// Plane sets the encoder hands back: a few, since one comes back and one is taken each frame;
// more kept idle only raise the export's peak memory.
inline constexpr std::size_t kPlaneReturnCapacity = 4;
inline constexpr std::size_t kGpuStartupCapacity = 1;

using PipelineSender = Sender<PipelineMessage>;
using PipelineReceiver = Receiver<PipelineMessage>;

// The channels of one export, created just before the pipeline scope starts.
struct PipelineChannels {
    PipelineSender frame_tx;
    PipelineReceiver frame_rx;
    PipelineSender encode_tx;
    PipelineReceiver encode_rx;
    std::optional<Sender<PlaneBuffers>> plane_return_tx;
    std::optional<Receiver<PlaneBuffers>> plane_return_rx;
    Sender<GpuStartup> gpu_startup_tx;
    Receiver<GpuStartup> gpu_startup_rx;
};

// The plane-return channel exists only when the job reuses buffers.
[[nodiscard]] PipelineChannels make_pipeline_channels(bool plane_return);

}  // namespace corvanta::export_::service
