/*
 * Runs complete exports through a real ExportService, with frames from a synthetic job and real
 * encoders, and then inspects what ended up on disk. The fixture gives each test its own directory
 * and the helpers to start a service, describe a job and collect events. A test starts a job,
 * drains events until Completed, Failed or Cancelled turns up, and only then looks at the files.
 * Finished files are read back with ffprobe and a small MP4 box reader, so both ffmpeg and ffprobe
 * must be runnable on the test machine.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "common/log_capture.h"
#include "export/service/export_service.h"
#include "export/service/output_checks.h"
#include "platform/process.h"
#include "synthetic_job.h"

namespace corvanta::export_::service {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test holds its service in a local variable, so the service is destroyed before TearDown
// deletes the directory it writes to.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel test processes from sharing, and
        // deleting, each other's directory.
        dir_ = fs::temp_directory_path() / ("cv_export_e2e_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // 16-bit PCM sine in a WAV: the MP4 muxer refuses to copy it, which exercises the AAC retry.
    fs::path make_wav(double seconds) {
        // The name is fixed, so a second call within one test overwrites the first tone; -y stops
        // ffmpeg from asking about it.
        const fs::path wav = dir_ / "tone.wav";
        auto r = platform::run_process({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                        "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds), "-c:a",
                                        "pcm_s16le", wav.string()});
        EXPECT_TRUE(r && r->exit_code == 0);
        return wav;
    }

    // The spec is captured by value because the runner is called on later jobs, long after this
    // function has returned. The check is an EXPECT since gtest's ASSERT macros cannot be used in
    // a function that returns a value.
    std::unique_ptr<ExportService> spawn(test::SyntheticSpec spec) {
        auto s = ExportService::spawn(
            ServiceOptions{[spec](ExportJob& job, const EventSender& ev, const SharedFlag& c, const SharedFlag& p) {
                               return test::run_synthetic_job(job, ev, c, p, spec);
                           },
                           nullptr});
        EXPECT_TRUE(s.has_value());
        return std::move(*s);
    }

    // Returns the events drained from this call on, up to and including the batch that holds the
    // end event. Anything a test drained earlier is not in the result. On timeout it records a
    // failure without stopping the test and returns what it has, which may be nothing.
    static std::vector<ExportEvent> wait_for_end(ExportService& service, std::chrono::seconds limit = 60s) {
        std::vector<ExportEvent> seen;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            bool done = false;
            for (ExportEvent& e : service.drain_events()) {
                done = done || e.is<ExportEvent::Completed>() || e.is<ExportEvent::Failed>() || e.is<ExportEvent::Cancelled>();
                seen.push_back(std::move(e));
            }
            // Tested after the whole batch is stored, so an event that wrongly follows the end
            // event still shows up in the result.
            if (done) return seen;
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "export did not end";
        return seen;
    }

    // Returns "key=value" lines in ffprobe's own field order, not in the order requested: "level"
    // is asked for before "width" but printed after "pix_fmt". With -count_frames the stream is
    // really read through, so nb_read_frames is a count and not a header value. A process that
    // cannot be run gives an empty string, which then fails the caller's comparison.
    static std::string probe(const fs::path& file, const std::string& stream, const std::string& entries) {
        auto r = platform::run_process({"ffprobe", "-v", "error", "-select_streams", stream, "-count_frames", "-show_entries",
                                        entries, "-of", "default=noprint_wrappers=1", file.string()});
        return r ? r->stdout_text : "";
    }

    // Offsets of the top-level boxes "moov" and "mdat".
    static std::pair<long, long> box_offsets(const fs::path& file) {
        // Hops from header to header without reading the contents. An offset stays -1 if its box
        // is not found.
        std::ifstream in(file, std::ios::binary);
        long moov = -1, mdat = -1, pos = 0;
        unsigned char hdr[8];
        while (in.read(reinterpret_cast<char*>(hdr), 8)) {
            // The size is big-endian and includes the header: bytes 00 00 00 20 mean 32, so the
            // next box starts 32 bytes after this one. The first byte is widened before the shift
            // because a value of 0x80 or more shifted by 24 does not fit an int.
            std::uint64_t size = (std::uint64_t(hdr[0]) << 24) | (hdr[1] << 16) | (hdr[2] << 8) | hdr[3];
            const std::string type(reinterpret_cast<char*>(hdr + 4), 4);
            if (type == "moov") moov = pos;
            if (type == "mdat") mdat = pos;
            // A size of 1 means that the real size follows the type as a 64-bit big-endian number,
            // as in files with very large media data.
            if (size == 1) {
                unsigned char big[8];
                in.read(reinterpret_cast<char*>(big), 8);
                size = 0;
                for (unsigned char b : big) size = (size << 8) | b;
            }
            // A box cannot be smaller than its own header. Stopping here also covers size 0, which
            // would leave pos unchanged and repeat the same header forever.
            if (size < 8) break;
            pos += static_cast<long>(size);
            in.seekg(pos);
        }
        return {moov, mdat};
    }

    // The job carries no clips; frame size, length and audio come from the SyntheticSpec given to
    // spawn().
    static ExportJob job_to(const fs::path& out, ExportFormat format) {
        ExportJob job;
        job.output_path = out;
        job.format = format;
        job.hardware_acceleration = true;
        job.quality_tier = 0;
        return job;
    }

    fs::path dir_;
};

// Follows one export from start to finished file. The length of 5 s at 30 frames per second gives
// the 150 frames expected in Started, in Completed and in the file itself.
TEST_F(EndToEndTest, Mp4H264WithAacFaststartAndFrameCount) {
    // Must exist before the export starts, because the checks at the end look for lines logged
    // while the encoder and the muxer were being opened.
    corvanta::test::LogCapture logs;
    test::SyntheticSpec spec;
    spec.width = 1280;
    spec.height = 720;
    spec.seconds = 5;
    spec.audio_file = make_wav(5);
    auto service = spawn(spec);
    // The target exists beforehand, so the export must replace it and not merely create it.
    const fs::path out = dir_ / "ride.mp4";
    { std::ofstream(out) << "an older export the user chose to replace"; }
    ASSERT_TRUE(service->start_export(job_to(out, ExportFormat::Mp4H264)));
    const auto events = wait_for_end(*service, 120s);
    ASSERT_FALSE(events.empty());
    const auto* done = events.back().get_if<ExportEvent::Completed>();
    ASSERT_NE(done, nullptr) << (events.back().get_if<ExportEvent::Failed>()
                                     ? events.back().get_if<ExportEvent::Failed>()->message
                                     : "");
    EXPECT_EQ(done->frames_encoded, 150U);
    EXPECT_EQ(done->encoder, "libx264");
    // Compared with the file under its final name, so the reported size must describe the finished
    // output after the temporary file is gone.
    EXPECT_EQ(done->file_size_bytes, fs::file_size(out));
    EXPECT_FALSE(fs::exists(partial_output_path(out)));

    // Event order: Started, Diagnostics(source only), EncoderResolved, Progress..., Diagnostics(stats), Completed.
    ASSERT_GE(events.size(), 5U);
    EXPECT_EQ(events[0].get_if<ExportEvent::Started>()->total_frames, 150U);
    EXPECT_FALSE(events[1].get_if<ExportEvent::Diagnostics>()->stats.has_value());
    EXPECT_EQ(events[2].get_if<ExportEvent::EncoderResolved>()->encoder, "libx264");
    // The statistics are complete only at the end of the encode, so they come in a second
    // Diagnostics event directly before Completed.
    const auto* final_diag = events[events.size() - 2].get_if<ExportEvent::Diagnostics>();
    ASSERT_NE(final_diag, nullptr);
    ASSERT_TRUE(final_diag->stats.has_value());

    EXPECT_EQ(probe(out, "v:0", "stream=codec_name,profile,level,width,height,pix_fmt,r_frame_rate,nb_read_frames"),
              "codec_name=h264\nprofile=Main\nwidth=1280\nheight=720\npix_fmt=yuv420p\nlevel=31\nr_frame_rate=30/1\n"
              "nb_read_frames=150\n");
    EXPECT_EQ(probe(out, "a:0", "stream=codec_name,sample_rate,channels"), "codec_name=aac\nsample_rate=48000\nchannels=2\n");
    const auto [moov, mdat] = box_offsets(out);
    // Needed beside the next check: a missing "moov" would be -1 and would pass as lying before
    // "mdat".
    EXPECT_GE(moov, 0);
    EXPECT_LT(moov, mdat);  // +faststart moved the index in front of the media data

    // The hardware encoders exist by name but cannot open here: each attempt is logged, then libx264 opens.
    EXPECT_GE(logs.starting_with("Encoder candidate failed to open; trying next candidate").size(), 1U);
    EXPECT_EQ(logs.starting_with("Encoder cascade succeeded with 'libx264' after ").size(), 1U);
    // Exactly one failed header write: the PCM copy is refused once, and the retry produces the
    // AAC stream probed above.
    EXPECT_EQ(logs.starting_with("write_header failed with audio passthrough (PCM_S16LE)").size(), 1U);
}

// Covers a fractional frame rate: 1 s at 29.97 holds 29 whole frames, and the rate must be stored
// as the exact fraction 30000/1001. Quality tier 2 is expected to come out as the HQ profile.
TEST_F(EndToEndTest, MovProResWithAudio) {
    test::SyntheticSpec spec;
    spec.width = 320;
    spec.height = 180;
    spec.seconds = 1;
    spec.fps = 29.97;
    spec.audio_file = make_wav(1);
    auto service = spawn(spec);
    const fs::path out = dir_ / "ride.mov";
    ExportJob job = job_to(out, ExportFormat::MovProRes);
    job.quality_tier = 2;
    job.audio_volume = 0.5F;  // a gain other than 1 re-encodes the audio
    ASSERT_TRUE(service->start_export(std::move(job)));
    const auto events = wait_for_end(*service);
    ASSERT_TRUE(events.back().is<ExportEvent::Completed>())
        << (events.back().get_if<ExportEvent::Failed>() ? events.back().get_if<ExportEvent::Failed>()->message : "");
    EXPECT_EQ(probe(out, "v:0", "stream=codec_name,profile,pix_fmt,r_frame_rate,time_base,nb_read_frames"),
              "codec_name=prores\nprofile=HQ\npix_fmt=yuv422p10le\nr_frame_rate=30000/1001\ntime_base=1/30000\n"
              "nb_read_frames=29\n");
    EXPECT_EQ(probe(out, "a:0", "stream=codec_name,sample_rate"), "codec_name=aac\nsample_rate=48000\n");
}

TEST_F(EndToEndTest, CancelMidwayLeavesNoOutputAndNoTemporaryFile) {
    test::SyntheticSpec spec;
    spec.width = 640;
    spec.height = 360;
    // At 30 frames per second this is 1800 frames, which leaves plenty to do when the cancel
    // arrives after a little more than 10.
    spec.seconds = 60;
    auto service = spawn(spec);
    const fs::path out = dir_ / "ride.mp4";
    ASSERT_TRUE(service->start_export(job_to(out, ExportFormat::Mp4H264)));
    bool progressed = false;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!progressed && std::chrono::steady_clock::now() < deadline) {
        // Draining here also keeps room in the event channel, since a full one would block the
        // export. The events are dropped, so wait_for_end() later sees just those that follow.
        for (auto& e : service->drain_events())
            if (auto* p = e.get_if<ExportEvent::Progress>(); p && p->frames_done > 10) progressed = true;
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(progressed);
    // Shows that the encoder had really begun writing; without this, the missing files checked at
    // the end would prove nothing.
    EXPECT_TRUE(fs::exists(partial_output_path(out)));
    service->cancel();
    const auto events = wait_for_end(*service);
    EXPECT_TRUE(events.back().is<ExportEvent::Cancelled>());
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(partial_output_path(out)));
}

TEST_F(EndToEndTest, PauseStopsProgressAndResumeFinishes) {
    // Long enough that a quiet machine cannot finish it before the pause: 600 small frames took
    // under 150 ms there, the end was drained with the events before the pause and never seen.
    test::SyntheticSpec spec;
    spec.seconds = 120;
    spec.width = 320;
    spec.height = 240;
    auto service = spawn(spec);
    const fs::path out = dir_ / "ride.mp4";
    ASSERT_TRUE(service->start_export(job_to(out, ExportFormat::Mp4H264)));
    std::this_thread::sleep_for(150ms);
    service->set_paused(true);
    // Gives the frame in progress time to finish. The drain that follows discards events from
    // before the pause, so those of the next 400 ms stand alone.
    std::this_thread::sleep_for(250ms);
    for (const auto& e : service->drain_events())
        ASSERT_FALSE(e.is<ExportEvent::Completed>()) << "the export ended before it was paused";
    std::this_thread::sleep_for(400ms);
    const auto during_pause = service->drain_events();
    EXPECT_TRUE(during_pause.empty());
    service->set_paused(false);
    const auto events = wait_for_end(*service);
    ASSERT_FALSE(events.empty());
    ASSERT_TRUE(events.back().is<ExportEvent::Completed>());
    // 120 s at 30 frames per second: the pause must neither drop nor repeat a frame.
    EXPECT_EQ(events.back().get_if<ExportEvent::Completed>()->frames_encoded, 3600U);
}

TEST_F(EndToEndTest, FullDiskFailsBeforeAnythingIsWritten) {
    test::SyntheticSpec spec;
    // 10^18 bytes divided by 10^9 is the 1000000000.0 GB in the message, a need that the disk's
    // free space will not meet.
    spec.estimated_bytes = 1'000'000'000'000'000'000ULL;
    auto service = spawn(spec);
    const fs::path out = dir_ / "ride.mp4";
    ASSERT_TRUE(service->start_export(job_to(out, ExportFormat::Mp4H264)));
    const auto events = wait_for_end(*service);
    ASSERT_EQ(events.size(), 1U);  // not even Started
    const auto* failed = events[0].get_if<ExportEvent::Failed>();
    ASSERT_NE(failed, nullptr);
    // rfind with position 0 is a starts-with test. The text stops before the free space, which
    // differs from machine to machine.
    EXPECT_EQ(failed->message.rfind("Insufficient disk space: need 1000000000.0 GB, ", 0), 0U);
    EXPECT_EQ(failed->stage, ExportFailureStage::Other);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(partial_output_path(out)));
}

TEST_F(EndToEndTest, NoCandidateOpensGivesTheCascadeText) {
    test::SyntheticSpec spec;
    // Two candidates that fail in different ways, one unknown by name and one refusing to open, so
    // the message must list both with their own reasons.
    spec.candidates = EncoderList{"no_such_encoder", "libx264"};
    spec.width = 0;  // libx264 refuses a zero-sized frame
    spec.height = 0;
    auto service = spawn(spec);
    ASSERT_TRUE(service->start_export(job_to(dir_ / "ride.mp4", ExportFormat::Mp4H264)));
    const auto events = wait_for_end(*service);
    const auto* failed = events.back().get_if<ExportEvent::Failed>();
    ASSERT_NE(failed, nullptr);
    // The compared prefix ends where libx264's own error text begins; the closing hint is
    // therefore searched for separately.
    EXPECT_EQ(failed->message.rfind("Encoding error: No compatible H.264 encoder available. Tried: no_such_encoder: "
                                    "Encoder not found; libx264: ",
                                    0),
              0U)
        << failed->message;
    EXPECT_NE(failed->message.find(", or try ProRes."), std::string::npos);
    EXPECT_EQ(failed->stage, ExportFailureStage::Encode);
    EXPECT_FALSE(fs::exists(partial_output_path(dir_ / "ride.mp4")));
}

}  // namespace
}  // namespace corvanta::export_::service
