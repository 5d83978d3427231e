#include "app/handlers/undo.h"

#include <gtest/gtest.h>

#include "app/handlers/refresh.h"
#include "app/project_io/document.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/undo/undo_manager.h"
#include "app/update.h"
#include "menu/native_menu.h"

namespace corvanta::app {
namespace {

UndoSnapshot snap(std::string label) {
    UndoSnapshot s;
    s.label = std::move(label);
    return s;
}

TEST(UndoManager, KeepsFiftySnapshotsDroppingTheOldest) {
    UndoManager u;
    for (int i = 0; i < 51; ++i) u.push(snap("edit " + std::to_string(i)));
    EXPECT_EQ(u.undo_depth(), 50u);
    std::optional<UndoSnapshot> last;
    while (auto s = u.undo(snap("current"))) last = std::move(s);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->label, "edit 1");  // "edit 0" fell off
}

std::vector<std::string> labels_of(UndoManager& u, bool redo) {
    std::vector<std::string> out;
    while (auto s = redo ? u.redo(snap("cur")) : u.undo(snap("cur"))) out.push_back(s->label);
    return out;
}

// A step its gesture took back leaves the stacks as they were before it: the redo entries its
// push cleared and the bottom entry it pushed off come back; a confirmed step keeps them gone.
TEST(UndoManager, DiscardedStepsLeaveTheStacksAsBefore) {
    struct Case {
        const char* name;
        std::size_t pushes_before, undos_before, gesture_pushes;
        bool discard;
        std::vector<std::string> undo_labels, redo_labels;  // newest first
    };
    const Case cases[] = {
        {"discard gives the redo entries back", 3, 2, 1, true, {"e0"}, {"e1", "e2"}},
        {"confirm keeps them cleared", 3, 2, 1, false, {"g0", "e0"}, {}},
        {"two pushes of one command go together", 2, 0, 2, true, {"e1", "e0"}, {}},
    };
    for (const auto& c : cases) {
        UndoManager u;
        for (std::size_t i = 0; i < c.pushes_before; ++i) u.push(snap("e" + std::to_string(i)));
        for (std::size_t i = 0; i < c.undos_before; ++i) u.undo(snap("e" + std::to_string(c.pushes_before - 1 - i)));
        u.confirm();
        for (std::size_t i = 0; i < c.gesture_pushes; ++i) u.push(snap("g" + std::to_string(i)));
        if (c.discard)
            u.discard_last(c.gesture_pushes);
        else
            u.confirm();
        UndoManager copy = u;
        EXPECT_EQ(labels_of(copy, false), c.undo_labels) << c.name;
        EXPECT_EQ(labels_of(u, true), c.redo_labels) << c.name;
    }
}

TEST(UndoManager, DiscardingAtFullDepthGivesTheOldestStepBack) {
    UndoManager u;
    for (int i = 0; i < 50; ++i) u.push(snap("e" + std::to_string(i)));
    u.confirm();
    u.push(snap("g"));
    EXPECT_EQ(u.undo_depth(), 50u);
    u.discard_last(1);
    EXPECT_EQ(u.undo_depth(), 50u);
    EXPECT_EQ(u.undo_label(), "e49");
    std::optional<UndoSnapshot> last;
    while (auto s = u.undo(snap("cur"))) last = std::move(s);
    EXPECT_EQ(last->label, "e0");
}

class UndoHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        menu::reset_menu_slots_for_test();
        menu::store_installed_menu(menu::install_native_menu());
    }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
    static const menu::NativeMenu& bar() { return *menu::installed_menu(); }
};

TEST_F(UndoHandlers, MenuLabelsFollowTheStacks) {
    AppState s;
    s.shell.native_menu_installed = true;  // no first-message set-up in this test
    s.document.timeline.clips.push_back(timeline::Clip{.id = 1});
    handlers::undo::push_undo_snapshot(s, "Move Clip");
    s.document.timeline.clips.front().timeline_start = 4;  // the edit the step records
    EXPECT_EQ(bar().undo.text, "Undo Move Clip");
    EXPECT_TRUE(bar().undo.enabled);
    EXPECT_EQ(bar().redo.text, "Redo");
    EXPECT_FALSE(bar().redo.enabled);

    update_dispatch(s, Message::Undo{});
    EXPECT_EQ(bar().undo.text, "Undo");
    EXPECT_FALSE(bar().undo.enabled);
    EXPECT_EQ(bar().redo.text, "Redo Move Clip");
    EXPECT_TRUE(bar().redo.enabled);
}

TEST_F(UndoHandlers, UnsavedMarkFollowsTheDocumentThroughUndoAndRedo) {
    AppState s;
    s.shell.native_menu_installed = true;
    s.document.timeline.clips.push_back(timeline::Clip{.id = 1});
    project_io::mark_document_saved(s);                    // as opened
    handlers::undo::push_undo_snapshot(s, "Remove Clip");  // the state before the edit
    s.document.timeline.clips.clear();
    project_io::refresh_unsaved_mark(s);
    EXPECT_TRUE(s.lifecycle.has_unsaved_changes);

    update_dispatch(s, Message::Undo{});
    EXPECT_EQ(s.document.timeline.clips.size(), 1u);
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);  // back at the state the project was saved in

    update_dispatch(s, Message::Redo{});
    EXPECT_TRUE(s.document.timeline.clips.empty());
    EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
}

// A drag sends nothing when let go: the command after it is a step of its own, kept only when it
// changed something.
TEST_F(UndoHandlers, ACommandAfterADragIsJudgedByItself) {
    AppState s;
    s.shell.native_menu_installed = true;
    s.document.timeline.clips.push_back(timeline::Clip{.id = 1, .duration = 10});
    s.editor.timeline_canvas.set_video_duration(10);
    handlers::set_in_out(s, 0, 10);
    project_io::mark_document_saved(s);
    update_dispatch(s, Message::Timeline{TimelineMessage{TimelineMessage::SetExportRange{0, 5}}});  // the Out bracket dragged in
    update_dispatch(s, Message::NudgeOffset{0.0});                                                  // a nudge by nothing
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 1u);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Trim Video");
}

// The history keeps one copy of the tracks while they match the live ones; a setting a save
// writes, changed in its place, makes a new copy, so neither the unsaved mark nor an undo reads
// the old one.
TEST_F(UndoHandlers, ATrackSourceChangedInPlaceIsNotReadFromTheHistorysCopy) {
    using Source = telemetry::ProjectTelemetryTrackSource;
    AppState s;
    s.shell.native_menu_installed = true;
    s.document.track_manager.add_track(
        telemetry::TelemetryTrackEntry::create(telemetry::TelemetryTrack{}, Source{Source::File{"/rides/a.gpx", "gpx"}}));
    handlers::undo::push_undo_snapshot(s, "Import Telemetry");  // the history copies the tracks
    s.document.track_manager.entries[0].source = Source{Source::Strava{1, "Ride"}};

    project_io::mark_document_saved(s);
    project_io::refresh_unsaved_mark(s);
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);

    handlers::undo::push_undo_snapshot(s, "Move Clip");
    s.document.timeline.clips.push_back(timeline::Clip{.id = 1});
    update_dispatch(s, Message::Undo{});
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    EXPECT_EQ(s.document.track_manager.entries[0].source, (Source{Source::Strava{1, "Ride"}}));
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);
}

TEST_F(UndoHandlers, UndoWithNothingToUndoStillRefreshesAndReturnsNoTask) {
    AppState s;
    s.shell.native_menu_installed = true;
    menu::installed_menu()->undo.text = "stale";
    Task t = update_dispatch(s, Message::Undo{});
    EXPECT_TRUE(t.is_none());
    EXPECT_EQ(bar().undo.text, "Undo");
}

}  // namespace
}  // namespace corvanta::app
