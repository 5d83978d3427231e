#include "compositor/lottie/lottie_animation.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <tuple>

#include "common/source_paths.h"

namespace corvanta::compositor::lottie::animation {
namespace {

using Mode = AnimationPlaybackMode;

std::string fixture(const char* name) {
    std::ifstream in(std::string(corvanta::testing::fixtures_dir()) + "/lottie/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LottieFrameNumber, PlayModes) {
    struct Case {
        double time;
        Mode mode;
        std::uint64_t frame;
    };
    // 60 frames over 2 s.
    const Case cases[] = {
        {2.5, Mode::Loop, 15},         {2.5, Mode::ClampToEnd, 59}, {2.5, Mode::ClampToStart, 0},  {2.5, Mode::PlayOnce, 59},
        {2.5, Mode::PingPong, 43},     {1.0, Mode::PingPong, 30},   {-1.0, Mode::Loop, 0},         {-1.0, Mode::ClampToEnd, 0},
        {-1.0, Mode::ClampToStart, 0}, {-1.0, Mode::PingPong, 30},  {std::nan(""), Mode::Loop, 0}, {1e300, Mode::ClampToEnd, 59},
    };
    for (const auto& c : cases) EXPECT_EQ(frame_number(c.time, 30.0, 60, c.mode), c.frame) << c.time << " mode " << int(c.mode);
    EXPECT_EQ(frame_number(5.0, 30.0, 1, Mode::PingPong), 0u);  // a one-frame ping-pong has no period
    EXPECT_EQ(frame_number(5.0, 30.0, 0, Mode::Loop), 0u);
}

// A scripted player: paints every pixel with the frame number in red and full alpha.
class ScriptedPlayer final : public LottiePlayer {
public:
    ScriptedPlayer(double frames, double duration, bool* refuse) : frames_(frames), duration_(duration), refuse_(refuse) {}
    double total_frames() const override { return frames_; }
    double duration() const override { return duration_; }
    bool render(std::uint64_t frame, std::span<std::uint32_t> pixels, std::uint32_t, std::uint32_t) override {
        ++renders;
        if (refuse_ && *refuse_) return false;
        for (auto& p : pixels) p = 0xFF000000u | (static_cast<std::uint32_t>(frame & 0xFF) << 16);
        return true;
    }
    static inline int renders = 0;

private:
    double frames_;
    double duration_;
    bool* refuse_;
};

TEST(LottieAnimation, LoadsFrameCountAndRate) {
    auto zero_duration = LottieAnimation::from_player(std::make_unique<ScriptedPlayer>(12, 0, nullptr), 2, 2);
    ASSERT_TRUE(zero_duration);
    EXPECT_DOUBLE_EQ(zero_duration->fps(), 30.0);
    auto normal = LottieAnimation::from_player(std::make_unique<ScriptedPlayer>(60.7, 2, nullptr), 2, 2);
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->total_frames(), 60u);
    EXPECT_DOUBLE_EQ(normal->fps(), 30.0);
    auto empty = LottieAnimation::from_player(std::make_unique<ScriptedPlayer>(0.5, 2, nullptr), 2, 2);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message, "");
}

TEST(LottieAnimation, CachesFullOpacityFramesAndFadesFromThem) {
    bool refuse = false;
    auto a = LottieAnimation::from_player(std::make_unique<ScriptedPlayer>(60, 2, &refuse), 2, 1);
    ASSERT_TRUE(a);
    ScriptedPlayer::renders = 0;
    const LottieImage first = a->render_frame(0.5, Mode::Loop, 1.0f);
    const LottieImage again = a->render_frame(0.5, Mode::Loop, 1.0f);
    EXPECT_EQ(first.id, again.id);  // cache hit: same image, player untouched
    EXPECT_EQ(ScriptedPlayer::renders, 1);
    ASSERT_EQ(first.pixels->size(), 8u);
    EXPECT_EQ((*first.pixels)[2], 15);  // red (bytes B, G, R, A): the frame number
    EXPECT_EQ((*first.pixels)[3], 255);

    const LottieImage half = a->render_frame(0.5, Mode::Loop, 0.5f);
    EXPECT_NE(half.id, first.id);  // below full opacity renders again and keeps the cache
    EXPECT_EQ((*half.pixels)[3], 127);
    EXPECT_EQ((*half.pixels)[2], 7);  // premultiplied: the colour fades with the alpha
    EXPECT_EQ(a->render_frame(0.5, Mode::Loop, 1.0f).id, first.id);

    // 0.9995 counts as full but still scales 255 to 254.
    const LottieImage nearly = a->render_frame(0.7, Mode::Loop, 0.9995f);
    EXPECT_EQ((*nearly.pixels)[3], 254);

    a->drop_cached_frame();
    EXPECT_NE(a->render_frame(0.7, Mode::Loop, 1.0f).id, nearly.id);

    // A refused frame during a fade reuses the last full-opacity frame at the fade's alpha.
    refuse = true;
    const LottieImage fading = a->render_frame(1.5, Mode::Loop, 0.5f);
    EXPECT_EQ((*fading.pixels)[2], 10);  // frame 21 at half alpha
    EXPECT_EQ((*fading.pixels)[3], 127);
    // At full opacity there is nothing to fall back to: transparent.
    const LottieImage gone = a->render_frame(1.5, Mode::Loop, 1.0f);
    EXPECT_EQ((*gone.pixels)[3], 0);
}

TEST(LottieAnimation, RefusesBadDocumentsBeforeThePlayer) {
    struct Case {
        const char* name;
        std::string data;
    };
    const std::string good = fixture("moving_bar.json");
    ASSERT_FALSE(good.empty());
    const Case cases[] = {
        {"not JSON", "GIF89a"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"JSON rlottie refuses", "{\"v\":\"5.5.2\"}"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        auto loaded = LottieAnimation::from_data(c.data, 16, 16);
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_EQ(loaded.error().message.rfind("Failed to load animation data", 0), 0u) << c.name;
    }
    std::string huge(max_document_bytes + 1, ' ');
    huge.front() = '{';
    auto too_big = LottieAnimation::from_data(huge, 16, 16);
    ASSERT_FALSE(too_big);
    EXPECT_NE(too_big.error().message.find("32 MiB"), std::string::npos);
}

// The red bar of the fixture covers columns [10 n, 10 n + 10) at frame n.
int bar_frame(const LottieImage& image) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
        const std::size_t i = (std::size_t{5} * image.width + x) * 4;
        if ((*image.pixels)[i + 3] > 200 && (*image.pixels)[i + 2] > 200) return static_cast<int>((x + 5) / 10);
    }
    return -1;
}

TEST(LottieAnimation, RendersTheFrameEachPlayModeExpects) {
    auto a = LottieAnimation::from_data(fixture("moving_bar.json"), 600, 10);
    ASSERT_TRUE(a) << a.error().message;
    EXPECT_EQ(a->total_frames(), 60u);
    EXPECT_NEAR(a->fps(), 30.0, 1e-6);
    struct Case {
        double time;
        Mode mode;
        int frame;
    };
    const Case cases[] = {
        {0.0, Mode::Loop, 0},      {0.5, Mode::Loop, 15},        {2.5, Mode::Loop, 15},     {2.5, Mode::ClampToEnd, 59},
        {2.5, Mode::PlayOnce, 59}, {2.5, Mode::ClampToStart, 0}, {2.5, Mode::PingPong, 43},
    };
    for (const auto& c : cases) {
        const LottieImage image = a->render_frame(c.time, c.mode, 1.0f);
        ASSERT_EQ(image.width, 600u);
        EXPECT_EQ(bar_frame(image), c.frame) << c.time << " mode " << int(c.mode);
    }
}

// The part of the frame a document covers, as the player fits it: the element draws only that part,
// at the document's shape.
TEST(LottieAnimation, ContentBoxIsTheDocumentFittedAndCentredInTheFrame) {
    struct Case {
        std::uint32_t w, h;
        double dw, dh;
        ContentBox box;
    };
    const Case cases[] = {
        {1024, 1024, 100, 100, {0, 0, 1024, 1024}},  // square in square
        {1024, 1024, 200, 100, {0, 256, 1024, 512}},  // wide: bands above and below
        {1024, 1024, 100, 300, {341, 0, 341, 1024}},  // tall: bands to the sides
        {1024, 512, 100, 100, {256, 0, 512, 512}},
        {1024, 1024, 0, 100, {0, 0, 1024, 1024}},  // unknown size: the whole frame
        {1024, 1024, std::numeric_limits<double>::quiet_NaN(), 100, {0, 0, 1024, 1024}},
        {1024, 1024, 1e9, 1, {0, 511, 1024, 1}},  // a sliver keeps a row
    };
    for (const auto& c : cases) {
        const auto b = content_box(c.w, c.h, c.dw, c.dh);
        EXPECT_EQ(std::tie(b.x, b.y, b.width, b.height), std::tie(c.box.x, c.box.y, c.box.width, c.box.height))
            << c.w << "x" << c.h << " document " << c.dw << "x" << c.dh;
    }
}

// A real 2:1 document: its frames carry the box it covers, and the player leaves the rest empty.
TEST(LottieAnimation, FramesOfAWideDocumentCarryTheBoxItCovers) {
    const std::string doc =
        R"({"v":"5.5.2","fr":30,"ip":0,"op":30,"w":200,"h":100,"nm":"wide","ddd":0,"assets":[],"layers":[)"
        R"({"ddd":0,"ind":1,"ty":4,"nm":"fill","sr":1,"ip":0,"op":30,"st":0,"ao":0,"bm":0,)"
        R"("ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]},)"
        R"("p":{"a":0,"k":[100,50,0]}},"shapes":[{"ty":"rc","d":1,"nm":"r","s":{"a":0,"k":[200,100]},"p":{"a":0,"k":[0,0]},)"
        R"("r":{"a":0,"k":0}},{"ty":"fl","nm":"f","c":{"a":0,"k":[1,1,1,1]},"o":{"a":0,"k":100},"r":1}]}]})";
    auto a = LottieAnimation::from_data(doc, 64, 64);
    ASSERT_TRUE(a) << a.error().message;
    const auto image = a->render_frame(0.0, Mode::Loop, 1.0f);
    EXPECT_EQ(std::tie(image.content_x, image.content_y, image.content_width, image.content_height),
              std::make_tuple(0u, 16u, 64u, 32u));
    const auto alpha = [&](std::uint32_t x, std::uint32_t y) { return (*image.pixels)[(std::size_t(y) * 64 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(32, 4), 0);
    EXPECT_EQ(alpha(32, 60), 0);
    EXPECT_EQ(alpha(32, 32), 255);
    EXPECT_EQ(alpha(2, 18), 255);
    // A fade keeps the box.
    const auto faded = a->render_frame(0.0, Mode::Loop, 0.5f);
    EXPECT_EQ(faded.content_y, 16u);
    EXPECT_EQ(faded.content_height, 32u);
}

}  // namespace
}  // namespace corvanta::compositor::lottie::animation
