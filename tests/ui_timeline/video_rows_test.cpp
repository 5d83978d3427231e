/*
 * Checks that clips become rows in the same order with their fields carried over, and that
 * confidence is looked up by clip id in an optional map.
 */
#include <gtest/gtest.h>

#include "ui/timeline/data.h"

namespace corvanta::ui::timeline {
namespace {

using corvanta::timeline::SyncConfidence;

TEST(VideoClipRows, OneItemPerClipWithItsConfidence) {
    // The clips get ids 10 to 12 and start at 0, 20 and 40 s; each lasts 15 s, which leaves the 5
    // s gaps.
    std::vector<corvanta::timeline::Clip> clips(3);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        clips[i].id = 10 + i;
        clips[i].filename = "clip" + std::to_string(i) + ".mp4";
        clips[i].timeline_start = 20.0 * static_cast<double>(i);
        clips[i].duration = 15.0;
        clips[i].gap_before = i == 0 ? 0.0 : 5.0;
    }
    clips[1].telemetry_sync_track_id = corvanta::timeline::TelemetryTrackId{};
    clips[1].telemetry_sync_track_id->bytes[0] = 7;
    // Clip 11 is left out and 99 belongs to no clip, so a lookup by position or a row made per map
    // entry would fail below.
    const std::map<ClipId, SyncConfidence> confidence{
        {10, SyncConfidence::Manual}, {12, SyncConfidence::Low}, {99, SyncConfidence::High}};

    const auto rows = video_clip_rows(clips, &confidence);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].sync_confidence, SyncConfidence::Manual);
    EXPECT_FALSE(rows[1].sync_confidence);
    EXPECT_EQ(rows[2].sync_confidence, SyncConfidence::Low);
    EXPECT_EQ(rows[1].name, "clip1.mp4");
    EXPECT_EQ(rows[1].id, 11U);
    EXPECT_EQ(rows[1].timeline_start, 20.0);
    EXPECT_EQ(rows[1].duration, 15.0);
    EXPECT_EQ(rows[1].gap_before, 5.0);
    // Stops the test before the next line reads an empty optional.
    ASSERT_TRUE(rows[1].telemetry_sync_track_id);
    EXPECT_EQ(rows[1].telemetry_sync_track_id->bytes[0], 7);
    EXPECT_FALSE(rows[0].telemetry_sync_track_id);
    // Without a map no row has a confidence.
    for (const auto& r : video_clip_rows(clips)) EXPECT_FALSE(r.sync_confidence);
}

}  // namespace
}  // namespace corvanta::ui::timeline
