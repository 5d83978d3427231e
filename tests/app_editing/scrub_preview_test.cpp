// Dragging the playhead with the real preview player: the picture follows the drag, and once the
// pointer stops (still pressed) it shows the frame under the playhead. The clip carries its
// frame numbers in its pictures, so the test reads which frame the preview shows.
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <thread>

#include "app/app.h"
#include "app/player/mpv_player.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app_editing/real_player_editor.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/shown_frame.h"
#include "common/coded_clip.h"
#include "common/editor_window.h"
#include "ui/testing/harness.h"
#include "ui/timeline/canvas.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

// Where a time sits on the timeline's ruler, read from the widget's place in the window.
struct Ruler {
    ui::Rect area;
    const ui::timeline::TimelineCanvas* canvas = nullptr;
    float y() const { return area.y + 10; }
    float x_at(double t) const {
        return area.x + ui::timeline::content_origin +
               static_cast<float>((t - canvas->scroll_offset) * canvas->pixels_per_second);
    }
};

// Opens a generated coded clip through Open Video and waits for its first picture.
std::optional<Ruler> open_coded_clip(Driver& d, FakeZenity& zenity, const fs::path& clip) {
    if (!corvanta::testing::write_coded_clip(clip, 640, 360, 8)) return std::nullopt;
    zenity.answer_video(clip);
    if (!d.click("Open Video")) return std::nullopt;
    if (!run_until(
            d, [](const AppState& s) { return s.playback.player.has_value(); }, 10s))
        return std::nullopt;
    for (int i = 0; i < 100 && !shown_frame(d); ++i) run_for(d, 20ms);
    if (shown_frame(d) != 0) return std::nullopt;
    ui::Node* widget = d.find("timeline.widget");
    if (!widget) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return Ruler{chain.back().rect, &d.state().editor.timeline_canvas};
}

TEST(ScrubPreview, ThePictureFollowsTheDraggedPlayheadBeforeRelease) {
    FakeZenity zenity;
    JourneyDriver d(real_player_editor());
    const auto rig = open_coded_clip(d, zenity, test_home() / "coded_scrub.mp4");
    ASSERT_TRUE(rig);
    ASSERT_GT(d.state().editor.timeline_canvas.pixels_per_second, 0.0f);
    const auto x_at = [&](double t) { return rig->x_at(t); };
    const float ruler = rig->y();

    d.input(ui::PointerMoved{{x_at(1.0), ruler}});
    d.input(ui::PointerPressed{{x_at(1.0), ruler}, ui::MouseButton::Left});
    ASSERT_TRUE(d.state().playback.is_scrubbing);
    std::set<int> seen;
    constexpr int kMoves = 12;
    for (int i = 1; i <= kMoves; ++i) {
        d.input(ui::PointerMoved{{x_at(1.0 + 5.0 * i / kMoves), ruler}});
        run_for(d, 80ms, &seen);  // longer than the widget's 66 ms between seeks
    }
    // The pointer rests, still pressed: the preview settles on the frame under the playhead.
    const int under_playhead = static_cast<int>(std::floor(d.state().playhead_time * 30 + 1e-6));
    EXPECT_GT(d.state().playhead_time, 5.5);
    for (int i = 0; i < 50 && shown_frame(d) != under_playhead; ++i) run_for(d, 20ms);
    EXPECT_TRUE(d.state().playback.is_scrubbing);
    ASSERT_TRUE(shown_frame(d));
    EXPECT_LE(std::abs(*shown_frame(d) - under_playhead), 1) << "playhead " << d.state().playhead_time;
    // Pictures along the way, not only the first and the last.
    EXPECT_GE(seen.size(), 3u);

    d.input(ui::PointerReleased{{x_at(6.0), ruler}, ui::MouseButton::Left});
    EXPECT_FALSE(d.state().playback.is_scrubbing);
}

// The pointer rests, still pressed, inside a frame: the preview shows that frame, not the next
// one (an exact seek to a time inside a frame shows the frame after it), also when the last move
// was smaller than the widget's seek step and came while the seek before it was still running.
TEST(ScrubPreview, TheFrameUnderThePlayheadShowsWhileThePointerRestsStillPressed) {
    FakeZenity zenity;
    JourneyDriver d(real_player_editor());
    const auto rig = open_coded_clip(d, zenity, test_home() / "coded_rest.mp4");
    ASSERT_TRUE(rig);
    const auto& tc = d.state().editor.timeline_canvas;
    const auto x_at = [&](double t) { return rig->x_at(t); };
    const float ruler = rig->y();
    // A frame spans pixels at this zoom, so the pointer can rest inside one.
    ASSERT_GE(tc.pixels_per_second / 30, 2.0f);

    d.input(ui::PointerMoved{{x_at(0.5), ruler}});
    d.input(ui::PointerPressed{{x_at(0.5), ruler}, ui::MouseButton::Left});
    ASSERT_TRUE(d.state().playback.is_scrubbing);
    struct Rest {
        double big_move_to;
        int last_move_frames;
    };
    for (const Rest r : {Rest{4.0, 0}, Rest{2.0, 1}, Rest{6.5, -1}}) {
        const double big = (std::floor(r.big_move_to * 30) + 0.5) / 30;  // a frame's middle
        d.input(ui::PointerMoved{{x_at(big), ruler}});
        if (r.last_move_frames != 0) {
            d.advance(70ms, 70ms);  // past the widget's throttle, before the player is done
            d.input(ui::PointerMoved{{x_at(big + r.last_move_frames / 30.0), ruler}});
        }
        const int under_playhead = static_cast<int>(std::floor(d.state().playhead_time * 30 + 1e-6));
        for (int i = 0; i < 100 && shown_frame(d) != under_playhead; ++i) run_for(d, 20ms);
        EXPECT_TRUE(d.state().playback.is_scrubbing);
        EXPECT_EQ(shown_frame(d), under_playhead) << "rest at " << d.state().playhead_time;
        run_for(d, 100ms);  // and it stays there
        EXPECT_EQ(shown_frame(d), under_playhead) << "rest at " << d.state().playhead_time;
    }
    d.input(ui::PointerReleased{{x_at(6.5), ruler}, ui::MouseButton::Left});
    EXPECT_FALSE(d.state().playback.is_scrubbing);
}

}  // namespace
}  // namespace corvanta::app
