// The program's opener on libmpv for real: each pipeline of the fallback chain opens the clip,
// reports what it runs and draws pictures.
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

#include "app/player/mpv_player.h"
#include "notices_fixture.h"
#include "video/mpv/driver_check.h"

namespace corvanta::app {
namespace {

using namespace notices_testing;
using namespace std::chrono_literals;

// Two seconds at 320x240, so the seek to 1.0 lands inside the clip and the frame size is known.
// Encoded on first use and then shared by both tests.
fs::path clip() {
    const fs::path out = test_home() / "real.mp4";
    if (!fs::exists(out)) {
        const std::string cmd =
            "ffmpeg -v error -y -f lavfi -i testsrc2=size=320x240:rate=30 -t 2 -c:v libx264 "
            "-preset ultrafast -pix_fmt yuv420p '" +
            out.string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    return out;
}

TEST(RealPreviewPlayer, EveryPipelineOfTheChainOpensAndDraws) {
    struct Case {
        const char* name;
        bool software_decode, software_renderer;
    };
    const Case cases[] = {{"OpenGL, hardware decoding", false, false},
                          {"OpenGL, software decoding", true, false},
                          {"software renderer", true, true}};
    // Over a software OpenGL driver the opener takes the software renderer whatever was asked.
    const bool software_gl = video::mpv::software_preview_required();
    for (const auto& c : cases) {
        auto player = player::open_preview_player({clip().string(), 0, c.software_decode, c.software_renderer});
        ASSERT_TRUE(player) << c.name << ": " << player.error().message;
        // What is expected depends on the machine: over a software OpenGL driver all three cases
        // must report the software renderer, and with it software decoding.
        const bool renderer = c.software_renderer || software_gl;
        EXPECT_EQ(player->software_renderer(), renderer) << c.name;
        EXPECT_EQ(player->software_decode(), c.software_decode || renderer) << c.name;
        ASSERT_TRUE(player->seek(1.0)) << c.name;
        std::optional<SharedVideoFrame> frame;
        // A render can succeed before a picture is ready, so this asks up to 200 times with 10 ms
        // between, about two seconds of waiting, and stops at the first picture. A render error
        // ends the test at once.
        for (int i = 0; i < 200 && !frame; ++i) {
            auto r = player->render_frame();
            ASSERT_TRUE(r) << c.name << ": " << r.error().message;
            if (*r)
                frame = *r;
            else
                std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(frame) << c.name;
        EXPECT_EQ((*frame)->width, 320u) << c.name;
        // Four bytes a pixel with no padding between rows: 320 x 240 x 4 = 307200 bytes.
        EXPECT_EQ((*frame)->bgra->size(), 320u * 240u * 4u) << c.name;
    }
}

// Neither fallback is requested, so a software renderer here can only be the opener's own choice.
// One run covers the one outcome that fits the machine's driver.
TEST(RealPreviewPlayer, TheProgramStartsOnTheSoftwareRendererOnlyOverASoftwareOpenGl) {
    auto player = player::open_preview_player({clip().string(), 0, false, false});
    ASSERT_TRUE(player) << player.error().message;
    EXPECT_EQ(player->software_renderer(), video::mpv::software_preview_required());
}

}  // namespace
}  // namespace corvanta::app
