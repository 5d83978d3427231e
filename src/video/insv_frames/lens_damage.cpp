#include "video/insv_frames/lens_damage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <set>

#include "core/library_errors.h"
#include "video/metadata/decoder_errors.h"
#include "video/metadata/media_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace corvanta::video::insv_frames {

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

// The pictures that follow a keyframe in a check of it: a decoder may take a damaged keyframe
// without a word (HEVC's does) and fail only on what refers to it.
constexpr int kFollowing = 8;
// Packets of every stream read past the keyframe a seek lands on to reach the one asked for.
constexpr int kMaxSkipped = 4096;

// What decoding a run of one lens's packets from a keyframe gave.
struct Decoded {
    std::optional<std::int64_t> key_pts;  // the keyframe's presentation time, when it was read
    std::vector<std::int64_t> sent;       // the pictures sent that are shown from the keyframe on, in decode order
    std::set<std::int64_t> refused;       // packets the decoder refused or reported errors in
    std::map<std::int64_t, bool> shown;   // the pictures it gave, and whether each was whole

    // The first picture, in presentation order, that is damaged: refused, missing, flagged, or
    // decoded after one that is (it may refer to it, as a B-frame shown earlier does).
    [[nodiscard]] std::optional<std::int64_t> first_failure() const {
        const auto failed = [&](std::int64_t pts) {
            const auto it = shown.find(pts);
            return refused.contains(pts) || it == shown.end() || !it->second;
        };
        const auto first = std::find_if(sent.begin(), sent.end(), failed);
        if (first == sent.end()) return std::nullopt;
        return *std::min_element(first, sent.end());
    }
};

// One lens stream, its keyframes (decode times, from the index) and a decoder for it.
class LensReader {
public:
    LensReader(AVFormatContext* ctx, int stream) : ctx_(ctx), stream_(stream) {
        AVStream* st = ctx->streams[stream];
        const int n = avformat_index_get_entries_count(st);
        for (int i = 0; i < n; ++i)
            if (const AVIndexEntry* e = avformat_index_get_entry(st, i); e && (e->flags & AVINDEX_KEYFRAME))
                keys_.push_back(e->timestamp);
        start_ = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        time_base_ = av_q2d(st->time_base);
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec) return;
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_ || avcodec_parameters_to_context(codec_.get(), st->codecpar) < 0) {
            codec_.reset();
            return;
        }
        codec_->thread_count = 1;  // errors land on the picture that holds them
        if (avcodec_open2(codec_.get(), codec, nullptr) < 0) codec_.reset();
    }
    [[nodiscard]] bool usable() const { return codec_ && packet_ && frame_ && !keys_.empty(); }
    [[nodiscard]] const std::vector<std::int64_t>& keys() const { return keys_; }
    [[nodiscard]] double seconds(std::int64_t ts) const { return static_cast<double>(ts - start_) * time_base_; }

    // Decodes from keyframe `k`: `limit` packets, or to the next keyframe (the end for the last).
    Decoded decode_from(std::size_t k, std::optional<int> limit) {
        Decoded out;
        avcodec_flush_buffers(codec_.get());
        const std::int64_t key = keys_[k];
        const bool last = k + 1 >= keys_.size();
        const std::int64_t next = last ? 0 : keys_[k + 1];
        if (av_seek_frame(ctx_, stream_, key, AVSEEK_FLAG_BACKWARD) < 0) return out;
        int sent = 0, skipped = 0;
        while (!limit || sent < *limit) {
            if (av_read_frame(ctx_, packet_.get()) < 0) break;
            const bool ours = packet_->stream_index == stream_;
            const std::int64_t dts = packet_->dts != AV_NOPTS_VALUE ? packet_->dts : packet_->pts;
            // With B-frames a keyframe is shown after it is decoded: sought by its decode time, the
            // seek may land on an earlier keyframe, which is read past.
            if (!ours || (!out.key_pts && dts < key)) {
                av_packet_unref(packet_.get());
                if (++skipped > kMaxSkipped) break;
                continue;
            }
            if (out.key_pts && !last && dts >= next) {
                av_packet_unref(packet_.get());
                break;
            }
            const std::int64_t pts = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : dts;
            if (!out.key_pts) out.key_pts = pts;
            // An open group's leading pictures belong to the group before.
            if (pts >= *out.key_pts) out.sent.push_back(pts);
            send(out, pts);
            av_packet_unref(packet_.get());
            ++sent;
        }
        avcodec_send_packet(codec_.get(), nullptr);
        drain(out);
        return out;
    }

private:
    // A packet the decoder refuses, or reports errors in while taking it, holds a failed picture.
    void send(Decoded& out, std::int64_t pts) {
        const library_errors::Watch errors(codec_.get());
        int rc = avcodec_send_packet(codec_.get(), packet_.get());
        if (rc == AVERROR(EAGAIN)) {
            drain(out);
            rc = avcodec_send_packet(codec_.get(), packet_.get());
        }
        if (rc < 0 || errors.count() > 0) out.refused.insert(pts);
        drain(out);
    }
    void drain(Decoded& out) {
        while (avcodec_receive_frame(codec_.get(), frame_.get()) >= 0) {
            const std::int64_t pts = frame_->pts != AV_NOPTS_VALUE ? frame_->pts : frame_->best_effort_timestamp;
            const bool whole = !frame_->decode_error_flags && !(frame_->flags & AV_FRAME_FLAG_CORRUPT);
            out.shown.emplace(pts, whole);
            av_frame_unref(frame_.get());
        }
    }

    AVFormatContext* ctx_;
    int stream_;
    std::vector<std::int64_t> keys_;
    std::int64_t start_ = 0;
    double time_base_ = 0;
    std::unique_ptr<AVCodecContext, CodecFree> codec_;
    std::unique_ptr<AVPacket, PacketFree> packet_{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameFree> frame_{av_frame_alloc()};
};

// The keyframes of one lens, each checked at most once: whole when it and the pictures after it
// decode. Keyframes are sampled across the recording, so a long file costs a few dozen checks.
class KeyframeSearch {
public:
    explicit KeyframeSearch(LensReader& reader) : reader_(reader) {
        const std::size_t n = reader.keys().size();
        constexpr std::size_t kSamples = 16;
        const std::size_t step = std::max<std::size_t>(1, n / kSamples);
        for (std::size_t i = 0; i < n; i += step) samples_.push_back(i);
        if (samples_.back() != n - 1) samples_.push_back(n - 1);
    }

    bool whole(std::size_t k) {
        if (const auto it = checked_.find(k); it != checked_.end()) return it->second;
        const Decoded d = reader_.decode_from(k, 1 + kFollowing);
        if (d.key_pts) key_pts_[k] = *d.key_pts;
        return checked_[k] = d.key_pts && !d.first_failure();
    }

    // The first bad keyframe: the first bad sample, narrowed down from the last good one before it.
    std::optional<std::size_t> first_bad() {
        std::size_t good = 0;  // every sample before it was whole
        for (const std::size_t i : samples_) {
            if (whole(i)) {
                good = i + 1;
                continue;
            }
            return narrow_to_bad(good, i);
        }
        return std::nullopt;
    }

    // The first bad keyframe of the run of bad ones that holds `k` (a bad keyframe).
    std::size_t first_bad_of_run(std::size_t k) {
        std::size_t lo = 0;
        for (const std::size_t i : samples_)
            if (i < k && whole(i)) lo = i + 1;
        return narrow_to_bad(lo, k);
    }

    // The first whole keyframe after the bad keyframe `bad`; none when every one after it is bad.
    std::optional<std::size_t> first_whole_after(std::size_t bad) {
        for (const std::size_t i : samples_) {
            if (i <= bad || !whole(i)) continue;
            std::size_t lo = bad + 1, hi = i;  // keyframe hi is whole
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if (whole(mid))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            return lo;
        }
        // Between the last sample and the end no keyframe was looked at: the ones after it are.
        for (std::size_t i = bad + 1; i < reader_.keys().size(); ++i)
            if (whole(i)) return i;
        return std::nullopt;
    }

    [[nodiscard]] std::int64_t key_pts(std::size_t k) const {
        const auto it = key_pts_.find(k);
        return it != key_pts_.end() ? it->second : reader_.keys()[k];
    }

private:
    // Keyframes before `lo` are whole and keyframe `hi` is bad: the first bad one in [lo, hi].
    std::size_t narrow_to_bad(std::size_t lo, std::size_t hi) {
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (whole(mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    LensReader& reader_;
    std::vector<std::size_t> samples_;
    std::map<std::size_t, bool> checked_;
    std::map<std::size_t, std::int64_t> key_pts_;
};

// Damage that starts at the bad keyframe `bad` or in the group before it.
LensDamage damage_at_bad_keyframe(int lens, LensReader& reader, KeyframeSearch& search, std::size_t bad) {
    std::optional<std::int64_t> from;
    if (bad > 0) from = reader.decode_from(bad - 1, std::nullopt).first_failure();
    if (!from) from = reader.decode_from(bad, std::nullopt).first_failure();
    LensDamage out;
    out.lens = lens;
    out.from = reader.seconds(from.value_or(search.key_pts(bad)));
    if (const auto whole = search.first_whole_after(bad)) out.until = reader.seconds(search.key_pts(*whole));
    return out;
}

std::optional<LensDamage> damage_of(int lens, LensReader& reader, std::optional<double> near) {
    KeyframeSearch search(reader);
    const auto& keys = reader.keys();
    if (!near) {
        if (const auto bad = search.first_bad()) return damage_at_bad_keyframe(lens, reader, search, *bad);
        const auto from = reader.decode_from(keys.size() - 1, std::nullopt).first_failure();
        if (!from) return std::nullopt;
        return LensDamage{lens, reader.seconds(*from), std::nullopt};
    }
    // The group that holds the time: its keyframe is the last one decoded at or before it.
    std::size_t k = 0;
    while (k + 1 < keys.size() && reader.seconds(keys[k + 1]) <= *near) ++k;
    if (!search.whole(k)) return damage_at_bad_keyframe(lens, reader, search, search.first_bad_of_run(k));
    const auto from = reader.decode_from(k, std::nullopt).first_failure();
    if (!from) return std::nullopt;
    LensDamage out{lens, reader.seconds(*from), std::nullopt};
    if (k + 1 < keys.size()) {
        // The group after it may start damaged too.
        const auto whole = search.whole(k + 1) ? std::optional(k + 1) : search.first_whole_after(k + 1);
        if (whole) out.until = reader.seconds(search.key_pts(*whole));
    }
    return out;
}

std::vector<LensDamage> damage_of_lenses(const std::filesystem::path& path, std::optional<double> near) {
    take_back_ffmpeg_log();
    auto input = open_media_input(path.string());
    if (!input) return {};
    AVFormatContext* ctx = input->get();
    std::vector<int> lenses;
    for (unsigned i = 0; i < ctx->nb_streams && lenses.size() < 3; ++i) {
        const AVStream* st = ctx->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            lenses.push_back(static_cast<int>(i));
    }
    if (lenses.size() != 2) return {};
    std::vector<LensDamage> out;
    for (int lens = 0; lens < 2; ++lens) {
        LensReader reader(ctx, lenses[static_cast<std::size_t>(lens)]);
        if (!reader.usable()) continue;
        if (auto damage = damage_of(lens, reader, near)) out.push_back(*damage);
    }
    return out;
}

}  // namespace

std::vector<LensDamage> lens_damage(const std::filesystem::path& path) { return damage_of_lenses(path, std::nullopt); }

std::vector<LensDamage> lens_damage_near(const std::filesystem::path& path, double seconds) {
    return damage_of_lenses(path, seconds);
}

std::string lens_clock_text(double seconds) {
    const auto hundredths = static_cast<long long>(std::llround(std::max(0.0, seconds) * 100.0));
    const long long s = hundredths / 100, cs = hundredths % 100;
    if (s < 3600) return fmt::format("{}:{:02}.{:02}", s / 60, s % 60, cs);
    return fmt::format("{}:{:02}:{:02}.{:02}", s / 3600, (s / 60) % 60, s % 60, cs);
}

std::string lens_damage_words(const std::vector<LensDamage>& damage) {
    constexpr const char* kNames[] = {"front", "rear"};
    std::string out;
    for (const LensDamage& d : damage) {
        out += out.empty() ? "the " : " and the ";
        out += fmt::format("{} lens cannot be decoded from {}", kNames[d.lens == 0 ? 0 : 1], lens_clock_text(d.from));
        if (d.until) out += " to " + lens_clock_text(*d.until);
    }
    return out;
}

bool lens_damaged_at(const std::vector<LensDamage>& damage, int lens, double seconds) {
    // A picture's time as a player reports it may fall a hair before the time it was coded with.
    constexpr double kSlack = 1e-3;
    return std::any_of(damage.begin(), damage.end(), [&](const LensDamage& d) {
        return d.lens == lens && seconds + kSlack >= d.from && (!d.until || seconds + kSlack < *d.until);
    });
}

}  // namespace corvanta::video::insv_frames
