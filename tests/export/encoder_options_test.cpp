/*
 * Checks the path from job settings to a working encoder: rates, GOP and bit rates first, then the
 * option list each encoder family gets, then real libx265 and libx264 encoders opened on an output
 * container. The last step reads back what x264 says it ran with, since an option list alone does
 * not prove that the encoder accepted it. Failure messages and the reading of rotation matrices
 * are tested beside that.
 */
#include <cstring>
#include <map>
#include <sstream>
#include <thread>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include "core/panic.h"
#include "export/service/export_thread/output_container.h"
#include "export/service/utils/rotation.h"

namespace corvanta::export_::service {
namespace {

using namespace export_thread::job;

// Returns the first match, or a marker that makes a failed comparison show the key was not there.
std::string option(const OptionList& opts, const std::string& key) {
    for (const auto& [k, v] : opts)
        if (k == key) return v;
    return "<absent>";
}

TEST(EncoderOptionsTest, FrameRateFractionsAndGop) {
    struct Case {
        double fps;
        av::Rational rate;
        int gop;
    };
    // Rates near an NTSC one become its exact fraction: 23.98 gives 24000/1001, while 23.99 is
    // already 24/1. The GOP is two seconds of the rounded rate, so 29.97 counts as 30 and gives
    // 60.
    const Case cases[] = {{29.97, {30000, 1001}, 60}, {30.0, {30, 1}, 60},         {23.98, {24000, 1001}, 48},
                          {23.99, {24, 1}, 48},       {59.94, {60000, 1001}, 120}, {25.0, {25, 1}, 50}};
    ExportJob job;
    for (const Case& c : cases) {
        const EncoderSettings s = encoder_settings("libx264", job, 1920, 1080, c.fps);
        EXPECT_EQ(s.frame_rate, c.rate) << c.fps;
        // The time base is the inverse of the rate, so one frame lasts one tick.
        EXPECT_EQ(s.time_base, (av::Rational{c.rate.den, c.rate.num})) << c.fps;
        EXPECT_EQ(s.gop_size, c.gop) << c.fps;
    }
    // This encoder gets no GOP length of its own; the value stays 0.
    EXPECT_EQ(encoder_settings("h264_mf", job, 1920, 1080, 30).gop_size, 0);
}

TEST(EncoderOptionsTest, BitRatesAndFamilies) {
    ExportJob job;
    job.quality_tier = 2;
    job.bitrate_scale = 1.0;
    job.nvenc_preset = 7;
    const EncoderSettings nv = encoder_settings("h264_nvenc", job, 1920, 1080, 30);
    const OptionList nvo = encoder_option_list("h264_nvenc", job, nv);
    // The Media Foundation encoder below gets 25,000,000 for the same job. NVENC gets 3/2 of that,
    // 37,500,000, then twice as much as its peak and twice the peak as its buffer.
    EXPECT_EQ(option(nvo, "b"), "37500000");
    EXPECT_EQ(option(nvo, "maxrate"), "75000000");
    EXPECT_EQ(option(nvo, "bufsize"), "150000000");
    EXPECT_EQ(option(nvo, "preset"), "p7");
    EXPECT_EQ(option(nvo, "cq"), "19");
    EXPECT_EQ(option(nvo, "profile"), "high");
    job.nvenc_preset = 3;
    // The settings are reused because the preset is read from the job. A preset of 3 comes out as
    // p4 here.
    EXPECT_EQ(option(encoder_option_list("h264_nvenc", job, nv), "preset"), "p4");

    EXPECT_EQ(option(encoder_option_list("h264_mf", job, encoder_settings("h264_mf", job, 1920, 1080, 30)), "b"), "25000000");
    OptionList x264 = encoder_option_list("libx264", job, encoder_settings("libx264", job, 1920, 1080, 30));
    // The thread count depends on the machine, so it is checked as a range and then removed; the
    // other options can be compared exactly, order included.
    const int threads = std::stoi(option(x264, "threads"));
    EXPECT_GE(threads, 1);
    EXPECT_LE(threads, 16);
    std::erase_if(x264, [](const auto& o) { return o.first == "threads"; });
    EXPECT_EQ(x264, (OptionList{{"profile", "high"},
                                {"level", "4.0"},
                                {"bf", "0"},
                                {"preset", "slow"},
                                {"crf", "16"},
                                {"x264-params", "lookahead-threads=4:rc-lookahead=20"}}));
    // The settings passed in carry NVENC's bit rate, but ProRes takes none of it: its list has
    // only profile, vendor and threads.
    EXPECT_EQ(encoder_option_list("prores_ks", job, nv), (OptionList{{"profile", "3"}, {"vendor", "apl0"}, {"threads", "auto"}}));

    job.quality_tier = 1;
    const OptionList qsv = encoder_option_list("h264_qsv", job, encoder_settings("h264_qsv", job, 1280, 720, 30));
    EXPECT_EQ(option(qsv, "look_ahead"), "1");
    EXPECT_EQ(option(qsv, "b"), "12000000");  // 8,000,000 x 3 / 2
    // Look-ahead is given to the H.264 QSV encoder only.
    EXPECT_EQ(option(encoder_option_list("hevc_qsv", job, encoder_settings("hevc_qsv", job, 1280, 720, 30)), "look_ahead"),
              "<absent>");

    job.resolution = ExportResolution::qhd1440();
    EXPECT_EQ(encoder_settings("libx264", job, 4000, 1440, 30).bit_rate, 28'000'000);
    job.resolution = ExportResolution::fhd1080();
    // Below the lowest scale allowed: taken literally, 0.01 would give 150,000.
    job.bitrate_scale = 0.01;
    EXPECT_EQ(encoder_settings("libx264", job, 1920, 1080, 30).bit_rate, 750'000);  // 0.05 x 15,000,000

    job.format = ExportFormat::Mp4H265;
    const EncoderSettings hevc = encoder_settings("libx265", job, 1920, 1080, 30);
    EXPECT_EQ(hevc.profile, "main");
    // HEVC gets no level, so the encoder picks one itself.
    EXPECT_FALSE(hevc.level.has_value());
    job.hdr = true;
    // HDR switches to the 10-bit profile.
    EXPECT_EQ(encoder_settings("libx265", job, 1920, 1080, 30).profile, "main10");
}

TEST(EncoderOptionsTest, FailureTextsOnThisPlatform) {
    // The list ends in a software encoder, so the message speaks of the format as a whole and
    // suggests others. Attempts are printed as given, even an H.264 name in an H.265 message.
    const std::vector<EncoderAttempt> soft{{"h264_nvenc", "Cannot load"}, {"libx264", "Invalid argument"}};
    EXPECT_EQ(
        encoder_failure_message(soft, ExportFormat::Mp4H265)
            .rfind("No compatible H.265/HEVC encoder available. Tried: h264_nvenc: Cannot load; libx264: Invalid argument. ", 0),
        0U);
    EXPECT_NE(encoder_failure_message(soft, ExportFormat::Mp4H265).find("try MP4 H.264 or ProRes."), std::string::npos);
    // With hardware encoders only, the message blames the hardware instead.
    const std::string hw = encoder_failure_message({{"hevc_nvenc", "x"}, {"hevc_qsv", "y"}}, ExportFormat::Mp4H265);
    EXPECT_EQ(hw.rfind("No hardware encoder available. Tried: hevc_nvenc: x; hevc_qsv: y. ", 0), 0U);
}

TEST(OutputContainerTest, HevcStreamIsTaggedHvc1AndTimeBaseFollowsFrameRate) {
    const auto dir = std::filesystem::temp_directory_path() / ("cv_hvc1_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto guard = create_output(dir / "x.mp4");
    ASSERT_TRUE(guard);
    // Output goes to a separate path at first, so nothing appears under the final name while the
    // export is still running.
    EXPECT_TRUE(std::filesystem::exists(guard->write_path()));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.mp4"));
    ExportJob job;
    job.format = ExportFormat::Mp4H265;
    auto enc = open_video_encoder(guard->get(), job, {"libx265"}, 64, 64, 29.97);
    ASSERT_TRUE(enc) << enc.error().display();
    EXPECT_TRUE(enc->fixed_hevc_profile);
    auto index = add_video_stream(guard->get(), *enc);
    ASSERT_TRUE(index);
    const AVStream* st = guard->get()->streams[*index];
    // FFmpeg's MP4 muxer would otherwise tag HEVC as hev1, which some players refuse.
    EXPECT_EQ(st->codecpar->codec_tag, MKTAG('h', 'v', 'c', '1'));
    // The stream counts in 1/30000 s, so a frame at 29.97 lasts exactly 1,001 ticks and timestamps
    // gather no rounding error.
    EXPECT_EQ(st->time_base.den, 30000);
    EXPECT_EQ(st->time_base.num, 1);

    (void)guard->take();
    // The output can be taken from its guard once; a second attempt panics.
    EXPECT_THROW((void)guard->take(), Panic);
    std::filesystem::remove_all(dir);
}

// The settings x264 itself reports in its first picture ("threads=16 ... rc_lookahead=20").
std::map<std::string, std::string> x264_reported_settings(const std::vector<std::uint8_t>& packet) {
    const std::string text(packet.begin(), packet.end());
    std::map<std::string, std::string> found;
    // x264 puts its settings as plain text inside the first packet, so the binary data is searched
    // as a string. Without that text the map stays empty, and the caller's check for "threads"
    // reports it.
    const std::size_t start = text.find("x264 - core");
    if (start == std::string::npos) return found;
    // The text ends at a zero byte. If none follows, the length is larger than what remains and
    // substr stops at the end of the packet.
    std::istringstream in(text.substr(start, text.find('\0', start) - start));
    // Words without an equals sign, such as the version banner, are skipped.
    for (std::string word; in >> word;)
        if (const auto eq = word.find('='); eq != std::string::npos) found[word.substr(0, eq)] = word.substr(eq + 1);
    return found;
}

// A first export is 4K at the top tier: x264 must run with its threads and lookahead bounded, as
// its own choice holds gigabytes at that size on a many-core machine, and still code the crf asked.
TEST(OutputContainerTest, FourKX264RunsWithBoundedThreadsAndLookahead) {
    const auto dir = std::filesystem::temp_directory_path() / ("cv_x264_4k_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto guard = create_output(dir / "x.mp4");
    ASSERT_TRUE(guard);
    ExportJob job;
    job.resolution = ExportResolution::uhd2160();
    job.quality_tier = 2;
    auto enc = open_video_encoder(guard->get(), job, {"libx264"}, 3840, 2160, 30);
    ASSERT_TRUE(enc) << enc.error().display();
    AVCodecContext* ctx = enc->context.get();

    AVFrame* frame = av_frame_alloc();
    frame->format = ctx->pix_fmt;
    frame->width = ctx->width;
    frame->height = ctx->height;
    // Format and size must be set first, as they decide how much is allocated.
    ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
    // A flat picture is enough, as only the settings are examined. Chroma has half the rows, 1,080
    // against 2,160, and the line size includes any padding.
    for (int p = 0; p < 3; ++p)
        std::memset(frame->data[p], p == 0 ? 90 : 128, static_cast<std::size_t>(frame->linesize[p]) * (p == 0 ? 2160 : 1080));
    frame->pts = 0;
    ASSERT_EQ(avcodec_send_frame(ctx, frame), 0);
    // An empty frame starts the drain. Without it, x264 could keep the only picture in its
    // lookahead and return no packet.
    ASSERT_EQ(avcodec_send_frame(ctx, nullptr), 0);
    av_frame_free(&frame);
    AVPacket* pkt = av_packet_alloc();
    std::vector<std::uint8_t> first;
    while (avcodec_receive_packet(ctx, pkt) == 0) {
        // Later packets carry no settings text, so only the first is kept; the loop still empties
        // the encoder.
        if (first.empty()) first.assign(pkt->data, pkt->data + pkt->size);
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    ASSERT_FALSE(first.empty());

    const auto settings = x264_reported_settings(first);
    ASSERT_TRUE(settings.count("threads")) << "x264 wrote no settings text";
    const int threads = std::stoi(settings.at("threads"));
    EXPECT_GE(threads, 1);
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. Both
    // limits apply: the machine's own threads and 16.
    EXPECT_LE(threads, static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u)));
    EXPECT_LE(threads, 16);
    EXPECT_EQ(settings.at("rc_lookahead"), "20");
    // x264 prints this value with one decimal, so a requested 16 is reported as 16.0.
    EXPECT_EQ(settings.at("crf").substr(0, 5), "16.0");
    EXPECT_EQ(settings.at("bframes"), "0");
    enc->context.reset();
    (void)guard->take();
    std::filesystem::remove_all(dir);
}

TEST(RotationTest, DisplayMatrices) {
    auto matrix = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        std::vector<std::uint8_t> bytes(36, 0);
        // The layout is nine 32-bit integers in native byte order. The first two columns are 16.16
        // fixed point, where 65,536 is 1.0; the last is 2.30, where 1 << 30 is 1.0.
        const std::int32_t m[9] = {a, b, 0, c, d, 0, 0, 0, 1 << 30};
        std::memcpy(bytes.data(), m, 36);
        return bytes;
    };
    constexpr std::int32_t one = 65536;
    EXPECT_EQ(utils::display_matrix_rotation(matrix(one, 0, 0, one)), 0);
    EXPECT_EQ(utils::display_matrix_rotation(matrix(0, one, -one, 0)), 90);
    EXPECT_EQ(utils::display_matrix_rotation(matrix(-one, 0, 0, -one)), 180);
    EXPECT_EQ(utils::display_matrix_rotation(matrix(0, -one, one, 0)), 270);
    // The determinant tells the two apart: a x d - b x c is 1 for the quarter turn above but -1
    // here, and a mirrored picture has no plain angle to report.
    EXPECT_EQ(utils::display_matrix_rotation(matrix(0, one, one, 0)), std::nullopt);  // rotated and mirrored
    // One byte short of the 36 a matrix needs, so there is no answer, rather than a read past the
    // end.
    EXPECT_EQ(utils::display_matrix_rotation(std::vector<std::uint8_t>(35, 0)), std::nullopt);
}

}  // namespace
}  // namespace corvanta::export_::service
