/*
 * Checks how an export job turns into an ordered list of encoder names, and which pixel format and
 * H.264 level go with a choice. The base table depends on format and hardware switch, a filter
 * removes names FFmpeg does not know, and the job's HDR flag or the graphics adapter can override
 * the result. No encoder is opened, but the filter's answer depends on the FFmpeg build in use.
 */
#include "export/service/encoder_candidates.h"

#include <gtest/gtest.h>

namespace corvanta::export_::service {
namespace {

// Sets just the fields these rules are tested on; the rest keep their defaults.
ExportJob job_for(ExportFormat format, bool hw, bool hdr = false) {
    ExportJob job;
    job.format = format;
    job.hardware_acceleration = hw;
    job.hdr = hdr;
    return job;
}

TEST(EncoderCandidatesTest, BaseTableHardwareFirstSoftwareLast) {
    EXPECT_EQ(base_encoder_candidates(ExportFormat::Mp4H264, true),
              (EncoderList{"h264_nvenc", "h264_amf", "h264_qsv", "h264_vaapi", "libx264"}));
    EXPECT_EQ(base_encoder_candidates(ExportFormat::Mp4H264, false), (EncoderList{"libx264"}));
    EXPECT_EQ(base_encoder_candidates(ExportFormat::Mp4H265, true),
              (EncoderList{"hevc_nvenc", "hevc_amf", "hevc_qsv", "hevc_vaapi", "libx265"}));
    EXPECT_EQ(base_encoder_candidates(ExportFormat::Mp4H265, false), (EncoderList{"libx265"}));
    // These formats have a single software encoder, so the hardware switch makes no difference.
    EXPECT_EQ(base_encoder_candidates(ExportFormat::MovProRes, true), (EncoderList{"prores_ks"}));
    EXPECT_EQ(base_encoder_candidates(ExportFormat::OverlayOnlyProRes4444, false), (EncoderList{"prores_ks"}));
    EXPECT_EQ(base_encoder_candidates(ExportFormat::OverlayOnlyPngSequence, true), (EncoderList{"png"}));
}

TEST(EncoderCandidatesTest, FilterDropsUnknownNamesOrKeepsAllWhenNoneKnown) {
    // This FFmpeg build has no AMF encoder.
    const EncoderList filtered = filter_available_encoders(base_encoder_candidates(ExportFormat::Mp4H264, true));
    EXPECT_EQ(std::count(filtered.begin(), filtered.end(), "h264_amf"), 0);
    EXPECT_EQ(filtered.back(), "libx264");
    const EncoderList unknown{"no_such_enc", "h264_amf"};
    // If the filter would leave nothing, it returns the list untouched, so a caller still has
    // names to try and to report.
    EXPECT_EQ(filter_available_encoders(unknown), unknown);
}

TEST(EncoderCandidatesTest, HdrListIgnoresFormatAndSwitch) {
    // The job asks for H.264 with hardware off, yet HDR alone selects the HEVC list, hardware
    // encoders included.
    const EncoderList list = job_encoder_candidates(job_for(ExportFormat::Mp4H264, false, true), 1920, 1080, 30);
    EXPECT_EQ(list.front(), "hevc_nvenc");
    EXPECT_EQ(list.back(), "libx265");
}

TEST(EncoderCandidatesTest, IntelHd5500Rule) {
    struct Case {
        const char* name;
        bool match;
    };
    // Case is ignored, outer blanks are trimmed and inner runs of blanks count as one space,
    // no-break space included. After that the whole name must match, so a suffix or a dropped
    // "(R)" fails.
    const Case cases[] = {
        {"Intel(R) HD Graphics 5500", true},         {"intel(r) hd graphics 5500", true},
        {"  Intel(R)\tHD  Graphics 5500 \n", true},  {"Intel(R)\xC2\xA0HD Graphics 5500", true},  // no-break space
        {"Intel(R) HD Graphics 5500 Mobile", false}, {"Intel(R) HD Graphics 5500 (BDW GT2)", false},
        {"Intel HD Graphics 5500", false},           {"Intel(R) HD Graphics 6000", false},
    };
    const ExportJob h264 = job_for(ExportFormat::Mp4H264, true);
    for (const Case& c : cases) EXPECT_EQ(is_intel_hd_5500_adapter(h264, std::string(c.name)), c.match) << c.name;

    // An unknown adapter is no match, and the rule applies only to H.264 without HDR.
    EXPECT_FALSE(is_intel_hd_5500_adapter(h264, std::nullopt));
    EXPECT_FALSE(is_intel_hd_5500_adapter(job_for(ExportFormat::Mp4H264, true, true), "Intel(R) HD Graphics 5500"));
    EXPECT_FALSE(is_intel_hd_5500_adapter(job_for(ExportFormat::Mp4H265, true), "Intel(R) HD Graphics 5500"));
    // A match removes every hardware encoder, even though the job asks for hardware.
    EXPECT_EQ(encoder_candidates(h264, "Intel(R) HD Graphics 5500"), (EncoderList{"libx264"}));
}

TEST(EncoderCandidatesTest, PixelFormats) {
    // ProRes keeps its 10-bit 4:2:2 whatever the flag says, while libx264 follows the flag to
    // NV12.
    EXPECT_EQ(encoder_pixel_format("prores_ks", true), EncoderPixelFormat::Yuv422p10le);
    EXPECT_EQ(encoder_pixel_format("libx264", true), EncoderPixelFormat::Nv12);
    EXPECT_EQ(encoder_pixel_format("h264_qsv", false), EncoderPixelFormat::Nv12);
    EXPECT_EQ(encoder_pixel_format("hevc_qsv", false), EncoderPixelFormat::Nv12);
    // Text after "qsv" defeats the QSV rule, so this name gets the default format.
    EXPECT_EQ(encoder_pixel_format("h264_qsv_x", false), EncoderPixelFormat::Yuv420p);
    EXPECT_EQ(encoder_pixel_format("h264_nvenc", false), EncoderPixelFormat::Yuv420p);
    EXPECT_EQ(encoder_pixel_format("libx264", false), EncoderPixelFormat::Yuv420p);
}

TEST(EncoderCandidatesTest, H264LevelTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::uint32_t w, h;
        double fps;
        const char* profile;
        const char* level;
    };
    // The high profile starts at the pixel count of 1920x1080 in either orientation; 1919x1080 is
    // still main. A 720p frame has 80 x 45 = 3,600 macroblocks, so 30 fps gives 108,000 a second,
    // exactly the limit of level 3.1, and 60 fps moves on to 3.2.
    const Case cases[] = {
        {1280, 720, 30, "main", "3.1"},  {1280, 720, 60, "main", "3.2"},     {1920, 1080, 29.97, "high", "4.0"},
        {1920, 1080, 30, "high", "4.0"}, {1920, 1080, 59.94, "high", "4.2"}, {1080, 1920, 30, "high", "4.0"},
        {1919, 1080, 30, "main", "4.0"}, {2560, 1440, 30, "high", "5.0"},    {3840, 2160, 30, "high", "5.1"},
        {3840, 2160, 60, "high", "5.2"}, {7680, 4320, 30, "high", "6.0"},    {7680, 4320, 240, "high", "6.2"},
        {8192, 8192, 1, "high", "6.2"},  {1280, 720, 0, "main", "3.1"},      {1280, 720, -5, "main", "3.1"},
        {1280, 720, nan, "main", "3.1"}, {1280, 720, 1000, "main", "5.1"},   {0, 0, 30, "main", "3.1"},
    };
    for (const Case& c : cases) {
        // Rates of zero, below zero or NaN get the same level as 30 fps at 720p, and sizes beyond
        // the table end at 6.2.
        const H264ProfileLevel pl = h264_level_for(c.w, c.h, c.fps);
        EXPECT_EQ(pl.profile, c.profile) << c.w << "x" << c.h << "@" << c.fps;
        EXPECT_EQ(pl.level, c.level) << c.w << "x" << c.h << "@" << c.fps;
    }
}

}  // namespace
}  // namespace corvanta::export_::service
