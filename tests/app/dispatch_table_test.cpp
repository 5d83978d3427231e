// Every Message variant, nested values included, dispatched on a fresh state: what its arm answers
// is what the runtime gets, and the continuous-edit rule of the gesture column holds. A running
// tour that waits for its anchor tells the two endings apart: the common ending returns the anchor
// measurement, an arm's own task replaces it.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/dispatch/arms.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "every_message.h"
#include "test_env.h"

namespace corvanta::app {
namespace {

// What the handler of the message's row answers on its own, without the runtime around it.
dispatch::ArmResult arm_answer(AppState& s, Message m) { return dispatch::answer(s, std::move(m)); }

bool measures_anchor(const Task& t) {
    for (const auto& a : t.actions())
        if (a.kind == ui::detail::TaskAction::Kind::Measure && a.target == "anchor") return true;
    return false;
}

const std::set<std::string> kOpensGesture = {"Timeline(BeginOverlayBarMove)", "Timeline(BeginOverlayBarResize)",
                                             "Timeline(BeginAnimationClipMove)"};

AppState fresh_state_with_waiting_tour() {
    preferences::AppPreferences p;
    p.legal.accepted = true;
    p.legal.accepted_version = "1.0";
    p.labs.multi_track_telemetry = true;  // the comparison family is gated; its gate has its own test
    AppState s = state::defaults::build_initial_state_from(std::move(p), false);
    s.shell.native_menu_installed = true;
    s.editor.tour_manager.register_tour("t", {ui::TourStep{"Step", "text", std::string("anchor"), ui::TourPlacement::Right}});
    (void)s.editor.tour_manager.start("t");
    (void)update_dispatch(s, Message::Noop{});  // the first message's set-up, so an arm alone sees what it would
    return s;
}

TEST(DispatchTable, EveryArmsAnswerReachesTheRuntimeAndTheGestureColumnHolds) {
    testing::test_home();
    for (Message& m : testing::every_message()) {
        const std::string name = describe(m);
        const bool keeps = keeps_continuous_edit(m);
        AppState alone = fresh_state_with_waiting_tour();
        const dispatch::ArmResult answer = arm_answer(alone, m);
        AppState s = fresh_state_with_waiting_tour();
        s.lifecycle.continuous_edit_snapshot_taken = true;
        Task t = update_dispatch(s, std::move(m));

        // A press that begins a bar or animation-clip gesture takes the gesture's one snapshot, so
        // the moves after it add none.
        const bool opens_gesture = kOpensGesture.count(name) > 0;
        EXPECT_EQ(s.lifecycle.continuous_edit_snapshot_taken, keeps || opens_gesture) << name;
        // An arm's own task is what the runtime runs, and the tour waits for the next message; an
        // arm without one ends in the common ending, which measures the anchor while the tour needs it.
        if (answer.task)
            EXPECT_EQ(measures_anchor(t), measures_anchor(*answer.task)) << name << " should return its own task";
        else
            EXPECT_EQ(measures_anchor(t), s.editor.tour_manager.needs_anchor()) << name << " should end in the common ending";
    }
}

// The kinds the families and the undo commands are given: whole families hand back their handler's
// task, the others end in the common ending; Undo and Redo return the empty task, so a waiting
// tour measures its anchor with the next message instead.
TEST(DispatchTable, FamiliesAndUndoReturnTheirKind) {
    testing::test_home();
    const std::set<std::string> own_task{"Playback", "Export", "Preset", "Camera", "Sync", "Canvas", "Timeline", "Undo", "Redo"};
    const std::set<std::string> ending{"Strava", "Segments", "AnimationTracks", "Settings", "Updater", "Audio", "Kelvo"};
    for (Message& m : testing::every_message()) {
        const std::string family(variant_name(m));
        const bool task = own_task.count(family) > 0;
        if (!task && !ending.count(family)) continue;
        const std::string name = describe(m);
        AppState s = fresh_state_with_waiting_tour();
        EXPECT_EQ(arm_answer(s, std::move(m)).task.has_value(), task) << name;
    }
}

}  // namespace
}  // namespace corvanta::app
