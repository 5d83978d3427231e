/*
 * Opens a video file through FFmpeg to answer import questions: how far to turn the picture,
 * whether its transfer is HDR, its size, length and frame rate, and where a truncated recording
 * stops being readable. The four file probes go through one local-only opener, pick the best video
 * stream and hold their FFmpeg objects in owning pointers, so an early return frees them. They
 * share no state and can be called in any order. Failure is reported differently by each: rotation
 * gives 0, HDR gives false, the clip probe gives an error and the readable end gives nothing.
 */
#include "app/player/media_probe.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include "core/numeric.h"
#include "video/metadata/sample_tables.h"

namespace corvanta::app::player {

namespace {

struct InputCloser {
    // FFmpeg's close and free calls take the address of the pointer and null it; here that is the
    // by-value parameter, which is enough because the unique_ptr drops its own copy.
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

std::string av_error_text(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// A user's file may be a playlist in disguise: only local files may be followed.
Result<InputPtr> open_local(const std::filesystem::path& path, bool find_info) {
    // FFmpeg would size its index by the counts the file declares.
    if (auto tables = video::check_sample_tables_of(path.string()); !tables) return fail(tables.error().message);
    // avformat_open_input replaces this dictionary with the options it did not use, so it is freed
    // after the call whether or not the open succeeded.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    const int rc = avformat_open_input(&raw, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) return fail(av_error_text(rc));
    // Ownership starts only here: a failed avformat_open_input has already freed the context. From
    // now on a failing stream analysis closes the input through the pointer.
    InputPtr input(raw);
    if (find_info) {
        if (const int info = avformat_find_stream_info(input.get(), nullptr); info < 0) return fail(av_error_text(info));
    }
    return input;
}

// Gives nothing when the side data is absent or shorter than nine 32-bit values (36 bytes), which
// lets the caller go on to its next source. The bytes are copied out because a byte pointer
// promises no alignment for 32-bit reads.
std::optional<std::int32_t> matrix_rotation(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 9 * sizeof(std::int32_t)) return std::nullopt;
    std::array<std::int32_t, 9> m{};
    std::memcpy(m.data(), data, sizeof m);
    return rotation_from_display_matrix(m);
}

constexpr int kMaxFailedReads = 100;

}  // namespace

std::int32_t parse_rotate_tag(std::string_view text) {
    // std::from_chars accepts a minus but no leading plus, so "+90" has to lose its sign first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text == "-") return 0;
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "90" gives 90, while "90.0" or "90 " stops early and gives
    // 0.
    if (ec != std::errc{} || end != text.data() + text.size()) return 0;
    return value;
}

// Works on the upper-left 2x2 part of the matrix. For a quarter turn with a0 = 0, a1 = 65536, b0 =
// -65536, b1 = 0, atan2 gives 90 degrees, the sign factor makes it -90, and negating it again
// below yields 90.
std::int32_t rotation_from_display_matrix(std::span<const std::int32_t, 9> matrix) {
    double a0 = matrix[0], a1 = matrix[1], b0 = matrix[3], b1 = matrix[4];
    // A negative determinant means a reflection. Negating the first row removes it, so the angle
    // measured below is that of a pure rotation. The values are doubles because these products
    // could overflow 32-bit integers.
    if (a1 * b0 > a0 * b1) {  // mirrored picture
        a0 = -a0;
        a1 = -a1;
    }
    // Column lengths take scaling out of the angle. A zero column would mean dividing by zero, so
    // such a matrix counts as unrotated.
    const double s0 = std::hypot(a0, b0), s1 = std::hypot(a1, b1);
    const double angle = (s0 > 0 && s1 > 0) ? std::atan2(a1 / s1, a0 / s0) * (-180.0 / M_PI) : 0.0;
    const std::int64_t t = saturating_cast<std::int32_t>(std::trunc(angle));
    // The remainder of a negative number is negative in C++, so 360 is added before the second
    // remainder: t = 90 gives -90, then 270. The limits below send 45 to 90, 135 to 180, and both
    // 225 and 315 to 270.
    const std::int64_t r = ((-t % 360) + 360) % 360;
    if (r < 45 || r > 315) return 0;
    if (r < 135) return 90;
    if (r < 225) return 180;
    return 270;
}

std::int32_t detect_video_transform(const std::filesystem::path& path) {
    auto input = open_local(path, true);
    if (!input) return 0;
    AVFormatContext* fmt = input->get();
    const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return 0;
    AVStream* stream = fmt->streams[index];

    // The tag is only the fallback, kept ready for each early return below; it is not snapped, so
    // a tag of "-90" comes back as -90. A display matrix overrides it.
    std::int32_t result = 0;
    if (const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0)) result = parse_rotate_tag(tag->value);

    // FFmpeg 5.1 moves the container's matrix to stream side data; first frames rarely carry it.
    std::size_t side_size = 0;
    const std::uint8_t* side = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &side_size);
    if (auto r = matrix_rotation(side, side_size)) return *r;

    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return result;
    std::unique_ptr<AVCodecContext, CodecCloser> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return result;

    std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
    // Counts failed reads over the whole loop; a good read does not reset it.
    int failed_reads = 0;
    bool have_frame = false;
    while (!have_frame) {
        const int rc = av_read_frame(fmt, packet.get());
        if (rc == AVERROR_EOF) break;
        if (rc < 0) {
            if (++failed_reads >= kMaxFailedReads) break;  // a broken file must not spin forever
            continue;
        }
        const bool ours = packet->stream_index == index;
        if (ours) {
            const int sent = avcodec_send_packet(decoder.get(), packet.get());
            if (sent >= 0 || sent == AVERROR(EAGAIN)) {
                // A decoder that holds pictures back (B-frames) asks for more packets first.
                if (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) have_frame = true;
            }
        }
        // Runs for packets of other streams too: av_read_frame hands over a new reference each
        // time, and skipping this would leak the old one.
        av_packet_unref(packet.get());
    }
    if (have_frame) {
        if (const AVFrameSideData* sd = av_frame_get_side_data(frame.get(), AV_FRAME_DATA_DISPLAYMATRIX))
            if (auto r = matrix_rotation(sd->data, sd->size)) result = *r;
    }
    return result;
}

bool probe_is_hdr(const std::filesystem::path& path) {
    auto input = open_local(path, true);
    if (!input) return false;
    const int index = av_find_best_stream(input->get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return false;
    // No decoder is opened; the context only receives the stream's parameters so that the transfer
    // characteristic can be read from it.
    std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(nullptr));
    if (!codec || avcodec_parameters_to_context(codec.get(), (*input)->streams[index]->codecpar) < 0) return false;
    return codec->color_trc == AVCOL_TRC_SMPTE2084 || codec->color_trc == AVCOL_TRC_ARIB_STD_B67;
}

Result<ClipProbe> probe_clip(const std::filesystem::path& path) {
    auto input = open_local(path, true);
    if (!input) return fail(input.error().message);
    AVFormatContext* fmt = input->get();
    const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return fail("no video stream");
    const AVStream* stream = fmt->streams[index];
    ClipProbe probe;
    probe.width = saturating_cast<std::uint32_t>(stream->codecpar->width);
    probe.height = saturating_cast<std::uint32_t>(stream->codecpar->height);
    if (probe.width == 0 || probe.height == 0) return fail("video stream has no picture size");
    // The container's duration is in microseconds, so 12500000 becomes 12.5 seconds; the stream's
    // own is in its time base. If neither is positive, the duration stays 0 and the probe still
    // succeeds.
    if (fmt->duration > 0)
        probe.duration = static_cast<double>(fmt->duration) / AV_TIME_BASE;
    else if (stream->duration > 0)
        probe.duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    // The average rate is preferred, for example 30000/1001 for 29.97 fps. A rate with a zero
    // denominator becomes 0 and is refused below.
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    probe.fps = rate.den > 0 ? av_q2d(rate) : 0.0;
    if (probe.fps <= 0) return fail("invalid framerate: 0");
    return probe;
}

std::optional<double> readable_media_end(const std::filesystem::path& path) {
    std::error_code ec;
    const auto file_bytes = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    // Stream analysis is skipped because only the index is needed.
    auto input = open_local(path, false);
    if (!input) return std::nullopt;
    AVFormatContext* fmt = input->get();
    const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return std::nullopt;
    AVStream* stream = fmt->streams[index];
    const int entries = avformat_index_get_entries_count(stream);
    std::optional<std::int64_t> last;
    bool cut = false;
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* e = avformat_index_get_entry(stream, i);
        // Negative positions or sizes must go before the unsigned casts below, which would turn
        // them into huge offsets and make a whole file look cut.
        if (!e || e->pos < 0 || e->size < 0) continue;
        // An entry may end exactly at the file's end: in a 1000-byte file, 100 bytes at 900 are
        // held, while 100 bytes at 950 mark it as cut.
        if (static_cast<std::uint64_t>(e->pos) + static_cast<std::uint64_t>(e->size) > file_bytes) {
            cut = true;
            continue;
        }
        // Takes the largest timestamp among the held entries, without relying on their order.
        if (!last || e->timestamp > *last) last = e->timestamp;
    }
    if (!cut || !last) return std::nullopt;
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    // Measured from the stream's start: a last timestamp of 93000 with start 3000 and time base
    // 1/90000 gives 1.0 second. A timestamp before the start is clamped to 0.
    return std::fmax(0.0, static_cast<double>(*last - start) * av_q2d(stream->time_base));
}

}  // namespace corvanta::app::player
