#pragma once
// The clip's own AAC packets copied into the export, where they hold the very sound the
// continuous track would encode: one clip at full volume, the same rate and stereo layout, and a
// range whose ends fall where the clip's own packets start or its sound ends. Copying spares
// decoding and encoding the whole track; everywhere else the track is encoded.
#include <cstdint>
#include <optional>

#include "export/export_job.h"
#include "export/ffmpeg/av_ptr.h"

struct AVFormatContext;

namespace corvanta::export_::job {

struct SoundCopy {
    int stream_index = -1;     // of the clip's input
    std::int64_t first = 0;    // the first copied packet's timestamp, in samples of the clip's sound
    std::int64_t end = 0;      // where the export's sound ends, in the same samples
    av::Rational time_base{};  // the clip's audio stream's: one sample
};

// The copy for an export of `frames` frames at `fps` whose first clip is open in `input` with its
// sound at `audio_stream`; nothing where the sound must be encoded.
[[nodiscard]] std::optional<SoundCopy> plan_sound_copy(const ExportJob& job, const AVFormatContext& input, int audio_stream,
                                                       std::uint64_t frames, av::Rational fps);

// Where a packet of the clip's sound at `ts` lasting `duration` goes in the export: its timestamp
// and duration there, or nothing when it lies outside the copied range.
struct CopiedPlace {
    std::int64_t pts = 0;
    std::int64_t duration = 0;
};
[[nodiscard]] std::optional<CopiedPlace> place_copied_packet(const SoundCopy& copy, std::int64_t ts, std::int64_t duration);

}  // namespace corvanta::export_::job
