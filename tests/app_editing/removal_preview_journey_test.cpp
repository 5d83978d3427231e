// After a clip is removed, the preview shows what a seek to the playhead shows: the picture, the
// playhead and the readouts at one instant, after its Undo and Redo too (the Redo shows what the
// removal showed). The program's own preview player plays clips that carry their frame numbers in
// their pictures (the second clip's start at 500), so the test reads which file and frame the
// preview shows.
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app_editing/real_player_editor.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/editor_gestures.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "app_editor/shown_frame.h"
#include "common/coded_clip.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

// What the preview shows: the picture's frame number, the playhead and the readouts' instant.
struct Shown {
    std::optional<int> frame;
    double playhead = -1, readouts = -1;
};

Shown shown_by(Driver& d) { return {shown_frame(d), d.state().playhead_time, d.state().overlay_canvas.current_time}; }

void expect_same(const Shown& a, const Shown& b, const std::string& what) {
    EXPECT_EQ(a.frame, b.frame) << what;
    EXPECT_NEAR(a.playhead, b.playhead, 0.02) << what;
    EXPECT_NEAR(a.readouts, b.readouts, 0.02) << what;
}

// A click on the ruler at the playhead: the preview must show what it showed before.
void expect_a_seek_shows_the_same(JourneyDriver& d, const std::string& when) {
    const Shown before = shown_by(d);
    d.click(timeline_point(d, d.state().playhead_time, 10));
    run_for(d, 800ms);
    expect_same(before, shown_by(d), "a seek to the playhead shows another moment " + when);
}

TEST(RemovalPreview, AfterARemovalThePreviewShowsWhatASeekToThePlayheadShows) {
    const fs::path a = test_home() / "removal_a.mp4", b = test_home() / "removal_b.mp4";
    ASSERT_TRUE(corvanta::testing::write_coded_clip(a, 320, 180, 4, 0));
    ASSERT_TRUE(corvanta::testing::write_coded_clip(b, 320, 180, 4, 500));
    struct Case {
        const char* name;
        bool gap;             // the second clip dragged 3 s later first
        std::size_t removed;  // which piece of the first clip, split at 0:02
    };
    const Case cases[] = {
        {"the second piece: the next clip slides to the playhead", false, 1},
        {"the second piece: the playhead is left in the gap before the next clip", true, 1},
        {"the first piece", false, 0},
        {"the first piece, with a gap after the second", true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FakeZenity zenity;
        JourneyDriver d(real_player_editor());
        zenity.answer_videos({a, b});
        zenity.answer_telemetry(make_gpx("removal.gpx", 60));
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(
            d, [](const AppState& s) { return s.document.timeline.clips.size() == 2 && s.playback.player; }, 10s));
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
        run_for(d, 300ms);
        if (k.gap) {
            const auto from = timeline_point(d, 6.0, 48), to = timeline_point(d, 9.0, 48);
            d.move(from);
            d.input(ui::PointerPressed{from, ui::MouseButton::Left});
            for (int i = 1; i <= 12; ++i) d.move({from.x + (to.x - from.x) * static_cast<float>(i) / 12, from.y});
            d.input(ui::PointerReleased{to, ui::MouseButton::Left});
            run_for(d, 300ms);
            ASSERT_GT(d.state().document.timeline.clips.at(1).gap_before, 2.0);
        }
        d.click(timeline_point(d, 2.0, 10));
        run_for(d, 500ms);
        press(d, 'b');
        ASSERT_EQ(d.state().document.timeline.clips.size(), 3u);
        run_for(d, 500ms);

        remove_clip(d, k.removed);
        if (HasFatalFailure()) return;
        run_for(d, 800ms);
        const Shown removed = shown_by(d);
        ASSERT_TRUE(removed.frame);
        expect_a_seek_shows_the_same(d, "after the removal");

        press(d, 'z', true);
        run_for(d, 800ms);
        expect_a_seek_shows_the_same(d, "after its undo");
        press(d, 'z', true, true);
        run_for(d, 800ms);
        expect_a_seek_shows_the_same(d, "after its redo");
        // Without a gap the undo leaves the playhead where the removal did: the redo lands there.
        if (!k.gap) expect_same(removed, shown_by(d), "the redo shows another moment than the removal");
    }
}

}  // namespace
}  // namespace corvanta::app
