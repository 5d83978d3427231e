/*
 * Checks the two translations between the timeline widget and the application: to_timeline_message
 * turns widget events into messages, and menu_entry_message turns a chosen menu entry into the
 * message it sends, if it has one. Messages nest, so the tests unwrap them one level at a time
 * with get_alt.
 */
#include "app/views/timeline_adapter.h"

#include <gtest/gtest.h>

#include "app/message_access.h"
#include "ui/timeline/canvas.h"

namespace tw = corvanta::ui::timeline;
using corvanta::app::CameraLaneMessage;
using corvanta::app::ShotMenuMessage;
using corvanta::app::TimelineMessage;
using namespace corvanta::app::views;

TEST(TimelineAdapter, EventsBecomeTheirMessages) {
    const TimelineMessage scrub = to_timeline_message(tw::event::ScrubTo{4.5});
    ASSERT_TRUE(holds<TimelineMessage::ScrubTo>(scrub));
    EXPECT_EQ(get_alt<TimelineMessage::ScrubTo>(scrub).time, 4.5);

    const TimelineMessage dropped = to_timeline_message(tw::event::ClipDropped{true, 2, 7, 12.5});
    const auto& d = get_alt<TimelineMessage::ClipDropped>(dropped);
    EXPECT_TRUE(d.reorder);
    EXPECT_EQ(d.index, 2u);
    EXPECT_EQ(d.clip, 7u);

    // The values are filled in by position: the 1 comes out as the stop and the last value, 2, as
    // the shot.
    const TimelineMessage key =
        to_timeline_message(tw::event::Camera{tw::camera_event::KeyPressed{corvanta::timeline::ShotKey::Stop, 1, 3, 2}});
    const auto& pressed = get_alt<CameraLaneMessage::KeyPressed>(get_alt<TimelineMessage::Camera>(key).message);
    EXPECT_EQ(pressed.key, corvanta::timeline::ShotKey::Stop);
    EXPECT_EQ(pressed.stop, 1u);
    EXPECT_EQ(pressed.shot, 2u);

    tw::TimelineCanvas canvas;
    // The one saved name adds the last of the seven entries, at index 6.
    canvas.set_saved_move_names({"Swoop"});
    const TimelineMessage menu = to_timeline_message(tw::event::ShowContextMenu{canvas.add_shot_menu(2), 5, 6});
    const auto& shown = get_alt<TimelineMessage::ShowContextMenu>(menu);
    ASSERT_EQ(shown.entries.size(), 7u);
    EXPECT_EQ(shown.entries[6].label(), "Add Shot: Swoop");
    EXPECT_EQ(menu_entry_message(shown.entries[6]).has_value(), true);  // the carried entry still sends its message
    EXPECT_EQ(shown.y, 6);
}

TEST(TimelineAdapter, ChosenMenuEntries) {
    tw::TimelineCanvas canvas;
    // A separator has nothing to send, so the result is empty.
    EXPECT_FALSE(menu_entry_message({tw::menu_entry::Separator{}}));
    const auto group = menu_entry_message({tw::menu_entry::GroupSelectedClips{}});
    ASSERT_TRUE(group);
    EXPECT_TRUE(get_alt<TimelineMessage::CreateGroup>(*group).clips.empty());  // empty: the selection
    EXPECT_EQ(get_alt<TimelineMessage::AskRemoveClip>(*menu_entry_message({tw::menu_entry::DeleteClip{9}})).clip, 9u);
    const auto add = menu_entry_message({tw::menu_entry::AddToGroup{4, 2, "Ride"}});
    EXPECT_EQ(get_alt<TimelineMessage::AddToGroup>(*add).group, 2u);
    // The menu is opened on {3, 1}, and its first entry carries that shot along: the 1 comes back
    // as shot.shot.
    const auto steer = menu_entry_message(canvas.shot_menu({3, 1}, 7)[0]);
    EXPECT_EQ(get_alt<ShotMenuMessage::SteerAgain>(get_alt<TimelineMessage::ShotMenu>(*steer).message).shot.shot, 1u);
    // This entry holds a camera event but arrives as a ShotMenu message, not as
    // TimelineMessage::Camera.
    const auto move = menu_entry_message({tw::menu_entry::Camera{tw::camera_event::AddMoveShot{2.5, "Swoop"}}});
    EXPECT_EQ(get_alt<ShotMenuMessage::AddMoveShot>(get_alt<TimelineMessage::ShotMenu>(*move).message).name, "Swoop");
}
