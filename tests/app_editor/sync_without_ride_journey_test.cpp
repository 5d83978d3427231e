// Before a ride is in, the clip menu's sync items still show; a press on either says why nothing
// happens instead of doing nothing in silence.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/sync_view_state.h"
#include "journey_steps.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class SyncWithoutRideJourney : public ::testing::Test {
protected:
    void SetUp() override { opener->duration = 20; }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

// Both items are pressed in one run of the editor, so the second case starts with whatever the
// first left on screen.
TEST_F(SyncWithoutRideJourney, TheClipMenusSyncItemsSayARideIsNeeded) {
    struct Case {
        const char* item;
        const char* said;
    } cases[] = {
        {"Auto Sync This Clip", "Import a GPX or FIT file first to enable auto sync"},
        {"Sync to Map", "Cannot enter sync mode: no telemetry loaded"},
    };
    JourneyDriver d(journey_editor(opener));
    zenity.answer_video(make_clip("no_ride_sync.mp4", 2));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
    // The precondition of both messages: the clip itself must have brought in no telemetry, or
    // neither item would have a reason to refuse.
    ASSERT_TRUE(d.state().document.track_manager.entries.empty());
    for (const Case& c : cases) {
        const auto clip = clip_bar_point(d, 0);
        ASSERT_TRUE(clip) << c.item;
        d.click(*clip, ui::MouseButton::Right);
        ASSERT_TRUE(d.click(c.item)) << c.item << " is not in the clip's menu";
        ASSERT_TRUE(d.state().editor.status_notice) << c.item << " did nothing and said nothing";
        // On the second pass a notice from the first item would satisfy the check above, so it is
        // the text that ties the notice to this item.
        EXPECT_EQ(d.state().editor.status_notice->text, c.said);
        EXPECT_TRUE(d.find(c.said)) << c.item;
        // A refused sync must also leave the sync view closed.
        EXPECT_FALSE(d.state().sync_view.modal_open) << c.item;
    }
}

}  // namespace
}  // namespace corvanta::app
