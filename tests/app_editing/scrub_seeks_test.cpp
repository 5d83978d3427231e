// While the playhead is dragged, the player poll lets each completed seek release the next one,
// to the latest position; the player's clock never moves the dragged playhead.
#include <gtest/gtest.h>

#include "app/handlers/scrub.h"
#include "app/handlers/video_loading.h"
#include "app/state/playback_session.h"
#include "app/update.h"
#include "app_editor/editor_fixtures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace scrub = handlers::timeline_scrub;

struct DraggedPlayhead {
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    AppState s = editor_state(opener);
    DraggedPlayhead() {
        video_loading::handle_video_files_selected(s, PathList{make_clip("drag1.mp4", 1), make_clip("drag2.mp4", 1)});
        player().seek_moves_position = false;  // seeks arrive when the test says so
        opener->log->seeks.clear();
    }
    testing::ScriptedPlayer& player() { return testing::scripted(*s.playback.player); }
    void poll() { update_dispatch(s, Message::Playback{PlaybackMessage::VideoFrameTick{}}); }
    const std::vector<double>& seeks() const { return opener->log->seeks; }
};

TEST(ScrubSeeks, EachArrivedSeekReleasesTheLatestPositionDuringTheDrag) {
    DraggedPlayhead f;
    for (double t : {1.0, 1.5, 2.0}) scrub::scrub_to(f.s, t);
    EXPECT_EQ(f.seeks(), (std::vector<double>{1.0}));

    f.poll();  // not there yet
    EXPECT_EQ(f.seeks(), (std::vector<double>{1.0}));

    f.player().pos = 1.0;  // at the target, but the player still works on the picture
    f.player().seeking_now = true;
    f.poll();
    EXPECT_EQ(f.seeks(), (std::vector<double>{1.0}));

    f.player().seeking_now = false;
    f.poll();
    EXPECT_EQ(f.seeks(), (std::vector<double>{1.0, 2.0}));
    EXPECT_DOUBLE_EQ(f.s.playhead_time, 2.0);  // the player's 1.0 does not pull the playhead back
    EXPECT_TRUE(f.s.playback.is_scrubbing);

    // Positions within 50 ms of the last target send nothing more; a real move does.
    scrub::scrub_to(f.s, 2.03);
    f.player().pos = 2.0;
    f.poll();
    EXPECT_EQ(f.seeks().size(), 2u);
    EXPECT_FALSE(f.s.playback.seek.in_flight);
    scrub::scrub_to(f.s, 7.0);
    EXPECT_EQ(f.seeks(), (std::vector<double>{1.0, 2.0, 7.0}));
}

TEST(ScrubSeeks, ADragIntoTheNextClipSeeksItsPlayer) {
    DraggedPlayhead f;
    scrub::scrub_to(f.s, 3.0);
    f.player().pos = 3.0;
    scrub::scrub_to(f.s, 14.0);  // second clip, 4 s in
    f.poll();
    ASSERT_EQ(f.s.document.active_clip, f.s.document.timeline.clips[1].id);
    EXPECT_DOUBLE_EQ(f.seeks().back(), 4.0);
    EXPECT_DOUBLE_EQ(f.s.playhead_time, 14.0);
}

}  // namespace
}  // namespace corvanta::app
