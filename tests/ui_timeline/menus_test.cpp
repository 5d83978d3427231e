/*
 * Checks which entries the canvas puts in its context menus and how a clip selection grows,
 * shrinks and moves its anchor. The menu tests first set groups, selection, saved moves or
 * clipboard state on a canvas, then ask for a menu, because its entries follow the state at the
 * time of the call. They compare labels in order and open an entry's variant where the label alone
 * can't show what it carries. The selection test works on ClipSelection directly, without a
 * canvas.
 */
#include <gtest/gtest.h>

#include "fixture.h"

using namespace corvanta::test::timeline_widget;

namespace {

// Flattening to text lets one comparison cover count, order and wording. A separator has an empty
// label, so it appears as "" in the expected lists.
std::vector<std::string> labels(const std::vector<tw::TimelineMenuEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.label());
    return out;
}

corvanta::timeline::ClipGroup group(std::uint64_t id, std::string name, std::vector<tw::ClipId> clips) {
    corvanta::timeline::ClipGroup g;
    g.id = id;
    g.name = std::move(name);
    g.clip_ids = std::move(clips);
    return g;
}

}  // namespace

TEST(TimelineMenus, ClipMenus) {
    tw::TimelineCanvas c = three_clips();
    EXPECT_EQ(labels(c.clip_menu(1)), (std::vector<std::string>{"Auto Sync This Clip", "Sync to Map", "Delete Clip", ""}));

    // "Climb" has no clips but is still offered as a target for an ungrouped clip.
    c.set_groups({group(4, "Ride", {2, 3}), group(5, "Climb", {})});
    tw::ClipSelection one;
    one.toggle(1);
    c.set_selection(one);
    EXPECT_EQ(labels(c.clip_menu(1)), (std::vector<std::string>{"Auto Sync This Clip", "Sync to Map", "Delete Clip", "",
                                                                "Add to \"Ride\"", "Add to \"Climb\""}));
    tw::ClipSelection three = one;
    three.toggle(2);
    three.toggle(3);
    c.set_selection(three);
    // Clips 2 and 3 are grouped already: no new group can be made of the three.
    const auto grouped = c.clip_menu(2);
    EXPECT_EQ(labels(grouped), (std::vector<std::string>{"Auto Sync This Clip", "Sync to Map", "Delete Clip", "",
                                                         "Select Entire Group", "Remove from Group", "Ungroup"}));
    // The entry carries the group's id, not its name: clip 2 is in group 4. std::get throws if the
    // last entry holds another alternative.
    EXPECT_EQ(std::get<tw::menu_entry::Ungroup>(grouped.back().value).group, 4u);
    EXPECT_TRUE(grouped[3].is_separator());

    // This replaces the whole group list, so "Ride" is gone and the unchanged selection of 1, 2
    // and 3 can now form a group.
    c.set_groups({group(5, "Climb", {})});
    const auto ungrouped = c.clip_menu(2);
    EXPECT_EQ(labels(ungrouped), (std::vector<std::string>{"Auto Sync This Clip", "Sync to Map", "Delete Clip", "",
                                                           "Group Selected Clips", "", "Add to \"Climb\""}));
    EXPECT_TRUE(ungrouped[5].is_separator());
}

TEST(TimelineMenus, ShotStopAndAddShotMenus) {
    tw::TimelineCanvas c;
    const tw::ShotRef s{7, 2};
    EXPECT_EQ(labels(c.shot_menu(s, 4)),
              (std::vector<std::string>{"Steer Again\u2026", "Add a Stop Here", "Duplicate Shot", "Copy Shot", "Save as My Move",
                                        "", "Change to Me", "Change to Left", "Change to Right", "Change to Behind",
                                        "Change to Planet", "Change to Wide", "", "Delete Shot"}));
    EXPECT_EQ(labels(c.stop_menu(s, 1)), (std::vector<std::string>{"Delete Stop"}));
    // With no saved moves and no copied Shot there are just the six built-in entries, without a
    // separator or a paste entry.
    EXPECT_EQ(c.add_shot_menu(3).size(), 6u);
    c.set_saved_move_names({"Swoop", "Dive"});
    c.set_shot_clipboard(true);
    const auto add = c.add_shot_menu(3);
    EXPECT_EQ(labels(add), (std::vector<std::string>{"Add Shot: Me", "Add Shot: Left", "Add Shot: Right", "Add Shot: Behind",
                                                     "Add Shot: Planet", "Add Shot: Wide", "Add Shot: Swoop", "Add Shot: Dive",
                                                     "", "Paste Shot"}));
    // Index 6 is the first entry after the six built-in ones, and its time is the 3 passed to
    // add_shot_menu.
    const auto& move = std::get<tw::camera_event::AddMoveShot>(std::get<tw::menu_entry::Camera>(add[6].value).action);
    EXPECT_EQ(move.name, "Swoop");
    EXPECT_EQ(move.time, 3);
}

TEST(TimelineMenus, ShowContextMenuOwnsItsEntries) {
    tw::TimelineCanvas c;
    c.set_saved_move_names({"Swoop"});
    tw::TimelineEvent original = tw::event::ShowContextMenu{c.add_shot_menu(1), 10, 20};
    const tw::TimelineEvent copy = original;
    // Both possible sources change after the copy: the canvas loses its names and the original
    // event its entries. The copy must still hold 6 + 1 = 7 entries.
    c.set_saved_move_names({});
    std::get<tw::event::ShowContextMenu>(original).entries.clear();
    const auto& menu = std::get<tw::event::ShowContextMenu>(copy);
    ASSERT_EQ(menu.entries.size(), 7u);
    EXPECT_EQ(menu.entries[6].label(), "Add Shot: Swoop");
}

TEST(ClipSelection, ToggleAndExtend) {
    tw::ClipSelection s;
    s.toggle(5);
    EXPECT_EQ(s.anchor, 5u);
    s.toggle(5);
    EXPECT_FALSE(s.anchor);
    EXPECT_TRUE(s.clips.empty());

    s.toggle(5);
    s.toggle(3);
    s.toggle(8);
    s.toggle(5);  // the anchor leaves: the earliest remaining member takes over
    EXPECT_EQ(s.anchor, 3u);
    EXPECT_EQ(s.clips, (std::vector<tw::ClipId>{3, 8}));
    s.toggle(8);  // another member leaves: the anchor stays
    EXPECT_EQ(s.anchor, 3u);

    const std::vector<tw::ClipId> order{10, 11, 12, 13, 14};
    tw::ClipSelection r;
    r.extend_to(12, order);  // no anchor: the clip alone
    EXPECT_EQ(r.anchor, 12u);
    // Without this the anchor would stay at 12 and the next range would not start at 11.
    r.clear();
    r.toggle(11);
    r.extend_to(13, order);
    EXPECT_EQ(r.clips, (std::vector<tw::ClipId>{11, 12, 13}));
    // The range 10..11 overlaps the selection at 11, so only 10 is appended. Members keep the
    // order they were added in, not the lane order.
    r.extend_to(10, order);  // accumulates from the same anchor
    EXPECT_EQ(r.clips, (std::vector<tw::ClipId>{11, 12, 13, 10}));
    EXPECT_EQ(r.anchor, 11u);
    r.extend_to(99, order);  // not in the order: only added
    EXPECT_EQ(r.clips.back(), 99u);
    r.extend_to(42, {});
    EXPECT_EQ(r.clips.back(), 42u);
}
