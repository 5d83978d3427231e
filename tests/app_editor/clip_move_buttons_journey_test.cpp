// The clip inspector's To Playhead is offered only where pressing it moves the clip: not with the
// clip already starting at the playhead, nor with the playhead over the clip ahead of it, which
// the clip cannot start before, nor over another clip, which the move would push along.
#include <gtest/gtest.h>

#include "app/state/project_lifecycle_state.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// The inspector's button showing `text`, or null.
ui::Node* inspector_button(Driver& d, std::string_view text) {
    ui::Node* inspector = d.find("tour_right_sidebar");
    if (!inspector) return nullptr;
    ui::Node* found = nullptr;
    ui::visit(*inspector, [&](ui::Node& n) {
        if (n.kind == ui::Kind::Button && ui::find_by_text(n, text)) found = &n;
        return true;
    });
    return found;
}

void put_playhead_at(Driver& d, std::string_view time) {
    ASSERT_TRUE(d.click("header.playhead"));
    ASSERT_TRUE(d.click("header.timecode_input"));
    d.key('a', ui::Modifiers{false, true, false, false});
    d.type(time);
    d.key(ui::keys::Return);
}

TEST(ClipMoveButtonsJourney, ToPlayheadIsOfferedOnlyWhereItMovesTheClip) {
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 10;
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener));
    zenity.answer_video(make_clip("move_first.mp4", 1));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    zenity.answer_video(make_clip("move_second.mp4", 1));
    ASSERT_TRUE(d.click("+ Add Clip"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    const auto second = d.state().document.timeline.clips[1].id;
    ASSERT_NEAR(d.state().document.timeline.clips[1].timeline_start, 10.0, 1e-9);

    const auto bar = clip_bar_point(d, 1);
    ASSERT_TRUE(bar);
    d.click(*bar);
    ASSERT_TRUE(inspector_button(d, "To Playhead")) << "the second clip's inspector is not shown";

    struct Case {
        const char* playhead;
        bool offered;
    };
    for (const Case c : {Case{"0:10", false},  // the clip starts there
                         Case{"0:07", false},  // over the first clip, which it cannot start before
                         Case{"0:14", true}}) {
        SCOPED_TRACE(c.playhead);
        put_playhead_at(d, c.playhead);
        ui::Node* button = inspector_button(d, "To Playhead");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->on_press.has_value(), c.offered);
    }

    // Pressed where it is offered, the clip starts at the playhead in one undo step.
    const auto depth = d.state().lifecycle.undo_manager.undo_depth();
    ASSERT_TRUE(d.click("To Playhead"));
    const auto* moved = find_clip(d.state().document.timeline, second);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->timeline_start, 14.0, 1e-9);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth + 1);
}

// Over another clip, To Playhead says so and leaves both clips where they are; once pressed where
// it moves the clip, a second press moves nothing.
TEST(ClipMoveButtonsJourney, ToPlayheadOverAnotherClipSaysSoAndASecondPressMovesNothing) {
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 10;
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener));
    zenity.answer_video(make_clip("over_first.mp4", 1));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    zenity.answer_video(make_clip("over_second.mp4", 1));
    ASSERT_TRUE(d.click("+ Add Clip"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    const auto first = d.state().document.timeline.clips[0].id;
    const auto second = d.state().document.timeline.clips[1].id;
    const auto starts = [&] {
        const auto& t = d.state().document.timeline;
        return std::pair{find_clip(t, first)->timeline_start, find_clip(t, second)->timeline_start};
    };

    const auto bar = clip_bar_point(d, 0);
    ASSERT_TRUE(bar);
    d.click(*bar);
    ASSERT_TRUE(inspector_button(d, "To Playhead"));
    constexpr const char* kOver = "The playhead is over another clip";
    for (const char* over : {"0:14", "0:10", "0:19"}) {  // inside the second clip, its first and last second
        SCOPED_TRACE(over);
        put_playhead_at(d, over);
        ui::Node* button = inspector_button(d, "To Playhead");
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->on_press.has_value());
        EXPECT_TRUE(d.find(kOver));
        const auto before = starts();
        const auto depth = d.state().lifecycle.undo_manager.undo_depth();
        d.click("To Playhead");
        EXPECT_EQ(starts(), before) << "the second clip was pushed along";
        EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth);
    }

    // The second clip, with the playhead inside it: it moves there once; pressed again, nothing moves.
    const auto second_bar = clip_bar_point(d, 1);
    ASSERT_TRUE(second_bar);
    d.click(*second_bar);
    put_playhead_at(d, "0:14");
    EXPECT_FALSE(d.find(kOver));
    ASSERT_TRUE(d.click("To Playhead"));
    EXPECT_EQ(starts(), std::pair(0.0, 14.0));
    const auto depth = d.state().lifecycle.undo_manager.undo_depth();
    ui::Node* again = inspector_button(d, "To Playhead");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->on_press.has_value());
    d.click("To Playhead");
    EXPECT_EQ(starts(), std::pair(0.0, 14.0));
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth);
}

}  // namespace
}  // namespace corvanta::app
