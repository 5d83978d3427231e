/*
 * Decodes pictures with matching timestamps from the first two video streams of a recording and
 * scales them to square RGB. The entry points that take a path open the file, seek to a position
 * at or before the wanted time, and let decode_pair_near read packets forward from there. Decoded
 * frames go to a PairSearch, which holds them until the other lens delivers the same timestamp and
 * reports when reading can stop. The seek has to come first, because decode_pair_near starts
 * wherever the input stands.
 */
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
#include <iterator>
#include <map>

#include "video/metadata/media_input.h"
#include "video/metadata/stream_decoders.h"

namespace corvanta::video::insv_frames {

namespace {
// Bounds the frames after the wanted time that each lens may hold; without it, two streams whose
// timestamps never match would be decoded to the end of the file.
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
    // Owns the demuxer context; the indices below refer to its streams, in file order, and mean
    // nothing without it.
    MediaInput input;
    std::array<int, 2> streams{};
};

Result<Opened> open_recording(const std::filesystem::path& path) {
    auto input = open_media_input(path.string());
    if (!input) return fail("open " + path.string() + ": " + input.error().message);
    Opened out{std::move(*input), {}};
    std::size_t found = 0;
    // Stops at the second video stream, so a third one is neither noticed nor an error; fewer than
    // two fail below.
    for (unsigned i = 0; i < out.input->nb_streams && found < 2; ++i)
        if (out.input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) out.streams[found++] = static_cast<int>(i);
    if (found != 2) return fail("not a two-lens recording");
    return out;
}

Status seek_to(AVFormatContext& input, double t) {
    // Times count from the recording's start; the demuxer's from its first timestamp.
    const std::int64_t start = input.start_time != AV_NOPTS_VALUE ? input.start_time : 0;
    // Microseconds, the unit avformat_seek_file expects with stream index -1. With t = 2.5 and a
    // start time of 500,000 the target is 3,000,000; a negative t counts as 0.
    const auto target = static_cast<std::int64_t>(std::fmax(t, 0.0) * 1'000'000.0) + start;
    // The target is also the upper limit, so the seek may land as early as it needs to but not
    // after the wanted time, where the frame shown at that time would already be behind.
    const int rc = avformat_seek_file(&input, -1, INT64_MIN, target, target, 0);
    if (rc < 0) return fail(fmt::format("seek to {:.1f} s: {}", t, ffmpeg_text(rc)));
    return ok();
}

Result<LensImage> to_image(const AVFrame& frame, std::uint32_t size) {
    const int s = static_cast<int>(size);
    // Width and height are scaled independently, so a picture that isn't square is stretched to
    // fit rather than cropped or padded.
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
    // FFmpeg may pad its rows, so linesize can exceed this. Copying row by row drops the padding
    // and gives the packed layout LensImage promises: 2,880 bytes a row at size 960.
    const std::size_t row_bytes = std::size_t(size) * 3;
    img.rgb.reserve(row_bytes * size);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* src = out->data[0] + static_cast<std::ptrdiff_t>(y) * out->linesize[0];
        img.rgb.insert(img.rgb.end(), src, src + row_bytes);
    }
    // Fewer scaled rows than asked for leave the buffer short, and that is reported instead of
    // returning a partial image.
    if (img.rgb.size() != row_bytes * size) return fail("frame size");
    return img;
}
}  // namespace

std::vector<double> sample_times(double duration, std::size_t count) {
    std::vector<double> out;
    for (std::size_t j = 0; j < count; ++j) {
        // For count 6 and duration 100 the times are 10, 26, 42, 58, 74 and 90. Two samples give
        // 10 and 90 by the second form, which also spares a single sample the division by zero.
        const double share = count >= 3 ? 0.8 * double(j) / double(count - 1) : 0.8 * double(j);
        out.push_back(duration * (0.1 + share));
    }
    return out;
}

namespace {

// A decoded frame of each lens with the same timestamp, not yet scaled.
struct FramePair {
    Frame lens0, lens1;
};

Result<LensFramePair> scale_pair(const FramePair& pair, std::uint32_t size) {
    auto a = to_image(*pair.lens0, size);
    if (!a) return tl::unexpected(a.error());
    auto b = to_image(*pair.lens1, size);
    if (!b) return tl::unexpected(b.error());
    return LensFramePair{std::move(*a), std::move(*b)};
}

// The search for the pair shown at one time. Frames up to the time only ever improve the
// candidate, so they are kept as decoded and only the chosen pair is scaled.
class PairSearch {
public:
    PairSearch(const AVFormatContext& input, std::array<int, 2> streams, double seconds) {
        // The caller's time counts from the recording's start, as a player shows it.
        const double start = input.start_time != AV_NOPTS_VALUE ? double(input.start_time) / AV_TIME_BASE : 0.0;
        for (std::size_t i = 0; i < 2; ++i) {
            const AVStream& st = *input.streams[streams[i]];
            // A frame counts as shown at the time when it starts at most a hair after it.
            const double limit = std::fmax(seconds, 0.0) + start + 1e-4;
            // Converted to the stream's own ticks and rounded down: 1 s with a 1/90000 time base
            // and no start offset gives 90009, so a frame at 90000 is in time. Pairing compares
            // raw ticks, so both lens streams have to use the same time base.
            last_at_or_before_[i] = static_cast<std::int64_t>(std::floor(limit / av_q2d(st.time_base)));
        }
    }

    // Takes one decoded frame of lens `li`; true once the answer is known.
    bool take(std::size_t li, Frame frame) {
        const std::int64_t ts = frame->best_effort_timestamp;
        const bool early = ts <= last_at_or_before_[li];
        auto& mine = pending_[li];
        auto& other = pending_[1 - li];
        // A lens with its fill of later frames drops further ones; the search gives up only once
        // the other lens is full too.
        if (!early && later_count(li) >= kMaxBuffered) return later_count(1 - li) >= kMaxBuffered;
        mine.insert_or_assign(ts, std::move(frame));
        // The map is ordered by timestamp, so this evicts the oldest frame, the least useful
        // candidate.
        if (early && mine.size() > kMaxBuffered) mine.erase(mine.begin());
        const auto match = other.find(ts);
        // No partner yet. With both lenses full of unmatched later frames the search ends with
        // whatever was chosen before, possibly nothing.
        if (match == other.end()) return later_count(0) >= kMaxBuffered && later_count(1) >= kMaxBuffered;
        FramePair pair;
        pair.lens0 = std::move(pending_[0].at(ts));
        pair.lens1 = std::move(pending_[1].at(ts));
        // Runs after the moves above, since it destroys the matched entries as well. Older
        // leftovers go too: they could only form an earlier, worse pair.
        for (auto& m : pending_) m.erase(m.begin(), m.upper_bound(ts));
        if (!early) {
            // The first pair after the time: the one before it, when there was one, is shown at the time.
            if (!chosen_) chosen_ = std::move(pair);
            return true;
        }
        // Still at or before the time, so this pair replaces the previous one and the search goes
        // on for a closer one.
        chosen_ = std::move(pair);
        return false;
    }
    // Whether lens `li` can take no more frames after the time.
    bool full(std::size_t li) const { return later_count(li) >= kMaxBuffered; }
    std::optional<FramePair>& chosen() { return chosen_; }

private:
    std::size_t later_count(std::size_t li) const {
        const auto& m = pending_[li];
        return static_cast<std::size_t>(std::distance(m.upper_bound(last_at_or_before_[li]), m.end()));
    }

    std::array<std::int64_t, 2> last_at_or_before_{};
    // Frames waiting for a partner, per lens, keyed by timestamp in stream ticks.
    std::array<std::map<std::int64_t, Frame>, 2> pending_;
    std::optional<FramePair> chosen_;
};

}  // namespace

Result<std::optional<LensFramePair>> decode_pair_near(AVFormatContext& input, int lens0, int lens1, double seconds,
                                                      std::uint32_t size) {
    const int indices[] = {lens0, lens1};
    // Fresh decoders for each call, so no state from before a seek leaks in; position 0 serves
    // lens0 and position 1 lens1.
    auto decoders = open_stream_decoders(indices, input);
    if (!decoders) return tl::unexpected(decoders.error());
    PairSearch search(input, {lens0, lens1}, seconds);
    Packet packet(av_packet_alloc());
    if (!packet) return fail("decoder: " + ffmpeg_text(AVERROR(ENOMEM)));
    const auto answer = [&]() -> Result<std::optional<LensFramePair>> {
        // Finding no pair is a success holding nothing; the callers decide whether that is an
        // error.
        if (!search.chosen()) return std::optional<LensFramePair>{};
        auto pair = scale_pair(*search.chosen(), size);
        if (!pair) return tl::unexpected(pair.error());
        return std::optional<LensFramePair>(std::move(*pair));
    };
    // Sends one packet (null: the end of the file) to lens `li` and takes what it decodes.
    const auto feed = [&](std::size_t li, const AVPacket* p) -> Result<bool> {
        AVCodecContext* dec = (*decoders)[li].get();
        // A packet the decoder refuses is passed over: false means "keep reading", not failure.
        if (avcodec_send_packet(dec, p) < 0) return false;
        for (;;) {
            // Allocated anew in each round because the search takes ownership of the frame.
            Frame frame(av_frame_alloc());
            if (!frame) return fail("decoder: " + ffmpeg_text(AVERROR(ENOMEM)));
            // Needing more input, being fully drained and a decoding error all end the loop alike.
            if (avcodec_receive_frame(dec, frame.get()) < 0) return false;
            if (frame->best_effort_timestamp == AV_NOPTS_VALUE) continue;
            if (search.take(li, std::move(frame))) return true;
        }
    };
    int failed_reads = 0;
    for (;;) {
        const int rc = av_read_frame(&input, packet.get());
        if (rc == AVERROR_EOF) break;
        if (rc < 0) {
            // A file whose reads keep failing must not keep us reading for ever.
            if (++failed_reads >= kMaxConsecutiveReadErrors) return answer();
            continue;
        }
        failed_reads = 0;
        const int stream = packet->stream_index;
        const int lens = stream == lens0 ? 0 : stream == lens1 ? 1 : -1;
        // A full lens stays full, since a match among its later frames would end the search, so
        // its packets need no decoding.
        if (lens < 0 || search.full(static_cast<std::size_t>(lens))) {
            av_packet_unref(packet.get());
            continue;
        }
        auto done = feed(static_cast<std::size_t>(lens), packet.get());
        av_packet_unref(packet.get());
        if (!done) return tl::unexpected(done.error());
        if (*done) return answer();
    }
    // The frames the decoders still hold, the file's last ones among them.
    for (std::size_t li = 0; li < 2; ++li) {
        // The null packet switches the decoder to draining, after which it accepts no more input;
        // that is fine here because the decoders end with this call.
        auto done = feed(li, nullptr);
        if (!done) return tl::unexpected(done.error());
        if (*done) return answer();
    }
    // The file ended with no pair after the time, so the last one at or before it stands, if there
    // was one.
    return answer();
}

Result<LensFramePair> frame_pair_at(const std::filesystem::path& path, double seconds, std::uint32_t size) {
    auto opened = open_recording(path);
    if (!opened) return tl::unexpected(opened.error());
    if (auto st = seek_to(*opened->input, seconds); !st) return tl::unexpected(st.error());
    auto pair = decode_pair_near(*opened->input, opened->streams[0], opened->streams[1], seconds, size);
    if (!pair) return tl::unexpected(pair.error());
    // A single requested picture has no substitute, so a missing pair is an error here, while
    // sample_frame_pairs just leaves it out.
    if (!*pair) return fail(fmt::format("no frame near {:.1f} s", seconds));
    return std::move(**pair);
}

Result<std::vector<LensFramePair>> sample_frame_pairs(const std::filesystem::path& path, std::size_t count, std::uint32_t size) {
    auto opened = open_recording(path);
    if (!opened) return tl::unexpected(opened.error());
    // An unknown duration becomes 0, which puts each sample at the recording's start.
    const double duration = opened->input->duration > 0 ? double(opened->input->duration) / 1'000'000.0 : 0.0;
    std::vector<LensFramePair> pairs;
    for (double t : sample_times(duration, count)) {
        // One open input serves all the times, so each needs its own seek; an error at any of them
        // discards the pairs already gathered.
        if (auto st = seek_to(*opened->input, t); !st) return tl::unexpected(st.error());
        auto pair = decode_pair_near(*opened->input, opened->streams[0], opened->streams[1], t, size);
        if (!pair) return tl::unexpected(pair.error());
        if (*pair) pairs.push_back(std::move(**pair));
    }
    return pairs;
}

}  // namespace corvanta::video::insv_frames
