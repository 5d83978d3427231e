// What reports may say about a video file: buckets and format names, never the name or size.
#include "app/video_analytics/video_properties.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

#include "notices_fixture.h"

namespace corvanta::app {
namespace {

using namespace notices_testing;

fs::path generated(const std::string& name, const std::string& input) {
    const fs::path out = test_home() / name;
    if (!fs::exists(out)) {
        const std::string cmd = "ffmpeg -v error -y " + input + " '" + out.string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << name;
    }
    return out;
}

fs::path clip_at(const std::string& rate, const std::string& name) {
    return generated(name,
                     "-f lavfi -i testsrc2=size=128x96:rate=" + rate + " -t 0.2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p");
}

std::string text(const json::Value& m, const char* key) {
    const json::Value* v = m.find(key);
    if (!v) return "<absent>";
    if (v->is_null()) return "null";
    if (v->is_string()) return v->as_string();
    if (v->kind() == json::Value::Kind::Bool) return v->as_bool() ? "true" : "false";
    return "<other>";
}

TEST(VideoProperties, SizeBuckets) {
    constexpr std::uint64_t MB = 1'048'576, GB = 1'073'741'824;
    const std::pair<std::optional<std::uint64_t>, const char*> cases[] = {
        {std::nullopt, "unknown"},
        {0, "0"},
        {1, "1-10MB"},
        {10 * MB - 1, "1-10MB"},
        {10 * MB, "10-100MB"},
        {100 * MB, "100-500MB"},
        {500 * MB - 1, "100-500MB"},
        {500 * MB, "500MB-1GB"},
        {GB, "500MB-1GB"},
        {GB + 1, "1-2GB"},
        {2 * GB, "1-2GB"},
        {2 * GB + 1, "2-5GB"},
        {5 * GB, "2-5GB"},
        {5 * GB + 1, "5GB+"},
    };
    for (const auto& [size, bucket] : cases) EXPECT_EQ(file_size_bucket(size), bucket) << size.value_or(0);
}

TEST(VideoProperties, FrameRateBuckets) {
    const std::pair<double, const char*> cases[] = {
        {25, "24"},
        {24, "24"},
        {23.976, "24"},
        {29.97, "30"},
        {59.94, "60"},
        {50, "other"},
        {120, "other"},
        {0, "other"},
        {-30, "other"},
        {std::nan(""), "other"},
        {std::numeric_limits<double>::infinity(), "other"},
        {24.5, "24"},
        {25.5, "other"},
    };
    for (const auto& [fps, bucket] : cases) EXPECT_EQ(fps_bucket(fps), bucket) << fps;
}

TEST(VideoProperties, Extensions) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"/v/clip.MP4", "mp4"},  {"/v/movie.Mov", "mov"},    {"/v/.hidden", std::nullopt},
        {"/v/x.", ""},           {"/v/noext", std::nullopt}, {"/v/..", std::nullopt},
        {"/v/a.tar.GZ", "gz"},   {"/v/a.m-p 4", "mp4"},      {"/v/a.abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
        {"/v/a.\xC3\xA9x", "x"},
    };
    for (const auto& [path, ext] : cases) EXPECT_EQ(analytics_extension_of(path), ext) << path;
}

TEST(VideoProperties, MetadataSelectionAndErrorKinds) {
    using timeline::fps::fps_from_stream_rates;
    using timeline::fps::StreamRate;
    auto avg = fps_from_stream_rates(StreamRate{30000, 1001}, StreamRate{30, 1});
    EXPECT_EQ(avg.source, "ffmpeg_avg_frame_rate");
    EXPECT_NEAR(avg.fps, 29.97, 0.001);
    auto base = fps_from_stream_rates(StreamRate{0, 0}, StreamRate{25, 1});
    EXPECT_EQ(base.source, "ffmpeg_r_frame_rate");
    EXPECT_EQ(base.fps, 25);
    auto fallback = fps_from_stream_rates(StreamRate{0, 1}, StreamRate{1, 0});
    EXPECT_EQ(fallback.source, "fallback_default");
    EXPECT_EQ(fallback.fps, 30);
    EXPECT_TRUE(fallback.sanitized);
    EXPECT_FALSE(fallback.raw);

    const std::pair<const char*, const char*> kinds[] = {{"No video stream found", "no_video_stream"},
                                                         {"Failed to open file: No such file", "open_failed"},
                                                         {"READ error", "open_failed"},
                                                         {"FFmpeg init failed", "ffmpeg_init_failed"},
                                                         {"bad things", "unknown"}};
    for (const auto& [error, kind] : kinds) EXPECT_EQ(metadata_error_kind(error), kind) << error;
}

TEST(VideoProperties, GeneratedFilesByFrameRate) {
    const std::pair<const char*, const char*> cases[] = {
        {"25", "24"}, {"30000/1001", "30"}, {"60000/1001", "60"}, {"50", "other"}, {"120", "other"}};
    int n = 0;
    for (const auto& [rate, bucket] : cases) {
        const auto path = clip_at(rate, "rate" + std::to_string(n++) + ".MP4");
        const json::Value m = video_file_analytics_properties(path);
        EXPECT_EQ(text(m, "source_fps_bucket"), bucket) << rate;
        EXPECT_EQ(text(m, "metadata_probe_failed"), "false") << rate;
        EXPECT_EQ(text(m, "source_extension"), "mp4") << rate;
        EXPECT_EQ(text(m, "source_file_size_bucket"), "1-10MB") << rate;
        EXPECT_EQ(text(m, "source_codec"), "H264") << rate;
        EXPECT_EQ(text(m, "source_resolution"), "128x96") << rate;
        EXPECT_EQ(text(m, "source_fps_sanitized"), "false") << rate;
        EXPECT_NE(text(m, "source_container").find("mp4"), std::string::npos) << rate;
        // Nothing that names the file.
        for (const auto& [key, value] : m.as_object()) {
            if (value.is_string()) {
                EXPECT_EQ(value.as_string().find("rate"), std::string::npos) << key;
            }
        }
    }
}

TEST(VideoProperties, BadFilesGiveFailureKeysNotExceptions) {
    const auto audio = generated("voice.m4a", "-f lavfi -i sine=frequency=440 -t 0.2 -c:a aac");
    const auto garbage = test_home() / "garbage.mov";
    std::ofstream(garbage) << "not a video at all";
    struct Case {
        fs::path path;
        const char* kind;
        const char* bucket;
    };
    const Case cases[] = {{audio, "no_video_stream", "1-10MB"},
                          {test_home() / "missing.mp4", "open_failed", "unknown"},
                          {garbage, "open_failed", "1-10MB"}};
    for (const auto& c : cases) {
        const json::Value m = video_file_analytics_properties(c.path);
        EXPECT_EQ(text(m, "metadata_probe_failed"), "true") << c.path;
        EXPECT_EQ(text(m, "metadata_error_kind"), c.kind) << c.path;
        EXPECT_EQ(text(m, "source_file_size_bucket"), c.bucket) << c.path;
        for (const char* key :
             {"source_container", "source_codec", "source_resolution", "source_fps_bucket", "source_fps_sanitized"})
            EXPECT_EQ(text(m, key), "null") << c.path << " " << key;
    }
}

TEST(VideoProperties, ImportFailureMap) {
    const auto path = clip_at("25", "import.mov");
    VideoImportContext c = video_file_analytics_base(path, true, std::string(kVideoPipeline));
    EXPECT_FALSE(c.probe);
    json::Value before = video_import_failure_properties(c, "decoder exploded");
    EXPECT_EQ(text(before, "extension"), "mov");
    EXPECT_EQ(text(before, "platform"), "linux");
    EXPECT_EQ(text(before, "import_branch"), "linux_mpv");
    EXPECT_EQ(text(before, "is_first_clip"), "true");
    EXPECT_EQ(text(before, "icloud_offloaded"), "null");
    EXPECT_EQ(text(before, "metadata_probe"), "<absent>");

    auto probe = probe_video_for_analytics(path);
    ASSERT_TRUE(probe);
    c.probe = *probe;
    json::Value after = video_import_failure_properties(c, "decoder exploded");
    EXPECT_EQ(text(after, "metadata_probe"), "ffmpeg");
    EXPECT_EQ(text(after, "selected_metadata_fps_source"), "ffmpeg_avg_frame_rate");
    EXPECT_EQ(text(after, "ffmpeg_avg_frame_rate"), "25/1");
    const json::Value* res = after.find("resolution");
    ASSERT_TRUE(res && res->is_array());
    EXPECT_EQ(res->as_array().size(), 2u);

    const std::pair<const char*, const char*> errors[] = {
        {"decoder exploded", "decoder exploded"},
        {"Failed to open file: /home/ana/rides/Alps 2024.mp4", "Failed to open file: <path>"},
        {"Video file not found: \"/home/ana/a.mp4\"", "Video file not found: \"<path>\""},
        {"/tmp/x.mov: Invalid data", "<path>: Invalid data"},
        {"ratio 16/9 kept", "ratio 16/9 kept"},
    };
    for (const auto& [error, sent] : errors) EXPECT_EQ(text(video_import_failure_properties(c, error), "error"), sent);

    c.probe.reset();
    c.metadata_error = "No video stream found";
    EXPECT_EQ(text(video_import_failure_properties(c, "x"), "metadata_error"), "No video stream found");
}

}  // namespace
}  // namespace corvanta::app
