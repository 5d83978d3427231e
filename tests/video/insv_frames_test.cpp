// Pairs of lens pictures from two-stream recordings made by ffmpeg.
#include "video/insv_frames/insv_frames.h"

#include <algorithm>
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

// Two lenses of `seconds` at 30 fps with a key frame every 8 s (and none at cuts), as the cameras
// and the stitcher's scene generator write them; every frame shows its number in three bands of
// grey, base-16 digits, most significant left.
std::filesystem::path numbered_recording() {
    static const std::filesystem::path made = [] {
        const auto out = test::scratch_dir() / "numbered_lenses.mp4";
        const std::string numbered =
            "color=c=black:size=48x48:rate=30:duration=20,format=gray,"
            "geq=lum='8+16*mod(floor(N/pow(16\\,2-floor(3*X/W)))\\,16)'";
        const bool made_it = test::run_ffmpeg(
            {"-f",       "lavfi",   "-i",        numbered,  "-f",      "lavfi",    "-i", numbered, "-map",          "0",
             "-map",     "1",       "-c:v",      "libx264", "-preset", "veryfast", "-g", "240",    "-sc_threshold", "0",
             "-pix_fmt", "yuv420p", out.string()});
        return made_it ? out : std::filesystem::path{};
    }();
    return made;
}

// The frame number a lens picture of `numbered_recording` shows.
int frame_number(const LensImage& img) {
    int n = 0;
    for (int band = 0; band < 3; ++band) {
        const std::uint32_t x = (2 * std::uint32_t(band) + 1) * img.size / 6, y = img.size / 2;
        const int grey = img.rgb[(std::size_t(y) * img.size + x) * 3 + 1];
        n = 16 * n + std::clamp((grey - 8 + 8) / 16, 0, 15);
    }
    return n;
}

TEST(InsvFrames, ThePairIsTheOneShownAtTheTime) {
    const auto clip = numbered_recording();
    ASSERT_FALSE(clip.empty());
    struct Case {
        double t;
        int frame;
    } cases[] = {
        {0.0, 0},     // the first frame
        {5.0, 150},   // the middle of the first key-frame interval
        {5.02, 150},  // between two frames: the one on screen
        {8.1, 243},   // just past the second key frame
        {15.9, 477},  // the end of an interval
        {19.5, 585},  // late in the file
        {30.0, 599},  // past the end: the last frame
    };
    for (const auto& c : cases) {
        auto pair = frame_pair_at(clip, c.t, 48);
        ASSERT_TRUE(pair) << c.t << ": " << pair.error().message;
        EXPECT_EQ(frame_number(pair->lens0), c.frame) << "lens 0 at " << c.t;
        EXPECT_EQ(frame_number(pair->lens1), c.frame) << "lens 1 at " << c.t;
    }
    // The alignment's samples are the frames at their times too: 10 % and 90 % of 20 s.
    auto pairs = sample_frame_pairs(clip, 2, 48);
    ASSERT_TRUE(pairs) << pairs.error().message;
    ASSERT_EQ(pairs->size(), 2u);
    EXPECT_EQ(frame_number((*pairs)[0].lens0), 60);
    EXPECT_EQ(frame_number((*pairs)[1].lens1), 540);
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
