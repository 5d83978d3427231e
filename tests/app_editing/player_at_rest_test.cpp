// A paused clip at rest is not polled: the program's own preview player tells the editor when it
// has something new, so the window sleeps until then, and a new picture of the paused clip (here
// the one a flip makes) still shows without any timer running.
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

#include "app/state/playback_session.h"
#include "app_editing/real_player_editor.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

fs::path lopsided_clip() {
    const fs::path out = test_home() / "at_rest.mp4";
    if (fs::exists(out)) return out;
    const std::string cmd =
        "ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:s=320x180:r=30:d=3 -vf drawbox=x=0:y=0:w=96:h=60:color=blue:t=fill "
        "-c:v libx264 -preset ultrafast -pix_fmt yuv420p '" +
        out.string() + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? out : fs::path{};
}

// The blue block's side: left or right of the picture's middle.
bool block_on_the_left(const VideoFrame& f) {
    const auto& b = *f.bgra;
    const std::size_t row = std::size_t(f.height / 6) * f.width * 4;
    const std::size_t left = row + std::size_t(f.width / 10) * 4, right = row + std::size_t(f.width - f.width / 10) * 4;
    return b[left] > b[left + 2] && b[right] < b[right + 2];  // blue over red on the left, red on the right
}

TEST(PlayerAtRest, APausedClipIsNotPolledAndItsNewPicturesStillShow) {
    const fs::path clip = lopsided_clip();
    ASSERT_FALSE(clip.empty());
    FakeZenity zenity;
    zenity.answer_video(clip);
    auto ticks = std::make_shared<int>(0);
    auto app = real_player_editor();
    app.update = [ticks](AppState& s, Message m) {
        if (const auto* p = get_if<Message::Playback>(&m); p && holds<PlaybackMessage::VideoFrameTick>(p->message)) ++*ticks;
        return update_dispatch(s, std::move(m));
    };
    JourneyDriver d(std::move(app));
    ASSERT_TRUE(d.click("Open Video"));
    const AppState& s = d.state();
    ASSERT_TRUE(run_until(
        d, [](const AppState& st) { return st.playback.current_video_frame && st.playback.current_video_frame->bgra; }, 10s));
    ASSERT_FALSE(s.is_playing());
    // Under load the player can show a black picture before the clip's first frame.
    ASSERT_TRUE(run_until(
        d,
        [](const AppState& st) {
            return !st.playback.seek.in_flight && !st.playback.is_scrubbing &&
                   block_on_the_left(*st.playback.current_video_frame);
        },
        10s));

    // Five seconds of the window's clock at rest: the player is never polled.
    *ticks = 0;
    d.advance(5s, 100ms);
    EXPECT_EQ(*ticks, 0);

    // A flip makes the paused player draw its picture again, mirrored; it shows with the clock
    // standing still, so it came through the player's own call, not a timer.
    std::optional<ui::Point> row;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (row || n.kind != ui::Kind::Text || n.text.content != "at_rest.mp4") return true;
        const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (!chain.empty() && chain.back().rect.x < 400 && chain.back().rect.y > 60) row = chain.back().rect.center();
        return true;
    });
    ASSERT_TRUE(row);
    d.click(*row);
    ASSERT_TRUE(d.click("Flip Horizontal"));
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end && block_on_the_left(*s.playback.current_video_frame)) d.settle(50ms);
    EXPECT_FALSE(block_on_the_left(*s.playback.current_video_frame));
    EXPECT_GT(*ticks, 0);
}

}  // namespace
}  // namespace corvanta::app
