/*
 * Runs the encode thread against a real libx264 MP4 and checks the events, file, counters and
 * errors it leaves behind, then drives the audio queue on its own against a null muxer. Messages
 * go in through one channel and events come out through another. The thread takes over the whole
 * input struct, so a test changes its inputs before starting the thread and keeps its own copy of
 * any shared pointer it wants to read later. A test that runs the thread more than once rebuilds
 * the fixture for each run.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
}

#include "common/log_capture.h"
#include "export/service/encode_thread/audio_mux_queue.h"
#include "export/service/encode_thread/encode_thread.h"
#include "export/service/export_thread/output_container.h"

namespace corvanta::export_::service {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A small libx264 MP4 with its header written, and the ends of its channels.
class EncodeThreadTest : public ::testing::Test {
protected:
    // The order matters: the stream is made from the opened encoder, the header needs the stream,
    // and the stream's time base is read from the header step because a muxer may change it while
    // writing the header.
    void SetUp() override {
        // Process id and test name keep tests running in parallel apart. A second SetUp in the
        // same test gets the same path, so TearDown has to come first.
        dir_ = fs::temp_directory_path() / ("cv_encode_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        target_ = dir_ / "out.mp4";
        auto guard = export_thread::job::create_output(target_);
        ASSERT_TRUE(guard);
        ExportJob job;
        auto enc = export_thread::job::open_video_encoder(guard->get(), job, {"libx264"}, 64, 64, 30);
        ASSERT_TRUE(enc);
        auto vs = export_thread::job::add_video_stream(guard->get(), *enc);
        ASSERT_TRUE(vs);
        export_thread::job::AudioSetup audio;
        auto streams = export_thread::job::write_header_with_fallback(*guard, *enc, audio, {}, {"RAWVIDEO", 64, 64, 30});
        ASSERT_TRUE(streams);

        auto [tx, rx] = make_pipe<PipelineMessage>(kEncodeChannelCapacity);
        tx_ = std::move(tx);
        // Most tests read events only after the thread has been joined, so this channel must
        // accept them with no reader waiting.
        auto [etx, erx] = make_pipe<ExportEvent>(0);
        events_ = std::move(erx);
        in_.messages = std::move(rx);
        in_.events = std::move(etx);
        in_.cancel_flag = std::make_shared<std::atomic<bool>>(false);
        in_.pause_flag = std::make_shared<std::atomic<bool>>(false);
        in_.cpu_frame = std::move(*encode_thread::allocate_frame(0 /* yuv420p */, 64, 64));
        in_.video_stream_index = streams->video_index;
        in_.encoder_time_base = enc->time_base;
        in_.video_stream_time_base = streams->video_time_base;
        in_.packet_duration = 1;
        // The low-disk test relies on this 3: one encoded frame leaves two thirds of the estimate.
        in_.total_frames = 3;
        in_.output_path = target_;
        in_.encoder_name = enc->name;
        in_.output_width = in_.output_height = 64;
        in_.timings = std::make_shared<PipelineStatCounters>();
        in_.primary_encoder = std::move(enc->context);
        in_.output = std::move(*guard);
        // The flag is shared, so this copy still reaches the thread after the inputs have been
        // moved into it.
        cancel_ = in_.cancel_flag;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Works once per SetUp, since it moves the inputs away. The thread starts before the first
    // send so that it can drain a bounded channel while messages are still arriving. Resetting the
    // sender makes the thread see a closed channel after the last message. The result is written
    // by the thread and is read only after the join.
    ExportResult run(std::vector<PipelineMessage> messages, bool close = true) {
        ExportResult result;
        std::thread t([&] { result = encode_thread::encode_thread_entry(std::move(in_)); });
        for (auto& m : messages) tx_.send(std::move(m));
        if (close) tx_.reset();
        t.join();
        return result;
    }

    // Takes the events out of the channel, so a second call returns only what arrived since; tests
    // that need several events keep the vector.
    std::vector<ExportEvent> events() {
        std::vector<ExportEvent> out;
        while (auto e = events_.try_recv()) out.push_back(std::move(*e));
        return out;
    }

    // A flat picture: 64x64 luma, and chroma at half size each way with the neutral value 128.
    static PipelineMessage frame(std::int64_t pts) {
        return PipelineMessage::EncodeFrame{Bytes(64 * 64, 100), Bytes(32 * 32, 128), Bytes(32 * 32, 128), pts};
    }

    // Frame n of a moving gradient in tightly packed planes...
    static PipelineMessage::EncodeFrame packed(std::int64_t n) {
        PipelineMessage::EncodeFrame f{Bytes(64 * 64), Bytes(32 * 32), Bytes(32 * 32), n};
        // Values stay inside a byte for the frames used: at n = 2 the brightest pixel is 16 + 63 x
        // 3 + 2 x 5 = 215, so the gradient never wraps.
        for (std::size_t i = 0; i < f.y.size(); ++i) f.y[i] = static_cast<std::uint8_t>(16 + (i % 64) * 3 + n * 5);
        for (std::size_t i = 0; i < f.u.size(); ++i) {
            f.u[i] = static_cast<std::uint8_t>(90 + i % 32 + n);
            f.v[i] = static_cast<std::uint8_t>(160 - i / 32);
        }
        return f;
    }
    // ...and the same as a decoded FFmpeg frame with padded rows, a frame type and side data.
    static av::FramePtr picture(std::int64_t n, int side = 64, int pad = 40) {
        av::FramePtr p(av_frame_alloc());
        p->format = AV_PIX_FMT_YUV420P;
        p->width = p->height = side;
        // One buffer holds all three planes. With side 64 and pad 40 it has 104 x 64 x 2 = 13,312
        // bytes, and the planes take 104 x 64 + 2 x 72 x 32 = 11,264. With side 32 and no padding
        // it is 2,048 against 1,536.
        p->buf[0] = av_buffer_alloc((side + pad) * side * 2);
        p->linesize[0] = side + pad;
        p->linesize[1] = p->linesize[2] = side / 2 + pad;
        p->data[0] = p->buf[0]->data;
        p->data[1] = p->data[0] + p->linesize[0] * side;
        p->data[2] = p->data[1] + p->linesize[1] * (side / 2);
        const auto f = packed(n);
        // Rows are copied one at a time because the strides differ from the packed ones. Only side
        // 64 is filled, the one size packed() makes; other sizes serve only to be refused.
        for (int y = 0; y < side && side == 64; ++y) std::memcpy(p->data[0] + y * p->linesize[0], f.y.data() + y * 64, 64);
        for (int y = 0; y < side / 2 && side == 64; ++y) {
            std::memcpy(p->data[1] + y * p->linesize[1], f.u.data() + y * 32, 32);
            std::memcpy(p->data[2] + y * p->linesize[2], f.v.data() + y * 32, 32);
        }
        p->pict_type = AV_PICTURE_TYPE_I;
        p->colorspace = AVCOL_SPC_BT470BG;
        (void)av_frame_new_side_data(p.get(), AV_FRAME_DATA_A53_CC, 6);
        return p;
    }

    fs::path dir_, target_;
    PipelineSender tx_;
    EventReceiver events_;
    SharedFlag cancel_;
    // Valid until a test moves it into the thread.
    encode_thread::EncodeThreadInputs in_;
};

TEST_F(EncodeThreadTest, EndOfStreamFirstCompletesWithZeroFrames) {
    std::vector<PipelineMessage> msgs;
    msgs.emplace_back(PipelineMessage::EndOfStream{});
    ASSERT_TRUE(run(std::move(msgs)));
    const auto ev = events();
    ASSERT_EQ(ev.size(), 2U);
    // Diagnostics come before Completed, so a listener that stops at Completed already has the
    // statistics.
    EXPECT_TRUE(ev[0].get_if<ExportEvent::Diagnostics>()->stats.has_value());
    const auto* done = ev[1].get_if<ExportEvent::Completed>();
    EXPECT_EQ(done->frames_encoded, 0U);
    // With no frames the rate is a plain 0.0, not the result of a division by zero.
    EXPECT_EQ(done->average_fps, 0.0);
    EXPECT_FALSE(done->peak_rss_bytes.has_value());
    // The file takes its final name only on success, and an export with no frames still counts as
    // one.
    EXPECT_TRUE(fs::exists(target_));
}

TEST_F(EncodeThreadTest, StrayVideoFrameIsDroppedAndFramesAreCounted) {
    corvanta::test::LogCapture logs;
    std::vector<PipelineMessage> msgs;
    msgs.emplace_back(frame(0));
    msgs.emplace_back(PipelineMessage::VideoFrame{});
    msgs.emplace_back(frame(1));
    msgs.emplace_back(PipelineMessage::AudioData{{}, Bytes{1, 2, 3}, 0, 0, 0, 0});  // no audio output: dropped
    msgs.emplace_back(frame(2));
    msgs.emplace_back(PipelineMessage::EndOfStream{});
    ASSERT_TRUE(run(std::move(msgs)));
    // The stray message costs one log line and nothing else: the three frames around it are still
    // encoded and counted.
    EXPECT_EQ(logs.starting_with("Encode thread received unexpected VideoFrame").size(), 1U);
    EXPECT_EQ(events().back().get_if<ExportEvent::Completed>()->frames_encoded, 3U);
}

// The wait before the first frame is the pipeline starting; later waits are the steady state's.
TEST_F(EncodeThreadTest, TheWaitBeforeTheFirstFrameIsCountedApart) {
    using namespace std::chrono_literals;
    // Copied before the inputs are moved, as the counters are read after the thread has ended.
    const auto timings = in_.timings;
    ExportResult result;
    std::thread t([&] { result = encode_thread::encode_thread_entry(std::move(in_)); });
    std::this_thread::sleep_for(80ms);
    tx_.send(frame(0));
    std::this_thread::sleep_for(300ms);
    tx_.send(frame(1));
    tx_.send(frame(2));
    tx_.send(PipelineMessage::EndOfStream{});
    t.join();
    ASSERT_TRUE(result);
    const auto s = ExportPipelineStats::from_counters(*timings);
    // The thread may start late on a busy machine: the first wait is some of the 80 ms.
    EXPECT_GT(s.encode_startup_idle_ms, 0u);
    // The total includes the startup wait. If that was 70 ms and the later wait 290 ms, the total
    // is 360 against a required 220. Asking for 150 of the 300 ms leaves room for the time spent
    // encoding the first frame, which is not waiting.
    EXPECT_GE(s.encode_idle_ms_total, s.encode_startup_idle_ms + 150u);
}

// A composited picture handed over in its own planes is encoded as the same picture packed: the
// same file, whatever frame type, tags or side data it came from the decoder with.
TEST_F(EncodeThreadTest, APictureInItsOwnPlanesEncodesAsThePackedOne) {
    // Indexed by the flag below: 0 holds the packed export, 1 the one in its own planes.
    std::string files[2];
    for (const bool own_planes : {false, true}) {
        // The previous run used up the inputs, so each pass gets a new encoder and output under
        // the same path.
        TearDown();
        SetUp();
        std::vector<PipelineMessage> msgs;
        for (std::int64_t n = 0; n < 3; ++n) {
            if (own_planes)
                msgs.emplace_back(PipelineMessage::EncodeFrame{{}, {}, {}, n, picture(n)});
            else
                msgs.emplace_back(packed(n));
        }
        msgs.emplace_back(PipelineMessage::EndOfStream{});
        ASSERT_TRUE(run(std::move(msgs)));
        EXPECT_EQ(events().back().get_if<ExportEvent::Completed>()->frames_encoded, 3U);
        // Read inside the loop, because the next pass deletes the directory.
        std::ifstream in(target_, std::ios::binary);
        files[own_planes] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Two empty files would compare equal, so this keeps the comparison below meaningful.
    EXPECT_FALSE(files[0].empty());
    // A plain truth check, so a mismatch does not print two binary files.
    EXPECT_TRUE(files[0] == files[1]);
}

// Composited planes reach the encoder as they are, not copied into its frame on the way, and
// come back through the plane-return channel for the decode side to fill again.
TEST_F(EncodeThreadTest, OwnPlanesReachTheEncoderUncopiedAndComeBackForReuse) {
    // Nothing reads this channel until the thread has ended, so all three buffers have to fit in
    // it.
    auto [back_tx, back_rx] = make_pipe<PlaneBuffers>(kPlaneReturnCapacity);
    in_.plane_return = std::move(back_tx);
    // The addresses serve only as identities and are never dereferenced, so they may outlive the
    // planes.
    std::vector<const std::uint8_t*> sent, seen;
    in_.encoder_input = [&](const AVFrame& f) { seen.push_back(f.data[0]); };
    std::vector<PipelineMessage> msgs;
    for (std::int64_t n = 0; n < 3; ++n) {
        auto f = packed(n);
        // Noted before the move, which hands over the same storage; a copy anywhere on the way
        // would show up as a different address.
        sent.push_back(f.y.data());
        msgs.emplace_back(std::move(f));
    }
    msgs.emplace_back(PipelineMessage::EndOfStream{});
    ASSERT_TRUE(run(std::move(msgs)));
    EXPECT_EQ(seen, sent);
    std::vector<const std::uint8_t*> returned;
    while (auto b = back_rx.try_recv()) {
        // Planes come back at full size, ready to be filled without growing them.
        EXPECT_EQ(b->y.size(), 64u * 64u);
        returned.push_back(b->y.data());
    }
    EXPECT_EQ(returned, sent);
}

// The threads of this process, as the kernel lists them.
std::size_t process_threads() {
    std::size_t n = 0;
    // Linux lists one directory entry per thread, the calling thread included.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The encoder's threads and pictures are let go before the editor hears the export is done: an
// encoder still open when the export reports its end holds gigabytes at 4K for a while after it.
TEST_F(EncodeThreadTest, TheEncoderIsClosedWhenTheExportReportsItsEnd) {
    const std::size_t before = process_threads();  // the encoder open, its threads running
    ExportResult result;
    // Started by hand, since run() returns only after the thread has ended and the count is needed
    // at the moment Completed arrives.
    std::thread t([&] { result = encode_thread::encode_thread_entry(std::move(in_)); });
    for (std::int64_t n = 0; n < 3; ++n) tx_.send(frame(n));
    tx_.send(PipelineMessage::EndOfStream{});
    std::optional<std::size_t> at_completion;
    // The timeout bounds a hang: if no event comes, the loop ends with the count unset and the
    // assertion after the join reports it.
    while (auto e = events_.recv_timeout(120s)) {
        if (e->get_if<ExportEvent::Completed>()) {
            at_completion = process_threads();
            break;
        }
    }
    // Joined before any assertion, because leaving the test with a joinable std::thread would
    // terminate the process.
    t.join();
    ASSERT_TRUE(result);
    ASSERT_TRUE(at_completion.has_value());
    const std::size_t after = process_threads();
    // Shows that the encoder did have threads to lose; otherwise the limit below would hold
    // trivially.
    ASSERT_GT(before, after) << "the encoder runs no threads of its own";
    // At most the encode thread itself, on its way out, besides what is left once it has ended.
    EXPECT_LE(*at_completion, after + 1);
}

TEST_F(EncodeThreadTest, FailureTexts) {
    struct Case {
        const char* name;
        // Built anew by a call for each case, since run() consumes the messages.
        std::function<std::vector<PipelineMessage>()> messages;
        std::string error;
    };
    const Case cases[] = {
        {"gpu side error",
         [] {
             std::vector<PipelineMessage> m;
             m.emplace_back(PipelineMessage::Error{NativeEncodeStage::D3dRender, "device removed"});
             return m;
         },
         "Encoding error: Windows GPU-resident D3D render failed: device removed"},
        {"second native activation",
         [] {
             // The text names both encoders, the newcomer first and the active one second.
             std::vector<PipelineMessage> m;
             m.emplace_back(PipelineMessage::NativeEncoderActivated{NativeEncoderKind::WindowsD3dNvenc});
             m.emplace_back(PipelineMessage::NativeEncoderActivated{NativeEncoderKind::MacIosurfaceVideotoolbox});
             return m;
         },
         "Encoding error: native video encoder mac_iosurface_videotoolbox activated after windows_d3d_nvenc was "
         "already active"},
        {"cpu frame after activation",
         [] {
             // Unlike a stray VideoFrame, which is dropped, a CPU frame after activation ends the
             // export.
             std::vector<PipelineMessage> m;
             m.emplace_back(PipelineMessage::NativeEncoderActivated{NativeEncoderKind::WindowsD3dNvenc});
             m.emplace_back(frame(0));
             return m;
         },
         "Encoding error: CPU video frame reached encode thread after native encoder activation"},
        {"picture of another size",
         [] {
             std::vector<PipelineMessage> m;
             // A 32x32 picture for a 64x64 encoder is refused by its size.
             m.emplace_back(PipelineMessage::EncodeFrame{{}, {}, {}, 0, picture(0, 32, 0)});
             return m;
         },
         "Encoding error: Encode error: the composited picture does not match the encoder's frame"},
        {"disconnected", [] { return std::vector<PipelineMessage>{}; }, "Encoding error: GPU thread disconnected unexpectedly"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // No case sends EndOfStream. The empty list fails on the closed channel itself; the others
        // fail on a message before that.
        const ExportResult r = run(c.messages());
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().display(), c.error) << c.name;
        EXPECT_FALSE(fs::exists(target_)) << c.name;  // no trailer, nothing moved into place
    }
}

TEST_F(EncodeThreadTest, ClosedChannelAfterCancelIsACancellation) {
    // Set before the thread starts. The same closed channel that otherwise reads as an unexpected
    // disconnect now counts as a cancellation.
    cancel_->store(true);
    const ExportResult r = run(std::vector<PipelineMessage>{});
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().is_cancelled());
}

TEST_F(EncodeThreadTest, LowDiskIsReportedBelow500MiB) {
    // Either side of the limit: 500 x 1024 x 1024 = 524,288,000 bytes, and exactly that much is
    // still enough.
    for (const std::uint64_t available : {524'287'999ULL, 524'288'000ULL}) {
        TearDown();
        SetUp();
        // No waiting time between checks, so one falls due even in an export of a single frame.
        in_.disk_check_interval = 0ms;
        in_.estimated_output_bytes = 3'000'000'000ULL;
        in_.disk_probe = [available](const fs::path&) { return DiskInfo{"/", available}; };
        std::vector<PipelineMessage> msgs;
        msgs.emplace_back(frame(0));
        msgs.emplace_back(PipelineMessage::EndOfStream{});
        // Low space is only a warning; the export still succeeds.
        ASSERT_TRUE(run(std::move(msgs)));
        int low = 0;
        for (const auto& e : events())
            if (const auto* d = e.get_if<ExportEvent::DiskSpaceLow>()) {
                ++low;
                // Gigabytes here are 10^9 bytes, although the limit is counted in MiB. With one
                // frame of three done, 3,000,000,000 x 2 / 3 gives the 2.0 below.
                EXPECT_DOUBLE_EQ(d->available_gb, 0.524287999);
                EXPECT_DOUBLE_EQ(d->remaining_gb, 2.0);  // two thirds of the estimate left
            }
        EXPECT_EQ(low, available < 524'288'000ULL ? 1 : 0) << available;
    }
}

// Audio queue against a "null" muxer with one AAC stream.
class AudioMuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        AVFormatContext* raw = nullptr;
        ASSERT_GE(avformat_alloc_output_context2(&raw, nullptr, "null", nullptr), 0);
        // Handed to its owner before the next assertion can leave the function.
        out_.reset(raw);
        AVStream* st = avformat_new_stream(raw, nullptr);
        st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        st->codecpar->codec_id = AV_CODEC_ID_AAC;
        st->codecpar->sample_rate = 48000;
        st->codecpar->ch_layout = AVChannelLayout AV_CHANNEL_LAYOUT_STEREO;
        // One tick per sample, so 1,000 us is 48 ticks.
        st->time_base = {1, 48000};
        ASSERT_GE(avformat_write_header(raw, nullptr), 0);
    }
    // Presentation and decode time are equal, and 21,333 us is one AAC frame of 1,024 samples at
    // 48 kHz.
    static PipelineMessage::AudioData data(std::int64_t us) { return {{}, Bytes{1, 2, 3, 4}, us, us, 21333, 0}; }
    av::OutputPtr out_;
    encode_thread::AudioMuxQueue queue_;
    const std::optional<av::Rational> tb_ = av::Rational{1, 48000};
};

TEST_F(AudioMuxTest, WaitsForVideoThenWritesInOrder) {
    queue_.queue_data(data(0));
    queue_.queue_data(data(40'000));
    queue_.queue_data(data(20'000));  // never reordered: waits behind the earlier packet
    // With video at 0 us only the packet at 0 is due.
    ASSERT_TRUE(encode_thread::release_due_audio(queue_, out_.get(), tb_, 0, 1));
    EXPECT_EQ(queue_.audio_packets_written, 1U);
    // Video has passed 20,000 us, but the packet at the head is due at 40,000 and holds back the
    // one behind it.
    ASSERT_TRUE(encode_thread::release_due_audio(queue_, out_.get(), tb_, 33'333, 2));
    EXPECT_EQ(queue_.audio_packets_written, 1U);
    // The final flush ignores the video time: it writes 40,000 us as tick 1,920, then meets 20,000
    // us as tick 960.
    ASSERT_FALSE(encode_thread::write_all_pending_audio(queue_, out_.get(), tb_, 33'333, 2));  // 20 ms after 40 ms regresses
}

// Decode times must strictly increase. Both packets land on tick 48, so the step is 0 and the
// second is refused before it reaches the muxer, leaving one packet written.
TEST_F(AudioMuxTest, EqualDtsIsARegression) {
    queue_.queue_data(data(1000));
    queue_.queue_data(data(1000));
    corvanta::test::LogCapture logs;
    const Status s = encode_thread::write_all_pending_audio(queue_, out_.get(), tb_, 0, 0);
    ASSERT_FALSE(s);
    // Searching backwards from position 0 makes this a prefix test; the rest of the message is not
    // compared.
    EXPECT_EQ(s.error().message.rfind("Audio mux DTS regression before write (pkt #1, stream=0, prev_dts=48, next_dts=48, "
                                      "delta=0, pts=1000): current=pkt#1 stream=0 pts_us=1000",
                                      0),
              0U)
        << s.error().message;
    EXPECT_EQ(logs.starting_with("Audio mux DTS regression before write").size(), 1U);
    EXPECT_EQ(queue_.audio_packets_written, 1U);
}

TEST_F(AudioMuxTest, HistoryKeepsTheLast16) {
    for (int i = 0; i < 20; ++i) queue_.queue_data(data(i * 21'333));
    ASSERT_TRUE(encode_thread::write_all_pending_audio(queue_, out_.get(), tb_, 0, 0));
    // Packets are numbered from 0, so of 0 to 19 the oldest four are gone and #4 comes first. Its
    // time is 4 x 21,333 = 85,332 us, or 4,095.9 ticks, rounded to 4,096.
    ASSERT_EQ(queue_.audio_mux_history.size(), 16U);
    encode_thread::AudioMuxEntry current;
    current.pkt = 20;
    const std::string text = encode_thread::format_audio_mux_history(queue_.audio_mux_history, current);
    EXPECT_EQ(text.rfind("pkt#4 stream=0 pts_us=85332 dts_us=85332 dur=21333 rescaled_pts=Some(4096) "
                         "rescaled_dts=Some(4096) video_pts_us=0 frames=0 path=Passthrough clip=None src_pts=None "
                         "src_dts=None src_tb=0/1 src_t=0.000000 trim=0.000000-0.000000 cumulative=0.000000 "
                         "out_t=0.000000 | pkt#5 ",
                         0),
              0U)
        << text.substr(0, 300);
    // Entries run from oldest to newest, and the packet at hand closes the text.
    EXPECT_NE(text.find(" | current pkt#20 "), std::string::npos);
}

}  // namespace
}  // namespace corvanta::export_::service
