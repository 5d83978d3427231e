/*
 * Exercises an export's sound at two levels: the encoder and clip source are called directly for
 * their rules on rates, volumes, sample targets and cancelling, and whole exports are run and
 * measured with ffmpeg and ffprobe. Source clips are synthesised into the temporary directory,
 * most of them with a click at a known instant, so that a decoded export shows where its samples
 * landed. Packet hashes then tell a track copied from its clip from one that was encoded. The
 * helpers turn tool output into numbers, and the tests compare these with values worked out from
 * the In point, length and rate.
 */
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

extern "C" {
#include <libavformat/avformat.h>
}

#include "common/log_capture.h"
#include "export/service/continuous_audio/continuous_audio.h"
#include "export_fixture.h"

namespace corvanta::export_::job::testing {
namespace {

namespace ca = service::continuous_audio;

// Peak level in dB of the audio between two times (ffmpeg's volumedetect).
double max_volume_db(const std::filesystem::path& file, double from, double length) {
    // volumedetect writes its result to the log at info level, hence "-v info" and the search of
    // stderr. The seek and length stand before "-i", so they limit what is read from the input. A
    // failed run or an absent line gives 0.
    auto r =
        platform::run_process({"ffmpeg", "-v", "info", "-nostats", "-ss", fmt::format("{}", from), "-t",
                               fmt::format("{}", length), "-i", file.string(), "-vn", "-af", "volumedetect", "-f", "null", "-"});
    if (!r) return 0;
    std::smatch m;
    static const std::regex re("max_volume: (-?[0-9.]+|-inf) dB");
    if (!std::regex_search(r->stderr_text, m, re)) return 0;
    // Digital silence is printed as "-inf"; mapping it to -200 lets it pass an ordinary "below -60
    // dB" comparison.
    return m[1] == "-inf" ? -200.0 : std::stod(m[1]);
}

// The probe's text looks like "duration=4.000000"; the nine characters of the key are cut off and
// stod stops at the line's end. Any other text gives -1, which no real duration equals.
double stream_duration(const std::filesystem::path& file, const std::string& stream) {
    const std::string d = probe(file, stream, "duration");
    return d.rfind("duration=", 0) == 0 ? std::stod(d.substr(9)) : -1.0;
}

TEST(ContinuousAudio, SampleRateChoiceAndTrackTotals) {
    struct RateCase {
        int requested;
        int chosen;
    };
    // The nearest AAC rate wins: 46000 is 1900 from 44100 but 2000 from 48000, while 46050 is 1950
    // from both. Requests beyond either end of the table take its last entry, 96000 or 7350.
    for (const RateCase& c : {RateCase{48000, 48000}, RateCase{44100, 44100}, RateCase{46000, 44100},
                              RateCase{46050, 44100},  // half way between 44100 and 48000: the lower
                              RateCase{47000, 48000}, RateCase{200000, 96000}, RateCase{1, 7350}}) {
        auto r = ca::select_aac_sample_rate(c.requested);
        ASSERT_TRUE(r) << c.requested;
        EXPECT_EQ(*r, c.chosen) << c.requested;
    }
    // Zero is an error and is not rounded up to 7350, although 1 is.
    auto bad = ca::select_aac_sample_rate(0);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().display(), "Encoding error: Invalid continuous audio sample rate: 0");

    // frames x rate x den / num, rounded half up; nothing for non-positive inputs.
    EXPECT_EQ(ca::track_sample_total(60, 48000, 30, 1), 96000);
    EXPECT_EQ(ca::track_sample_total(1, 48000, 30000, 1001), 1602);  // 1601.6 -> 1602
    EXPECT_EQ(ca::track_sample_total(1, 44100, 30000, 1001), 1471);  // 1471.47 -> 1471
    // A zero in the frame count, the frame rate or the sample rate yields no samples; with a zero
    // frame rate this also keeps the division from being reached.
    EXPECT_EQ(ca::track_sample_total(0, 48000, 30, 1), 0);
    EXPECT_EQ(ca::track_sample_total(10, 48000, 0, 1), 0);
    EXPECT_EQ(ca::track_sample_total(10, 0, 30, 1), 0);
    // The product of the largest 64-bit count and 96000 does not fit in 64 bits, so the total has
    // to saturate and not wrap.
    EXPECT_EQ(ca::track_sample_total(std::numeric_limits<std::int64_t>::max(), 96000, 1, 1),
              std::numeric_limits<std::int64_t>::max());

    EXPECT_EQ(ca::volume_text(1.0F), "1");
    // 0.8F widened to double is about 0.8000000119, so the text has to come from the float's own
    // shortest form. The same form of number appears in the filter chain checked further down.
    EXPECT_EQ(ca::volume_text(0.8F), "0.8");
    EXPECT_EQ(ca::volume_text(0.5F), "0.5");
}

TEST(ContinuousAudio, OpenAndClipSourceRules) {
    AVFormatContext* raw = nullptr;
    // This allocates a muxer context without opening a file, which is enough for an encoder to add
    // its stream to. The owning pointer takes it over on the next line.
    ASSERT_GE(avformat_alloc_output_context2(&raw, nullptr, "mp4", nullptr), 0);
    av::OutputPtr out(raw);

    // Opening does not round the rate itself: it refuses 46000 and names the rate that the
    // selection above would choose. Callers therefore have to select a rate first.
    auto unsupported = ca::ContinuousAudioEncoder::open(out.get(), 46000, 1.0F);
    ASSERT_FALSE(unsupported);
    EXPECT_EQ(unsupported.error().display(), "Encoding error: Unsupported AAC sample rate 46000; use 44100");
    auto loud = ca::ContinuousAudioEncoder::open(out.get(), 48000, 1.5F);
    ASSERT_FALSE(loud);
    EXPECT_EQ(loud.error().display(), "Encoding error: Invalid continuous audio volume: 1.5");

    auto enc = ca::ContinuousAudioEncoder::open(out.get(), 48000, 0.5F);
    ASSERT_TRUE(enc) << enc.error().display();
    // Index 0 also shows that the two refused calls above added no stream to the container.
    EXPECT_EQ(enc->stream_index(), 0);
    EXPECT_EQ(enc->frame_size(), 1024u);

    ExportClip clip;
    // The source is at 44100 Hz and the encoder at 48000 Hz, so the filter chain has to resample.
    clip.source_path = make_clip("audio_3s.mp4", 64, 36, 3.0, 30, 44100);
    clip.source_start = 0.5;
    clip.source_end = 2.5;
    auto src = ca::ClipAudioSource::open(*enc, 0, clip);
    ASSERT_TRUE(src) << src.error().display();
    EXPECT_EQ(src->filter_chain(),
              "atrim=start=0.500000000:end=2.500000000,volume=0.5,aformat=sample_fmts=fltp:sample_rates=48000:"
              "channel_layouts=stereo");
    // The In point is counted at the encoder's rate: 0.5 s x 48000 = 24000, where the source's own
    // rate would give 22050.
    EXPECT_EQ(src->trim_start_samples(), 24000);

    // Packets go nowhere here: a closed pipeline fails, or reports cancelled when the flag is set.
    std::atomic<bool> cancel{false};
    std::atomic<bool> pause{false};
    ca::AudioPacketContext ctx;
    ctx.cancel = &cancel;
    // Sending and receiving happen on this one thread, so nothing empties the pipe while a call is
    // running. The targets are kept small for that reason: 4800 samples are fewer than five
    // 1024-sample frames.
    auto [tx, rx] = service::make_pipe<service::PipelineMessage>(8);
    ctx.frames = &tx;
    // The target is a running total of the clip's output samples, not an amount to add; 4800 is
    // the first 0.1 s.
    auto advanced = src->advance_to(*enc, 4800, cancel, pause, ctx);
    ASSERT_TRUE(advanced) << advanced.error().display();
    EXPECT_EQ(*advanced, 4800);
    std::size_t packets = 0;
    while (auto m = rx.try_recv()) {
        ASSERT_TRUE(m->is<service::PipelineMessage::AudioPacket>());
        ++packets;
    }
    // 4800 samples less the 1024 the encoder primes with fill three 1024-sample frames; the encoder
    // holds back some.
    EXPECT_GE(packets, 2u);
    // A lower total than the one already reached is an error, not a call with nothing to do.
    auto backward = src->advance_to(*enc, 100, cancel, pause, ctx);
    ASSERT_FALSE(backward);
    EXPECT_EQ(backward.error().display(),
              "Encoding error: continuous audio clip 0 sample target moved backward (current=4800, target=100)");
    // 9600 samples are 0.2 s, far short of the clip's two seconds, so a source can be finished
    // before its range is used up.
    ASSERT_TRUE(src->finish_at(*enc, 9600, cancel, pause, ctx));
    EXPECT_TRUE(src->finish_at(*enc, 9600, cancel, pause, ctx));  // finishing twice at the same count
    auto after = src->advance_to(*enc, 9700, cancel, pause, ctx);
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error().display(), "Encoding error: continuous audio clip 0 advanced after finish");

    // With the receiver closed, the next packet sent must fail. The first source is already
    // finished, so new ones are opened on the same encoder.
    rx.close();
    ExportClip second = clip;
    auto src2 = ca::ClipAudioSource::open(*enc, 1, second);
    ASSERT_TRUE(src2);
    // One second is nearly 47 frames, enough for the encoder to release packets and so to meet the
    // closed pipe.
    auto closed = src2->advance_to(*enc, 48000, cancel, pause, ctx);
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error().display(), "Encoding error: export pipeline closed while sending continuous audio");
    // The pipe is still closed; setting the flag alone changes the outcome from an encoding error
    // to a cancellation.
    cancel = true;
    auto src3 = ca::ClipAudioSource::open(*enc, 2, second);
    ASSERT_TRUE(src3);
    auto stopped = src3->advance_to(*enc, 48000, cancel, pause, ctx);
    ASSERT_FALSE(stopped);
    EXPECT_TRUE(stopped.error().is_cancelled());
}

// The probe has three outcomes: a sample rate, an empty value when the sound is not continuous
// over the clips, and an error when a file cannot be opened.
TEST(ContinuousAudio, ProbeNeedsAudioInEveryClip) {
    const auto with_audio = make_clip("audio_1s.mp4", 64, 36, 1.0, 30, 44100);
    const auto silent = temp_dir() / "no_audio.mp4";
    if (!std::filesystem::exists(silent))
        run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=64x36:rate=30", "-t", "1", "-c:v", "libx264",
             "-preset", "ultrafast", "-pix_fmt", "yuv420p", silent.string()});
    auto clip = [](const std::filesystem::path& p) {
        ExportClip c;
        c.source_path = p;
        c.source_end = 1;
        return c;
    };
    // An empty list succeeds without a rate; it is not an error.
    auto none = ca::probe_source_audio({});
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    auto all = ca::probe_source_audio({clip(with_audio), clip(with_audio)});
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, 44100);
    // One silent clip between two with sound is enough to leave the result empty.
    auto gap = ca::probe_source_audio({clip(with_audio), clip(silent), clip(with_audio)});
    ASSERT_TRUE(gap);
    EXPECT_FALSE(*gap);
    // The index in the message counts from zero, so the second clip is reported as 1.
    auto missing = ca::probe_source_audio({clip(with_audio), clip(temp_dir() / "nowhere.mp4")});
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().display().find("Failed to open source clip 1 for continuous audio \""), std::string::npos);
}

// Clip A's audio stops 0.8 s before its video; clip B sits 1 s later on the timeline. The track
// covers the whole video, with silence where A's audio ran out, and B starts on time.
TEST(ContinuousAudio, TwoClipsWithAGapGiveAudioOverTheWholeVideo) {
    // The tone lasts 1.2 s and the picture 2 s, which leaves 0.8 s of picture without sound.
    const auto short_audio = temp_dir() / "short_audio.mp4";
    if (!std::filesystem::exists(short_audio))
        run({"ffmpeg",
             "-v",
             "error",
             "-y",
             "-f",
             "lavfi",
             "-i",
             "testsrc2=size=192x108:rate=30",
             "-f",
             "lavfi",
             "-i",
             "sine=frequency=440:sample_rate=48000:duration=1.2",
             "-t",
             "2",
             "-c:v",
             "libx264",
             "-preset",
             "ultrafast",
             "-pix_fmt",
             "yuv420p",
             "-c:a",
             "aac",
             short_audio.string()});
    const auto full = make_clip("clip_2s.mp4", 192, 108, 2.0);
    ExportJob job = make_job({short_audio, full}, 2.0, "gap_audio.mp4");
    job.clips[1].timeline_start = 3.0;
    ExportRun run = run_export(job);
    ASSERT_TRUE(run.result) << run.result.error().display();

    // 120 frames at 30 a second are the two 2 s clips end to end: the empty second between them on
    // the timeline is not exported.
    EXPECT_EQ(probe(job.output_path, "v:0", "nb_read_frames"), "nb_read_frames=120\n");
    const double video = stream_duration(job.output_path, "v:0");
    const double audio = stream_duration(job.output_path, "a:0");
    EXPECT_NEAR(video, 4.0, 0.05);
    // The track may differ from the picture by one AAC frame, 1024 / 48000 = 21.3 ms.
    EXPECT_NEAR(audio, video, 1024.0 / 48000.0);
    // The windows keep clear of the changes at 1.2 s and 2.0 s: 0.2 to 1.0 lies in A's tone, 1.35
    // to 1.85 in the silence, 2.2 to 3.7 in B.
    EXPECT_GT(max_volume_db(job.output_path, 0.2, 0.8), -30.0);   // A's tone
    EXPECT_LT(max_volume_db(job.output_path, 1.35, 0.5), -60.0);  // A ran out of audio: silence
    EXPECT_GT(max_volume_db(job.output_path, 2.2, 1.5), -30.0);   // B's tone from its first frame on
}

// A clip whose sound is a click half way through every second, at 48000 Hz.
std::filesystem::path clicking_clip(double seconds) {
    // The name does not carry the length, so an existing file is returned whatever length is asked
    // for. Callers have to agree on one length.
    const auto path = temp_dir() / "clicks.mp4";
    if (std::filesystem::exists(path)) return path;
    // The click is on for 0.0005 s, 24 samples at 48000 Hz. The commas inside the expression are
    // escaped because ffmpeg's filter syntax would otherwise split on them.
    run({"ffmpeg",     "-v",
         "error",      "-y",
         "-f",         "lavfi",
         "-i",         "testsrc2=size=192x108:rate=30",
         "-f",         "lavfi",
         "-i",         "aevalsrc=if(between(mod(t\\,1)\\,0.5\\,0.5005)\\,0.9\\,0):s=48000",
         "-t",         fmt::format("{}", seconds),
         "-c:v",       "libx264",
         "-preset",    "ultrafast",
         "-pix_fmt",   "yuv420p",
         "-c:a",       "aac",
         path.string()});
    return path;
}

// Where the clicks of a file's sound are, in seconds, as a player decodes it.
std::vector<double> clicks_heard(const std::filesystem::path& file) {
    // Decoding to mono at 48000 Hz makes a sample's index over 48000 its time in seconds, whatever
    // the file's own rate and channels.
    const std::string pcm = run({"ffmpeg", "-v", "error", "-i", file.string(), "-ac", "1", "-ar", "48000", "-f", "f32le", "-"});
    std::vector<float> x(pcm.size() / sizeof(float));
    std::memcpy(x.data(), pcm.data(), x.size() * sizeof(float));
    std::vector<double> at;
    // The threshold of 0.3 lies under a click at half volume, 0.9 x 0.5 = 0.45, and well over the
    // 0.05 tone of the stereo clips. The skip of 4800 samples is 0.1 s, so it cannot swallow the
    // next click a second later.
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > 0.3F) {
            at.push_back(static_cast<double>(i) / 48000.0);
            i += 4800;  // the click's ringing
        }
    return at;
}

double stream_start(const std::filesystem::path& file, const std::string& stream) {
    const std::string d = probe(file, stream, "start_time");
    return d.rfind("start_time=", 0) == 0 ? std::stod(d.substr(11)) : -1.0;
}

// The sound starts and ends with the picture and each sample sits where its instant is shown,
// whatever the In point, the volume or the clips: a click of the source at In + t is heard at t.
TEST(ContinuousAudio, SoundStartsAndEndsWithThePictureAndKeepsItsPlace) {
    // 52 s covers the latest Out point among the cases, 40 + 10 = 50 s.
    const auto clip = clicking_clip(52);
    struct Part {
        double in, seconds;
    };
    struct Case {
        const char* name;
        std::vector<Part> parts;
        float volume;
    };
    const Case cases[] = {
        {"In 0:05", {{5.0, 10.0}}, 1.0F},
        {"In 0:40", {{40.0, 10.0}}, 1.0F},
        {"In between frames, half volume", {{12.34, 10.0}}, 0.5F},
        {"two clips", {{3.0, 4.2}, {20.9, 4.0}}, 1.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The length given here is a placeholder, since each clip's range is set in the loop
        // below.
        ExportJob job = make_job(std::vector<std::filesystem::path>(c.parts.size(), clip), 1.0, "placed.mp4");
        job.audio_volume = c.volume;
        std::vector<double> expected;
        double before = 0;
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            const auto [in, seconds] = c.parts[i];
            job.clips[i].source_start = in;
            job.clips[i].source_end = in + seconds;
            job.clips[i].timeline_start = before;
            // Clicks sit at n + 0.5 in the source. For In 12.34 the first is 12.5, heard at 0.16.
            // For In 20.9 the loop starts at 20.5, which the check drops, so the first is 21.5,
            // heard 0.6 s into that clip and at 4.2 + 0.6 = 4.8 s in the export.
            for (double t = std::floor(in) + 0.5; t < in + seconds; t += 1.0)
                if (t >= in) expected.push_back(before + t - in);
            before += seconds;
        }
        ASSERT_TRUE(run_export(job).result);
        EXPECT_EQ(stream_start(job.output_path, "v:0"), 0.0);
        EXPECT_EQ(stream_start(job.output_path, "a:0"), 0.0);
        const double video = stream_duration(job.output_path, "v:0");
        // The cases' lengths are whole numbers of frames at 30 a second, such as 4.2 s = 126, so
        // the picture's length can be compared almost exactly.
        EXPECT_NEAR(video, before, 1e-9);
        // The allowance is a single sample, so a track rounded up to a full 1024-sample frame
        // fails.
        EXPECT_NEAR(stream_duration(job.output_path, "a:0"), video, 1.0 / 48000.0);
        const std::vector<double> heard = clicks_heard(job.output_path);
        // The counts must agree before the two lists are compared index by index.
        ASSERT_EQ(heard.size(), expected.size());
        for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_NEAR(heard[i], expected[i], 0.001) << "click " << i;
    }
}

// A clip whose stereo sound is a click half way through every second on the left and a quiet
// tone on the right, as a camera records it; `sound_seconds` shorter than the picture leaves
// the picture's end without sound.
std::filesystem::path stereo_clicking_clip(const std::string& name, double seconds, int rate = 48000, double sound_seconds = 0) {
    // The file is reused by name alone, so each combination of length, rate and sound length needs
    // a name of its own.
    const auto path = temp_dir() / name;
    if (std::filesystem::exists(path)) return path;
    // In the expression, "|" separates the left channel from the right. A sound length of 0 means
    // as long as the picture.
    run({"ffmpeg",
         "-v",
         "error",
         "-y",
         "-f",
         "lavfi",
         "-i",
         "testsrc2=size=192x108:rate=30",
         "-f",
         "lavfi",
         "-i",
         fmt::format("aevalsrc=if(between(mod(t\\,1)\\,0.5\\,0.5005)\\,0.9\\,0)|0.05*sin(2*PI*440*t):s={}:c=stereo"
                     ":d={}",
                     rate, sound_seconds > 0 ? sound_seconds : seconds),
         "-t",
         fmt::format("{}", seconds),
         "-c:v",
         "libx264",
         "-preset",
         "ultrafast",
         "-pix_fmt",
         "yuv420p",
         "-c:a",
         "aac",
         path.string()});
    return path;
}

// The sound's packets of a file in stored order: pts, duration and an md5 of the bytes.
struct SoundPacket {
    std::int64_t pts = 0, duration = 0;
    std::string md5;
    // Equality covers time, duration and bytes together, so a packet with the right bytes in the
    // wrong place does not match.
    bool operator==(const SoundPacket&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const SoundPacket& p) {
        return out << p.pts << "+" << p.duration << " " << p.md5;
    }
};
// Times stay in the stream's own units and are not converted to seconds. A line with fewer than
// three fields is passed over.
std::vector<SoundPacket> sound_packets(const std::filesystem::path& file) {
    const std::string text = run({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_data_hash", "MD5", "-show_entries",
                                  "packet=pts,duration,data_hash", "-of", "csv=p=0", file.string()});
    std::vector<SoundPacket> packets;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string pts, duration, md5;
        if (std::getline(fields, pts, ',') && std::getline(fields, duration, ',') && std::getline(fields, md5, ','))
            packets.push_back({std::stoll(pts), std::stoll(duration), md5});
    }
    return packets;
}

// Where the export's sound is the clip's own over a range that starts where one of its packets
// starts and ends where another starts or where its sound ends, the file holds the clip's packets
// themselves, retimed, each click heard where its instant is shown.
TEST(SoundCopy, OneClipAtFullVolumeOnItsPacketsCarriesTheClipsOwnPackets) {
    struct Case {
        const char* name;
        std::filesystem::path clip;
        double in, seconds;
        int rate;
    };
    const Case cases[] = {
        {"the whole clip", stereo_clicking_clip("stereo_6s.mp4", 6.0), 0.0, 6.0, 48000},
        // 16/30 s is 25 packets of 48 kHz sound; 3.2 s a further 150.
        {"In and Out on the packets", stereo_clicking_clip("stereo_6s.mp4", 6.0), 16.0 / 30.0, 3.2, 48000},
        {"the whole clip at 44.1 kHz", stereo_clicking_clip("stereo_44k_4s.mp4", 4.0, 44100), 0.0, 4.0, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportJob job = make_job({c.clip}, c.seconds, "copied.mp4");
        job.clips[0].source_start = c.in;
        job.clips[0].source_end = c.in + c.seconds;
        ASSERT_TRUE(run_export(job).result);

        // The audio time base in these MP4 files is one sample, so packet times compare directly
        // with sample counts. For the second case, first = 25600 and end = 25600 + 153600 =
        // 179200. Rounding is needed because 16/30 has no exact binary form.
        const auto first = static_cast<std::int64_t>(std::llround(c.in * c.rate));
        const auto end = first + static_cast<std::int64_t>(std::llround(c.seconds * c.rate));
        std::vector<SoundPacket> expected;
        for (SoundPacket p : sound_packets(c.clip))
            if (p.pts >= first && p.pts < end) {
                // Retiming moves the range's first packet to 0, which is where the exported track
                // has to start. Packets timed before the range, such as an encoder's priming
                // packet at a negative time, have been left out.
                p.pts -= first;
                expected.push_back(p);
            }
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(sound_packets(job.output_path), expected);

        EXPECT_EQ(stream_start(job.output_path, "v:0"), 0.0);
        EXPECT_EQ(stream_start(job.output_path, "a:0"), 0.0);
        EXPECT_NEAR(stream_duration(job.output_path, "v:0"), c.seconds, 1e-9);
        EXPECT_NEAR(stream_duration(job.output_path, "a:0"), c.seconds, 1.0 / c.rate);
        std::vector<double> clicks;
        // With In at 16/30 s the click at 0.5 falls just before the range, so the first one
        // expected is 1.5, heard at about 0.967 s.
        for (double t = std::floor(c.in) + 0.5; t < c.in + c.seconds; t += 1.0)
            if (t >= c.in) clicks.push_back(t - c.in);
        const std::vector<double> heard = clicks_heard(job.output_path);
        ASSERT_EQ(heard.size(), clicks.size());
        for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_NEAR(heard[i], clicks[i], 0.001) << "click " << i;
    }
}

// Everywhere else the track is encoded as before: it is as long as the picture and none of its
// packets is the clip's.
TEST(SoundCopy, SoundThatIsNotTheClipsOwnOnItsPacketsIsEncoded) {
    const auto clip = stereo_clicking_clip("stereo_6s.mp4", 6.0);
    struct Case {
        const char* name;
        std::vector<std::filesystem::path> clips;
        double in, seconds;
        float volume;
        bool muted;
    };
    // Each case breaks one condition for copying. An In of 0.1 s is 4800 samples, or 4.69 packets,
    // and an Out of 2.5 s is 120000 samples, or 117.19 packets, so neither falls on a packet's
    // start.
    const Case cases[] = {
        {"In between packets", {clip}, 0.1, 3.2, 1.0F, false},
        {"Out inside a packet", {clip}, 0.0, 2.5, 1.0F, false},
        {"half volume", {clip}, 0.0, 6.0, 0.5F, false},
        {"a second clip", {clip, clip}, 0.0, 6.0, 1.0F, false},
        {"mono sound", {make_clip("mono_2s.mp4", 192, 108, 2.0)}, 0.0, 2.0, 1.0F, false},
        {"sound ending before the picture",
         {stereo_clicking_clip("stereo_short_sound.mp4", 3.0, 48000, 2.5)},
         0.0,
         3.0,
         1.0F,
         false},
        {"muted", {clip}, 0.0, 6.0, 1.0F, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportJob job = make_job(c.clips, c.seconds, "encoded.mp4");
        for (ExportClip& e : job.clips) {
            e.source_start = c.in;
            e.source_end = c.in + c.seconds;
        }
        job.audio_volume = c.volume;
        job.audio_muted = c.muted;
        ASSERT_TRUE(run_export(job).result);
        const std::vector<SoundPacket> packets = sound_packets(job.output_path);
        // A muted export has no sound packets at all, so there is no track to measure and the
        // remaining checks are skipped.
        if (c.muted) {
            EXPECT_TRUE(packets.empty());
            continue;
        }
        ASSERT_FALSE(packets.empty());
        // The first clip's hashes are enough, because the one case with two clips uses the same
        // file twice.
        std::set<std::string> own;
        for (const SoundPacket& p : sound_packets(c.clips.front())) own.insert(p.md5);
        for (const SoundPacket& p : packets) EXPECT_FALSE(own.contains(p.md5)) << "packet at " << p.pts;
        const double video = stream_duration(job.output_path, "v:0");
        // The range applies to each clip, so the case with a second clip runs for 6 x 2 = 12 s.
        EXPECT_NEAR(video, c.seconds * static_cast<double>(c.clips.size()), 1e-9);
        // This holds for the clip whose sound ends at 2.5 s as well: its track must still reach 3
        // s.
        EXPECT_NEAR(stream_duration(job.output_path, "a:0"), video, 1.0 / 48000.0);
    }
}

// Sound the decoder finds damaged in places is silent there: the export completes with its track
// as long as the picture, and says so in the log.
TEST(ContinuousAudio, DamagedSoundIsSkippedAndTheTrackKeepsItsLength) {
    const auto damaged = temp_dir() / "damaged_sound.mp4";
    // The streams are copied and the noise filter is applied to the audio packets alone, so the
    // picture stays intact. The file is written afresh on every run.
    run({"ffmpeg", "-v", "error", "-y", "-i", make_clip("clip_2s.mp4", 192, 108, 2.0).string(), "-c", "copy", "-bsf:a",
         "noise=amount=8", damaged.string()});
    ExportJob job = make_job({damaged}, 2.0, "damaged_sound_out.mp4");
    // The capture has to exist before the export starts in order to see the export's messages.
    corvanta::test::LogCapture logs;
    const ExportRun run = run_export(job);
    ASSERT_TRUE(run.result) << run.result.error().display();
    // The message is expected once for the whole export, however many places are damaged.
    EXPECT_EQ(logs.starting_with("damaged source audio skipped").size(), 1u);
    EXPECT_NEAR(stream_duration(job.output_path, "a:0"), stream_duration(job.output_path, "v:0"), 1.0 / 48000.0);
}

}  // namespace
}  // namespace corvanta::export_::job::testing
