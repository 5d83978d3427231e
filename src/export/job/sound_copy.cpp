#include "export/job/sound_copy.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "core/log.h"
#include "core/numeric.h"
#include "export/service/continuous_audio/continuous_audio.h"

namespace corvanta::export_::job {

namespace {

constexpr std::string_view kTarget = "corvanta::export::service::export_thread::job";
constexpr std::int64_t kAacFrame = 1024;  // samples in one AAC-LC packet

bool stereo(const AVChannelLayout& layout) {
    if (layout.nb_channels != 2) return false;
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC) return true;  // read as stereo, as the track reads it
    return layout.order == AV_CHANNEL_ORDER_NATIVE && layout.u.mask == AV_CH_LAYOUT_STEREO;
}

}  // namespace

std::optional<SoundCopy> plan_sound_copy(const ExportJob& job, const AVFormatContext& input, int audio_stream,
                                         std::uint64_t frames, av::Rational fps) {
    // The track would mix clips, scale the sound or leave it out.
    if (job.clips.size() != 1 || job.audio_muted || std::fabs(job.audio_volume - 1.0F) > 1e-6F || job.speed_multiplier > 1.0)
        return std::nullopt;
    const ExportClip& clip = job.clips.front();
    if (clip.kind != ExportClip::Kind::Regular || audio_stream < 0 || static_cast<unsigned>(audio_stream) >= input.nb_streams)
        return std::nullopt;
    AVStream* st = input.streams[audio_stream];
    const AVCodecParameters& par = *st->codecpar;
    // The track is AAC-LC stereo at the rate it takes from the clip, counted in samples.
    if (par.codec_id != AV_CODEC_ID_AAC || par.profile != FF_PROFILE_AAC_LOW || !stereo(par.ch_layout) || par.sample_rate <= 0)
        return std::nullopt;
    const auto rate = service::continuous_audio::select_aac_sample_rate(par.sample_rate);
    if (!rate || *rate != par.sample_rate || st->time_base.num != 1 || st->time_base.den != par.sample_rate) return std::nullopt;

    const double in = std::max(clip.source_start, 0.0);
    if (!std::isfinite(in)) return std::nullopt;
    const std::int64_t first = in == 0 ? 0 : saturating_cast<std::int64_t>(std::round(in * par.sample_rate));
    const std::int64_t length = service::continuous_audio::track_sample_total(
        saturating_cast<std::int64_t>(frames), static_cast<std::uint32_t>(par.sample_rate), fps.num, fps.den);
    const std::int64_t sound_end = st->duration;
    if (length <= 0 || sound_end <= 0 || (st->start_time != AV_NOPTS_VALUE && st->start_time != 0)) return std::nullopt;
    const std::int64_t end = first + length;
    if (end > sound_end) return std::nullopt;  // the track would go on in silence

    // The clip's packets must start at the In point and follow one another without a hole up to
    // the end, which falls where a packet starts or where the clip's sound ends.
    const int count = avformat_index_get_entries_count(st);
    std::optional<std::int64_t> next;
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* e = avformat_index_get_entry(st, i);
        if (e == nullptr || (e->flags & AVINDEX_DISCARD_FRAME) != 0 || e->timestamp < first) continue;
        if (e->timestamp >= end) break;
        if (next ? e->timestamp != *next : e->timestamp != first) return std::nullopt;
        next = e->timestamp + kAacFrame;
    }
    if (!next || (*next != end && !(*next > end && end == sound_end))) return std::nullopt;
    log::event(log::Level::Info, kTarget, "Copying the clip's own sound into the export",
               {{"first_sample", std::to_string(first)},
                {"end_sample", std::to_string(end)},
                {"sample_rate", std::to_string(par.sample_rate)}});
    return SoundCopy{audio_stream, first, end, {1, par.sample_rate}};
}

std::optional<CopiedPlace> place_copied_packet(const SoundCopy& copy, std::int64_t ts, std::int64_t duration) {
    if (ts < copy.first || ts >= copy.end) return std::nullopt;
    const std::int64_t whole = duration > 0 ? duration : kAacFrame;
    return CopiedPlace{ts - copy.first, std::min(whole, copy.end - ts)};
}

}  // namespace corvanta::export_::job
