#include "video/insv_frames/insv_frames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <cmath>
#include <fmt/format.h>
#include <map>

#include "video/metadata/media_input.h"
#include "video/metadata/stream_decoders.h"

namespace corvanta::video::insv_frames {

namespace {
constexpr std::size_t kMaxBuffered = 12;

std::string ffmpeg_text(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

struct PacketFree {
    void operator()(AVPacket* p) const noexcept { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const noexcept { av_frame_free(&f); }
};
struct ScalerFree {
    void operator()(SwsContext* s) const noexcept { sws_freeContext(s); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Scaler = std::unique_ptr<SwsContext, ScalerFree>;

struct Opened {
    MediaInput input;
    std::array<int, 2> streams{};
};

Result<Opened> open_recording(const std::filesystem::path& path) {
    auto input = open_media_input(path.string());
    if (!input) return fail("open " + path.string() + ": " + input.error().message);
    Opened out{std::move(*input), {}};
    std::size_t found = 0;
    for (unsigned i = 0; i < out.input->nb_streams && found < 2; ++i)
        if (out.input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) out.streams[found++] = static_cast<int>(i);
    if (found != 2) return fail("not a two-lens recording");
    return out;
}

Status seek_to(AVFormatContext& input, double t) {
    const auto target = static_cast<std::int64_t>(std::fmax(t, 0.0) * 1'000'000.0);
    const int rc = avformat_seek_file(&input, -1, INT64_MIN, target, target, 0);
    if (rc < 0) return fail(fmt::format("seek to {:.1f} s: {}", t, ffmpeg_text(rc)));
    return ok();
}

Result<LensImage> to_image(const AVFrame& frame, std::uint32_t size) {
    const int s = static_cast<int>(size);
    Scaler scaler(sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), s, s, AV_PIX_FMT_RGB24,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) return fail("scaler: " + ffmpeg_text(AVERROR_INVALIDDATA));
    Frame out(av_frame_alloc());
    if (!out) return fail("scale: " + ffmpeg_text(AVERROR(ENOMEM)));
    out->format = AV_PIX_FMT_RGB24;
    out->width = s;
    out->height = s;
    if (const int rc = av_frame_get_buffer(out.get(), 0); rc < 0) return fail("scale: " + ffmpeg_text(rc));
    const int rows = sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, out->data, out->linesize);
    if (rows < 0) return fail("scale: " + ffmpeg_text(rows));
    LensImage img;
    img.size = size;
    const std::size_t row_bytes = std::size_t(size) * 3;
    img.rgb.reserve(row_bytes * size);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* src = out->data[0] + static_cast<std::ptrdiff_t>(y) * out->linesize[0];
        img.rgb.insert(img.rgb.end(), src, src + row_bytes);
    }
    if (img.rgb.size() != row_bytes * size) return fail("frame size");
    return img;
}
}  // namespace

std::vector<double> sample_times(double duration, std::size_t count) {
    std::vector<double> out;
    for (std::size_t j = 0; j < count; ++j) {
        const double share = count >= 3 ? 0.8 * double(j) / double(count - 1) : 0.8 * double(j);
        out.push_back(duration * (0.1 + share));
    }
    return out;
}

Result<std::optional<LensFramePair>> decode_pair_near(AVFormatContext& input, int lens0, int lens1, std::uint32_t size) {
    const int indices[] = {lens0, lens1};
    auto decoders = open_stream_decoders(indices, input);
    if (!decoders) return tl::unexpected(decoders.error());
    std::array<std::map<std::int64_t, LensImage>, 2> buffered;
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    if (!packet || !frame) return fail("decoder: " + ffmpeg_text(AVERROR(ENOMEM)));
    int failed_reads = 0;
    for (;;) {
        const int rc = av_read_frame(&input, packet.get());
        if (rc == AVERROR_EOF) return std::optional<LensFramePair>{};
        if (rc < 0) {
            // A file whose reads keep failing must not keep us reading for ever.
            if (++failed_reads >= kMaxConsecutiveReadErrors) return std::optional<LensFramePair>{};
            continue;
        }
        failed_reads = 0;
        const int stream = packet->stream_index;
        const int lens = stream == lens0 ? 0 : stream == lens1 ? 1 : -1;
        if (lens < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        const auto li = static_cast<std::size_t>(lens);
        if (buffered[0].size() >= kMaxBuffered && buffered[1].size() >= kMaxBuffered) return std::optional<LensFramePair>{};
        if (buffered[li].size() >= kMaxBuffered) {
            av_packet_unref(packet.get());
            continue;
        }
        AVCodecContext* dec = (*decoders)[li].get();
        const int sent = avcodec_send_packet(dec, packet.get());
        av_packet_unref(packet.get());
        if (sent < 0) continue;
        while (avcodec_receive_frame(dec, frame.get()) >= 0) {
            const std::int64_t ts = frame->best_effort_timestamp;
            if (ts == AV_NOPTS_VALUE) {
                av_frame_unref(frame.get());
                continue;
            }
            auto img = to_image(*frame, size);
            av_frame_unref(frame.get());
            if (!img) return tl::unexpected(img.error());
            buffered[li][ts] = std::move(*img);
            auto& other = buffered[1 - li];
            if (auto it = other.find(ts); it != other.end()) {
                LensFramePair pair;
                pair.lens0 = std::move(buffered[0][ts]);
                pair.lens1 = std::move(buffered[1][ts]);
                return std::optional<LensFramePair>(std::move(pair));
            }
        }
    }
}

Result<LensFramePair> frame_pair_at(const std::filesystem::path& path, double seconds, std::uint32_t size) {
    auto opened = open_recording(path);
    if (!opened) return tl::unexpected(opened.error());
    if (auto st = seek_to(*opened->input, seconds); !st) return tl::unexpected(st.error());
    auto pair = decode_pair_near(*opened->input, opened->streams[0], opened->streams[1], size);
    if (!pair) return tl::unexpected(pair.error());
    if (!*pair) return fail(fmt::format("no frame near {:.1f} s", seconds));
    return std::move(**pair);
}

Result<std::vector<LensFramePair>> sample_frame_pairs(const std::filesystem::path& path, std::size_t count, std::uint32_t size) {
    auto opened = open_recording(path);
    if (!opened) return tl::unexpected(opened.error());
    const double duration = opened->input->duration > 0 ? double(opened->input->duration) / 1'000'000.0 : 0.0;
    std::vector<LensFramePair> pairs;
    for (double t : sample_times(duration, count)) {
        if (auto st = seek_to(*opened->input, t); !st) return tl::unexpected(st.error());
        auto pair = decode_pair_near(*opened->input, opened->streams[0], opened->streams[1], size);
        if (!pair) return tl::unexpected(pair.error());
        if (*pair) pairs.push_back(std::move(**pair));
    }
    return pairs;
}

}  // namespace corvanta::video::insv_frames
