/*
 * Checks how clip groups are created, restored, dissolved and thinned out on a timeline. Each test
 * fills a small timeline, in places adds groups by hand to reach a given state, then calls one of
 * the group functions and looks at the groups and next_group_id. Groups name clips by id, and a
 * group that would keep fewer than two clips does not stay.
 */
#include "timeline/groups.h"

#include <gtest/gtest.h>
#include <limits>

#include "log_capture.h"
#include "timeline/operations.h"

using namespace corvanta::timeline;
namespace ops = corvanta::timeline::operations;
namespace grp = corvanta::timeline::groups;

namespace {

// The counter of a new timeline starts at 0, so the clips get the ids 0 to n - 1, which the tests
// rely on.
Timeline with_clips(int n) {
    Timeline tl;
    for (int i = 0; i < n; ++i) ops::timeline_append(tl, "v.mp4", "v", 1, 1, 30, 10, 0, false, false);
    return tl;
}

}  // namespace

TEST(CreateGroup, NeedsTwoFreeClipsOfTheTimeline) {
    struct Case {
        std::vector<ClipId> ids;
        bool ok;
    } cases[] = {
        {{}, false},     {{0}, false},      {{0, 9}, false},  // 9 is not on the timeline
        {{4, 0}, false},                                      // 4 is already grouped
        {{0, 1}, true},  {{1, 0, 1}, true},                   // a repeated id stays repeated
    };
    for (const Case& c : cases) {
        Timeline tl = with_clips(6);
        tl.groups.push_back({"Group 1", {4, 5}, "#4DB3F2", 0, 0.0});
        // Pushing a group directly bypasses the counter, so it is set by hand. Otherwise the next
        // group would get id 0 a second time.
        tl.next_group_id = 1;
        const Timeline before = tl;
        EXPECT_EQ(grp::create_group(tl, c.ids), c.ok);
        if (!c.ok) {
            EXPECT_EQ(tl, before);  // next_group_id not advanced either
            continue;
        }
        ASSERT_EQ(tl.groups.size(), 2u);
        EXPECT_EQ(tl.groups[1].clip_ids, c.ids);
        EXPECT_EQ(tl.groups[1].id, 1u);
        EXPECT_EQ(tl.groups[1].name, "Group 2");
        EXPECT_EQ(tl.groups[1].color, "#B373E6");
        EXPECT_EQ(tl.groups[1].telemetry_offset_seconds, 0.0);
        EXPECT_EQ(tl.next_group_id, 2u);
    }
}

TEST(CreateGroup, FirstGroupGetsNameOneAndFirstColour) {
    Timeline tl = with_clips(2);
    ASSERT_TRUE(grp::create_group(tl, {0, 1}));
    EXPECT_EQ(tl.groups[0].name, "Group 1");
    EXPECT_EQ(tl.groups[0].color, "#4DB3F2");
    EXPECT_EQ(tl.groups[0].id, 0u);
}

// "Group 1" and "Group 3" are taken, so 2 is the lowest free number. The colour goes by how many
// groups exist, not by that number: with three present, the fourth colour is next.
TEST(CreateGroup, NameReusesFreedNumbersColourCountsGroups) {
    Timeline tl = with_clips(4);
    tl.groups.push_back({"Group 1", {0}, std::nullopt, 0, 0.0});
    tl.groups.push_back({"Group 3", {1}, std::nullopt, 1, 0.0});
    tl.groups.push_back({"Group 02", {}, std::nullopt, 2, 0.0});  // not the exact text "Group 2"
    tl.next_group_id = 3;
    ASSERT_TRUE(grp::create_group(tl, {2, 3}));
    EXPECT_EQ(tl.groups.back().name, "Group 2");
    EXPECT_EQ(tl.groups.back().color, "#E68CA6");  // three groups existed
}

TEST(CreateGroup, SeventhGroupWrapsToTheFirstColour) {
    Timeline tl = with_clips(14);
    // Pairs 0 and 1, 2 and 3 and so on, as a clip can be in one group only. With six colours, the
    // seventh group has index 6 and takes colour 6 % 6 = 0.
    for (ClipId i = 0; i < 14; i += 2) ASSERT_TRUE(grp::create_group(tl, {i, i + 1}));
    ASSERT_EQ(tl.groups.size(), 7u);
    EXPECT_EQ(tl.groups[5].color, "#80BFD9");
    EXPECT_EQ(tl.groups[6].color, "#4DB3F2");
    EXPECT_EQ(tl.groups[6].name, "Group 7");
}

TEST(RestoreGroup, RaisesTheCounterAboveStoredIds) {
    Timeline tl = with_clips(6);
    grp::restore_group(tl, {"Mine", {0, 1}, "#123456", 7, 2.5});
    // Id 7 raised the counter to 8; the lower id 3 must not pull it back, or a later group could
    // get an id already in use.
    grp::restore_group(tl, {"Group 1", {2, 3}, std::nullopt, 3, 0.0});
    EXPECT_EQ(tl.next_group_id, 8u);
    ASSERT_EQ(tl.groups.size(), 2u);
    EXPECT_EQ(tl.groups[0], (ClipGroup{"Mine", {0, 1}, "#123456", 7, 2.5}));
    EXPECT_EQ(tl.groups[1].color, std::nullopt);  // kept as stored, even none
    ASSERT_TRUE(grp::create_group(tl, {4, 5}));
    EXPECT_EQ(tl.groups.back().id, 8u);
    EXPECT_EQ(tl.groups.back().name, "Group 2");
}

TEST(RestoreGroup, SkipsGroupsWithFewerThanTwoPresentClips) {
    corvanta::testing::LogCapture log;
    Timeline tl = with_clips(2);
    // Clip 17 does not exist, which leaves one clip. The group is dropped with a warning, and its
    // id 5 does not touch the counter.
    grp::restore_group(tl, {"Trip", {0, 17}, std::nullopt, 5, 0.0});
    EXPECT_TRUE(tl.groups.empty());
    EXPECT_EQ(tl.next_group_id, 0u);
    EXPECT_EQ(log.count_containing("Skipping group with fewer than 2 valid clips"), 1);
    EXPECT_EQ(log.count_containing("group_name=Trip"), 1);
    // Missing clips are filtered out first; two remain here, in their stored order, so the group
    // is kept.
    grp::restore_group(tl, {"Kept", {17, 0, 1}, std::nullopt, 2, 0.0});
    ASSERT_EQ(tl.groups.size(), 1u);
    EXPECT_EQ(tl.groups[0].clip_ids, (std::vector<ClipId>{0, 1}));
}

TEST(RestoreGroup, TopIdDoesNotWrapTheCounter) {
    Timeline tl = with_clips(2);
    tl.next_group_id = 4;
    // One above the largest id would wrap to 0 and restart the numbering, so the counter stops at
    // the maximum.
    grp::restore_group(tl, {"Top", {0, 1}, std::nullopt, std::numeric_limits<std::uint64_t>::max(), 0.0});
    EXPECT_EQ(tl.next_group_id, std::numeric_limits<std::uint64_t>::max());
}

TEST(Ungroup, RemovesTheFirstGroupWithTheId) {
    Timeline tl = with_clips(4);
    tl.groups.push_back({"A", {0, 1}, std::nullopt, 3, 0.0});
    tl.groups.push_back({"B", {2, 3}, std::nullopt, 5, 0.0});
    // No group has id 4, so nothing is removed. Ungrouping leaves the clips themselves on the
    // timeline.
    EXPECT_FALSE(grp::ungroup(tl, 4));
    EXPECT_TRUE(grp::ungroup(tl, 3));
    ASSERT_EQ(tl.groups.size(), 1u);
    EXPECT_EQ(tl.groups[0].name, "B");
    EXPECT_EQ(tl.clips.size(), 4u);
}

TEST(RemoveClipFromGroup, ThreeLeaveTwoTwoDissolve) {
    Timeline tl = with_clips(5);
    // Clip 0 is listed twice, and removing it must leave {1, 2}. Group B drops to one clip when 4
    // leaves, so it disappears.
    tl.groups.push_back({"A", {0, 1, 0, 2}, std::nullopt, 0, 0.0});
    tl.groups.push_back({"B", {3, 4}, std::nullopt, 1, 0.0});
    EXPECT_FALSE(grp::remove_clip_from_group(tl, 9));
    EXPECT_TRUE(grp::remove_clip_from_group(tl, 0));  // every occurrence goes
    EXPECT_EQ(tl.groups[0].clip_ids, (std::vector<ClipId>{1, 2}));
    EXPECT_TRUE(grp::remove_clip_from_group(tl, 4));
    ASSERT_EQ(tl.groups.size(), 1u);
    EXPECT_EQ(tl.groups[0].name, "A");
}
