/*
 * Checks that an unplaced clip's record takes the first free id plus its index and keeps
 * everything else.
 */
#include "project/clip_steps.h"

#include <gtest/gtest.h>

namespace corvanta::project::timeline {
namespace {

TEST(UnplacedClipRecords, NumberedAfterThePlacedClips) {
    // Placed clips 3, 7 and 12: the first free id is 13.
    ProjectClip kept;
    kept.id = 40;
    kept.path = "/v/missing.mp4";
    kept.duration = 12.5;
    kept.gps_latitude = 46.5;
    const ProjectClip first = unplaced_clip_record(kept, 13, 0);
    const ProjectClip second = unplaced_clip_record(kept, 13, 1);
    EXPECT_EQ(first.id, 13U);
    EXPECT_EQ(second.id, 14U);
    // With the old id put back, one whole-record comparison covers every other compared member.
    ProjectClip same = second;
    same.id = kept.id;
    EXPECT_EQ(same, kept);
}

}  // namespace
}  // namespace corvanta::project::timeline
