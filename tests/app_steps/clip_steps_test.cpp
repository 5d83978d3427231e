#include <gtest/gtest.h>

#include "app/steps/clip_steps.h"

namespace corvanta::app {
namespace {

timeline::Clip clip(timeline::ClipId id, std::optional<double> sync = std::nullopt) {
    timeline::Clip c;
    c.id = id;
    c.telemetry_sync_time = sync;
    return c;
}

TEST(UnsyncedClips, OnlyClipsStillPlacedAndWithoutSync) {
    // Three clips of one recording; one already synced, one removed before the load finished.
    const std::vector<timeline::Clip> placed{clip(1), clip(2, 40.0), clip(3), clip(9)};
    const std::vector<timeline::ClipId> from_recording{3, 2, 1, 5};
    EXPECT_EQ(reframe::unsynced_clip_ids(from_recording, placed), (std::vector<timeline::ClipId>{3, 1}));
}

TEST(CascadeEntries, MetadataAndSyncTimesWithTheFreshClipLeftOut) {
    const std::vector<timeline::Clip> clips{clip(1, 10.0), clip(2, 20.0), clip(3)};
    std::map<timeline::ClipId, project_io::ClipMetadata> metadata;
    metadata[1].location = std::pair{46.5, 7.5};
    metadata[2].recording_time = json::DateTime{std::chrono::seconds(1'714'557'600)};
    const auto entries = handlers::sync::cascade_entries(clips, metadata, timeline::ClipId{2});
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[0], (handlers::sync::CascadeEntry{1, std::pair{46.5, 7.5}, std::nullopt, 10.0}));
    EXPECT_EQ(entries[1], (handlers::sync::CascadeEntry{2, std::nullopt, metadata[2].recording_time, std::nullopt}));
    EXPECT_EQ(entries[2], (handlers::sync::CascadeEntry{3, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(handlers::sync::cascade_entries(clips, metadata, std::nullopt)[1].sync_time, 20.0);
}

}  // namespace
}  // namespace corvanta::app
