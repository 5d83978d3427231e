#pragma once
// The video filter graph every decoded frame passes through, and the audio re-encode chain
// (decoder, volume/format graph, AAC encoder, output stream).
#include <cstdint>
#include <string>

#include "export/export_error.h"
#include "export/ffmpeg/av_ptr.h"

namespace corvanta::export_::service::export_thread::job {

// Half the machine's cores, at most 8: a resize of a 4K picture keeps up with the encoder, which
// holds the other cores.
[[nodiscard]] unsigned default_scale_threads();

struct VideoFilterGraphInputs {
    std::uint32_t source_width = 0;
    std::uint32_t source_height = 0;
    int buffer_pix_fmt = 0;  // FFmpeg pixel format number (NV12 is 23)
    int colorspace = 1;      // FFmpeg colour-space number, unspecified already replaced by BT.709 (1)
    int range = 1;           // 2 full, 1 limited
    av::Rational time_base{1, 90000};
    bool use_yuv422_filter = false;
    std::string filter_spec;
    // Threads each resize of the chain scales its slices on (the same picture at every count).
    unsigned scale_threads = default_scale_threads();
    // Threads the graph slices a frame across; 0 lets FFmpeg take one per core.
    int graph_threads = 0;
    // Logs the chain it builds (copies of a graph already told stay quiet).
    bool announce = true;
};

// "video_size=WxH:pix_fmt=N:time_base=a/b:pixel_aspect=1/1:colorspace=C:range=R".
[[nodiscard]] std::string video_buffer_args(const VideoFilterGraphInputs& in);

// The chain text adapted to the FFmpeg build: where the "format" filter has no colour-space and
// range options (FFmpeg before 6.1), "format=F:color_spaces=S:color_ranges=R" becomes a scale to
// that matrix and range followed by "format=F". Unchanged on builds that have them.
[[nodiscard]] std::string compatible_filter_spec(const std::string& spec);

// What the decoded frames are, for the adaptation below.
struct SourceColour {
    int pix_fmt = 0;                      // FFmpeg pixel format number
    int colorspace = 1;                   // FFmpeg colour-space number, unspecified already replaced
    int range = 1;                        // 2 full, 1 limited
    std::uint32_t width = 0, height = 0;  // 0 when not known
};

// The same, knowing the source: the frames are read in their own matrix (the scale would take an
// untagged frame for BT.601 otherwise); the matrix and range go onto the chain's last resize, so
// a resized frame is scaled once; and where nothing would change (4:2:0 8-bit in that matrix and
// range, not resized, or resized to the size it already has) no scale is added at all.
[[nodiscard]] std::string compatible_filter_spec(const std::string& spec, const SourceColour& source);

// For comparing outputs: keeps a resize to the frames' own size even where it would change nothing.
void set_same_size_resize_kept(bool kept);

// The buffer-source arguments adapted the same way (colorspace and range left out where the
// "buffer" filter lacks them; the frames carry their own colour description then).
[[nodiscard]] std::string compatible_buffer_args(const VideoFilterGraphInputs& in);

// The chain with each resize ("scale=...") told to scale on `threads` threads, where the FFmpeg
// build's scaler takes a thread count and the resize names none of its own.
[[nodiscard]] std::string threaded_scale_spec(const std::string& spec, unsigned threads);

// The chain the graph for `in` runs: its filter text adapted to this FFmpeg and to the source.
[[nodiscard]] std::string effective_filter_spec(const VideoFilterGraphInputs& in);

// A configured graph with a buffer source "in" and a buffer sink "out".
ExportOutcome<av::FilterGraphPtr> build_video_filter_graph(const VideoFilterGraphInputs& in);

struct AudioReencode {
    av::CodecContextPtr decoder;
    av::FilterGraphPtr graph;  // "in" abuffer, "out" abuffersink with 1024-sample frames
    av::CodecContextPtr encoder;
    int output_stream_index = -1;
    int input_stream_index = -1;
};

// "volume=V,aformat=sample_fmts=fltp:sample_rates=R:channel_layouts=stereo", V in its shortest form.
[[nodiscard]] std::string audio_filter_text(float volume, int sample_rate);

// "0x3" for a channel mask, else "mono" for one channel and "stereo" otherwise.
[[nodiscard]] std::string audio_layout_text(std::uint64_t channel_mask, int channels);

// Adds one AAC stream to `output`, so it runs before the header is written.
ExportOutcome<AudioReencode> setup_audio_reencode(AVFormatContext* input, int audio_stream_index, float volume,
                                                  AVFormatContext* output);

}  // namespace corvanta::export_::service::export_thread::job
