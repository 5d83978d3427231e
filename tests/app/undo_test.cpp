#include <gtest/gtest.h>

#include "app/handlers/undo.h"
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

TEST(UndoManager, SavedPositionThroughPushUndoRedo) {
    struct Step {
        enum Kind { Push, Undo, Redo, Save } kind;
        std::optional<std::int64_t> offset_after;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::size_t redo_depth_after;
    };
    using S = Step;
    const Case cases[] = {
        {"save, undo, redo", {{S::Push, 1}, {S::Push, 2}, {S::Save, 0}, {S::Undo, -1}, {S::Redo, 0}}, 0},
        {"save, undo twice, push", {{S::Push, 1}, {S::Push, 2}, {S::Save, 0}, {S::Undo, -1}, {S::Undo, -2}, {S::Push, std::nullopt}}, 0},
        {"undo back to the save", {{S::Push, 1}, {S::Undo, 0}}, 1},
        {"undo with an empty stack", {{S::Undo, 0}, {S::Redo, 0}}, 0},
    };
    for (const auto& c : cases) {
        UndoManager u;
        int n = 0;
        for (const auto& step : c.steps) {
            switch (step.kind) {
                case S::Push: u.push(snap("e" + std::to_string(n++))); break;
                case S::Undo: u.undo(snap("cur")); break;
                case S::Redo: u.redo(snap("cur")); break;
                case S::Save: u.mark_saved(); break;
            }
            EXPECT_EQ(u.saved_offset(), step.offset_after) << c.name;
        }
        EXPECT_EQ(u.redo_depth(), c.redo_depth_after) << c.name;
    }
}

TEST(UndoManager, SaveFallingOffTheStackIsNeverReachedAgain) {
    UndoManager u;
    u.mark_saved();
    for (int i = 0; i < 50; ++i) u.push(snap("e"));
    EXPECT_EQ(u.saved_offset(), 50);
    u.push(snap("e"));
    EXPECT_FALSE(u.saved_offset().has_value());
    while (u.undo(snap("cur"))) EXPECT_FALSE(u.at_saved_state());
    while (u.redo(snap("cur"))) EXPECT_FALSE(u.at_saved_state());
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
    s.native_menu_installed = true;  // no first-message set-up in this test
    s.timeline.clips.push_back(timeline::Clip{.id = 1});
    handlers::undo::push_undo_snapshot(s, "Move Clip");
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

TEST_F(UndoHandlers, UnsavedMarkIsRecomputedFromTheSavedPosition) {
    AppState s;
    s.native_menu_installed = true;
    s.timeline.clips.push_back(timeline::Clip{.id = 1});
    handlers::undo::push_undo_snapshot(s, "Remove Clip");  // the state before the edit
    s.timeline.clips.clear();
    EXPECT_TRUE(s.has_unsaved_changes);

    update_dispatch(s, Message::Undo{});
    EXPECT_EQ(s.timeline.clips.size(), 1u);
    EXPECT_FALSE(s.has_unsaved_changes);  // back at the state the project was saved in

    update_dispatch(s, Message::Redo{});
    EXPECT_TRUE(s.timeline.clips.empty());
    EXPECT_TRUE(s.has_unsaved_changes);
}

TEST_F(UndoHandlers, UndoWithNothingToUndoStillRefreshesAndReturnsNoTask) {
    AppState s;
    s.native_menu_installed = true;
    menu::installed_menu()->undo.text = "stale";
    Task t = update_dispatch(s, Message::Undo{});
    EXPECT_TRUE(t.is_none());
    EXPECT_EQ(bar().undo.text, "Undo");
}

}  // namespace
}  // namespace corvanta::app
