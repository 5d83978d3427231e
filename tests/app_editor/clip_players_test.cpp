// The clip after the active one is opened ahead of time, so crossing into it swaps players instead
// of opening a file; the HDR probe marks imported clips.
#include <gtest/gtest.h>

#include "app/handlers/playback.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/project.h"
#include "app/handlers/scrub.h"
#include "app/handlers/timeline_edits.h"
#include "app/handlers/video_import.h"
#include "app/player/media_probe.h"
#include "app/project_io/apply_project.h"
#include "app/state/playback_session.h"
#include "editor_fixtures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using handlers::playback::platforms::handle_playback_message;
namespace overlay = handlers::overlay;

// Three 10 s clips imported through the scripted player.
struct ThreeClips {
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    AppState s = editor_state(opener);
    ThreeClips() {
        video_loading::handle_video_files_selected(
            s, PathList{make_clip("n1.mp4", 1), make_clip("n2.mp4", 1), make_clip("n3.mp4", 1)});
    }
    timeline::ClipId id(std::size_t i) const { return s.document.timeline.clips[i].id; }
};

TEST(NextClipPlayer, ImportKeepsThePlayerOfTheSecondClip) {
    ThreeClips f;
    ASSERT_EQ(f.s.document.timeline.clips.size(), 3u);
    EXPECT_EQ(f.s.document.active_clip, f.id(0));
    EXPECT_EQ(f.s.playback.next_player_clip, f.id(1));
    EXPECT_TRUE(f.s.playback.next_player && f.s.playback.next_player->paused());
    EXPECT_EQ(f.opener->opened, 3);  // one open per imported file, none more for the preload
}

TEST(NextClipPlayer, CrossingIntoTheNextClipSwapsWithoutOpeningAFile) {
    ThreeClips f;
    handle_playback_message(f.s, PlaybackMessage::TogglePlayback{});
    const int opened = f.opener->opened;
    testing::scripted(*f.s.playback.player).pos = 10 - 0.01;
    handle_playback_message(f.s, PlaybackMessage::VideoFrameTick{});
    EXPECT_EQ(f.s.document.active_clip, f.id(1));
    EXPECT_EQ(f.opener->opened, opened);
    EXPECT_FALSE(f.s.playback.next_player);  // consumed; no file opens while playing
    EXPECT_TRUE(f.s.playback.retired_player);
}

TEST(NextClipPlayer, ScrubbingSelectsAndPreparesTheFollowingClip) {
    struct Case {
        double to;
        std::size_t active;
        std::optional<std::size_t> next;
    };
    const Case cases[] = {{15, 1, 2}, {25, 2, std::nullopt}, {3, 0, 1}};
    for (const auto& c : cases) {
        ThreeClips f;
        handlers::timeline_scrub::scrub_to(f.s, c.to);
        handlers::timeline_scrub::end_scrub(f.s, c.to);
        EXPECT_EQ(f.s.document.active_clip, f.id(c.active)) << c.to;
        if (c.next)
            EXPECT_EQ(f.s.playback.next_player_clip, f.id(*c.next)) << c.to;
        else
            EXPECT_FALSE(f.s.playback.next_player || f.s.playback.next_player_clip) << c.to;  // the last clip has none
    }
}

TEST(NextClipPlayer, OpensPausedAtTheInPoint) {
    ThreeClips f;
    f.s.playback.next_player.reset();
    f.s.playback.next_player_clip.reset();
    f.s.document.timeline.clips[1].source_in = 4.5;
    f.opener->log->seeks.clear();
    f.opener->log->paused_calls.clear();
    overlay::preload_next_clip_player(f.s);
    EXPECT_EQ(f.s.playback.next_player_clip, f.id(1));
    EXPECT_EQ(f.opener->log->seeks, std::vector<double>{4.5});
    EXPECT_EQ(f.opener->log->paused_calls, std::vector<bool>{true});
    const int opened = f.opener->opened;
    overlay::preload_next_clip_player(f.s);  // already waiting: nothing opens
    EXPECT_EQ(f.opener->opened, opened);
}

TEST(NextClipPlayer, FailureLeavesTheSlotAsItWas) {
    ThreeClips f;
    f.s.playback.next_player.reset();
    f.s.playback.next_player_clip.reset();
    f.s.document.timeline.clips[1].path = "broken.mp4";
    overlay::preload_next_clip_player(f.s);
    EXPECT_FALSE(f.s.playback.next_player || f.s.playback.next_player_clip);
    EXPECT_EQ(f.s.playback.decode_error_stats.total, 1u);
}

TEST(NextClipPlayer, ClipEditsKeepOnlyAPlayerThatStillFits) {
    ThreeClips f;
    handlers::timeline::clips::begin_clip_drag(f.s);
    const int opened = f.opener->opened;
    // A drag step that leaves the order as it was reopens nothing.
    handlers::timeline::clips::drag_clip(f.s, f.id(2), false, 0, 20);
    EXPECT_EQ(f.opener->opened, opened);
    EXPECT_EQ(f.s.playback.next_player_clip, f.id(1));
    // Moving the third clip in front of the second: the player for the new follower opens.
    const auto third = f.id(2);
    handlers::timeline::clips::drag_clip(f.s, third, true, 1, 0);
    EXPECT_EQ(f.s.playback.next_player_clip, third);
    EXPECT_EQ(f.opener->opened, opened + 1);
}

// Opening another project straight from this one: its first clip opens in the editor's own
// player and its second clip is opened ahead, and the old project's waiting player (same clip id,
// other file) is not taken for it.
TEST(NextClipPlayer, OpeningAProjectPreparesItsSecondClip) {
    ThreeClips f;
    ASSERT_EQ(f.s.playback.next_player_clip, f.id(1));  // n2.mp4 waits under clip id 1
    const fs::path m1 = make_clip("m1.mp4", 1), m2 = make_clip("m2.mp4", 1);
    const fs::path file = test_home() / "other_ride.cvproj";
    {
        AppState other = editor_state();
        video_loading::handle_video_files_selected(other, PathList{m1, m2});
        (void)finish_tasks(other, project_io::save_project_to_path(other, std::optional<Path>(file)));
        ASSERT_TRUE(fs::exists(file));
    }
    project_io::apply_services().open_clip = [o = f.opener](const project_io::ClipOpenRequest&) -> Result<VideoPlayer> {
        return VideoPlayer(std::make_unique<testing::ScriptedPlayer>(o->duration, o->width, o->height, o->fps, o->log));
    };
    std::vector<std::string> preview_opens;
    f.s.playback.open_player = [&preview_opens, inner = f.s.playback.open_player](const PlayerOpenRequest& r) {
        preview_opens.push_back(r.path);
        return inner(r);
    };
    (void)finish_tasks(f.s, handlers::project::load::load_project_from_path(f.s, file));
    project_io::apply_services() = project_io::ApplyServices::defaults();

    ASSERT_EQ(f.s.document.timeline.clips.size(), 2u);
    EXPECT_EQ(f.s.playback.next_player_clip, f.id(1));
    EXPECT_EQ(preview_opens, (std::vector<std::string>{m1.string(), m2.string()}));
    EXPECT_TRUE(f.s.playback.next_player && f.s.playback.next_player->paused());
}

TEST(HdrProbe, TransferDecides) {
    const auto hlg = make_clip("hlg.mp4", 0.5, "-color_primaries bt2020 -color_trc arib-std-b67 -colorspace bt2020nc");
    const auto pq = make_clip("pq.mp4", 0.5, "-color_primaries bt2020 -color_trc smpte2084 -colorspace bt2020nc");
    const auto sdr = make_clip("sdr709.mp4", 0.5, "-color_primaries bt709 -color_trc bt709 -colorspace bt709");
    ASSERT_FALSE(hlg.empty() || pq.empty() || sdr.empty());
    EXPECT_TRUE(player::probe_is_hdr(hlg));
    EXPECT_TRUE(player::probe_is_hdr(pq));
    EXPECT_FALSE(player::probe_is_hdr(sdr));
    EXPECT_FALSE(player::probe_is_hdr(write_text("not_video.mp4", "plain text")));
    EXPECT_FALSE(player::probe_is_hdr(test_home() / "missing.mp4"));

    AppState s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{sdr, hlg});
    ASSERT_EQ(s.document.timeline.clips.size(), 2u);
    // Neither file records when it was made, so they are placed by file name: hlg, then sdr709.
    EXPECT_TRUE(s.document.timeline.clips[0].is_hdr);
    EXPECT_EQ(s.document.timeline.clips[0].path, hlg);
    EXPECT_FALSE(s.document.timeline.clips[1].is_hdr);
}

}  // namespace
}  // namespace corvanta::app
