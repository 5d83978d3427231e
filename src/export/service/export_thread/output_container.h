#pragma once
// The export's output: the muxer, the video encoder cascade (the first candidate that opens
// wins), the video and audio streams and the container header with its one AAC retry.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/export_error.h"
#include "export/export_job.h"
#include "export/ffmpeg/av_ptr.h"
#include "export/service/encoder_candidates.h"
#include "export/service/export_thread/filter_graphs.h"
#include "export/service/utils/output_context_guard.h"

struct AVCodec;

namespace corvanta::export_::service::export_thread::job {

using OptionList = std::vector<std::pair<std::string, std::string>>;

struct EncoderAttempt {
    std::string encoder;
    std::string error;
};

// What a GPU-resident h264_nvenc needs to open with the primary encoder's settings.
struct NativeEncoderConfig {
    OptionList options;
    av::Rational time_base;
    av::Rational frame_rate;
    av::Rational sample_aspect_ratio;
    std::vector<std::uint8_t> extradata;
    int width = 0;
    int height = 0;
    int gop_size = 0;
    bool global_header = false;
};

struct OpenedVideoEncoder {
    std::string name;
    std::optional<std::string> effective_preset;
    std::optional<NativeEncoderConfig> native_config;
    av::CodecContextPtr context;
    const AVCodec* codec = nullptr;
    av::SwsPtr prores_scaler;  // yuv422p -> yuv422p10le at the output size
    av::Rational time_base;
    av::Rational frame_rate;
    int pixel_format = -1;  // FFmpeg pixel format number
    int gop_size = 0;
    std::int64_t bit_rate = 0;
    std::optional<std::string> profile;
    std::optional<std::string> level;
    bool is_prores = false;
    bool is_media_foundation = false;
    bool is_nvenc = false;
    bool is_amf = false;
    bool is_qsv = false;
    bool fixed_hevc_profile = false;
    bool ten_bit_hardware = false;
};

// 23.976/29.97/59.94 (within 0.01) become x000/1001; others round(f)/1.
[[nodiscard]] av::Rational frame_rate_fraction(double fps);

// Encoder-independent numbers of one candidate (frame rate, GOP, bit rate, profile, level).
struct EncoderSettings {
    av::Rational frame_rate;
    av::Rational time_base;
    int gop_size = 0;
    std::int64_t bit_rate = 0;
    std::optional<std::string> profile;
    std::optional<std::string> level;
};
[[nodiscard]] EncoderSettings encoder_settings(std::string_view encoder, const ExportJob& job, std::uint32_t width,
                                               std::uint32_t height, double source_fps);
// The option dictionary of a candidate, in order.
[[nodiscard]] OptionList encoder_option_list(std::string_view encoder, const ExportJob& job, const EncoderSettings& settings);

// Muxer for `output_path` (chosen by its extension) writing the temporary file beside it, made with
// `file_mode` (see create_partial_output) and held by the guard.
ExportOutcome<utils::OutputContextGuard> create_output(const std::filesystem::path& output_path,
                                                       std::optional<unsigned> file_mode = std::nullopt);

ExportOutcome<OpenedVideoEncoder> open_video_encoder(AVFormatContext* output, const ExportJob& job, const EncoderList& candidates,
                                                     std::uint32_t width, std::uint32_t height, double source_fps);

[[nodiscard]] std::string encoder_failure_message(const std::vector<EncoderAttempt>& attempts, ExportFormat format);

// Adds the video stream; returns its index.
ExportOutcome<int> add_video_stream(AVFormatContext* output, const OpenedVideoEncoder& encoder);

enum class AudioMode : std::uint8_t { None, Continuous, Reencode, Copy };

// The first clip's audio as the job probed it (input null or index -1: no audio).
struct AudioSource {
    AVFormatContext* input = nullptr;
    int stream_index = -1;
    float volume = 1.0F;
    bool muted = false;
};

struct AudioSetup {
    AudioMode mode = AudioMode::None;
    std::optional<AudioReencode> reencode;
    int output_stream_index = -1;
};

// None, re-encode (volume differs from 1) or copy. The continuous track sets itself up elsewhere.
ExportOutcome<AudioSetup> setup_audio_stream(AVFormatContext* output, const AudioSource& source);

struct OutputStreams {
    int video_index = -1;
    av::Rational video_time_base;
    bool has_audio = false;
    int audio_index = -1;
    std::optional<av::Rational> audio_time_base;
};

// Facts for the header log and error texts.
struct HeaderContext {
    std::string source_video_codec = "unknown";
    std::uint32_t output_width = 0;
    std::uint32_t output_height = 0;
    double source_fps = 0;
};

// Writes the header; with copied audio that the muxer refuses, rebuilds the output once with
// re-encoded AAC. Then checks the stream time bases.
ExportOutcome<OutputStreams> write_header_with_fallback(utils::OutputContextGuard& guard, OpenedVideoEncoder& encoder,
                                                        AudioSetup& audio, const AudioSource& source,
                                                        const HeaderContext& context);

}  // namespace corvanta::export_::service::export_thread::job
