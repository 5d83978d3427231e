// A reopened project plays: its timeline's length is the playback duration, and the player waits
// at the saved playhead before the first tick reads the position back.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "common/scripted_player.h"
#include "fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;

TEST(ApplyPlayhead, DurationAndSavedPositionReachThePlayer) {
    struct Case {
        double last_position;
        double playhead;
        std::size_t active;  // index of the active clip
        double seek;         // the active player's last seek, in its own time: the start of the frame shown
    };
    const Case cases[] = {
        {4.0, 4.0, 0, 4.0},
        {14.0, 14.0, 1, 4.0},  // inside the second clip: that clip plays
        {-3.0, 0.0, 0, 0.0},
        {99.0, 29.99, 1, 599.0 / 30},  // past the end: the last clip's last frame, sought at its start
        {std::numeric_limits<double>::quiet_NaN(), 0.0, 0, 0.0},
    };
    const fs::path folder = temp_folder("playhead");
    write_file(folder / "a.mp4", "video");
    write_file(folder / "b.mp4", "video");
    for (const Case& c : cases) {
        project::Project p = project::Project::create();
        p.timeline.clips = {clip_record(1, folder / "a.mp4", 10, 0), clip_record(2, folder / "b.mp4", 20, 0)};
        p.timeline.last_position = c.last_position;
        AppState s = fresh_state();
        std::vector<std::shared_ptr<corvanta::testing::ScriptedPlayerLog>> logs;
        auto services = fake_services();
        services.open_clip = [&logs](const project_io::ClipOpenRequest&) -> Result<VideoPlayer> {
            logs.push_back(std::make_shared<corvanta::testing::ScriptedPlayerLog>());
            return VideoPlayer(std::make_unique<corvanta::testing::ScriptedPlayer>(30, 1920, 1080, 30, logs.back()));
        };
        s.playback.open_player = [&logs](const PlayerOpenRequest&) -> Result<VideoPlayer> {
            logs.push_back(std::make_shared<corvanta::testing::ScriptedPlayerLog>());
            return VideoPlayer(std::make_unique<corvanta::testing::ScriptedPlayer>(30, 1920, 1080, 30, logs.back()));
        };
        project_io::apply_project(s, std::move(p), services);

        const std::string at = "last_position " + std::to_string(c.last_position);
        EXPECT_DOUBLE_EQ(s.duration_seconds, 30.0) << at;
        EXPECT_NEAR(s.playhead_time, c.playhead, 1e-9) << at;
        EXPECT_NEAR(s.editor.timeline_canvas.position, c.playhead, 1e-9) << at;
        ASSERT_TRUE(s.document.active_clip) << at;
        EXPECT_EQ(*s.document.active_clip, s.document.timeline.clips[c.active].id) << at;
        ASSERT_TRUE(s.playback.player) << at;
        EXPECT_NEAR(s.playback.player->position(), c.seek, 1e-9) << at;
        EXPECT_TRUE(s.playback.seek.in_flight) << at;  // the tick waits for the player to get there
    }
}

// A playhead saved in a gap between clips reopens on the clip after the gap, at its first frame:
// the preview never stands in a gap (playback stops at a gap's start), and what the ruler, the
// readouts and the picture show is that one instant.
TEST(ApplyPlayhead, APlayheadSavedInAGapReopensOnTheClipAfterIt) {
    const fs::path folder = temp_folder("playhead_gap");
    write_file(folder / "a.mp4", "video");
    write_file(folder / "b.mp4", "video");
    project::Project p = project::Project::create();
    p.timeline.clips = {clip_record(1, folder / "a.mp4", 10, 0), clip_record(2, folder / "b.mp4", 20, 5)};
    p.timeline.last_position = 12.5;
    AppState s = fresh_state();
    project_io::apply_project(s, std::move(p), fake_services());
    ASSERT_EQ(s.document.timeline.clips.size(), 2u);
    EXPECT_DOUBLE_EQ(s.playhead_time, 15.0);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.position, 15.0);
    EXPECT_EQ(s.document.active_clip, s.document.timeline.clips[1].id);
    ASSERT_TRUE(s.playback.seek.in_flight_target);
    EXPECT_DOUBLE_EQ(*s.playback.seek.in_flight_target, 15.0);
}

}  // namespace
}  // namespace corvanta::app
