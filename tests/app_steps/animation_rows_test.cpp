/*
 * Turns animation tracks into timeline rows, with display names looked up among the known
 * animations, times given as start and end, and the selected clip marked by id.
 */
#include "app/steps/animation_rows.h"

#include <gtest/gtest.h>

namespace corvanta::app::timeline_rows {
namespace {

TEST(AnimationRows, NamesSpansAndSelection) {
    project::AnimationTrack track;
    track.id = 3;
    track.name = "Celebrations";
    track.clips = {{.id = 8, .animation_id = "confetti", .start_time = 2.0, .duration = 1.5},
                   {.id = 9, .animation_id = "my-own", .start_time = 10.0, .duration = 4.0}};
    project::AnimationTrack empty;
    empty.id = 4;
    empty.name = "Empty";
    const std::vector<project::AnimationTrack> tracks{track, empty};
    const std::vector<KnownAnimation> known{{"fireworks", "Fireworks"}, {"confetti", "Confetti Burst"}};

    const auto rows = animation_rows(tracks, known, std::uint64_t{9});
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].name, "Celebrations");
    EXPECT_EQ(rows[0].id, 3U);
    ASSERT_EQ(rows[0].clips.size(), 2U);
    // An id found in the known list shows its label, and an unknown one such as my-own shows the
    // id itself.
    EXPECT_EQ(rows[0].clips[0].name, "Confetti Burst");
    EXPECT_EQ(rows[0].clips[1].name, "my-own");
    // The end is start plus duration: 2.0 + 1.5 = 3.5.
    EXPECT_EQ(std::pair(rows[0].clips[0].start, rows[0].clips[0].end), std::pair(2.0, 3.5));
    EXPECT_FALSE(rows[0].clips[0].selected);
    EXPECT_TRUE(rows[0].clips[1].selected);
    // A track without clips still gets its row.
    EXPECT_TRUE(rows[1].clips.empty());
    EXPECT_FALSE(animation_rows(tracks, known, std::nullopt)[0].clips[1].selected);
}

}  // namespace
}  // namespace corvanta::app::timeline_rows
