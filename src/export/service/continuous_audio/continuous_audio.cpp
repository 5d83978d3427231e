/*
 * Builds one unbroken stereo AAC track out of the sound of a list of clips. A ClipAudioSource
 * demuxes, decodes and filters one clip, then places the samples by their timestamps, filling
 * holes and a short tail with silence so that the clip yields the sample count its caller asks
 * for. ContinuousAudioEncoder gathers these samples into whole AAC frames across clip borders,
 * stamps them from a running counter and sends the packets through the context's pipe. The encoder
 * is opened first; each clip is then opened, advanced to rising targets and finished, and the
 * encoder is finished last.
 */
#include "export/service/continuous_audio/continuous_audio.h"

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>
#include <tuple>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <fmt/format.h>

#include "core/log.h"
#include "core/numeric.h"
#include "export/ffmpeg/input.h"
#include "export/service/export_thread/job.h"

namespace corvanta::export_::service::continuous_audio {

namespace {

constexpr std::string_view kTarget = "corvanta::export::service::continuous_audio";
constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();

std::string err(int code) { return av::error_text(code); }

// An addition can overflow only when both operands have the same sign, so the sign of `b` alone
// tells which end of the range to return.
std::int64_t sat_add(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kI64Max : std::numeric_limits<std::int64_t>::min();
    return r;
}

// NaN has no integer value and becomes 0. Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int64_t round_i64(double v) {
    if (std::isnan(v)) return 0;
    return saturating_cast<std::int64_t>(std::round(v));
}

// A false result from the pause wait counts as a cancel. The decode and padding loops call this on
// each turn, so a long step can be stopped midway.
bool cancelled(const std::atomic<bool>& cancel, const std::atomic<bool>& pause) {
    return !service::export_thread::job::wait_while_paused(cancel, pause);
}

std::string order_name(AVChannelOrder order) {
    switch (order) {
        case AV_CHANNEL_ORDER_UNSPEC: return "AV_CHANNEL_ORDER_UNSPEC";
        case AV_CHANNEL_ORDER_NATIVE: return "AV_CHANNEL_ORDER_NATIVE";
        case AV_CHANNEL_ORDER_CUSTOM: return "AV_CHANNEL_ORDER_CUSTOM";
        case AV_CHANNEL_ORDER_AMBISONIC: return "AV_CHANNEL_ORDER_AMBISONIC";
    }
    return fmt::format("{}", static_cast<int>(order));
}

std::string open_failure(std::size_t i, const std::filesystem::path& path, const std::string& error) {
    return fmt::format("Failed to open source clip {} for continuous audio \"{}\": {}", i, path.string(), error);
}

// Steps 3 to 5 of opening a source's audio decoder.
ExportOutcome<av::CodecContextPtr> open_audio_decoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr)
        return encoding_fail("No decoder for source audio codec " + av::codec_id_name(stream->codecpar->codec_id));
    av::CodecContextPtr dec(avcodec_alloc_context3(codec));
    if (!dec) return encoding_fail("Failed to set source audio decoder params: " + err(AVERROR(ENOMEM)));
    // The stream's parameters have to be in the context before avcodec_open2, because decoders
    // read the extradata, sample rate and layout while opening.
    if (int r = avcodec_parameters_to_context(dec.get(), stream->codecpar); r < 0)
        return encoding_fail("Failed to set source audio decoder params: " + err(r));
    if (dec->codec_type != AVMEDIA_TYPE_AUDIO)
        return encoding_fail("Failed to open source audio decoder: " + err(AVERROR(EINVAL)));
    if (int r = avcodec_open2(dec.get(), codec, nullptr); r < 0)
        return encoding_fail("Failed to open source audio decoder: " + err(r));
    return dec;
}

const AVCodec* find_aac() { return avcodec_find_encoder_by_name("aac"); }

}  // namespace

// Without a precision, to_chars writes the shortest digits that read back as the same float, so
// 0.1F gives "0.1". It uses a point whatever the locale is, which the filter description needs,
// since a comma there separates filters. Fixed notation of a finite float fits in the 64
// characters.
std::string volume_text(float volume) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, volume, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

// Samples that `frames` pictures last, rounded to the nearest by adding half the divisor first.
// One frame at 30000/1001 fps and 48000 Hz is 48048000 / 30000 = 1601.6; with 15000 added the
// division gives 1602. Working from the total frame count keeps rounding errors from adding up
// over the frames.
std::int64_t track_sample_total(std::int64_t frames, std::uint32_t sample_rate, std::int64_t fps_num, std::int64_t fps_den) {
    // Nothing to count, or a rate that cannot be divided by: the answer is 0 samples, not an
    // error.
    if (frames <= 0 || fps_num <= 0 || fps_den <= 0 || sample_rate == 0) return 0;
    // The product is formed in 128 bits because frames times rate times denominator can pass 64
    // bits even where the quotient fits.
    const unsigned __int128 product =
        static_cast<unsigned __int128>(frames) * sample_rate * static_cast<unsigned __int128>(fps_den) +
        static_cast<unsigned __int128>(fps_num) / 2;
    const unsigned __int128 total = product / static_cast<unsigned __int128>(fps_num);
    return total > static_cast<unsigned __int128>(kI64Max) ? kI64Max : static_cast<std::int64_t>(total);
}

ExportOutcome<int> select_aac_sample_rate(int requested) {
    if (requested <= 0) return encoding_fail(fmt::format("Invalid continuous audio sample rate: {}", requested));
    const AVCodec* aac = find_aac();
    if (aac == nullptr) return encoding_fail("AAC encoder not available");
    if (aac->type != AVMEDIA_TYPE_AUDIO) return encoding_fail("Failed to inspect AAC encoder: " + err(AVERROR_INVALIDDATA));
    // An encoder without a rate list states no restriction, so the request is taken as it is.
    if (aac->supported_samplerates == nullptr) return requested;
    // Nearest first; at equal distance the rate not above the request, then the smaller one.
    auto key = [requested](int r) { return std::tuple{std::llabs(std::int64_t{r} - requested), r > requested, r}; };
    // The tuples compare left to right. For a request of 46050, both 44100 and 48000 are 1950
    // away; 44100 is not above the request, so its second field is false and it wins. The list
    // ends with a 0 entry.
    std::optional<int> best;
    for (const int* r = aac->supported_samplerates; *r != 0; ++r) {
        if (*r > 0 && (!best || key(*r) < key(*best))) best = *r;
    }
    if (!best) return encoding_fail("AAC encoder reports no supported sample rates");
    return *best;
}

// Gives the rate for the whole track, or an empty optional when there is no track to build. Each
// clip's decoder is opened here as well, so a source that cannot be decoded fails before the
// encoding begins.
ExportOutcome<std::optional<int>> probe_source_audio(const std::vector<ExportClip>& clips, const AVFormatContext* first_input) {
    std::optional<int> first_rate;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // Owns an input opened in this turn and closes it at the end of the turn; the caller's
        // first input is only borrowed.
        av::InputPtr opened;
        const AVFormatContext* input = i == 0 ? first_input : nullptr;
        if (input == nullptr) {
            auto in = av::open_input_file(clips[i].source_path);
            if (!in) return encoding_fail(open_failure(i, clips[i].source_path, in.error().message));
            opened = std::move(*in);
            input = opened.get();
        }
        // The FFmpeg call takes a non-const context, hence the cast.
        const int idx = av_find_best_stream(const_cast<AVFormatContext*>(input), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (idx < 0) {
            log::event(log::Level::Warn, kTarget, "source clip has no audio stream during continuous-audio probe",
                       {{"clip_index", std::to_string(i)}, {"clip", clips[i].source_path.string()}});
            // One silent clip settles it for the whole list: the later clips are not looked at and
            // no rate is given.
            return std::optional<int>{};
        }
        auto dec = open_audio_decoder(input->streams[idx]);
        if (!dec) return tl::unexpected(dec.error());
        if ((*dec)->sample_rate == 0) return encoding_fail(fmt::format("Source clip {} has an invalid audio sample rate", i));
        // The first clip sets the rate of the track. Clips with another rate are resampled to it
        // by their filter chain.
        if (!first_rate) first_rate = (*dec)->sample_rate;
    }
    // Reached with an empty clip list.
    if (!first_rate) return std::optional<int>{};
    auto chosen = select_aac_sample_rate(*first_rate);
    if (!chosen) return tl::unexpected(chosen.error());
    return std::optional<int>{*chosen};
}

// ---------------------------------------------------------------------------------------------
// The encoder

ExportOutcome<ContinuousAudioEncoder> ContinuousAudioEncoder::open(AVFormatContext* output, int sample_rate, float volume) {
    // Opens the encoder and adds its stream to `output`, so this belongs before the output's
    // header is written.
    if (sample_rate < 1) return encoding_fail(fmt::format("Invalid continuous audio sample rate: {}", sample_rate));
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(volume >= 0.0F && volume <= 1.0F)) return encoding_fail(fmt::format("Invalid continuous audio volume: {}", volume));
    auto chosen = select_aac_sample_rate(sample_rate);
    if (!chosen) return tl::unexpected(chosen.error());
    // The rate is not quietly replaced, because callers count their targets in samples of the rate
    // they passed. They are expected to pass one that select_aac_sample_rate has returned.
    if (*chosen != sample_rate) return encoding_fail(fmt::format("Unsupported AAC sample rate {}; use {}", sample_rate, *chosen));
    const AVCodec* aac = find_aac();
    if (aac == nullptr) return encoding_fail("AAC encoder not available");
    ContinuousAudioEncoder enc;
    enc.encoder_.reset(avcodec_alloc_context3(aac));
    if (!enc.encoder_) return encoding_fail("Failed to get AAC encoder: " + err(AVERROR_INVALIDDATA));
    AVCodecContext* c = enc.encoder_.get();
    if (c->codec_type == AVMEDIA_TYPE_VIDEO || c->codec_type == AVMEDIA_TYPE_DATA || c->codec_type == AVMEDIA_TYPE_SUBTITLE ||
        c->codec_type == AVMEDIA_TYPE_ATTACHMENT)
        return encoding_fail("Failed to get AAC encoder: " + err(AVERROR_INVALIDDATA));
    if (c->codec_type == AVMEDIA_TYPE_UNKNOWN) c->codec_type = AVMEDIA_TYPE_AUDIO;
    c->sample_rate = sample_rate;
    // One tick is one sample, so a frame's pts is simply the number of samples queued before it.
    c->time_base = AVRational{1, sample_rate};
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->bit_rate = 192000;
    // Whatever layout the context holds is released before the stereo one is written over it.
    av_channel_layout_uninit(&c->ch_layout);
    av_channel_layout_from_mask(&c->ch_layout, AV_CH_LAYOUT_STEREO);
    // Must be set before the encoder is opened: with this flag it puts its configuration in the
    // extradata, which is copied to the stream's parameters below, instead of in the packets.
    if ((output->oformat->flags & AVFMT_GLOBALHEADER) != 0) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int r = avcodec_open2(c, aac, nullptr); r < 0) return encoding_fail("Failed to open AAC encoder: " + err(r));
    // The stream is added after the encoder has opened, so a failed open leaves the output without
    // a stray stream.
    AVStream* st = avformat_new_stream(output, aac);
    if (st == nullptr) return encoding_fail("Failed to add audio stream: " + err(AVERROR_UNKNOWN));
    enc.stream_index_ = static_cast<int>(output->nb_streams) - 1;
    if (int r = avcodec_parameters_from_context(st->codecpar, c); r < 0)
        return encoding_fail("Failed to add audio stream: " + err(r));
    st->time_base = c->time_base;
    // Packets leave in the encoder's time base, kept here because a muxer may change the stream's
    // own when it writes the header.
    enc.time_base_ = {c->time_base.num, c->time_base.den};
    enc.sample_rate_ = static_cast<std::uint32_t>(sample_rate);
    enc.volume_ = volume;
    // The encoder puts this many padding samples ahead of the sound. push() leaves out as many
    // from the front of the track, so the padding takes their place and does not delay what
    // follows.
    enc.lead_ = static_cast<std::size_t>(std::max(c->initial_padding, 0));
    // An encoder that accepts any frame size reports 0, which would leave the queue without room
    // for a single sample.
    enc.pcm_.frame_size = static_cast<std::size_t>(std::max(c->frame_size, 1));
    enc.pcm_.left.reserve(enc.pcm_.frame_size);
    enc.pcm_.right.reserve(enc.pcm_.frame_size);
    enc.frame_.reset(av_frame_alloc());
    return enc;
}

namespace {

// Sends one encoded packet as an AudioPacket message; cancelled when the flag is set.
ExportResult send_audio_packet(AVPacket* pkt, av::Rational tb, const AudioPacketContext& ctx, bool finishing) {
    if (ctx.cancel != nullptr && ctx.cancel->load()) return export_fail(ExportError::cancelled());
    const AVRational src{tb.num, tb.den};
    const AVRational us{1, 1000000};
    // The messages need numbers, so a missing pts becomes 0 and a missing dts follows the pts. The
    // trace below records a timestamp only where the packet really had one.
    const std::int64_t pts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : 0;
    const std::int64_t dts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pts;
    PipelineMessage::AudioPacket m;
    m.trace.clip = ctx.clip_index;
    if (pkt->pts != AV_NOPTS_VALUE) m.trace.src_pts = pkt->pts;
    if (pkt->dts != AV_NOPTS_VALUE) m.trace.src_dts = pkt->dts;
    m.trace.src_tb = tb;
    m.trace.src_t = pkt->pts != AV_NOPTS_VALUE ? static_cast<double>(pkt->pts) * tb.num / tb.den : 0.0;
    m.trace.trim_start = ctx.trim_start;
    m.trace.trim_end = finishing ? ctx.trim_start + ctx.trim_end : ctx.trim_end;
    m.trace.cumulative = ctx.cumulative;
    // From samples to microseconds, rounded to the nearest: at 48000 Hz, pts 1024 becomes 21333.
    m.pts_us = av_rescale_q(pts, src, us);
    m.dts_us = av_rescale_q(dts, src, us);
    m.dur_us = av_rescale_q(pkt->duration, src, us);
    m.trace.out_t = static_cast<double>(m.pts_us) / 1e6;
    m.trace.path = AudioPacketPath::ContinuousAac;
    m.packet.reset(av_packet_alloc());
    // This empties `pkt`, so its timestamps and duration have to be read above. The data moves
    // into the message without a copy.
    av_packet_move_ref(m.packet.get(), pkt);
    m.time_base = tb;
    m.stream_index = ctx.output_stream_index;
    if (ctx.frames == nullptr || !ctx.frames->send(std::move(m))) {
        // A cancel can close the pipe while this send is under way. The flag is read again so that
        // such a stop is reported as a cancel and not as a broken pipeline.
        if (ctx.cancel != nullptr && ctx.cancel->load()) return export_fail(ExportError::cancelled());
        return encoding_fail("export pipeline closed while sending continuous audio");
    }
    return {};
}

}  // namespace

ExportOutcome<ContinuousAudioEncoder::Drained> ContinuousAudioEncoder::drain_packets(const AudioPacketContext& ctx,
                                                                                     bool finishing) {
    // The count of sent packets tells the callers whether draining made progress; without it,
    // their retry loops could spin forever.
    Drained d;
    av::PacketPtr pkt(av_packet_alloc());
    while (true) {
        const int r = avcodec_receive_packet(encoder_.get(), pkt.get());
        // Not a failure: the encoder has given what it can and needs more input before the next
        // packet.
        if (r == AVERROR(EAGAIN)) return d;
        if (r == AVERROR_EOF) {
            d.eof = true;
            return d;
        }
        if (r < 0) return encoding_fail("Audio encode receive error: " + err(r));
        auto sent = send_audio_packet(pkt.get(), time_base_, ctx, finishing);
        // Released before the result is looked at, so that a failed send does not leave the packet
        // holding its data.
        av_packet_unref(pkt.get());
        if (!sent) return tl::unexpected(sent.error());
        ++d.sent;
    }
}

// Copies `count` samples of each channel into the reused frame and hands it to the encoder,
// passing on the packets that become ready. It returns once the encoder has taken the frame or
// failed.
ExportResult ContinuousAudioEncoder::encode_frame(const float* left, const float* right, std::size_t count, std::int64_t pts,
                                                  const AudioPacketContext& ctx) {
    AVFrame* f = frame_.get();
    // Unreferencing resets the fields as well as the data, which is why format, size, layout and
    // rate are set again for each frame. av_frame_get_buffer reads them to size the two planes.
    av_frame_unref(f);
    f->format = AV_SAMPLE_FMT_FLTP;
    f->nb_samples = static_cast<int>(count);
    av_channel_layout_from_mask(&f->ch_layout, AV_CH_LAYOUT_STEREO);
    f->sample_rate = static_cast<int>(sample_rate_);
    f->pts = pts;
    if (int r = av_frame_get_buffer(f, 0); r < 0) return encoding_fail("Audio encode send error: " + err(r));
    std::copy(left, left + count, reinterpret_cast<float*>(f->data[0]));
    std::copy(right, right + count, reinterpret_cast<float*>(f->data[1]));
    while (true) {
        const int r = avcodec_send_frame(encoder_.get(), f);
        if (r >= 0) {
            av_frame_unref(f);
            auto d = drain_packets(ctx, false);
            if (!d) return tl::unexpected(d.error());
            return {};
        }
        // The encoder's output is full. Taking packets out makes room, and then the same frame is
        // offered again.
        if (r == AVERROR(EAGAIN)) {
            auto d = drain_packets(ctx, false);
            if (!d) return tl::unexpected(d.error());
            // Nothing came out, so another attempt would meet the same refusal.
            if (d->sent == 0) return encoding_fail("AAC encoder rejected PCM after its output was drained");
            continue;
        }
        if (r == AVERROR_EOF) return encoding_fail("AAC encoder reached EOF before accepting PCM");
        return encoding_fail("Audio encode send error: " + err(r));
    }
}

// Encodes the first `count` queued samples, of which both channels must hold at least that many.
// The counter moves on by `count`, so the next frame starts where this one ends: 0, 1024, 2048
// with frames of 1024 samples.
ExportResult ContinuousAudioEncoder::encode_queued(std::size_t count, const AudioPacketContext& ctx) {
    const std::int64_t pts = pcm_.next_pts;
    pcm_.next_pts = sat_add(pcm_.next_pts, static_cast<std::int64_t>(count));
    auto r = encode_frame(pcm_.left.data(), pcm_.right.data(), count, pts, ctx);
    // Taken out of the queue even when encoding failed; the error then ends the track.
    pcm_.left.erase(pcm_.left.begin(), pcm_.left.begin() + static_cast<std::ptrdiff_t>(count));
    pcm_.right.erase(pcm_.right.begin(), pcm_.right.begin() + static_cast<std::ptrdiff_t>(count));
    return r;
}

// Shared by sound and silence: `fill(from, n)` appends n samples to both queues, beginning at
// position `from` of the caller's data. The result counts the samples left out for the encoder's
// padding too, so callers can add it to their own position.
template <typename Fill>
ExportOutcome<std::size_t> ContinuousAudioEncoder::push(std::size_t count, const AudioPacketContext& ctx, Fill fill,
                                                        const char* stuck) {
    // With a lead of 1024, frames of 1024 and an empty queue, a push of 1500 skips 1024 samples,
    // queues 476 and returns 1500. A following push of 600 adds 548, which completes and encodes a
    // frame, and then leaves 52 waiting.
    std::size_t appended = std::min(lead_, count);
    lead_ -= appended;
    while (appended < count) {
        const std::size_t room = pcm_.frame_size > pcm_.left.size() ? pcm_.frame_size - pcm_.left.size() : 0;
        const std::size_t n = std::min(room, count - appended);
        // Samples are still to be added here, so n is 0 only when the queue has no room.
        if (n == 0) return encoding_fail(stuck);
        fill(appended, n);
        appended += n;
        // Samples leave in whole frames. A remainder waits for the next push, which may belong to
        // the next clip, and so clip borders need no short frame.
        if (pcm_.left.size() >= pcm_.frame_size && pcm_.right.size() >= pcm_.frame_size) {
            if (auto r = encode_queued(pcm_.frame_size, ctx); !r) return tl::unexpected(r.error());
        }
    }
    return appended;
}

ExportOutcome<std::size_t> ContinuousAudioEncoder::push_pcm(const float* left, const float* right, std::size_t count,
                                                            const AudioPacketContext& ctx) {
    return push(
        count, ctx,
        [&](std::size_t from, std::size_t n) {
            // `from` already includes the skipped lead, so the samples left out are the first ones
            // of the caller's buffers.
            pcm_.left.insert(pcm_.left.end(), left + from, left + from + n);
            pcm_.right.insert(pcm_.right.end(), right + from, right + from + n);
        },
        "continuous audio PCM buffer made no progress");
}

ExportOutcome<std::size_t> ContinuousAudioEncoder::push_silence(std::size_t count, const AudioPacketContext& ctx) {
    return push(
        count, ctx,
        [&](std::size_t, std::size_t n) {
            // Silence goes through the same counting as sound, so a silent opening can use up the
            // lead as well.
            pcm_.left.insert(pcm_.left.end(), n, 0.0F);
            pcm_.right.insert(pcm_.right.end(), n, 0.0F);
        },
        "continuous audio silence buffer made no progress");
}

// Encodes the remainder, then flushes. The encoder is taken by value because it accepts no more
// sound afterwards.
ExportResult ContinuousAudioEncoder::finish(ContinuousAudioEncoder encoder, const AudioPacketContext& ctx) {
    ContinuousAudioEncoder e = std::move(encoder);  // released on every way out
    if (!e.pcm_.left.empty()) {
        // This may be shorter than a frame, which the AAC encoder takes only as its last one, so
        // it has to wait until no more samples can come.
        if (auto r = e.encode_queued(e.pcm_.left.size(), ctx); !r) return r;
    }
    bool eof_accepted = false;
    while (true) {
        if (!eof_accepted) {
            // A null frame announces the end of the sound; the encoder then gives up the packets
            // it was holding back. It is sent until accepted once, and afterwards the loop only
            // drains.
            const int r = avcodec_send_frame(e.encoder_.get(), nullptr);
            if (r >= 0 || r == AVERROR_EOF) {
                eof_accepted = true;
            } else if (r == AVERROR(EAGAIN)) {
                auto d = e.drain_packets(ctx, true);
                if (!d) return tl::unexpected(d.error());
                if (d->sent == 0) return encoding_fail("AAC encoder rejected EOF after its output was drained");
                continue;
            } else {
                return encoding_fail("Audio encode flush error: " + err(r));
            }
        }
        auto d = e.drain_packets(ctx, true);
        if (!d) return tl::unexpected(d.error());
        if (d->eof) return {};
        // No packet and no end either: waiting longer would change nothing.
        if (d->sent == 0) return encoding_fail("AAC encoder did not report EOF after flush");
    }
}

// ---------------------------------------------------------------------------------------------
// One clip's source

ExportOutcome<ClipAudioSource> ClipAudioSource::open(const ContinuousAudioEncoder& encoder, std::size_t i,
                                                     const ExportClip& clip) {
    // The encoder is needed here only for its rate and volume, which go into the filter chain. An
    // early return releases what `s` has gathered so far.
    ClipAudioSource s;
    s.clip_index_ = i;
    s.rate_ = encoder.sample_rate();
    auto input = av::open_input_file(clip.source_path);
    if (!input) return encoding_fail(open_failure(i, clip.source_path, input.error().message));
    s.input_ = std::move(*input);
    const int idx = av_find_best_stream(s.input_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (idx < 0) return encoding_fail(fmt::format("Source clip {} has no audio stream for continuous audio", i));
    s.stream_index_ = idx;
    const AVStream* st = s.input_->streams[idx];
    auto dec = open_audio_decoder(st);
    if (!dec) return tl::unexpected(dec.error());
    s.decoder_ = std::move(*dec);
    // Tells the decoder the unit of the packets' timestamps, which it uses when it has to adjust
    // them, as when samples are skipped.
    s.decoder_->pkt_timebase = st->time_base;
    s.stream_time_base_ = {st->time_base.num, st->time_base.den};

    AVChannelLayout& layout = s.decoder_->ch_layout;
    const int count = layout.nb_channels;
    if (count < 1) return encoding_fail(fmt::format("Invalid source audio channel count: {}", count));
    if (layout.order == AV_CHANNEL_ORDER_NATIVE) {
        // A native mask has one bit for each channel: stereo is 0x3, two bits for two channels. A
        // mismatch would describe a different sound to the filter graph.
        const int bits = std::popcount(layout.u.mask);
        if (bits != count)
            return encoding_fail(
                fmt::format("Invalid native source audio channel layout: {} channels but mask 0x{:x} has {} set bits", count,
                            layout.u.mask, bits));
        s.expected_mask_ = layout.u.mask;
    } else if (layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        // A source that names no layout gets FFmpeg's usual one for its channel count, so two
        // channels are read as stereo. A count without a usual native layout is refused.
        AVChannelLayout def{};
        av_channel_layout_default(&def, count);
        if (def.order != AV_CHANNEL_ORDER_NATIVE || def.u.mask == 0 || def.nb_channels != count)
            return encoding_fail(fmt::format("No native source audio channel layout for {} channels", count));
        s.expected_mask_ = def.u.mask;
    } else {
        // Custom and ambisonic orders cannot be written as the plain channel mask the buffer
        // source is given below.
        return encoding_fail("Unsupported source audio channel layout order: " + order_name(layout.order));
    }
    s.expected_channels_ = count;

    // A negative start becomes 0, and an end before the start becomes the start, so the range can
    // be empty but not reversed.
    const double start = std::max(clip.source_start, 0.0);
    const double end = std::max(clip.source_end, start);
    // atrim keeps the source's timestamps and does not restart them at 0, which is why
    // advance_to() subtracts the start again. aformat comes last and guarantees what the encoder
    // takes: planar floats, stereo, at the track's rate.
    s.chain_ =
        fmt::format("atrim=start={:.9f}:end={:.9f},volume={},aformat=sample_fmts=fltp:sample_rates={}:channel_layouts=stereo",
                    start, end, volume_text(encoder.volume()), s.rate_);
    const char* fmt_name = av_get_sample_fmt_name(s.decoder_->sample_fmt);
    const std::string args =
        fmt::format("time_base={}/{}:sample_rate={}:sample_fmt={}:channel_layout=0x{:x}", st->time_base.num, st->time_base.den,
                    s.decoder_->sample_rate, fmt_name ? fmt_name : "none", s.expected_mask_);

    s.graph_.reset(avfilter_graph_alloc());
    if (!s.graph_) return encoding_fail("Failed to add abuffer filter: " + err(AVERROR(ENOMEM)));
    const AVFilter* abuffer = avfilter_get_by_name("abuffer");
    if (abuffer == nullptr) return encoding_fail("FFmpeg 'abuffer' filter not available");
    if (int r = avfilter_graph_create_filter(&s.in_, abuffer, "in", args.c_str(), nullptr, s.graph_.get()); r < 0)
        return encoding_fail("Failed to add abuffer filter: " + err(r));
    const AVFilter* sink = avfilter_get_by_name("abuffersink");
    if (sink == nullptr) return encoding_fail("FFmpeg 'abuffersink' filter not available");
    if (int r = avfilter_graph_create_filter(&s.out_, sink, "out", nullptr, nullptr, s.graph_.get()); r < 0)
        return encoding_fail("Failed to add abuffersink filter: " + err(r));
    // These are named from the existing graph's side: its open output is the source "in", and its
    // open input is the sink "out". The parsed chain is linked between the two.
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (outputs == nullptr) {
        avfilter_inout_free(&inputs);
        return encoding_fail("Audio filter output error: " + err(AVERROR(ENOMEM)));
    }
    if (inputs == nullptr) {
        avfilter_inout_free(&outputs);
        return encoding_fail("Audio filter input error: " + err(AVERROR(ENOMEM)));
    }
    outputs->name = av_strdup("in");
    outputs->filter_ctx = s.in_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = s.out_;
    const int parsed = avfilter_graph_parse_ptr(s.graph_.get(), s.chain_.c_str(), &inputs, &outputs, nullptr);
    // The parser updates both pointers to whatever it left unlinked, so they are freed on success
    // and on failure alike.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (parsed < 0) return encoding_fail("Audio filter parse error: " + err(parsed));
    if (int r = avfilter_graph_config(s.graph_.get(), nullptr); r < 0)
        return encoding_fail("Audio filter validation error: " + err(r));
    s.out_ = avfilter_graph_get_filter(s.graph_.get(), "out");
    if (s.out_ == nullptr) return encoding_fail("Audio filter 'out' not found");
    // Known only after the graph has been configured, because the filters may change the time base
    // along the way.
    const AVRational stb = av_buffersink_get_time_base(s.out_);
    if (stb.num <= 0 || stb.den <= 0)
        return encoding_fail(fmt::format("Invalid continuous audio filter time base: {}/{}", stb.num, stb.den));
    s.sink_time_base_ = {stb.num, stb.den};

    // Seeking only saves decoding; atrim makes the exact cut. The target lies one second early, so
    // a start of 5 s seeks to 4000000 microseconds, and it is also the upper limit, so the read
    // does not begin after it. Starts up to 1 s are read from the beginning.
    if (start > 1.0) {
        const std::int64_t target = round_i64((start - 1.0) * 1e6);
        // Stream -1 makes the target count in microseconds. A failure is only logged: atrim drops
        // the extra sound by its timestamps, at the cost of decoding more.
        if (int r = avformat_seek_file(s.input_.get(), -1, std::numeric_limits<std::int64_t>::min(), target, target, 0); r < 0)
            log::event(log::Level::Debug, kTarget, "continuous audio seek failed; decoding source audio from current position",
                       {{"seek_seconds", start - 1.0}, {"error", err(r)}});
    }
    // The clip's first sample on the source's timeline, at the track's rate: 2.5 s at 48000 Hz is
    // 120000.
    s.trim_start_samples_ = (s.rate_ == 0 || start == 0 || std::isinf(start)) ? 0 : round_i64(start * s.rate_);
    // Reading goes on for one second past the end, and atrim cuts at the end itself.
    s.stop_time_ = clip.source_end + 1.0;
    s.pending_packet_.reset(av_packet_alloc());
    s.pending_decoded_.reset(av_frame_alloc());
    s.pending_filtered_.reset(av_frame_alloc());
    return s;
}

namespace {

// The graph was configured for one layout, so each decoded frame has to match it. A matching
// channel count is not enough: 5.1 with side speakers and 5.1 with back speakers both have six
// channels but different masks.
ExportResult check_decoded_layout(AVFrame* f, std::size_t i, int expected_channels, std::uint64_t expected_mask) {
    AVChannelLayout& l = f->ch_layout;
    if (l.nb_channels != expected_channels)
        return encoding_fail(fmt::format("Source audio channel count changed in clip {} (expected={}, decoded={})", i,
                                         expected_channels, l.nb_channels));
    if (l.order == AV_CHANNEL_ORDER_UNSPEC) {
        // A frame without a named layout is given the expected one in place, so that the buffer
        // source sees the layout it was set up with.
        av_channel_layout_uninit(&l);
        av_channel_layout_from_mask(&l, expected_mask);
        return {};
    }
    if (l.order == AV_CHANNEL_ORDER_NATIVE) {
        if (std::popcount(l.u.mask) != l.nb_channels || l.u.mask != expected_mask)
            return encoding_fail(fmt::format("Source audio channel layout changed in clip {}", i));
        return {};
    }
    return encoding_fail(fmt::format("Unsupported decoded audio channel layout order in clip {}: {}", i, order_name(l.order)));
}

}  // namespace

void ClipAudioSource::note_damaged_packet() {
    // Each damaged packet is counted, but only the first of a clip is logged, so a badly broken
    // source does not flood the log.
    if (++damaged_packets_ == 1)
        log::event(log::Level::Warn, kTarget, "damaged source audio skipped; the track is silent there",
                   {{"clip_index", std::to_string(clip_index_)}});
}

// Gives the filter graph more input: a held decoded frame, the end of stream, or a new decoded frame.
ExportResult ClipAudioSource::feed(const std::atomic<bool>& cancel, const std::atomic<bool>& pause) {
    // Each turn does the most advanced work available: pass on a held frame, end the filter's
    // input, take a frame from the decoder, and otherwise give the decoder a packet. It returns as
    // soon as the filter has received one thing. advance_to() calls it only when the sink is
    // empty, so a filter that still refuses input is treated as an error.
    const std::size_t i = clip_index_;
    while (true) {
        if (cancelled(cancel, pause)) return export_fail(ExportError::cancelled());
        if (has_decoded_) {
            const int r = av_buffersrc_add_frame(in_, pending_decoded_.get());
            if (r >= 0 || r == AVERROR_EOF) {
                av_frame_unref(pending_decoded_.get());
                has_decoded_ = false;
                // The filter wants no more input, as happens once atrim has passed the clip's end.
                // The frame is dropped and the sink is expected to report its end next.
                if (r == AVERROR_EOF) filter_eof_sent_ = true;
                return {};
            }
            if (r == AVERROR(EAGAIN))
                return encoding_fail(fmt::format("Audio filter for clip {} rejected input after its output was drained", i));
            return encoding_fail(fmt::format("Source audio filter send error for clip {}: {}", i, err(r)));
        }
        if (decoder_drained_) {
            // The filter was told of the end earlier, yet the sink asked for more input; feeding
            // it again could not help.
            if (filter_eof_sent_) return encoding_fail(fmt::format("Audio filter for clip {} did not report EOF after flush", i));
            const int r = av_buffersrc_add_frame(in_, nullptr);
            if (r >= 0 || r == AVERROR_EOF) {
                filter_eof_sent_ = true;
                return {};
            }
            if (r == AVERROR(EAGAIN))
                return encoding_fail(fmt::format("Audio filter for clip {} did not accept EOF after being drained", i));
            return encoding_fail(fmt::format("Source audio filter flush error for clip {}: {}", i, err(r)));
        }
        const int r = avcodec_receive_frame(decoder_.get(), pending_decoded_.get());
        if (r >= 0) {
            if (auto ok = check_decoded_layout(pending_decoded_.get(), i, expected_channels_, expected_mask_); !ok) return ok;
            has_decoded_ = true;
            // A decoded frame proves that the decoder has recovered, so a later error counts as a
            // first one again.
            receive_failed_ = false;
            continue;
        }
        if (r == AVERROR_EOF) {
            decoder_drained_ = true;
            continue;
        }
        // What the decoder could not read of its data, once a packet: twice in a row it is stuck.
        if (r != AVERROR(EAGAIN) && r != AVERROR(ENOMEM) && !receive_failed_) {
            // The first error in a row is counted and the decoder is asked again. The mark is
            // cleared by a decoded frame or by handing over a packet, so a second error without
            // either falls through to the failure below. Running out of memory is not damage and
            // fails at once.
            receive_failed_ = true;
            note_damaged_packet();
            continue;
        }
        if (r != AVERROR(EAGAIN))
            return encoding_fail(fmt::format("Source audio decode receive error for clip {}: {}", i, err(r)));
        // The decoder needs a packet.
        if (cancelled(cancel, pause)) return export_fail(ExportError::cancelled());
        if (has_packet_) {
            const int s = avcodec_send_packet(decoder_.get(), pending_packet_.get());
            receive_failed_ = false;
            if (s >= 0) {
                av_packet_unref(pending_packet_.get());
                has_packet_ = false;
                continue;
            }
            if (s == AVERROR_EOF)
                return encoding_fail(fmt::format("Source audio decoder for clip {} reached EOF before accepting a packet", i));
            // The decoder has just said that it had no frame and needed input, so refusing the
            // packet contradicts that.
            if (s == AVERROR(EAGAIN))
                return encoding_fail(fmt::format("Source audio decoder for clip {} rejected a packet after being drained", i));
            if (s != AVERROR(ENOMEM)) {  // taken, and found damaged
                // Dropping the packet leaves a hole in the timestamps, which advance_to() fills
                // with silence, so the sound after it keeps its place.
                av_packet_unref(pending_packet_.get());
                has_packet_ = false;
                note_damaged_packet();
                continue;
            }
            return encoding_fail(fmt::format("Source audio decode send error for clip {}: {}", i, err(s)));
        }
        if (demux_done_) {
            if (decoder_eof_sent_)
                return encoding_fail(fmt::format("Source audio decoder for clip {} did not report EOF after flush", i));
            // A null packet starts the decoder's flush. Frames it still holds come out of the
            // receive call above in the next turns, until that reports the end.
            const int s = avcodec_send_packet(decoder_.get(), nullptr);
            if (s >= 0) {
                decoder_eof_sent_ = true;
            } else if (s == AVERROR_EOF) {
                decoder_eof_sent_ = true;
                decoder_drained_ = true;
            } else if (s == AVERROR(EAGAIN)) {
                return encoding_fail(fmt::format("Source audio decoder for clip {} rejected EOF after being drained", i));
            } else {
                return encoding_fail(fmt::format("Source audio decode flush error for clip {}: {}", i, err(s)));
            }
            continue;
        }
        const int rd = av_read_frame(input_.get(), pending_packet_.get());
        if (rd == AVERROR_EOF) {
            demux_done_ = true;
            continue;
        }
        // The demuxer has nothing yet. The next turn begins with the cancel and pause check, so
        // the wait can be broken off.
        if (rd == AVERROR(EAGAIN)) continue;
        if (rd < 0) return encoding_fail(fmt::format("Source audio demux error for clip {}: {}", i, err(rd)));
        AVPacket* p = pending_packet_.get();
        if (p->stream_index != stream_index_) {
            // Packets of the other streams have to be released here, since the same packet is used
            // for the next read.
            av_packet_unref(p);
            continue;
        }
        const std::int64_t ts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
        // Past the stop time the source is treated as if it had ended, and the decoder is flushed.
        // With an end of 10 s, a packet at 11.2 s stops the reading. A packet without any
        // timestamp cannot be judged and is decoded.
        if (ts != AV_NOPTS_VALUE && static_cast<double>(ts) * stream_time_base_.num / stream_time_base_.den > stop_time_) {
            demux_done_ = true;
            av_packet_unref(p);
            continue;
        }
        has_packet_ = true;
    }
}

// Brings the clip's output up to `target`, a total counted from the clip's start and not an
// increment. On success it returns that total, reached with sound or silence.
ExportOutcome<std::int64_t> ClipAudioSource::advance_to(ContinuousAudioEncoder& encoder, std::int64_t target,
                                                        const std::atomic<bool>& cancel, const std::atomic<bool>& pause,
                                                        const AudioPacketContext& ctx) {
    const std::size_t i = clip_index_;
    target = std::max<std::int64_t>(target, 0);
    if (finished_) {
        // After finish_at(), repeating the same target is harmless; a different one is refused
        // because the track may have moved on to the next clip.
        if (target == emitted_) return emitted_;
        return encoding_fail(fmt::format("continuous audio clip {} advanced after finish", i));
    }
    if (target < emitted_)
        return encoding_fail(
            fmt::format("continuous audio clip {} sample target moved backward (current={}, target={})", i, emitted_, target));
    // The filtered frame and its read position live in the object, so a frame cut by one target is
    // continued by the next call.
    AVFrame* f = pending_filtered_.get();
    while (emitted_ < target && !filter_drained_) {
        if (cancelled(cancel, pause)) return export_fail(ExportError::cancelled());
        if (!has_filtered_) {
            const int r = av_buffersink_get_frame(out_, f);
            if (r >= 0) {
                has_filtered_ = true;
                frame_consumed_ = 0;
                // The frame's position in the clip, in output samples. A pts worth 121024 samples
                // with a trim start of 120000 puts it at 1024. A frame without a pts is joined
                // directly to what was already sent.
                frame_offset_ = f->pts == AV_NOPTS_VALUE
                                    ? emitted_
                                    : sat_add(av_rescale_q(f->pts, AVRational{sink_time_base_.num, sink_time_base_.den},
                                                           AVRational{1, static_cast<int>(rate_)}),
                                              -trim_start_samples_);
            } else if (r == AVERROR_EOF) {
                // The sound has ended; whatever is missing up to the target is padded after the
                // loop.
                filter_drained_ = true;
                continue;
            } else if (r == AVERROR(EAGAIN)) {
                if (auto fed = feed(cancel, pause); !fed) return tl::unexpected(fed.error());
                continue;
            } else {
                return encoding_fail(fmt::format("Source audio filter receive error for clip {}: {}", i, err(r)));
            }
        }
        // The pointers below read two planes of floats, so a frame of another shape has to be
        // refused before they are used.
        if (f->format != AV_SAMPLE_FMT_FLTP || f->linesize[0] == 0 || f->ch_layout.nb_channels < 2)
            return encoding_fail(
                fmt::format("Continuous audio filter produced unsupported frame: format={} samples={} channels={}", f->format,
                            f->nb_samples, f->ch_layout.nb_channels));
        const std::int64_t left_in_frame = f->nb_samples - frame_consumed_;
        if (left_in_frame > 0) {
            // Where the next unread sample belongs. Comparing it with emitted_ gives three cases:
            // a hole, an overlap or an exact fit.
            const std::int64_t next = sat_add(frame_offset_, frame_consumed_);
            if (next > emitted_) {
                // A hole is filled up to the frame or the target, whichever is nearer. With 1000
                // samples sent, the frame at 1480 and a target of 1600, 480 silent samples go out;
                // the frame then fits and its sound follows.
                const auto n = static_cast<std::size_t>(std::min(target - emitted_, next - emitted_));
                auto pushed = encoder.push_silence(n, ctx);
                if (!pushed) return tl::unexpected(pushed.error());
                emitted_ += static_cast<std::int64_t>(*pushed);
            } else if (next < emitted_) {
                // An overlap: this part of the timeline has been sent already, so the frame's
                // samples are skipped. With 1000 sent and the frame at 900, the first 100 are
                // passed over.
                frame_consumed_ += std::min(left_in_frame, emitted_ - next);
            } else {
                // Stops at the target even in the middle of a frame, so that no sample runs ahead
                // of the picture it was asked for.
                const auto n = static_cast<std::size_t>(std::min(left_in_frame, target - emitted_));
                const auto* l = reinterpret_cast<const float*>(f->data[0]) + frame_consumed_;
                const auto* r = reinterpret_cast<const float*>(f->data[1]) + frame_consumed_;
                auto pushed = encoder.push_pcm(l, r, n, ctx);
                if (!pushed) return tl::unexpected(pushed.error());
                // Both positions move by the same count, so the frame and the output stay aligned.
                frame_consumed_ += static_cast<std::int64_t>(*pushed);
                emitted_ += static_cast<std::int64_t>(*pushed);
            }
        }
        if (frame_consumed_ >= f->nb_samples) {
            // Released once used up, which lets the next turn fetch another frame into the same
            // object.
            av_frame_unref(f);
            has_filtered_ = false;
        }
    }
    if (filter_drained_ && emitted_ < target) {
        // Padding goes out in pieces of eight encoder frames, so that a long silence can still be
        // cancelled. With frames of 1024 samples, a missing 20000 are sent as 8192, 8192 and 3616.
        const std::int64_t chunk = 8 * static_cast<std::int64_t>(std::max<std::size_t>(encoder.frame_size(), 1));
        while (emitted_ < target) {
            if (cancelled(cancel, pause)) return export_fail(ExportError::cancelled());
            auto pushed = encoder.push_silence(static_cast<std::size_t>(std::min(target - emitted_, chunk)), ctx);
            if (!pushed) return tl::unexpected(pushed.error());
            // Without progress this loop would not end.
            if (*pushed == 0) return encoding_fail(fmt::format("continuous audio clip {} could not pad its sample budget", i));
            emitted_ += static_cast<std::int64_t>(*pushed);
        }
    }
    return emitted_;
}

ExportOutcome<std::int64_t> ClipAudioSource::finish_at(ContinuousAudioEncoder& encoder, std::int64_t target,
                                                       const std::atomic<bool>& cancel, const std::atomic<bool>& pause,
                                                       const AudioPacketContext& ctx) {
    // The last target is the clip's full length: a longer source is cut there and a shorter one is
    // padded. After a failure the source is not marked as finished.
    auto r = advance_to(encoder, target, cancel, pause, ctx);
    if (r) finished_ = true;
    return r;
}

}  // namespace corvanta::export_::service::continuous_audio
