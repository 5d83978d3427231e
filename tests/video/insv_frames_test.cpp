// Pairs of lens pictures from two-stream recordings made by ffmpeg.
#include "video/insv_frames/insv_frames.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "clips.h"

namespace corvanta::video::insv_frames {
namespace {

// `streams` colour sources of `seconds` at 64 x 64, 10 fps, each its own H.264 stream.
std::filesystem::path lens_clip(const std::vector<std::string>& colours, double seconds, const std::string& name) {
    std::vector<std::string> args;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        args.insert(args.end(),
                    {"-f", "lavfi", "-i", fmt::format("color=c={}:size=64x64:rate=10:duration={}", colours[i], seconds)});
    }
    for (std::size_t i = 0; i < colours.size(); ++i) args.insert(args.end(), {"-map", std::to_string(i)});
    const auto out = test::scratch_dir() / (name + ".mp4");
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "5", out.string()});
    return test::run_ffmpeg(args) ? out : std::filesystem::path{};
}

void expect_colour(const LensImage& img, int r, int g, int b) {
    ASSERT_EQ(img.rgb.size(), 24u * 24u * 3u);
    const std::uint8_t* p = &img.rgb[(12 * 24 + 12) * 3];
    EXPECT_NEAR(p[0], r, 12);
    EXPECT_NEAR(p[1], g, 12);
    EXPECT_NEAR(p[2], b, 12);
}

TEST(InsvFrames, PairsInLensOrder) {
    const auto clip = lens_clip({"red", "blue", "lime"}, 3, "three_lenses");
    ASSERT_FALSE(clip.empty());
    auto pair = frame_pair_at(clip, 1.0, 24);
    ASSERT_TRUE(pair) << pair.error().message;
    expect_colour(pair->lens0, 255, 0, 0);
    expect_colour(pair->lens1, 0, 0, 255);

    auto pairs = sample_frame_pairs(clip, 6, 24);
    ASSERT_TRUE(pairs) << pairs.error().message;
    EXPECT_EQ(pairs->size(), 6u);
    for (const auto& p : *pairs) expect_colour(p.lens1, 0, 0, 255);
}

TEST(InsvFrames, Failures) {
    const auto single = lens_clip({"red"}, 1, "one_lens");
    ASSERT_FALSE(single.empty());
    EXPECT_EQ(frame_pair_at(single, 0.5, 24).error().message, "not a two-lens recording");
    EXPECT_EQ(sample_frame_pairs(single, 2, 24).error().message, "not a two-lens recording");

    auto missing = frame_pair_at("/nonexistent/VID_x.insv", 0, 24);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message.rfind("open /nonexistent/VID_x.insv: ", 0), 0u) << missing.error().message;
}

TEST(InsvFrames, SampleTimesSpreadOverTheMiddle) {
    struct Case {
        std::size_t count;
        std::vector<double> want;
    } cases[] = {{6, {10, 26, 42, 58, 74, 90}}, {2, {10, 90}}, {1, {10}}, {0, {}}};
    for (const auto& c : cases) {
        const auto got = sample_times(100, c.count);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-9);
    }
}

}  // namespace
}  // namespace corvanta::video::insv_frames
