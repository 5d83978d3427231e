#include "video/mpv/lens_levels.h"

#include <cmath>
#include <fmt/format.h>
#include <memory>
#include <vector>

#include "core/log.h"
#include "video/metadata/media_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace corvanta::video::mpv {

bool lenses_full_range(const std::filesystem::path& path) {
    auto input = open_media_input(path.string());
    if (!input) {
        log::warn("corvanta::video::mpv::lens_levels", "lens range unknown, taken as video range: {}", input.error().message);
        return false;
    }
    for (unsigned i = 0; i < (*input)->nb_streams; ++i) {
        const AVStream* st = (*input)->streams[i];
        if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
        return st->codecpar->color_range == AVCOL_RANGE_JPEG || st->codecpar->format == AV_PIX_FMT_YUVJ420P;
    }
    return false;
}

std::optional<std::string> lens_streams_problem(const std::filesystem::path& path) {
    auto input = open_media_input(path.string());
    if (!input) return std::nullopt;
    unsigned lenses = 0;
    for (unsigned i = 0; i < (*input)->nb_streams; ++i) {
        const AVStream* st = (*input)->streams[i];
        lenses += st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC);
    }
    if (lenses == 2) return std::nullopt;
    if (lenses == 0) return "the recording holds no lens stream; a 360 recording needs two";
    if (lenses == 1) return "the recording holds one lens stream; a 360 recording needs two";
    return fmt::format("the recording holds {} video streams; a 360 recording has two lens streams", lenses);
}

namespace {

struct CodecFree {
    void operator()(AVCodecContext* c) const noexcept { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const noexcept { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const noexcept { av_frame_free(&f); }
};

// One lens stream and a decoder for it; each probe seeks to a keyframe and decodes it alone.
class LensProbe {
public:
    LensProbe(AVFormatContext* ctx, int stream) : ctx_(ctx), stream_(stream) {
        const AVCodecParameters* par = ctx->streams[stream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) return;
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_ || avcodec_parameters_to_context(codec_.get(), par) < 0) {
            codec_.reset();
            return;
        }
        codec_->thread_count = 1;
        if (avcodec_open2(codec_.get(), codec, nullptr) < 0) codec_.reset();
    }
    [[nodiscard]] bool usable() const { return codec_ && packet_ && frame_; }

    struct Outcome {
        bool pictured = false;
        std::optional<std::int64_t> shown_at;  // the keyframe's presentation time, when it was reached
    };

    // Whether the keyframe the index lists at decode time `dts` (the stream's time base) decodes to
    // a picture. A seek takes a presentation time, and with B-frames a keyframe is shown after it
    // is decoded: sought by its decode time, the seek lands on an earlier keyframe, which is read
    // past up to the one asked for.
    Outcome decodes_at(std::int64_t dts) {
        avcodec_flush_buffers(codec_.get());
        if (av_seek_frame(ctx_, stream_, dts, AVSEEK_FLAG_BACKWARD) < 0) return {};
        for (int reads = 0; reads < kMaxReads; ++reads) {
            if (av_read_frame(ctx_, packet_.get()) < 0) return {};
            const bool ours = packet_->stream_index == stream_;
            const bool before = ours && packet_->dts != AV_NOPTS_VALUE && packet_->dts < dts;
            if (!ours || before) {
                av_packet_unref(packet_.get());
                continue;
            }
            Outcome out;
            out.shown_at = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
            const bool sent = avcodec_send_packet(codec_.get(), packet_.get()) >= 0;
            av_packet_unref(packet_.get());
            if (!sent) return out;
            // The keyframe alone: drained at once, as a picture or nothing.
            avcodec_send_packet(codec_.get(), nullptr);
            out.pictured = avcodec_receive_frame(codec_.get(), frame_.get()) >= 0 && !(frame_->decode_error_flags) &&
                           !(frame_->flags & AV_FRAME_FLAG_CORRUPT);
            av_frame_unref(frame_.get());
            return out;
        }
        return {};
    }

private:
    // Packets of every stream between the keyframe a seek lands on and the one asked for.
    static constexpr int kMaxReads = 4096;
    AVFormatContext* ctx_;
    int stream_;
    std::unique_ptr<AVCodecContext, CodecFree> codec_;
    std::unique_ptr<AVPacket, PacketFree> packet_{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameFree> frame_{av_frame_alloc()};
};

std::vector<std::int64_t> keyframe_times(const AVStream* st) {
    std::vector<std::int64_t> out;
    const int n = avformat_index_get_entries_count(st);
    for (int i = 0; i < n; ++i)
        if (const AVIndexEntry* e = avformat_index_get_entry(const_cast<AVStream*>(st), i); e && (e->flags & AVINDEX_KEYFRAME))
            out.push_back(e->timestamp);
    return out;
}

struct BadKeyframe {
    std::size_t index = 0;
    std::optional<std::int64_t> shown_at;  // its presentation time, when it was read
};

// The first keyframe that does not decode, or none.
std::optional<BadKeyframe> first_bad_keyframe(LensProbe& probe, const std::vector<std::int64_t>& keys) {
    constexpr std::size_t kSamples = 16;
    const std::size_t step = std::max<std::size_t>(1, keys.size() / kSamples);
    std::vector<std::size_t> samples;
    for (std::size_t i = 0; i < keys.size(); i += step) samples.push_back(i);
    if (samples.back() != keys.size() - 1) samples.push_back(keys.size() - 1);
    std::size_t lo = 0;  // every keyframe before lo decoded
    for (const std::size_t i : samples) {
        auto probed = probe.decodes_at(keys[i]);
        if (probed.pictured) {
            lo = i + 1;
            continue;
        }
        // Narrowed down between the last good sample and this one.
        std::size_t hi = i;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            auto at_mid = probe.decodes_at(keys[mid]);
            if (at_mid.pictured) {
                lo = mid + 1;
            } else {
                hi = mid;
                probed = at_mid;
            }
        }
        return BadKeyframe{lo, probed.shown_at};
    }
    return std::nullopt;
}

// The short clock text of the shared formats, which this layer may not include.
std::string clock_text(double seconds) {
    const auto s = static_cast<long long>(std::floor(std::max(0.0, seconds)));
    if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
    return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

}  // namespace

std::optional<std::string> lens_decode_problem(const std::filesystem::path& path) {
    auto input = open_media_input(path.string());
    if (!input) return std::nullopt;
    AVFormatContext* ctx = input->get();
    std::vector<int> lenses;
    for (unsigned i = 0; i < ctx->nb_streams && lenses.size() < 2; ++i) {
        const AVStream* st = ctx->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            lenses.push_back(static_cast<int>(i));
    }
    if (lenses.size() != 2) return std::nullopt;
    constexpr const char* kNames[] = {"front", "rear"};
    for (std::size_t lens = 0; lens < 2; ++lens) {
        const AVStream* st = ctx->streams[lenses[lens]];
        const auto keys = keyframe_times(st);
        LensProbe probe(ctx, lenses[lens]);
        if (keys.empty() || !probe.usable()) continue;
        const auto bad = first_bad_keyframe(probe, keys);
        if (!bad) continue;
        const std::int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        const double at = static_cast<double>(bad->shown_at.value_or(keys[bad->index]) - start) * av_q2d(st->time_base);
        return fmt::format("the {} lens cannot be decoded from {}", kNames[lens], clock_text(at));
    }
    return std::nullopt;
}

}  // namespace corvanta::video::mpv
