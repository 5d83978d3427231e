// The place and the range a user set survive the clip edits: every clip edit keeps the In/Out
// range the user set (a range over the whole timeline follows the timeline), and an Undo of a clip
// edit puts the playhead back where it stood for the edit.
#include <functional>
#include <gtest/gtest.h>

#include "app/state/auto_sync_runs.h"
#include "app/state/editor_view_state.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class ClipEditsKeepPlace : public ::testing::Test {
protected:
    // Two 3 s clips on the timeline, the first recorded 30 s into a two-minute ride, which is imported.
    void SetUp() override {
        opener->duration = 3;
        first = make_clip("kept_place_timed.mp4", 3, "-metadata creation_time=2023-11-14T22:13:50Z");
        second = make_clip("kept_place_second.mp4", 3);
        ride = make_gpx("kept_place_ride.gpx", 120);
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
    }
    void open_both(JourneyDriver& d) {
        zenity.answer_video(first.string() + "\x1e" + second.string());
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    }
    void import_ride(JourneyDriver& d) {
        zenity.answer_telemetry(ride);
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(
            run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty() && s.auto_sync.idle(); }));
    }
    // The clip's menu, then its item `item` (and `confirm` in a question it asks).
    static void clip_menu(JourneyDriver& d, std::size_t clip, const char* item, const char* confirm = nullptr) {
        const auto at = clip_bar_point(d, clip);
        ASSERT_TRUE(at);
        d.click(*at, ui::MouseButton::Right);
        ASSERT_TRUE(d.click(item)) << item;
        if (confirm) {
            ASSERT_TRUE(d.click(confirm)) << confirm;
        }
    }

public:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    fs::path first, second, ride;
};

// The edits, each made where the user makes it, after In at 0.5 s and Out at 2.0 s were pressed.
TEST_F(ClipEditsKeepPlace, EveryClipEditKeepsTheUsersInAndOut) {
    struct Edit {
        const char* name;
        std::function<void(JourneyDriver&, ClipEditsKeepPlace&)> make;
        std::size_t clips;  // on the timeline after it
    };
    const Edit edits[] = {
        {"+ Add Clip",
         [](JourneyDriver& d, ClipEditsKeepPlace& t) {
             t.zenity.answer_video(t.second);
             ASSERT_TRUE(d.click("+ Add Clip"));
             ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 3; }));
         },
         3},
        {"Auto Sync This Clip",
         [](JourneyDriver& d, ClipEditsKeepPlace&) {
             ASSERT_NO_FATAL_FAILURE(clip_menu(d, 0, "Auto Sync This Clip"));
             ASSERT_TRUE(run_until(d, [](const AppState& s) {
                 return s.auto_sync.idle() && s.editor.status_notice && s.editor.status_notice->text.starts_with("Auto-synced");
             })) << (d.state().editor.status_notice ? d.state().editor.status_notice->text : std::string("no notice"));
         },
         2},
        {"Split", [](JourneyDriver& d, ClipEditsKeepPlace&) { ASSERT_TRUE(d.click("timeline.split")); }, 3},
        {"Delete Clip",
         [](JourneyDriver& d, ClipEditsKeepPlace&) { ASSERT_NO_FATAL_FAILURE(clip_menu(d, 1, "Delete Clip", "Remove")); }, 1},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        JourneyDriver d(journey_editor(opener));
        ASSERT_NO_FATAL_FAILURE(open_both(d));
        ASSERT_NO_FATAL_FAILURE(import_ride(d));
        set_playhead(d, 0.5);
        press(d, 'i');
        set_playhead(d, 2.0);
        press(d, 'o');
        set_playhead(d, 1.5);
        ASSERT_DOUBLE_EQ(d.state().document.in_point, 0.5);
        ASSERT_DOUBLE_EQ(d.state().document.out_point, 2.0);
        ASSERT_NO_FATAL_FAILURE(e.make(d, *this));
        ASSERT_EQ(d.state().document.timeline.clips.size(), e.clips);
        EXPECT_DOUBLE_EQ(d.state().document.in_point, 0.5);
        EXPECT_DOUBLE_EQ(d.state().document.out_point, 2.0);
    }
    // Without a range of the user's, the range is the whole timeline and follows it.
    JourneyDriver d(journey_editor(opener));
    ASSERT_NO_FATAL_FAILURE(open_both(d));
    ASSERT_DOUBLE_EQ(d.state().document.out_point, 6.0);
    zenity.answer_video(second);
    ASSERT_TRUE(d.click("+ Add Clip"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 3; }));
    EXPECT_DOUBLE_EQ(d.state().document.in_point, 0.0);
    EXPECT_DOUBLE_EQ(d.state().document.out_point, 9.0);
}

// Delete Clip on the clip under the playhead moves the playhead to the first clip; Edit > Undo
// brings the clip back and the playhead to where it stood when Remove was pressed, and Redo takes
// both forward again. An Undo of an edit that moved no clip leaves the playhead alone.
TEST_F(ClipEditsKeepPlace, UndoOfAClipEditPutsThePlayheadWhereItStood) {
    JourneyDriver d(journey_editor(opener));
    ASSERT_NO_FATAL_FAILURE(open_both(d));
    ASSERT_NO_FATAL_FAILURE(import_ride(d));
    // An Undo of an edit that moved no clip leaves the playhead where the user has it.
    set_playhead(d, 1.0);
    press(d, 'o');
    set_playhead(d, 2.5);
    ASSERT_TRUE(click_menu(d, "Edit", "Undo Set Out Point"));
    EXPECT_DOUBLE_EQ(d.state().playhead_time, 2.5);

    set_playhead(d, 4.5);
    ASSERT_NO_FATAL_FAILURE(clip_menu(d, 1, "Delete Clip", "Remove"));
    ASSERT_EQ(d.state().document.timeline.clips.size(), 1u);
    const double after_remove = d.state().playhead_time;
    ASSERT_LT(after_remove, 3.0);
    ASSERT_TRUE(click_menu(d, "Edit", "Undo Remove Clip"));
    ASSERT_EQ(d.state().document.timeline.clips.size(), 2u);
    // On the frame the preview shows there.
    EXPECT_NEAR(d.state().playhead_time, 4.5, 1.0 / 30);
    ASSERT_TRUE(click_menu(d, "Edit", "Redo Remove Clip"));
    ASSERT_EQ(d.state().document.timeline.clips.size(), 1u);
    EXPECT_NEAR(d.state().playhead_time, after_remove, 1.0 / 30);
}

}  // namespace
}  // namespace corvanta::app
